#pragma once
// A polygon's pixels as a region, by the same rule as QRegion(QPolygon, rule): scanline y
// holds the pixels from each left edge up to but not including the next right edge, an
// edge counting on the scanlines from its upper end to just above its lower end, its x on
// each stepped as the integer line stepper steps it. The rectangles come out as Qt lists
// them, so the region equals Qt's, rectangle for rectangle.
//
// Qt's conversion allocates its edge lists and point buffers on every call and links them
// node by node; the figures' outlines are converted thousands of times a paint, so this one
// keeps its working arrays between calls (per thread), and its arithmetic is 64-bit, so
// coordinates anywhere in the int range are stepped without overflow. Its cost is the
// scanlines the polygon spans times the edges crossing them: callers bound the polygon to
// where it can be seen first (Dc::ClipPolygon).

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <vector>

namespace plat {

// oddEven: the alternate rule (a pixel is inside where a ray from it crosses the outline an
// odd number of times); otherwise the winding rule (where the outline winds round it).
QRegion PolygonToRegion(const QPoint* pts, std::size_t n, bool oddEven);

// The same region's rectangles, appended to `out` in the order Qt lists them.
void PolygonToRects(const QPoint* pts, std::size_t n, bool oddEven, std::vector<QRect>& out);

}  // namespace plat
