// What every figure does while it is selected and edited, unless its class knows better:
// the hit test over handles, adjusters and body, the drawing of handles and adjusters, the
// cursor and tooltip over them, the bounds, and resizing and rotating under rotation.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/drawing/geometry.h"
#include "engine/objects/basecom.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/ui/resources.h"

namespace {

// Handles and adjusters are squares of this half size, and this near counts as a hit.
constexpr int kHandlePixels = 4;
// Objects smaller than this in both directions hide their edge middles, rotate handle and
// decorative adjusters: they would cover the object.
constexpr int kBigPixels = 20;
// Room for the handles around a selected object's bounds.
constexpr int kHandleMarginPixels = 20;
// Objects with this type code get no rotate handle: DrawHandles does not draw it and HitTest does
// not report it, so both must test the same code.
constexpr int kRichLineTypeCode = 8;

// Colours hold red in the lowest byte, then green, then blue. Yellow, which is red plus green, is
// therefore 0x0000FFFF, and cyan is 0x00FFFF00.
constexpr plat::Colour kBlack = 0x000000;
constexpr plat::Colour kGrey = 0xC0C0C0;
constexpr plat::Colour kWhite = 0xFFFFFF;
constexpr plat::Colour kCyan = 0x00FFFF00;
constexpr plat::Colour kYellow = 0x0000FFFF;

// One adjustment drag runs at a time (one GUI thread, modal drag), so one remembered
// starting state serves every object.
CRect g_adjustStartRect;
// Set together with g_adjustStartRect by OM_ADJUSTBEGIN and read on each OM_ADJUSTDRAG, so a drag
// is worked out from the state at its start and not from the previous step.
std::int32_t g_adjustStartRotation = 0;

// A stored rotation may be any int32 read from a file. Turning by it is turning by what is
// left of it after whole turns, and that can be negated or offset by a quarter without
// overflowing; rotations within one turn stay exactly as they are.
int WithinOneTurn(std::int32_t angle) { return angle % 3600; }

// One long side is enough, so a line of 64 by 3 pixels is big. Sizes must be in device pixels,
// which is why the drawing code converts its logical sizes before asking.
bool IsBig(std::int64_t width, std::int64_t height) { return width >= kBigPixels || height >= kBigPixels; }

// The sum is taken in 64 bits because two int32 edges can exceed an int32 together; their mean
// always fits.
CPoint CentreOf(const CRect& r) {
    return {static_cast<std::int32_t>((std::int64_t{r.left} + r.right) / 2),
            static_cast<std::int32_t>((std::int64_t{r.top} + r.bottom) / 2)};
}

CPoint Offset(CPoint p, std::int64_t dx, std::int64_t dy) {
    return {plat::SaturateInt(p.x + dx), plat::SaturateInt(p.y + dy)};
}

// The angle is in tenths of a degree, growing clockwise on the screen: 0 points right and -900
// points up. A negative distance goes the opposite way, which the resizing code uses to push a
// centre back.
CPoint Along(CPoint from, int angle, std::int64_t distance) {
    CPoint out;
    PolarPoint(out, from, angle, plat::SaturateInt(distance));
    return out;
}

// Shifts r so that its centre lands on target, size unchanged.
void ShiftCentreTo(CRect& r, CPoint target) {
    const CPoint c = CentreOf(r);
    const std::int64_t dx = std::int64_t{target.x} - c.x;
    const std::int64_t dy = std::int64_t{target.y} - c.y;
    r = {plat::SaturateInt(r.left + dx), plat::SaturateInt(r.top + dy), plat::SaturateInt(r.right + dx),
         plat::SaturateInt(r.bottom + dy)};
}

// Kinds 1 and 2 sitting on an edge are moved off it along the screen axes, so they never
// hide the resize handle beneath them.
void PushOutwards(CPoint& q, const AdjusterFields& a, CSize tolerance) {
    // Must run after the point has been rotated, since the shift follows the screen axes. With a
    // tolerance of 4 an adjuster at x 0 moves 12 to the left, clear of a handle reaching only 4
    // from its edge; one in a corner moves along both axes. HitTest and DrawAdjusters both call
    // this, so the spot that reacts is the spot that is drawn.
    if (a.kind != ADJ_KIND_YELLOW && a.kind != ADJ_KIND_BUTTON) return;
    const std::int64_t dx = 3 * std::int64_t{tolerance.cx};
    const std::int64_t dy = 3 * std::int64_t{tolerance.cy};
    if (a.pos.x == 0) q = Offset(q, -dx, 0);
    if (a.pos.x == DRAW_COORD_MAX) q = Offset(q, dx, 0);
    if (a.pos.y == 0) q = Offset(q, 0, -dy);
    if (a.pos.y == DRAW_COORD_MAX) q = Offset(q, 0, dy);
}

// The limits are inclusive, so a tolerance of 4 accepts a difference of exactly 4. Differences are
// taken in 64 bits because far apart int32 coordinates would overflow.
bool Near(CPoint a, CPoint b, std::int64_t tx, std::int64_t ty) {
    return std::llabs(std::int64_t{a.x} - b.x) <= tx && std::llabs(std::int64_t{a.y} - b.y) <= ty;
}

void Square(plat::Dc& dc, CPoint p, CSize t) {
    dc.Rectangle(plat::SaturateInt(std::int64_t{p.x} - t.cx), plat::SaturateInt(std::int64_t{p.y} - t.cy),
                 plat::SaturateInt(std::int64_t{p.x} + t.cx), plat::SaturateInt(std::int64_t{p.y} + t.cy));
}

// The picture of a kind-2 adjuster; a null image when it does not load, and then no button
// is drawn.
const QImage& AdjusterButtonImage() {
    // Built on the first call and kept until the program ends, so a picture that failed to load is
    // not tried again. The resources are set up before the ":/" path is opened.
    static const QImage image = [] {
        plat::EnsureResources();
        return QImage(QStringLiteral(":/bitmaps/adjbutton.png")).convertToFormat(QImage::Format_RGB32);
    }();
    return image;
}

// Index 0: left and right middles, 1: top and bottom middles.
std::pair<ViewCursor, ViewCursor> EdgeCursors(std::int32_t r) {
    using enum ViewCursor;
    // Tests run in order, each taking what the earlier ones left. At a rotation of 900 the left
    // and right middles have moved to the top and bottom, so the first cursor becomes SizeNS.
    if (r < 300 || r > 3400) return {SizeWE, SizeNS};
    if (r < 500) return {SizeNWSE, SizeNESW};
    if (r < 1300) return {SizeNS, SizeWE};
    if (r < 1500) return {SizeNESW, SizeNWSE};
    if (r < 2100) return {SizeWE, SizeNS};
    if (r < 2500) return {SizeNWSE, SizeNESW};
    if (r < 3100) return {SizeNS, SizeWE};
    return {SizeNESW, SizeNWSE};
}

// Index 0: top-left and bottom-right, 1: top-right and bottom-left.
std::pair<ViewCursor, ViewCursor> CornerCursors(std::int32_t r) {
    using enum ViewCursor;
    // Turning by 450 brings the top-left corner to the top of the figure, where pulling it means
    // moving up and down, so 200 to 699 gives SizeNS for the first pair.
    if (r < 200 || r > 3400) return {SizeNWSE, SizeNESW};
    if (r < 700) return {SizeNS, SizeWE};
    if (r < 1100) return {SizeNESW, SizeNWSE};
    if (r < 1600) return {SizeWE, SizeNS};
    if (r < 1900) return {SizeNWSE, SizeNESW};
    if (r < 2400) return {SizeNS, SizeWE};
    if (r < 2900) return {SizeNESW, SizeNWSE};
    return {SizeWE, SizeNS};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Handles and adjusters

std::array<CPoint, 9> CBaseCom::HandlePoints(const CRect& r, CSize s) const {
    // The order is a contract: clockwise from the top-left, even indexes are corners and odd ones
    // edge middles, and 8 is the rotate handle, three half sizes left of the bottom-left corner.
    // HitTest and DrawHandles rely on the parity, and kHandleCodes follows the same order. r and s
    // must share one unit, pixels when testing and logical units when drawing.
    const CPoint c = CentreOf(r);
    std::array<CPoint, 9> p{{
        {r.left, r.top},
        {c.x, r.top},
        {r.right, r.top},
        {r.right, c.y},
        {r.right, r.bottom},
        {c.x, r.bottom},
        {r.left, r.bottom},
        {r.left, c.y},
        {plat::SaturateInt(std::int64_t{r.left} - 3 * std::int64_t{s.cx}), r.bottom},
    }};
    for (CPoint& point : p) RotatePoint(c, point, rotation);
    return p;
}

AdjusterFields CBaseCom::DecodeAdjuster(const std::uint8_t*& cursor) {
    // The caller's cursor moves on by one record with each call, so loops over adjusters decode a
    // record first and only then decide to skip it.
    const AdjusterFields a = DecodeAdjusterWords(cursor);
    cursor += ADJUSTER_SIZE;
    return a;
}

// Returns an adjuster's index from 0 up, or a HIT_ code. Adjusters are tried first, then handles,
// then the body, so the small targets win over the area beneath them. objectRect and point are in
// device pixels. kind and direction are written only when an adjuster is hit, so callers must
// preset them. A locked object answers only for its body.
int CBaseCom::HitTest(IObjectView* view, const CRect& objectRect, const CRect&, CPoint point, int* kind,
                      int* direction) {
    const CRect& d = objectRect;
    if (!(flags & OF_LOCKED)) {
        const bool big = IsBig(d.Width(), d.Height());

        std::uint16_t length = 0;
        const std::uint8_t* adjusters = GetProperty(PROPKEY_ADJUSTERS, &length);
        // Adjusters live in logical units; without a view there is no mapping to test them in.
        if (adjusters && view) {
            CPoint p = point;
            view->DPtoLP(&p, 1);
            CPoint corners[2] = {{d.left, d.top}, {d.right, d.bottom}};
            view->DPtoLP(corners, 2);
            const CPoint origin = corners[0];
            // Half the size comes from the stored logical rect, not from the converted pixel
            // corners, so pixel rounding of the far corner does not shift the centre.
            // DrawAdjusters computes it the same way.
            const CPoint centre = Offset(origin, (std::int64_t{rect.right} - rect.left) / 2,
                                         (std::int64_t{rect.bottom} - rect.top) / 2);
            // Four pixels expressed in logical units, so the reach of an adjuster on the screen
            // does not change with the zoom.
            const CSize tolerance = view->DPtoLP(CSize{kHandlePixels, kHandlePixels});
            const std::uint8_t* cursor = adjusters;
            // The division drops a trailing partial record, so the loop stays within the
            // property's length.
            const int count = length / ADJUSTER_SIZE;
            for (int i = 0; i < count; ++i) {
                const AdjusterFields a = DecodeAdjuster(cursor);
                if (a.kind == ADJ_KIND_HIDDEN) continue;
                CPoint q = MapDrawPoint(a.pos, origin);
                RotatePoint(centre, q, rotation);
                // Square adjusters react at any size; the other kinds only on a big object,
                // matching what DrawAdjusters shows.
                if (a.kind != ADJ_KIND_SQUARE && !big) continue;
                PushOutwards(q, a, tolerance);
                if (Near(q, p, tolerance.cx, tolerance.cy)) {
                    if (kind) *kind = a.kind;
                    if (direction) *direction = a.direction;
                    return i;
                }
            }
        }

        static constexpr int kHandleCodes[8] = {HIT_TOPLEFT,     HIT_TOP,    HIT_TOPRIGHT,   HIT_RIGHT,
                                                HIT_BOTTOMRIGHT, HIT_BOTTOM, HIT_BOTTOMLEFT, HIT_LEFT};
        const std::array<CPoint, 9> handles = HandlePoints(d, {kHandlePixels, kHandlePixels});
        const auto hit = std::find_if(handles.begin(), handles.end(), [&](CPoint h) {
            return Near(point, h, kHandlePixels, kHandlePixels);
        });
        if (hit != handles.end()) {
            const auto k = hit - handles.begin();
            if (k == 8) {
                if ((flags & OF_ROTATE) && big && TypeCode() != kRichLineTypeCode) return HIT_ROTATE;
            } else if (k % 2 == 0 || big) {
                return kHandleCodes[k];
            }
        }
    }

    CPoint p = point;
    // The point is turned back instead of turning the rectangle, so a plain upright test is
    // enough. The rotation is reduced to one turn before the minus sign because the smallest int32
    // cannot be negated. The right and bottom edges do not belong to the body.
    RotatePoint(CentreOf(d), p, -WithinOneTurn(rotation));
    const bool inside = p.x >= d.left && p.x < d.right && p.y >= d.top && p.y < d.bottom;
    return inside ? HIT_BODY : HIT_NONE;
}

void CBaseCom::DrawHandles(plat::Dc& dc, const CRect& r) const {
    // r is in logical units here, so the handle size is converted to them, while the object's size
    // is converted to pixels to get the same big or small answer as HitTest.
    const CSize t = dc.DPtoLP(CSize{kHandlePixels, kHandlePixels});
    const std::array<CPoint, 9> points = HandlePoints(r, t);
    const CSize pixels = dc.LPtoDP(CSize{plat::SaturateInt(r.Width()), plat::SaturateInt(r.Height())});
    const bool big = IsBig(pixels.cx, pixels.cy);
    const bool locked = (flags & OF_LOCKED) != 0;

    const plat::Brush oldBrush = dc.GetBrush();
    // The circle is drawn before the pen is changed and so is outlined with whatever pen the
    // caller had selected; only the squares use the black or grey one.
    if ((flags & OF_ROTATE) && !locked && big && TypeCode() != kRichLineTypeCode) {
        dc.SelectBrush(plat::Brush::Solid(kCyan));
        const CPoint c = points[8];
        dc.Ellipse(plat::SaturateInt(std::int64_t{c.x} - t.cx), plat::SaturateInt(std::int64_t{c.y} - t.cy),
                   plat::SaturateInt(std::int64_t{c.x} + t.cx), plat::SaturateInt(std::int64_t{c.y} + t.cy));
    }
    const plat::Pen oldPen = dc.SelectPen(plat::Pen::Make(plat::PS_SOLID, 0, locked ? kGrey : kBlack));
    dc.SelectBrush(plat::Brush::Solid(kWhite));
    for (int k = 0; k < 8; ++k)
        if (k % 2 == 0 || big) Square(dc, points[k], t);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// Repeats the geometry of HitTest step by step: map, rotate about the centre, push outwards. A
// change to one must be made in the other, or adjusters would react away from where they are seen.
// The caller's pen and brush are put back at the end.
void CBaseCom::DrawAdjusters(const ViewDrawContext& ctx) const {
    if (!ctx.dc) return;
    std::uint16_t length = 0;
    const std::uint8_t* adjusters = GetProperty(PROPKEY_ADJUSTERS, &length);
    if (!adjusters) return;
    plat::Dc& dc = *ctx.dc;
    const bool locked = (flags & OF_LOCKED) != 0;

    const plat::Pen oldPen = dc.SelectPen(plat::Pen::Make(plat::PS_SOLID, 0, locked ? kGrey : kBlack));
    const plat::Brush oldBrush = dc.GetBrush();
    const CPoint origin{ctx.rect.left, ctx.rect.top};
    const CPoint centre =
        Offset(origin, (std::int64_t{rect.right} - rect.left) / 2, (std::int64_t{rect.bottom} - rect.top) / 2);
    const CSize pixels =
        dc.LPtoDP(CSize{plat::SaturateInt(ctx.rect.Width()), plat::SaturateInt(ctx.rect.Height())});
    const bool big = IsBig(pixels.cx, pixels.cy);
    const CSize t = dc.DPtoLP(CSize{kHandlePixels, kHandlePixels});

    const std::uint8_t* cursor = adjusters;
    const int count = length / ADJUSTER_SIZE;
    for (int i = 0; i < count; ++i) {
        const AdjusterFields a = DecodeAdjuster(cursor);
        if (a.kind == ADJ_KIND_HIDDEN) continue;
        CPoint q = MapDrawPoint(a.pos, origin);
        RotatePoint(centre, q, rotation);
        // Squares are drawn even on locked or small objects, with a grey outline when locked; the
        // remaining kinds are left out in both cases.
        if (a.kind == ADJ_KIND_SQUARE) {
            dc.SelectBrush(plat::Brush::Solid(kWhite));
            Square(dc, q, t);
            continue;
        }
        if (locked || !big) continue;
        PushOutwards(q, a, t);
        if (a.kind == ADJ_KIND_YELLOW) {
            dc.SelectBrush(plat::Brush::Solid(kYellow));
            Square(dc, q, t);
        } else if (a.kind == ADJ_KIND_BUTTON) {
            DrawBitmapAnchored(dc, q.x, q.y, AdjusterButtonImage(), BMP_ALIGN_HCENTER | BMP_ALIGN_VCENTER);
        }
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// ---------------------------------------------------------------------------------------
// Cursor and tooltip

bool CBaseCom::SetHandleCursor(IObjectView* view, int hitCode, int kind, int direction) const {
    // Returns true even without a view, because the result tells whether a cursor was decided, not
    // whether one was shown. OM_HITTEST turns false into -1.
    const auto set = [view](ViewCursor c) {
        if (view) view->SetViewCursor(c);
        return true;
    };
    if (flags & OF_LOCKED) return set(ViewCursor::Arrow);
    if (hitCode >= 0) {
        // For an adjuster the direction decides first; only direction 0 leaves the choice to the
        // kind, and a direction outside 0 to 3 is refused.
        switch (direction) {
        case 0: break;
        case 1: return set(ViewCursor::SizeWE);
        case 2: return set(ViewCursor::SizeNS);
        case 3: return set(ViewCursor::MoveHandler);
        default: return false;
        }
        switch (kind) {
        case ADJ_KIND_SQUARE: return set(ViewCursor::MoveResizer);
        case ADJ_KIND_YELLOW: return set(ViewCursor::MoveHandler);
        case ADJ_KIND_BUTTON: return set(ViewCursor::HandCursor);
        default: return true;  // no cursor of its own: the one shown stays
        }
    }
    // Opposite handles share a cursor because they move along the same line, so one pair covers
    // four handles. The tables are indexed by the object's rotation in tenths of a degree.
    switch (hitCode) {
    case HIT_ROTATE: return set(ViewCursor::RotateCursor);
    case HIT_BODY: return set(ViewCursor::SizeAll);
    case HIT_LEFT:
    case HIT_RIGHT: return set(EdgeCursors(rotation).first);
    case HIT_TOP:
    case HIT_BOTTOM: return set(EdgeCursors(rotation).second);
    case HIT_TOPLEFT:
    case HIT_BOTTOMRIGHT: return set(CornerCursors(rotation).first);
    case HIT_TOPRIGHT:
    case HIT_BOTTOMLEFT: return set(CornerCursors(rotation).second);
    default: return false;
    }
}

// The texts are static so that the returned pointers stay valid after the call; OM_HITTEST hands
// them on to its caller. Null means there is no tooltip, as for the body.
const char* CBaseCom::HandleTooltip(int hitCode, int kind) const {
    static const std::string rotate = plat::Gbk("拖动此调节器可旋转对象");
    static const std::string resize = plat::Gbk("拖动此调节器可改变尺寸");
    static const std::string square = plat::Gbk("拖动此调节器可调整对象局部尺寸");
    static const std::string yellow = plat::Gbk("拖动此调节器可调整对象内部结构");
    static const std::string button = plat::Gbk("按动此按钮可设定对象内部结构");
    if (hitCode == HIT_ROTATE) return rotate.c_str();
    // Relies on the numeric order of the codes: the eight resize handles must lie in one run from
    // HIT_TOPLEFT down to HIT_RIGHT, with HIT_ROTATE outside it.
    if (hitCode <= HIT_TOPLEFT && hitCode >= HIT_RIGHT) return resize.c_str();
    if (hitCode >= 0) {
        switch (kind) {
        case ADJ_KIND_SQUARE: return square.c_str();
        case ADJ_KIND_YELLOW: return yellow.c_str();
        case ADJ_KIND_BUTTON: return button.c_str();
        default: return nullptr;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Bounds and the rectangle under rotation

CRect CBaseCom::BaseBounds(IObjectView* view) const {
    CRect b = rect;
    if (rotation != 0) {
        CPoint corners[4];
        GetRotatedCorners(rect, corners[0], corners[1], corners[2], corners[3], rotation);
        GetPointsBounds(corners, 4, b);
    }
    // The rotate handle and pushed adjusters reach 12 + 4 = 16 pixels out, so a margin of 20
    // covers them. Without a view there is no scale to convert with, and the bare bounds are
    // returned.
    if (view) {
        const CSize m = view->DPtoLP(CSize{kHandleMarginPixels, kHandleMarginPixels});
        b = {plat::SaturateInt(std::int64_t{b.left} - m.cx), plat::SaturateInt(std::int64_t{b.top} - m.cy),
             plat::SaturateInt(std::int64_t{b.right} + m.cx), plat::SaturateInt(std::int64_t{b.bottom} + m.cy)};
    }
    return b;
}

void CBaseCom::ResizeByHandle(CSize offset, int hitCode) {
    // The drag is turned back into the object's own axes, so ex runs along its width and ey along
    // its height. At a rotation of 900 a drag of (0, 50) on the screen becomes (50, 0) and widens
    // the object through its right handle.
    const int theta = WithinOneTurn(rotation);
    CPoint e{offset.cx, offset.cy};
    RotatePoint({0, 0}, e, -theta);
    const std::int64_t ex = e.x;
    const std::int64_t ey = e.y;
    const auto width = [this] { return rect.Width(); };
    const auto height = [this] { return rect.Height(); };

    // A corner code sets two of these flags and an edge code one; each side is then handled by
    // itself, with the centre left by the side before it.
    const bool left = hitCode == HIT_TOPLEFT || hitCode == HIT_BOTTOMLEFT || hitCode == HIT_LEFT;
    const bool top = hitCode == HIT_TOPLEFT || hitCode == HIT_TOPRIGHT || hitCode == HIT_TOP;
    const bool right = hitCode == HIT_TOPRIGHT || hitCode == HIT_BOTTOMRIGHT || hitCode == HIT_RIGHT;
    const bool bottom = hitCode == HIT_BOTTOMLEFT || hitCode == HIT_BOTTOMRIGHT || hitCode == HIT_BOTTOM;

    // g is how much the side moves outwards; a shrinking side stops at the minimum size, and
    // a side of an object already below it moves outwards to reach it.
    if (left) {
        std::int64_t g = -ex;
        if (g < 0) g = -std::min(ex, width() - MIN_RESIZE_SIZE);
        if (g != 0) {
            // The centre is read before the edge moves. As the object rotates about its centre,
            // moving one edge alone would make the opposite side swing, so the centre is placed
            // half the change along the object's axis. Unrotated, 0 to 100 with g = 10 becomes -10
            // to 100 with its centre at 45, and the right side stays at 100.
            const CPoint c = Centre();
            rect.left = plat::SaturateInt(rect.left - g);
            ShiftCentreTo(rect, Along(c, theta, -(g / 2)));
        }
    }
    if (top) {
        std::int64_t g = -ey;
        if (g < 0) g = -std::min(ey, height() - MIN_RESIZE_SIZE);
        if (g != 0) {
            const CPoint c = Centre();
            rect.top = plat::SaturateInt(rect.top - g);
            // theta - 900 is the object's own upward direction, so a positive g moves the centre
            // up by half; the bottom side uses the same angle with a negative distance to go down.
            ShiftCentreTo(rect, Along(c, theta - 900, g / 2));
        }
    }
    if (right) {
        std::int64_t g = ex;
        if (g < 0) g = -std::min(-ex, width() - MIN_RESIZE_SIZE);
        if (g != 0) {
            const CPoint c = Centre();
            rect.right = plat::SaturateInt(rect.right + g);
            ShiftCentreTo(rect, Along(c, theta, g / 2));
        }
    }
    if (bottom) {
        std::int64_t g = ey;
        if (g < 0) g = -std::min(-ey, height() - MIN_RESIZE_SIZE);
        if (g != 0) {
            const CPoint c = Centre();
            rect.bottom = plat::SaturateInt(rect.bottom + g);
            ShiftCentreTo(rect, Along(c, theta - 900, -(g / 2)));
        }
    }
    rect = rect.Normalized();
}

void CBaseCom::SetRectRotated(const CRect& n) {
    if (rotation == 0 || rotation == 3600) {
        rect = n;
        return;
    }
    const int theta = WithinOneTurn(rotation);
    // All four differences are taken before anything moves, because every step below shifts the
    // whole rectangle. They are applied along the object's own axes: adding 10 to both left and
    // right moves the centre by 5 twice, 10 along the rotated width and not along the screen.
    const std::int64_t dL = std::int64_t{n.left} - rect.left;
    const std::int64_t dR = std::int64_t{n.right} - rect.right;
    const std::int64_t dT = std::int64_t{n.top} - rect.top;
    const std::int64_t dB = std::int64_t{n.bottom} - rect.bottom;
    if (dL != 0) {
        const CPoint c = Centre();
        rect.left = plat::SaturateInt(rect.left + dL);
        ShiftCentreTo(rect, Along(c, theta, dL / 2));
    }
    if (dR != 0) {
        const CPoint c = Centre();
        rect.right = plat::SaturateInt(rect.right + dR);
        ShiftCentreTo(rect, Along(c, theta, dR / 2));
    }
    if (dT != 0) {
        const CPoint c = Centre();
        rect.top = plat::SaturateInt(rect.top + dT);
        ShiftCentreTo(rect, Along(c, theta - 900, -(dT / 2)));
    }
    if (dB != 0) {
        const CPoint c = Centre();
        rect.bottom = plat::SaturateInt(rect.bottom + dB);
        ShiftCentreTo(rect, Along(c, theta - 900, -(dB / 2)));
    }
}

// ---------------------------------------------------------------------------------------
// Messages

int CBaseCom::OnMessage(int code, void* param, void* result) {
    // What param and result point to depends on the code, so each case casts them itself.
    // OMR_NOTHANDLED marks a code this class does not know.
    switch (code) {
    case OM_SETCREATECURSOR:
        // Nothing sends it; a caller that names its view gets the cross there.
        if (param) static_cast<IObjectView*>(param)->SetViewCursor(ViewCursor::Cross);
        return 0;
    case OM_MOUSEDOWN: {
        auto* ctx = static_cast<ViewMouseContext*>(param);
        if (!ctx || !ctx->point || !ctx->objectRect || !ctx->bounds) return -1;
        const int hit = HitTest(ctx->view, *ctx->objectRect, *ctx->bounds, *ctx->point, nullptr, nullptr);
        // Stored for every outcome, adjuster indexes included, although those return -1 here; the
        // drag later reads the code from its press context.
        ctx->hitCode = hit;
        if (hit == HIT_BODY) return OMR_MOVE;
        if (hit <= HIT_TOPLEFT && hit >= HIT_ROTATE) return OMR_ADJUST;
        return -1;
    }
    case OM_HITTEST: {
        auto* ctx = static_cast<ViewHitContext*>(param);
        if (!ctx || !ctx->point || !ctx->objectRect || !ctx->bounds) return -1;
        // HitTest leaves both untouched unless an adjuster is hit, so they need defined values
        // before they are passed on.
        int kind = 0;
        int direction = 0;
        const int hit = HitTest(ctx->view, *ctx->objectRect, *ctx->bounds, *ctx->point, &kind, &direction);
        if (hit == HIT_NONE) return -1;
        if (ctx->mode == HITMODE_CURSOR) return SetHandleCursor(ctx->view, hit, kind, direction) ? 0 : -1;
        if (ctx->mode == HITMODE_TOOLTIP) {
            const char* text = HandleTooltip(hit, kind);
            if (!text) return -1;
            if (ctx->tooltip) *ctx->tooltip = text;
            return 0;
        }
        return 0;
    }
    case OM_GETBOUNDS:
        // For this code result is an input: it carries the view, or null for bounds without the
        // handle margin.
        if (param) *static_cast<CRect*>(param) = BaseBounds(static_cast<IObjectView*>(result));
        return 0;
    case OM_DRAWHANDLES: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (ctx && ctx->window && ctx->dc) {
            DrawHandles(*ctx->dc, ctx->rect);
            DrawAdjusters(*ctx);
        }
        return 0;
    }
    case OM_ADJUSTBEGIN:
        g_adjustStartRect = rect;
        g_adjustStartRotation = rotation;
        return 0;
    case OM_ADJUSTDRAG: {
        auto* ctx = static_cast<ViewAdjustContext*>(param);
        if (ctx && ctx->press) {
            const CRect& s = g_adjustStartRect;
            if (ctx->press->hitCode == HIT_ROTATE && ctx->dragX == 0 && ctx->dragY == 0) {
                // The corner is turned to whole units, so measuring its angle again would
                // give a slightly different one: back at the press point nothing has turned.
                rotation = g_adjustStartRotation;
            } else if (ctx->press->hitCode == HIT_ROTATE) {
                // The pressed corner is rebuilt from the starting rectangle and rotation, then
                // moved by the drag. Measuring against the unrotated corner gives the absolute
                // rotation, not an increment.
                const CPoint c = CentreOf(s);
                CPoint q{s.left, s.bottom};
                RotatePoint(c, q, g_adjustStartRotation);
                q = Offset(q, ctx->dragX, ctx->dragY);
                const double turned = std::atan2(double(q.y) - c.y, double(q.x) - c.x) -
                                      std::atan2(double(s.bottom) - c.y, double(s.left) - c.x);
                // The factor is 1800 / pi, from radians to tenths of a degree. For a square 0 to
                // 100 whose bottom-left corner is dragged to the top-left, the angles are -135 and
                // 135 degrees; the difference of -2700 tenths becomes 900 after adding a whole
                // turn.
                int angle = RoundCoord(turned * 572.957795130822);
                if (angle < 0) angle += 3600;
                rotation = angle;
            } else {
                // The rectangle restarts from the remembered one each time because dragX and dragY
                // are applied to the starting state; without this, successive drag messages would
                // add up.
                rect = s;
                ResizeByHandle({ctx->dragX, ctx->dragY}, ctx->press->hitCode);
            }
        }
        if (result) *static_cast<MetafileSlot*>(result) = MakeMetafile();
        return 0;
    }
    case OM_ADJUSTEND:
        return 0;
    default:
        return OMR_NOTHANDLED;
    }
}
