/*
 * Gives plain integer point and rectangle types in plat, with a rounding and a segment-end helper
 * beside them. PolarOffsets turns a length and an angle from the segment's start back into
 * coordinates through RoundCoord, and writes the outputs whose pointer is not null.
 */
#pragma once
// TEMPORARY stand-ins until the shared geometry helpers land.
#include <cmath>
#include <cstdint>
#include <utility>

namespace plat {
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    Rect Normalized() const {
        Rect r = *this;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        return r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};
}  // namespace plat

inline int RoundCoord(double x) {
    // The cast truncates, so 2.5 gives 3 but -1.7 gives -1.
    int t = static_cast<int>(x);
    return (x - t >= 0.5) ? t + 1 : t;
}

inline void PolarOffsets(plat::Point from, plat::Point to, int d, plat::Point* sideA, plat::Point* sideB,
                         plat::Point* beyond, plat::Point* before) {
    if (d <= 0) {
        for (plat::Point* p : {sideA, sideB, beyond, before})
            if (p) *p = to;
        return;
    }
    int dx = to.x - from.x, dy = to.y - from.y;
    double L = std::sqrt(double(dx * dx + dy * dy));
    double th = std::atan2(double(dy), double(dx));
    auto at = [&](double a, double r) { return plat::Point{from.x + RoundCoord(r * std::cos(a)), from.y + RoundCoord(r * std::sin(a))}; };
    if (sideA || sideB) {
        // Each side point closes a right triangle with legs L and d: for L = 40 and d = 30 the
        // distance D is 50.
        double D = std::sqrt(double(d) * d + L * L), ph = std::atan2(double(d), L);
        if (sideA) *sideA = at(th - ph, D);
        if (sideB) *sideB = at(th + ph, D);
    }
    if (beyond) *beyond = at(th, L + d);
    if (before) *before = at(th, L - d);
}
