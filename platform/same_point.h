#pragma once
// QPointF's own equality, decided cheaply where the drawing code's points almost always are:
// on whole device pixels.

#include <QPointF>

#include <cmath>

namespace plat {

// Exactly what QPointF's operator== answers. QPointF compares fuzzily, each coordinate by
// qFuzzyIsNull(a - b) when either is zero and by qFuzzyCompare(a, b) otherwise, which costs
// several times a plain comparison and runs for every point a path is given. Two cases, which
// cover points on whole pixels, are decided without it (d is a - b as Qt computes it):
// - d is 0 in both coordinates: both points are finite and the same (an infinity minus
//   itself is not a number, and distinct doubles never subtract to 0), so qFuzzyIsNull(0)
//   holds, and so does qFuzzyCompare (0 * 1e12 <= min(|a|, |a|)).
// - In some coordinate |d| >= 1 and |a| < 1e12, as for two different whole numbers below
//   1e12: if a or b is zero, qFuzzyIsNull needs |d| <= 1e-12, which fails; otherwise
//   qFuzzyCompare needs |d| * 1e12 <= min(|a|, |b|), but the product is at least 1e12
//   (1e12 is exact and rounding keeps order) and the minimum is at most |a|, below 1e12.
//   That coordinate compares unequal, and so does the point.
// Everything else (fractions closer than 1, huge values, infinities, not-a-number) is left
// to QPointF.
// Called rarely; kept out of line so that the quick cases inline where points are compared.
[[gnu::noinline]] inline bool SamePointByQt(QPointF a, QPointF b) { return a == b; }

[[gnu::always_inline]] inline bool SamePoint(QPointF a, QPointF b) {
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    if (dx == 0 && dy == 0) return true;
    if ((std::abs(dx) >= 1 && std::abs(a.x()) < 1e12) || (std::abs(dy) >= 1 && std::abs(a.y()) < 1e12)) return false;
    return SamePointByQt(a, b);
}

}  // namespace plat
