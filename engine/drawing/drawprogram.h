#pragma once
// Drawing programs (绘图数据): little-endian 16-bit words, each action code followed by a
// fixed number of argument words. This header is the one home of the action codes and
// their argument counts; the interpreter, the text pass, the text-box hit test and the
// predefined table all walk programs through the readers below.
//
// Programs arrive from files, the clipboard and the unit interface, so every reader
// here takes the byte length and never looks past it, whatever the words say.

#include "platform/archive.h"
#include "platform/gditypes.h"
#include "platform/numbers.h"
#include <cstddef>
#include <cstdint>

// 绘图动作 codes. The comment gives each action's own name.
enum DrawAction : std::uint16_t {
    DA_NONE = 0,               // 无动作: ends the program
    DA_LINE = 1,               // 画直线 x1 y1 x2 y2
    DA_ARROWLINE = 2,          // 画箭头线 x1 y1 x2 y2 arrows
    DA_MOVETO = 3,             // 移动到 x y
    DA_LINETO = 4,             // 画直线到 x y
    DA_BEZIER = 5,             // 画贝赛尔曲线 x1 y1 x2 y2 x3 y3
    DA_BEZIERMOVE = 6,         // 画贝赛尔曲线并移动 x1 y1 x2 y2 x3 y3
    DA_ELLIPSE = 7,            // 画椭圆 x1 y1 x2 y2 angle
    DA_ROUNDRECT = 8,          // 画圆角矩形 x1 y1 x2 y2 radius
    DA_RECT = 9,               // 画矩形 x1 y1 x2 y2
    DA_TEXTBOX = 10,           // 画文本框 x1 y1 x2 y2 h-align v-align font-ratio style box-number
    DA_OCTAGON = 11,           // 画八角形 x1 y1 x2 y2 bevel
    DA_CROSS = 12,             // 画十字框 x1 y1 x2 y2 corner
    DA_LINETOMOVE = 13,        // 画直线到并移动 x y
    DA_MOVETOARCPOINT = 14,    // 移动到线弧交叉点 x1 y1 x2 y2 ax ay
    DA_LINETOARCPOINT = 15,    // 画直线到线弧交叉点 x1 y1 x2 y2 ax ay
    DA_ARCTOCCW = 16,          // 画逆时针弧到 x1 y1 x2 y2 ax ay
    DA_ARCTOCW = 17,           // 画顺时针弧到 x1 y1 x2 y2 ax ay
    DA_ARC = 18,               // 画弧线 x1 y1 x2 y2 sx sy ex ey angle
    DA_PIE = 19,               // 画弧 x1 y1 x2 y2 sx sy ex ey angle
    DA_CHORD = 20,             // 画弦 x1 y1 x2 y2 sx sy ex ey angle
    DA_REMEMBERPOINT = 21,     // 记忆当前点 n
    DA_REMEMBERARCPOINT = 22,  // 记忆线弧交叉点 x1 y1 x2 y2 ax ay n
    DA_HLINETO = 23,           // 画水平线到 x y
    DA_VLINETO = 24,           // 到垂直线到 x y
    DA_OUTPUTTEXT = 25,        // 输出文本 x y h-align v-align text-index
};

inline constexpr int DRAW_ACTION_COUNT = 26;
// Full width or height of the figure's rectangle in program coordinates.
inline constexpr std::uint16_t DRAW_COORD_MAX = 8191;

// A drawing point 0..8191 placed onto a rectangle of the given size whose top-left is origin,
// mirrored first when asked. Points and sizes come from stored data, so nothing may overflow.
inline plat::Point MapDrawCoords(plat::Point draw, bool mirrorH, bool mirrorV, plat::Point origin, std::int64_t width,
                                 std::int64_t height) {
    const auto axis = [](std::int32_t o, std::int32_t pos, bool mirror, std::int64_t extent) {
        const std::int32_t m = mirror ? plat::SaturateInt(std::int64_t{DRAW_COORD_MAX} - pos) : pos;
        return plat::SaturateInt(std::int64_t{o} + plat::MulDiv(m, plat::SaturateInt(extent), DRAW_COORD_MAX));
    };
    return {axis(origin.x, draw.x, mirrorH, width), axis(origin.y, draw.y, mirrorV, height)};
}
// As the x word of 移动到, 画直线到, 画水平线到 and 到垂直线到: the y word names a 记忆点.
inline constexpr std::uint16_t DRAW_MEMORY_POINT = 0xFFFF;
// The most argument words any action takes.
inline constexpr int DRAW_MAX_ARGS = 9;

struct DrawActionInfo {
    std::uint16_t code;
    std::uint8_t argCount;
};

// The 26 (code, count) pairs, in code order. The designer keeps its own copy of the counts.
inline constexpr DrawActionInfo g_drawActionTable[DRAW_ACTION_COUNT] = {
    {DA_NONE, 0},           {DA_LINE, 4},          {DA_ARROWLINE, 5},      {DA_MOVETO, 2},
    {DA_LINETO, 2},         {DA_BEZIER, 6},        {DA_BEZIERMOVE, 6},     {DA_ELLIPSE, 5},
    {DA_ROUNDRECT, 5},      {DA_RECT, 4},          {DA_TEXTBOX, 9},        {DA_OCTAGON, 5},
    {DA_CROSS, 5},          {DA_LINETOMOVE, 2},    {DA_MOVETOARCPOINT, 6}, {DA_LINETOARCPOINT, 6},
    {DA_ARCTOCCW, 6},       {DA_ARCTOCW, 6},       {DA_ARC, 9},            {DA_PIE, 9},
    {DA_CHORD, 9},          {DA_REMEMBERPOINT, 1}, {DA_REMEMBERARCPOINT, 7}, {DA_HLINETO, 2},
    {DA_VLINETO, 2},        {DA_OUTPUTTEXT, 5},
};

// Argument count of a code, compared on its low 16 bits; -1 for an unknown code.
constexpr int DrawActionArgCount(std::uint32_t code) {
    const std::uint16_t low = static_cast<std::uint16_t>(code & 0xFFFF);
    // The table is in code order, so a known code is its own index.
    if (low < DRAW_ACTION_COUNT && g_drawActionTable[low].code == low)
        return g_drawActionTable[low].argCount;
    for (const DrawActionInfo& info : g_drawActionTable) {
        if (info.code == low)
            return info.argCount;
    }
    return -1;
}
int GetDrawActionArgCount(std::uint32_t code);

// True when the length is even and at least 2, every code is known and the actions with
// their arguments use up the words exactly. A closing 无动作 is not required.
bool ValidateDrawProgram(const std::uint8_t* bytes, std::size_t byteLength);

// The action after the first n actions (n <= 0: the program itself). Never beyond
// program + byteLength: an unknown code, or an action whose arguments run past the end,
// leaves nothing readable after it, so the walk then answers the end.
const std::uint8_t* SkipDrawActions(const std::uint8_t* program, std::size_t byteLength, int n);

// Byte length of the complete known actions before the first 无动作; 0 for a missing
// program or one that starts with 无动作. An unknown code or a cut-off action ends the
// count as a 无动作 would.
int GetDrawProgramLength(const std::uint8_t* program, std::size_t byteLength);

// A 16-bit little-endian word at any byte offset (property data may sit at odd offsets).
inline std::uint16_t ReadDrawWord(const std::uint8_t* p) { return plat::LoadLE16(p); }
inline void WriteDrawWord(std::uint8_t* p, std::uint16_t w) { plat::StoreLE16(p, w); }

// One decoded action: its code and its argument words, copied out of the program.
struct DrawActionView {
    std::uint16_t code = DA_NONE;
    int argCount = 0;
    std::uint16_t args[DRAW_MAX_ARGS] = {};
    std::size_t offset = 0;  // byte offset of the code word inside the program
};

// The safe step every walker uses. Reads the action at *offset into out and moves
// *offset past it. Answers false, leaving *offset alone, at the end of the words, at an
// unknown code and at an action cut off by the end; a 无动作 is read like any other
// action, so the caller decides whether it ends the walk.
bool ReadDrawAction(const std::uint8_t* program, std::size_t byteLength, std::size_t* offset,
                    DrawActionView* out);
