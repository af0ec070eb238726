/*
 * Draws and edits a figure that is one straight line between two end points, each with its own end
 * decoration. SetEndPoints is the one place that writes the geometry: it fits the rectangle to the
 * points and stores them, scaled to that rectangle, both in the program record and as adjusters.
 * Painting, outline and bounds get the points back through GetEndPoints, while the hit test takes
 * them from the adjusters; both go through MapEnds. Creation and adjustment drags keep their
 * starting points in file-level variables, so the begin message has to come before its drag
 * messages.
 */
#include "engine/objects/richline.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/drawing/decorations.h"
#include "engine/drawing/geometry.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

IMPLEMENT_FIGURE_CLASS(CRichLine, CRectCom);

namespace {

constexpr std::uint16_t kLineAction = 1;  // 画直线 x1 y1 x2 y2
// Five 16-bit words: the action and two coordinate pairs. SetEndPoints writes exactly this many
// bytes and GetEndPoints refuses a shorter record.
constexpr std::size_t kLineProgramBytes = 10;
constexpr std::uint16_t kButtonKindBits = 0x4000;  // adjuster kind 2 in the top bits of x
constexpr int kHitTolerancePixels = 4;

// Null until SetLineEndDialog installs a function; EditEndStyle then returns false and leaves the
// styles alone.
LineEndDialogFn g_lineEndDialog = nullptr;

// One creation drag and one adjustment run at a time (one GUI thread, modal drags).
CPoint g_lineCreateStart;
CPoint g_adjustFirst;
CPoint g_adjustSecond;

// Handle codes run downwards, so HIT_TOPLEFT is the upper end of the range and HIT_RIGHT the
// lower.
bool IsResizeHandle(int hit) { return hit <= HIT_TOPLEFT && hit >= HIT_RIGHT; }

// A drag component this short is no drag: the line would be too short to see.
int Snapped(int v) { return std::abs(static_cast<std::int64_t>(v)) <= LINE_SNAP_DISTANCE ? 0 : v; }

// The sum is formed in 64 bits and then clamped, so a drag near the edge of the int range stops
// there instead of overflowing.
CPoint Plus(CPoint a, std::int64_t dx, std::int64_t dy) {
    return {plat::SaturateInt(a.x + dx), plat::SaturateInt(a.y + dy)};
}

// Grows into to the union of both rectangles.
void Join(CRect& into, const CRect& r) {
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// Scales v from lo..lo+extent to 0..DRAW_COORD_MAX. With lo 100 and extent 200, v 100 gives 0 and
// v 300 gives DRAW_COORD_MAX. The extent is the divisor, which is why SetEndPoints widens a flat
// rectangle first.
std::uint16_t GridPosition(std::int32_t v, std::int32_t lo, std::int64_t extent) {
    return static_cast<std::uint16_t>(
        plat::MulDiv(plat::SaturateInt(std::int64_t{v} - lo), DRAW_COORD_MAX, plat::SaturateInt(extent)));
}

}  // namespace

// Returns the function installed before, so a caller can put it back.
LineEndDialogFn SetLineEndDialog(LineEndDialogFn dialog) { return std::exchange(g_lineEndDialog, dialog); }

// A line has no area to fill and no resize handles; its length changes by dragging the end
// adjusters instead.
CRichLine::CRichLine() { flags = (flags & ~(OF_FILL | OF_SIZE)) | OF_ROTATE | OF_FLIP; }

void CRichLine::Serialize(plat::Archive& ar) {
    CRectCom::Serialize(ar);
    // The same array drives writing and reading, so its order is the stored format: second end
    // before first, length before width, button placement last. Reordering it would make existing
    // records load wrongly.
    std::uint8_t* bytes[7] = {&lengthStep2, &lengthStep1, &widthStep2, &widthStep1, &kind2, &kind1, &buttonPlacement};
    if (ar.IsStoring()) {
        for (std::uint8_t* b : bytes) ar.writer().u8(*b);
        return;
    }
    plat::ByteReader& r = ar.reader();
    r.require(7);
    for (std::uint8_t* b : bytes) *b = r.u8();
}

// ---------------------------------------------------------------------------------------
// End points

void CRichLine::SetEndPoints(CPoint p1, CPoint p2) {
    // Normalizing loses which point came first; the scaled coordinates below keep it. For a line
    // from (300,50) to (100,80) the rectangle starts at x 100, x1 becomes DRAW_COORD_MAX and x2
    // becomes 0.
    CRect r = CRect{p1.x, p1.y, p2.x, p2.y}.Normalized();
    // A level or upright line would have a side of zero. The rectangle is widened right or down
    // only, so both points of a level line get y 0 and lie on its top edge.
    if (r.Width() < MIN_CREATE_SIZE) r.right = plat::SaturateInt(std::int64_t{r.left} + MIN_CREATE_SIZE);
    if (r.Height() < MIN_CREATE_SIZE) r.bottom = plat::SaturateInt(std::int64_t{r.top} + MIN_CREATE_SIZE);
    rect = r;
    const std::uint16_t x1 = GridPosition(p1.x, r.left, r.Width());
    const std::uint16_t y1 = GridPosition(p1.y, r.top, r.Height());
    const std::uint16_t x2 = GridPosition(p2.x, r.left, r.Width());
    const std::uint16_t y2 = GridPosition(p2.y, r.top, r.Height());

    std::uint8_t program[kLineProgramBytes];
    const std::uint16_t words[5] = {kLineAction, x1, y1, x2, y2};
    for (int i = 0; i < 5; ++i) WriteWordLE(program + 2 * i, words[i]);
    SetProperty(PROPKEY_PROGRAM, program, sizeof program);

    // Order matters: adjusters 0 and 1 are the line's ends and the buttons follow from 2 on.
    // OnMessage and ButtonEnd tell them apart by these indexes.
    std::vector<std::uint16_t> adjusters = {MakeAdjusterWord(x1, 0), MakeAdjusterWord(y1, 0),
                                            MakeAdjusterWord(x2, 0), MakeAdjusterWord(y2, 0)};
    const auto button = [&](std::uint16_t x, std::uint16_t y) {
        adjusters.push_back(static_cast<std::uint16_t>((x & ADJ_POS_MASK) | kButtonKindBits));
        adjusters.push_back(static_cast<std::uint16_t>(y & ADJ_POS_MASK));
    };
    // A button sits on the end it edits. With both, adjuster 2 is the first end's and 3 the
    // second's; a single button is always 2. Any other value gives no button. The record is built
    // here only, so a new buttonPlacement takes effect at the next SetEndPoints.
    switch (buttonPlacement) {
    case LINE_BUTTON_SECOND: button(x2, y2); break;
    case LINE_BUTTON_FIRST: button(x1, y1); break;
    case LINE_BUTTONS_BOTH:
        button(x1, y1);
        button(x2, y2);
        break;
    default: break;
    }
    std::vector<std::uint8_t> bytes(adjusters.size() * 2);
    for (std::size_t i = 0; i < adjusters.size(); ++i) WriteWordLE(&bytes[2 * i], adjusters[i]);
    SetProperty(PROPKEY_ADJUSTERS, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
}

// Turns grid points into points relative to origin, the figure's top left in the caller's frame.
// It always returns a value, which BandHit relies on when it dereferences the result unchecked.
std::optional<std::pair<CPoint, CPoint>> CRichLine::MapEnds(CPoint a, CPoint b, CPoint origin) const {
    CPoint p1 = MapDrawPoint(a, origin);
    CPoint p2 = MapDrawPoint(b, origin);
    // The segment turns about its own middle, not about the rectangle's centre.
    const CPoint mid{plat::Mid(p1.x, p2.x), plat::Mid(p1.y, p2.y)};
    RotatePoint(mid, p1, rotation);
    RotatePoint(mid, p2, rotation);
    return std::make_pair(p1, p2);
}

std::optional<std::pair<CPoint, CPoint>> CRichLine::GetEndPoints(CPoint origin) const {
    std::uint16_t n = 0;
    const std::uint8_t* program = GetProperty(PROPKEY_PROGRAM, &n);
    // A record too short to hold both points holds none.
    if (!program || n < kLineProgramBytes) return std::nullopt;
    // The action word at offset 0 is skipped unread; the coordinates follow at offsets 2, 4, 6 and
    // 8.
    const CPoint a{ReadWordLE(program + 2), ReadWordLE(program + 4)};
    const CPoint b{ReadWordLE(program + 6), ReadWordLE(program + 8)};
    return MapEnds(a, b, origin);
}

// ---------------------------------------------------------------------------------------
// End styles

LineEndStyle CRichLine::EndStyle(LineEnd end) const {
    if (end == LineEnd::First) return {kind1, lengthStep1, widthStep1};
    return {kind2, lengthStep2, widthStep2};
}

void CRichLine::SetEndStyle(LineEnd end, const LineEndStyle& s) {
    if (end == LineEnd::First) {
        kind1 = s.kind;
        lengthStep1 = s.lengthStep;
        widthStep1 = s.widthStep;
    } else {
        kind2 = s.kind;
        lengthStep2 = s.lengthStep;
        widthStep2 = s.widthStep;
    }
}

// The style that is safe to hand to the drawing code. One byte out of range replaces the whole
// style: a valid kind with length step 0 gives {0, 1, 1}. The stored bytes stay as they were, so
// saving the figure keeps them.
LineEndStyle CRichLine::DrawnEndStyle(LineEnd end) const {
    const LineEndStyle s = EndStyle(end);
    const auto step = [](std::uint8_t v) { return v >= 1 && v <= 3; };
    if (s.kind >= DECORATION_KIND_COUNT || !step(s.lengthStep) || !step(s.widthStep)) return {0, 1, 1};
    return s;
}

// Adjuster 3 exists only when both ends have a button, and is then the second end's. Adjuster 2 is
// the first end's unless the second end has the only button.
LineEnd CRichLine::ButtonEnd(int adjuster) const {
    return (adjuster == 3 || buttonPlacement == LINE_BUTTON_SECOND) ? LineEnd::Second : LineEnd::First;
}

// Returns true only when the dialog accepted; otherwise the stored bytes are untouched.
bool CRichLine::EditEndStyle(LineEnd end, std::optional<CPoint> screenPoint) {
    if (!g_lineEndDialog) return false;
    // The dialog is shown what is drawn, so a byte it has no entry for never reaches it.
    LineEndStyle style = DrawnEndStyle(end);
    if (!g_lineEndDialog(style, screenPoint)) return false;
    SetEndStyle(end, style);
    return true;
}

// ---------------------------------------------------------------------------------------
// Hit test, outline, bounds

bool CRichLine::BandHit(IObjectView* view, CPoint origin, CPoint point) const {
    std::uint16_t n = 0;
    const std::uint8_t* adjusters = GetProperty(PROPKEY_ADJUSTERS, &n);
    if (!view || !adjusters || n < 2 * ADJUSTER_SIZE) return false;
    const AdjusterFields a = DecodeAdjusterWords(adjusters);
    const AdjusterFields b = DecodeAdjusterWords(adjusters + ADJUSTER_SIZE);
    const auto ends = MapEnds(a.pos, b.pos, origin);
    // The tolerance is fixed in pixels, so it is converted to logical units to feel the same at
    // any zoom. Signs are dropped because an axis may run the other way, and the larger axis
    // counts.
    const CSize t = view->DPtoLP(CSize{kHitTolerancePixels, kHitTolerancePixels});
    return SegmentHit(ends->first, ends->second, point, std::max(std::abs(t.cx), std::abs(t.cy)));
}

int CRichLine::HitTest(IObjectView* view, const CRect& objectRect, const CRect& bounds, CPoint point, int* kind,
                       int* direction) {
    int hit = CRectCom::HitTest(view, objectRect, bounds, point, kind, direction);
    // A line has no resize handles; where one would be (the middle of a level or upright
    // line lies on an edge middle) the line itself is what is under the pointer.
    if (IsResizeHandle(hit)) hit = HIT_BODY;
    // Adjuster hits are final here; only a body hit still has to prove that it is near the line
    // and not just inside the rectangle.
    if (hit != HIT_BODY) return hit;
    if (!view) return HIT_NONE;
    // Only the top left corner is converted along with the point, since it is the origin BandHit
    // needs.
    CPoint corners[2] = {{objectRect.left, objectRect.top}, point};
    view->DPtoLP(corners, 2);
    return BandHit(view, corners[0], corners[1]) ? HIT_BODY : HIT_NONE;
}

std::unique_ptr<plat::OutlineRecording> CRichLine::MakeMetafile() {
    auto outline = std::make_unique<plat::OutlineRecording>();
    if (const auto ends = GetEndPoints({0, 0})) {
        plat::Dc dc(*outline);
        dc.MoveTo(ends->first);
        dc.LineTo(ends->second);
    }
    return outline;
}

CRect CRichLine::DecoratedBounds(CPoint p1, CPoint p2) const {
    const LineEndStyle s1 = DrawnEndStyle(LineEnd::First);
    const LineEndStyle s2 = DrawnEndStyle(LineEnd::Second);
    CRect b;
    // The second end's style goes before the first's, as in the DrawDecoratedLine call; the two
    // must agree or the bounds would belong to swapped decorations.
    GetDecoratedLineBounds(b, p1, p2, lineStyle, LineWidthLogical(), s2.kind, s2.lengthStep, s2.widthStep, s1.kind,
                           s1.lengthStep, s1.widthStep);
    return b;
}

// ---------------------------------------------------------------------------------------
// Messages

int CRichLine::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_CREATEBEGIN:
        if (param) g_lineCreateStart = *static_cast<const CPoint*>(param);
        return CRectCom::OnMessage(code, param, result);
    case OM_CREATEDRAG: {
        const auto* msg = static_cast<const CreateDragMessage*>(param);
        if (!msg || (msg->message != WM_MOUSEMOVE && msg->message != WM_TIMER && msg->message != WM_LBUTTONUP))
            return OMR_CREATESKIP;
        // Each component is snapped by itself, so a long sideways drag with a tiny vertical part
        // gives an exactly level line.
        const int dx = Snapped(msg->offset.x);
        const int dy = Snapped(msg->offset.y);
        auto* slot = static_cast<MetafileSlot*>(result);
        // No line to show: the outline is dropped, while the rectangle and records keep what the
        // previous drag message set.
        if (dx == 0 && dy == 0) {
            if (slot) slot->reset();
        } else {
            SetEndPoints(g_lineCreateStart, Plus(g_lineCreateStart, dx, dy));
            if (slot) *slot = MakeMetafile();
        }
        return msg->message == WM_LBUTTONUP ? 0 : OMR_CREATECONTINUE;
    }
    case OM_DRAW: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->dc) return 0;
        PaintShadow(*ctx);
        if (const auto ends = GetEndPoints({ctx->rect.left, ctx->rect.top})) {
            const LineEndStyle s1 = DrawnEndStyle(LineEnd::First);
            const LineEndStyle s2 = DrawnEndStyle(LineEnd::Second);
            DrawDecoratedLine(*ctx->dc, ends->first, ends->second, lineStyle, LineWidthLogical(), s2.kind,
                              s2.lengthStep, s2.widthStep, s1.kind, s1.lengthStep, s1.widthStep, lineColor);
        }
        return 0;
    }
    case OM_MOUSEDOWN: {
        auto* ctx = static_cast<ViewMouseContext*>(param);
        if (!ctx || !ctx->point || !ctx->objectRect || !ctx->bounds) return -1;
        const int hit = HitTest(ctx->view, *ctx->objectRect, *ctx->bounds, *ctx->point, nullptr, nullptr);
        // Kept in the context because OM_ADJUSTDRAG picks the end to move by its press's hitCode.
        ctx->hitCode = hit;
        if (hit == HIT_BODY) return OMR_MOVE;
        if (hit == 0 || hit == 1) return OMR_ADJUST;
        if (hit == 2 || hit == 3) {
            std::optional<CPoint> screen;
            if (ctx->view) screen = ctx->view->ClientToScreen(*ctx->point);
            EditEndStyle(ButtonEnd(hit), screen);
            return 0;
        }
        return -1;
    }
    case OM_HITTEST: {
        auto* ctx = static_cast<ViewHitContext*>(param);
        if (!ctx || ctx->mode != HITMODE_TOOLTIP || !ctx->point || !ctx->objectRect || !ctx->bounds)
            return CRectCom::OnMessage(code, param, result);
        int kind = 0;
        int direction = 0;
        const int hit = HitTest(ctx->view, *ctx->objectRect, *ctx->bounds, *ctx->point, &kind, &direction);
        if (hit == HIT_NONE) return -1;
        // Negative codes other than HIT_NONE are not adjusters, so the base class answers for
        // them.
        if (hit < 0) return CRectCom::OnMessage(code, param, result);
        static const std::string endTip = plat::Gbk("拖动此调节器可改变线条方向与长度");
        static const std::string buttonTip = plat::Gbk("按下此按钮可改变端点的类型与尺寸.");
        if (ctx->tooltip) *ctx->tooltip = kind == ADJ_KIND_SQUARE ? endTip : buttonTip;
        return 0;
    }
    case OM_GETBOUNDS: {
        const int answer = CRectCom::OnMessage(code, param, result);
        if (answer != 0 || !param) return answer;
        const auto ends = GetEndPoints({rect.left, rect.top});
        if (!ends) return 0;
        // Turning about its own middle and the end decorations can carry the line outside its
        // rectangle, so its bounds are added to the base answer.
        CRect line = DecoratedBounds(ends->first, ends->second);
        if (shadowDir != 0) {
            const CSize o = ShadowOffset();
            // The line's bounds are joined with a copy moved by the shadow offset: (0,0,100,20)
            // with offset (10,-5) becomes (0,-5,110,20).
            Join(line, CRect{plat::SaturateInt(std::int64_t{line.left} + o.cx),
                             plat::SaturateInt(std::int64_t{line.top} + o.cy),
                             plat::SaturateInt(std::int64_t{line.right} + o.cx),
                             plat::SaturateInt(std::int64_t{line.bottom} + o.cy)});
        }
        Join(*static_cast<CRect*>(param), line);
        return 0;
    }
    case OM_DRAWHANDLES: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (ctx && ctx->window && ctx->dc) DrawAdjusters(*ctx);
        return 0;
    }
    case OM_ADJUSTBEGIN: {
        // A line whose record holds adjusters but no end points has nothing to drag.
        const auto ends = GetEndPoints({rect.left, rect.top});
        if (!ends) return -1;
        g_adjustFirst = ends->first;
        g_adjustSecond = ends->second;
        return 0;
    }
    case OM_ADJUSTDRAG: {
        auto* ctx = static_cast<ViewAdjustContext*>(param);
        auto* slot = static_cast<MetafileSlot*>(result);
        if (slot) slot->reset();
        if (!ctx || !ctx->press || (ctx->press->hitCode != 0 && ctx->press->hitCode != 1)) return 0;
        // Every drag message starts again from the ends saved at the beginning, so dragX and dragY
        // count as the whole distance from there, not as a step since the last message.
        CPoint p1 = g_adjustFirst;
        CPoint p2 = g_adjustSecond;
        CPoint& moved = ctx->press->hitCode == 0 ? p1 : p2;
        moved = Plus(moved, ctx->dragX, ctx->dragY);
        // Close to upright or level is made exactly so, by moving the second point.
        if (std::llabs(std::int64_t{p2.x} - p1.x) <= LINE_SNAP_DISTANCE) p2.x = p1.x;
        if (std::llabs(std::int64_t{p2.y} - p1.y) <= LINE_SNAP_DISTANCE) p2.y = p1.y;
        // Ends that meet leave the figure at its last valid position, with the outline already
        // cleared.
        if (p1 == p2) return 0;
        // The saved ends already contain the turn from MapEnds; keeping the rotation would apply
        // it to them a second time. It must be cleared before MakeMetafile reads the new ends
        // back.
        flags &= ~(OF_MIRROR_H | OF_MIRROR_V);
        rotation = 0;
        SetEndPoints(p1, p2);
        if (slot) *slot = MakeMetafile();
        return 0;
    }
    default:
        return CRectCom::OnMessage(code, param, result);
    }
}
