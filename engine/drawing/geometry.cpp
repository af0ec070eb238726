/*
 * Computes the points, bounds, unit conversions and colours that figure drawing needs, and sets up
 * or paints on a device context for it. Rotations and offsets are worked out in floating point as
 * a radius and an angle, then come back to int32 through AddRound, which saturates the finished
 * sum once. The corner function turns each corner with RotatePoint, and the ellipse-ray function
 * shifts to the centre, calls ScaleToEllipse and shifts back. The functions keep no state between
 * calls.
 */
#include "engine/drawing/geometry.h"

#include "platform/numbers.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kTenthDegree = 0.0017453292519943335;  // pi / 1800
constexpr double kTwoPi = 6.2831853071796;

std::int32_t Add(std::int32_t a, std::int32_t b) { return plat::SaturateInt(std::int64_t{a} + b); }

// RoundCoord's rule on the full double range, for sums that are saturated only once.
std::int64_t Round64(double x) {
    if (std::isnan(x)) return 0;
    // Half the int64 range leaves room for AddRound to add an int32 base without overflow.
    if (x >= 9.0e18) return std::numeric_limits<std::int64_t>::max() / 2;
    if (x <= -9.0e18) return std::numeric_limits<std::int64_t>::min() / 2;
    const auto t = static_cast<std::int64_t>(x);
    return x - double(t) >= 0.5 ? t + 1 : t;
}

// base + RoundCoord(offset), saturated as a whole, so an offset beyond int32 still lands
// at the edge nearest the true point.
std::int32_t AddRound(std::int32_t base, double offset) { return plat::SaturateInt(base + Round64(offset)); }

// The length of (dx, dy); the squares are summed in 64-bit floating point, exact for every
// difference of coordinates a page holds, and free of overflow beyond that.
double Length(std::int64_t dx, std::int64_t dy) {
    const double x = double(dx), y = double(dy);
    return std::sqrt(x * x + y * y);
}

using plat::Mid;
using plat::Half;

}  // namespace

int RoundCoord(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int>::min();
    const int t = static_cast<int>(x);
    return x - t >= 0.5 ? t + 1 : t;
}

void RotatePoint(const Point& centre, Point& point, int angle) {
    if (angle == 0) return;
    double a = angle * kTenthDegree;
    if (a > kTwoPi) a -= kTwoPi;
    if (a == 0) return;
    const std::int64_t dx = std::int64_t{point.x} - centre.x;
    const std::int64_t dy = std::int64_t{point.y} - centre.y;
    const double r = Length(dx, dy);
    // Positive angles turn from +x towards +y: 900 takes (100, 0) about (0, 0) to (0, 100), which
    // is clockwise when y grows downwards.
    double theta = a + std::atan2(double(dy), double(dx));
    if (theta > kTwoPi) theta -= kTwoPi;
    // The offset is rounded, not the sum, so negative offsets are cut towards zero: -10.7 from a
    // centre at 100 gives 90.
    point = {AddRound(centre.x, r * std::cos(theta)), AddRound(centre.y, r * std::sin(theta))};
}

void PolarPoint(Point& out, const Point& from, int angle, int distance) {
    if (distance == 0) {
        out = from;
        return;
    }
    const double a = angle * kTenthDegree;
    out = {AddRound(from.x, distance * std::cos(a)), AddRound(from.y, distance * std::sin(a))};
}

void GetRotatedCorners(const Rect& rect, Point& lt, Point& rt, Point& rb, Point& lb, int angle, const Point* centre) {
    // The centre is copied before the corners are written, so it may point at one of them. The
    // output names follow the unrotated corners: after a half turn about the rectangle's own
    // centre, lt lies where rb was.
    const Point c = centre ? *centre : Point{Mid(rect.left, rect.right), Mid(rect.top, rect.bottom)};
    lt = {rect.left, rect.top};
    rt = {rect.right, rect.top};
    rb = {rect.right, rect.bottom};
    lb = {rect.left, rect.bottom};
    RotatePoint(c, lt, angle);
    RotatePoint(c, rt, angle);
    RotatePoint(c, rb, angle);
    RotatePoint(c, lb, angle);
}

void GetPointsBounds(const Point* points, int n, Rect& out) {
    // With no points, or a null array, the bounds stay inverted, left greater than right, which a
    // caller can test for.
    out = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
           std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    for (int i = 0; points && i < n; ++i) {
        out.left = std::min(out.left, points[i].x);
        out.top = std::min(out.top, points[i].y);
        out.right = std::max(out.right, points[i].x);
        out.bottom = std::max(out.bottom, points[i].y);
    }
}

void ScaleToEllipse(Point& v, int a, int b) {
    // Half axes are any int32 a caller hands in; negating the smallest one must not overflow.
    if (v.x == 0) {
        v.y = v.y < 0 ? plat::SaturateInt(-std::int64_t{b}) : b;
        return;
    }
    if (v.y == 0) {
        v.x = v.x > 0 ? a : plat::SaturateInt(-std::int64_t{a});
        return;
    }
    // The point (u, k u) has to satisfy u²/a² + (k u)²/b² = 1, which gives u. With a = b = 100 and
    // the vector (3, 4), k is 4/3, u is 60 and the result (60, 80).
    const double k = double(v.y) / double(v.x);
    const double aa = double(a) * a, bb = double(b) * b;
    // A zero half axis gives an infinite term and so u = 0: the vector collapses to (0, 0).
    const double u = std::sqrt(1.0 / (k * k / bb + 1.0 / aa));
    if (v.x > 0)
        v = {RoundCoord(u), RoundCoord(k * u)};
    else
        v = {RoundCoord(-u), RoundCoord(-k * u)};
}

Point EllipsePointTowards(const Rect& rect, const Point& p) {
    const Point c{Mid(rect.left, rect.right), Mid(rect.top, rect.bottom)};
    const int a = Half(rect.left, rect.right), b = Half(rect.top, rect.bottom);
    // ScaleToEllipse wants y pointing up, so y is flipped here and again on the way back. A p at
    // the centre gives (0, 0), which becomes (0, b), the top of the ellipse.
    Point v{plat::SaturateInt(std::int64_t{p.x} - c.x), plat::SaturateInt(std::int64_t{c.y} - p.y)};
    ScaleToEllipse(v, a, b);
    return {Add(c.x, v.x), plat::SaturateInt(std::int64_t{c.y} - v.y)};
}

void PolarOffsets(const Point& from, const Point& to, int d, Point* sideA, Point* sideB, Point* beyond,
                  Point* before) {
    if (d <= 0) {
        for (Point* p : {sideA, sideB, beyond, before})
            if (p) *p = to;
        return;
    }
    const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
    const double L = Length(dx, dy);
    const double theta = std::atan2(double(dy), double(dx));
    auto at = [&](double r, double ang) {
        return Point{AddRound(from.x, r * std::cos(ang)), AddRound(from.y, r * std::sin(ang))};
    };
    if (sideA || sideB) {
        // The side points lie d away from the segment's end, square to the line, so each closes a
        // right triangle with legs L and d. From (0, 0) to (40, 0) with d = 30, D is 50 and sideB
        // is (40, 30).
        const double D = std::sqrt(double(d) * d + L * L);
        const double phi = std::atan2(double(d), L);
        if (sideA) *sideA = at(D, theta - phi);
        if (sideB) *sideB = at(D, theta + phi);
    }
    if (beyond) *beyond = at(L + d, theta);
    // When d is longer than the segment the radius is negative and the point lands behind the
    // start.
    if (before) *before = at(L - d, theta);
}

// Keeps the sign of value and raises its size to that of m: (-3, 5) gives -5. Zero counts as
// positive, so (0, -5) gives 5.
int AtLeastMagnitude(int value, int m) {
    const std::int64_t mag = m < 0 ? -std::int64_t{m} : std::int64_t{m};
    const std::int64_t v = value;
    if ((v < 0 ? -v : v) >= mag) return value;
    return plat::SaturateInt(value < 0 ? -mag : mag);
}

double ConvertUnits(double value, int from, int to) {
    if (from == to) return value;
    // Unknown units give 0 only when the two differ; equal ones have already returned the value
    // unchanged.
    if (from < 1 || from > 5 || to < 1 || to > 5) return 0;
    // Rows: from; columns: to; in the order mm, cm, inch, point, 0.1 mm. The inch is
    // 1 / 0.0394 mm, so the factors to and from it are the ones the program has always used.
    static constexpr double kFactor[5][5] = {
        {1, 0.1, 0.0394, 2.8368, 10},
        {10, 1, 0.394, 28.368, 100},
        {25.38071065989848, 2.538071065989848, 1, 72, 253.8071065989848},
        {0.35250987027636776, 0.035250987027636776, 1.0 / 72, 1, 3.5250987027636778},
        {0.1, 0.01, 0.00394, 0.28368, 1},
    };
    return value * kFactor[from - 1][to - 1];
}

void SetupLogicalMapping(plat::Dc& dc) {
    // MM_LOMETRIC sets extents of 0.1 mm a unit. In GDI such a fixed mode ignores SetWindowExt, so
    // the switch to MM_ANISOTROPIC, which keeps the extents, has to come before the sign change
    // that makes y grow downwards.
    dc.SetMapMode(plat::MM_LOMETRIC);
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    const Size ext = dc.GetWindowExt();
    dc.SetWindowExt(ext.cx, -ext.cy);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
}

namespace {
int Channel(plat::Colour c, int shift) { return int((c >> shift) & 0xFF); }
int Clamp255(std::int64_t v) { return int(v < 0 ? 0 : v > 255 ? 255 : v); }
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates, so a negative inexact quotient is lowered by one: -7 / 2 gives -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
// a * b / c rounded half away from zero; 64 bits throughout, so no product of a channel
// or a percentage with an int32 can overflow.
std::int64_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t p = a * b;
    const std::int64_t m = p < 0 ? -p : p, d = c < 0 ? -c : c;
    const std::int64_t q = (m + d / 2) / d;
    return (p < 0) != (c < 0) ? -q : q;
}
}  // namespace

plat::Colour LightenColour(plat::Colour colour, int percent) {
    // 0 percent keeps the colour and 100 gives white. At 50, p is 128, so a black channel gets a
    // drop of 127 and comes out as 128; beyond 100 the drop turns negative and the clamp holds the
    // channel at 255.
    const std::int64_t p = MulDiv64(percent, 255, 100);
    plat::Colour out = 0;
    for (int shift : {0, 8, 16}) {
        const std::int64_t c = Channel(colour, shift);
        const std::int64_t drop = FloorDiv((255 - c) * (255 - p) * 66049, std::int64_t{1} << 24);
        out |= plat::Colour(Clamp255(255 - drop)) << shift;
    }
    return out;
}

plat::Colour ScaleColour(plat::Colour colour, int n, int d) {
    if (n == 0 || d == 0) return 0;
    plat::Colour out = 0;
    for (int shift : {0, 8, 16}) out |= plat::Colour(Clamp255(MulDiv64(Channel(colour, shift), n, d))) << shift;
    return out;
}

void DrawBitmapAnchored(plat::Dc& dc, int x, int y, const QImage& bitmap, unsigned flags) {
    if (bitmap.isNull()) return;
    // From here on the anchor is in device pixels, so the alignment can subtract the bitmap's
    // pixel size whatever the mapping is.
    Point p = dc.LPtoDP(Point{x, y});
    const int w = bitmap.width(), h = bitmap.height();
    if (flags & BMP_ALIGN_RIGHT)
        p.x -= w;
    else if (flags & BMP_ALIGN_HCENTER)
        p.x -= w / 2;
    if (flags & BMP_ALIGN_BOTTOM)
        p.y -= h;
    else if (flags & BMP_ALIGN_VCENTER)
        p.y -= h / 2;
    const int saved = dc.SaveDC();
    dc.UseDeviceUnits();
    dc.BitBlt(p.x, p.y, w, h, bitmap, 0, 0);
    dc.RestoreDC(saved);
}

void PumpPaintMessages() {
    if (!QCoreApplication::instance()) return;
    // Qt delivers only posted events of the given type here, so other posted events stay queued
    // while the caller loops.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}
