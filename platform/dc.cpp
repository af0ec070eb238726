#include "platform/dc.h"

#include "platform/dc_internal.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QPainter>
#include <QPaintDevice>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <span>

namespace plat {

using dc_internal::g_shortcuts;

namespace {
std::int32_t SaturateAdd(std::int32_t a, std::int32_t b) { return SaturateInt(std::int64_t{a} + b); }
}  // namespace

// ---------------------------------------------------------------- brushes and fonts

std::array<std::uint8_t, 8> HatchBits(int style) {
    // Lines pass through device pixel (0, 0) so neighbouring fills meet seamlessly.
    std::array<std::uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y) {
        std::uint8_t fall = std::uint8_t(0x80 >> y);        // x == y
        std::uint8_t rise = std::uint8_t(0x80 >> ((8 - y) & 7));  // x == -y (mod 8)
        switch (style) {
        case HS_HORIZONTAL: rows[y] = y == 0 ? 0xFF : 0x00; break;
        case HS_VERTICAL: rows[y] = 0x80; break;
        case HS_FDIAGONAL: rows[y] = fall; break;
        case HS_BDIAGONAL: rows[y] = rise; break;
        case HS_CROSS: rows[y] = y == 0 ? 0xFF : 0x80; break;
        case HS_DIAGCROSS: rows[y] = std::uint8_t(fall | rise); break;
        default: break;
        }
    }
    return rows;
}

Brush Brush::Hatch(int style, Colour c) {
    Brush b{BRUSH_HATCH, c, style, HatchBits(style)};
    return b;
}

Font DefaultFont() {
    Font f;
    f.height = -12;
    f.faceName = Gbk("宋体");
    return f;
}

// ---------------------------------------------------------------- outline recording

void OutlineRecording::Play(Dc& dc) const {
    for (const auto& r : records_) {
        switch (r.kind) {
        case OutlineRecord::Move:
            if (!r.points.empty()) dc.MoveTo(r.points[0]);
            break;
        case OutlineRecord::Line:
            if (!r.points.empty()) dc.LineTo(r.points[0]);
            break;
        case OutlineRecord::Bezier:
            dc.PolyBezierTo(r.points.data(), r.points.size());
            break;
        case OutlineRecord::Polygon:
            dc.Polygon(r.points.data(), r.points.size());
            break;
        }
    }
}

namespace dc_internal {
bool g_shortcuts = true;
}  // namespace dc_internal

void Dc::SetShortcuts(bool on) { g_shortcuts = on; }
bool Dc::Shortcuts() { return g_shortcuts; }

// ---------------------------------------------------------------- construction

Dc::Dc() { Init(); }

Dc::Dc(QImage& image) : ownPainter_(std::make_unique<QPainter>(&image)), image_(&image), device_(&image) {
    painter_ = ownPainter_.get();
    Init();
}

Dc::Dc(QPaintDevice* device) : device_(device) {
    if (device) {
        ownPainter_ = std::make_unique<QPainter>(device);
        painter_ = ownPainter_.get();
    }
    Init();
}

Dc::Dc(QPainter& painter) : painter_(&painter), device_(painter.device()) {
    painter_->save();
    Init();
}

Dc::Dc(OutlineRecording& recording) : recording_(&recording) { Init(); }

Dc::Dc(ForRegions, const Dc& like) : st_(like.st_), deviceSize_(like.DeviceSize()) { Init(); }

Dc::~Dc() {
    if (painter_ && !ownPainter_) painter_->restore();
}

void Dc::Init() {
    if (!painter_) return;
    painter_->resetTransform();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setBrushOrigin(0, 0);
    RemoveClip();
}

// ---------------------------------------------------------------- state

int Dc::SaveDC() {
    saved_.push_back(st_);
    return int(saved_.size());
}

bool Dc::RestoreDC(int level) {
    const int depth = int(saved_.size());
    int target;  // number of levels to keep below the restored one
    if (level < 0) {
        if (-std::int64_t{level} > depth) return false;
        target = depth + level;
    } else {
        if (level == 0 || level > depth) return false;
        target = level - 1;
    }
    st_ = saved_[std::size_t(target)];
    saved_.resize(std::size_t(target));
    return true;
}

void Dc::UseDeviceUnits() {
    st_.map.SetMapMode(MM_TEXT);
    st_.map.SetWindowOrg({0, 0});
    st_.map.SetViewportOrg({0, 0});
}

Pen Dc::SelectPen(const Pen& pen) {
    Pen old = st_.pen;
    st_.pen = pen;
    return old;
}

Brush Dc::SelectBrush(const Brush& brush) {
    Brush old = st_.brush;
    st_.brush = brush;
    return old;
}

Font Dc::SelectFont(const Font& font) {
    Font old = st_.font;
    st_.font = font;
    return old;
}

// ---------------------------------------------------------------- painting helpers

QPointF Dc::Dev(Point p) const {
    const Point d = st_.map.LPtoDP(p);
    return QPointF(d.x, d.y);
}

bool Dc::Recording(OutlineRecord::Kind kind, const Point* pts, std::size_t n) {
    recording_->Add(OutlineRecord{kind, std::vector<Point>(pts, pts + n)});
    return true;
}

// The clip is switched off, not set to none: Qt 6.4's raster engine crashes stroking a wide
// line after a clip set to none (Qt::NoClip). A clip switched off is handed on to the next
// clip region, which would then stay off too (a shaped figure drawn after a clipped one would
// paint its whole bounding box), so ApplyClip switches it back on before it sets a region.
void Dc::RemoveClip() { painter_->setClipping(false); }

void Dc::ApplyClip() {
    if (st_.clip) {
        if (!painter_->hasClipping()) painter_->setClipping(true);
        painter_->setClipRegion(*st_.clip);
    } else {
        RemoveClip();
    }
}

void Dc::ApplyRop() {
    switch (st_.rop2) {
    case R2_NOT: painter_->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_XORPEN: painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

void Dc::ApplyBlitRop(const std::uint32_t* rop) {
    if (!rop) {
        ApplyRop();
        return;
    }
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (*rop) {
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case DSTINVERT: mode = QPainter::RasterOp_NotDestination; break;
    case BLACKNESS: mode = QPainter::RasterOp_ClearDestination; break;
    case WHITENESS: mode = QPainter::RasterOp_SetDestination; break;
    case DSNA: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    default: break;
    }
    painter_->setCompositionMode(mode);
}

QBrush Dc::QtBrush(const Brush& b) const {
    switch (b.kind) {
    case BRUSH_SOLID: return QBrush(ToQColor(b.colour));
    case BRUSH_HATCH:
    case BRUSH_PATTERN: {
        QImage tex(8, 8, QImage::Format_ARGB32_Premultiplied);
        const bool hatch = b.kind == BRUSH_HATCH;
        const QRgb on = hatch ? ToQColor(b.colour).rgb() : ToQColor(st_.textColour).rgb();
        // Hatch gaps show the background only in opaque mode; pattern bitmaps always paint both.
        const QRgb off = hatch && st_.bkMode == TRANSPARENT ? qRgba(0, 0, 0, 0) : ToQColor(st_.bkColour).rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool bit = (b.bits[std::size_t(y)] >> (7 - x)) & 1;
                // A hatch's set bits are its lines; a pattern's 0 bits take the text colour.
                tex.setPixel(x, y, hatch ? (bit ? on : off) : (bit ? off : on));
            }
        return QBrush(tex);
    }
    default: return QBrush(Qt::NoBrush);
    }
}

int Dc::DeviceStrokeWidth() const {
    const Pen& p = st_.pen;
    const bool styled = p.style >= PS_DASH && p.style <= PS_DASHDOTDOT;
    if (!p.geometric && (p.width <= 1 || styled)) return 1;
    // A width from a file can reach the ends of the int range, where negating it would overflow.
    const std::int64_t mapped = st_.map.LPtoDP(Size{p.width, 0}).cx;
    return int(std::clamp<std::int64_t>(mapped < 0 ? -mapped : mapped, 1, kMaxPenDeviceWidth));
}

const QPen& Dc::HairlinePen(Colour colour) {
    // Asked for every segment drawn: the colour is compared as given, not as a QColor.
    if (hairline_ && hairlineColour_ == colour) return *hairline_;
    hairlineColour_ = colour;
    const QColor c = ToQColor(colour);
    if (!hairline_ || hairline_->color() != c) {
        hairline_ = std::make_unique<QPen>(c);
        hairline_->setWidth(1);
        hairline_->setCosmetic(true);
        hairline_->setCapStyle(Qt::FlatCap);
        hairline_->setJoinStyle(Qt::MiterJoin);
    }
    return *hairline_;
}

bool Dc::StrokeDevicePath(const QPainterPath& path) {
    if (!painter_ || st_.pen.style == PS_NULL) return true;
    ApplyClip();
    ApplyRop();
    const Pen& p = st_.pen;
    const QColor colour = ToQColor(p.colour);
    const bool styled = p.style >= PS_DASH && p.style <= PS_DASHDOTDOT;
    const int width = DeviceStrokeWidth();
    if (g_shortcuts && width == 1 && !p.geometric && !styled) {
        painter_->setBrush(Qt::NoBrush);
        painter_->setPen(HairlinePen(p.colour));
        painter_->drawPath(path);
        return true;
    }
    QPen pen(colour);
    pen.setWidth(width);
    if (width == 1 && !p.geometric) {
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setCapStyle(p.cap == CAP_FLAT ? Qt::FlatCap : p.cap == CAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle(p.join == JOIN_BEVEL ? Qt::BevelJoin : p.join == JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    }
    painter_->setBrush(Qt::NoBrush);
    if (styled) {
        if (st_.bkMode == OPAQUE) {
            // The gaps of a styled line show the background colour.
            QPen gap = pen;
            gap.setColor(ToQColor(st_.bkColour));
            painter_->setPen(gap);
            painter_->drawPath(path);
        }
        QList<qreal> dashes;
        switch (p.style) {
        case PS_DASH: dashes = {18, 6}; break;
        case PS_DOT: dashes = {3, 3}; break;
        case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
        default: dashes = {9, 3, 3, 3, 3, 3}; break;
        }
        pen.setDashPattern(dashes);
    }
    painter_->setPen(pen);
    painter_->drawPath(path);
    return true;
}

bool Dc::FillDevicePath(const QPainterPath& path, const Brush& brush) {
    if (!painter_ || brush.kind == BRUSH_NULL) return true;
    ApplyClip();
    ApplyRop();
    QPainterPath p = path;
    p.setFillRule(st_.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    painter_->fillPath(p, QtBrush(brush));
    return true;
}

// ---------------------------------------------------------------- closed shapes

bool Dc::Polygon(const Point* pts, std::size_t n) {
    if (n < 2 || !pts) return false;
    if (recording_) return Recording(OutlineRecord::Polygon, pts, n);
    QPainterPath p;
    p.moveTo(Dev(pts[0]));
    for (std::size_t i = 1; i < n; ++i) p.lineTo(Dev(pts[i]));
    p.closeSubpath();
    if (path_.active) {
        Materialize();
        path_.path.addPath(p);
        return true;
    }
    FillDevicePath(p, st_.brush);
    return StrokeDevicePath(p);
}

bool Dc::Rectangle(int left, int top, int right, int bottom) {
    if (recording_) {
        const Point c[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        Recording(OutlineRecord::Move, c, 1);
        for (int i = 1; i < 5; ++i) Recording(OutlineRecord::Line, c + i, 1);
        return true;
    }
    Rect d = st_.map.LPtoDP(Rect{left, top, right, bottom}).Normalized();
    if (d.IsEmpty()) return true;
    // The outline runs through the last pixel inside the right and bottom edges.
    QPainterPath outline;
    outline.addPolygon(QPolygonF(QList<QPointF>{QPointF(d.left, d.top), QPointF(d.right - 1, d.top),
                                               QPointF(d.right - 1, d.bottom - 1), QPointF(d.left, d.bottom - 1)}));
    outline.closeSubpath();
    if (path_.active) {
        Materialize();
        path_.path.addPath(outline);
        return true;
    }
    QPainterPath fill;
    fill.addRect(QRectF(d.left, d.top, double(d.Width()), double(d.Height())));
    FillDevicePath(fill, st_.brush);
    return StrokeDevicePath(outline);
}

bool Dc::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    if (recording_ || !painter_) return false;
    const Rect d = st_.map.LPtoDP(Rect{left, top, right, bottom}).Normalized();
    if (d.IsEmpty()) return true;
    const Size corner = st_.map.LPtoDP(Size{width, height});
    const double w = double(d.Width() - 1), h = double(d.Height() - 1);
    const double rx = std::min(std::abs(double(corner.cx)) / 2, w / 2);
    const double ry = std::min(std::abs(double(corner.cy)) / 2, h / 2);
    // As with Rectangle, the outline runs through the last pixel inside the right and
    // bottom edges.
    QPainterPath p;
    p.addRoundedRect(QRectF(d.left, d.top, w, h), rx, ry);
    if (path_.active) {
        Materialize();
        path_.path.addPath(p);
        return true;
    }
    FillDevicePath(p, st_.brush);
    return StrokeDevicePath(p);
}

bool Dc::Ellipse(int left, int top, int right, int bottom) {
    if (recording_) {
        // Four Bezier quarters, the same approximation the shape helpers use.
        const Rect r = Rect{left, top, right, bottom}.Normalized();
        const int cx = int((std::int64_t{r.left} + r.right) / 2), cy = int((std::int64_t{r.top} + r.bottom) / 2);
        const int e = int(r.Width() / 2 * 11 / 25), f = int(r.Height() / 2 * 11 / 25);
        const Point start{cx, r.top};
        const Point run[12] = {{r.left + e, r.top}, {r.left, r.top + f}, {r.left, cy},
                               {r.left, r.bottom - f}, {r.left + e, r.bottom}, {cx, r.bottom},
                               {r.right - e, r.bottom}, {r.right, r.bottom - f}, {r.right, cy},
                               {r.right, r.top + f}, {r.right - e, r.top}, {cx, r.top}};
        Recording(OutlineRecord::Move, &start, 1);
        return Recording(OutlineRecord::Bezier, run, 12);
    }
    const Rect d = st_.map.LPtoDP(Rect{left, top, right, bottom}).Normalized();
    if (d.Width() < 2 || d.Height() < 2) return true;
    QPainterPath p;
    p.addEllipse(QRectF(d.left, d.top, double(d.Width() - 1), double(d.Height() - 1)));
    if (path_.active) {
        Materialize();
        path_.path.addPath(p);
        return true;
    }
    FillDevicePath(p, st_.brush);
    return StrokeDevicePath(p);
}

void Dc::FillRect(const Rect& r, const Brush& brush) {
    if (!painter_) return;
    const Rect d = st_.map.LPtoDP(r).Normalized();
    if (d.IsEmpty()) return;
    QPainterPath p;
    p.addRect(QRectF(d.left, d.top, double(d.Width()), double(d.Height())));
    FillDevicePath(p, brush);
}

// ---------------------------------------------------------------- paths

bool Dc::BeginPath() {
    path_ = PathState{};
    path_.active = true;
    if (g_shortcuts) {
        if (!linePath_) linePath_ = std::make_unique<LinePath>();
        linePath_->Clear();
        path_.light = true;
    }
    return true;
}

bool Dc::EndPath() {
    if (!path_.active) return false;
    path_.active = false;
    path_.closed = true;
    return true;
}

bool Dc::AbortPath() {
    path_ = PathState{};
    return true;
}

void Dc::RecordStrokes(StrokeRecording* into) {
    if (strokeRecording_) {
        // Assigned from a range, a vector allocates exactly what it needs.
        StrokeRecording& r = *strokeRecording_;
        r.strokes.assign(strokeRoom_.begin(), strokeRoom_.end());
        r.points.assign(strokePointRoom_.begin(), strokePointRoom_.end());
    }
    strokeRoom_.clear();
    strokePointRoom_.clear();
    // What one huge run needed is not held for the small ones after it.
    constexpr std::size_t kKeep = std::size_t{1} << 16;
    if (strokePointRoom_.capacity() > kKeep) std::vector<QPoint>().swap(strokePointRoom_);
    if (strokeRoom_.capacity() > kKeep) std::vector<StrokeRecording::Stroke>().swap(strokeRoom_);
    strokeRecording_ = into;
}

void Dc::RecordStroke(const QPointF* run, std::size_t n, bool curve) {
    StrokeRecording& r = *strokeRecording_;
    r.fromStart |= !r.moved;
    const std::size_t at = strokePointRoom_.size();
    strokeRoom_.push_back({std::uint32_t(at), std::uint32_t(n), curve});
    // Appended a point at a time: the room is there after the first figures, and growing
    // by resize would go out of line to zero what is written next.
    for (const QPointF& p : std::span<const QPointF>(run, n)) {
        // Device points are whole pixels here, well inside the int range (the mapping
        // saturates); anything else is not kept.
        const double x = p.x(), y = p.y();
        if (!(std::abs(x) < 2e9 && std::abs(y) < 2e9) || double(int(x)) != x || double(int(y)) != y) {
            r.usable = false;
            strokePointRoom_.emplace_back();
            continue;
        }
        strokePointRoom_.emplace_back(int(x), int(y));
    }
}

void Dc::DrawStrokes(const StrokeRecording& recording) {
    for (const StrokeRecording::Stroke& st : recording.strokes) {
        const QPoint* p = recording.points.data() + st.first;
        if (!st.curve) {
            StrokeDeviceLine(QPointF(p[0]), QPointF(p[1]));
            continue;
        }
        strokeRun_.resize(qsizetype(st.count));
        for (std::uint32_t i = 0; i < st.count; ++i) strokeRun_[qsizetype(i)] = QPointF(p[i]);
        StrokeFlattenedPolygon(strokeRun_);
    }
    // A run that neither moved nor drew left the pen where it was.
    if (recording.moved || !recording.strokes.empty()) st_.pos = recording.endPosition;
}

bool Dc::CloseFigure() {
    if (path_.active && path_.light) {
        LinePath& lp = *linePath_;
        if (lp.elementCount() == 0) return false;
        const QPointF s = lp.e[lp.lastMove].p;
        if (!SamePoint(lp.e.back().p, s)) lp.lineTo(s);
        lp.closeSubpath();
        lp.moveTo(Dev(st_.pos));
        return true;
    }
    if (!path_.active || path_.path.elementCount() == 0) return false;
    int start = path_.path.elementCount() - 1;
    while (start > 0 && !path_.path.elementAt(start).isMoveTo()) --start;
    const QPointF s = path_.path.elementAt(start);
    if (QPointF(path_.path.elementAt(path_.path.elementCount() - 1)) != s) path_.path.lineTo(s);
    path_.path.closeSubpath();
    // Later lines begin a new figure at the pen position.
    path_.path.moveTo(Dev(st_.pos));
    return true;
}

namespace {
// Drops the moves that closing left behind at the end of each subpath, which would
// otherwise show up as stray single points.
QPainterPath Tidy(const QPainterPath& in) {
    QPainterPath out;
    const int n = in.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = in.elementAt(i);
        if (e.isMoveTo()) {
            if (i + 1 < n && !in.elementAt(i + 1).isMoveTo()) out.moveTo(e);
        } else if (e.isLineTo()) {
            out.lineTo(e);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            out.cubicTo(e, in.elementAt(i + 1), in.elementAt(i + 2));
            i += 2;
        }
    }
    return out;
}
}  // namespace

bool Dc::StrokePath() {
    if (recording_) return true;
    if (!path_.closed) return false;
    Materialize();
    const QPainterPath p = Tidy(path_.path);
    path_ = PathState{};
    return StrokeDevicePath(p);
}

bool Dc::FillPath() {
    if (recording_) return true;
    if (!path_.closed) return false;
    Materialize();
    const QPainterPath p = Tidy(path_.path);
    path_ = PathState{};
    return FillDevicePath(p, st_.brush);
}

bool Dc::StrokeAndFillPath() {
    if (recording_) return true;
    if (!path_.closed) return false;
    Materialize();
    QPainterPath p = Tidy(path_.path);
    path_ = PathState{};
    FillDevicePath(p, st_.brush);
    // Filling closes every figure, so the outline goes all round too.
    QPainterPath closed;
    const auto polys = p.toSubpathPolygons();
    for (const auto& poly : polys) {
        closed.addPolygon(poly);
        closed.closeSubpath();
    }
    return StrokeDevicePath(closed);
}

namespace {

// The subpaths of a path of lines only, as Tidy and toSubpathPolygons would give them,
// walked straight off the elements; false when the path has curves.
bool LineSubpaths(const QPainterPath& p, QPolygon& all, std::vector<QPoint>& starts) {
    const int n = p.elementCount();
    bool open = false;
    QPoint first;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        if (e.isMoveTo()) {
            // A move another move follows, or the last one, starts nothing.
            if (i + 1 >= n || p.elementAt(i + 1).isMoveTo()) continue;
            if (open) all << first;
            first = QPointF(e).toPoint();
            starts.push_back(first);
            all << first;
            open = true;
        } else if (e.isLineTo()) {
            all << QPointF(e).toPoint();
        } else {
            return false;
        }
    }
    if (open) all << first;
    return true;
}

}  // namespace

std::optional<QRegion> Dc::PathToRegion() {
    if (!path_.closed) return std::nullopt;
    if (path_.light) {
        path_ = PathState{};
        // Written into room kept from path to path; a polygon within the limit goes to the
        // region as it is (ClipPolygon hands back the same, shared).
        QPolygon& all = regionPolygon_;
        if (linePath_->hasData)
            linePath_->Subpaths(all);
        else
            all.clear();
        QRegion region = PolygonRegion(ClipPolygon(all, RegionLimit()), st_.fillMode);
        // What one huge path needed is not held for the small ones after it.
        if (all.capacity() > qsizetype{1} << 16) all = QPolygon();
        return region;
    }
    const QPainterPath taken = std::move(path_.path);
    path_ = PathState{};
    // One polygon holds every subpath: each is walked from its first point and back, and
    // the connecting edges are walked out and back again, so they cancel under either rule.
    QPolygon all;
    all.reserve(2 * taken.elementCount() + 2);
    std::vector<QPoint> starts;
    if (!g_shortcuts || !LineSubpaths(taken, all, starts)) {
        all.clear();
        starts.clear();
        const auto polys = Tidy(taken).toSubpathPolygons();
        for (const auto& poly : polys) {
            if (poly.isEmpty()) continue;
            const QPolygon ip = poly.toPolygon();
            for (const QPoint& q : ip) all << q;
            all << ip.first();
            starts.push_back(ip.first());
        }
    }
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) all << *it;
    all = ClipPolygon(all, RegionLimit());
    return PolygonRegion(all, st_.fillMode);
}

// ---------------------------------------------------------------- bitmaps

bool Dc::Stretch(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                 const std::uint32_t* rop) {
    if (recording_ || !painter_ || path_.active) return true;
    if (src.isNull()) return false;
    const Point a = st_.map.LPtoDP(Point{x, y});
    const Point b = st_.map.LPtoDP(Point{SaturateAdd(x, w), SaturateAdd(y, h)});
    ApplyClip();
    ApplyBlitRop(rop);
    QRect dst(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    QImage part = src.copy(sx, sy, sw, sh);
    // A negative destination extent mirrors the copy, as the mapping would.
    part = part.mirrored((b.x < a.x) != (sw < 0), (b.y < a.y) != (sh < 0));
    painter_->drawImage(dst, part);
    return true;
}

bool Dc::Blit(int x, int y, int w, int h, const QImage& src, int sx, int sy, const std::uint32_t* rop) {
    if (recording_ || !painter_ || path_.active) return true;
    if (src.isNull()) return false;
    const Point a = st_.map.LPtoDP(Point{x, y});
    const Point b = st_.map.LPtoDP(Point{SaturateAdd(x, w), SaturateAdd(y, h)});
    const int dw = std::abs(b.x - a.x), dh = std::abs(b.y - a.y);
    ApplyClip();
    ApplyBlitRop(rop);
    painter_->drawImage(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), src, QRect(sx, sy, dw, dh));
    return true;
}

bool Dc::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy) {
    return Blit(x, y, w, h, src, sx, sy, nullptr);
}

bool Dc::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, std::uint32_t rop) {
    return Blit(x, y, w, h, src, sx, sy, &rop);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh) {
    return Stretch(x, y, w, h, src, sx, sy, sw, sh, nullptr);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                    std::uint32_t rop) {
    return Stretch(x, y, w, h, src, sx, sy, sw, sh, &rop);
}

}  // namespace plat
