#pragma once
// The contract between a hosted window unit (the canvas unit 图形窗口 and any other unit library)
// and the runtime that hosts it. Types and numbers only: the engine implements the entry points
// and commands, the runtime calls them, and neither side links against the other's code.
//
// Ownership across the boundary:
// - Runtime blocks (byte sets, int arrays, texts, FigureInterface values) are allocated and
//   freed only through the runtime's notification entry (services 2024 and 2025), so the
//   runtime can count them and refuse frees of blocks it never handed out.
// - A command's argument blocks belong to the caller; the command only reads them.
// - A block that a command puts into its result cell belongs to the caller from then on.
//
// The unit window is a QWidget. The runtime applies the standard window properties (position,
// size, visibility, enabled state, cursor) to it directly, and turns the input events that
// arrive at it into the unit's standard events. A unit whose inner widgets take the input
// forwards copies of their key and mouse events to the unit widget with
// QCoreApplication::postEvent and accepts the originals, so they do not also propagate to the
// unit widget; the runtime consumes the forwarded copies there.

#include <cstddef>
#include <cstdint>
#include <vector>

class QWidget;

// ---------------------------------------------------------------------------------------------
// Unit entry points

// A unit handle is the unit's window. 2007 gives it back for a unit reference; the engine checks
// the widget's class itself (dynamic_cast) before using it as its own unit.
using UnitHandle = QWidget*;

// A unit property value. Numbers (int, bool as 0/1, colour 0x00BBGGRR) travel in `number`;
// byte sets and texts travel as `data` and `size` (no data when size is 0). Data handed out by
// UnitGetProperty stays the unit's and is valid until the next call on that unit.
struct UnitPropertyValue {
    std::int32_t number = 0;
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;
};

// 1: creates the unit window as a child of parent at (left, top) with the given size, loading
// the stored property block (data, size; none or size < 1 means defaults). Gives none when the
// unit cannot be created. formId and unitId are the runtime's ids, echoed in 2000 and 2008.
using UnitCreateFn = UnitHandle (*)(const std::uint8_t* data, std::int32_t size, QWidget* parent,
                                    int controlId, int left, int top, int width, int height,
                                    std::uint32_t formId, std::uint32_t unitId, bool designMode);
// 2: true for any existing unit.
using UnitUpdateUIFn = bool (*)(UnitHandle unit, int property);
// 3: design-time editing of a property's content; sets *modified when the user confirmed.
using UnitEditContentFn = int (*)(UnitHandle unit, int property, bool* modified);
// 4: *errorText (when given) receives none, or a GBK text the runtime may show.
using UnitSetPropertyFn = int (*)(UnitHandle unit, int property, const UnitPropertyValue& value,
                                  const char** errorText);
// 5: the stored property block, sized exactly; the runtime keeps it in the window design data.
using UnitGetAllDataFn = std::vector<std::uint8_t> (*)(UnitHandle unit);
// 6: false without a unit.
using UnitGetPropertyFn = bool (*)(UnitHandle unit, int property, UnitPropertyValue* out);

// GetUnitEntry(n) gives entry n cast to UnitEntry (the runtime casts it back by number),
// or none for any other number.
enum class UnitEntryNumber : int {
    Create = 1,
    UpdateUI = 2,
    EditContent = 3,
    SetProperty = 4,
    GetAllData = 5,
    GetProperty = 6,
};
using UnitEntry = void (*)();
using GetUnitEntryFn = UnitEntry (*)(int n);

// ---------------------------------------------------------------------------------------------
// The runtime's notification entry, which units and commands call

enum RuntimeService : int {
    kServiceUnitDestroyed = 2000,  // a = formId, b = unitId → 0. Report once, from the unit's teardown.
    kServiceUnitFromRef = 2007,    // a = formId, b = unitId → the UnitHandle, or 0 when none is registered
    kServiceRaiseEvent = 2008,     // a = UnitEventRecord* → 0; the application's handler has run on return
    kServiceAllocate = 2024,       // a = size in bytes → a zeroed block, or 0 when it cannot be had
    kServiceFree = 2025,           // a = block (0 allowed) → 0
    // a = block → its size in bytes, or -1 for a block the runtime did not hand out. Commands
    // check argument blocks against it before they read a count from one.
    kServiceBlockSize = 2026,
};
using RuntimeNotifyFn = std::intptr_t (*)(int service, std::intptr_t a, std::intptr_t b);

// The record of service 2008. `args[0]` holds the first argument; a handler's result is written
// into `result` only when `hasResult` is set.
struct UnitEventRecord {
    std::uint32_t formId = 0;
    std::uint32_t unitId = 0;
    std::int32_t event = 0;
    std::int32_t argCount = 0;  // 0..5
    std::int32_t args[5] = {0, 0, 0, 0, 0};
    std::int32_t hasResult = 0;
    std::int32_t result = 0;
};

// ---------------------------------------------------------------------------------------------
// Command cells

// The runtime's reference to a unit: the pair the application holds for a 图形窗口 argument.
struct UnitRef {
    std::uint32_t formId = 0;
    std::uint32_t unitId = 0;
};

// A 图形操作接口 value: 40 bytes, passed by address. The first word holds the engine's
// CFigureSet (or none); it is pointer-sized here, and the rest is zero from 构造 on, copied with
// the value and unused.
struct FigureInterfaceBlock {
    void* set;
    std::uint8_t unused[40 - sizeof(void*)];
};
static_assert(sizeof(FigureInterfaceBlock) == 40);

// Runtime block layouts (all int32 little-endian, as on every supported machine):
// - byte set:  int32 1, int32 length, then the bytes. An empty byte set is passed as none.
// - int array, as a result: int32 1, int32 count, then count int32 values.
// - int array, as an argument: int32 d, d int32 dimension sizes, then the elements in storage
//   order; the element count is the product of the sizes. The runtime sends d = 1.
// - text: zero-terminated GBK bytes. An empty text may arrive as none.
inline constexpr std::size_t kBlockHeaderSize = 8;

enum class CellKind : std::int32_t {
    Absent = 0,  // an optional argument left out; a result cell the command did not set
    Int,         // number
    Bool,        // number: 0 false, anything else true; results are 0 or 1
    Text,        // text (none: the empty text)
    ByteSet,     // block (none: the empty byte set)
    IntArray,    // block
    Unit,        // unit
    Figure,      // figure: a 图形操作接口 value
    IntRef,      // intRef: the caller's int variable
};

// One argument or result. Only the field of the cell's kind is meaningful.
struct CommandCell {
    CellKind kind = CellKind::Absent;
    std::int32_t number = 0;
    char* text = nullptr;
    std::uint8_t* block = nullptr;
    FigureInterfaceBlock* figure = nullptr;
    std::int32_t* intRef = nullptr;
    UnitRef unit{};
};

// A command slot. args[0] is the object the method is called on (a Unit cell for 图形窗口,
// a Figure cell for 图形操作接口); argCount counts it. The runtime hands in a result cell of kind
// Absent; the command writes its failure result first and its real result when it succeeds.
// A command never throws.
using CommandFn = void (*)(CommandCell* result, int argCount, CommandCell* args);

// ---------------------------------------------------------------------------------------------
// A unit library, as the runtime registers it

enum class UnitPropertyKind : std::int32_t { Int, Bool, Colour, ByteSet, Text };

struct UnitLibrary {
    GetUnitEntryFn getUnitEntry = nullptr;
    // Called once when the library is registered, before any entry or command.
    void (*connect)(RuntimeNotifyFn notify) = nullptr;
    // Indexed by slot; a null slot is a command that does nothing.
    const CommandFn* commands = nullptr;
    int commandCount = 0;
    // The unit's own properties, numbered from 0. The application addresses property n as
    // n + kStandardPropertyCount, after the runtime's standard properties of every window unit.
    const UnitPropertyKind* properties = nullptr;
    int propertyCount = 0;
};

inline constexpr int kStandardPropertyCount = 8;

// ---------------------------------------------------------------------------------------------
// The canvas unit 图形窗口 (FigureWindow) and the object type 图形操作接口 (FigureInterface)

enum class CanvasProperty : int {
    DocumentContent = 0,  // 文档内容, byte set
    CurrentPage = 1,      // 当前文档
    PageCount = 2,        // 文档数, read only
    FigureCount = 3,      // 图形数, read only
    BackColor = 4,        // 背景颜色, colour
    Border = 5,           // 边框, 0..5
    AllowScroll = 6,      // 允许滚动
    DisplayScale = 7,     // 显示比例, percent
    ReservedProperty = 8, // 保留属性
    AllowTextEdit = 9,    // 允许编辑文本
    AllowPopupMenu = 10,  // 允许右键菜单
};
inline constexpr int kCanvasPropertyCount = 11;

// Each carries one argument, 索引: the figure's index in the current page.
enum class CanvasEvent : int {
    FigureMouseMove = 0,    // 图形鼠标位置被移动
    FigureMouseEnter = 1,   // 图形鼠标进入
    FigureMouseLeave = 2,   // 图形鼠标离开
    FigureLeftClick = 3,    // 图形鼠标左键被单击
    FigureLeftRelease = 4,  // 图形鼠标左键被放开
};

// The command table of the canvas library, by slot. The object of each command is noted:
// W a 图形窗口 (Unit cell), F a 图形操作接口 (Figure cell).
enum class CanvasCommand : int {
    Destruct = 0,            // 析构 F
    Delete = 1,              // 删除 F
    Construct = 2,           // 构造 F
    GetSelectedIndices = 3,  // 取选中图形索引 W → int array
    GetFigureInterface = 4,  // 取图形操作接口 W, int or int array → 图形操作接口
    GetAllIndices = 5,       // 取全部图形索引 W → int array
    CopyConstruct = 6,       // 复制构造 F, source F
    AdjustLayer = 7,         // 调整层次 F, int
    Flip = 8,                // 翻转 F, int
    Arrange = 9,             // 排列 F, int
    GetDrawingData = 10,     // 取绘图数据 F → byte set
    SetCustomFigure = 11,    // 置自定义图形 F, byte set → bool
    GetRotation = 12,        // 取旋转角度 F, int reference (optional) → bool
    SetRotation = 13,        // 置旋转角度 F, int (optional) → bool
    Redraw = 14,             // 重画 W
    Nudge = 15,              // 微移 F, int
    AddFigure = 16,          // 加入图形 W, int (optional) → int
    Refresh = 17,            // 刷新 F
    MoveFigures = 18,        // 移动图形 F, 4 ints (optional) → bool
    SetFigureKind = 19,      // 置图形类型 F, int → bool
    SetBounds = 20,          // 置位置尺寸 F, 4 ints (optional) → bool
    Copy = 21,               // 复制 F
    Paste = 22,              // 粘贴 F
    Cut = 23,                // 剪切 F
    Lock = 24,               // 锁定 F
    Unlock = 25,             // 解锁 F
    Group = 26,              // 组合 F
    Ungroup = 27,            // 分解 F
    SetFont = 28,            // 置字体 F, text, 3 ints, 4 bools (each optional) → bool
    GetVisibleWidth = 29,    // 取可视宽度 W → int
    GetVisibleHeight = 30,   // 取可视高度 W → int
    InsertPage = 31,         // 插入文档 W, text (optional), int (optional) → int
};
inline constexpr int kCanvasCommandCount = 32;
