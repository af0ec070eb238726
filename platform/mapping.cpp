/*
 * Converts points, sizes and rectangles between logical and device coordinates with integer
 * arithmetic that saturates instead of wrapping. SetMapMode picks the extents, the setters adjust
 * extents and origins, and the conversions subtract one origin, scale by the ratio of the extents
 * and add the other origin. The screen resolution is process-wide state, read when a Mapping is
 * built with the default argument, so a later change does not reach existing objects.
 */
#include "platform/mapping.h"

#include "platform/numbers.h"

#include <cstdlib>

namespace plat {

namespace {

int g_screenDpi = 96;

// (v * num) / den rounded half away from zero, saturated to int32.
std::int32_t Scale(std::int64_t v, std::int64_t num, std::int64_t den) {
    if (den == 0) return 0;
    // The sign moves to the numerator, because the rounding below adds den / 2 and needs a
    // positive divisor.
    if (den < 0) {
        den = -den;
        num = -num;
    }
    // Extents and coordinates are int32, so the product fits in 64 bits.
    const std::int64_t p = v * num;
    // Integer division truncates towards zero, so negative products are rounded as positive ones
    // and negated: 5 / 2 gives (5 + 1) / 2 = 3, and -5 / 2 gives -3.
    const std::int64_t q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    return SaturateInt(q);
}

std::int64_t Abs(std::int32_t v) { return v < 0 ? -std::int64_t{v} : std::int64_t{v}; }

// The 0.1 mm mode: 254 units are one inch, expressed with large extents so later
// zoom scaling of the window extent keeps its precision.
constexpr int kLoMetricWindowExt = 25400;

}  // namespace

int ScreenDpi() { return g_screenDpi; }
void SetScreenDpi(int dpi) { g_screenDpi = dpi > 0 ? dpi : 96; }

Mapping::Mapping(int dpi) : dpi_(dpi > 0 ? dpi : 96) {}

bool Mapping::SetMapMode(int mode) {
    switch (mode) {
    case MM_TEXT:
        windowExt_ = {1, 1};
        viewportExt_ = {1, 1};
        break;
    case MM_LOMETRIC:
        windowExt_ = {kLoMetricWindowExt, kLoMetricWindowExt};
        // At 96 dpi 254 units give 254 * 9600 / 25400 = 96 pixels. The negative y extent makes y
        // run upwards.
        viewportExt_ = {dpi_ * 100, -dpi_ * 100};
        break;
    case MM_ANISOTROPIC:
        break;
    default:
        return false;
    }
    mode_ = mode;
    return true;
}

void Mapping::OffsetViewportOrg(int dx, int dy) {
    viewportOrg_ = {SaturateInt(std::int64_t{viewportOrg_.x} + dx), SaturateInt(std::int64_t{viewportOrg_.y} + dy)};
}

void Mapping::OffsetWindowOrg(int dx, int dy) {
    windowOrg_ = {SaturateInt(std::int64_t{windowOrg_.x} + dx), SaturateInt(std::int64_t{windowOrg_.y} + dy)};
}

bool Mapping::SetWindowExt(Size s) {
    // In the fixed modes the call changes nothing but still reports success.
    if (mode_ != MM_ANISOTROPIC) return mode_ == MM_TEXT || mode_ == MM_LOMETRIC;
    if (s.cx == 0 || s.cy == 0) return false;
    windowExt_ = s;
    return true;
}

bool Mapping::SetViewportExt(Size s) {
    if (mode_ != MM_ANISOTROPIC) return mode_ == MM_TEXT || mode_ == MM_LOMETRIC;
    if (s.cx == 0 || s.cy == 0) return false;
    viewportExt_ = s;
    return true;
}

namespace {
bool ScaleExt(Size& ext, int xNum, int xDen, int yNum, int yDen) {
    if (xDen == 0 || yDen == 0) return false;
    const std::int64_t cx = std::int64_t{ext.cx} * xNum / xDen;
    const std::int64_t cy = std::int64_t{ext.cy} * yNum / yDen;
    // Truncation can reach zero, as 1 * 1 / 2 does; ext then stays as it was, so no later
    // conversion meets a zero extent.
    if (cx == 0 || cy == 0) return false;
    ext = {SaturateInt(cx), SaturateInt(cy)};
    return true;
}
}  // namespace

bool Mapping::ScaleWindowExt(int xNum, int xDen, int yNum, int yDen) {
    if (mode_ != MM_ANISOTROPIC) return true;
    return ScaleExt(windowExt_, xNum, xDen, yNum, yDen);
}

bool Mapping::ScaleViewportExt(int xNum, int xDen, int yNum, int yDen) {
    if (mode_ != MM_ANISOTROPIC) return true;
    return ScaleExt(viewportExt_, xNum, xDen, yNum, yDen);
}

Point Mapping::LPtoDP(Point p) const {
    return {SaturateInt(std::int64_t{Scale(std::int64_t{p.x} - windowOrg_.x, viewportExt_.cx, windowExt_.cx)} + viewportOrg_.x),
            SaturateInt(std::int64_t{Scale(std::int64_t{p.y} - windowOrg_.y, viewportExt_.cy, windowExt_.cy)} + viewportOrg_.y)};
}

Point Mapping::DPtoLP(Point p) const {
    return {SaturateInt(std::int64_t{Scale(std::int64_t{p.x} - viewportOrg_.x, windowExt_.cx, viewportExt_.cx)} + windowOrg_.x),
            SaturateInt(std::int64_t{Scale(std::int64_t{p.y} - viewportOrg_.y, windowExt_.cy, viewportExt_.cy)} + windowOrg_.y)};
}

Size Mapping::LPtoDP(Size s) const {
    return {Scale(s.cx, Abs(viewportExt_.cx), Abs(windowExt_.cx)), Scale(s.cy, Abs(viewportExt_.cy), Abs(windowExt_.cy))};
}

Size Mapping::DPtoLP(Size s) const {
    return {Scale(s.cx, Abs(windowExt_.cx), Abs(viewportExt_.cx)), Scale(s.cy, Abs(windowExt_.cy), Abs(viewportExt_.cy))};
}

// Corners are mapped one by one and not reordered, so under MM_LOMETRIC a rectangle's top can come
// out below its bottom.
Rect Mapping::LPtoDP(const Rect& r) const {
    const Point a = LPtoDP(Point{r.left, r.top});
    const Point b = LPtoDP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

Rect Mapping::DPtoLP(const Rect& r) const {
    const Point a = DPtoLP(Point{r.left, r.top});
    const Point b = DPtoLP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

}  // namespace plat
