#pragma once
// QPointF's own equality, decided cheaply where the drawing code's points almost always are:
// on whole device pixels.

#include <QPointF>

#include <cmath>
#include <cstdint>

namespace plat {

// A whole number small enough that its difference from another is exact (below 2^40), and
// never infinite or not a number.
inline bool IsSmallWhole(double v) { return std::abs(v) < 1e12 && double(std::int64_t(v)) == v; }

// Exactly what QPointF's operator== answers. QPointF compares fuzzily, each coordinate by
// qFuzzyIsNull(a - b) when either is zero and by qFuzzyCompare(a, b) otherwise, which costs
// several times a plain comparison and runs for every point a path is given. Two cases are
// decided without it:
// - Equal coordinates that are finite: a - b is 0, so qFuzzyIsNull holds, and so does
//   qFuzzyCompare (0 * 1e12 <= min(|a|, |a|)). Infinities are left to Qt, whose
//   inf - inf is not a number and makes them unequal.
// - All four coordinates whole with magnitude below 1e12, not all equal: some coordinate
//   differs by at least 1, exactly. If one of that pair is zero, qFuzzyIsNull needs the
//   difference within 1e-12, which it is not; otherwise qFuzzyCompare needs
//   |a - b| * 1e12 <= min(|a|, |b|), but the left side is at least 1e12 (1e12 is exact and
//   rounding keeps order) and the right side below it. Either way that coordinate, and so
//   the point, compares unequal.
inline bool SamePoint(QPointF a, QPointF b) {
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (ax == bx && ay == by && std::isfinite(ax) && std::isfinite(ay)) return true;
    if (IsSmallWhole(ax) && IsSmallWhole(ay) && IsSmallWhole(bx) && IsSmallWhole(by)) return false;
    return a == b;
}

}  // namespace plat
