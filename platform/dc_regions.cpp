/*
 * Regions are built in device pixels from rectangles, ellipses and polygons, combined, painted,
 * and kept as the clip in the drawing state. Polygons in logical units are mapped to device
 * pixels, cut to a box around the surface, and only then turned into a region. Painting goes
 * either rectangle by rectangle or through a path, and the path routes change the shared drawing
 * state for one call and put it back. Without a clip set, the whole device area stands in for it.
 */
#include "platform/dc.h"

#include "platform/dc_internal.h"
#include "platform/polygon_region.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace plat {

using dc_internal::g_shortcuts;

// ---------------------------------------------------------------- regions and clipping

QRegion Dc::RectRegion(const Rect& r) {
    const Rect n = r.Normalized();
    if (n.IsEmpty()) return QRegion();
    return QRegion(n.left, n.top, int(n.Width()), int(n.Height()));
}

// Our scan gives Qt's region rectangle for rectangle (tests/platform/polygon_region_test.cpp)
// without Qt's allocations per edge and per block of points; the plain route stays Qt's.
QRegion Dc::PolygonRegion(const QPolygon& poly, int fillMode) {
    // Fewer than three points enclose nothing, which is also how a polygon clipped away entirely
    // ends up as an empty region.
    if (poly.size() < 3) return QRegion();
    if (g_shortcuts) return PolygonToRegion(poly.constData(), std::size_t(poly.size()), fillMode != WINDING);
    return QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

QRegion Dc::EllipseRegion(const Rect& r) {
    const Rect n = r.Normalized();
    if (n.IsEmpty()) return QRegion();
    return QRegion(n.left, n.top, int(n.Width()), int(n.Height()), QRegion::Ellipse);
}

QRegion Dc::CombineRegions(const QRegion& a, const QRegion& b, int op) {
    switch (op) {
    case RGN_AND: return a.intersected(b);
    case RGN_OR: return a.united(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    // An unlisted op, RGN_COPY included, hands back the first region, so ExtSelectClipRgn deals
    // with RGN_COPY before calling here.
    default: return a;
    }
}

QRegion Dc::LogicalPolygonRegion(const Point* pts, std::size_t n, int fillMode) const {
    if (!pts || n < 3) return QRegion();
    QPolygon d;
    for (std::size_t i = 0; i < n; ++i) {
        const Point q = st_.map.LPtoDP(pts[i]);
        d << QPoint(q.x, q.y);
    }
    // Clipping has to follow the mapping, because the limit is in device pixels.
    d = ClipPolygon(d, RegionLimit());
    return PolygonRegion(d, fillMode);
}

// The surface grown by the margin on every side, hence twice the margin in each extent. A negative
// size counts as zero.
QRect Dc::RegionLimit() const {
    const Size s = DeviceSize();
    return QRect(-kRegionMargin, -kRegionMargin, std::max(0, s.cx) + 2 * kRegionMargin,
                 std::max(0, s.cy) + 2 * kRegionMargin);
}

namespace {

// Held in 64 bits because the difference of two int coordinates can overflow an int: from
// -2000000000 to 2000000000 is 4000000000.
struct ClipPoint {
    std::int64_t x, y;
};

// One Sutherland-Hodgman pass against the half-plane `inside`; cut gives the point where an
// edge crosses its boundary line.
template <class Inside, class Cut>
std::vector<ClipPoint> ClipPass(const std::vector<ClipPoint>& in, Inside inside, Cut cut) {
    std::vector<ClipPoint> out;
    if (in.empty()) return out;
    out.reserve(in.size() + 4);
    // Starting from the last point makes the closing edge, last to first, the first one tested.
    ClipPoint prev = in.back();
    bool prevIn = inside(prev);
    for (const ClipPoint& cur : in) {
        const bool curIn = inside(cur);
        // The crossing goes in before the current point, which keeps the outline in order when an
        // edge enters the half-plane.
        if (curIn != prevIn) out.push_back(cut(prev, cur));
        if (curIn) out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

// For the edge (0,0)-(10,5) cut at 4, t is 0.4 and the result 2. ClipPass cuts only edges with one
// end on each side of the boundary, so the divisor is not zero.
std::int64_t Across(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1, std::int64_t at) {
    // The b coordinate where the edge (a0,b0)-(a1,b1) meets a == at; a0 != a1 here.
    const double t = double(at - a0) / double(a1 - a0);
    return std::llround(double(b0) + t * double(b1 - b0));
}

}  // namespace

QPolygon Dc::ClipPolygon(const QPolygon& polygon, const QRect& box) {
    // A region holds the pixels left of and above its edges, so the box's far edges lie one
    // past its last pixels.
    const std::int64_t x0 = box.left(), x1 = std::int64_t(box.left()) + box.width(), y0 = box.top(),
                       y1 = std::int64_t(box.top()) + box.height();
    bool within = true;
    for (const QPoint& q : polygon)
        if (q.x() < x0 || q.x() > x1 || q.y() < y0 || q.y() > y1) {
            within = false;
            break;
        }
    if (within) return polygon;
    std::vector<ClipPoint> pts;
    pts.reserve(std::size_t(polygon.size()));
    for (const QPoint& q : polygon) pts.push_back({q.x(), q.y()});
    auto atX = [](std::int64_t x) {
        return [x](ClipPoint a, ClipPoint b) { return ClipPoint{x, Across(a.x, b.x, a.y, b.y, x)}; };
    };
    auto atY = [](std::int64_t y) {
        return [y](ClipPoint a, ClipPoint b) { return ClipPoint{Across(a.y, b.y, a.x, b.x, y), y}; };
    };
    // Each pass takes the previous one's output. Points on a boundary count as inside, matching
    // the early test above.
    pts = ClipPass(pts, [x0](ClipPoint p) { return p.x >= x0; }, atX(x0));
    pts = ClipPass(pts, [x1](ClipPoint p) { return p.x <= x1; }, atX(x1));
    pts = ClipPass(pts, [y0](ClipPoint p) { return p.y >= y0; }, atY(y0));
    pts = ClipPass(pts, [y1](ClipPoint p) { return p.y <= y1; }, atY(y1));
    QPolygon out;
    out.reserve(qsizetype(pts.size()));
    for (const ClipPoint& p : pts)
        out << QPoint(int(std::clamp(p.x, x0, x1)), int(std::clamp(p.y, y0, y1)));
    return out;
}


// A region's rectangles never overlap and every one covers whole pixels, so filling them
// one by one paints what the region's path would, without scan-converting a path of
// thousands of edges.
bool Dc::FillRegionRects(const QRegion& region, const QColor& colour) {
    ApplyClip();
    ApplyRop();
    painter_->setPen(Qt::NoPen);
    if (!fillBrush_ || fillBrush_->color() != colour) fillBrush_ = std::make_unique<QBrush>(colour);
    painter_->setBrush(*fillBrush_);
    painter_->drawRects(region.begin(), int(region.rectCount()));
    return true;
}

bool Dc::FillRgn(const QRegion& region, const Brush& brush) {
    if (!painter_ || brush.kind == BRUSH_NULL) return true;
    if (g_shortcuts && brush.kind == BRUSH_SOLID) return FillRegionRects(region, ToQColor(brush.colour));
    QPainterPath p;
    p.addRegion(region);
    const int fill = st_.fillMode;
    // The fill mode is shared state, so it is restored below for later fills.
    st_.fillMode = WINDING;  // a region's rectangles never overlap
    FillDevicePath(p, brush);
    st_.fillMode = fill;
    return true;
}

// A pixel is inner when the pixels w to its left and right and h above and below it are in the
// region too. For a span of 0 to 9 with w 2, inner is 2 to 7 and the frame 0, 1, 8 and 9.
bool Dc::FrameRgn(const QRegion& region, const Brush& brush, int w, int h) {
    const QRegion inner = region.intersected(region.translated(w, 0))
                              .intersected(region.translated(-w, 0))
                              .intersected(region.translated(0, h))
                              .intersected(region.translated(0, -h));
    return FillRgn(region.subtracted(inner), brush);
}

bool Dc::InvertRgn(const QRegion& region) {
    if (!painter_) return true;
    const int rop = st_.rop2;
    // R2_NOT inverts what is already there, so the brush colour passed below has no effect.
    st_.rop2 = R2_NOT;
    QPainterPath p;
    p.addRegion(region);
    FillDevicePath(p, Brush::Solid(0));
    st_.rop2 = rop;
    return true;
}

// No value removes the clip, whereas an empty region is still a clip and lets nothing through.
void Dc::SelectClipRgn(const std::optional<QRegion>& region) { st_.clip = region; }

void Dc::ExtSelectClipRgn(const QRegion& region, int op) {
    if (op == RGN_COPY) {
        st_.clip = region;
        return;
    }
    const QRegion base = st_.clip ? *st_.clip : RectRegion(Rect{0, 0, DeviceSize().cx, DeviceSize().cy});
    st_.clip = CombineRegions(base, region, op);
}

void Dc::IntersectClipRect(const Rect& logical) {
    ExtSelectClipRgn(RectRegion(st_.map.LPtoDP(logical)), RGN_AND);
}

Size Dc::DeviceSize() const {
    if (image_) return {image_->width(), image_->height()};
    if (device_) return {device_->width(), device_->height()};
    if (deviceSize_) return *deviceSize_;
    return {};
}

Rect Dc::GetClipBox() const {
    Rect d;
    if (st_.clip) {
        const QRect b = st_.clip->boundingRect();
        // Left plus width gives the exclusive edge, one more than QRect's right(): pixels 10 to 19
        // give 10 and 20.
        d = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    } else {
        d = {0, 0, DeviceSize().cx, DeviceSize().cy};
    }
    return st_.map.DPtoLP(d).Normalized();
}

}  // namespace plat
