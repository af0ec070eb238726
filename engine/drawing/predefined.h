#pragma once
// The 110 ready-made figures: name, palette category, behaviour flags, adjuster family,
// and the drawing program and default adjusters of each, read in place from one packed
// array of words.
//
// The records are filled the first time anything reads them, so no figure object and no
// other start-up code can see them half built, whatever order static objects start in.

#include "engine/drawing/adjuster_words.h"
#include "engine/drawing/drawprogram.h"
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int PREDEFINED_FIGURE_COUNT = 110;
inline constexpr int PREDEFINED_PROGRAM_WORDS = 3548;

// FigureCategory: the low 16 bits of categoryFlags. Code 2 is not used.
enum FigureCategory : std::uint32_t {
    FC_BASIC = 1,       // 基本图形
    FC_FLOWCHART = 3,   // 流程图
    FC_CALLOUT = 4,     // 标注
    FC_STAR = 5,        // 星
    FC_ARROW = 6,       // 箭头
    FC_CONNECTOR = 7,   // 连接线
};
inline constexpr std::uint32_t FIGURE_CATEGORY_MASK = 0xFFFF;

// Flags in bits 16-19 of categoryFlags.
inline constexpr std::uint32_t PF_OPENLINE = 0x10000;  // open line: no fill, no region
inline constexpr std::uint32_t PF_SHADED = 0x20000;    // paints 3-D shading through its handler
inline constexpr std::uint32_t PF_TEXTBOX = 0x40000;   // program holds a 画文本框; set when unpacked
inline constexpr std::uint32_t PF_CURVE = 0x80000;     // free curve: new objects get fill kind 5

// An adjuster x word of the given kind (engine/drawing/adjuster_words.h).
constexpr std::uint16_t AdjX(std::uint16_t x, std::uint16_t kind) {
    return static_cast<std::uint16_t>((x & ADJ_POS_MASK) | (kind << 13));
}

// The adjuster family whose handler reshapes the figure. Several figures share one
// family; the handlers themselves dispatch on this id.
enum class AdjusterHandlerId : std::uint8_t {
    None = 0,
    RoundRect,        // 圆角矩形
    Smiley,           // 笑脸
    Parallelogram,    // 平形四边形
    Trapezoid,        // 梯形
    Octagon,          // 八边形
    Triangle,         // 等腰三角形
    Hexagon,          // 六边形
    Cross,            // 十字形
    Cylinder,         // 圆柱形, 磁盘, 直接访问存贮器
    Cone,             // 圆锥形
    Cube,             // 立方体
    Arc,              // 弧, 饼, 弦
    Bevel,            // 棱台
    Curve,            // 曲线
    FoldedCorner,     // 折角形
    Donut,            // 同心圆
    NoSymbol,         // 禁止符
    CutCorner,        // 缺角矩形
    DimensionLine,    // 尺寸线
    HorizontalElbow,  // the four 横折线
    VerticalElbow,    // the four 竖折线
    Callout,          // 矩形标注, 圆角矩形标注
    CrossStar,        // 十字星
    BlockArrow,       // block arrows 64-69 and 72-77
    CrossArrow,       // 十字箭头
};
inline constexpr int ADJUSTER_HANDLER_COUNT = 26;  // including None

struct PredefinedFigure {
    const char* name = "";  // GBK
    std::uint32_t categoryFlags = 0;
    AdjusterHandlerId adjusterHandler = AdjusterHandlerId::None;
    // Filled by UnpackPredefinedFigures; they point into g_predefinedProgramData.
    const std::uint16_t* program = nullptr;
    std::int32_t programWords = 0;  // counting the closing 无动作
    const std::uint16_t* adjusterDefaults = nullptr;
    std::int32_t adjusterWords = 0;  // two per adjuster
};

// The program as the byte string the interpreter and the walkers take (the packed words
// are little-endian in memory), closing 无动作 included. Empty when there is none.
std::span<const std::uint8_t> PredefinedProgramBytes(const PredefinedFigure& figure);

// The packed words, figures in table order: program, 无动作, adjuster count n, and when
// n > 0 the 2n adjuster words and one spare 0.
extern const std::uint16_t g_predefinedProgramData[];  // PREDEFINED_PROGRAM_WORDS words

// Fills the program and adjuster fields of records[0..count) by walking data, and sets
// PF_TEXTBOX on each record whose program holds a 画文本框. Answers the number of words
// walked, which for the built table is exactly PREDEFINED_PROGRAM_WORDS; -1 when the data
// runs out or holds an unknown code (records already walked keep what they got).
int UnpackPredefinedFigures(const std::uint16_t* data, std::size_t words, PredefinedFigure* records,
                            int count);

// Builds the table from the packed data once; every reader below calls it first, so an
// explicit call is never needed, but start-up code may make one.
void UnpackPredefinedFigures();

// Record of PredefinedIndex index (0..109), or none outside the table.
const PredefinedFigure* GetPredefinedFigure(int index);

// g_predefinedFigures[i]: the record of index i; outside 0..109 an empty record (no name,
// no flags, no program), so a stray index read from a stream never leaves the table.
struct PredefinedFigureTable {
    const PredefinedFigure& operator[](int index) const;
    static constexpr int size() { return PREDEFINED_FIGURE_COUNT; }
    const PredefinedFigure* begin() const;
    const PredefinedFigure* end() const;
};
inline constexpr PredefinedFigureTable g_predefinedFigures{};

struct FigureCategoryEntry {
    std::uint32_t code;  // 0 ends the list
    const char* name;    // GBK
};
// The palette's order: 流程图, 连接线, 基本图形, 标注, 箭头, 星, then (0, none).
extern const FigureCategoryEntry g_figureCategories[7];
