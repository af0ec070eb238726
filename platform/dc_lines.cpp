#include "platform/dc.h"

#include "platform/dc_internal.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

using dc_internal::g_shortcuts;

// ---------------------------------------------------------------- lines and curves

namespace {
// Starts a subpath at the pen position when the path has none open there.
void EnsureSubpath(QPainterPath& path, bool& needMove, QPointF at) {
    if (needMove || path.elementCount() == 0) {
        path.moveTo(at);
        needMove = false;
    }
}
}  // namespace

void Dc::Materialize() {
    if (strokeRecording_) strokeRecording_->usable = false;
    if (!path_.light) return;
    path_.light = false;
    path_.path = QPainterPath();
    path_.subpathStart = path_.seen = 0;
    if (linePath_) linePath_->ReplayInto(path_.path);
}

Point Dc::MoveTo(int x, int y) {
    const Point old = st_.pos;
    st_.pos = {x, y};
    if (recording_) {
        Recording(OutlineRecord::Move, &st_.pos, 1);
    } else if (path_.active) {
        if (strokeRecording_) strokeRecording_->moved = true;
        if (path_.light)
            linePath_->moveTo(Dev(st_.pos));
        else
            path_.path.moveTo(Dev(st_.pos));
    }
    return old;
}

// A line that comes back exactly to the start of its subpath closes the figure, so that
// corner joins like every other corner under a flat-capped pen.
bool Dc::LineTo(int x, int y) {
    const Point from = st_.pos;
    st_.pos = {x, y};
    if (recording_) return Recording(OutlineRecord::Line, &st_.pos, 1);
    if (path_.active && path_.light) {
        LinePath& lp = *linePath_;
        if (lp.elementCount() == 0) lp.moveTo(Dev(from));
        const QPointF to = Dev(st_.pos);
        if (strokeRecording_) {
            const QPointF line[2] = {Dev(from), to};
            RecordStroke(line, 2, false);
        }
        const std::size_t start = lp.lastMove;
        const QPointF s = lp.e[start].p;
        lp.lineTo(to);
        if (SamePoint(to, s) && lp.e.size() - start > 2) {
            lp.closeSubpath();
            lp.moveTo(to);
        }
        return true;
    }
    if (path_.active) {
        bool needMove = path_.path.elementCount() == 0;
        EnsureSubpath(path_.path, needMove, Dev(from));
        const QPointF to = Dev(st_.pos);
        // Find the start of the open subpath among the elements added since the last look
        // (the last one seen then included: adding a path may replace a closing move).
        const int count = path_.path.elementCount();
        int start = count - 1;
        const int floor = std::max(0, path_.seen - 1);
        while (start > floor && !path_.path.elementAt(start).isMoveTo()) --start;
        if (!path_.path.elementAt(start).isMoveTo()) start = std::min(path_.subpathStart, count - 1);
        while (start > 0 && !path_.path.elementAt(start).isMoveTo()) --start;
        path_.subpathStart = start;
        path_.seen = count;
        const QPointF s = path_.path.elementAt(start);
        path_.path.lineTo(to);
        if (to == s && path_.path.elementCount() - start > 2) {
            path_.path.closeSubpath();
            path_.path.moveTo(to);
        }
        return true;
    }
    return StrokeDeviceLine(Dev(from), Dev(st_.pos));
}

bool Dc::StrokeDeviceLine(QPointF a, QPointF b) {
    // A lone segment under the hairline pen is stroked as a line, which the painter draws
    // exactly as the two-point path, without building one. A segment of no length stays a
    // path: as a line it would be drawn as a point.
    if (g_shortcuts && painter_ && st_.pen.style == PS_SOLID && !st_.pen.geometric && !SamePoint(a, b) &&
        DeviceStrokeWidth() == 1) {
        ApplyClip();
        ApplyRop();
        painter_->setBrush(Qt::NoBrush);
        painter_->setPen(HairlinePen(st_.pen.colour));
        painter_->drawLine(QLineF(a, b));
        return true;
    }
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    return StrokeDevicePath(p);
}

namespace {

// A cubic Bezier as lines between whole device pixels, as the platform's own curves are
// flattened. Left to the painter's fractional flattening, the pixels at the curve's lowest
// and rightmost points would fall one row or column outside their neighbours, opening the
// outline there and letting the fill show past it. Each point goes to `line`.
// std::round, halves away from zero, without the library call: every point of every curve
// goes through it twice. Exact wherever a double still has a fraction (|v| < 2^52); beyond,
// and for what is not a number, the library decides.
inline double RoundHalfAway(double v) {
    if (!(std::abs(v) < 4.0e15)) return std::round(v);
    const double whole = double(std::int64_t(v));  // towards zero
    const double rest = v - whole;                  // exact
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

template <class Line>
void FlattenCubic(QPointF start, QPointF c1, QPointF c2, QPointF end, Line line) {
    const double length = QLineF(start, c1).length() + QLineF(c1, c2).length() + QLineF(c2, end).length();
    const int steps = int(std::clamp(std::ceil(std::sqrt(length) * 2), 2.0, 256.0));
    QPointF last(RoundHalfAway(start.x()), RoundHalfAway(start.y()));
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const QPointF q = u * u * u * start + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
        const QPointF r = i == steps ? end : QPointF(RoundHalfAway(q.x()), RoundHalfAway(q.y()));
        if (i == steps || !SamePoint(r, last)) line(r);
        last = r;
    }
}

template <class Path>
void AddFlattenedCubic(Path& p, QPointF c1, QPointF c2, QPointF end) {
    FlattenCubic(p.currentPosition(), c1, c2, end, [&p](QPointF r) { p.lineTo(r); });
}

}  // namespace

// A run drawn at once is flattened into a polygon, which becomes the path whole: the same
// points as a path built line by line (which drops a line to where it already is), without
// the cost of building it so.
void Dc::FlattenedRun(QPointF start, const Point* pts, std::size_t n, QPolygonF& poly) const {
    poly.clear();
    poly.reserve(qsizetype(1 + n / 3 * 24));
    poly << start;
    for (std::size_t i = 0; i + 2 < n; i += 3)
        FlattenCubic(poly.constLast(), Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]), [&poly](QPointF r) {
            if (!SamePoint(r, poly.constLast())) poly << r;
        });
}

bool Dc::StrokeFlattened(QPointF start, const Point* pts, std::size_t n) {
    FlattenedRun(start, pts, n, strokeRun_);
    return StrokeFlattenedPolygon(strokeRun_);
}

bool Dc::StrokeFlattenedPolygon(const QPolygonF& poly) {
    // Under the hairline pen the polygon goes to the painter as it is, which strokes the
    // points it would take from a path made of them, without the path.
    if (painter_ && poly.size() >= 2 && st_.pen.style == PS_SOLID && !st_.pen.geometric && DeviceStrokeWidth() == 1) {
        ApplyClip();
        ApplyRop();
        painter_->setBrush(Qt::NoBrush);
        painter_->setPen(HairlinePen(st_.pen.colour));
        painter_->drawPolyline(poly);
        return true;
    }
    QPainterPath path;
    path.addPolygon(poly);
    return StrokeDevicePath(path);
}

bool Dc::PolyBezierTo(const Point* pts, std::size_t n) {
    if (n % 3 != 0 || (n > 0 && !pts)) return false;
    if (n == 0) return true;
    const Point from = st_.pos;
    st_.pos = pts[n - 1];
    if (recording_) return Recording(OutlineRecord::Bezier, pts, n);
    if (!path_.active && g_shortcuts) return StrokeFlattened(Dev(from), pts, n);
    if (path_.active && path_.light) {
        LinePath& lp = *linePath_;
        if (lp.elementCount() == 0) lp.moveTo(Dev(from));
        const QPointF start = Dev(from);
        if (strokeRecording_ && SamePoint(lp.currentPosition(), start)) {
            // The run flattened once, for the stroke it would draw and for the path: both
            // take the same points from the same start.
            QPolygonF& poly = strokeRun_;
            FlattenedRun(start, pts, n, poly);
            const QPointF* run = poly.constData();
            for (qsizetype i = 1; i < poly.size(); ++i) lp.lineTo(run[i]);
            RecordStroke(poly.constData(), std::size_t(poly.size()), true);
            return true;
        }
        if (strokeRecording_) strokeRecording_->usable = false;
        for (std::size_t i = 0; i + 2 < n; i += 3) AddFlattenedCubic(lp, Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]));
        return true;
    }
    QPainterPath local;
    QPainterPath& p = path_.active ? path_.path : local;
    bool needMove = !path_.active;
    EnsureSubpath(p, needMove, Dev(from));
    for (std::size_t i = 0; i + 2 < n; i += 3) AddFlattenedCubic(p, Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]));
    if (path_.active) return true;
    return StrokeDevicePath(p);
}

bool Dc::PolyBezier(const Point* pts, std::size_t n) {
    if (n == 0 || (n - 1) % 3 != 0 || !pts) return false;
    if (recording_) {
        Recording(OutlineRecord::Move, pts, 1);
        return n == 1 || Recording(OutlineRecord::Bezier, pts + 1, n - 1);
    }
    if (!path_.active && g_shortcuts) return StrokeFlattened(Dev(pts[0]), pts + 1, n - 1);
    if (path_.active && path_.light) {
        if (strokeRecording_) strokeRecording_->usable = false;
        LinePath& lp = *linePath_;
        lp.moveTo(Dev(pts[0]));
        for (std::size_t i = 1; i + 2 < n; i += 3) AddFlattenedCubic(lp, Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]));
        return true;
    }
    QPainterPath local;
    QPainterPath& p = path_.active ? path_.path : local;
    p.moveTo(Dev(pts[0]));
    for (std::size_t i = 1; i + 2 < n; i += 3) AddFlattenedCubic(p, Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]));
    if (path_.active) return true;
    return StrokeDevicePath(p);
}

bool Dc::Polyline(const Point* pts, std::size_t n) {
    if (n < 2 || !pts) return false;
    if (recording_) {
        Recording(OutlineRecord::Move, pts, 1);
        for (std::size_t i = 1; i < n; ++i) Recording(OutlineRecord::Line, pts + i, 1);
        return true;
    }
    if (path_.active && path_.light) {
        if (strokeRecording_) strokeRecording_->usable = false;
        LinePath& lp = *linePath_;
        lp.moveTo(Dev(pts[0]));
        for (std::size_t i = 1; i < n; ++i) lp.lineTo(Dev(pts[i]));
        return true;
    }
    QPainterPath local;
    QPainterPath& p = path_.active ? path_.path : local;
    p.moveTo(Dev(pts[0]));
    for (std::size_t i = 1; i < n; ++i) p.lineTo(Dev(pts[i]));
    if (path_.active) return true;
    return StrokeDevicePath(p);
}

}  // namespace plat
