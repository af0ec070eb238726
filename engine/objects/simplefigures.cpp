/*
 * Implements four figure classes, each of which lets its base class read or write its part of the
 * record first and then moves its own fields in the same order for both directions. Painting
 * arrives as an OM_DRAW message carrying the view's draw context; the shape and the two picture
 * boxes answer it here and pass messages they do not handle to their base, while the text box only
 * carries data. The outline shape uses one drawing routine for the screen and for its outline
 * recording.
 */
#include "engine/objects/simplefigures.h"

#include <utility>

#include "engine/drawing/geometry.h"
#include "engine/objects/archive_helpers.h"
#include "platform/archive.h"
#include "platform/numbers.h"

IMPLEMENT_FIGURE_CLASS(CGraphCom, CBaseCom);
IMPLEMENT_FIGURE_CLASS(CPictureBox, CRectCom);
IMPLEMENT_FIGURE_CLASS(CPCXPictureBox, CRectCom);
IMPLEMENT_FIGURE_CLASS(CNPTextBox, CRectCom);

// ---------------------------------------------------------------------------------------
// CGraphCom

CGraphCom::CGraphCom() { flags = 0; }

// The kind follows the base's part as 32 bits. Any value read is kept and written back, since
// DrawShape draws nothing for one it does not know.
void CGraphCom::Serialize(plat::Archive& ar) {
    CBaseCom::Serialize(ar);
    if (ar.IsStoring())
        ar.writer().i32(kind);
    else
        kind = ar.reader().i32();
}

namespace {

// A rounded rectangle whose corner ellipses are ew wide and eh high, as lines and Bezier
// quarters, so an outline recording keeps it as well as a painter does.
void DrawRoundedRect(plat::Dc& dc, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, double ew,
                     double eh) {
    // ew and eh are full widths of the ellipses, so the radii are half of them: ew 20 gives rx 10
    // and, below, a control distance cx of about 5.52.
    const double rx = ew / 2, ry = eh / 2;
    // The distance of a quarter arc's control points from its ends, as a share of the radius.
    constexpr double kappa = 0.5522847498;
    const double cx = rx * kappa, cy = ry * kappa;
    const auto pt = [](double x, double y) { return Point{RoundCoord(x), RoundCoord(y)}; };
    const double L = double(l), T = double(t), R = double(r), B = double(b);
    // The path starts just after the top-left corner and runs clockwise. Each curve starts at the
    // current position and takes two control points and an end, so the calls must stay in this
    // order; the last curve ends on the starting point and closes the outline.
    dc.MoveTo(pt(L + rx, T));
    dc.LineTo(pt(R - rx, T));
    const Point topRight[3] = {pt(R - rx + cx, T), pt(R, T + ry - cy), pt(R, T + ry)};
    dc.PolyBezierTo(topRight, 3);
    dc.LineTo(pt(R, B - ry));
    const Point bottomRight[3] = {pt(R, B - ry + cy), pt(R - rx + cx, B), pt(R - rx, B)};
    dc.PolyBezierTo(bottomRight, 3);
    dc.LineTo(pt(L + rx, B));
    const Point bottomLeft[3] = {pt(L + rx - cx, B), pt(L, B - ry + cy), pt(L, B - ry)};
    dc.PolyBezierTo(bottomLeft, 3);
    dc.LineTo(pt(L, T + ry));
    const Point topLeft[3] = {pt(L, T + ry - cy), pt(L + rx - cx, T), pt(L + rx, T)};
    dc.PolyBezierTo(topLeft, 3);
}

}  // namespace

void CGraphCom::DrawShape(plat::Dc& dc, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) const {
    // Swapping lets a caller pass any two opposite corners and keeps w and h from being negative.
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    const plat::Brush previous = dc.SelectBrush(plat::Brush::Null());
    // 64 bits, because two 32-bit sides can lie further apart than 32 bits hold, as -2000000000
    // and 2000000000 do.
    const std::int64_t w = std::int64_t{r} - l, h = std::int64_t{b} - t;
    switch (kind) {
    case GRAPH_RECTANGLE:
        dc.Rectangle(l, t, r, b);
        break;
    // The corner ellipses take a sixteenth of each side in whole units: 320 by 160 gives 20 by 10,
    // and a side under 16 gives 0.
    case GRAPH_ROUNDRECT:
        // Painted by the same box rule as the rectangle; an outline keeps the logical shape.
        if (dc.IsRecording())
            DrawRoundedRect(dc, l, t, r, b, double(w / 16), double(h / 16));
        else
            dc.RoundRect(l, t, r, b, static_cast<int>(w / 16), static_cast<int>(h / 16));
        break;
    case GRAPH_DIAMOND: {
        // With l 10 and r 21, w is 11 and its half 5, so midX is 15: an odd width rounds towards
        // the left.
        const std::int32_t midX = plat::SaturateInt(l + w / 2), midY = plat::SaturateInt(t + h / 2);
        dc.MoveTo(l, midY);
        dc.LineTo(midX, t);
        dc.LineTo(r, midY);
        dc.LineTo(midX, b);
        dc.LineTo(l, midY);
        break;
    }
    case GRAPH_ELLIPSE:
        dc.Ellipse(l, t, r, b);
        break;
    default:
        break;
    }
    // The branches leave by break, not return, so that the caller's brush is put back here.
    dc.SelectBrush(previous);
}

std::unique_ptr<plat::OutlineRecording> CGraphCom::MakeMetafile() {
    auto outline = std::make_unique<plat::OutlineRecording>();
    plat::Dc dc(*outline);
    // Only the size of rect is used: the shape is recorded from (0, 0), so the outline does not
    // depend on where the figure stands.
    DrawShape(dc, 0, 0, plat::SaturateInt(rect.Width()), plat::SaturateInt(rect.Height()));
    return outline;
}

int CGraphCom::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_CREATEBEGIN:
        if (param) BeginCreationDrag(*static_cast<const CPoint*>(param));
        return 0;
    case OM_CREATEDRAG:
        return FollowCreationDrag(*this, param, result);
    case OM_CREATEEND:
        return 0;
    case OM_DRAW: {
        // Drawn upright whatever the rotation: only the handles and the hit area turn.
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (ctx && ctx->dc) DrawShape(*ctx->dc, ctx->rect.left, ctx->rect.top, ctx->rect.right, ctx->rect.bottom);
        return 0;
    }
    case OM_GETOUTLINE:
        if (param) *static_cast<MetafileSlot*>(param) = MakeMetafile();
        return 0;
    default:
        return CBaseCom::OnMessage(code, param, result);
    }
}

// ---------------------------------------------------------------------------------------
// CPictureBox

CPictureBox::CPictureBox() { flags &= ~(OF_LINE | OF_FILL); }

CPictureBox::~CPictureBox() { picture.Clear(); }

void CPictureBox::Serialize(plat::Archive& ar) {
    CRectCom::Serialize(ar);
    if (ar.IsStoring())
        ar.writer().i32(placement);
    else
        placement = ar.reader().i32();
    // Handles both directions itself, so it stands outside the branch. It must stay after
    // placement, because reading follows the order of writing.
    picture.Serialize(ar);
}

int CPictureBox::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_DRAW: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->dc) return 0;
        // Later steps paint over earlier ones: the shadow lies lowest, the picture covers it, and
        // the base's own drawing comes last.
        PaintShadow(*ctx);
        PictureDrawParams p;
        p.dc = ctx->dc;
        p.background = ctx->backColor;
        p.x = ctx->rect.left;
        p.y = ctx->rect.top;
        p.width = plat::SaturateInt(ctx->rect.Width());
        p.height = plat::SaturateInt(ctx->rect.Height());
        p.clip = ctx->update;
        p.zoomX = ctx->zoomX;
        p.zoomY = ctx->zoomY;
        p.placement = placement;
        p.rop = 0;
        picture.Draw(p);
        CRectCom::OnMessage(OM_DRAW, param, result);
        return 0;
    }
    case OM_GETREGION:
    case OM_GETSHADOWREGION: {
        // The unrotated rectangle, like the picture itself.
        auto* ctx = static_cast<ViewDrawContext*>(param);
        // The context is needed to turn the logical rectangle into device units; without it, or
        // without a place for the region, the answer is -1.
        if (!ctx || !ctx->dc || !result) return -1;
        *static_cast<QRegion*>(result) = plat::Dc::RectRegion(ctx->dc->LPtoDP(ctx->rect));
        return 0;
    }
    default:
        return CRectCom::OnMessage(code, param, result);
    }
}

// ---------------------------------------------------------------------------------------
// CPCXPictureBox

CPCXPictureBox::CPCXPictureBox() { flags &= ~OF_PROPDIALOG; }

CPCXPictureBox::~CPCXPictureBox() { pcx.Clear(); }

void CPCXPictureBox::Serialize(plat::Archive& ar) {
    CRectCom::Serialize(ar);
    pcx.Serialize(ar);
}

int CPCXPictureBox::OnMessage(int code, void* param, void* result) {
    if (code != OM_DRAW) return CRectCom::OnMessage(code, param, result);
    auto* ctx = static_cast<ViewDrawContext*>(param);
    if (!ctx || !ctx->dc) return 0;
    // Only the top-left corner and the zoom are passed, so the rectangle's width and height do not
    // scale the picture here.
    pcx.Draw(*ctx->dc, ctx->rect.left, ctx->rect.top, ctx->zoomX, ctx->zoomY, plat::DSNA);
    CRectCom::OnMessage(OM_DRAW, param, result);
    return 0;
}

// ---------------------------------------------------------------------------------------
// CNPTextBox

CNPTextBox::CNPTextBox() {
    flags &= ~OF_PROPDIALOG;
    // An empty rectangle at (10, 10), until a record or a caller sets another.
    rect = CRect{10, 10, 10, 10};
}

void CNPTextBox::Serialize(plat::Archive& ar) {
    CRectCom::Serialize(ar);
    if (ar.IsStoring())
        ar.writer().bytes(extra.data(), extra.size());
    else
        ar.reader().read(extra.data(), extra.size());
    // The 16 bytes before the lines carry no length of their own, so changing the size of extra
    // would shift where the lines are read.
    SerializeStringArray(lines, ar);
}
