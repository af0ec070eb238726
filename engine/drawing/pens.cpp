/*
 * Builds the pen for a line style, keeps it in g_figurePen while it is selected, and afterwards
 * puts the previous one back. For the flat solid style the two calls also bracket a path, so both
 * need the same lineStyle and noPath.
 */
#include "engine/drawing/pens.h"

std::optional<plat::Pen> g_figurePen;

plat::Pen MakeFigurePen(plat::Dc& dc, int lineStyle, int width, plat::Colour colour, bool noPath) {
    g_figurePen.reset();
    switch (lineStyle) {
    case LINE_NONE:
        g_figurePen = plat::Pen::Null();
        break;
    case LINE_SOLID_ROUND:
        g_figurePen = plat::Pen::Make(plat::PS_SOLID, width, colour);
        break;
    case LINE_SOLID_FLAT:
        g_figurePen = plat::Pen::Geometric(width, colour, plat::CAP_FLAT, plat::JOIN_ROUND);
        if (!noPath)
            dc.BeginPath();
        break;
    // The dashed styles are always one device pixel wide, whatever the figure's width.
    case LINE_DASH:
        g_figurePen = plat::Pen::Make(plat::PS_DASH, 0, colour);
        break;
    case LINE_DOT:
        g_figurePen = plat::Pen::Make(plat::PS_DOT, 0, colour);
        break;
    case LINE_DASHDOT:
        g_figurePen = plat::Pen::Make(plat::PS_DASHDOT, 0, colour);
        break;
    // Style numbers outside the enum also end up here.
    default:
        g_figurePen = plat::Pen::Make(plat::PS_DASHDOTDOT, 0, colour);
        break;
    }
    return dc.SelectPen(*g_figurePen);
}

void EndFigurePen(plat::Dc& dc, const plat::Pen& previousPen, int lineStyle, bool noPath) {
    if (lineStyle == LINE_SOLID_FLAT && !noPath) {
        dc.EndPath();
        // The stroke has to come while the figure pen is still selected; after SelectPen the
        // previous pen would draw the outline.
        dc.StrokePath();
    }
    dc.SelectPen(previousPen);
    g_figurePen.reset();
}
