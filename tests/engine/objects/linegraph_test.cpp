/*
 * Checks the polyline figure through its whole life: its stored record, its creation by mouse
 * messages, the outline built from its points, and its painting and regions. The creation tests
 * send OM_CREATEBEGIN, then OM_CREATEDRAG messages, and in some cases OM_CREATEEND, to one figure
 * that keeps its points between the calls. Whether the mouse button is held comes from a
 * replaceable probe, which the fixture points at a variable here and puts back afterwards. The
 * outline and painting tests skip creation and set fields and points directly.
 */
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/linegraph.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <vector>

#include "engine/drawing/geometry.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "tests/engine/objects/figure_records.h"
#include "tests/support/outline_records.h"

namespace {

using figrec::Bytes;
using figrec::Cat;
using figrec::I32;
using outlinetest::Line;
using outlinetest::Move;

constexpr std::int32_t kPolylineFlags = 0x17F;

// Each point is x then y as 32-bit little-endian numbers, so three points give 24 bytes.
Bytes PointBytes(const std::vector<CPoint>& points) {
    Bytes out;
    for (const CPoint& p : points) out = Cat({out, I32(p.x), I32(p.y)});
    return out;
}

// The points travel in the base part's property list under key 5, while the three numbers follow
// the rectangle attributes at the very end. Prop stores its length in 16 bits, so the point data
// must stay below 65536 bytes.
Bytes PolylineRecord(const Bytes& points, std::int32_t closed, std::int32_t refW, std::int32_t refH) {
    return Cat({figrec::RectRecord({11, kPolylineFlags, {100, 200, 1100, 700}, 2, 0, figrec::Prop(5, points)}),
                I32(closed), I32(refW), I32(refH)});
}

// The probe takes no arguments, so a test steers its answer through this variable.
bool g_buttonDown = false;
bool ButtonDown() { return g_buttonDown; }

class LineGraphTest : public FigureLeakTest {
protected:
    void SetUp() override {
        FigureLeakTest::SetUp();
        // Some tests leave the button held, so it is released again before each one.
        g_buttonDown = false;
        previous_ = SetPrimaryButtonProbe(&ButtonDown);
    }
    void TearDown() override {
        // The probe is global to the process; left in place, it would answer for later tests too.
        SetPrimaryButtonProbe(previous_);
        FigureLeakTest::TearDown();
    }

    // One creation message with the offset from the start point; the answer.
    int Send(CLineGraph& p, std::uint32_t message, CPoint offset, bool* outline = nullptr) {
        CreateDragMessage m;
        m.message = message;
        m.offset = offset;
        // A fresh slot for each message, so a filled one shows that this very message made an
        // outline.
        MetafileSlot slot;
        const int answer = p.OnMessage(OM_CREATEDRAG, &m, &slot);
        if (outline) *outline = slot != nullptr;
        return answer;
    }
    int End(CLineGraph& p) {
        // The verdict comes back through this number, not through the answer, which is 0 either
        // way. It starts at 1, so a 0 afterwards proves that the figure itself refused the
        // creation.
        int created = 1;
        EXPECT_EQ(p.OnMessage(OM_CREATEEND, &created, reinterpret_cast<void*>(1)), 0);
        return created;
    }

    PrimaryButtonProbe previous_ = nullptr;
};

TEST_F(LineGraphTest, ANewPolylineHasNoPointsAndNoReferenceSize) {
    CLineGraph p;
    EXPECT_EQ(p.flags, kPolylineFlags);
    EXPECT_EQ(p.closed, 0);
    EXPECT_EQ(p.refWidth, NO_REF_SIZE);
    EXPECT_EQ(p.refHeight, NO_REF_SIZE);
    EXPECT_TRUE(p.Points().empty());
    EXPECT_TRUE(p.SizesItselfInCreation());
    EXPECT_EQ(std::string(GetTypeName(p)), plat::Gbk("连续线条"));
    // Without points the record has no property list at all: its length is stored as -1.
    EXPECT_EQ(figuretest::Write(p), Cat({figrec::RectRecord({11, kPolylineFlags}), I32(0), I32(NO_REF_SIZE),
                                         I32(NO_REF_SIZE)}));
}

TEST_F(LineGraphTest, RecordsReadAndWriteBackByteForByte) {
    const Bytes threePoints = PointBytes({{0, 0}, {500, 250}, {1000, -7}});
    const Bytes cases[] = {
        PolylineRecord(threePoints, 1, 1000, 500),
        PolylineRecord(threePoints, 0, NO_REF_SIZE, NO_REF_SIZE),
        PolylineRecord(Cat({threePoints, Bytes{1, 2, 3}}), 7, 0, -3),  // a trailing part, odd values
        PolylineRecord({}, 0, 1, 1),
    };
    // Odd input has to survive unchanged. In the third case the point data is 27 bytes: three
    // whole points are read from it, yet the 3 spare bytes are written back, as are closed = 7 and
    // the reference height -3. The fourth keeps a point property of length 0, which differs from
    // having no list.
    for (const Bytes& record : cases) {
        std::size_t consumed = 0;
        auto object = figuretest::Read(record, &consumed);
        ASSERT_TRUE(object);
        EXPECT_EQ(consumed, record.size());
        EXPECT_EQ(figuretest::Write(*object), record);
    }
    auto p = figuretest::Read(cases[0]);
    auto& line = static_cast<CLineGraph&>(*p);
    EXPECT_EQ(line.Points(), (std::vector<CPoint>{{0, 0}, {500, 250}, {1000, -7}}));
    EXPECT_EQ(line.closed, 1);
    EXPECT_EQ(line.refWidth, 1000);
    EXPECT_EQ(line.refHeight, 500);
    EXPECT_EQ(static_cast<CLineGraph&>(*figuretest::Read(cases[2])).Points().size(), 3u);
}

TEST_F(LineGraphTest, ACutRecordAtEveryLengthGivesNoObjectAndLeaksNothing) {
    const Bytes record = PolylineRecord(PointBytes({{0, 0}, {5, 5}}), 1, 10, 10);
    for (std::size_t n = 0; n < record.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(figuretest::Read(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n))));
        // Counted after each length, so that SCOPED_TRACE names the cut that leaks; TearDown sees
        // only the total.
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_);
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_);
    }
}

TEST_F(LineGraphTest, ClicksFixCornersAndADoubleClickEndsTheLine) {
    CLineGraph p;
    const CPoint a{1000, 1000};
    ASSERT_EQ(p.OnMessage(OM_CREATEBEGIN, const_cast<CPoint*>(&a), nullptr), 0);
    // The line starts as two equal points: the fixed start and the one that follows the mouse.
    EXPECT_EQ(p.Points(), (std::vector<CPoint>{{0, 0}, {0, 0}}));
    bool outline = false;
    struct Step {
        std::uint32_t message;
        CPoint offset;
        int answer;
    };
    // Press at A (the press that began the drag), release, move to B, click, move to C,
    // double click: Windows's down, up, double click, up.
    const Step steps[] = {
        {WM_LBUTTONUP, {0, 0}, OMR_CREATECONTINUE},     {WM_MOUSEMOVE, {400, 0}, OMR_CREATECONTINUE},
        {WM_LBUTTONDOWN, {400, 0}, OMR_CREATECONTINUE}, {WM_LBUTTONUP, {400, 0}, OMR_CREATECONTINUE},
        {WM_MOUSEMOVE, {400, 300}, OMR_CREATECONTINUE}, {WM_LBUTTONDOWN, {400, 300}, OMR_CREATECONTINUE},
        {WM_LBUTTONUP, {400, 300}, OMR_CREATECONTINUE}, {WM_LBUTTONDBLCLK, {400, 300}, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Send(p, s.message, s.offset, &outline), s.answer) << s.message;
        if (s.answer != 0) {
            EXPECT_TRUE(outline);
        }
    }
    // A move shifts the last point and a press adds a copy of it. So {0,0},{400,0} becomes
    // {0,0},{400,0},{400,0} at the first press, the next move takes the last to {400,300}, and the
    // second press doubles that corner. The closing double click adds nothing more, which leaves
    // four points.
    EXPECT_EQ(p.Points(), (std::vector<CPoint>{{0, 0}, {400, 0}, {400, 300}, {400, 300}}));
    EXPECT_EQ(p.rect, (CRect{1000, 1000, 1400, 1300}));
    EXPECT_EQ(End(p), 1);
    // The reference size is the size of the rectangle when creation ends; later resizing is
    // measured against it.
    EXPECT_EQ(p.refWidth, 400);
    EXPECT_EQ(p.refHeight, 300);
    EXPECT_EQ(Send(p, WM_RBUTTONDOWN, {0, 0}), OMR_CREATESKIP);
}

TEST_F(LineGraphTest, WithoutAPressTheLineKeepsTwoPointsAndIsNotCreated) {
    CLineGraph p;
    const CPoint a{500, 500};
    p.OnMessage(OM_CREATEBEGIN, const_cast<CPoint*>(&a), nullptr);
    Send(p, WM_MOUSEMOVE, {-300, 0});
    // A timer message moves the last point just as a mouse move does. Points are stored relative
    // to the rectangle's top left, so with the end at -600 the start becomes x = 600, and the left
    // edge is 500 - 600 = -100.
    Send(p, WM_TIMER, {-600, 0});
    // All on one level: still 15 units high, to the left of the start.
    EXPECT_EQ(p.Points(), (std::vector<CPoint>{{600, 0}, {0, 0}}));
    EXPECT_EQ(p.rect, (CRect{-100, 500, 500, 515}));
    // No press ever fixed a corner, so the figure is refused although its line has a length.
    EXPECT_EQ(End(p), 0);
}

TEST_F(LineGraphTest, DraggingWithTheButtonHeldAddsAPointAtEveryMessage) {
    CLineGraph p;
    const CPoint a{0, 0};
    p.OnMessage(OM_CREATEBEGIN, const_cast<CPoint*>(&a), nullptr);
    g_buttonDown = true;
    Send(p, WM_MOUSEMOVE, {100, 10});
    Send(p, WM_MOUSEMOVE, {200, 50});
    Send(p, WM_MOUSEMOVE, {200, 50});  // where it already is: nothing
    Send(p, WM_TIMER, {300, 20});
    // With the button held, a move both shifts the last point and adds a copy of it. Three new
    // positions thus turn the two starting points into five, the last one doubled.
    EXPECT_EQ(p.Points(), (std::vector<CPoint>{{0, 0}, {100, 10}, {200, 50}, {300, 20}, {300, 20}}));
    EXPECT_EQ(p.rect, (CRect{0, 0, 300, 50}));
}

TEST_F(LineGraphTest, AFullPolylineStopsAddingAndMovesItsLastPoint) {
    CLineGraph p;
    const CPoint a{0, 0};
    p.OnMessage(OM_CREATEBEGIN, const_cast<CPoint*>(&a), nullptr);
    std::vector<CPoint> many;
    // One short of the limit, so the first dragged move fills the list. After that a press and a
    // move can only shift the last point, and the one before it stays at {9000, 3}. The heights i
    // % 7 reach no more than 6, which is why the rectangle gets the least height of 15.
    for (int i = 0; i < POLYLINE_MAX_POINTS - 1; ++i) many.push_back({i, i % 7});
    ASSERT_TRUE(p.SetPoints(many));
    g_buttonDown = true;
    Send(p, WM_MOUSEMOVE, {9000, 3});
    EXPECT_EQ(p.Points().size(), std::size_t(POLYLINE_MAX_POINTS));
    Send(p, WM_LBUTTONDOWN, {9100, 4});
    Send(p, WM_MOUSEMOVE, {9200, 5});
    const std::vector<CPoint> points = p.Points();
    ASSERT_EQ(points.size(), std::size_t(POLYLINE_MAX_POINTS));
    EXPECT_EQ(points.back(), (CPoint{9200, 5}));
    EXPECT_EQ(points[POLYLINE_MAX_POINTS - 2], (CPoint{9000, 3}));
    EXPECT_EQ(p.rect, (CRect{0, 0, 9200, 15}));
}

// ---------------------------------------------------------------- the line

std::vector<plat::OutlineRecord> Outline(CLineGraph& p) { return p.MakeMetafile()->Records(); }

TEST_F(LineGraphTest, PointsFollowTheSizeMirrorAndRotation) {
    const std::vector<CPoint> points{{0, 0}, {500, 250}, {1000, 400}};
    struct Case {
        const char* name;
        CRect rect;
        std::int32_t refW, refH, flags, rotation, closed;
        std::vector<plat::OutlineRecord> outline;
    };
    const Case cases[] = {
        {"as drawn", {0, 0, 1000, 500}, 1000, 500, 0, 0, 0, {Move({0, 0}), Line({500, 250}), Line({1000, 400})}},
        {"twice as wide", {0, 0, 2000, 500}, 1000, 500, 0, 0, 0, {Move({0, 0}), Line({1000, 250}), Line({2000, 400})}},
        {"mirrored top-bottom", {0, 0, 1000, 500}, 1000, 500, OF_MIRROR_V, 0, 0,
         {Move({0, 500}), Line({500, 250}), Line({1000, 100})}},
        {"mirrored left-right", {0, 0, 1000, 500}, 1000, 500, OF_MIRROR_H, 0, 0,
         {Move({1000, 0}), Line({500, 250}), Line({0, 400})}},
        // Turned points round towards zero: -499.99... from the centre lands on 1.
        {"half a turn", {0, 0, 1000, 500}, 1000, 500, 0, 1800, 0, {Move({1000, 500}), Line({500, 250}), Line({1, 100})}},
        {"closed", {0, 0, 1000, 500}, 1000, 500, 0, 0, 1,
         {Move({0, 0}), Line({500, 250}), Line({1000, 400}), Line({0, 0})}},
        {"closed with a value other than 1", {0, 0, 1000, 500}, 1000, 500, 0, 0, 2,
         {Move({0, 0}), Line({500, 250}), Line({1000, 400})}},
        {"no reference size", {0, 0, 3000, 3000}, NO_REF_SIZE, NO_REF_SIZE, 0, 0, 0,
         {Move({0, 0}), Line({500, 250}), Line({1000, 400})}},
        {"zero reference size", {0, 0, 3000, 3000}, 0, 0, 0, 0, 0, {Move({0, 0}), Line({500, 250}), Line({1000, 400})}},
        {"a height only", {0, 0, 3000, 1000}, NO_REF_SIZE, 500, 0, 0, 0,
         {Move({0, 0}), Line({500, 500}), Line({1000, 800})}},
    };
    // Each axis is scaled by rectangle size over reference size: with a height of 1000 over 500, y
    // 250 becomes 500 and 400 becomes 800, while an axis whose reference is unset or zero keeps
    // its values. A top-bottom mirror then turns y into 500 - y, so 400 becomes 100. Rotation
    // counts tenths of a degree about the centre.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineGraph p;
        p.rect = c.rect;
        p.refWidth = c.refW;
        p.refHeight = c.refH;
        // Added to the flags of a new polyline, which stay set.
        p.flags |= c.flags;
        p.rotation = c.rotation;
        p.closed = c.closed;
        ASSERT_TRUE(p.SetPoints(points));
        EXPECT_EQ(Outline(p), c.outline);
    }
}

TEST_F(LineGraphTest, AClosedLineEndingAtItsStartDrawsNoExtraLineAndOnePointDrawsNothing) {
    CLineGraph p;
    p.rect = {0, 0, 100, 100};
    p.closed = 1;
    ASSERT_TRUE(p.SetPoints({{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    EXPECT_EQ(Outline(p), (std::vector<plat::OutlineRecord>{Move({0, 0}), Line({100, 0}), Line({100, 100}),
                                                            Line({0, 0})}));
    ASSERT_TRUE(p.SetPoints({{10, 10}}));
    EXPECT_TRUE(Outline(p).empty());
}

TEST_F(LineGraphTest, ItDrawsWithItsPenAndClaimsNoBackground) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    CLineGraph p;
    p.rect = {100, 100, 500, 400};
    p.refWidth = 400;
    p.refHeight = 300;
    p.closed = 1;
    // Red sits in the low byte here, but in the high byte of the image's pixels, hence 0xFF0000
    // below.
    p.lineColor = 0x0000FF;
    p.lineWidth = 30;
    ASSERT_TRUE(p.SetPoints({{0, 0}, {400, 0}, {0, 300}}));
    ViewDrawContext ctx;
    ctx.dc = &dc;
    ctx.rect = p.rect;
    ctx.update = {0, 0, 5000, 5000};
    EXPECT_EQ(p.OnMessage(OM_DRAW, &ctx, nullptr), 0);
    // Takes logical units, as the figure does, and masks off the top byte, which carries no
    // colour.
    const auto px = [&](int lx, int ly) {
        const plat::Point d = dc.LPtoDP(plat::Point{lx, ly});
        return image.pixel(d.x, d.y) & 0xFFFFFF;
    };
    EXPECT_EQ(px(300, 100), 0xFF0000u);  // on the top side
    // The middle of the side from (500, 100) to (100, 400).
    EXPECT_EQ(px(300, 250), 0xFF0000u);  // on the slanted side
    EXPECT_EQ(px(100, 250), 0xFF0000u);  // on the line back to the start
    EXPECT_EQ(px(180, 180), 0xFFFFFFu);  // inside: not filled
    EXPECT_EQ(px(450, 350), 0xFFFFFFu);

    // The page's background shows inside it; the closed outline is still its shadow region.
    QRegion region;
    EXPECT_EQ(p.OnMessage(OM_GETREGION, &ctx, &region), -1);
    EXPECT_EQ(p.OnMessage(OM_GETSHADOWREGION, &ctx, &region), 0);
    const plat::Point inside = dc.LPtoDP(plat::Point{180, 180});
    const plat::Point outside = dc.LPtoDP(plat::Point{450, 350});
    EXPECT_TRUE(region.contains(QPoint(inside.x, inside.y)));
    EXPECT_FALSE(region.contains(QPoint(outside.x, outside.y)));
    // A figure without points has no outline, so it cannot give a shadow region either.
    CLineGraph empty;
    EXPECT_EQ(empty.OnMessage(OM_GETSHADOWREGION, &ctx, &region), -1);
}

}  // namespace
