#pragma once
// Integer logical-to-device mapping with the three modes the drawing code relies on.
// Conversions use a 64-bit intermediate and round halves away from zero, so a point and
// a size map the same way on every machine; the screen resolution is a setting so tests
// can pin it at 96 dpi.

#include "platform/gditypes.h"

namespace plat {

enum MapMode : int {
    MM_TEXT = 1,         // one device pixel per unit, y down
    MM_LOMETRIC = 2,     // 0.1 mm per unit, y up
    MM_ANISOTROPIC = 8,  // free extents
};

// Pixels per logical inch of the screen, 96 unless set otherwise.
int ScreenDpi();
void SetScreenDpi(int dpi);

class Mapping {
public:
    explicit Mapping(int dpi = ScreenDpi());

    int Dpi() const { return dpi_; }

    // Switching to MM_ANISOTROPIC keeps the current extents; MM_TEXT and MM_LOMETRIC
    // set their fixed ones. Origins are kept. Unknown modes are refused.
    bool SetMapMode(int mode);
    int GetMapMode() const { return mode_; }

    Point GetWindowOrg() const { return windowOrg_; }
    Point GetViewportOrg() const { return viewportOrg_; }
    Size GetWindowExt() const { return windowExt_; }
    Size GetViewportExt() const { return viewportExt_; }

    void SetWindowOrg(Point p) { windowOrg_ = p; }
    void SetViewportOrg(Point p) { viewportOrg_ = p; }
    void OffsetViewportOrg(int dx, int dy);
    void OffsetWindowOrg(int dx, int dy);
    // Extents change only in MM_ANISOTROPIC; a zero component is refused.
    bool SetWindowExt(Size s);
    bool SetViewportExt(Size s);
    // ext := ext * num / den per axis (truncated); refused for zero denominators or results.
    bool ScaleWindowExt(int xNum, int xDen, int yNum, int yDen);
    bool ScaleViewportExt(int xNum, int xDen, int yNum, int yDen);

    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    // Sizes scale by the magnitudes of the extents and ignore origins.
    Size LPtoDP(Size s) const;
    Size DPtoLP(Size s) const;
    Rect LPtoDP(const Rect& r) const;
    Rect DPtoLP(const Rect& r) const;

    friend bool operator==(const Mapping&, const Mapping&) = default;

private:
    int dpi_;
    int mode_ = MM_TEXT;
    Point windowOrg_;
    Point viewportOrg_;
    Size windowExt_{1, 1};
    Size viewportExt_{1, 1};
};

}  // namespace plat
