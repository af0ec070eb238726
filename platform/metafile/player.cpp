// The player's state (mapping, objects, save stack) and the painting both formats share.

#include "platform/metafile/player.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat::mf {

// Turns drawing calls in logical units into painting in device pixels or, with a null painter,
// into a bounding box and a flag for raster operations that read the target. Lines, shapes and
// arcs are mapped through T(); they join the path being recorded, or go to FillDev and StrokeDev,
// which test the coordinates, charge the work budget, set the clip and the raster operation, and
// paint. Bitmaps take their own way through Blit and are dropped while a path is recorded. Changes
// to mapping or clip only mark dirty_ or clipDirty_, and the transform and the painter's clip are
// rebuilt at the next use.
Player::Player(QPainter* painter, const Layout& layout, const QTransform& toDevice, const QRect& limit)
    : painter_(painter), layout_(layout), toDevice_(toDevice), limit_(limit), objects_(layout.objects) {
    st_.mapMode = layout.mapMode;
    st_.wOrg = layout.wOrg;
    st_.wExt = layout.wExt;
    st_.vOrg = layout.vOrg;
    st_.vExt = layout.vExt;
    // Each side is clamped by itself, because two negative sides would multiply to a positive
    // area. A limit of 1000 by 1000 gives 2.56e8 + 1e8 = 3.56e8 units.
    const double area = double(std::max(0, limit.width())) * double(std::max(0, limit.height()));
    // Enough to cover the target hundreds of times over, and never unbounded.
    budget_ = 256.0 * area + 1e8;
    if (painter_) {
        painter_->save();
        // T() already ends with toDevice_, so paths reach the painter in device pixels and its own
        // transform has to be the identity.
        painter_->resetTransform();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_->setBrushOrigin(0, 0);
        painter_->setClipRect(limit_, Qt::IntersectClip);
        // The first save keeps the caller's state; this second one marks the base state, clipped
        // to limit_, to which PrepareClip returns whenever the clip changes.
        painter_->save();
    }
}

Player::~Player() {
    if (painter_) {
        // Undoes both saves of the constructor. PrepareClip pairs each restore with a new save, so
        // the depth is still two here.
        painter_->restore();
        painter_->restore();
    }
}

void Player::Run() {
    if (layout_.emf)
        WalkEmf(layout_.records, [this](std::uint32_t type, Span r) {
            // Each record costs 16 units on top of whatever it paints, so a long run of records
            // that paint nothing uses up the budget too. The callback's result tells the walker
            // whether any budget is left.
            Emf(type, r);
            return Spend(16);
        });
    else
        WalkWmf(layout_.records, [this](std::uint16_t func, Span p) {
            Wmf(func, p);
            return Spend(16);
        });
}

// ---------------------------------------------------------------- work

bool Player::Spend(double units) {
    // The charge is taken before the test, so one that is too large is refused and still leaves
    // the budget spent; the charges that follow then fail as well.
    budget_ -= units;
    return budget_ > 0;
}

double Player::AreaCost(const QRectF& dev) const {
    // Only the part inside limit_ counts: a shape 5000 wide and 10 high over a limit 800 wide
    // costs 8000 at most, and one wholly outside costs nothing.
    const QRectF r = dev.intersected(QRectF(limit_));
    return std::max(0.0, r.width()) * std::max(0.0, r.height());
}

// ---------------------------------------------------------------- mapping

const QTransform& Player::T() {
    // The transform is cached, so whatever changes the mapping or the world transform in st_ must
    // set dirty_, or drawing goes on with the old one.
    if (dirty_) {
        const double sx = st_.vExt.x() / st_.wExt.x(), sy = st_.vExt.y() / st_.wExt.y();
        // Device = (logical - window origin) * scale + viewport origin, with the constant part
        // folded into the offset. With window origin 100, window extent 200, viewport origin 10
        // and viewport extent 50 the scale is 0.25 and the offset 10 - 25 = -15, so 300 maps to
        // 60.
        const QTransform page(sx, 0, 0, sy, st_.vOrg.x() - st_.wOrg.x() * sx, st_.vOrg.y() - st_.wOrg.y() * sy);
        // Qt applies the left factor first: world, then page, then device. Another order would
        // scale the world offsets wrongly.
        t_ = st_.world * page * toDevice_;
        const double m[6] = {t_.m11(), t_.m12(), t_.m21(), t_.m22(), t_.dx(), t_.dy()};
        // An extent of zero in the layout shows up here as an infinity, a NaN or a zero
        // determinant, and clears valid_ instead of reaching the painter.
        valid_ = true;
        for (double v : m)
            if (!std::isfinite(v) || std::abs(v) > 1e12) valid_ = false;
        // A determinant this close to zero means the mapping flattens everything to a line or a
        // point.
        const double det = t_.m11() * t_.m22() - t_.m12() * t_.m21();
        if (!std::isfinite(det) || std::abs(det) < 1e-18) valid_ = false;
        dirty_ = false;
    }
    return t_;
}

bool Player::Valid() {
    // Called for its side effect: valid_ is out of date until T() has rebuilt a dirty transform.
    T();
    return valid_;
}

// How much a logical length grows on the device.
double Player::LinearScale() {
    const QTransform& t = T();
    // The determinant is the growth in area, so its root is the mean growth in length: scales of 2
    // and 8 give 4.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

bool Player::Flipped() {
    const QTransform& t = T();
    // A negative determinant means the mapping mirrors, as a metric mode with y running upwards
    // does when nothing else mirrors it back.
    return t.m11() * t.m22() - t.m12() * t.m21() < 0;
}

// The metric modes fix both extents from the units per inch, the two free modes keep the extents
// in force, and an unknown mode changes nothing.
void Player::SetMapMode(int mode) {
    double upi = 0;
    switch (mode) {
    case MM_TEXT: st_.wExt = st_.vExt = QPointF(1, 1); break;
    case MM_LOMETRIC_: upi = 254; break;
    case MM_HIMETRIC_: upi = 2540; break;
    case MM_LOENGLISH_: upi = 100; break;
    case MM_HIENGLISH_: upi = 1000; break;
    case MM_TWIPS_: upi = 1440; break;
    case MM_ISOTROPIC_:
    case MM_ANISOTROPIC_: break;
    default: return;
    }
    if (upi > 0) {
        st_.wExt = QPointF(1, 1);
        // At 96 dpi, 1440 units per inch give 96 / 1440, or 15 logical units to one reference
        // unit. The minus sign makes y grow upwards.
        st_.vExt = QPointF(layout_.dpiX / upi, -layout_.dpiY / upi);
    }
    // The mode has to be stored before FixIsotropic, which does nothing unless st_ already says
    // isotropic.
    st_.mapMode = mode;
    if (mode == MM_ISOTROPIC_) FixIsotropic();
    dirty_ = true;
}

bool Player::FreeExtents() const { return st_.mapMode == MM_ISOTROPIC_ || st_.mapMode == MM_ANISOTROPIC_; }

void Player::FixIsotropic() {
    if (st_.mapMode != MM_ISOTROPIC_) return;
    // Makes both scales equal in size by shrinking the viewport extent of the larger one and
    // keeping its sign. Window 100 by 100 and viewport 200 by 50 give scales 2 and 0.5, so the
    // viewport's width becomes 100 * 0.5 = 50.
    const double sx = st_.vExt.x() / st_.wExt.x(), sy = st_.vExt.y() / st_.wExt.y();
    if (std::abs(sx) > std::abs(sy))
        st_.vExt.setX(std::copysign(std::abs(st_.wExt.x() * sy), st_.vExt.x()));
    else if (std::abs(sy) > std::abs(sx))
        st_.vExt.setY(std::copysign(std::abs(st_.wExt.y() * sx), st_.vExt.y()));
}

void Player::SetWindowExt(double x, double y) {
    // Extents can be set only in the two free modes. Zero is refused because T() divides by the
    // window extent.
    if (!FreeExtents() || x == 0 || y == 0) return;
    st_.wExt = QPointF(x, y);
    FixIsotropic();
    dirty_ = true;
}

void Player::SetViewportExt(double x, double y) {
    // A zero here would make a scale of zero, which flattens the picture and which FixIsotropic
    // would copy to the other axis.
    if (!FreeExtents() || x == 0 || y == 0) return;
    st_.vExt = QPointF(x, y);
    FixIsotropic();
    dirty_ = true;
}

void Player::ScaleExt(QPointF& ext, double xn, double xd, double yn, double yd) {
    if (!FreeExtents() || xd == 0 || yd == 0) return;
    // Worked out in locals first, so that a refused result leaves ext as it was. FixIsotropic
    // looks at st_ and not at ext, so ext has to refer to one of the extents in st_.
    const double x = ext.x() * xn / xd, y = ext.y() * yn / yd;
    if (x == 0 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    ext = QPointF(x, y);
    FixIsotropic();
    dirty_ = true;
}

void Player::SetOrigin(QPointF& org, double x, double y) {
    // Unlike the extents, an origin may be set in every mapping mode; org has to refer into st_
    // for T() to see it.
    org = QPointF(x, y);
    dirty_ = true;
}

// ---------------------------------------------------------------- state stack

void Player::SaveDC() {
    // A save beyond the depth limit is dropped without a sign, so later relative restores count
    // only the saves that were kept.
    if (saved_.size() < kMaxSaveDepth) saved_.push_back(st_);
}

void Player::RestoreDC(int level) {
    const int depth = int(saved_.size());
    int keep;
    // A negative level counts back from the newest save and a positive one names a save from the
    // oldest. With three saves, -1 restores the third and keeps two, while 1 restores the first
    // and keeps none. A level out of range changes nothing.
    if (level < 0) {
        // Widened before the negation, since the smallest int has no positive counterpart.
        if (-std::int64_t{level} > depth) return;
        keep = depth + level;
    } else {
        if (level == 0 || level > depth) return;
        keep = level - 1;
    }
    st_ = saved_[std::size_t(keep)];
    // The restored entry goes too, together with all newer ones, so it can't be restored twice.
    saved_.resize(std::size_t(keep));
    // Both caches were built from the state just replaced. The recorded path is not part of that
    // state and lives on across a restore.
    dirty_ = true;
    clipDirty_ = true;
}

// ---------------------------------------------------------------- colours

Colour Player::Resolve(Colour c) const {
    if ((c >> 24) == 1) {  // an index into the selected palette
        // 0x01000005 picks palette entry 5; an index past the end gives 0. Other colours just lose
        // their high byte.
        const std::uint32_t i = c & 0xFFFF;
        return i < st_.palette.size() ? st_.palette[i] : 0;
    }
    return c & 0xFFFFFF;
}

// ---------------------------------------------------------------- painting

void Player::PrepareClip() {
    if (!clipDirty_) return;
    // Clips are applied by intersection and so can only shrink; going back to the base state is
    // what lets a new clip be larger than the last. It also throws away the pen, brush and
    // composition mode, so callers set those afterwards.
    painter_->restore();
    painter_->save();
    if (st_.clip) painter_->setClipRegion(*st_.clip, Qt::IntersectClip);
    clipDirty_ = false;
}

// Whether the mix mode's result depends on what it is drawn on (leaving it alone does not).
bool Player::Rop2ReadsDestination(int rop2) {
    // Has to agree with ApplyRop2: the modes listed are those that take an operation involving the
    // destination there.
    switch (rop2) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 14: case 15: return true;
    default: return false;
    }
}

// False for raster operations that leave the destination alone.
bool Player::ApplyRop2(QColor* colour) {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Modes 1 and 16 ignore the drawing colour and are done by plain painting in black or white.
    // They alone write to *colour, which FillDev relies on.
    switch (st_.rop2) {
    case 1: *colour = Qt::black; break;
    case 2: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case 3: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case 4: mode = QPainter::RasterOp_NotSource; break;
    case 5: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case 6: mode = QPainter::RasterOp_NotDestination; break;
    case 7: mode = QPainter::RasterOp_SourceXorDestination; break;
    case 8: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case 9: mode = QPainter::RasterOp_SourceAndDestination; break;
    case 10: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case 11: return false;
    case 12: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case 14: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case 15: mode = QPainter::RasterOp_SourceOrDestination; break;
    case 16: *colour = Qt::white; break;
    default: break;
    }
    painter_->setCompositionMode(mode);
    return true;
}

bool Player::SaneDevice(const QRectF& r) {
    // The finite tests come first because infinities and NaN can't be trusted in the arithmetic on
    // boxes that follows. Shapes that fail are dropped whole, not cut.
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom()) && std::abs(r.left()) < kMaxDeviceCoord &&
           std::abs(r.right()) < kMaxDeviceCoord && std::abs(r.top()) < kMaxDeviceCoord &&
           std::abs(r.bottom()) < kMaxDeviceCoord;
}

void Player::AddBounds(const QRectF& r) {
    if (!SaneDevice(r)) return;
    // The first box replaces the null one, so the origin is not pulled into the bounds. Boxes are
    // gathered without regard to limit_ or the clip.
    bounds_ = bounds_.isNull() ? r : bounds_.united(r);
}

double Player::PenDeviceWidth() {
    const MfPen& p = st_.pen;
    if (p.cosmetic || p.width <= 0) return 1;
    // A width of 30 at a scale of 0.1 gives 3 pixels; 12 at the same scale gives 1.2, which is
    // below 1.5 and is drawn as a one-pixel line.
    const double w = p.width * LinearScale();
    // Wider than any device, a pen only covers more of what is off it.
    return w < 1.5 ? 1 : std::min(w, double(kMaxPenDeviceWidth));
}

void Player::StrokeDev(const QPainterPath& path) {
    const MfPen& p = st_.pen;
    if (p.style == PS_NULL || path.isEmpty()) return;
    const double width = PenDeviceWidth();
    const QRectF b = path.boundingRect().adjusted(-width, -width, width, width);
    if (!SaneDevice(b)) return;
    // Measuring stops here, before any budget is charged and before the painter, which is null,
    // would be used.
    if (!painter_) {
        readsDestination_ |= Rop2ReadsDestination(st_.rop2);
        // What a one-pixel line covers is the geometry's own box.
        const double half = width > 1 ? width / 2 : 0;
        AddBounds(path.boundingRect().adjusted(-half, -half, half, half));
        return;
    }
    // The element count is added so that a path with very many points in a tiny area still has its
    // price.
    if (!Spend(AreaCost(b) + path.elementCount())) return;
    QColor colour = ToQColor(Resolve(p.colour));
    // Must come before ApplyRop2, since its restore would undo the composition mode.
    PrepareClip();
    if (!ApplyRop2(&colour)) return;
    QPen pen(colour);
    pen.setWidthF(width);
    QList<qreal> dashes;
    const bool wide = width > 1;
    // A cosmetic pen stays one pixel wide. Qt counts dash lengths in pen widths, so the numbers
    // below are pixels.
    if (!wide) {
        pen.setCosmetic(true);
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // One-pixel styled lines have the fixed pixel patterns.
        switch (p.style) {
        case PS_DASH: dashes = {18, 6}; break;
        case PS_DOT: dashes = {3, 3}; break;
        case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
        case 8: dashes = {1, 1}; break;  // alternate pixels
        default: break;
        }
    } else {
        pen.setCapStyle(p.cap);
        pen.setJoinStyle(p.join);
        // Wide plain pens are solid whatever their style; geometric ones keep it, in
        // lengths of their width.
        if (p.geometric) {
            // The same unit now means widths of the line: a dash {3, 1} on a pen 4 pixels wide is
            // 12 on and 4 off.
            switch (p.style) {
            case PS_DASH: dashes = {3, 1}; break;
            case PS_DOT: dashes = {1, 1}; break;
            case PS_DASHDOT: dashes = {3, 1, 1, 1}; break;
            case PS_DASHDOTDOT: dashes = {3, 1, 1, 1, 1, 1}; break;
            default: break;
            }
        }
    }
    if (p.style == 7 && !p.user.empty()) {
        dashes.clear();
        // The given lengths are divided by the pen's width because Qt multiplies them by it again:
        // 30 and 10 on a width of 10 become 3 and 1. The floor of 0.1 keeps every entry above
        // zero.
        const double unit = wide ? p.width : 1.0;
        for (double d : p.user) dashes << std::max(0.1, d / (unit > 0 ? unit : 1.0));
        // Qt needs an even number of entries, so {5, 2, 3} becomes {5, 2, 3, 3}.
        if (dashes.size() % 2) dashes << dashes.back();
    }
    painter_->setBrush(Qt::NoBrush);
    if (!dashes.isEmpty()) {
        if (st_.bkMode == OPAQUE) {
            // Copied before the dash pattern is set, so this pen is solid: it lays the background
            // colour along the whole line and the dashes go on top.
            QPen gap = pen;
            gap.setColor(ToQColor(st_.bk));
            painter_->setPen(gap);
            painter_->drawPath(path);
        }
        pen.setDashPattern(dashes);
    }
    painter_->setPen(pen);
    painter_->drawPath(path);
}

QBrush Player::QtBrush(const MfBrush& b) const {
    switch (b.kind) {
    case BRUSH_SOLID: return QBrush(ToQColor(Resolve(b.colour)));
    case BRUSH_HATCH: {
        QImage tex(8, 8, QImage::Format_ARGB32_Premultiplied);
        // One byte for each row, with the high bit as the leftmost pixel: 0x80 sets only x = 0.
        const auto bits = HatchBits(b.hatch);
        const QRgb on = ToQColor(Resolve(b.colour)).rgb();
        // With a transparent background the gaps keep alpha 0 and what lies below shows through.
        const QRgb off = st_.bkMode == TRANSPARENT ? qRgba(0, 0, 0, 0) : ToQColor(st_.bk).rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tex.setPixel(x, y, (bits[std::size_t(y)] >> (7 - x)) & 1 ? on : off);
        return QBrush(tex);
    }
    case BRUSH_PATTERN: {
        if (b.mono) {
            QImage tex = b.pattern;
            // Index 0 takes the text colour and index 1 the background, looked up at each
            // painting, so one selected brush follows later colour changes. This counts on the
            // two-entry table that PatternBrush checks for.
            tex.setColorTable({ToQColor(st_.text).rgb(), ToQColor(st_.bk).rgb()});
            return QBrush(tex.convertToFormat(QImage::Format_RGB32));
        }
        return QBrush(b.pattern.convertToFormat(QImage::Format_RGB32));
    }
    default: return QBrush(Qt::NoBrush);
    }
}

void Player::FillDev(QPainterPath path, const MfBrush& brush) {
    if (brush.kind == BRUSH_NULL || path.isEmpty()) return;
    const QRectF b = path.boundingRect();
    if (!SaneDevice(b)) return;
    if (!painter_) {
        readsDestination_ |= Rop2ReadsDestination(st_.rop2);
        AddBounds(b);
        return;
    }
    // Building the texture handles every pixel of the pattern, however small the filled area, so
    // its size is charged as well.
    const double tile = brush.kind == BRUSH_PATTERN ? double(brush.pattern.width()) * brush.pattern.height() : 0;
    if (!Spend(AreaCost(b) + path.elementCount() + tile)) return;
    PrepareClip();
    // Starts out invalid and becomes valid only if the raster operation forces black or white,
    // which then replaces a solid brush's colour.
    QColor dummy;
    if (!ApplyRop2(&dummy)) return;
    QBrush qb = QtBrush(brush);
    if (dummy.isValid() && brush.kind == BRUSH_SOLID) qb.setColor(dummy);
    // The fill mode is the one in force when the fill happens, not when a path was recorded. The
    // path is taken by value so that the rule can be set on it.
    path.setFillRule(st_.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    painter_->fillPath(path, qb);
}

// A shape in logical units: closed shapes are filled and outlined, open ones outlined.
void Player::Shape(const QPainterPath& logical, bool closed) {
    if (!Valid()) return;
    const QPainterPath dev = T().map(logical);
    // A recorded path holds device coordinates, so later changes to the mapping don't move what is
    // already in it.
    if (path_.active) {
        path_.path.addPath(dev);
        // The shape is a figure of its own; the next line must start a new one at the current
        // position instead of running on from the shape.
        path_.figureOpen = false;
        return;
    }
    // The outline is painted second so that it lies over the edge of the fill.
    if (closed) FillDev(dev, st_.brush);
    StrokeDev(dev);
}

// ---------------------------------------------------------------- lines and curves

void Player::MoveTo(QPointF p) {
    st_.pos = p;
    // Nothing is added to the path yet; PolyTo puts in the starting point once something is drawn
    // from it.
    path_.figureOpen = false;
}

// From the current position: lines, or Bezier runs of three points each.
void Player::PolyTo(const std::vector<QPointF>& pts, bool bezier) {
    if (pts.empty() || (bezier && pts.size() % 3)) return;
    const QPointF from = st_.pos;
    // The position moves on before the mapping is tested, so later records start from the right
    // point even if this one can't be drawn.
    st_.pos = pts.back();
    if (!Valid()) return;
    const QTransform& t = T();
    QPainterPath local;
    QPainterPath& p = path_.active ? path_.path : local;
    // While a figure is open the path already ends at the current position, and another start
    // would split the figure in two.
    if (!path_.active || !path_.figureOpen) p.moveTo(t.map(from));
    if (bezier)
        for (std::size_t i = 0; i + 2 < pts.size(); i += 3) p.cubicTo(t.map(pts[i]), t.map(pts[i + 1]), t.map(pts[i + 2]));
    else
        for (const QPointF& q : pts) p.lineTo(t.map(q));
    if (path_.active) {
        path_.figureOpen = true;
        return;
    }
    StrokeDev(p);
}

QPainterPath Player::OpenPath(const std::vector<QPointF>& pts, bool bezier) {
    QPainterPath p;
    if (pts.empty()) return p;
    p.moveTo(pts[0]);
    if (bezier)
        for (std::size_t i = 1; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    else
        for (std::size_t i = 1; i < pts.size(); ++i) p.lineTo(pts[i]);
    return p;
}

void Player::Polyline(const std::vector<QPointF>& pts, bool bezier) {
    // A Bezier run is a start point and three more for each curve, so 4, 7 or 10 points are
    // accepted and 5 or 6 are not.
    if (pts.size() < 2 || (bezier && (pts.size() - 1) % 3)) return;
    Shape(OpenPath(pts, bezier), false);
}

void Player::PolyPolygon(const std::vector<std::vector<QPointF>>& polys) {
    QPainterPath p;
    // All polygons go into one path, so the fill mode decides what happens where they overlap.
    // Those with fewer than two points are left out.
    for (const auto& poly : polys) {
        if (poly.size() < 2) continue;
        p.addPolygon(QPolygonF(QList<QPointF>(poly.begin(), poly.end())));
        p.closeSubpath();
    }
    Shape(p, true);
}

void Player::PolyPolyline(const std::vector<std::vector<QPointF>>& polys) {
    QPainterPath p;
    for (const auto& poly : polys)
        if (poly.size() >= 2) p.addPath(OpenPath(poly, false));
    Shape(p, false);
}

QRectF Player::Box(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)).normalized(); }

void Player::RectangleShape(const QRectF& box) {
    QPainterPath p;
    p.addRect(box);
    Shape(p, true);
}

void Player::EllipseShape(const QRectF& box) {
    QPainterPath p;
    p.addEllipse(box);
    Shape(p, true);
}

void Player::RoundRectShape(const QRectF& box, double w, double h) {
    QPainterPath p;
    // The arguments are the full size of the corner ellipse, so each radius is half of it, and at
    // most half the box: a width of 300 on a box 100 wide gives a radius of 50.
    p.addRoundedRect(box, std::min(std::abs(w) / 2, box.width() / 2), std::min(std::abs(h) / 2, box.height() / 2));
    Shape(p, true);
}

// Qt's angle of the point of the ellipse in box on the ray from its centre through p.
double Player::EllipseAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    // Dividing by the box's sides turns the ellipse into a circle, which is how Qt measures angles
    // on it. In a box 200 by 100, a point 100 right of and 50 above the centre gives 0.5 and -0.5,
    // hence 45 degrees.
    const double dx = (p.x() - c.x()) / std::max(box.width(), 1e-9), dy = (p.y() - c.y()) / std::max(box.height(), 1e-9);
    if (dx == 0 && dy == 0) return 0;
    // The sign of dy is turned because Qt's angles run anticlockwise while y grows downwards.
    return std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
}

// The sweep from a0 to a1 that runs anticlockwise on the device (clockwise when the arc
// direction says so); equal angles sweep the whole ellipse.
double Player::Sweep(double a0, double a1) {
    // The angles lie within 180 of zero, so adding 720 keeps the dividend positive: from 170 to
    // -170 it is 380, which leaves a sweep of 20.
    double s = std::fmod(a1 - a0 + 720.0, 360.0);
    if (s <= 1e-9) s = 360;
    // A mirrored mapping and a clockwise arc direction each turn the sweep round, and together
    // they cancel out. Reversed, a sweep of 90 becomes -270.
    const bool reverse = Flipped() != st_.clockwise;
    return reverse ? s - 360.0 : s;
}

void Player::ArcShape(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    if (box.isEmpty()) return;
    const double a0 = EllipseAngle(box, start), a1 = EllipseAngle(box, end);
    const double sweep = Sweep(a0, a1);
    QPainterPath p;
    if (kind == kPie) {
        p.moveTo(box.center());
        // With the path standing at the centre, arcTo first draws the line out to the arc; closing
        // the figure draws the other side of the slice.
        p.arcTo(box, a0, sweep);
        p.closeSubpath();
    } else {
        // Moves to the arc's start first, as arcTo would otherwise draw a line there from the
        // origin.
        p.arcMoveTo(box, a0);
        p.arcTo(box, a0, sweep);
        if (kind == kChord) p.closeSubpath();
    }
    if (kind == kArcTo) {
        const QPointF from = st_.pos;
        const QPointF to = p.currentPosition();
        // The arc's end becomes the current position even if the mapping turns out to be unusable.
        st_.pos = to;
        if (!Valid()) return;
        QPainterPath dev;
        QPainterPath& target = path_.active ? path_.path : dev;
        if (!path_.active || !path_.figureOpen) target.moveTo(T().map(from));
        const QPainterPath arc = T().map(p);
        // Join the arc to the line from the current position.
        for (int i = 0; i < arc.elementCount(); ++i) {
            const auto e = arc.elementAt(i);
            // The arc's own start turns into a line, which connects it to the figure so far.
            if (e.isMoveTo()) target.lineTo(e);
            else if (e.isLineTo()) target.lineTo(e);
            else if (e.isCurveTo() && i + 2 < arc.elementCount()) {
                // Qt stores a curve as three elements, of which e is the first control point, so
                // the two after it are used here and skipped.
                target.cubicTo(e, arc.elementAt(i + 1), arc.elementAt(i + 2));
                i += 2;
            }
        }
        if (path_.active) path_.figureOpen = true;
        else StrokeDev(target);
        return;
    }
    // Only the plain arc is open; chord and pie are filled as well as outlined.
    Shape(p, kind != kArc);
}

void Player::AngleArc(QPointF c, double r, double start, double sweep) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > 0) || !std::isfinite(start) || !std::isfinite(sweep)) return;
    // Ten turns either way at most, which bounds the number of curves Qt makes.
    sweep = std::clamp(sweep, -3600.0, 3600.0);
    start = std::fmod(start, 360.0);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    const QPointF from = st_.pos;
    st_.pos = arc.currentPosition();
    if (!Valid()) return;
    QPainterPath dev;
    QPainterPath& target = path_.active ? path_.path : dev;
    // From here on the arc is joined to the current position in the same way as in ArcShape.
    if (!path_.active || !path_.figureOpen) target.moveTo(T().map(from));
    const QPainterPath d = T().map(arc);
    for (int i = 0; i < d.elementCount(); ++i) {
        const auto e = d.elementAt(i);
        if (e.isCurveTo() && i + 2 < d.elementCount()) {
            target.cubicTo(e, d.elementAt(i + 1), d.elementAt(i + 2));
            i += 2;
        } else {
            target.lineTo(e);
        }
    }
    if (path_.active) path_.figureOpen = true;
    else StrokeDev(target);
}

// ---------------------------------------------------------------- paths

void Player::BeginPath() {
    // Starting a path drops an earlier one, even one that was finished but not yet used.
    path_ = PathState{};
    path_.active = true;
}

void Player::EndPath() {
    if (!path_.active) return;
    path_.active = false;
    // Only a path that has been ended can be taken, and from now on drawing calls paint at once
    // again.
    path_.closed = true;
}

void Player::CloseFigure() {
    if (path_.active && !path_.path.isEmpty()) {
        path_.path.closeSubpath();
        // The next line starts a new figure at the current position.
        path_.figureOpen = false;
    }
}

std::optional<QPainterPath> Player::TakePath() {
    if (!path_.closed) return std::nullopt;
    QPainterPath p = path_.path;
    // Taking the path uses it up: a second fill or stroke finds nothing and does no drawing.
    path_ = PathState{};
    return p;
}

void Player::FillStrokePath(bool fill, bool stroke) {
    auto p = TakePath();
    if (!p) return;
    if (fill) {
        // Filling closes every figure, and so does the outline of a filled path.
        QPainterPath closed;
        // Curves come back flattened to straight pieces, which is fine enough because the path is
        // already in device pixels.
        for (const QPolygonF& poly : p->toSubpathPolygons()) {
            closed.addPolygon(poly);
            closed.closeSubpath();
        }
        // Brush, pen and raster operation are those in force now, not those at the time the path
        // was recorded.
        FillDev(closed, st_.brush);
        if (stroke) StrokeDev(closed);
        return;
    }
    if (stroke) StrokeDev(*p);
}

// ---------------------------------------------------------------- bitmaps

// Copies src (image pixels, top row first) onto the logical rectangle at (x, y) of
// size (w, h); negative sizes mirror.
void Player::Blit(const QImage& img, double x, double y, double w, double h, QRectF src, std::uint32_t rop) {
    if (!Valid() || path_.active || img.isNull()) return;
    if (src.width() == 0 || src.height() == 0 || w == 0 || h == 0) return;
    if (src.width() < 0) {
        // A negative source width is turned into a mirrored target. A source from 10 with width -4
        // becomes 6 to 10, and a target at 50 with width 20 becomes 70 with width -20, so image
        // column 10 still lands at 50.
        src = QRectF(src.x() + src.width(), src.y(), -src.width(), src.height());
        x += w;
        w = -w;
    }
    if (src.height() < 0) {
        src = QRectF(src.x(), src.y() + src.height(), src.width(), -src.height());
        y += h;
        h = -h;
    }
    // Image pixels to logical units, then to the device.
    const QTransform toLogical(w / src.width(), 0, 0, h / src.height(), x - src.x() * w / src.width(),
                               y - src.y() * h / src.height());
    // For a source at 10, 20 wide, drawn at 100, 40 wide, the first step scales by 2 and adds 80,
    // so column 10 goes to 100.
    const QTransform m = toLogical * T();
    // Only the part inside the image is drawn, but the scale comes from the whole source
    // rectangle, so that part keeps its place and the rest of the target stays untouched.
    const QRectF part = src.intersected(QRectF(0, 0, img.width(), img.height()));
    if (part.isEmpty()) return;
    const QRectF dev = m.mapRect(part);
    if (!SaneDevice(dev)) return;
    if (!painter_) {
        readsDestination_ |= BlitReadsDestination(rop);
        AddBounds(dev);
        return;
    }
    // Reading the source costs a sixteenth of a unit per pixel, so a huge image shrunk to a few
    // pixels is not free.
    if (!Spend(AreaCost(dev) + part.width() * part.height() / 16)) return;
    PrepareClip();
    painter_->setCompositionMode(BlitMode(rop));
    // The painter does the scaling and mirroring here. The transform has to be reset afterwards,
    // because all other painting passes device coordinates.
    painter_->setWorldTransform(m);
    // These three codes take nothing from the image, so a plain fill of the same area does.
    if (rop == 0x00000042 || rop == 0x00FF0062 || rop == 0x00550009)
        painter_->fillRect(part, rop == 0x00FF0062 ? Qt::white : Qt::black);
    else
        painter_->drawImage(part, img, part);
    painter_->resetTransform();
}

bool Player::BlitReadsDestination(std::uint32_t rop) {
    // Lists the codes for which BlitMode picks an operation involving the destination; the two
    // have to change together.
    switch (rop) {
    case SRCPAINT: case SRCAND: case SRCINVERT: case SRCERASE: case NOTSRCERASE: case MERGEPAINT:
    case DSTINVERT: case DSNA: return true;
    default: return false;
    }
}

QPainter::CompositionMode Player::BlitMode(std::uint32_t rop) {
    switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    case DSTINVERT: return QPainter::RasterOp_NotDestination;
    case DSNA: return QPainter::RasterOp_NotSourceAndDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// A pattern copy: the brush (or black, white, the inverse) over a logical rectangle.
void Player::PatBlt(double x, double y, double w, double h, std::uint32_t rop) {
    if (!Valid() || path_.active) return;
    QPainterPath lp;
    lp.addRect(QRectF(x, y, w, h).normalized());
    const QPainterPath dev = T().map(lp);
    MfBrush b = st_.brush;
    // FillDev takes the raster operation from st_, so it is swapped for this one fill and put back
    // below. Only the area is painted, with no outline.
    const int rop2 = st_.rop2;
    switch (rop) {
    case 0x00000042: b = MfBrush{BRUSH_SOLID, 0, 0, {}, false}; st_.rop2 = R2_COPYPEN; break;
    case 0x00FF0062: b = MfBrush{BRUSH_SOLID, 0xFFFFFF, 0, {}, false}; st_.rop2 = R2_COPYPEN; break;
    case 0x00550009: b = MfBrush{}; st_.rop2 = 6; break;
    case PATINVERT: st_.rop2 = R2_XORPEN; break;
    // Any other code, the plain pattern copy among them, paints the brush over the target.
    default: st_.rop2 = R2_COPYPEN; break;
    }
    FillDev(dev, b);
    st_.rop2 = rop2;
}

void Player::SetPixel(QPointF p, Colour c) {
    if (!Valid() || path_.active) return;
    const QPointF d = T().map(p);
    // The pixel that contains the point: (10.7, 3.2) sets the one at (10, 3).
    const QRectF r(std::floor(d.x()), std::floor(d.y()), 1, 1);
    if (!SaneDevice(r)) return;
    if (!painter_) {
        AddBounds(r);
        return;
    }
    PrepareClip();
    // The raster operation of the state plays no part here; the pixel is overwritten.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(r, ToQColor(Resolve(c)));
}

// ---------------------------------------------------------------- objects

void Player::Select(const MfObject& o) {
    // Pens, brushes, fonts and palettes are copied into the state, so SaveDC and RestoreDC carry
    // them along. A region is not kept as an object but handed on as the new clip.
    switch (o.kind) {
    case MfObject::Pen: st_.pen = o.pen; break;
    case MfObject::Brush: st_.brush = o.brush; break;
    case MfObject::Font: st_.font = o.font; break;
    case MfObject::Palette: st_.palette = o.palette; break;
    case MfObject::Region: CombineClip(LogicalRegion(o.rects), RGN_COPY); break;
    }
}

void Player::SelectStock(std::uint32_t i) {
    // Numbers without a case leave the state alone, and all the stock fonts share one default.
    switch (i) {
    case 0: st_.brush = MfBrush{BRUSH_SOLID, 0xFFFFFF, 0, {}, false}; break;
    case 1: st_.brush = MfBrush{BRUSH_SOLID, 0xC0C0C0, 0, {}, false}; break;
    case 2: st_.brush = MfBrush{BRUSH_SOLID, 0x808080, 0, {}, false}; break;
    case 3: st_.brush = MfBrush{BRUSH_SOLID, 0x404040, 0, {}, false}; break;
    case 4: st_.brush = MfBrush{BRUSH_SOLID, 0, 0, {}, false}; break;
    case 5: st_.brush = MfBrush{BRUSH_NULL, 0, 0, {}, false}; break;
    case 6: st_.pen = MfPen{}; st_.pen.colour = 0xFFFFFF; break;
    case 7: st_.pen = MfPen{}; break;
    case 8: st_.pen = MfPen{}; st_.pen.style = PS_NULL; break;
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: st_.font = MfFont{}; break;
    // With an empty palette every palette index resolves to 0.
    case 15: st_.palette.clear(); break;
    case 18: st_.brush = MfBrush{BRUSH_SOLID, 0xFFFFFF, 0, {}, false}; break;
    case 19: st_.pen = MfPen{}; break;
    default: break;
    }
}

// A brush from a logical brush record (style, colour, hatch).
MfBrush Player::LogBrush(std::uint32_t style, Colour colour, std::uint32_t hatch) {
    MfBrush b;
    switch (style) {
    case 0: b.kind = BRUSH_SOLID; b.colour = colour; break;
    case 2:
        // Hatch numbers run from 0 to 5; anything above gives a solid brush of the same colour.
        b.kind = hatch <= 5 ? BRUSH_HATCH : BRUSH_SOLID;
        b.colour = colour;
        b.hatch = int(hatch <= 5 ? hatch : 0);
        break;
    case 1: b.kind = BRUSH_NULL; break;
    default: b.kind = BRUSH_SOLID; b.colour = colour; break;
    }
    return b;
}

std::optional<MfBrush> Player::PatternBrush(std::optional<QImage> img, bool mono) {
    if (!img || img->width() > kMaxPatternSide || img->height() > kMaxPatternSide) return std::nullopt;
    const std::uint64_t pixels = std::uint64_t(img->width()) * std::uint64_t(img->height());
    // The total covers all patterns made by this player and is not given back when a brush goes
    // away, so many small patterns meet the same limit as one big one.
    if (patternPixels_ + pixels > kMaxPatternPixels) return std::nullopt;
    patternPixels_ += pixels;
    MfBrush b;
    b.kind = BRUSH_PATTERN;
    b.pattern = *img;
    // QtBrush replaces the colour table with exactly two entries, so the flag is kept only for an
    // indexed image with two colours.
    b.mono = mono && img->format() == QImage::Format_Indexed8 && img->colorCount() == 2;
    return b;
}

MfPen Player::LogPen(std::uint32_t style, double width, Colour colour) {
    MfPen p;
    // Only the low four bits hold the line style; the other flags are dropped here.
    p.style = int(style & 0xF);
    // Style 7, the one with its own lengths, passes, but is drawn solid as long as the pen has no
    // lengths.
    if (p.style > 8) p.style = PS_SOLID;
    if (p.style == 6) p.style = PS_SOLID;  // inside frame
    p.width = std::abs(width);
    p.colour = colour;
    return p;
}

}  // namespace plat::mf
