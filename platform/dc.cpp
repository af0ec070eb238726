#include "platform/dc.h"

#include "platform/dc_internal.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QColorSpace>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPaintDevice>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <span>
#include <limits>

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
bool g_shortcuts = true;  // painting runs on the GUI thread only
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

// A path of moves and lines held as QPainterPath holds it, element for element: a path
// begins with a move to (0, 0) once it has anything, a move after a move replaces it, a line
// to where the path already is adds nothing, and closing adds the line back to where the
// subpath began. Building a region from a figure's program appends a point at a time, and
// QPainterPath's appends cost many times what these do; the path itself is made only when
// a step needs it (Materialize).
struct Dc::LinePath {
    struct Element {
        QPointF p;
        bool move;
    };
    std::vector<Element> e;
    bool hasData = false;
    bool requireMove = false;
    std::size_t subpath = 0;  // where the current subpath began
    std::size_t lastMove = 0;

    void Clear() {
        e.clear();
        hasData = requireMove = false;
        subpath = lastMove = 0;
    }
    void EnsureData() {
        if (hasData) return;
        hasData = true;
        e.push_back({QPointF(0, 0), true});
    }
    int elementCount() const { return hasData ? int(e.size()) : 0; }
    QPointF currentPosition() const { return e.empty() ? QPointF() : e.back().p; }
    void moveTo(QPointF p) {
        EnsureData();
        requireMove = false;
        if (e.back().move)
            e.back().p = p;
        else
            e.push_back({p, true});
        subpath = lastMove = e.size() - 1;
    }
    void lineTo(QPointF p) {
        EnsureData();
        if (requireMove) {
            e.push_back({e.back().p, true});
            lastMove = e.size() - 1;
            requireMove = false;
        }
        if (p == e.back().p) return;
        e.push_back({p, false});
    }
    void closeSubpath() {
        if (!hasData || (e.size() == 1 && e[0].move)) return;
        requireMove = true;
        const QPointF first = e[subpath].p;
        if (first != e.back().p) e.push_back({first, false});
    }
    // As LineSubpaths takes them from the path: each subpath walked from its first point and
    // back to it, a move that another move follows (or that ends the path) starting nothing.
    // Written through a pointer into room made for the most it can take (every element, a
    // closing point per subpath and the starts walked back), then cut to what was written.
    void Subpaths(QPolygon& all) const {
        const std::size_t n = e.size();
        all.resize(qsizetype(3 * n + 1));
        QPoint* out = all.data();
        QPoint* const begin = out;
        std::size_t starts = 0;
        QPoint* startList = out + 2 * n + 1;  // the starts, kept behind the room for the walk
        bool open = false;
        QPoint first;
        for (std::size_t i = 0; i < n; ++i) {
            if (e[i].move) {
                if (i + 1 >= n || e[i + 1].move) continue;
                if (open) *out++ = first;
                first = e[i].p.toPoint();
                startList[starts++] = first;
                *out++ = first;
                open = true;
            } else {
                *out++ = e[i].p.toPoint();
            }
        }
        if (open) *out++ = first;
        for (std::size_t k = starts; k-- > 0;) *out++ = startList[k];
        all.resize(qsizetype(out - begin));
    }
    void ReplayInto(QPainterPath& path) const {
        for (const Element& x : e) {
            if (x.move)
                path.moveTo(x.p);
            else
                path.lineTo(x.p);
        }
    }
};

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
        if (to == s && lp.e.size() - start > 2) {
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
    if (g_shortcuts && painter_ && st_.pen.style == PS_SOLID && !st_.pen.geometric && a != b &&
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
        if (r != last || i == steps) line(r);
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
QPolygonF Dc::FlattenedRun(QPointF start, const Point* pts, std::size_t n) const {
    QPolygonF poly;
    poly.reserve(qsizetype(1 + n / 3 * 24));
    poly << start;
    for (std::size_t i = 0; i + 2 < n; i += 3)
        FlattenCubic(poly.last(), Dev(pts[i]), Dev(pts[i + 1]), Dev(pts[i + 2]), [&poly](QPointF r) {
            if (r != poly.last()) poly << r;
        });
    return poly;
}

bool Dc::StrokeFlattened(QPointF start, const Point* pts, std::size_t n) {
    return StrokeFlattenedPolygon(FlattenedRun(start, pts, n));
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
        if (strokeRecording_ && lp.currentPosition() == start) {
            // The run flattened once, for the stroke it would draw and for the path: both
            // take the same points from the same start.
            QPolygonF poly = FlattenedRun(start, pts, n);
            for (qsizetype i = 1; i < poly.size(); ++i) lp.lineTo(poly[i]);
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

void Dc::RecordStroke(const QPointF* run, std::size_t n, bool curve) {
    StrokeRecording& r = *strokeRecording_;
    r.fromStart |= !r.moved;
    const std::size_t at = r.points.size();
    r.strokes.push_back({std::uint32_t(at), std::uint32_t(n), curve});
    r.points.resize(at + n);
    QPoint* out = r.points.data() + at;
    for (const QPointF& p : std::span<const QPointF>(run, n)) {
        // Device points are whole pixels here, well inside the int range (the mapping
        // saturates); anything else is not kept.
        const double x = p.x(), y = p.y();
        if (!(std::abs(x) < 2e9 && std::abs(y) < 2e9) || double(int(x)) != x || double(int(y)) != y) {
            r.usable = false;
            *out++ = QPoint();
            continue;
        }
        *out++ = QPoint(int(x), int(y));
    }
}

void Dc::FinishRecording(StrokeRecording& recording) {
    // Room beyond a quarter again is given back; less is not worth the copy.
    if (recording.points.capacity() > recording.points.size() + recording.points.size() / 4)
        recording.points.shrink_to_fit();
    if (recording.strokes.capacity() > recording.strokes.size() + recording.strokes.size() / 4)
        recording.strokes.shrink_to_fit();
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
        if (lp.e.back().p != s) lp.lineTo(s);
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
        QPolygon all;
        if (linePath_->hasData) linePath_->Subpaths(all);
        all = ClipPolygon(all, RegionLimit());
        return PolygonRegion(all, st_.fillMode);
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

// ---------------------------------------------------------------- text

int RenderableStretch(double wanted, int pixelSize) {
    const int widest = std::clamp(204800 / std::max(pixelSize, 1), 100, 4000);
    if (!(wanted >= 1)) return 1;  // NaN too
    return int(std::min(wanted, double(widest)));
}

QFont Dc::MakeDeviceFont() const {
    const Font& f = st_.font;
    QFont q(f.faceName.empty() ? QStringLiteral("宋体") : GbkToQString(f.faceName));
    // Heights from a file can map to any int, the smallest included.
    int px = int(std::min<std::int64_t>(std::abs(std::int64_t(st_.map.LPtoDP(Size{0, f.height}).cy)),
                                        std::numeric_limits<int>::max()));
    if (f.height == 0) px = 12;
    if (px < 1) px = 1;
    if (f.height > 0) {
        // A positive height is the whole cell; find the em size that gives it.
        QFont probe = q;
        probe.setPixelSize(100);
        const int cell = QFontMetrics(probe).height();
        if (cell > 0) px = std::max(1, int(std::lround(px * 100.0 / cell)));
    }
    q.setPixelSize(px);
    q.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    q.setItalic(f.italic != 0);
    q.setUnderline(f.underline != 0);
    q.setStrikeOut(f.strikeOut != 0);
    // Text is smoothed with the font's own hinting; the shapes, fills and XOR outlines stay
    // aliased (Init), as the pixel rules of patterns and regions need.
    q.setStyleStrategy(QFont::PreferAntialias);
    if (f.width != 0) {
        const int natural = QFontMetrics(q).averageCharWidth();
        const std::int64_t want = std::abs(std::int64_t(st_.map.LPtoDP(Size{f.width, 0}).cx));
        // Widths from a file can be anything; the ratio is formed in 64 bits.
        if (natural > 0 && want > 0) q.setStretch(RenderableStretch(double(want * 100 / natural), px));
    }
    return q;
}

namespace {
// Everything of a font that its Qt font depends on; the turn is applied by the painter.
bool SameDeviceFont(const Font& a, const Font& b) {
    return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.faceName == b.faceName;
}
}  // namespace

// A repaint measures the same labels in the same fonts again, so the advances are kept from
// one paint to the next as well, per device font: a few fonts, a bounded number of strings
// each (emptied when full), all dropped when the fonts on the system change. Painting runs
// on the GUI thread only.
struct PaintAdvances {
    Font font;  // as TextFont
    Size deviceHeight;
    Size deviceWidth;
    QHash<QString, int> pixels;
};

namespace {
constexpr std::size_t kKeptFonts = 16;
constexpr qsizetype kKeptAdvancesPerFont = 8192;

std::vector<std::shared_ptr<PaintAdvances>>& KeptFonts() {
    static std::vector<std::shared_ptr<PaintAdvances>> fonts = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, [] {
                for (const auto& f : KeptFonts()) f->pixels.clear();
                KeptFonts().clear();
            });
        return std::vector<std::shared_ptr<PaintAdvances>>{};
    }();
    return fonts;
}

std::shared_ptr<PaintAdvances> KeptAdvancesFor(const Font& font, Size deviceHeight, Size deviceWidth) {
    auto& fonts = KeptFonts();
    for (const auto& f : fonts)
        if (SameDeviceFont(f->font, font) && f->deviceHeight == deviceHeight && f->deviceWidth == deviceWidth) return f;
    if (fonts.size() >= kKeptFonts) fonts.erase(fonts.begin());
    fonts.push_back(std::make_shared<PaintAdvances>(PaintAdvances{font, deviceHeight, deviceWidth, {}}));
    return fonts.back();
}
}  // namespace

const Dc::TextFont& Dc::CurrentTextFont() const {
    TextFont& t = textFont_;
    const Font& f = st_.font;
    const Size height = st_.map.LPtoDP(Size{0, f.height});
    const Size width = f.width != 0 ? st_.map.LPtoDP(Size{f.width, 0}) : Size{};
    if (t.valid && g_shortcuts && SameDeviceFont(t.font, f) && t.deviceHeight == height && t.deviceWidth == width)
        return t;
    t.valid = true;
    t.font = f;
    t.deviceHeight = height;
    t.deviceWidth = width;
    t.qfont = MakeDeviceFont();
    t.metrics.emplace(*t.qfont);
    t.advanceCount = 0;
    t.nextAdvance = 0;
    t.kept = KeptAdvancesFor(f, height, width);
    return t;
}

QFont Dc::DeviceFont() const { return *CurrentTextFont().qfont; }

// Labels are measured line by line, then as a whole for their height, and measured again to
// be placed when drawn: each shaping of the same string in the same font gives the same
// advance, so the last few are kept.
int Dc::TextAdvance(const QString& text, const std::string_view* gbk) const {
    const TextFont& t = CurrentTextFont();
    if (!g_shortcuts) return t.metrics->horizontalAdvance(text);
    for (std::size_t i = 0; i < t.advanceCount; ++i)
        if (t.advances[i].text == text) return t.advances[i].pixels;
    QHash<QString, int>& kept = t.kept->pixels;
    const auto found = kept.constFind(text);
    const int pixels = found != kept.cend() ? *found : t.metrics->horizontalAdvance(text);
    if (found == kept.cend()) {
        if (kept.size() >= kKeptAdvancesPerFont) kept.clear();
        kept.insert(text, pixels);
    }
    TextFont& w = textFont_;
    w.advances[w.nextAdvance] = {text, gbk ? std::string(*gbk) : std::string(), gbk != nullptr, pixels};
    w.nextAdvance = (w.nextAdvance + 1) % TextFont::kAdvances;
    w.advanceCount = std::min(w.advanceCount + 1, TextFont::kAdvances);
    return pixels;
}

// Labels are kept as bytes: a string measured from the same bytes needs no second conversion.
const Dc::TextFont::Advance* Dc::KeptGbkAdvance(std::string_view gbk) const {
    if (!g_shortcuts) return nullptr;
    const TextFont& t = CurrentTextFont();
    for (std::size_t i = 0; i < t.advanceCount; ++i)
        if (t.advances[i].fromGbk && t.advances[i].gbk == gbk) return &t.advances[i];
    return nullptr;
}

void Dc::PaintText(const QString& text, QPointF ref, double angle) {
    if (!painter_ || recording_ || path_.active) return;
    const TextFont& tf = CurrentTextFont();
    const QFontMetrics& fm = *tf.metrics;
    const unsigned horizontal = st_.textAlign & 6u;
    // The width places right and centred text and sizes an opaque background.
    const bool needWidth = horizontal == TA_RIGHT || horizontal == TA_CENTER || st_.bkMode == OPAQUE;
    const int w = needWidth ? TextAdvance(text) : 0;
    const int h = fm.height();
    double dx = 0, dy = 0;
    switch (horizontal) {
    case TA_RIGHT: dx = -w; break;
    case TA_CENTER: dx = -w / 2; break;
    default: break;
    }
    switch (st_.textAlign & 24u) {
    case TA_BOTTOM: dy = -h; break;
    case TA_BASELINE: dy = -fm.ascent(); break;
    default: break;
    }
    if (g_shortcuts && PaintClippedTextInRows(text, ref, angle, QPointF(dx, dy + fm.ascent()))) return;
    ApplyClip();
    ApplyRop();
    painter_->save();
    // Only text drawn over what is there is smoothed: a raster operation on blended edge
    // pixels would leave fringes.
    painter_->setRenderHint(QPainter::TextAntialiasing, st_.rop2 == R2_COPYPEN);
    painter_->translate(ref);
    if (angle != 0) painter_->rotate(-angle);
    if (st_.bkMode == OPAQUE) painter_->fillRect(QRectF(dx, dy, w, h), ToQColor(st_.bkColour));
    painter_->setFont(*tf.qfont);
    painter_->setPen(ToQColor(st_.textColour));
    painter_->drawText(QPointF(dx, dy + fm.ascent()), text);
    painter_->restore();
}

namespace {
// Rows of the image a clipped label must spare for the rows of its own to pay.
constexpr int kRowsWorthSparing = 512;
// Rows above and below a label's clip taken in as well, for the labels beside it.
constexpr int kTextRowsMargin = 16;

enum class Turn { None, Quarter, Other };

// How the painter takes rotate(-angle): a whole turn is none to it, and an exact quarter
// turn maps positions without rounding, as no turn does. Any other turn can round a glyph's
// position to the other side of a pixel when the reference point moves by whole rows.
Turn PainterTurn(double angle) {
    if (angle == 0) return Turn::None;
    QTransform t;
    t.rotate(-angle);
    if (t.type() == QTransform::TxNone) return Turn::None;
    auto unit = [](qreal v) { return v == 0 || v == 1 || v == -1; };
    return unit(t.m11()) && unit(t.m12()) && unit(t.m21()) && unit(t.m22()) ? Turn::Quarter : Turn::Other;
}
}  // namespace

// Before its first glyph the painter readies a clip by listing the spans of every row of
// the image, which for a label in a box on a large page costs several times its glyphs.
// Nothing lands outside the clip, so the rows the clip spans, taken as an image of their own
// over the same pixels, can take the text instead: moved up by whole rows where the text
// moves by whole rows with its reference point, otherwise from the image's first row.
bool Dc::PaintClippedTextInRows(const QString& text, QPointF ref, double angle, QPointF baseline) {
    if (!image_ || painter_ != ownPainter_.get() || !st_.clip || st_.bkMode != TRANSPARENT ||
        st_.rop2 != R2_COPYPEN || image_->depth() != 32 || image_->colorSpace().isValid() ||
        image_->devicePixelRatio() != 1)
        return false;
    const QRect bounds = st_.clip->boundingRect() & image_->rect();
    if (bounds.isEmpty()) return true;  // the clip holds no pixel of the image
    const Turn turn = PainterTurn(angle);
    const int top = turn == Turn::Other ? 0 : bounds.top();
    const int rows = bounds.top() + bounds.height() - top;
    if (image_->height() - rows < kRowsWorthSparing) return false;
    if (turn == Turn::None && st_.clip->rectCount() == 1) {
        // The painter readies nothing for glyphs well inside a rectangular clip.
        const TextFont& tf = CurrentTextFont();
        const int h = tf.metrics->height();
        const QRectF cell(ref + baseline - QPointF(0, tf.metrics->ascent()), QSizeF(TextAdvance(text), h));
        if (QRectF(bounds).contains(cell.adjusted(-2, -2, 2, 2))) return false;
    }
    // The rows of the labels before serve when they hold this clip's rows (and start at the
    // first row where the text must not move); neighbours in a row of figures share them.
    TextRows& band = textRows_;
    const int bottom = bounds.top() + bounds.height();
    if (!band.painter || band.top > top || band.top + band.rows < bottom || (top == 0 && band.top != 0)) {
        const int from = top == 0 ? 0 : std::max(0, top - kTextRowsMargin);
        const int to = std::min(image_->height(), bottom + kTextRowsMargin);
        band.painter.reset();
        band.top = from;
        band.rows = to - from;
        band.image = std::make_unique<QImage>(const_cast<uchar*>(image_->constScanLine(from)), image_->width(),
                                              band.rows, image_->bytesPerLine(), image_->format());
        band.image->setDotsPerMeterX(image_->dotsPerMeterX());
        band.image->setDotsPerMeterY(image_->dotsPerMeterY());
        band.painter = std::make_unique<QPainter>(band.image.get());
        band.painter->setRenderHint(QPainter::Antialiasing, false);
        band.painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        band.painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    QPainter& p = *band.painter;
    p.setLayoutDirection(painter_->layoutDirection());
    p.resetTransform();  // before the clip, which the painter takes through its transform
    p.setClipRegion(band.top == 0 ? *st_.clip : st_.clip->translated(0, -band.top));
    p.translate(ref.x(), ref.y() - band.top);
    if (angle != 0) p.rotate(-angle);
    p.setFont(*CurrentTextFont().qfont);
    p.setPen(ToQColor(st_.textColour));
    p.drawText(baseline, text);
    return true;
}

bool Dc::TextOut(int x, int y, const QString& text) {
    PaintText(text, Dev(Point{x, y}), st_.font.escapement / 10.0);
    return true;
}

bool Dc::TextOut(int x, int y, std::string_view gbk) {
    // A copy: painting may replace the kept entry.
    const TextFont::Advance* kept = KeptGbkAdvance(gbk);
    return TextOut(x, y, kept ? QString(kept->text) : GbkToQString(gbk));
}

int Dc::DrawText(const QString& text, Rect& r, unsigned flags) {
    QStringList lines;
    if (flags & DT_SINGLELINE) {
        QString one = text;
        one.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        lines << one;
    } else {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = t.split(QLatin1Char('\n'));
    }
    const Rect d = st_.map.LPtoDP(r).Normalized();
    int maxW = 0;
    for (const auto& l : lines) maxW = std::max(maxW, TextAdvance(l));
    const int lineH = CurrentTextFont().metrics->height();
    const int totalH = lineH * int(lines.size());
    if (flags & DT_CALCRECT) {
        const Size s = st_.map.DPtoLP(Size{maxW, totalH});
        r.right = r.left + s.cx;
        r.bottom = r.top + s.cy;
        return s.cy;
    }
    if (!painter_ || recording_) return st_.map.DPtoLP(Size{0, totalH}).cy;
    double y = d.top;
    if (flags & DT_VCENTER && flags & DT_SINGLELINE) y = d.top + (double(d.Height()) - totalH) / 2;
    else if (flags & DT_BOTTOM && flags & DT_SINGLELINE) y = double(d.bottom) - totalH;
    const auto savedClip = st_.clip;
    if (!(flags & DT_NOCLIP)) {
        const QRegion box = RectRegion(d);
        st_.clip = st_.clip ? st_.clip->intersected(box) : box;
    }
    const unsigned align = st_.textAlign;
    st_.textAlign = TA_LEFT | TA_TOP;
    for (const auto& l : lines) {
        const int w = TextAdvance(l);
        double x = d.left;
        if (flags & DT_CENTER) x = d.left + (double(d.Width()) - w) / 2;
        else if (flags & DT_RIGHT) x = double(d.right) - w;
        PaintText(l, QPointF(std::floor(x), std::floor(y)), 0);
        y += lineH;
    }
    st_.textAlign = align;
    st_.clip = savedClip;
    return st_.map.DPtoLP(Size{0, totalH}).cy;
}

int Dc::DrawText(std::string_view gbk, Rect& r, unsigned flags) { return DrawText(GbkToQString(gbk), r, flags); }

Size Dc::GetTextExtent(const QString& text) const {
    const int width = TextAdvance(text);
    return st_.map.DPtoLP(Size{width, CurrentTextFont().metrics->height()});
}

Size Dc::GetTextExtent(std::string_view gbk) const {
    const int height = CurrentTextFont().metrics->height();
    if (const TextFont::Advance* kept = KeptGbkAdvance(gbk)) return st_.map.DPtoLP(Size{kept->pixels, height});
    const int width = TextAdvance(GbkToQString(gbk), &gbk);
    return st_.map.DPtoLP(Size{width, CurrentTextFont().metrics->height()});
}

TextMetrics Dc::GetTextMetrics() const {
    const TextFont& t = CurrentTextFont();
    const QFont& font = *t.qfont;
    const QFontMetrics& fm = *t.metrics;
    auto ly = [this](int v) { return st_.map.DPtoLP(Size{0, v}).cy; };
    auto lx = [this](int v) { return st_.map.DPtoLP(Size{v, 0}).cx; };
    TextMetrics m;
    m.height = ly(fm.height());
    m.ascent = ly(fm.ascent());
    m.descent = ly(fm.descent());
    m.internalLeading = ly(std::max(0, fm.height() - font.pixelSize()));
    m.externalLeading = ly(std::max(0, fm.leading()));
    m.aveCharWidth = lx(fm.averageCharWidth());
    m.maxCharWidth = lx(fm.maxWidth());
    return m;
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
