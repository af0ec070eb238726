/*
 * Checks how a plain CBaseCom answers the mouse and draws its selection handles: hit testing,
 * cursors, tooltips, resizing, rotating, bounds and message results. FakeView stands in for the
 * window and supplies the mapping between device pixels and logical units, while remembering the
 * last cursor it was given. Most tests lay an object at a pixel rectangle, ask it about a point or
 * send it a message, and compare the answer with numbers worked out by hand. The geometry tests
 * compare turned corners before and after a change, within a tolerance for rounding. The drawing
 * tests paint into a small image and read single pixels back.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/drawing/geometry.h"
#include "engine/objects/basecom.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "platform/mapping.h"

namespace {

// A view at 96 dpi whose logical units are 0.1 mm with y down and no scrolling: one pixel
// is 2.6458 units, four pixels are 11.
class FakeView : public IObjectView {
public:
    // The order matters: the metric mode sets up extents of 0.1 mm with y up, and the anisotropic
    // mode that follows keeps them but lets them be changed, so negating the window height turns y
    // down without altering the scale.
    FakeView() : map_(96) {
        map_.SetMapMode(plat::MM_LOMETRIC);
        map_.SetMapMode(plat::MM_ANISOTROPIC);
        const CSize ext = map_.GetWindowExt();
        map_.SetWindowExt({ext.cx, -ext.cy});
    }
    void SetViewCursor(ViewCursor cursor) override { cursor_ = cursor; }
    void LPtoDP(CPoint* points, int count) const override {
        for (int i = 0; i < count; ++i) points[i] = map_.LPtoDP(points[i]);
    }
    void DPtoLP(CPoint* points, int count) const override {
        for (int i = 0; i < count; ++i) points[i] = map_.DPtoLP(points[i]);
    }
    CSize LPtoDP(CSize size) const override { return map_.LPtoDP(size); }
    CSize DPtoLP(CSize size) const override { return map_.DPtoLP(size); }
    void InvalidateLogical(const CRect*) override {}

    CRect ToLogical(const CRect& d) const { return map_.DPtoLP(d); }
    // Hands out the last cursor and forgets it, so a test can tell a cursor set by its latest call
    // from one left over, and sees nullopt when the call set none.
    std::optional<ViewCursor> TakeCursor() { return std::exchange(cursor_, std::nullopt); }

private:
    plat::Mapping map_;
    std::optional<ViewCursor> cursor_;
};

struct Adjuster {
    int x, y, kind, direction;
};

// Packs each adjuster into four bytes, a word with x and kind and then a word with y and
// direction, and stores the record as a property. Positions run from 0 to 8191 across the object's
// box, so 4095 is the middle. A failed ASSERT here leaves only this helper, not the calling test.
void SetAdjusters(CBaseCom& object, const std::vector<Adjuster>& list) {
    std::vector<std::uint8_t> bytes(list.size() * ADJUSTER_SIZE);
    for (std::size_t i = 0; i < list.size(); ++i) {
        WriteWordLE(&bytes[i * 4], MakeAdjusterWord(list[i].x, list[i].kind));
        WriteWordLE(&bytes[i * 4 + 2], MakeAdjusterWord(list[i].y, list[i].direction));
    }
    ASSERT_TRUE(object.SetProperty(PROPKEY_ADJUSTERS, bytes.data(), static_cast<std::uint16_t>(bytes.size())));
}

class BaseEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFigureClasses();
        // Counted after the classes are registered, so whatever registering itself may allocate is
        // not taken for a leak.
        handles_ = g_dataManager->LiveHandleCount();
    }
    // Runs after the test body has ended, when the objects local to it are already destroyed, so
    // each data handle they held must have been given back by then.
    void TearDown() override { EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_) << "leaked data handle"; }

    // An object lying at device rectangle d of the fake view.
    void Place(CBaseCom& object, const CRect& d) {
        // Kept for Hit, which tests against this rectangle and not against the object's own; call
        // Place before Hit.
        device_ = d;
        object.rect = view_.ToLogical(d);
    }
    int Hit(CBaseCom& object, CPoint p, int* kind = nullptr, int* direction = nullptr) {
        // The last placed rectangle serves as both rectangle arguments, so another object can be
        // tested against it only if it has the same rect.
        return object.HitTest(&view_, device_, device_, p, kind, direction);
    }

    FakeView view_;
    CRect device_;
    std::size_t handles_ = 0;
};

// ---------------------------------------------------------------------------------------
// Hit test

struct HitCase {
    const char* name;
    std::int32_t flags;
    // Tenths of a degree, clockwise on the screen: 900 is a quarter turn.
    std::int32_t rotation;
    CRect device;
    CPoint point;
    int expected;
};

// Handles answer within 4 pixels of their centre, so x = 96 still finds the corner at 100 and 95
// does not. The body includes its left and top edges but not its right and bottom ones. That shows
// once the handles are out of play: on a locked object (100, 100) is body while (200, 125) is
// outside. The 900 cases follow from the turned box, which covers x 125 to 175 and y 75 to 175.
TEST_F(BaseEditingTest, HitTestFindsHandlesAndBody) {
    const CRect big{100, 100, 200, 150};  // 100 x 50 pixels
    // At 15 x 10 pixels the object keeps only its corner handles, so its edge middles fall through
    // to body or outside.
    const CRect small{100, 100, 115, 110};
    const std::int32_t R = OF_ROTATE;
    const HitCase cases[] = {
        {"top-left corner", R, 0, big, {100, 100}, HIT_TOPLEFT},
        {"4 px from the corner", R, 0, big, {96, 96}, HIT_TOPLEFT},
        {"5 px from the corner", R, 0, big, {95, 100}, HIT_NONE},
        {"top middle", R, 0, big, {150, 100}, HIT_TOP},
        {"top-right", R, 0, big, {200, 100}, HIT_TOPRIGHT},
        {"right middle", R, 0, big, {203, 125}, HIT_RIGHT},
        {"bottom-right", R, 0, big, {200, 150}, HIT_BOTTOMRIGHT},
        {"bottom middle", R, 0, big, {150, 152}, HIT_BOTTOM},
        {"bottom-left", R, 0, big, {100, 150}, HIT_BOTTOMLEFT},
        {"left middle", R, 0, big, {100, 125}, HIT_LEFT},
        {"rotate handle", R, 0, big, {88, 150}, HIT_ROTATE},
        {"rotate handle without OF_ROTATE", 0, 0, big, {88, 150}, HIT_NONE},
        {"body", R, 0, big, {150, 125}, HIT_BODY},
        {"body's last pixel", R, 0, big, {199, 140}, HIT_BODY},
        {"outside", R, 0, big, {250, 125}, HIT_NONE},
        {"locked corner is body", R | OF_LOCKED, 0, big, {100, 100}, HIT_BODY},
        {"locked edge middle is body", R | OF_LOCKED, 0, big, {150, 100}, HIT_BODY},
        {"locked right edge is outside", R | OF_LOCKED, 0, big, {200, 125}, HIT_NONE},
        {"locked rotate handle", R | OF_LOCKED, 0, big, {88, 150}, HIT_NONE},
        {"small: corner", R, 0, small, {100, 100}, HIT_TOPLEFT},
        {"small: far corner", R, 0, small, {115, 110}, HIT_BOTTOMRIGHT},
        {"small: top middle is body", R, 0, small, {107, 100}, HIT_BODY},
        {"small: left middle is body", R, 0, small, {100, 105}, HIT_BODY},
        {"small: right middle is outside", R, 0, small, {115, 105}, HIT_NONE},
        {"small: bottom middle is outside", R, 0, small, {107, 110}, HIT_NONE},
        {"small: no rotate handle", R, 0, small, {88, 110}, HIT_NONE},
        // A quarter turn about (150, 125): top-left lands at (175, 75), the top middle at
        // (175, 125), the rotate handle at (125, 63).
        {"900: top-left", R, 900, big, {175, 75}, HIT_TOPLEFT},
        {"900: top middle", R, 900, big, {175, 125}, HIT_TOP},
        {"900: left middle", R, 900, big, {150, 75}, HIT_LEFT},
        {"900: rotate handle", R, 900, big, {125, 63}, HIT_ROTATE},
        {"900: body above the unturned box", R, 900, big, {150, 80}, HIT_BODY},
        {"900: unturned body is outside", R, 900, big, {110, 125}, HIT_NONE},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no flag or angle carries over to the next.
        CBaseCom object;
        object.flags = c.flags;
        object.rotation = c.rotation;
        Place(object, c.device);
        EXPECT_EQ(Hit(object, c.point), c.expected);
    }
}

TEST_F(BaseEditingTest, LinesHaveNoRotateHandle) {
    // A figure class whose type code is the line object's.
    static RuntimeClassRecord lineRecord{"Line", nullptr, nullptr, 8, nullptr, nullptr};
    // Only the class record differs from a plain object: the flag is set and the point is the one
    // that gives HIT_ROTATE in the test above, so a miss here can come only from the type code.
    struct Line : CBaseCom {
        const RuntimeClassRecord* GetRuntimeClass() const override { return &lineRecord; }
    } line;
    line.flags = OF_ROTATE;
    Place(line, {100, 100, 200, 150});
    EXPECT_EQ(Hit(line, {88, 150}), HIT_NONE);
}

struct AdjusterCase {
    const char* name;
    int kind;
    bool small;
    bool locked;
    CPoint point;
    // One int carries both kinds of answer: zero and above is the adjuster's index in the record,
    // negative values are the HIT_ codes.
    int expected;
};

TEST_F(BaseEditingTest, AdjustersByKindWithThePushOutwards) {
    // The adjuster under test is the second in the record, on the middle of the left side;
    // a hidden one lies on the same spot before it.
    const CPoint onEdge{100, 125};
    // On a big object kinds 1 and 2 are displaced from the edge to this point, which leaves the
    // resize handle underneath reachable. Kinds 0 and 4 stay where the record puts them.
    const CPoint pushed{88, 125};  // three tolerances (12 pixels) to the left
    const AdjusterCase cases[] = {
        {"square on the edge", 0, false, false, onEdge, 1},
        {"square is not pushed", 0, false, false, pushed, HIT_NONE},
        {"yellow leaves the edge to the handle", 1, false, false, onEdge, HIT_LEFT},
        {"yellow pushed", 1, false, false, pushed, 1},
        {"button pushed", 2, false, false, pushed, 1},
        {"button leaves the edge to the handle", 2, false, false, onEdge, HIT_LEFT},
        {"hidden", 3, false, false, onEdge, HIT_LEFT},
        {"kind 4 on the edge", 4, false, false, onEdge, 1},
        {"kind 4 is not pushed", 4, false, false, pushed, HIT_NONE},
        {"square on a small object", 0, true, false, {100, 105}, 1},
        {"yellow on a small object", 1, true, false, {88, 105}, HIT_NONE},
        {"kind 4 on a small object", 4, true, false, {100, 105}, HIT_BODY},
        {"square on a locked object", 0, false, true, onEdge, HIT_BODY},
    };
    for (const AdjusterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseCom object;
        object.flags = c.locked ? OF_LOCKED : 0;
        Place(object, c.small ? CRect{100, 100, 115, 110} : CRect{100, 100, 200, 150});
        // Both entries sit at x = 0 and y = 4095 of 8191, the middle of the left side. The hidden
        // kind 3 comes first, so an answer of 1 also proves that a skipped entry still counts in
        // the index.
        SetAdjusters(object, {{0, 4095, 3, 0}, {0, 4095, c.kind, 2}});
        // Neither a kind nor a direction used here is -1, so an out parameter that was never
        // written can be recognised.
        int kind = -1;
        int direction = -1;
        EXPECT_EQ(Hit(object, c.point, &kind, &direction), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(direction, 2);
        } else {
            EXPECT_EQ(kind, -1) << "outs are written only for adjusters";
        }
    }
}

TEST_F(BaseEditingTest, AdjustersArePushedAlongTheScreenAxesAfterTurning) {
    CBaseCom object;
    Place(object, {100, 100, 200, 150});
    // x = 4095 and y = 8191 are the bottom middle, device (150, 150). Kind 1 moves it 12 pixels
    // down to y = 162, and the bottom handle keeps its own place.
    SetAdjusters(object, {{4095, 8191, 1, 0}});
    EXPECT_EQ(Hit(object, {150, 162}), 0);  // 12 pixels below the bottom middle
    EXPECT_EQ(Hit(object, {150, 150}), HIT_BOTTOM);
    // Turned a quarter, the bottom middle is at (125, 125) and the push still goes down.
    object.rotation = 900;
    // The turned adjuster at (125, 125) plus 12 pixels down gives (125, 137). Had the push turned
    // with the object, it would have gone left to (113, 125).
    EXPECT_EQ(Hit(object, {125, 137}), 0);
    // Without a view there is no mapping for adjusters; the handles still answer.
    object.rotation = 0;
    EXPECT_EQ(object.HitTest(nullptr, device_, device_, {150, 150}, nullptr, nullptr), HIT_BOTTOM);
}

TEST_F(BaseEditingTest, MirroredAdjustersArePushedFromTheirUnmirroredSide) {
    // Mirrored, an adjuster at x = 0 lies on the right side, and it is still pushed left,
    // by where it lies before mirroring.
    CBaseCom object;
    object.flags = OF_MIRROR_H;
    Place(object, {100, 100, 200, 150});
    // x = 0 is drawn at 200 after mirroring, and the push to the left takes it to 188. The other
    // two points are the places it must not be: 212 would be a push away from the mirrored side,
    // 88 the unmirrored position. The hit at 188 also shows that an adjuster wins over the body it
    // lies on.
    SetAdjusters(object, {{0, 4095, 1, 0}});
    EXPECT_EQ(Hit(object, {188, 125}), 0);
    EXPECT_EQ(Hit(object, {212, 125}), HIT_NONE);
    EXPECT_EQ(Hit(object, {88, 125}), HIT_NONE);
}

// ---------------------------------------------------------------------------------------
// Cursors and tooltips

TEST_F(BaseEditingTest, ResizeCursorsFollowTheRotation) {
    using enum ViewCursor;
    struct Row {
        // Tenths of a degree. Pairs such as 199 and 200, 299 and 300 or 499 and 500 pin down the
        // exact angle at which a cursor changes; the edge and corner handles switch at different
        // angles. The last rows, -50 and 5000, lie outside a single turn and get the cursors of an
        // unturned object.
        std::int32_t rotation;
        // Opposite handles pull along the same line, so four cursors describe all eight handles.
        ViewCursor leftRight, topBottom, tlbr, trbl;
    };
    const Row rows[] = {
        {0, SizeWE, SizeNS, SizeNWSE, SizeNESW},       {199, SizeWE, SizeNS, SizeNWSE, SizeNESW},
        {200, SizeWE, SizeNS, SizeNS, SizeWE},         {299, SizeWE, SizeNS, SizeNS, SizeWE},
        {300, SizeNWSE, SizeNESW, SizeNS, SizeWE},     {499, SizeNWSE, SizeNESW, SizeNS, SizeWE},
        {500, SizeNS, SizeWE, SizeNS, SizeWE},         {700, SizeNS, SizeWE, SizeNESW, SizeNWSE},
        {900, SizeNS, SizeWE, SizeNESW, SizeNWSE},     {1100, SizeNS, SizeWE, SizeWE, SizeNS},
        {1299, SizeNS, SizeWE, SizeWE, SizeNS},        {1300, SizeNESW, SizeNWSE, SizeWE, SizeNS},
        {1500, SizeWE, SizeNS, SizeWE, SizeNS},        {1600, SizeWE, SizeNS, SizeNWSE, SizeNESW},
        {1900, SizeWE, SizeNS, SizeNS, SizeWE},        {2100, SizeNWSE, SizeNESW, SizeNS, SizeWE},
        {2400, SizeNWSE, SizeNESW, SizeNESW, SizeNWSE}, {2500, SizeNS, SizeWE, SizeNESW, SizeNWSE},
        {2900, SizeNS, SizeWE, SizeWE, SizeNS},        {3100, SizeNESW, SizeNWSE, SizeWE, SizeNS},
        {3400, SizeNESW, SizeNWSE, SizeWE, SizeNS},    {3401, SizeWE, SizeNS, SizeNWSE, SizeNESW},
        {-50, SizeWE, SizeNS, SizeNWSE, SizeNESW},     {5000, SizeWE, SizeNS, SizeNWSE, SizeNESW},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rotation);
        CBaseCom object;
        object.rotation = r.rotation;
        const std::pair<int, ViewCursor> expected[] = {
            {HIT_LEFT, r.leftRight},    {HIT_RIGHT, r.leftRight},      {HIT_TOP, r.topBottom},
            {HIT_BOTTOM, r.topBottom},  {HIT_TOPLEFT, r.tlbr},         {HIT_BOTTOMRIGHT, r.tlbr},
            {HIT_TOPRIGHT, r.trbl},     {HIT_BOTTOMLEFT, r.trbl},
        };
        for (const auto& [hit, cursor] : expected) {
            SCOPED_TRACE(hit);
            EXPECT_TRUE(object.SetHandleCursor(&view_, hit, 0, 0));
            EXPECT_EQ(view_.TakeCursor(), cursor);
        }
    }
}

TEST_F(BaseEditingTest, OtherCursorsByWhatIsUnderTheMouse) {
    using enum ViewCursor;
    struct Case {
        // For an adjuster, that is a hit of zero or more, the direction goes first: 1 to 3 choose
        // the cursor whatever the kind, so kind 2 with direction 1 shows SizeWE and not the hand.
        // Only direction 0 leaves the choice to the kind, and 4 or 7 choose nothing.
        int hit, kind, direction;
        bool locked;
        // The value returned by SetHandleCursor. It is separate from the cursor because kind 4 is
        // reported as chosen although the view receives no cursor.
        bool chosen;
        std::optional<ViewCursor> cursor;
    };
    const Case cases[] = {
        {HIT_ROTATE, 0, 0, false, true, RotateCursor},
        {HIT_BODY, 0, 0, false, true, SizeAll},
        {HIT_NONE, 0, 0, false, false, std::nullopt},
        {0, 0, 0, false, true, MoveResizer},
        {1, 1, 0, false, true, MoveHandler},
        {2, 2, 0, false, true, HandCursor},
        {0, 4, 0, false, true, std::nullopt},  // counts as chosen, leaves the cursor
        {0, 2, 1, false, true, SizeWE},
        {0, 0, 2, false, true, SizeNS},
        {0, 0, 3, false, true, MoveHandler},
        {0, 0, 4, false, false, std::nullopt},
        {0, 1, 7, false, false, std::nullopt},
        {HIT_TOPLEFT, 0, 0, true, true, Arrow},
        {HIT_BODY, 0, 0, true, true, Arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hit << " kind " << c.kind << " direction " << c.direction);
        CBaseCom object;
        object.flags = c.locked ? OF_LOCKED : 0;
        EXPECT_EQ(object.SetHandleCursor(&view_, c.hit, c.kind, c.direction), c.chosen);
        EXPECT_EQ(view_.TakeCursor(), c.cursor);
    }
}

TEST_F(BaseEditingTest, Tooltips) {
    CBaseCom object;
    // A null text becomes an empty string here, so the cases that must give no text at all are
    // checked on HandleTooltip directly.
    const auto tip = [&](int hit, int kind) {
        const char* t = object.HandleTooltip(hit, kind);
        return t ? plat::GbkToQString(t) : QString();
    };
    EXPECT_EQ(tip(HIT_ROTATE, 0), QStringLiteral("拖动此调节器可旋转对象"));
    // Counts down through the codes, which works only while the resize handles have consecutive
    // values from HIT_TOPLEFT down to HIT_RIGHT.
    for (int h = HIT_TOPLEFT; h >= HIT_RIGHT; --h) EXPECT_EQ(tip(h, 0), QStringLiteral("拖动此调节器可改变尺寸"));
    // For adjusters the first argument is just an index; the text follows from the kind.
    EXPECT_EQ(tip(3, 0), QStringLiteral("拖动此调节器可调整对象局部尺寸"));
    EXPECT_EQ(tip(0, 1), QStringLiteral("拖动此调节器可调整对象内部结构"));
    EXPECT_EQ(tip(0, 2), QStringLiteral("按动此按钮可设定对象内部结构"));
    EXPECT_EQ(object.HandleTooltip(0, 4), nullptr);
    EXPECT_EQ(object.HandleTooltip(HIT_BODY, 0), nullptr);
    EXPECT_EQ(object.HandleTooltip(HIT_NONE, 0), nullptr);
}

// ---------------------------------------------------------------------------------------
// Resizing and rotating

// Where the object shows its corners: each turned about the centre it is drawn around,
// without rounding, so only the resizing's own rounding counts.
std::array<std::array<double, 2>, 4> ScreenCorners(const CBaseCom& o) {
    const CPoint c = o.Centre();
    // 1800 tenths of a degree are pi. With y pointing down, a positive angle in the formula below
    // turns clockwise on the screen.
    const double a = o.rotation * M_PI / 1800.0;
    const CRect& r = o.rect;
    // The order is left-top, right-top, right-bottom, left-bottom; the LT, RT, RB, LB enums in the
    // tests index this array and must keep to it.
    const CPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    std::array<std::array<double, 2>, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x - c.x, dy = corners[i].y - c.y;
        out[i] = {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
    }
    return out;
}

// How far a corner that should stay may move. With the sides on the screen axes only the
// halving of the centre shift and the whole-unit centre count: one unit per axis. Turned
// obliquely, the turned centre shift is rounded to whole units too, once per moved side.
double Allowed(std::int32_t rotation, std::size_t movedSides) {
    // One unit off on both axes is a distance of the square root of 2.
    if (rotation % 900 == 0) return std::sqrt(2.0);
    return movedSides == 1 ? 2.5 : 3.5;
}

double Distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST_F(BaseEditingTest, ResizeKeepsTheOppositeSideInPlace) {
    enum { LT, RT, RB, LB };
    struct Handle {
        int code;
        // Indexes into the result of ScreenCorners. A corner handle holds just the opposite
        // corner, an edge handle both ends of the opposite side.
        std::vector<int> fixed;  // corners that must not move on screen
    };
    const Handle handles[] = {
        {HIT_TOPLEFT, {RB}},  {HIT_TOPRIGHT, {LB}},     {HIT_BOTTOMLEFT, {RT}}, {HIT_BOTTOMRIGHT, {LT}},
        {HIT_TOP, {LB, RB}},  {HIT_BOTTOM, {LT, RT}},   {HIT_LEFT, {RT, RB}},   {HIT_RIGHT, {LT, LB}},
    };
    // The offsets of several hundred units exceed the 301 x 150 box, so they drive the size into
    // its lower limit from whichever handle shrinks it. The offsets of a few units are there for
    // the rounding.
    const CSize offsets[] = {{37, -23}, {-41, 58}, {-700, -650}, {650, 700}, {1, 1}, {-3, 5}};
    for (const std::int32_t rotation : {0, 300, 900, 1350, 2700}) {
        for (const Handle& h : handles) {
            for (const CSize& offset : offsets) {
                SCOPED_TRACE(testing::Message() << "rotation " << rotation << " handle " << h.code << " offset "
                                                << offset.cx << "," << offset.cy);
                CBaseCom object;
                // The width of 301 is odd on purpose of the check: the exact centre falls on half
                // a unit, so the whole-unit centre has to be rounded.
                object.rect = {1000, 2000, 1301, 2150};
                object.rotation = rotation;
                const auto before = ScreenCorners(object);
                object.ResizeByHandle(offset, h.code);
                const auto after = ScreenCorners(object);
                // Two fixed corners mean an edge handle, which moves one side; one fixed corner
                // means a corner handle, which moves two.
                const double allowed = Allowed(rotation, h.fixed.size() == 2 ? 1 : 2);
                for (int k : h.fixed) {
                    EXPECT_LE(Distance(after[k], before[k]), allowed) << "corner " << k;
                    // At quarter turns each axis is checked as well, because the distance alone
                    // would let a corner slip 1.41 units along a single axis.
                    if (rotation % 900 == 0) {
                        EXPECT_NEAR(after[k][0], before[k][0], 1.0) << "corner " << k;
                        EXPECT_NEAR(after[k][1], before[k][1], 1.0) << "corner " << k;
                    }
                }
                EXPECT_GE(object.rect.Width(), MIN_RESIZE_SIZE);
                EXPECT_GE(object.rect.Height(), MIN_RESIZE_SIZE);
            }
        }
    }
}

// The limit holds the dragged side back and leaves the opposite one in place, apart from rounding.
// In the first case the width goes from 100 to 15, a loss of 85, whose half is cut to 42. The
// centre moves from 50 to 8, and 15 units around it run from 1 to 16. Dragging the left side
// instead moves the centre to 92, which gives 85 to 100 exactly.
TEST_F(BaseEditingTest, ResizeStopsAtFifteenUnits) {
    struct Case {
        CRect start;
        CSize offset;
        int handle;
        CRect expected;
    };
    const Case cases[] = {
        // The halved centre shift rounds toward zero: the left side ends one unit over.
        {{0, 0, 100, 50}, {-120, 0}, HIT_RIGHT, {1, 0, 16, 50}},
        {{0, 0, 100, 50}, {30, 0}, HIT_RIGHT, {0, 0, 130, 50}},
        {{0, 0, 100, 50}, {500, 0}, HIT_LEFT, {85, 0, 100, 50}},
        {{0, 0, 100, 50}, {0, 400}, HIT_TOP, {0, 35, 100, 50}},
        {{0, 0, 100, 50}, {0, -10}, HIT_TOP, {0, -10, 100, 50}},
        {{0, 0, 100, 50}, {0, 0}, HIT_BODY, {0, 0, 100, 50}},
        // Already below the minimum: the first shrinking step grows it to 15.
        {{0, 0, 10, 50}, {-3, 0}, HIT_RIGHT, {0, 0, 15, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        CBaseCom object;
        object.rect = c.start;
        object.ResizeByHandle(c.offset, c.handle);
        EXPECT_EQ(object.rect, c.expected);
    }
}

TEST_F(BaseEditingTest, SetRectRotatedKeepsUnchangedSidesInPlace) {
    CBaseCom plain;
    plain.rect = {0, 0, 100, 50};
    // Without a turn the rectangle is taken as it is, and a whole turn of 3600 counts as none.
    plain.SetRectRotated({5, 6, 7, 8});
    EXPECT_EQ(plain.rect, (CRect{5, 6, 7, 8}));
    plain.rotation = 3600;
    plain.SetRectRotated({-4, -3, 90, 91});
    EXPECT_EQ(plain.rect, (CRect{-4, -3, 90, 91}));

    enum { LT, RT, RB, LB };
    struct Change {
        CRect delta;  // added to left, top, right, bottom
        // Corners touched by neither changed side. Moving left and bottom together, as in the last
        // row, leaves only the right-top one.
        std::vector<int> fixed;
    };
    const Change changes[] = {
        {{40, 0, 0, 0}, {RT, RB}},
        {{0, 0, -60, 0}, {LT, LB}},
        {{0, -30, 0, 0}, {LB, RB}},
        {{0, 0, 0, 45}, {LT, RT}},
        {{-20, 0, 0, 30}, {RT}},
    };
    for (const std::int32_t rotation : {300, 900, 1350, 2700}) {
        for (const Change& ch : changes) {
            SCOPED_TRACE(testing::Message() << "rotation " << rotation << " delta " << ch.delta.left << ","
                                            << ch.delta.top << "," << ch.delta.right << "," << ch.delta.bottom);
            CBaseCom object;
            object.rect = {1000, 2000, 1300, 2150};
            object.rotation = rotation;
            const CRect& r = object.rect;
            // Built before the call below, since r refers to the object's own rect and changes
            // with it.
            const CRect target{r.left + ch.delta.left, r.top + ch.delta.top, r.right + ch.delta.right,
                               r.bottom + ch.delta.bottom};
            const auto before = ScreenCorners(object);
            object.SetRectRotated(target);
            const auto after = ScreenCorners(object);
            // The size must come out exactly; only the position may differ from the target,
            // because a turned box has to shift its centre to keep the unchanged sides where they
            // are on the screen.
            EXPECT_EQ(object.rect.Width(), target.Width());
            EXPECT_EQ(object.rect.Height(), target.Height());
            for (int k : ch.fixed) {
                EXPECT_LE(Distance(after[k], before[k]), Allowed(rotation, ch.fixed.size() == 2 ? 1 : 2))
                    << "corner " << k;
                if (rotation % 900 == 0) {
                    EXPECT_NEAR(after[k][0], before[k][0], 1.0) << "corner " << k;
                    EXPECT_NEAR(after[k][1], before[k][1], 1.0) << "corner " << k;
                }
            }
        }
    }
}

TEST_F(BaseEditingTest, AnyStoredRotationTurnsLikeItsRemainderOfAWholeTurn) {
    // Rotations come from records and may be any int32; each must act as what is left of
    // it after whole turns, here -848 for the smallest one, without overflowing.
    struct Case {
        // The remainder keeps the sign of the stored value: 596523 whole turns are 2147482800,
        // which leaves -848 of -2147483648 and 847 of 2147483647.
        std::int32_t stored, equivalent;
    };
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::min(), -848},
        {std::numeric_limits<std::int32_t>::min() + 500, -348},
        {std::numeric_limits<std::int32_t>::max(), 847},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CBaseCom stored, equivalent;
        stored.flags = equivalent.flags = OF_ROTATE;
        stored.rotation = c.stored;
        equivalent.rotation = c.equivalent;
        Place(stored, {100, 100, 200, 150});
        // Copied instead of placed, so that both objects match the one device rectangle Hit uses.
        equivalent.rect = stored.rect;
        for (const CPoint p : {CPoint{150, 90}, CPoint{110, 125}, CPoint{150, 160}, CPoint{195, 125}})
            EXPECT_EQ(Hit(stored, p), Hit(equivalent, p)) << p.x << "," << p.y;
        for (int handle : {HIT_TOPLEFT, HIT_BOTTOMRIGHT, HIT_TOP, HIT_RIGHT}) {
            // Fresh objects for each handle, as resizing changes the rect and the next comparison
            // has to start from the same box.
            CBaseCom a, b;
            a.rotation = c.stored;
            b.rotation = c.equivalent;
            a.rect = b.rect = {1000, 2000, 1300, 2150};
            a.ResizeByHandle({70, -40}, handle);
            b.ResizeByHandle({70, -40}, handle);
            EXPECT_EQ(a.rect, b.rect) << handle;
        }
        CBaseCom a, b;
        a.rotation = c.stored;
        b.rotation = c.equivalent;
        a.rect = b.rect = {1000, 2000, 1300, 2150};
        a.SetRectRotated({980, 2030, 1350, 2100});
        b.SetRectRotated({980, 2030, 1350, 2100});
        EXPECT_EQ(a.rect, b.rect);
    }
}

// Plays a drag on an object by sending it the adjust messages. Begin must come before the first
// To, as it marks the state the offsets are measured from. The same press context goes with each
// message of one drag, so use a new Drag for a new start. The object is held by reference and must
// outlive it.
struct Drag {
    CBaseCom& object;
    ViewMouseContext press;
    // Fills in the handle directly, as OM_MOUSEDOWN would have left it in the context, so no point
    // has to be hit first.
    explicit Drag(CBaseCom& o, int hitCode) : object(o) { press.hitCode = hitCode; }
    int Begin() {
        ViewAdjustContext ctx{&press};
        return object.OnMessage(OM_ADJUSTBEGIN, &ctx, nullptr);
    }
    // The offsets are the whole way from the press, not the step since the last call.
    int To(int dx, int dy) {
        ViewAdjustContext ctx{&press};
        ctx.dragX = dx;
        ctx.dragY = dy;
        // Receives whatever outline the object hands back and drops it on return; the tests using
        // To look only at the object.
        MetafileSlot outline;
        return object.OnMessage(OM_ADJUSTDRAG, &ctx, &outline);
    }
};

TEST_F(BaseEditingTest, RotateDragTurnsAboutTheCentre) {
    CBaseCom object;
    object.flags = OF_ROTATE;
    object.rect = {0, 0, 200, 100};
    Drag drag(object, HIT_ROTATE);
    ASSERT_EQ(drag.Begin(), 0);
    // The bottom-left corner (0, 100) is (-100, 50) from the centre (100, 50); a quarter
    // turn clockwise takes it to (-50, -100) from the centre, that is (50, -50).
    // Negative angles are truncated toward zero before the full turn is added, so a
    // result a hair short of -2700 comes out as 901.
    EXPECT_EQ(drag.To(50, -150), 0);
    EXPECT_NEAR(object.rotation, 900, 1);
    EXPECT_EQ(object.rect, (CRect{0, 0, 200, 100}));
    // A quarter turn the other way comes out positive.
    drag.To(150, 50);
    EXPECT_NEAR(object.rotation, 2700, 1);
    // Half a turn: the corner goes to (200, 0).
    drag.To(200, -100);
    EXPECT_NEAR(object.rotation, 1800, 1);
    drag.To(0, 0);
    EXPECT_EQ(object.rotation, 0);

    // Back where the drag started the starting angle returns, although the turned corner
    // it was measured from is rounded to whole units.
    for (const std::int32_t start : {450, 1234, 3599}) {
        SCOPED_TRACE(start);
        object.rotation = start;
        // A new drag takes the angle just set as its start.
        Drag again(object, HIT_ROTATE);
        again.Begin();
        again.To(40, 25);
        // Makes sure the drag really turned the object; otherwise the return to the start below
        // would prove nothing.
        EXPECT_NE(object.rotation, start);
        EXPECT_GE(object.rotation, 0);
        EXPECT_LT(object.rotation, 3600);
        again.To(0, 0);
        EXPECT_EQ(object.rotation, start);
    }
}

TEST_F(BaseEditingTest, ResizeDragStartsEachStepFromTheBeginning) {
    CBaseCom object;
    object.rect = {0, 0, 100, 50};
    Drag drag(object, HIT_BOTTOMRIGHT);
    drag.Begin();
    drag.To(20, 10);
    EXPECT_EQ(object.rect, (CRect{0, 0, 120, 60}));
    // Measured from the 100 x 50 box at the start of the drag. Adding to the previous step would
    // give 150 x 65.
    drag.To(30, 5);
    EXPECT_EQ(object.rect, (CRect{0, 0, 130, 55}));
    drag.To(0, 0);
    EXPECT_EQ(object.rect, (CRect{0, 0, 100, 50}));
    // A plain object has no outline to give back.
    ViewAdjustContext ctx{&drag.press};
    // The slot is filled beforehand, so finding it empty afterwards shows that the message cleared
    // it.
    MetafileSlot outline = std::make_unique<plat::OutlineRecording>();
    object.OnMessage(OM_ADJUSTDRAG, &ctx, &outline);
    EXPECT_EQ(outline, nullptr);
}

// ---------------------------------------------------------------------------------------
// Bounds

TEST_F(BaseEditingTest, BoundsCoverTheTurnedCornersAndTheHandles) {
    CBaseCom object;
    object.rect = {0, 0, 200, 100};
    CRect b;
    EXPECT_EQ(object.OnMessage(OM_GETBOUNDS, &b, nullptr), 0);
    EXPECT_EQ(b, (CRect{0, 0, 200, 100}));
    // Turned 45 degrees the corners lie 106.07 from the centre (100, 50) on either axis.
    object.rotation = 450;
    object.OnMessage(OM_GETBOUNDS, &b, nullptr);
    // 100 and 50 plus and minus 106.07, rounded to whole units.
    EXPECT_EQ(b, (CRect{-6, -56, 206, 156}));
    // 20 pixels at 96 dpi are 53 units.
    object.OnMessage(OM_GETBOUNDS, &b, static_cast<IObjectView*>(&view_));
    EXPECT_EQ(b, (CRect{-59, -109, 259, 209}));
}

// ---------------------------------------------------------------------------------------
// Drawing handles and adjusters

constexpr QRgb kBackground = 0xFF336699;

// Gives each test an image of one known colour that no handle uses, so a pixel that still has it
// was not painted. Draw sends the message, and At reads the result.
class HandleDrawingTest : public BaseEditingTest {
protected:
    HandleDrawingTest() : image_(120, 100, QImage::Format_RGB32) { image_.fill(kBackground); }

    // Draws the handles of object at its rect, one logical unit per pixel.
    void Draw(CBaseCom& object, IObjectView* window) {
        // The context has no mapping set, so the coordinates of the object's rect are pixel
        // positions in the image.
        plat::Dc dc(image_);
        ViewDrawContext ctx;
        // May be null, which the test without a window relies on.
        ctx.window = window;
        ctx.dc = &dc;
        ctx.rect = object.rect;
        EXPECT_EQ(object.OnMessage(OM_DRAWHANDLES, &ctx, nullptr), 0);
    }
    // Forces the alpha byte to opaque, so that the value can be compared with the colour
    // constants, which all carry 0xFF there.
    QRgb At(int x, int y) const { return image_.pixel(x, y) | 0xFF000000; }

    QImage image_;
};

constexpr QRgb kBlackPx = 0xFF000000;
constexpr QRgb kWhitePx = 0xFFFFFFFF;
constexpr QRgb kGreyPx = 0xFFC0C0C0;
constexpr QRgb kCyanPx = 0xFF00FFFF;
constexpr QRgb kYellowPx = 0xFFFFFF00;

TEST_F(HandleDrawingTest, SquaresAndTheRotateCircle) {
    CBaseCom object;
    object.flags = OF_ROTATE;
    object.rect = {30, 30, 70, 60};
    // The squares reach 4 pixels here although four pixels of view_ are 11 units, so the handle
    // size comes from the mapping of the drawing context and not from the window's.
    Draw(object, &view_);
    // Corner squares reach 4 pixels out with a black frame and a white inside.
    EXPECT_EQ(At(26, 26), kBlackPx);
    EXPECT_EQ(At(30, 30), kWhitePx);
    EXPECT_EQ(At(70, 60), kWhitePx);
    EXPECT_EQ(At(25, 25), kBackground);
    // Edge middles, as the object is big.
    EXPECT_EQ(At(50, 26), kBlackPx);
    EXPECT_EQ(At(50, 30), kWhitePx);
    EXPECT_EQ(At(70, 45), kWhitePx);
    // The rotate handle: a cyan circle 12 pixels left of the bottom-left corner.
    EXPECT_EQ(At(18, 60), kCyanPx);
    // Ten pixels above the circle's centre, outside it.
    EXPECT_EQ(At(18, 50), kBackground);
    // Inside the body nothing is drawn.
    EXPECT_EQ(At(50, 45), kBackground);
}

TEST_F(HandleDrawingTest, LockedHandlesAreGreyWithoutRotateCircle) {
    CBaseCom object;
    object.flags = OF_ROTATE | OF_LOCKED;
    object.rect = {30, 30, 70, 60};
    Draw(object, &view_);
    // The same frame pixel that is black on an unlocked object.
    EXPECT_EQ(At(26, 26), kGreyPx);
    EXPECT_EQ(At(30, 30), kWhitePx);
    EXPECT_EQ(At(18, 60), kBackground);
}

TEST_F(HandleDrawingTest, SmallObjectsShowOnlyTheirCorners) {
    CBaseCom object;
    object.flags = OF_ROTATE;
    object.rect = {30, 30, 45, 40};
    Draw(object, &view_);
    EXPECT_EQ(At(30, 30), kWhitePx);
    EXPECT_EQ(At(45, 40), kWhitePx);
    // x = 37 lies between the two corner squares, which end at 34 and begin at 41, so only an edge
    // handle could paint it.
    EXPECT_EQ(At(37, 26), kBackground);  // no top middle
    EXPECT_EQ(At(18, 40), kBackground);  // no rotate circle
}

TEST_F(HandleDrawingTest, NothingWithoutAWindow) {
    CBaseCom object;
    object.flags = OF_ROTATE;
    object.rect = {30, 30, 70, 60};
    // The drawing context is valid; the missing window alone suppresses the handles, and the
    // message still answers 0, as Draw checks.
    Draw(object, nullptr);
    EXPECT_EQ(At(30, 30), kBackground);
    EXPECT_EQ(At(26, 26), kBackground);
}

TEST_F(HandleDrawingTest, AdjustersByKind) {
    CBaseCom object;
    object.rect = {30, 30, 70, 60};
    // Positions scale by the box of 40 x 30 pixels: x = 2000 gives 30 + 2000 * 40 / 8191, about
    // 40, and 6000 gives about 59. Kinds 1 and 2 are then moved 12 pixels away from the side they
    // lie on.
    SetAdjusters(object, {
                             {4095, 4095, 0, 0},  // the middle (50, 45)
                             {0, 4095, 1, 0},     // pushed from (30, 45) to (18, 45)
                             {8191, 4095, 2, 0},  // pushed from (70, 45) to (82, 45)
                             {2000, 4095, 3, 0},  // hidden, at (40, 45)
                             {6000, 4095, 4, 0},  // never drawn, at (59, 45)
                         });
    Draw(object, &view_);
    // Frame pixels lie 4 pixels up and left of each centre: (50, 45) gives (46, 41), and the
    // pushed (18, 45) gives (14, 41).
    EXPECT_EQ(At(46, 41), kBlackPx);
    EXPECT_EQ(At(50, 45), kWhitePx);
    EXPECT_EQ(At(14, 41), kBlackPx);
    EXPECT_EQ(At(18, 45), kYellowPx);
    EXPECT_EQ(At(30, 45), kWhitePx);  // the left handle, left uncovered
    // The button picture, centred: black frame, white and grey bevels, black mark.
    EXPECT_EQ(At(78, 41), kBlackPx);
    EXPECT_EQ(At(79, 42), kWhitePx);
    EXPECT_EQ(At(85, 48), 0xFF808080);
    EXPECT_EQ(At(80, 47), kGreyPx);
    EXPECT_EQ(At(82, 45), kBlackPx);
    EXPECT_EQ(At(40, 45), kBackground);
    EXPECT_EQ(At(59, 45), kBackground);
}

TEST_F(HandleDrawingTest, LockedObjectsKeepOnlyGreySquareAdjusters) {
    CBaseCom object;
    object.flags = OF_LOCKED;
    object.rect = {30, 30, 70, 60};
    // The same three places as in the test above. On a locked object kinds 1 and 2 disappear, and
    // the square stays with a grey frame.
    SetAdjusters(object, {{4095, 4095, 0, 0}, {0, 4095, 1, 0}, {8191, 4095, 2, 0}});
    Draw(object, &view_);
    EXPECT_EQ(At(46, 41), kGreyPx);
    EXPECT_EQ(At(50, 45), kWhitePx);
    EXPECT_EQ(At(18, 45), kBackground);
    EXPECT_EQ(At(82, 45), kBackground);
}

TEST_F(HandleDrawingTest, HandleSizeFollowsTheMapping) {
    // In the view's 0.1 mm mapping the squares stay 4 pixels in half size.
    CBaseCom object;
    object.rect = view_.ToLogical({30, 30, 70, 60});
    // Made here instead of through Draw, because the mapping has to be set on the context before
    // the message is sent.
    plat::Dc dc(image_);
    SetupLogicalMapping(dc);
    ViewDrawContext ctx;
    ctx.window = &view_;
    ctx.dc = &dc;
    ctx.rect = object.rect;
    object.OnMessage(OM_DRAWHANDLES, &ctx, nullptr);
    // Three pixels out from the corner at (30, 30) is still inside the square, six pixels out is
    // not.
    EXPECT_EQ(At(27, 27), kWhitePx);
    EXPECT_EQ(At(24, 24), kBackground);
    // Whatever pens the handles were drawn with, a solid black one of width 0 must be selected
    // afterwards.
    EXPECT_EQ(dc.GetPen(), plat::Pen::Make(plat::PS_SOLID, 0, 0));
}

// ---------------------------------------------------------------------------------------
// Message answers

TEST_F(BaseEditingTest, MessageAnswers) {
    CBaseCom object;
    object.flags = OF_ROTATE;
    Place(object, {100, 100, 200, 150});
    // The first adjuster is in the middle, at (150, 125). The second is at y = 100 + 2000 * 50 /
    // 8191, about 112, so the point (150, 113) below finds it.
    SetAdjusters(object, {{4095, 4095, 0, 0}, {4095, 2000, 5, 4}});
    const CRect d = device_;

    struct MouseCase {
        CPoint point;
        int answer;
        // The code left in the press context. It tells a press on adjuster 0 from a miss, since a
        // plain object answers -1 to both.
        int code;
    };
    const MouseCase presses[] = {
        {{120, 140}, OMR_MOVE, HIT_BODY},       {{100, 100}, OMR_ADJUST, HIT_TOPLEFT},
        {{150, 150}, OMR_ADJUST, HIT_BOTTOM},   {{88, 150}, OMR_ADJUST, HIT_ROTATE},
        {{150, 125}, -1, 0},                    {{300, 300}, -1, HIT_NONE},
    };
    for (const MouseCase& c : presses) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // Starts at HIT_NONE for each press, so the code checked below for any hit was written by
        // this message.
        ViewMouseContext press{&view_, &c.point, &d, &d, HIT_NONE};
        EXPECT_EQ(object.OnMessage(OM_MOUSEDOWN, &press, nullptr), c.answer);
        EXPECT_EQ(press.hitCode, c.code);
    }

    struct HitCase {
        CPoint point;
        // The mode decides what else happens beside the answer: a test changes nothing, the cursor
        // mode sets the view's cursor and the tooltip mode fills the text. The answer is -1 when
        // the mode finds nothing to offer, so the body answers 0 for a cursor but -1 for a
        // tooltip.
        int mode;
        int answer;
        std::optional<ViewCursor> cursor;
        QString tip;
    };
    const QString resize = QStringLiteral("拖动此调节器可改变尺寸");
    const HitCase hits[] = {
        {{100, 100}, HITMODE_TEST, 0, std::nullopt, {}},
        {{300, 300}, HITMODE_TEST, -1, std::nullopt, {}},
        {{100, 100}, HITMODE_CURSOR, 0, ViewCursor::SizeNWSE, {}},
        {{120, 140}, HITMODE_CURSOR, 0, ViewCursor::SizeAll, {}},
        {{150, 125}, HITMODE_CURSOR, 0, ViewCursor::MoveResizer, {}},
        {{150, 113}, HITMODE_CURSOR, -1, std::nullopt, {}},  // direction 4 has no cursor
        {{300, 300}, HITMODE_CURSOR, -1, std::nullopt, {}},
        {{100, 100}, HITMODE_TOOLTIP, 0, std::nullopt, resize},
        {{150, 125}, HITMODE_TOOLTIP, 0, std::nullopt, QStringLiteral("拖动此调节器可调整对象局部尺寸")},
        {{120, 140}, HITMODE_TOOLTIP, -1, std::nullopt, {}},
    };
    for (const HitCase& c : hits) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " mode " << c.mode);
        std::string tip;
        ViewHitContext hit{&view_, &d, &d, &c.point, &tip, c.mode};
        EXPECT_EQ(object.OnMessage(OM_HITTEST, &hit, nullptr), c.answer);
        EXPECT_EQ(view_.TakeCursor(), c.cursor);
        EXPECT_EQ(plat::GbkToQString(tip), c.tip);
    }

    // A locked object moves from its body and does nothing elsewhere.
    CBaseCom locked;
    locked.flags = OF_LOCKED | OF_ROTATE;
    locked.rect = object.rect;
    const CPoint corner{100, 100}, rotate{88, 150};
    ViewMouseContext press{&view_, &corner, &d, &d, HIT_NONE};
    // The corner handle of a locked object is inactive, so the press falls through to the body
    // beneath it. The rotate handle lies outside the box and has nothing beneath it.
    EXPECT_EQ(locked.OnMessage(OM_MOUSEDOWN, &press, nullptr), OMR_MOVE);
    press.point = &rotate;
    EXPECT_EQ(locked.OnMessage(OM_MOUSEDOWN, &press, nullptr), -1);
    // The cursor mode needs no text to fill, so the pointer for it may be null.
    ViewHitContext hit{&view_, &d, &d, &corner, nullptr, HITMODE_CURSOR};
    EXPECT_EQ(locked.OnMessage(OM_HITTEST, &hit, nullptr), 0);
    EXPECT_EQ(view_.TakeCursor(), ViewCursor::Arrow);

    EXPECT_EQ(object.OnMessage(OM_SETCREATECURSOR, &view_, nullptr), 0);
    EXPECT_EQ(view_.TakeCursor(), ViewCursor::Cross);
    // A null view is accepted: the answer stays 0 and there is no cursor to set.
    EXPECT_EQ(object.OnMessage(OM_SETCREATECURSOR, nullptr, nullptr), 0);
    ViewDrawContext noWindow;
    EXPECT_EQ(object.OnMessage(OM_DRAWHANDLES, &noWindow, nullptr), 0);
    // The end of a drag must be answered even without a context.
    EXPECT_EQ(object.OnMessage(OM_ADJUSTEND, nullptr, nullptr), 0);
    // A plain object leaves these to others and must say so without reading its arguments, which
    // are both null here. The values 0 and 99999 check that unknown codes get the same answer.
    for (int code : {OM_CREATEBEGIN, OM_CREATEDRAG, OM_CREATEEND, OM_DRAW, OM_GETOUTLINE, OM_GETREGION,
                     OM_PAINTSHADING, OM_GETSHADOWREGION, OM_DBLCLICK, OM_CAPTURELOST, OM_CAPTUREBUTTONUP,
                     OM_CAPTUREMOUSEMOVE, 0, 99999}) {
        EXPECT_EQ(object.OnMessage(code, nullptr, nullptr), OMR_NOTHANDLED) << code;
    }
}

}  // namespace
