#pragma once
// PLACEHOLDER until the fill patterns arrive in engine/drawing/patterns.h: hatches only.
// Remove this file when that header is in.

#include <QRegion>

#include "platform/dc.h"

inline bool CreatePatternBrushByIndex(int index, plat::Brush& brush, plat::Colour colour) {
    static const int hatch[6] = {plat::HS_BDIAGONAL, plat::HS_CROSS, plat::HS_DIAGCROSS,
                                 plat::HS_FDIAGONAL, plat::HS_HORIZONTAL, plat::HS_VERTICAL};
    if (index < 0 || index > 5) return false;
    brush = plat::Brush::Hatch(hatch[index], colour);
    return true;
}

inline void FillRegionWithBrush(plat::Dc& dc, const QRegion& region, const plat::Brush& brush,
                                plat::Colour textColour, plat::Colour backColour) {
    dc.SaveDC();
    dc.UseDeviceUnits();
    dc.SetBkMode(plat::OPAQUE);
    dc.SetTextColor(textColour);
    dc.SetBkColor(backColour);
    dc.FillRgn(region, brush);
    dc.RestoreDC(-1);
}
