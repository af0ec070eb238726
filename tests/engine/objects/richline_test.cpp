/*
 * Checks how CRichLine keeps its two end points, draws and bounds them with their decorations,
 * reads and writes its record, and answers mouse messages. The tests mostly place a line with
 * SetEndPoints, drive it through HitTest or OnMessage with contexts filled as a view would fill
 * them, and read the result back through GetEndPoints, EndStyle or the raw property bytes.
 * Expected pictures and bounds come from calling the decorated-line functions directly with the
 * same arguments. The line-end dialog is replaced by a scripted one that shares g_dialog with the
 * tests, so that state is reset before each test and the installed dialog is put back afterwards.
 */
#include "tests/engine/objects/pixel_view.h"
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/richline.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/drawing/decorations.h"
#include "engine/drawing/geometry.h"
#include "engine/objects/object_view.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "tests/engine/objects/figure_records.h"
#include "tests/support/outline_records.h"

namespace {

using figrec::Bytes;
using figrec::Cat;
using figrec::Words;

// The flags a newly made line holds. The expected records are built with the same value, so a
// changed default breaks both the flag check and the byte comparison.
constexpr std::int32_t kLineFlags = 0x157;

// Logical units are client pixels; the client area sits at (300, 200) on the screen.
class FakeView : public objtest::PixelView {
public:
    // The offset differs in x and y, so a dialog position left in client units, or with its axes
    // swapped, cannot match: client (88, 88) has to arrive as (388, 288).
    CPoint ClientToScreen(CPoint p) const override { return {p.x + 300, p.y + 200}; }
};

// Copies the stored bytes, so a result stays valid when the object later changes the property. A
// property that is not there comes back empty, the same as one of no length.
Bytes Property(const CBaseCom& o, int key) {
    std::uint16_t n = 0;
    const std::uint8_t* data = o.GetProperty(key, &n);
    return data ? Bytes(data, data + n) : Bytes{};
}

// The last line-end dialog shown, and what it answers.
struct DialogScript {
    int shown = 0;
    LineEndStyle seen;
    std::optional<CPoint> at;
    bool ok = true;
    // Differs from a new end's {0, 1, 1} in all three values, so an accepted dialog shows up in
    // the line.
    LineEndStyle answer{7, 2, 3};
};
// Global because the dialog hook is a plain function pointer and cannot carry a test's own state.
DialogScript g_dialog;

// Notes the style it was handed before overwriting it, so seen holds what the line passed in and
// not the answer. With ok false the style is left untouched, as when the user cancels.
bool ScriptedDialog(LineEndStyle& style, std::optional<CPoint> screenPoint) {
    ++g_dialog.shown;
    g_dialog.seen = style;
    g_dialog.at = screenPoint;
    if (g_dialog.ok) style = g_dialog.answer;
    return g_dialog.ok;
}

// Swaps the line-end dialog for the scripted one around each test and offers the two mouse entry
// points. The base fixture's SetUp runs first and its TearDown last, so the swap lies wholly
// inside its leak checks.
class RichLineTest : public FigureLeakTest {
protected:
    void SetUp() override {
        FigureLeakTest::SetUp();
        g_dialog = DialogScript{};
        // SetLineEndDialog hands back the function it replaces, which TearDown needs. GoogleTest
        // runs TearDown after a failed ASSERT too, so the scripted dialog does not outlive a
        // failing test, nor does the null one a test installs.
        installed_ = SetLineEndDialog(&ScriptedDialog);
    }
    void TearDown() override {
        SetLineEndDialog(installed_);
        FigureLeakTest::TearDown();
    }

    // The line's own rectangle serves as both device rectangles, which holds only while the view
    // maps logical units one to one.
    int Hit(CRichLine& line, CPoint p) {
        const CRect d = line.rect;  // logical units are pixels
        return line.HitTest(&view_, d, d, p, nullptr, nullptr);
    }
    // Sends one button press as the view does and returns the line's answer. The hit code starts
    // as HIT_NONE and is filled in by the line, so the caller learns which part was pressed as
    // well as what the view should do next.
    int Press(CRichLine& line, CPoint p, int* hitCode = nullptr) {
        const CRect d = line.rect;
        ViewMouseContext ctx{&view_, &p, &d, &d, HIT_NONE};
        const int answer = line.OnMessage(OM_MOUSEDOWN, &ctx, nullptr);
        if (hitCode) *hitCode = ctx.hitCode;
        return answer;
    }

    FakeView view_;
    LineEndDialogFn installed_ = nullptr;  // the one the program installs, given back after
};

// The rectangle is set directly and SetEndPoints is not called, so the line has a size but no end
// points. Even the middle of the rectangle, (300, 200), must then miss, and drawing must leave the
// image as it was.
TEST_F(RichLineTest, ANewLineHasNoEndPointsAndShowsNothing) {
    CRichLine line;
    EXPECT_EQ(line.flags, kLineFlags);
    EXPECT_EQ(line.EndStyle(LineEnd::First), (LineEndStyle{0, 1, 1}));
    EXPECT_EQ(line.EndStyle(LineEnd::Second), (LineEndStyle{0, 1, 1}));
    EXPECT_EQ(line.buttonPlacement, 0);
    EXPECT_EQ(std::string(GetTypeName(line)), plat::Gbk("线条对象"));
    line.rect = {100, 100, 500, 300};
    EXPECT_FALSE(line.GetEndPoints({0, 0}));
    EXPECT_EQ(Hit(line, {300, 200}), HIT_NONE);

    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image;
    plat::Dc dc(image);
    ViewDrawContext ctx;
    ctx.dc = &dc;
    ctx.rect = line.rect;
    EXPECT_EQ(line.OnMessage(OM_DRAW, &ctx, nullptr), 0);
    EXPECT_EQ(image, blank);

    CRect bounds;
    line.OnMessage(OM_GETBOUNDS, &bounds, nullptr);
    EXPECT_EQ(bounds, (CRect{97, 97, 503, 303}));  // the rectangle figure's own widening only
    EXPECT_EQ(figuretest::Write(line), Cat({figrec::RectRecord({8, kLineFlags, {100, 100, 500, 300}}),
                                            Bytes{1, 1, 1, 1, 0, 0, 0}}));
}

// End points are kept as fractions of the rectangle in steps of 0 to 8191, in the program
// (property 3) and again in the adjusters (property 2). The adjusters hold the two ends first,
// then the buttons, whose x word also carries 0x4000. With both buttons the first point's comes
// before the second's; a placement above 3 gives none.
TEST_F(RichLineTest, EndPointsAreStoredOnTheGridWithTheButtonsOfThePlacement) {
    struct Case {
        const char* name;
        CPoint p1, p2;
        std::uint8_t placement;
        CRect rect;
        Bytes program;
        Bytes adjusters;
    };
    // A side shorter than 15 units is widened to 15, so an upright or level line still has a
    // rectangle to measure in. In the nearly level case y is 7 of 15, stored as 7 * 8191 / 15 =
    // 3822; going back gives 6.999, which has to round to 7 for the point to survive.
    const Case cases[] = {
        {"upright, no buttons", {100, 100}, {100, 500}, 0, {100, 100, 115, 500}, Words({1, 0, 0, 0, 8191}),
         Words({0, 0, 0, 8191})},
        {"a button at the second point", {100, 100}, {100, 500}, 1, {100, 100, 115, 500}, Words({1, 0, 0, 0, 8191}),
         Words({0, 0, 0, 8191, 0x4000, 8191})},
        {"a button at the first point", {100, 100}, {100, 500}, 2, {100, 100, 115, 500}, Words({1, 0, 0, 0, 8191}),
         Words({0, 0, 0, 8191, 0x4000, 0})},
        {"buttons at both", {100, 100}, {100, 500}, 3, {100, 100, 115, 500}, Words({1, 0, 0, 0, 8191}),
         Words({0, 0, 0, 8191, 0x4000, 0, 0x4000, 8191})},
        {"a placement above 3", {100, 100}, {100, 500}, 4, {100, 100, 115, 500}, Words({1, 0, 0, 0, 8191}),
         Words({0, 0, 0, 8191})},
        {"drawn backwards", {500, 400}, {100, 100}, 3, {100, 100, 500, 400}, Words({1, 8191, 8191, 0, 0}),
         Words({8191, 8191, 0, 0, 0x4000 | 8191, 8191, 0x4000, 0})},
        {"nearly level", {0, 0}, {300, 7}, 0, {0, 0, 300, 15}, Words({1, 0, 0, 8191, 3822}),
         Words({0, 0, 8191, 3822})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichLine line;
        // Set before SetEndPoints, which lays out the button adjusters from the placement it
        // finds.
        line.buttonPlacement = c.placement;
        line.SetEndPoints(c.p1, c.p2);
        EXPECT_EQ(line.rect, c.rect);
        EXPECT_EQ(Property(line, 3), c.program);
        EXPECT_EQ(Property(line, 2), c.adjusters);
        // The argument is where the rectangle's top left corner is taken to lie. Passing the real
        // corner gives the end points in page coordinates.
        const auto ends = line.GetEndPoints({line.rect.left, line.rect.top});
        ASSERT_TRUE(ends);
        EXPECT_EQ(ends->first, c.p1);
        EXPECT_EQ(ends->second, c.p2);
    }
}

// A whole line record: the rectangle figure's part with both properties, then the line's own seven
// bytes. Those are four length and width steps, the second end's kind, the first end's kind and
// the button placement.
Bytes LineRecord(const Bytes& seven, std::int32_t flags = kLineFlags) {
    const Bytes props = Cat({figrec::Prop(3, Words({1, 0, 0, 8191, 8191})), figrec::Prop(2, Words({0, 0, 8191, 8191}))});
    return Cat({figrec::RectRecord({8, flags, {100, 100, 500, 400}, 1, 0, props}), seven});
}

TEST_F(RichLineTest, ASelectedLineShowsItsEndsAndNoResizeHandles) {
    CRichLine line;
    line.flags = kLineFlags;
    line.SetEndPoints({30, 80}, {90, 30});  // from the bottom-left to the top-right corner
    ASSERT_EQ(line.rect, (CRect{30, 30, 90, 80}));
    QImage image(120, 100, QImage::Format_RGB32);
    // Neither black nor white, so a pixel of this colour proves that no handle was painted there.
    const QRgb background = 0xFF336699;
    image.fill(background);
    {
        // The inner scope ends the Dc before the pixels are read.
        plat::Dc dc(image);
        ViewDrawContext ctx;
        ctx.window = &view_;
        ctx.dc = &dc;
        ctx.rect = line.rect;
        EXPECT_EQ(line.OnMessage(OM_DRAWHANDLES, &ctx, nullptr), 0);
    }
    // Forces the alpha byte to full, so that only the colour is compared.
    const auto at = [&](int x, int y) { return image.pixel(x, y) | 0xFF000000; };
    // The two end adjusters: a black frame 4 pixels out, white inside.
    EXPECT_EQ(at(26, 76), 0xFF000000u);
    EXPECT_EQ(at(30, 80), 0xFFFFFFFFu);
    EXPECT_EQ(at(86, 26), 0xFF000000u);
    EXPECT_EQ(at(90, 30), 0xFFFFFFFFu);
    // No resize square at the other corners or the edge middles, and no rotate circle.
    const CPoint empty[] = {{30, 30}, {26, 26}, {90, 80}, {94, 84}, {60, 26}, {60, 84}, {26, 55}, {94, 55}, {18, 80}};
    for (const CPoint& p : empty) EXPECT_EQ(at(p.x, p.y), background) << p.x << "," << p.y;
}

// Bytes that make no valid decoration are kept and written back unchanged; only DrawnEndStyle
// replaces them. One bad value discards the end's whole style: a kind of 200 with good steps is
// drawn as {0, 1, 1}, and so is a good kind with a step of 0 or 4. The ends are checked
// separately, so each out-of-range case spoils both, except the placement case.
TEST_F(RichLineTest, RecordsReadAndWriteBackByteForByteEvenOutOfRange) {
    struct Case {
        const char* name;
        Bytes seven;
        LineEndStyle first, second;  // as drawn
    };
    const Case cases[] = {
        {"in range", {2, 3, 1, 2, 11, 6, 3}, {6, 3, 2}, {11, 2, 1}},
        {"a kind above 11", {1, 1, 1, 1, 12, 200, 0}, {0, 1, 1}, {0, 1, 1}},
        {"steps of 0", {0, 1, 1, 0, 1, 1, 1}, {0, 1, 1}, {0, 1, 1}},
        {"steps above 3", {1, 4, 9, 1, 5, 5, 2}, {0, 1, 1}, {0, 1, 1}},
        {"a placement above 3", {1, 1, 1, 1, 0, 0, 0xFF}, {0, 1, 1}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes record = LineRecord(c.seven);
        std::size_t consumed = 0;
        auto object = figuretest::Read(record, &consumed);
        ASSERT_TRUE(object);
        EXPECT_EQ(consumed, record.size());
        auto& line = static_cast<CRichLine&>(*object);
        EXPECT_EQ(line.DrawnEndStyle(LineEnd::First), c.first);
        EXPECT_EQ(line.DrawnEndStyle(LineEnd::Second), c.second);
        EXPECT_EQ(figuretest::Write(line), record);
    }
    // Kinds 11 and 6 differ, so this also pins which kind byte belongs to which end: the second
    // end's is stored first.
    auto line = figuretest::Read(LineRecord({2, 3, 1, 2, 11, 6, 3}));
    const auto& l = static_cast<CRichLine&>(*line);
    EXPECT_EQ(l.EndStyle(LineEnd::Second), (LineEndStyle{11, 2, 1}));
    EXPECT_EQ(l.EndStyle(LineEnd::First), (LineEndStyle{6, 3, 2}));
    EXPECT_EQ(l.buttonPlacement, 3);
}

// Cuts the record at each length from empty to one byte short. Wherever reading stops, the
// half-built object and the property handles it has already taken must be released, so both live
// counts return to the fixture's starting values.
TEST_F(RichLineTest, ACutRecordAtEveryLengthGivesNoObjectAndLeaksNothing) {
    const Bytes record = LineRecord({1, 2, 3, 1, 4, 5, 3});
    for (std::size_t n = 0; n < record.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(figuretest::Read(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n))));
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_);
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_);
    }
}

// ---------------------------------------------------------------- drawing and bounds

QImage Canvas() {
    QImage image(260, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Paints the line through its own OM_DRAW. Canvas size and mapping must stay the same as in
// DrawExpected, because the two images are compared pixel for pixel.
QImage DrawLine(CRichLine& line) {
    QImage image = Canvas();
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    ViewDrawContext ctx;
    ctx.dc = &dc;
    ctx.rect = line.rect;
    ctx.update = {0, 0, 10000, 10000};
    line.OnMessage(OM_DRAW, &ctx, nullptr);
    return image;
}

// Paints the reference picture without a CRichLine. The second point's decoration comes before the
// first's, in the order DrawDecoratedLine takes them.
QImage DrawExpected(CPoint p1, CPoint p2, int style, int width, LineEndStyle atP2, LineEndStyle atP1,
                    plat::Colour colour) {
    QImage image = Canvas();
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    DrawDecoratedLine(dc, p1, p2, style, width, atP2.kind, atP2.lengthStep, atP2.widthStep, atP1.kind, atP1.lengthStep,
                      atP1.widthStep, colour);
    return image;
}

// The kinds run in opposite directions, so at k = 3 the second end has kind 3 and the first has
// kind 8. As 11 is odd the two are never equal, and the steps differ as well, so styles given to
// the wrong ends cannot pass as the same arguments.
TEST_F(RichLineTest, EveryDecorationKindIsDrawnAtItsEnd) {
    for (int k = 0; k < DECORATION_KIND_COUNT; ++k) {
        SCOPED_TRACE(k);
        CRichLine line;
        line.SetEndPoints({100, 150}, {600, 400});
        line.lineColor = 0x0000C0;
        line.lineWidth = 20;
        line.SetEndStyle(LineEnd::Second, {static_cast<std::uint8_t>(k), 2, 1});
        line.SetEndStyle(LineEnd::First, {static_cast<std::uint8_t>(11 - k), 1, 3});
        const LineEndStyle second{static_cast<std::uint8_t>(k), 2, 1};
        const LineEndStyle first{static_cast<std::uint8_t>(11 - k), 1, 3};
        const QImage drawn = DrawLine(line);
        EXPECT_EQ(drawn, DrawExpected({100, 150}, {600, 400}, 1, line.LineWidthLogical(), second, first, 0x0000C0));
        // Guards against two blank images comparing equal.
        EXPECT_NE(drawn, Canvas());

        CRect bounds;
        line.OnMessage(OM_GETBOUNDS, &bounds, nullptr);
        CRect decorated;
        GetDecoratedLineBounds(decorated, {100, 150}, {600, 400}, 1, line.LineWidthLogical(), k, 2, 1, 11 - k, 1, 3);
        CRect rectBounds = line.rect;
        // The qualified call skips the line's own override and asks the rectangle figure for its
        // bounds. The line must report the union of these and the decorated line's bounds, since
        // either may reach further on a given side.
        line.CRectCom::OnMessage(OM_GETBOUNDS, &rectBounds, nullptr);
        EXPECT_EQ(bounds, (CRect{std::min(decorated.left, rectBounds.left), std::min(decorated.top, rectBounds.top),
                                 std::max(decorated.right, rectBounds.right),
                                 std::max(decorated.bottom, rectBounds.bottom)}));
    }
}

TEST_F(RichLineTest, BytesOutOfRangeDrawAsNoDecoration) {
    CRichLine line;
    line.SetEndPoints({100, 150}, {600, 400});
    const QImage plain = DrawLine(line);
    // One value is wrong at a time: two kinds past the last, then a valid kind with a length step
    // of 0, then with a width step of 4. Each must give the same picture as a line without
    // decorations.
    for (LineEndStyle bad : {LineEndStyle{12, 1, 1}, LineEndStyle{255, 1, 1}, LineEndStyle{1, 0, 1},
                             LineEndStyle{1, 1, 4}}) {
        line.SetEndStyle(LineEnd::Second, bad);
        line.SetEndStyle(LineEnd::First, bad);
        EXPECT_EQ(DrawLine(line), plain) << int(bad.kind) << " " << int(bad.lengthStep) << " " << int(bad.widthStep);
    }
}

// Mirroring left to right maps x to 600 - x here, so the first point goes from (100, 100) to (500,
// 100). Rotation is in tenths of a degree: at 900 the first point's offset from the middle (300,
// 100) turns from (-200, 0) to (0, -200), which gives (300, -100). The widened rectangle's centre
// lies lower, near y = 107, and turning about it would shift the line.
TEST_F(RichLineTest, MirroringAndRotationMoveTheEndsAboutTheSegmentsMiddle) {
    CRichLine line;
    line.SetEndPoints({100, 100}, {500, 300});
    line.flags |= OF_MIRROR_H;
    auto ends = line.GetEndPoints({line.rect.left, line.rect.top});
    EXPECT_EQ(ends->first, (CPoint{500, 100}));
    EXPECT_EQ(ends->second, (CPoint{100, 300}));
    line.flags &= ~OF_MIRROR_H;
    line.SetEndPoints({100, 100}, {500, 100});  // rectangle (100, 100)-(500, 115)
    line.rotation = 900;
    ends = line.GetEndPoints({line.rect.left, line.rect.top});
    EXPECT_EQ(ends->first, (CPoint{300, -100}));  // about (300, 100), not the rectangle's centre
    EXPECT_EQ(ends->second, (CPoint{300, 300}));
    using namespace outlinetest;
    // The outline is relative to the rectangle's top left corner: (300, -100) less (100, 100) is
    // (200, -200).
    EXPECT_EQ(line.MakeMetafile()->Records(),
              (std::vector<plat::OutlineRecord>{Move({200, -200}), Line({200, 200})}));
}

TEST_F(RichLineTest, AShadowedLineHasItsShadowInItsBounds) {
    CRichLine line;
    line.SetEndPoints({100, 100}, {500, 300});
    // A circle at the first end reaches beyond the rectangle, up and to the left.
    line.SetEndStyle(LineEnd::First, {DECO_ELLIPSE, 1, 1});
    line.shadowDir = 1;
    line.shadowWidth = 40;
    CRect bounds;
    line.OnMessage(OM_GETBOUNDS, &bounds, nullptr);
    CRect decorated;
    GetDecoratedLineBounds(decorated, {100, 100}, {500, 300}, 1, line.LineWidthLogical(), 0, 1, 1, DECO_ELLIPSE, 1, 1);
    // 97 is the left bound the rectangle alone would give, 100 less its widening of 3. The circle
    // has to pass it, or the next checks could not tell whether the shadow was added to the
    // decorated bounds or to the rectangle's.
    EXPECT_LT(decorated.left, 97);
    EXPECT_EQ(bounds.left, decorated.left - 40);
    EXPECT_EQ(bounds.top, decorated.top - 40);
}

// ---------------------------------------------------------------- hit test and buttons

TEST_F(RichLineTest, TheBodyIsTheBandAroundTheSegment) {
    struct Case {
        const char* name;
        CPoint p1, p2;
        std::int32_t flags, rotation, lineWidth;
        CPoint at;
        int hit;
    };
    // With a line width of 5, a point 3 units off the segment hits and one 10 units off misses;
    // with a width of 100, 12 units off still hits. The turned line runs from (300, -100) to (300,
    // 300), so (300, 250) hits although it lies far below the unturned rectangle.
    const Case cases[] = {
        {"the middle of a level line", {100, 100}, {500, 100}, 0, 0, 5, {300, 100}, HIT_BODY},
        {"just below a level line", {100, 100}, {500, 100}, 0, 0, 5, {300, 103}, HIT_BODY},
        {"inside the rectangle, off the band", {100, 100}, {500, 100}, 0, 0, 5, {300, 110}, HIT_NONE},
        {"the first end", {100, 100}, {500, 100}, 0, 0, 5, {100, 100}, 0},
        {"the second end", {100, 100}, {500, 100}, 0, 0, 5, {500, 100}, 1},
        {"beyond the line", {100, 100}, {500, 100}, 0, 0, 5, {600, 100}, HIT_NONE},
        {"the middle of an upright line", {100, 100}, {100, 500}, 0, 0, 5, {100, 300}, HIT_BODY},
        {"a corner away from a slanted line", {100, 100}, {500, 400}, 0, 0, 5, {500, 100}, HIT_NONE},
        {"on a slanted line", {100, 100}, {500, 400}, 0, 0, 5, {300, 250}, HIT_BODY},
        {"beside a slanted line", {100, 100}, {500, 400}, 0, 0, 5, {300, 150}, HIT_NONE},
        {"a locked line's end", {100, 100}, {500, 100}, OF_LOCKED, 0, 5, {100, 100}, HIT_BODY},
        {"a locked line's middle", {100, 100}, {500, 100}, OF_LOCKED, 0, 5, {300, 100}, HIT_BODY},
        {"a level line turned upright", {100, 100}, {500, 100}, 0, 900, 5, {300, 250}, HIT_BODY},
        {"a wide line's half width", {100, 100}, {500, 100}, 0, 0, 100, {300, 112}, HIT_BODY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichLine line;
        line.SetEndPoints(c.p1, c.p2);
        line.flags |= c.flags;
        line.rotation = c.rotation;
        line.lineWidth = c.lineWidth;
        EXPECT_EQ(Hit(line, c.at), c.hit);
    }
}

// With both buttons present, hit code 2 is the first end's and 3 the second's. A button press
// answers 0 whether the dialog is accepted or cancelled, so the view starts neither a move nor an
// adjustment, and an accepted style goes to the pressed end alone.
TEST_F(RichLineTest, PressesMoveAdjustOrOpenTheLineEndDialog) {
    CRichLine line;
    line.buttonPlacement = LINE_BUTTONS_BOTH;
    line.SetEndPoints({100, 100}, {500, 100});
    line.SetEndStyle(LineEnd::First, {3, 2, 2});
    int hit = HIT_NONE;
    EXPECT_EQ(Press(line, {300, 100}, &hit), OMR_MOVE);
    EXPECT_EQ(hit, HIT_BODY);
    EXPECT_EQ(Press(line, {500, 100}, &hit), OMR_ADJUST);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(Press(line, {700, 100}), -1);
    EXPECT_EQ(g_dialog.shown, 0);

    // The buttons sit three tolerances outside the ends: the first point's at (88, 88).
    EXPECT_EQ(Press(line, {88, 88}, &hit), 0);
    EXPECT_EQ(hit, 2);
    EXPECT_EQ(g_dialog.shown, 1);
    EXPECT_EQ(g_dialog.seen, (LineEndStyle{3, 2, 2}));
    EXPECT_EQ(g_dialog.at, (CPoint{388, 288}));
    EXPECT_EQ(line.EndStyle(LineEnd::First), g_dialog.answer);
    EXPECT_EQ(line.EndStyle(LineEnd::Second), (LineEndStyle{0, 1, 1}));

    g_dialog.ok = false;
    EXPECT_EQ(Press(line, {512, 88}, &hit), 0);
    EXPECT_EQ(hit, 3);
    // The second end still has its starting style, so the earlier answer did not leak from the
    // first end.
    EXPECT_EQ(g_dialog.seen, (LineEndStyle{0, 1, 1}));
    EXPECT_EQ(line.EndStyle(LineEnd::Second), (LineEndStyle{0, 1, 1}));  // cancelled
    g_dialog.ok = true;
    Press(line, {512, 88});
    EXPECT_EQ(line.EndStyle(LineEnd::Second), g_dialog.answer);
}

// A single button has hit code 2 whichever end it sits at, so the code alone does not name the
// end; ButtonEnd has to take the placement into account.
TEST_F(RichLineTest, AButtonEditsTheEndItSitsAt) {
    struct Case {
        std::uint8_t placement;
        CPoint button;
        LineEnd edited;
    };
    const Case cases[] = {{LINE_BUTTON_SECOND, {512, 88}, LineEnd::Second}, {LINE_BUTTON_FIRST, {88, 88}, LineEnd::First}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.placement));
        CRichLine line;
        line.buttonPlacement = c.placement;
        line.SetEndPoints({100, 100}, {500, 100});
        int hit = HIT_NONE;
        EXPECT_EQ(Press(line, c.button, &hit), 0);
        EXPECT_EQ(hit, 2);
        EXPECT_EQ(line.EndStyle(c.edited), g_dialog.answer);
        EXPECT_EQ(line.ButtonEnd(2), c.edited);
    }
    // Out-of-range bytes reach the dialog as what is drawn; Cancel keeps them as they were.
    CRichLine odd;
    odd.buttonPlacement = LINE_BUTTON_FIRST;
    odd.SetEndPoints({100, 100}, {500, 100});
    // All three values are out of range. The dialog must see the drawn style {0, 1, 1}, yet
    // cancelling must not write that replacement back over the stored bytes.
    odd.SetEndStyle(LineEnd::First, {40, 0, 9});
    g_dialog.ok = false;
    Press(odd, {88, 88});
    EXPECT_EQ(g_dialog.seen, (LineEndStyle{0, 1, 1}));
    EXPECT_EQ(odd.EndStyle(LineEnd::First), (LineEndStyle{40, 0, 9}));
    // Without a dialog installed a button does nothing.
    SetLineEndDialog(nullptr);
    // The press still counts as handled; TearDown puts the program's dialog back after the null
    // one.
    EXPECT_EQ(Press(odd, {88, 88}), 0);
    EXPECT_EQ(odd.EndStyle(LineEnd::First), (LineEndStyle{40, 0, 9}));
}

// The end adjuster's text says that dragging changes the line's direction and length, the button's
// that pressing changes the end's kind and size. The line hands its texts out in GBK, so the
// expected literals are converted before comparing.
TEST_F(RichLineTest, TooltipsNameWhatTheAdjusterDoes) {
    CRichLine line;
    line.buttonPlacement = LINE_BUTTON_FIRST;
    line.SetEndPoints({100, 100}, {500, 100});
    const auto tip = [&](CPoint p, std::string* text) {
        const CRect d = line.rect;
        ViewHitContext ctx{&view_, &d, &d, &p, text, HITMODE_TOOLTIP};
        return line.OnMessage(OM_HITTEST, &ctx, nullptr);
    };
    std::string text;
    EXPECT_EQ(tip({500, 100}, &text), 0);
    EXPECT_EQ(text, plat::Gbk("拖动此调节器可改变线条方向与长度"));
    EXPECT_EQ(tip({88, 88}, &text), 0);
    EXPECT_EQ(text, plat::Gbk("按下此按钮可改变端点的类型与尺寸."));
    EXPECT_EQ(tip({300, 100}, &text), -1);  // the body has no tooltip
    EXPECT_EQ(tip({300, 400}, &text), -1);
}

// ---------------------------------------------------------------- dragging

TEST_F(RichLineTest, DraggingAnEndSnapsUprightAndLevelByTheSecondPoint) {
    struct Case {
        const char* name;
        int hit;
        CPoint drag;
        CPoint p1, p2;
    };
    // The line runs from (100, 100) to (500, 300).
    const Case cases[] = {
        {"second point near the first's x", 1, {-395, 0}, {100, 100}, {100, 300}},
        {"first point near the second's x", 0, {395, 0}, {495, 100}, {495, 300}},
        {"second point near the first's y", 1, {0, -192}, {100, 100}, {500, 100}},
        {"first point near the second's y", 0, {0, 210}, {100, 310}, {500, 310}},
        {"free", 1, {100, 50}, {100, 100}, {600, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichLine line;
        line.SetEndPoints({100, 100}, {500, 300});
        ViewMouseContext press;
        // The adjustment learns from the hit code alone which end is dragged, so the rest of the
        // press stays at its defaults.
        press.hitCode = c.hit;
        ViewAdjustContext adjust;
        adjust.press = &press;
        ASSERT_EQ(line.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0);
        adjust.dragX = c.drag.x;
        adjust.dragY = c.drag.y;
        MetafileSlot outline;
        EXPECT_EQ(line.OnMessage(OM_ADJUSTDRAG, &adjust, &outline), 0);
        EXPECT_TRUE(outline);
        const auto ends = line.GetEndPoints({line.rect.left, line.rect.top});
        EXPECT_EQ(ends->first, c.p1);
        EXPECT_EQ(ends->second, c.p2);
    }
}

TEST_F(RichLineTest, ADragThatJoinsTheEndsIsIgnoredAndMirroringIsFoldedIn) {
    CRichLine line;
    line.SetEndPoints({100, 100}, {500, 300});
    line.flags |= OF_MIRROR_V;
    line.rotation = 1800;
    // Mirroring top to bottom and then half a turn show the ends at (500, 100) and (100, 300). A
    // drag of (400, -200) therefore puts the second point exactly on the first.
    const auto shown = line.GetEndPoints({line.rect.left, line.rect.top});
    ViewMouseContext press;
    press.hitCode = 1;
    ViewAdjustContext adjust;
    adjust.press = &press;
    ASSERT_EQ(line.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0);
    MetafileSlot outline;
    // A step that makes the points equal changes nothing.
    adjust.dragX = shown->first.x - shown->second.x;
    adjust.dragY = shown->first.y - shown->second.y;
    line.OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
    EXPECT_FALSE(outline);
    EXPECT_EQ(line.rotation, 1800);
    EXPECT_EQ(line.GetEndPoints({line.rect.left, line.rect.top}), shown);
    // No drag at all: the shape stays, now stored without mirroring and rotation.
    adjust.dragX = adjust.dragY = 0;
    // Offsets count from the start of the drag, so a zero step after the refused one gives the
    // starting shape again. An accepted step stores the ends as they are shown and must clear
    // mirroring and rotation with them, or they would be applied twice.
    line.OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
    EXPECT_TRUE(outline);
    EXPECT_EQ(line.rotation, 0);
    EXPECT_EQ(line.flags & (OF_MIRROR_H | OF_MIRROR_V), 0);
    EXPECT_EQ(line.GetEndPoints({line.rect.left, line.rect.top}), shown);

    CRichLine bare;  // adjusters from a record without end points: nothing to drag
    EXPECT_NE(bare.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0);
}

// Offsets count from the start point, not from the previous message. A step is ignored only when
// both parts are within ten: {5, -10} creates nothing, while {300, 8} gives a line whose rectangle
// is widened to 15 high.
TEST_F(RichLineTest, TheCreationDragIgnoresOffsetsOfTenUnitsOrLess) {
    CRichLine line;
    const CPoint start{1000, 1000};
    line.OnMessage(OM_CREATEBEGIN, const_cast<CPoint*>(&start), nullptr);
    const auto send = [&](std::uint32_t message, CPoint offset, MetafileSlot& slot) {
        CreateDragMessage m{message, offset};
        return line.OnMessage(OM_CREATEDRAG, &m, &slot);
    };
    MetafileSlot slot;
    EXPECT_EQ(send(WM_MOUSEMOVE, {5, -10}, slot), OMR_CREATECONTINUE);
    EXPECT_FALSE(slot);
    EXPECT_FALSE(line.GetEndPoints({0, 0}));
    // A timer tick with an offset extends the line just as a mouse move does.
    EXPECT_EQ(send(WM_TIMER, {300, 8}, slot), OMR_CREATECONTINUE);
    EXPECT_TRUE(slot);
    EXPECT_EQ(line.rect, (CRect{1000, 1000, 1300, 1015}));
    EXPECT_EQ(send(WM_LBUTTONDOWN, {300, 8}, slot), OMR_CREATESKIP);
    // Releasing the button ends the creation with answer 0 and applies its own offset. At -11 the
    // x part is just over the limit and is kept, so the second point lands at 1000 - 11 = 989,
    // left of the start.
    EXPECT_EQ(send(WM_LBUTTONUP, {-11, 400}, slot), 0);
    EXPECT_EQ(line.GetEndPoints({line.rect.left, line.rect.top}),
              (std::make_pair(CPoint{1000, 1000}, CPoint{989, 1400})));
}

}  // namespace
