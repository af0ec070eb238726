/*
 * Turns the drag of a figure's adjusters into new adjuster words and matching coordinates in its
 * drawing program, and fills the lighter and darker faces of some figures. RunAdjusterHandler is
 * the way in: it checks the adjuster count and the program's action sequence, then hands the call
 * to the handler of the figure's family. Begin records the starting state in the single g_drag,
 * each Drag works out the whole result again from that start, and EndAdjusterDrag clears it. The
 * rewrite functions address program words by fixed action and argument numbers, so they rely on
 * the sequence check. Shading uses no drag state; it replays ranges of the drawn program as filled
 * paths.
 */
#include "engine/drawing/adjusters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/drawing/adjuster_words.h"
#include "engine/drawing/drawprogram.h"
#include "engine/drawing/geometry.h"
#include "platform/numbers.h"

using plat::Point;
using plat::Rect;

namespace {

constexpr std::int32_t kMax = DRAW_COORD_MAX;  // 8191
constexpr std::size_t kAdjusterBytes = ADJUSTER_SIZE;  // x word, y word

std::int32_t Clamp(std::int32_t u, std::int32_t lo, std::int32_t hi) { return std::clamp(u, lo, hi); }
// Its own inverse, so the same call turns a stored position into the visible one and back: 2000
// becomes 6191, and 6191 becomes 2000.
std::int32_t Mirror(std::int32_t c, bool mirrored) { return mirrored ? kMax - c : c; }
// The sum is formed in 64 bits before it is narrowed, so a very long drag cannot overflow the
// 32-bit addition.
std::int32_t Add(std::int32_t a, std::int32_t b) { return plat::SaturateInt(std::int64_t{a} + b); }

// ---------------------------------------------------------------------------------------
// The words

int AdjusterCount(std::span<const std::uint8_t> adjusters) {
    // Integer division ignores a trailing incomplete adjuster: 10 bytes count as 2 adjusters.
    return static_cast<int>(adjusters.size() / kAdjusterBytes);
}

// Position of adjuster i, axis 0 (x) or 1 (y). The caller has checked that i exists.
std::int32_t AdjPos(std::span<const std::uint8_t> adjusters, int i, int axis) {
    // Adjuster i starts at byte 4 * i and its y word lies 2 bytes further, so the y of adjuster 3
    // is at byte 14. The mask drops the kind or direction bits that share the word.
    return ReadDrawWord(&adjusters[kAdjusterBytes * static_cast<std::size_t>(i) + 2 * static_cast<std::size_t>(axis)]) &
           ADJ_POS_MASK;
}

// Replaces the position bits only; the kind and direction bits stay.
void SetAdjPos(std::span<std::uint8_t> adjusters, int i, int axis, std::int32_t v) {
    // The value is masked, not clamped: 8192 would be stored as 0 and -1 as 8191. Callers must
    // bring v into 0..8191 first.
    std::uint8_t* p = &adjusters[kAdjusterBytes * static_cast<std::size_t>(i) + 2 * static_cast<std::size_t>(axis)];
    const std::uint16_t word = ReadDrawWord(p);
    WriteDrawWord(p, static_cast<std::uint16_t>((word & ~ADJ_POS_MASK) | (static_cast<std::uint32_t>(v) & ADJ_POS_MASK)));
}

// The argument words of a program, by action number and argument number. The program's
// actions have been checked against its kind, so every rule's action exists; a word that
// does not is left alone all the same.
class ProgramWords {
public:
    // Walks the program once and notes where each action starts, because actions differ in length
    // and cannot be found by number otherwise. The walk ends at DA_NONE or at the first action
    // that cannot be read. The object only refers to the program's bytes, so these must outlive
    // it, and writes go straight into them.
    explicit ProgramWords(std::span<std::uint8_t> program) : bytes_(program) {
        std::size_t offset = 0;
        DrawActionView a;
        while (ReadDrawAction(bytes_.data(), bytes_.size(), &offset, &a) && a.code != DA_NONE) {
            actions_.push_back({a.offset, a.argCount});
        }
    }
    // A missing word reads as 0, which the caller cannot tell from a stored 0.
    std::int32_t Get(int action, int arg) const {
        const std::uint8_t* p = At(action, arg);
        return p ? ReadDrawWord(p) : 0;
    }
    // Narrows to 16 bits without the position mask, so a negative value would be stored with its
    // high bits set. The rules therefore have to produce coordinates that fit the frame.
    void Set(int action, int arg, std::int32_t v) {
        if (std::uint8_t* p = At(action, arg)) WriteDrawWord(p, static_cast<std::uint16_t>(v));
    }
    // SetX, SetY and SetPoint reach an action's first point only; later points go through Set with
    // an Arg number.
    void SetX(int action, std::int32_t x) { Set(action, 0, x); }
    void SetY(int action, std::int32_t y) { Set(action, 1, y); }
    void SetPoint(int action, std::int32_t x, std::int32_t y) {
        Set(action, 0, x);
        Set(action, 1, y);
    }

private:
    struct Action {
        std::size_t offset;
        int argCount;
    };
    // An action begins with a 2-byte head followed by 2-byte arguments. For an action at offset
    // 10, argument 3 is at 10 + 2 + 6 = 18.
    std::uint8_t* At(int action, int arg) const {
        if (action < 0 || static_cast<std::size_t>(action) >= actions_.size()) return nullptr;
        const Action& a = actions_[static_cast<std::size_t>(action)];
        if (arg < 0 || arg >= a.argCount) return nullptr;
        return bytes_.data() + a.offset + 2 + 2 * static_cast<std::size_t>(arg);
    }
    std::span<std::uint8_t> bytes_;
    std::vector<Action> actions_;
};

// Argument numbers of the actions with more than one point.
enum Arg : int { X1 = 0, Y1 = 1, X2 = 2, Y2 = 3, X3 = 4, Y3 = 5, RADIUS = 4, SX = 4, SY = 5, EX = 6, EY = 7 };

// ---------------------------------------------------------------------------------------
// The one drag that runs at a time

struct DragState {
    bool active = false;
    AdjusterHandlerId family = AdjusterHandlerId::None;
    // The block arrow and callout handlers leave this at its default, as they accept only adjuster
    // 0.
    int adjuster = 0;
    Point start;        // the dragged adjuster's visible position, frame units
    Point points[4];    // curve and callouts: their points in logical units
    // Kept because Refit is called on every Drag with this starting rectangle, not with the result
    // of the previous Drag.
    Rect rect;          // the figure's rectangle at the start
};
// Shared by all handlers. Begin replaces it as a whole, so nothing from an earlier drag remains
// even if that drag was not ended.
DragState g_drag;

// Refuses a Drag that has no matching Begin, or that names another family or adjuster. The figure
// itself is not remembered, so the caller must pass the same one for the whole drag.
bool DragOf(const AdjusterCall& call, AdjusterHandlerId family) {
    return g_drag.active && g_drag.family == family && g_drag.adjuster == call.adjuster && call.figure;
}

// The view's logical displacement in the figure's own unturned frame.
Point UnturnedDrag(const AdjusterCall& call) {
    // Rotation is in tenths of a degree, 3600 to a turn. Turning the displacement back by the
    // figure's angle lets it be added to points of the unturned rectangle; without this, a figure
    // turned by 900 would move its point at right angles to the mouse.
    Point d = call.logicalDrag;
    RotatePoint({0, 0}, d, -(call.figure->Rotation() % 3600));
    return d;
}

// A frame point of the figure (mirrored as drawn) as a logical point in rect.
Point ToLogical(Point frame, const Rect& r, bool mirrorH, bool mirrorV) {
    // Frame 0 lands on the rectangle's left or top edge and 8191 on its right or bottom edge. With
    // left 100 and width 1000, x = 4096 becomes 100 + 500 = 600.
    const std::int32_t x = Mirror(frame.x, mirrorH);
    const std::int32_t y = Mirror(frame.y, mirrorV);
    return {plat::SaturateInt(r.left + std::int64_t{plat::MulDiv(x, plat::SaturateInt(r.Width()), kMax)}),
            plat::SaturateInt(r.top + std::int64_t{plat::MulDiv(y, plat::SaturateInt(r.Height()), kMax)})};
}

// A logical point as a frame point of the rectangle b.
Point ToFrame(Point p, const Rect& b) {
    // Undoes the scaling of ToLogical but not its mirroring, which is left to the caller. The
    // rectangle must have a width and a height, since both are divisors here; the handlers return
    // early when either is 0.
    return {plat::MulDiv(plat::SaturateInt(std::int64_t{p.x} - b.left), kMax, plat::SaturateInt(b.Width())),
            plat::MulDiv(plat::SaturateInt(std::int64_t{p.y} - b.top), kMax, plat::SaturateInt(b.Height()))};
}

// Needs at least one point, as points[0] is read unconditionally. Right and bottom are the largest
// coordinates themselves, not one past them, so points with equal x give a width of 0.
Rect BoundsOf(const Point* points, int n) {
    Rect b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}

// ---------------------------------------------------------------------------------------
// One adjuster on one axis

struct SingleRule {
    // The axis also selects which mirror flag and which component of the displacement apply.
    int axis;  // 0: x, 1: y
    // Inclusive limits in stored, unmirrored units.
    std::int32_t lo, hi;
    // Receives the value after clamping and must set every word that depends on it, because the
    // program is changed in place and the other words keep what the previous Drag wrote.
    void (*rewrite)(ProgramWords& p, std::int32_t v);
};

void RewriteRoundRect(ProgramWords& p, std::int32_t v) { p.Set(0, RADIUS, v); }

// w is the same distance measured from the opposite edge: v = 2000 puts actions 0 and 4 at 2000
// and action 2 at 6191.
void RewriteParallelogram(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetX(0, v);
    p.SetX(2, w);
    p.SetX(4, v);
}

void RewriteTrapezoid(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetX(0, v);
    p.SetX(1, w);
    p.SetX(4, v);
}

void RewriteOctagon(ProgramWords& p, std::int32_t v) { p.Set(0, RADIUS, v); }  // the bevel

void RewriteTriangle(ProgramWords& p, std::int32_t v) {
    p.SetX(0, v);
    p.SetX(3, v);
    // Keeps a span of 4095 units roughly centred under v and pushes it back inside the frame at
    // either end. v = 6000 gives 3953..8048, v = 1000 gives 0..4095, and v = 7000 would end at
    // 9048, so it becomes 4096..8191.
    std::int32_t x1 = Clamp(v - 2047, 0, kMax);
    std::int32_t x2 = x1 + 4095;
    if (x2 > kMax) {
        x2 = kMax;
        x1 = 4096;
    }
    p.Set(4, X1, x1);
    p.Set(4, X2, x2);
}

void RewriteHexagon(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetX(0, v);
    p.SetX(4, v);
    p.SetX(6, v);
    p.SetX(1, w);
    p.SetX(3, w);
}

void RewriteCross(ProgramWords& p, std::int32_t v) { p.Set(0, RADIUS, v); }  // the corner

// Each inner corner is stored twice, once in each of the two neighbouring faces that
// PaintShadedRuns fills. Both copies must change together or a gap or overlap would show between
// the faces.
void RewriteBevel(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetPoint(3, v, v);
    p.SetPoint(4, w, v);
    p.SetPoint(7, w, v);
    p.SetPoint(8, w, w);
    p.SetPoint(12, w, w);
    p.SetPoint(13, v, w);
    p.SetPoint(17, v, w);
    p.SetPoint(18, v, v);
    // The cap keeps the two corners of action 21 in order. At v = 4095 they would otherwise be
    // 4258 and 3933; with t = 2730 they are 2893 and 5298.
    const std::int32_t t = std::min(v, std::int32_t{2730});
    p.Set(21, X1, t + 163);
    p.Set(21, Y1, t + 163);
    p.Set(21, X2, 8028 - t);
    p.Set(21, Y2, 8028 - t);
}

void RewriteFoldedCorner(ProgramWords& p, std::int32_t v) {
    // g is three times the distance from v to the far edge. For v = 6143 that distance is 2048, so
    // g = 6144, pp = 8191 - 768 = 7423 and q = 8191 - 1536 = 6655. At v = 8191 all of them meet at
    // the edge.
    const std::int32_t g = 24573 - 3 * v;
    const std::int32_t pp = kMax - g / 8;
    const std::int32_t q = kMax - g / 4;
    p.SetY(2, v);
    p.SetX(3, v);
    p.SetY(6, v);
    p.Set(7, X1, pp);
    p.Set(7, X2, pp);
    p.Set(7, Y1, q);
    p.Set(7, Y2, q);
    p.Set(7, X3, q);
    p.Set(7, Y3, v);
    p.SetX(8, v);
    p.SetY(9, v);
}

// Insets the box of action 1 equally on all sides. As v is at most 4095, w is at least 4096 and
// the box cannot turn inside out.
void RewriteDonut(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.Set(1, X1, v);
    p.Set(1, Y1, v);
    p.Set(1, X2, w);
    p.Set(1, Y2, w);
}

void RewriteNoSymbol(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    // For v = 700, k is 800 and its mirror is 7391. The two arcs share one box and get these
    // values swapped, so they stay opposite each other. SX and EY are not written and keep their
    // stored values.
    const std::int32_t k = (8 * v) / 7;
    for (int a : {1, 2}) {
        p.Set(a, X1, v);
        p.Set(a, Y1, v);
        p.Set(a, X2, w);
        p.Set(a, Y2, w);
    }
    p.Set(1, SY, kMax - k);
    p.Set(1, EX, k);
    p.Set(2, SY, k);
    p.Set(2, EX, kMax - k);
}

void RewriteCutCorner(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    // 14/25 is 0.56, close to the 0.5523 with which a cubic Bézier curve follows a quarter circle.
    // v = 1000 gives k = 560 and m = 7631. The other rules with 14/25 place their control points
    // in the same way.
    const std::int32_t k = (14 * v) / 25;
    const std::int32_t m = kMax - k;
    p.SetX(0, v);
    p.Set(1, X1, v);
    p.Set(1, Y1, k);
    p.Set(1, X2, k);
    p.Set(1, Y2, v);
    p.Set(1, Y3, v);
    p.SetY(2, w);
    p.Set(3, X1, k);
    p.Set(3, Y1, w);
    p.Set(3, X2, v);
    p.Set(3, Y2, m);
    p.Set(3, X3, v);
    p.SetX(4, w);
    p.Set(5, X1, w);
    p.Set(5, Y1, m);
    p.Set(5, X2, m);
    p.Set(5, Y2, w);
    p.Set(5, Y3, w);
    p.SetY(6, v);
    p.Set(7, X1, m);
    p.Set(7, Y1, v);
    p.Set(7, X2, w);
    p.Set(7, Y2, k);
    p.Set(7, X3, w);
    p.SetX(8, v);
}

void RewriteDimensionLine(ProgramWords& p, std::int32_t v) {
    p.Set(2, X2, v);
    p.Set(3, X1, kMax - v);
    // 8028 is 8191 - 163, so both ends keep the same margin of 163 beyond v. At the upper limit,
    // 3413, they are 3576 and 4615 and still in order.
    p.Set(6, X1, v + 163);
    p.Set(6, X2, 8028 - v);
}

void RewriteCrossStar(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetPoint(1, v, v);
    p.SetPoint(3, v, w);
    p.SetPoint(5, w, w);
    p.SetPoint(7, w, v);
}

void RewriteHorizontalElbow(ProgramWords& p, std::int32_t v) {
    p.SetX(1, v);
    p.SetX(2, v);
    p.Set(3, X1, v);
}

void RewriteVerticalElbow(ProgramWords& p, std::int32_t v) {
    p.SetY(1, v);
    p.SetY(2, v);
    p.Set(3, Y1, v);
}

void RewriteSmiley(ProgramWords& p, std::int32_t v) {
    // 5733 is the middle of the allowed 4914..6552. There k equals v and the curve is flat; v =
    // 6552 gives k = 6191 and v = 4914 gives k = 5275, bent the other way. Actions 6 and 7 repeat
    // the values of 4 and 5, so both pairs must be kept equal.
    const std::int32_t k = 5733 + ((v - 5733) * 14) / 25;
    p.Set(4, Y1, k);
    p.Set(4, Y2, v);
    p.Set(4, Y3, v);
    p.Set(5, Y1, v);
    p.Set(5, Y2, k);
    p.Set(6, Y1, k);
    p.Set(6, Y2, v);
    p.Set(6, Y3, v);
    p.Set(7, Y1, v);
    p.Set(7, Y2, k);
}

void RewriteCylinder(ProgramWords& p, std::int32_t v) {
    // v is the full height of the end's ellipse and e its half. The lower edge is written as 2 *
    // e, not v, so that the halves match when v is odd: v = 2001 gives e = 1000, k = 560 and a
    // lower edge at 2000.
    const std::int32_t e = v / 2;
    const std::int32_t k = (14 * e) / 25;
    p.SetY(0, e);
    p.SetY(1, kMax - e);
    p.Set(2, Y1, kMax - e + k);
    p.Set(3, Y2, kMax - e + k);
    p.Set(3, Y3, kMax - e);
    p.SetY(4, e);
    p.Set(5, Y1, e - k);
    p.Set(6, Y2, e - k);
    p.Set(6, Y3, e);
    p.SetY(7, e);
    p.Set(8, Y1, e + k);
    p.Set(8, Y2, 2 * e);
    p.Set(8, Y3, 2 * e);
    p.Set(9, Y1, 2 * e);
    p.Set(9, Y2, e + k);
    p.Set(9, Y3, e);
    p.Set(10, Y1, 2 * e);
    p.Set(10, Y2, kMax - e);
}

void RewriteCone(ProgramWords& p, std::int32_t v) {
    // The control points lie 0.56 of the way from v to the bottom: v = 6191 leaves 2000, so k =
    // 6191 + 1120 = 7311. At v = 8191 the curve becomes flat.
    const std::int32_t k = v + ((kMax - v) * 14) / 25;
    p.SetY(1, v);
    p.Set(2, Y1, k);
    p.Set(3, Y2, k);
    p.Set(3, Y3, v);
}

// The corner where the faces meet, (w, v), is stored in actions 9, 12 and 16, and all three must
// agree.
void RewriteCube(ProgramWords& p, std::int32_t v) {
    const std::int32_t w = kMax - v;
    p.SetX(0, v);
    p.SetY(1, v);
    p.SetX(3, w);
    p.SetY(4, w);
    p.SetX(6, v);
    p.SetX(7, v);
    p.SetY(8, v);
    p.SetPoint(9, w, v);
    p.SetX(11, v);
    p.SetPoint(12, w, v);
    p.SetY(14, w);
    p.SetX(15, w);
    p.SetPoint(16, w, v);
    // Both limits take effect at the same v, 5981, since 5981 + 163 = 6144 and 8028 - 5981 = 2047.
    // Beyond it the area of action 17 stops shrinking instead of leaving the frame.
    p.Set(17, Y1, std::min(v + 163, std::int32_t{6144}));
    p.Set(17, X2, std::max(8028 - v, std::int32_t{2047}));
}

// Gives null for families that have a handler of their own. SingleValueHandler uses the result
// without a check, so a family that FindAdjusterHandler sends there must have a case here too.
const SingleRule* SingleRuleOf(AdjusterHandlerId id) {
    static const SingleRule roundRect{0, 0, 4095, RewriteRoundRect};
    static const SingleRule parallelogram{0, 0, kMax, RewriteParallelogram};
    static const SingleRule trapezoid{0, 0, 4095, RewriteTrapezoid};
    static const SingleRule octagon{0, 0, 4095, RewriteOctagon};
    static const SingleRule triangle{0, 0, kMax, RewriteTriangle};
    static const SingleRule hexagon{0, 0, 4095, RewriteHexagon};
    static const SingleRule cross{0, 0, 4095, RewriteCross};
    static const SingleRule bevel{0, 0, 4095, RewriteBevel};
    // The lower limit keeps the fold's derived points well inside the frame: at v = 2047, q is
    // 3583 and pp is 5887.
    static const SingleRule folded{0, 2047, kMax, RewriteFoldedCorner};
    static const SingleRule donut{0, 0, 4095, RewriteDonut};
    static const SingleRule noSymbol{0, 0, 4095, RewriteNoSymbol};
    static const SingleRule cutCorner{0, 0, 4095, RewriteCutCorner};
    static const SingleRule dimension{0, 682, 3413, RewriteDimensionLine};
    static const SingleRule crossStar{0, 0, 4095, RewriteCrossStar};
    static const SingleRule hElbow{0, 0, kMax, RewriteHorizontalElbow};
    static const SingleRule smiley{1, 4914, 6552, RewriteSmiley};
    static const SingleRule cylinder{1, 0, 4095, RewriteCylinder};
    static const SingleRule cone{1, 4095, kMax, RewriteCone};
    static const SingleRule cube{1, 0, kMax, RewriteCube};
    static const SingleRule vElbow{1, 0, kMax, RewriteVerticalElbow};
    switch (id) {
    case AdjusterHandlerId::RoundRect: return &roundRect;
    case AdjusterHandlerId::Parallelogram: return &parallelogram;
    case AdjusterHandlerId::Trapezoid: return &trapezoid;
    case AdjusterHandlerId::Octagon: return &octagon;
    case AdjusterHandlerId::Triangle: return &triangle;
    case AdjusterHandlerId::Hexagon: return &hexagon;
    case AdjusterHandlerId::Cross: return &cross;
    case AdjusterHandlerId::Bevel: return &bevel;
    case AdjusterHandlerId::FoldedCorner: return &folded;
    case AdjusterHandlerId::Donut: return &donut;
    case AdjusterHandlerId::NoSymbol: return &noSymbol;
    case AdjusterHandlerId::CutCorner: return &cutCorner;
    case AdjusterHandlerId::DimensionLine: return &dimension;
    case AdjusterHandlerId::CrossStar: return &crossStar;
    case AdjusterHandlerId::HorizontalElbow: return &hElbow;
    case AdjusterHandlerId::Smiley: return &smiley;
    case AdjusterHandlerId::Cylinder: return &cylinder;
    case AdjusterHandlerId::Cone: return &cone;
    case AdjusterHandlerId::Cube: return &cube;
    case AdjusterHandlerId::VerticalElbow: return &vElbow;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// The shaded faces

struct ShadedRun {
    int first, last;  // actions, inclusive
    enum { Lighten, Scale } how;
    int amount;       // per cent to lighten, or n of n/255
};

// Families without shaded faces get an empty span, and painting them then does nothing. The arrays
// are static, so the returned span stays valid. Their action numbers are the ones the rewrite
// functions use, so a change to a program's layout affects both.
std::span<const ShadedRun> ShadedRunsOf(AdjusterHandlerId id) {
    static const ShadedRun cylinder[] = {{5, 9, ShadedRun::Lighten, 20}};
    static const ShadedRun cube[] = {{7, 11, ShadedRun::Lighten, 20}, {12, 16, ShadedRun::Scale, 205}};
    static const ShadedRun bevel[] = {{1, 5, ShadedRun::Lighten, 20},
                                      {6, 10, ShadedRun::Scale, 155},
                                      {11, 15, ShadedRun::Scale, 205},
                                      {16, 20, ShadedRun::Lighten, 40}};
    static const ShadedRun folded[] = {{6, 9, ShadedRun::Scale, 205}};
    static const ShadedRun smiley[] = {{1, 2, ShadedRun::Scale, 205}};
    switch (id) {
    case AdjusterHandlerId::Cylinder: return cylinder;
    case AdjusterHandlerId::Cube: return cube;
    case AdjusterHandlerId::Bevel: return bevel;
    case AdjusterHandlerId::FoldedCorner: return folded;
    case AdjusterHandlerId::Smiley: return smiley;
    default: return {};
    }
}

void PaintShadedRuns(AdjusterHandlerId id, AdjusterCall& call) {
    if (!call.dc || !call.drawn) return;
    plat::Dc& dc = *call.dc;
    // Replaying actions moves the current position. It is put back at the end so that whatever is
    // drawn next starts where it would have started without the shading.
    const Point position = dc.GetCurrentPosition();
    for (const ShadedRun& run : ShadedRunsOf(id)) {
        const plat::Colour c = run.how == ShadedRun::Lighten ? LightenColour(call.base, run.amount)
                                                             : ScaleColour(call.base, run.amount, 255);
        // The brush must be selected before FillPath, which fills with the current one. The
        // previous brush is put back after every run, so the next run starts from the caller's
        // brush.
        const plat::Brush previous = dc.SelectBrush(plat::Brush::Solid(c));
        dc.BeginPath();
        // The last action is inclusive, hence the + 1: the cylinder's run 5..9 replays 5 actions.
        // The actions only build the path here; the filling follows once the path is closed.
        RunDrawActions(*call.drawn, dc, run.first, run.last - run.first + 1, call.origin, DRAW_RUN_OUTLINE);
        dc.EndPath();
        dc.FillPath();
        dc.SelectBrush(previous);
    }
    dc.MoveTo(position);
}

// ---------------------------------------------------------------------------------------
// The handlers

template <AdjusterHandlerId Id>
int SingleValueHandler(AdjusterCall& call) {
    const SingleRule& rule = *SingleRuleOf(Id);
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if (call.adjuster != 0 || !call.figure) return 0;
        const bool mirrored = rule.axis == 0 ? call.figure->MirrorH() : call.figure->MirrorV();
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = Id;
        g_drag.adjuster = 0;
        // The start is kept as the visible position, because the displacement is added in visible
        // directions.
        const std::int32_t s = Mirror(AdjPos(call.adjusters, 0, rule.axis), mirrored);
        (rule.axis == 0 ? g_drag.start.x : g_drag.start.y) = s;
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, Id)) return 0;
        const bool mirrored = rule.axis == 0 ? call.figure->MirrorH() : call.figure->MirrorV();
        const std::int32_t s = rule.axis == 0 ? g_drag.start.x : g_drag.start.y;
        // Adds in visible units, then mirrors back to stored units. A stored 1000 in a mirrored
        // figure starts at 7191; a displacement of -500 gives 6691, which is stored as 1500.
        const std::int32_t u = Mirror(Add(s, rule.axis == 0 ? call.delta.x : call.delta.y), mirrored);
        // Clamped only after mirroring back, as the rule's limits are in stored units. With
        // lopsided limits, such as the folded corner's 2047..8191, the other order would restrict
        // the wrong end.
        const std::int32_t v = Clamp(u, rule.lo, rule.hi);
        SetAdjPos(call.adjusters, 0, rule.axis, v);
        // The adjuster word and the program must both receive v, otherwise the handle and the
        // drawn outline would part.
        ProgramWords p(call.program);
        rule.rewrite(p, v);
        return 1;
    }
    case AdjusterMessage::PaintShading:
        PaintShadedRuns(Id, call);
        return 1;
    }
    return 0;
}

// 弧, 饼, 弦: two anchors that slide round the ellipse.
int ArcHandler(AdjusterCall& call) {
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if ((call.adjuster != 0 && call.adjuster != 1) || !call.figure) return 0;
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = AdjusterHandlerId::Arc;
        g_drag.adjuster = call.adjuster;
        g_drag.start = {Mirror(AdjPos(call.adjusters, call.adjuster, 0), call.figure->MirrorH()),
                        Mirror(AdjPos(call.adjusters, call.adjuster, 1), call.figure->MirrorV())};
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, AdjusterHandlerId::Arc)) return 0;
        Point p{Add(g_drag.start.x, call.delta.x), Add(g_drag.start.y, call.delta.y)};
        // The mouse may be anywhere, so the dragged point is brought onto the ellipse that fills
        // the frame before it is stored. This is done in visible units, and the mirroring back
        // follows.
        p = EllipsePointTowards(Rect{0, 0, kMax, kMax}, p);
        p = {Mirror(p.x, call.figure->MirrorH()), Mirror(p.y, call.figure->MirrorV())};
        SetAdjPos(call.adjusters, call.adjuster, 0, p.x);
        SetAdjPos(call.adjusters, call.adjuster, 1, p.y);
        ProgramWords words(call.program);
        // Adjuster 0 owns arguments 4 and 5 of the arc, adjuster 1 owns 6 and 7. The arc's box in
        // arguments 0 to 3 stays as it is.
        words.Set(0, call.adjuster == 0 ? SX : EX, p.x);
        words.Set(0, call.adjuster == 0 ? SY : EY, p.y);
        return 1;
    }
    case AdjusterMessage::PaintShading: return 1;
    }
    return 0;
}

// 曲线: four control points; the rectangle follows their bounds.
int CurveHandler(AdjusterCall& call) {
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if (call.adjuster < 0 || call.adjuster > 3 || !call.figure) return 0;
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = AdjusterHandlerId::Curve;
        g_drag.adjuster = call.adjuster;
        g_drag.rect = call.figure->Rect();
        // All four points are remembered on the canvas, not in the frame: moving one can change
        // the bounds, and then the frame coordinates of the other three change as well.
        for (int i = 0; i < 4; ++i)
            g_drag.points[i] = ToLogical({AdjPos(call.adjusters, i, 0), AdjPos(call.adjusters, i, 1)}, g_drag.rect,
                                         call.figure->MirrorH(), call.figure->MirrorV());
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, AdjusterHandlerId::Curve)) return 0;
        Point points[4];
        // Works on a copy, so each Drag applies its displacement to the original points and
        // nothing adds up between messages.
        std::copy(std::begin(g_drag.points), std::end(g_drag.points), points);
        const Point d = UnturnedDrag(call);
        points[call.adjuster] = {Add(points[call.adjuster].x, d.x), Add(points[call.adjuster].y, d.y)};
        const Rect b = BoundsOf(points, 4);
        // Points on one line leave no box to measure the curve against: the last shape stays.
        if (b.Width() == 0 || b.Height() == 0) return 1;
        // The figure takes the bounds of the moved points as its rectangle. The frame values below
        // are measured against the same b, which keeps the undragged points where they were on the
        // canvas.
        call.figure->Refit(g_drag.rect, b);
        ProgramWords words(call.program);
        for (int i = 0; i < 4; ++i) {
            Point f = ToFrame(points[i], b);
            f = {Mirror(f.x, call.figure->MirrorH()), Mirror(f.y, call.figure->MirrorV())};
            SetAdjPos(call.adjusters, i, 0, f.x);
            SetAdjPos(call.adjusters, i, 1, f.y);
            // Point 0 is an action of its own; points 1 to 3 are the three points of action 1, so
            // i = 3 goes to arguments 4 and 5.
            if (i == 0) {
                words.SetPoint(0, f.x, f.y);
            } else {
                words.Set(1, 2 * (i - 1), f.x);
                words.Set(1, 2 * (i - 1) + 1, f.y);
            }
        }
        return 1;
    }
    case AdjusterMessage::PaintShading: return 1;
    }
    return 0;
}

// The arrow type a block arrow keeps in its invisible second adjuster.
int BlockArrowType(std::span<const std::uint8_t> adjusters) { return AdjPos(adjusters, 1, 1); }

// The kind whose program each arrow type's rule rewrites.
int BlockArrowKind(int type) {
    // These numbers count from 1, and SequenceKind subtracts 1 for its lookup. That leaves 0 free
    // to mean an unknown type.
    static const int kinds[12] = {64, 65, 66, 67, 68, 69, 72, 73, 74, 75, 76, 77};
    return type >= 0 && type < 12 ? kinds[type] : 0;
}

// Each case numbers the actions of that type's own program, which SequenceKind has had checked. m
// and n are x and y measured from the opposite edges, so x = 5000 and y = 2000 give m = 3191 and n
// = 6191.
void RewriteBlockArrow(ProgramWords& p, int type, std::int32_t x, std::int32_t y) {
    const std::int32_t m = kMax - x;
    const std::int32_t n = kMax - y;
    switch (type) {
    case 0:
    case 1:
        p.SetY(0, y);
        p.SetY(1, n);
        p.SetPoint(2, x, n);
        p.SetX(3, x);
        p.SetX(5, x);
        p.SetPoint(6, x, y);
        p.SetY(7, y);
        break;
    case 9:
        p.SetY(0, y);
        p.SetY(2, n);
        p.SetPoint(3, x, n);
        p.SetX(4, x);
        p.SetX(6, x);
        p.SetPoint(7, x, y);
        p.SetY(8, y);
        break;
    case 4:
        p.SetPoint(0, m, y);
        p.SetX(1, m);
        p.SetX(3, m);
        p.SetPoint(4, m, n);
        p.SetPoint(5, x, n);
        p.SetX(6, x);
        p.SetX(8, x);
        p.SetPoint(9, x, y);
        p.SetPoint(10, m, y);
        break;
    case 2:
    case 3:
        p.SetX(0, m);
        p.SetX(1, x);
        p.SetPoint(2, x, y);
        p.SetY(3, y);
        p.SetY(5, y);
        p.SetPoint(6, m, y);
        p.SetX(7, m);
        break;
    case 5:
        p.SetPoint(0, m, n);
        p.SetY(1, n);
        p.SetY(3, n);
        p.SetPoint(4, x, n);
        p.SetPoint(5, x, y);
        p.SetY(6, y);
        p.SetY(8, y);
        p.SetPoint(9, m, y);
        p.SetPoint(10, m, n);
        break;
    case 6: {
        const std::int32_t c = x - 819;
        // y is limited to 2340 for this type, which keeps l from going below 0. y = 1000 gives l =
        // 2680 and r = 3680.
        const std::int32_t l = 4680 - 2 * y;
        const std::int32_t r = 4680 - y;
        p.SetX(1, x);
        p.SetPoint(2, x, y);
        p.SetPoint(3, c, y);
        p.Set(4, X1, c + ((819 - x) * 14) / 25);
        p.Set(4, Y1, y);
        p.Set(4, Y2, 4680 + ((y - 4680) * 14) / 25);
        p.SetX(6, l);
        p.SetX(7, l);
        p.Set(8, X1, l);
        p.Set(8, Y1, 4680 - (14 * y) / 25);
        p.Set(8, X2, c + ((l - c) * 14) / 25);
        p.Set(8, Y2, r);
        p.Set(8, X3, c);
        p.Set(8, Y3, r);
        p.SetPoint(9, x, r);
        p.SetX(10, x);
        break;
    }
    case 7: {
        // b mirrors x about 5851, so the shaft is x - b wide. 19893 - 2 * x equals 8191 minus that
        // width, giving the turned part the same thickness: x = 7000 gives b = 4702, a width of
        // 2298 and a y of 5893.
        const std::int32_t b = 11702 - x;
        p.SetY(1, y);
        p.SetPoint(2, b, y);
        p.SetPoint(3, b, 19893 - 2 * x);
        p.SetY(4, 19893 - 2 * x);
        p.SetX(6, x);
        p.SetPoint(7, x, y);
        p.SetY(8, y);
        break;
    }
    case 8:
        p.SetX(1, x);
        p.SetPoint(2, x, y);
        p.SetY(3, y);
        p.SetY(4, n);
        p.SetPoint(5, x, n);
        p.SetX(6, x);
        // Actions 8 to 17 form two groups of five, each following the pattern y, y, n, n, y. They
        // depend on y alone.
        for (int a : {8, 9, 12, 13, 14, 17}) p.SetY(a, y);
        for (int a : {10, 11, 15, 16}) p.SetY(a, n);
        break;
    case 10:
        p.SetX(1, x);
        p.SetX(4, x);
        break;
    case 11:
        p.SetX(1, x);
        p.SetX(3, kMax - x);
        p.SetX(5, x);
        break;
    default: break;
    }
}

struct ArrowRange {
    std::int32_t xlo, xhi, ylo, yhi;
};

// Where y is capped at 4095, its opposite n is at least 4096, so the shaft's two edges cannot
// cross. The x limits of types 2 to 5 do the same for x and m.
ArrowRange BlockArrowRange(int type) {
    switch (type) {
    case 0:
    case 1: return {0, kMax, 0, 4095};
    case 9: return {1023, kMax, 0, 4095};
    case 4: return {0, 4095, 0, 4095};
    case 2:
    case 3: return {0, 4095, 0, kMax};
    case 5: return {0, 4095, 0, 4095};
    case 6: return {4095, kMax, 0, 2340};
    case 7: return {5850, kMax, 0, 4095};
    case 8: return {1279, kMax, 0, 4095};
    default: return {0, kMax, 0, kMax};  // 10 and 11 keep y
    }
}

int BlockArrowHandler(AdjusterCall& call) {
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if (call.adjuster != 0 || !call.figure) return 0;
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = AdjusterHandlerId::BlockArrow;
        g_drag.start = {Mirror(AdjPos(call.adjusters, 0, 0), call.figure->MirrorH()),
                        Mirror(AdjPos(call.adjusters, 0, 1), call.figure->MirrorV())};
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, AdjusterHandlerId::BlockArrow)) return 0;
        const int type = BlockArrowType(call.adjusters);
        // An unknown type is refused before any word is written.
        if (!BlockArrowKind(type)) return 0;
        const ArrowRange range = BlockArrowRange(type);
        const std::int32_t x =
            Clamp(Mirror(Add(g_drag.start.x, call.delta.x), call.figure->MirrorH()), range.xlo, range.xhi);
        SetAdjPos(call.adjusters, 0, 0, x);
        // Types 10 and 11 move along x only. Their stored y is read for the call below, whose
        // cases for these types do not use it.
        std::int32_t y = AdjPos(call.adjusters, 0, 1);
        if (type != 10 && type != 11) {
            y = Clamp(Mirror(Add(g_drag.start.y, call.delta.y), call.figure->MirrorV()), range.ylo, range.yhi);
            SetAdjPos(call.adjusters, 0, 1, y);
        }
        ProgramWords p(call.program);
        RewriteBlockArrow(p, type, x, y);
        return 1;
    }
    case AdjusterMessage::PaintShading: return 1;
    }
    return 0;
}

// 十字箭头: the heads' reach, and the shaft edge with the head length.
int CrossArrowHandler(AdjusterCall& call) {
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if ((call.adjuster != 0 && call.adjuster != 1) || !call.figure) return 0;
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = AdjusterHandlerId::CrossArrow;
        g_drag.adjuster = call.adjuster;
        g_drag.start = {Mirror(AdjPos(call.adjusters, call.adjuster, 0), call.figure->MirrorH()),
                        Mirror(AdjPos(call.adjusters, call.adjuster, 1), call.figure->MirrorV())};
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, AdjusterHandlerId::CrossArrow)) return 0;
        std::int32_t x = std::max(Mirror(Add(g_drag.start.x, call.delta.x), call.figure->MirrorH()), 0);
        std::int32_t y = Mirror(Add(g_drag.start.y, call.delta.y), call.figure->MirrorV());
        ProgramWords p(call.program);
        if (call.adjuster == 0) {
            // Action 2 holds the point written by the other adjuster, and its x and y bound this
            // one from above and below. With e = 3000 and len = 1500, a drag to 3500 stops at 3000
            // and one to 1000 stops at 1500.
            const std::int32_t e = p.Get(2, 0);
            const std::int32_t len = p.Get(2, 1);
            const std::int32_t h = std::max(len, std::min(e, x));
            const std::int32_t w = kMax - h;
            SetAdjPos(call.adjusters, 0, 0, h);
            p.SetX(1, h);
            p.SetY(5, h);
            p.SetY(7, w);
            p.SetX(11, h);
            p.SetX(13, w);
            p.SetY(17, w);
            p.SetY(19, h);
            p.SetX(23, w);
            return 1;
        }
        y = std::max(y, 0);
        // Action 1's x is the reach h set by adjuster 0. Together the two branches keep g <= h <=
        // f: with h = 2000, a drag to (1500, 2500) gives f = 2000 and g = 2000.
        const std::int32_t g0 = p.Get(1, 0);
        const std::int32_t f = std::max(g0, std::min(x, std::int32_t{4095}));
        const std::int32_t g = std::min(g0, y);
        SetAdjPos(call.adjusters, 1, 0, f);
        SetAdjPos(call.adjusters, 1, 1, g);
        // 8190, not 8191: the far shaft edge sits one unit inside, as the stored shape has it.
        const std::int32_t l = 8190 - f;
        const std::int32_t n = kMax - g;
        p.SetY(1, g);
        p.SetPoint(2, f, g);
        p.SetPoint(3, f, f);
        p.SetPoint(4, g, f);
        p.SetX(5, g);
        p.SetX(7, g);
        p.SetPoint(8, g, l);
        p.SetPoint(9, f, l);
        p.SetPoint(10, f, n);
        p.SetY(11, n);
        p.SetY(13, n);
        p.SetPoint(14, l, n);
        p.SetPoint(15, l, l);
        p.SetPoint(16, n, l);
        p.SetX(17, n);
        p.SetX(19, n);
        p.SetPoint(20, n, f);
        p.SetPoint(21, l, f);
        p.SetPoint(22, l, g);
        p.SetY(23, g);
        return 1;
    }
    case AdjusterMessage::PaintShading: return 1;
    }
    return 0;
}

// The callouts' outline: the tail's side, and the points of the walk round the box.
bool CalloutRounded(std::span<const std::uint8_t> adjusters) { return AdjPos(adjusters, 3, 1) == 1; }

// The box's size and centre, taken from its corners as they stand on the canvas. The centre
// is mirrored with the corners afterwards, not measured again from the mirrored ones: with an
// odd width the truncated half would then fall on the other side of the middle.
struct CalloutBox {
    std::int32_t w, h, cx, cy;
};

// With C = 0 and E = 101, cx is 50. Mirrored within bounds 0..101 it becomes 51, while measuring
// the mirrored corners again would give 50.
CalloutBox MeasureCalloutBox(std::int32_t C, std::int32_t D, std::int32_t E, std::int32_t O) {
    const std::int32_t w = plat::SaturateInt(std::abs(std::int64_t{E} - C));
    const std::int32_t h = plat::SaturateInt(std::abs(std::int64_t{O} - D));
    return {w, h, plat::SaturateInt(std::int64_t{std::min(C, E)} + w / 2),
            plat::SaturateInt(std::int64_t{std::min(D, O)} + h / 2)};
}

void CalloutOutline(ProgramWords& p, bool rounded, Point tip, std::int32_t C, std::int32_t D, std::int32_t E,
                    std::int32_t O, const CalloutBox& box, const Rect& b) {
    const std::int32_t w = box.w, h = box.h, cx = box.cx, cy = box.cy;

    const double toTenths = 572.957795;
    // The angle from the box's centre to the tip, in tenths of a degree. The y difference is
    // reversed because y grows downwards, so angles run counter-clockwise and a tip straight above
    // gives 900. Negative results are moved up by a full turn for the comparisons below.
    std::int32_t J = RoundCoord(std::atan2(double(cy) - tip.y, double(tip.x) - cx) * toTenths);
    if (J < 0) J += 3600;
    // The angle of the box's corner seen from its centre: 450 for a square, about 266 for a box
    // twice as wide as high. It marks where the tail changes from one side to the next.
    const std::int32_t I =
        RoundCoord(std::atan2(std::fabs(double(cy) - O), std::fabs(double(E) - cx)) * toTenths);
    int sector;
    if (J <= I) sector = 0;
    else if (J <= 900) sector = 1;
    else if (J <= 1800 - I) sector = 2;
    else if (J <= 1800) sector = 3;
    else if (J <= 1800 + I) sector = 4;
    else if (J <= 2700) sector = 5;
    else if (J <= 3600 - I) sector = 6;
    else sector = 7;

    // The tail's foot runs from one to three sevenths of the side, measured from the corner nearer
    // the tip. A width of 700 in sector 1 puts it from E - 100 to E - 300. base1 and base2 follow
    // the counter-clockwise walk in every sector, or the outline would cross itself.
    const std::int32_t w1 = w / 7, w3 = plat::MulDiv(w, 3, 7);
    const std::int32_t h1 = h / 7, h3 = plat::MulDiv(h, 3, 7);
    Point base1, base2;
    switch (sector) {
    case 1: base1 = {E - w1, D}; base2 = {E - w3, D}; break;
    case 2: base1 = {C + w3, D}; base2 = {C + w1, D}; break;
    case 3: base1 = {C, D + h1}; base2 = {C, D + h3}; break;
    case 4: base1 = {C, O - h3}; base2 = {C, O - h1}; break;
    case 5: base1 = {C + w1, O}; base2 = {C + w3, O}; break;
    case 6: base1 = {E - w3, O}; base2 = {E - w1, O}; break;
    case 0: base1 = {E, D + h3}; base2 = {E, D + h1}; break;
    default: base1 = {E, O - h1}; base2 = {E, O - h3}; break;
    }
    // The walk counter-clockwise on the canvas: top, left, bottom, right.
    const Point corners[4] = {{E, D}, {C, D}, {C, O}, {E, O}};
    const int side = sector == 1 || sector == 2 ? 0 : sector == 3 || sector == 4 ? 1 : sector == 5 || sector == 6 ? 2 : 3;
    // The corner before the tail's side, then the three after it.
    Point walk[4];
    // Rotating the corners puts the tail's side first whichever side it is, so the tail's points
    // fall on the same action numbers each time and the program's action sequence need not change.
    for (int i = 0; i < 4; ++i) walk[i] = corners[(side + i) % 4];

    std::vector<Point> pts;  // in the order of the actions' points
    if (!rounded) {
        // Eight points for actions 0 to 7, ending on the first corner again to close the outline.
        pts = {walk[0], base1, tip, base2, walk[1], walk[2], walk[3], walk[0]};
    } else {
        // Both lengths come from the shorter side, so the corners stay round in a long box. K is
        // the arc box's size and L half of it, that is the radius: s = 700 gives K = 200 and L =
        // 100.
        const std::int32_t s = std::min(w, h);
        const std::int32_t L = s / 7;
        const std::int32_t K = plat::MulDiv(s, 2, 7);
        // For each corner: the unit steps towards the box's inside along x and y.
        const auto sign = [](std::int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
        const auto inward = [&](Point c) {
            return Point{sign((c.x == C ? E : C) - c.x), sign((c.y == D ? O : D) - c.y)};
        };
        // Each side runs from walk[i] to walk[i + 1]; the point L before corner c along a side
        // arriving from the previous corner, and L after it along the next side.
        const auto along = [&](Point from, Point to, std::int32_t dist) {
            const std::int32_t dx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0;
            const std::int32_t dy = to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
            return Point{from.x + dx * dist, from.y + dy * dist};
        };
        // Start: L before walk[0] on the side arriving from walk[3].
        const Point start = along(walk[0], walk[3], L);
        pts.push_back(start);
        for (int i = 0; i < 4; ++i) {
            const Point c = walk[i];
            const Point in = inward(c);
            const Point next = walk[(i + 1) % 4];
            // The arc round corner c: its box from the point K inside to the corner, to L after it.
            pts.push_back({c.x + in.x * K, c.y + in.y * K});
            pts.push_back(c);
            pts.push_back(along(c, next, L));
            // The tail is put in only after the first corner, as the walk begins on the tail's
            // side.
            if (i == 0) {
                pts.push_back(base1);
                pts.push_back(tip);
                pts.push_back(base2);
            }
            // L before the next corner (the last one closes back at the start).
            pts.push_back(i == 3 ? start : along(next, c, L));
        }
    }

    // Into the frame of b, written into the outline's actions in order.
    int action = 0, arg = 0;
    for (const Point& q : pts) {
        const Point f = ToFrame(q, b);
        p.Set(action, arg, f.x);
        p.Set(action, arg + 1, f.y);
        arg += 2;
        // The arcs round the corners take three points each, all other actions one. The 20 points
        // of the rounded outline thus fill actions 0 to 11, and the next action, 12, is the inner
        // box that CalloutHandler writes.
        const bool arc = rounded && (action == 1 || action == 6 || action == 8 || action == 10);
        if (!arc || arg == 6) {
            ++action;
            arg = 0;
        }
    }
}

int CalloutHandler(AdjusterCall& call) {
    switch (call.message) {
    case AdjusterMessage::Begin: {
        if (call.adjuster != 0 || !call.figure) return 0;
        g_drag = DragState{};
        g_drag.active = true;
        g_drag.family = AdjusterHandlerId::Callout;
        g_drag.rect = call.figure->Rect();
        // Adjuster 0 is the tip; 1 and 2 are opposite corners of the box. The fourth adjuster is
        // no point: its y holds the choice between square and rounded.
        for (int i = 0; i < 3; ++i)
            g_drag.points[i] = ToLogical({AdjPos(call.adjusters, i, 0), AdjPos(call.adjusters, i, 1)}, g_drag.rect,
                                         call.figure->MirrorH(), call.figure->MirrorV());
        return 1;
    }
    case AdjusterMessage::Drag: {
        if (!DragOf(call, AdjusterHandlerId::Callout)) return 0;
        Point pts[3] = {g_drag.points[0], g_drag.points[1], g_drag.points[2]};
        const Point d = UnturnedDrag(call);
        // Only the tip moves. The box stays in place on the canvas, yet its frame values change
        // with the bounds: for a box from (100, 100) to (200, 200) and a tip at (150, 400), its
        // lower edge becomes 2730.
        pts[0] = {Add(pts[0].x, d.x), Add(pts[0].y, d.y)};
        const Rect b = BoundsOf(pts, 3);
        // A box and tip on one line (only a stored record can hold such a box) leave nothing
        // to measure against: the frame values would all be -1, which the line actions read
        // as remembered points. The last shape stays.
        if (b.Width() == 0 || b.Height() == 0) return 1;
        call.figure->Refit(g_drag.rect, b);

        Point tip = pts[0];
        std::int32_t C = pts[1].x, D = pts[1].y, E = pts[2].x, O = pts[2].y;
        CalloutBox measured = MeasureCalloutBox(C, D, E, O);
        if (call.figure->MirrorH()) {
            // Reflects the points about the middle of b, which leaves b itself unchanged: in
            // bounds 100..400, x = 150 becomes 350. The results are the unmirrored positions that
            // the words and the program store.
            const std::int64_t s = std::int64_t{b.left} + b.right;
            tip.x = plat::SaturateInt(s - tip.x);
            C = plat::SaturateInt(s - C);
            E = plat::SaturateInt(s - E);
            measured.cx = plat::SaturateInt(s - measured.cx);
        }
        if (call.figure->MirrorV()) {
            const std::int64_t s = std::int64_t{b.top} + b.bottom;
            tip.y = plat::SaturateInt(s - tip.y);
            D = plat::SaturateInt(s - D);
            O = plat::SaturateInt(s - O);
            measured.cy = plat::SaturateInt(s - measured.cy);
        }
        const bool rounded = CalloutRounded(call.adjusters);
        ProgramWords p(call.program);
        CalloutOutline(p, rounded, tip, C, D, E, O, measured, b);

        const Point tipF = ToFrame(tip, b);
        const Point cd = ToFrame({C, D}, b);
        const Point eo = ToFrame({E, O}, b);
        // The inner box is inset on each side by 1/20 of the size when rounded and 1/50 when
        // square. Rounded corners at 1000 and 5000 give dx = 200 and a span of 1200..4800.
        const int n = rounded ? 20 : 50;
        const std::int32_t dx = std::abs(cd.x - eo.x) / n;
        const std::int32_t dy = std::abs(cd.y - eo.y) / n;
        const int box = rounded ? 12 : 8;
        p.Set(box, X1, cd.x + dx);
        p.Set(box, Y1, cd.y + dy);
        p.Set(box, X2, eo.x - dx);
        p.Set(box, Y2, eo.y - dy);
        // All three points are written back although only the tip was dragged, since each is
        // relative to the new bounds.
        SetAdjPos(call.adjusters, 0, 0, tipF.x);
        SetAdjPos(call.adjusters, 0, 1, tipF.y);
        SetAdjPos(call.adjusters, 1, 0, cd.x);
        SetAdjPos(call.adjusters, 1, 1, cd.y);
        SetAdjPos(call.adjusters, 2, 0, eo.x);
        SetAdjPos(call.adjusters, 2, 1, eo.y);
        return 1;
    }
    case AdjusterMessage::PaintShading: return 1;
    }
    return 0;
}

// The kind whose action sequence this call's program must have: the figure's own, except
// that a block arrow's and a callout's rule is chosen by a stored parameter.
const PredefinedFigure* SequenceKind(const PredefinedFigure& kind, const AdjusterCall& call) {
    // Shading uses the action numbers of the figure's own kind, so the stored parameters play no
    // part and the adjusters are not read.
    if (call.message == AdjusterMessage::PaintShading) return &kind;
    switch (kind.adjusterHandler) {
    case AdjusterHandlerId::BlockArrow: {
        const int k = BlockArrowKind(BlockArrowType(call.adjusters));
        return k ? GetPredefinedFigure(k - 1) : nullptr;
    }
    case AdjusterHandlerId::Callout: {
        const std::int32_t flag = AdjPos(call.adjusters, 3, 1);
        // The same flag that CalloutRounded reads. A value other than 0 or 1 matches no outline
        // and the drag is refused.
        return flag == 0 ? GetPredefinedFigure(56) : flag == 1 ? GetPredefinedFigure(57) : nullptr;
    }
    default: return &kind;
    }
}

}  // namespace

// Gives null for None, which RunAdjusterHandler answers with 0. Each instance of
// SingleValueHandler is bound to its family, and Drag compares that family with the one Begin
// stored.
AdjusterHandlerFn FindAdjusterHandler(AdjusterHandlerId id) {
    using H = AdjusterHandlerId;
    switch (id) {
    case H::RoundRect: return &SingleValueHandler<H::RoundRect>;
    case H::Smiley: return &SingleValueHandler<H::Smiley>;
    case H::Parallelogram: return &SingleValueHandler<H::Parallelogram>;
    case H::Trapezoid: return &SingleValueHandler<H::Trapezoid>;
    case H::Octagon: return &SingleValueHandler<H::Octagon>;
    case H::Triangle: return &SingleValueHandler<H::Triangle>;
    case H::Hexagon: return &SingleValueHandler<H::Hexagon>;
    case H::Cross: return &SingleValueHandler<H::Cross>;
    case H::Cylinder: return &SingleValueHandler<H::Cylinder>;
    case H::Cone: return &SingleValueHandler<H::Cone>;
    case H::Cube: return &SingleValueHandler<H::Cube>;
    case H::Arc: return &ArcHandler;
    case H::Bevel: return &SingleValueHandler<H::Bevel>;
    case H::Curve: return &CurveHandler;
    case H::FoldedCorner: return &SingleValueHandler<H::FoldedCorner>;
    case H::Donut: return &SingleValueHandler<H::Donut>;
    case H::NoSymbol: return &SingleValueHandler<H::NoSymbol>;
    case H::CutCorner: return &SingleValueHandler<H::CutCorner>;
    case H::DimensionLine: return &SingleValueHandler<H::DimensionLine>;
    case H::HorizontalElbow: return &SingleValueHandler<H::HorizontalElbow>;
    case H::VerticalElbow: return &SingleValueHandler<H::VerticalElbow>;
    case H::Callout: return &CalloutHandler;
    case H::CrossStar: return &SingleValueHandler<H::CrossStar>;
    case H::BlockArrow: return &BlockArrowHandler;
    case H::CrossArrow: return &CrossArrowHandler;
    case H::None: break;
    }
    return nullptr;
}

// Compares the order of action codes and ignores the coordinates, which differ once a figure has
// been adjusted. The fixed action numbers in the rules and shaded runs hold only for a program
// that passes.
bool HasActionSequenceOf(std::span<const std::uint8_t> program, std::span<const std::uint8_t> reference) {
    std::size_t po = 0, ro = 0;
    DrawActionView a, b;
    while (ReadDrawAction(reference.data(), reference.size(), &ro, &b) && b.code != DA_NONE) {
        // A program that ends early fails here, because its next action cannot be read.
        if (!ReadDrawAction(program.data(), program.size(), &po, &a) || a.code != b.code) return false;
    }
    // The program must end here too: a closing 无动作, or nothing more.
    if (po >= program.size()) return true;
    return ReadDrawAction(program.data(), program.size(), &po, &a) && a.code == DA_NONE;
}

// Returns 0 whenever the call is refused, before anything is written; otherwise the handler's own
// result.
int RunAdjusterHandler(const PredefinedFigure& kind, AdjusterCall& call) {
    const AdjusterHandlerFn handler = FindAdjusterHandler(kind.adjusterHandler);
    if (!handler) return 0;
    if (call.message == AdjusterMessage::PaintShading) {
        // Checks the program that is being drawn, since PaintShadedRuns replays that one and not
        // call.program.
        if (!call.drawn || !HasActionSequenceOf(call.drawn->program, PredefinedProgramBytes(kind))) return 0;
        return handler(call);
    }
    // Enough adjusters for every rule of the family, before any of them is read.
    if (kind.adjusterWords <= 0 || AdjusterCount(call.adjusters) < kind.adjusterWords / 2) return 0;
    // Must come after the count check, because choosing the sequence already reads stored
    // adjusters, for a callout the fourth.
    const PredefinedFigure* sequence = SequenceKind(kind, call);
    if (!sequence || !HasActionSequenceOf(call.program, PredefinedProgramBytes(*sequence))) return 0;
    return handler(call);
}

// Until the next Begin, every Drag is then answered with 0. With no drag running this changes
// nothing.
void EndAdjusterDrag() { g_drag = DragState{}; }
