/*
 * Implements a polyline figure that is drawn with the mouse and kept as a list of points relative
 * to the figure's top left corner. OM_CREATEBEGIN seeds the list, OM_CREATEDRAG lets
 * FollowCreation move or add points and refit rect, and OM_CREATEEND records the size the points
 * belong to. From then on DrawPolyline scales them from that reference size to the current one,
 * and the same routine serves the screen, the drag outline and the shadow region. Points are read
 * from the property list and written back whole through Points and SetPoints.
 */
#include "engine/objects/linegraph.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/drawing/geometry.h"
#include "engine/drawing/pens.h"
#include "engine/drawing/shapes.h"
#include "engine/objects/datamanager.h"
#include "platform/archive.h"
#include "platform/numbers.h"

IMPLEMENT_FIGURE_CLASS(CLineGraph, CRectCom);

namespace {

// One stored point: x, then y, 4 bytes each.
constexpr std::size_t kPointBytes = 8;

// While this is null, the button state comes from IsMainButtonDown.
PrimaryButtonProbe g_buttonProbe = nullptr;

bool PrimaryButtonDown() { return g_buttonProbe ? g_buttonProbe() : IsMainButtonDown(); }

// The sum is formed in 64 bits and then limited to the int range, so extreme coordinates stop at
// the limit instead of overflowing.
CPoint Plus(CPoint a, CPoint b) {
    return {plat::SaturateInt(std::int64_t{a.x} + b.x), plat::SaturateInt(std::int64_t{a.y} + b.y)};
}
CPoint Minus(CPoint a, CPoint b) {
    return {plat::SaturateInt(std::int64_t{a.x} - b.x), plat::SaturateInt(std::int64_t{a.y} - b.y)};
}

}  // namespace

// Hands back the previous probe, so a caller can put it back afterwards.
PrimaryButtonProbe SetPrimaryButtonProbe(PrimaryButtonProbe probe) { return std::exchange(g_buttonProbe, probe); }

CLineGraph::CLineGraph() { flags |= OF_ROTATE | OF_FLIP; }

// The base class part comes first, then three 32-bit values. Reading and writing must keep the
// same order, since nothing in the stream names the fields.
void CLineGraph::Serialize(plat::Archive& ar) {
    CRectCom::Serialize(ar);
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.i32(closed);
        w.i32(refWidth);
        w.i32(refHeight);
        return;
    }
    plat::ByteReader& r = ar.reader();
    closed = r.i32();
    refWidth = r.i32();
    refHeight = r.i32();
}

// A trailing part of a point is ignored: 20 bytes give 2 points. Without the property the list is
// empty.
std::vector<CPoint> CLineGraph::Points() const {
    std::uint16_t n = 0;
    const std::uint8_t* data = GetProperty(PROPKEY_POINTS, &n);
    std::vector<CPoint> points;
    if (!data) return points;
    const std::size_t count = n / kPointBytes;
    points.reserve(count);
    plat::ByteReader r(data, count * kPointBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t x = r.i32();
        const std::int32_t y = r.i32();
        points.push_back({x, y});
    }
    return points;
}

// Points beyond POLYLINE_MAX_POINTS are dropped. That limit must keep the byte count within 16
// bits: 8191 points take 65528 bytes, while 8192 would take 65536 and the cast would make it 0.
bool CLineGraph::SetPoints(const std::vector<CPoint>& points) {
    const std::size_t count = std::min<std::size_t>(points.size(), POLYLINE_MAX_POINTS);
    plat::ByteWriter w;
    for (std::size_t i = 0; i < count; ++i) {
        w.i32(points[i].x);
        w.i32(points[i].y);
    }
    return SetProperty(PROPKEY_POINTS, w.data().data(), static_cast<std::uint16_t>(w.size()));
}

// r supplies the position and the centre of rotation, while the scaling uses the size of rect.
// Fewer than two points draw nothing.
void CLineGraph::DrawPolyline(plat::Dc& dc, const CRect& r) const {
    const std::vector<CPoint> points = Points();
    if (points.size() < 2) return;
    const std::int32_t W = plat::SaturateInt(rect.Width());
    const std::int32_t H = plat::SaturateInt(rect.Height());
    const CPoint centre{plat::Mid(r.left, r.right), plat::Mid(r.top, r.bottom)};
    // The order matters: scaling and mirroring work in the figure's own coordinates, and rotation
    // needs the final position on the page. Mirroring reflects within the current size, so a
    // scaled x of 60 in a width of 200 becomes 140.
    const auto place = [&](CPoint p) {
        std::int32_t x = ScaleByReference(p.x, W, refWidth);
        std::int32_t y = ScaleByReference(p.y, H, refHeight);
        if (flags & OF_MIRROR_H) x = plat::SaturateInt(std::int64_t{W} - x);
        if (flags & OF_MIRROR_V) y = plat::SaturateInt(std::int64_t{H} - y);
        CPoint q = Plus({r.left, r.top}, {x, y});
        RotatePoint(centre, q, rotation);
        return q;
    };
    const CPoint first = place(points.front());
    dc.MoveTo(first);
    for (std::size_t i = 1; i < points.size(); ++i) dc.LineTo(place(points[i]));
    // Only the value 1 closes the line, and the extra segment is left out when the last point
    // already lies on the first.
    if (closed == 1 && points.back() != points.front()) dc.LineTo(first);
}

// Records the figure with its top left corner at 0,0, so the outline does not depend on where the
// figure stands. The caller owns the recording.
std::unique_ptr<plat::OutlineRecording> CLineGraph::MakeMetafile() {
    auto outline = std::make_unique<plat::OutlineRecording>();
    plat::Dc dc(*outline);
    DrawPolyline(dc, CRect{0, 0, plat::SaturateInt(rect.Width()), plat::SaturateInt(rect.Height())});
    return outline;
}

// Works in absolute coordinates and goes back to relative ones at the end, because a new point can
// shift the top left corner and with it the base of the stored points. The last point is the one
// that follows the mouse.
int CLineGraph::FollowCreation(const CreateDragMessage& msg, MetafileSlot* outline) {
    const CPoint q = Plus(createStart_, msg.offset);
    const bool press = msg.message == WM_LBUTTONDOWN;
    std::vector<CPoint> points = Points();
    // A timer message with the mouse at rest changes nothing, so the points are not rewritten for
    // it.
    const bool moved = points.empty() || Plus(createOrigin_, points.back()) != q;
    if (press || moved) {
        for (CPoint& p : points) p = Plus(createOrigin_, p);
        if (points.empty())
            points.push_back(q);
        else
            points.back() = q;
        // A click fixes a corner, a drag with the button held adds a point at every
        // message. A full polyline adds no more: its last point goes on following the mouse.
        if ((press || PrimaryButtonDown()) && points.size() < POLYLINE_MAX_POINTS) points.push_back(q);

        // Starts inside out, so the first point sets all four sides.
        CRect box{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                  std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
        for (const CPoint& p : points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        // A level or upright line has no extent in one direction; the minimum size keeps rect from
        // collapsing there. Only right and bottom move, so the origin stays at the points' own
        // minimum.
        if (box.Width() < POLYLINE_MIN_SIZE) box.right = plat::SaturateInt(std::int64_t{box.left} + POLYLINE_MIN_SIZE);
        if (box.Height() < POLYLINE_MIN_SIZE)
            box.bottom = plat::SaturateInt(std::int64_t{box.top} + POLYLINE_MIN_SIZE);
        rect = box;
        // Must change together with the stored points. With origin (100,100) and points (0,0) and
        // (20,10), moving the last to (90,120) gives origin (90,100) and points (10,0) and (0,20).
        createOrigin_ = {box.left, box.top};
        for (CPoint& p : points) p = Minus(p, createOrigin_);
        SetPoints(points);
    }
    if (outline) *outline = MakeMetafile();
    return OMR_CREATECONTINUE;
}

int CLineGraph::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_CREATEBEGIN:
        if (param) createStart_ = createOrigin_ = *static_cast<const CPoint*>(param);
        // Two points on the same spot: the first stays as the start, the second is the one
        // FollowCreation moves.
        SetPoints({{0, 0}, {0, 0}});
        return 0;
    case OM_CREATEDRAG: {
        const auto* msg = static_cast<const CreateDragMessage*>(param);
        if (!msg) return OMR_CREATESKIP;
        switch (msg->message) {
        // Answers 0 and not OMR_CREATECONTINUE, and leaves the points as they are.
        case WM_LBUTTONDBLCLK: return 0;
        case WM_TIMER:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: return FollowCreation(*msg, static_cast<MetafileSlot*>(result));
        default: return OMR_CREATESKIP;
        }
    }
    case OM_CREATEEND:
        // Reports 1 for more than two points and 0 for a single segment or less.
        if (param) *static_cast<int*>(param) = Points().size() > 2 ? 1 : 0;
        // Fixes the size at which the stored points apply unscaled; a later change of rect is
        // measured against it.
        refWidth = plat::SaturateInt(rect.Width());
        refHeight = plat::SaturateInt(rect.Height());
        return 0;
    case OM_DRAW: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->dc) return 0;
        plat::Dc& dc = *ctx->dc;
        const plat::Pen previousPen = MakeFigurePen(dc, lineStyle, LineWidthLogical(), lineColor);
        // The null brush keeps the inside unpainted. Pen and brush are both put back before
        // returning, as the device context belongs to the caller.
        const plat::Brush previousBrush = dc.SelectBrush(plat::Brush::Null());
        DrawPolyline(dc, ctx->rect);
        EndFigurePen(dc, previousPen, lineStyle);
        dc.SelectBrush(previousBrush);
        return 0;
    }
    case OM_GETREGION:
        // The polyline paints nothing inside its outline, so it claims nothing from the
        // page's background: what lies inside it is the background, not stale pixels.
        return -1;
    case OM_GETSHADOWREGION: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->dc) return -1;
        plat::Dc& dc = *ctx->dc;
        // Tracing the path moves the current position, so it is saved here and restored once the
        // region has been taken.
        const CPoint position = dc.GetCurrentPosition();
        dc.BeginPath();
        DrawPolyline(dc, ctx->rect);
        dc.EndPath();
        std::optional<QRegion> region = dc.PathToRegion();
        dc.MoveTo(position);
        // An outline that encloses no area gives no region, which is reported as -1 with result
        // untouched.
        if (!region || region->isEmpty()) return -1;
        if (auto* out = static_cast<QRegion*>(result)) *out = std::move(*region);
        return 0;
    }
    default:
        return CRectCom::OnMessage(code, param, result);
    }
}
