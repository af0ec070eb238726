#pragma once
// The pen a figure's line style stands for.

#include <optional>

#include "platform/dc.h"

enum LineStyle : int {
    LINE_NONE = 0,          // 空线
    LINE_SOLID_ROUND = 1,   // 圆头实线
    LINE_SOLID_FLAT = 2,    // 方头实线
    LINE_DASH = 3,          // 虚线
    LINE_DOT = 4,           // 点线
    LINE_DASHDOT = 5,       // 点划线
    LINE_DASHDOTDOT = 6,    // 双点划线
};
constexpr int LINE_STYLE_COUNT = 7;

// The one figure pen of the engine; empty while no figure pen is in use. Drawing runs on
// the GUI thread only, so one is enough, and it must be ended before the next is made.
extern std::optional<plat::Pen> g_figurePen;

// Selects the pen of lineStyle into dc and answers the pen it replaced. The flat-capped
// solid style also opens a path on dc (unless noPath), so that EndFigurePen strokes the
// whole outline at once and its corners join.
plat::Pen MakeFigurePen(plat::Dc& dc, int lineStyle, int width, plat::Colour colour, bool noPath = false);
// Strokes the path MakeFigurePen opened, then puts previousPen back.
void EndFigurePen(plat::Dc& dc, const plat::Pen& previousPen, int lineStyle, bool noPath = false);
