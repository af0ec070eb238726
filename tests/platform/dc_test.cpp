#include "platform/dc.h"

#include "platform/gbk.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

#include <limits>
#include <vector>

using namespace plat;

namespace {

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000,
               kGreen = 0xFF00FF00;

QImage Canvas(int w, int h, QRgb fill = kGreen) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QRgb Px(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000; }

}  // namespace

TEST(Dc, DefaultStateIsBlackPenWhiteBrushOpaqueWhiteBackgroundTextMode) {
    QImage img = Canvas(10, 10);
    {
        Dc dc(img);
        EXPECT_EQ(dc.GetPen(), Pen::Make(PS_SOLID, 0, 0));
        EXPECT_EQ(dc.GetBrush(), Brush::Solid(0xFFFFFF));
        EXPECT_EQ(dc.GetTextColor(), 0u);
        EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
        EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
        dc.Rectangle(1, 1, 6, 6);
    }
    // The outline takes the first and last pixels inside the rectangle; right and bottom are outside.
    EXPECT_EQ(Px(img, 1, 1), kBlack);
    EXPECT_EQ(Px(img, 5, 3), kBlack);
    EXPECT_EQ(Px(img, 3, 5), kBlack);
    EXPECT_EQ(Px(img, 3, 3), kWhite);
    EXPECT_EQ(Px(img, 6, 3), kGreen);
    EXPECT_EQ(Px(img, 3, 6), kGreen);
    EXPECT_EQ(Px(img, 0, 0), kGreen);
}

TEST(Dc, LineToLeavesOutItsLastPixelAndMovesThePen) {
    QImage img = Canvas(10, 3);
    {
        Dc dc(img);
        dc.MoveTo(1, 1);
        dc.LineTo(6, 1);
        EXPECT_EQ(dc.GetCurrentPosition(), (Point{6, 1}));
    }
    for (int x = 1; x < 6; ++x) EXPECT_EQ(Px(img, x, 1), kBlack) << x;
    EXPECT_EQ(Px(img, 6, 1), kGreen);
    EXPECT_EQ(Px(img, 0, 1), kGreen);
}

TEST(Dc, HatchTextureIsAlignedToDevicePixelZero) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage img = Canvas(20, 20);
        {
            Dc dc(img);
            dc.SetBkMode(mode);
            dc.SetBkColor(0xFF0000);  // blue
            // A moved origin must not move the texture.
            dc.SetViewportOrg(3, 5);
            dc.FillRect(Rect{0, 0, 15, 13}, Brush::Hatch(HS_CROSS, 0x0000FF));
        }
        const QRgb gap = mode == OPAQUE ? kBlue : kGreen;
        for (int y = 5; y < 18; ++y)
            for (int x = 3; x < 18; ++x) {
                const bool line = x % 8 == 0 || y % 8 == 0;
                ASSERT_EQ(Px(img, x, y), line ? kRed : gap) << x << "," << y << " mode " << mode;
            }
        EXPECT_EQ(Px(img, 2, 8), kGreen);
        EXPECT_EQ(Px(img, 8, 18), kGreen);
    }
}

TEST(Dc, HatchBitmapsHaveTheirDirections) {
    struct Case { int style; int x, y; bool on; };
    const Case cases[] = {
        {HS_HORIZONTAL, 5, 0, true}, {HS_HORIZONTAL, 0, 1, false},
        {HS_VERTICAL, 0, 5, true},   {HS_VERTICAL, 1, 0, false},
        {HS_FDIAGONAL, 3, 3, true},  {HS_FDIAGONAL, 3, 5, false},  // falling: down to the right
        {HS_BDIAGONAL, 7, 1, true},  {HS_BDIAGONAL, 1, 1, false},  // rising: up to the right
        {HS_DIAGCROSS, 2, 2, true},  {HS_DIAGCROSS, 6, 2, true},  {HS_DIAGCROSS, 3, 2, false},
    };
    for (const auto& c : cases) {
        const auto bits = HatchBits(c.style);
        EXPECT_EQ(((bits[std::size_t(c.y)] >> (7 - c.x)) & 1) != 0, c.on) << c.style << " " << c.x << "," << c.y;
    }
}

TEST(Dc, PatternBrushPaintsZeroBitsInTextColourAndOnesInBackground) {
    QImage img = Canvas(16, 16);
    {
        Dc dc(img);
        dc.SetTextColor(0x0000FF);  // red
        dc.SetBkColor(0xFFFFFF);
        dc.SetBkMode(TRANSPARENT);  // a pattern brush paints both colours in any mode
        dc.SelectPen(Pen::Null());
        dc.SelectBrush(Brush::Pattern({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
        dc.FillRect(Rect{0, 0, 16, 16}, dc.GetBrush());
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(img, x, y), (x + y) % 2 == 0 ? kRed : kWhite) << x << "," << y;
}

TEST(Dc, SelfOverlappingPathFillsOddEvenByDefaultAndWindingOnRequest) {
    for (int mode : {ALTERNATE, WINDING}) {
        QImage img = Canvas(20, 20);
        {
            Dc dc(img);
            dc.SetPolyFillMode(mode);
            dc.SelectBrush(Brush::Solid(0x0000FF));
            dc.BeginPath();
            // Two squares traced the same way round, the second inside the first.
            const Point outer[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
            const Point inner[] = {{6, 6}, {14, 6}, {14, 14}, {6, 14}};
            dc.MoveTo(outer[0]);
            for (int i = 1; i < 4; ++i) dc.LineTo(outer[i]);
            dc.LineTo(outer[0]);
            dc.MoveTo(inner[0]);
            for (int i = 1; i < 4; ++i) dc.LineTo(inner[i]);
            dc.CloseFigure();
            dc.EndPath();
            dc.FillPath();
        }
        EXPECT_EQ(Px(img, 4, 10), kRed);
        EXPECT_EQ(Px(img, 10, 10), mode == ALTERNATE ? kGreen : kRed) << mode;
        EXPECT_EQ(Px(img, 19, 19), kGreen);
    }
}

TEST(Dc, PathToRegionFollowsTheFillModeAcrossFigures) {
    for (int mode : {ALTERNATE, WINDING}) {
        Dc dc;  // no target needed
        dc.SetPolyFillMode(mode);
        dc.BeginPath();
        dc.Rectangle(0, 0, 41, 41);
        dc.Rectangle(10, 10, 31, 31);
        dc.EndPath();
        const auto rgn = dc.PathToRegion();
        ASSERT_TRUE(rgn);
        EXPECT_TRUE(rgn->contains(QPoint(5, 20)));
        EXPECT_EQ(rgn->contains(QPoint(20, 20)), mode == WINDING) << mode;
        EXPECT_FALSE(rgn->contains(QPoint(45, 20)));
        EXPECT_FALSE(dc.HasPath());  // the path is used up
    }
}

// A line, a rectangle, and lines on from the rectangle's figure, which goes on from its start:
// (20, 20), (100, 100), (10, 100), (10, 10). Coming to (10, 10) is not coming back to its start.
namespace {
void LinesAfterARectangle(Dc& dc) {
    dc.MoveTo(10, 10);
    dc.LineTo(60, 10);
    dc.Rectangle(20, 20, 90, 90);
    dc.LineTo(100, 100);
    dc.LineTo(10, 100);
    dc.LineTo(10, 10);
}
}  // namespace

// The region of a path of lines is taken straight from its elements, and a line finds the
// start of its figure without walking the whole path again; both must give what the plain
// route gives, on paths that mix figures, closings, shapes and curves.
TEST(Dc, PathToRegionOfLinesHasTheRegionOfThePlainRoute) {
    struct Case {
        const char* what;
        std::function<void(Dc&)> draw;
    };
    auto zigzag = [](Dc& dc, int n, Point origin) {
        dc.MoveTo(origin);
        for (int i = 1; i < n; ++i) dc.LineTo(origin.x + i, origin.y + (i % 2 ? 40 : 0) + i / 50);
        dc.LineTo(origin);  // back to the start: the figure closes
    };
    const Case cases[] = {
        {"a long closed zigzag", [&](Dc& dc) { zigzag(dc, 4000, {5, 5}); }},
        {"two zigzags and lines after", [&](Dc& dc) {
             zigzag(dc, 300, {5, 5});
             zigzag(dc, 300, {5, 120});
             dc.LineTo(200, 300);
             dc.LineTo(5, 300);
         }},
        {"lines after a rectangle", LinesAfterARectangle},
        {"a closed figure, then more", [&](Dc& dc) {
             dc.MoveTo(0, 0);
             dc.LineTo(50, 0);
             dc.LineTo(50, 50);
             dc.CloseFigure();
             dc.LineTo(80, 20);
             dc.LineTo(0, 0);
             dc.MoveTo(300, 300);  // a move nothing follows
         }},
        {"lines and curves", [&](Dc& dc) {
             dc.MoveTo(0, 0);
             dc.LineTo(100, 0);
             const Point c[3] = {{120, 50}, {80, 90}, {0, 100}};
             dc.PolyBezierTo(c, 3);
             dc.LineTo(0, 0);
         }},
    };
    for (const Case& c : cases) {
        std::optional<QRegion> regions[2];
        for (bool shortcuts : {false, true}) {
            Dc::SetShortcuts(shortcuts);
            QImage img = Canvas(400, 400);
            Dc dc(img);
            dc.BeginPath();
            c.draw(dc);
            dc.EndPath();
            regions[shortcuts] = dc.PathToRegion();
        }
        Dc::SetShortcuts(true);
        ASSERT_TRUE(regions[0] && regions[1]) << c.what;
        EXPECT_FALSE(regions[0]->isEmpty()) << c.what;
        EXPECT_EQ(*regions[0], *regions[1]) << c.what;
    }
}

// A line closes its figure only when it comes back to where that figure started, also when
// a shape added to the path in between started figures of its own.
TEST(Dc, ALineClosesOnlyItsOwnFigure) {
    QImage img = Canvas(120, 120);
    {
        Dc dc(img);
        dc.SelectPen(Pen::Make(PS_SOLID, 0, 0xFF0000));
        dc.BeginPath();
        LinesAfterARectangle(dc);
        dc.EndPath();
        dc.StrokePath();
    }
    EXPECT_EQ(Px(img, 10, 50), kBlue);
    EXPECT_EQ(Px(img, 15, 15), kGreen);  // no closing line from (10, 10) to (20, 20)
}

// A font from a file can ask for any width. Stretched glyphs beyond what FreeType can
// render made Qt's font engine read through a null bitmap; the stretch is held within
// what renders, and such text draws without a crash.
TEST(Dc, TextInAFarStretchedFontDraws) {
    QImage img = Canvas(64, 48);
    {
        Dc dc(img);
        dc.SelectClipRgn(Dc::RectRegion({0, 0, 40, 40}));
        Font f;
        f.height = -62;
        f.width = 1140850689;
        f.weight = 16979;
        f.strikeOut = 16;
        f.escapement = 3600;
        f.faceName = "\xcb\xce\xcc\xe5";  // 宋体
        dc.SelectFont(f);
        dc.SetBkMode(TRANSPARENT);
        for (const char* text : {"A\\\xca\xbc\xff", "\xca\xbc", "AW"}) dc.TextOut(-2633, 37, std::string_view(text));
        dc.TextOut(2, 2, std::string_view("AW"));
    }
    EXPECT_FALSE(img.isNull());
}

// Both the context and the metafile player take their stretch from here.
TEST(Dc, RenderableStretchHoldsTheEmWithinWhatRenders) {
    const struct {
        double wanted;
        int pixels;
        int stretch;
    } cases[] = {
        {150, 12, 150},       // ordinary widths are kept
        {1e12, 12, 4000},     // Qt's own ceiling
        {1e12, 62, 3303},     // an em of about 2,048 pixels
        {150, 1000, 150},
        {300, 1000, 204},
        {300, 5000, 100},     // a very large font is never narrowed below its natural width
        {0.2, 12, 1},
        {std::numeric_limits<double>::quiet_NaN(), 12, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RenderableStretch(c.wanted, c.pixels), c.stretch) << c.wanted << " at " << c.pixels;
}

TEST(Dc, ClipRegionIsSavedIntersectedAndRestored) {
    QImage img = Canvas(20, 20);
    {
        Dc dc(img);
        dc.SelectClipRgn(Dc::RectRegion({0, 0, 10, 20}));
        const int level = dc.SaveDC();
        dc.IntersectClipRect({5, 0, 20, 10});
        dc.FillRect({0, 0, 20, 20}, Brush::Solid(0x0000FF));  // only 5..9 x 0..9
        dc.RestoreDC(level);
        ASSERT_TRUE(dc.GetClipRgn());
        EXPECT_EQ(dc.GetClipRgn()->boundingRect(), QRect(0, 0, 10, 20));
        dc.FillRect({0, 15, 20, 20}, Brush::Solid(0xFF0000));  // 0..9 x 15..19
        dc.SelectClipRgn(std::nullopt);
        EXPECT_FALSE(dc.GetClipRgn());
    }
    EXPECT_EQ(Px(img, 7, 5), kRed);
    EXPECT_EQ(Px(img, 3, 5), kGreen);
    EXPECT_EQ(Px(img, 12, 5), kGreen);
    EXPECT_EQ(Px(img, 3, 17), kBlue);
    EXPECT_EQ(Px(img, 12, 17), kGreen);
}

// Once a clip has been removed, a later clip that is not a rectangle must still hold: a
// shaped figure after a clipped one would otherwise paint its whole bounding box.
TEST(Dc, AShapedClipHoldsAfterAnEarlierClipWasRemoved) {
    QImage img = Canvas(20, 20);
    {
        Dc dc(img);
        dc.SelectClipRgn(Dc::RectRegion({0, 0, 5, 5}));
        dc.FillRect({0, 0, 20, 20}, Brush::Solid(0x0000FF));
        dc.SelectClipRgn(std::nullopt);
        dc.FillRect({19, 19, 20, 20}, Brush::Solid(0x0000FF));
        // An L: the left column and the bottom row, never the top-right block.
        dc.SelectClipRgn(Dc::RectRegion({0, 0, 6, 20}).united(Dc::RectRegion({0, 14, 20, 20})));
        dc.FillRect({0, 0, 20, 20}, Brush::Solid(0xFF0000));
    }
    EXPECT_EQ(Px(img, 2, 2), kBlue);
    EXPECT_EQ(Px(img, 3, 10), kBlue);
    EXPECT_EQ(Px(img, 15, 17), kBlue);
    EXPECT_EQ(Px(img, 15, 5), kGreen);
    EXPECT_EQ(Px(img, 10, 10), kGreen);
}

// Text is smoothed: large glyphs have edge pixels between the text colour and the ground.
// Shapes stay aliased.
TEST(Dc, TextIsAntialiasedAndShapesAreNot) {
    QImage img = Canvas(120, 60, kWhite);
    {
        Dc dc(img);
        Font f;
        f.height = -40;
        dc.SelectFont(f);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(4, 4, QString::fromUtf8("永O"));
        dc.SelectPen(Pen::Make(PS_SOLID, 0, 0));
        dc.MoveTo(0, 58);
        dc.LineTo(119, 50);
    }
    int blended = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = Px(img, x, y);
            if (p != kWhite && p != kBlack) ++blended;
        }
    EXPECT_GT(blended, 20);
    for (int y = 49; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = Px(img, x, y);
            EXPECT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
        }
}

// A frame of 2 x 1 round a 10 x 10 region: two columns on the left and right, one row at
// the top and bottom, and the centre untouched.
TEST(Dc, FrameRgnFramesAllFourSidesInside) {
    QImage img = Canvas(20, 20);
    {
        Dc dc(img);
        dc.FrameRgn(Dc::RectRegion({5, 5, 15, 15}), Brush::Solid(0x0000FF), 2, 1);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            const bool frame = inside && (x < 7 || x >= 13 || y < 6 || y >= 14);
            EXPECT_EQ(Px(img, x, y), frame ? kRed : kGreen) << x << "," << y;
        }
}

TEST(Dc, DottedCosmeticPenAlternatesThreeOnThreeOffWithOpaqueGaps) {
    QImage img = Canvas(20, 3);
    {
        Dc dc(img);
        dc.SelectPen(Pen::Make(PS_DOT, 0, 0x0000FF));
        dc.SetBkColor(0xFF0000);
        dc.MoveTo(0, 1);
        dc.LineTo(18, 1);
    }
    for (int x = 0; x < 18; ++x) EXPECT_EQ(Px(img, x, 1), (x / 3) % 2 == 0 ? kRed : kBlue) << x;
}

TEST(Dc, FlatGeometricPenStrokesAClosedPathWithoutGaps) {
    QImage img = Canvas(40, 40);
    {
        Dc dc(img);
        dc.SelectPen(Pen::Geometric(6, 0, CAP_FLAT, JOIN_ROUND));
        dc.SelectBrush(Brush::Null());
        dc.BeginPath();
        dc.MoveTo(10, 10);
        dc.LineTo(30, 10);
        dc.LineTo(30, 30);
        dc.LineTo(10, 30);
        dc.LineTo(10, 10);  // back to the start: the corner joins instead of leaving a notch
        dc.EndPath();
        dc.StrokePath();
    }
    EXPECT_EQ(Px(img, 8, 8), kBlack);  // outer corner of the closing join
    EXPECT_EQ(Px(img, 20, 8), kBlack);
    EXPECT_EQ(Px(img, 20, 20), kGreen);
}

TEST(Dc, APenMappedBeyondTheIntRangeIsAsWideAsItSays) {
    // A width from a file, scaled by a zoom, maps past what Qt takes for a pen; it must not
    // fall back to a hairline.
    QImage img = Canvas(40, 40);
    {
        Dc dc(img);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(-2, 2);
        dc.SelectPen(Pen::Geometric(std::numeric_limits<int>::max(), 0, CAP_FLAT, JOIN_ROUND));
        dc.MoveTo(0, 5);
        dc.LineTo(-10, 5);
    }
    EXPECT_EQ(Px(img, 10, 10), kBlack);
    EXPECT_EQ(Px(img, 10, 35), kBlack);
}

TEST(Dc, MappedDrawingLandsOnMappedPixels) {
    QImage img = Canvas(100, 100);
    {
        Dc dc(img);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetMapMode(MM_ANISOTROPIC);
        const Size ext = dc.GetWindowExt();
        dc.SetWindowExt(ext.cx, -ext.cy);
        dc.SelectPen(Pen::Null());
        dc.SelectBrush(Brush::Solid(0x0000FF));
        dc.Rectangle(0, 0, 254, 127);  // one inch by half an inch: 96 x 48 pixels
    }
    EXPECT_EQ(Px(img, 95, 47), kRed);
    EXPECT_EQ(Px(img, 96, 20), kGreen);
    EXPECT_EQ(Px(img, 20, 48), kGreen);
}

TEST(Dc, RecordingKeepsExactLogicalPointsAndPlaysBack) {
    OutlineRecording rec;
    {
        Dc dc(rec);
        dc.SetViewportOrg(50, 50);  // recordings stay logical
        dc.MoveTo(1, 2);
        dc.LineTo(3, 4);
        const Point run[3] = {{5, 6}, {7, 8}, {9, 10}};
        dc.PolyBezierTo(run, 3);
        const Point poly[3] = {{0, 0}, {4, 0}, {4, 4}};
        dc.Polygon(poly, 3);
        EXPECT_EQ(dc.GetCurrentPosition(), (Point{9, 10}));
    }
    const std::vector<OutlineRecord> want = {
        {OutlineRecord::Move, {{1, 2}}},
        {OutlineRecord::Line, {{3, 4}}},
        {OutlineRecord::Bezier, {{5, 6}, {7, 8}, {9, 10}}},
        {OutlineRecord::Polygon, {{0, 0}, {4, 0}, {4, 4}}},
    };
    EXPECT_EQ(rec.Records(), want);

    OutlineRecording copy;
    Dc again(copy);
    rec.Play(again);
    EXPECT_EQ(copy.Records(), want);
}

TEST(Dc, TextIsPaintedInTextColourOverAnOpaqueBackground) {
    QImage img = Canvas(60, 30);
    Size ext;
    {
        Dc dc(img);
        dc.SetTextColor(0x0000FF);
        dc.SetBkColor(0xFF0000);
        ext = dc.GetTextExtent(QStringLiteral("Hi"));
        dc.TextOut(2, 2, QStringLiteral("Hi"));
    }
    EXPECT_GT(ext.cx, 4);
    EXPECT_GE(ext.cy, 12);
    int red = 0, blue = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb p = Px(img, x, y);
            const bool inside = x >= 2 && x < 2 + ext.cx && y >= 2 && y < 2 + ext.cy;
            if (!inside) {
                ASSERT_EQ(p, kGreen) << x << "," << y;
            }
            red += p == kRed;
            blue += p == kBlue;
        }
    EXPECT_GT(red, 5);
    EXPECT_GT(blue, 5);
}

TEST(Dc, RestoreDcReturnsToEarlierLevels) {
    Dc dc;
    dc.SetTextColor(1);
    const int one = dc.SaveDC();
    dc.SetTextColor(2);
    dc.SaveDC();
    dc.SetTextColor(3);
    EXPECT_TRUE(dc.RestoreDC(one));
    EXPECT_EQ(dc.GetTextColor(), 1u);
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(Dc, FontSizesAtTheEndsOfTheRangeGiveAUsableFont) {
    // Fonts come from files: width and height may be any int, the smallest included.
    QImage img = Canvas(16, 16);
    Dc dc(img);
    for (std::int32_t v : {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max() / 50}) {
        Font f = DefaultFont();
        f.width = v;
        dc.SelectFont(f);
        const QFont q = dc.DeviceFont();
        EXPECT_GE(q.stretch(), 1);
        EXPECT_LE(q.stretch(), 4000);
        f.width = 0;
        f.height = v;
        dc.SelectFont(f);
        EXPECT_GE(dc.DeviceFont().pixelSize(), 1);
    }
}

namespace {

// What a run of text calls answered and painted.
struct TextRun {
    std::vector<Size> extents;
    std::vector<std::int32_t> metrics;
    QImage image;
};

// Measures and draws the same few strings while the font, its size, its turn and the
// mapping change between the calls, back and forth, and while more strings are measured
// than the context keeps advances for.
TextRun RunOfTexts(bool shortcuts) {
    Dc::SetShortcuts(shortcuts);
    TextRun run;
    run.image = Canvas(400, 300, kWhite);
    Dc dc(run.image);
    dc.SetBkMode(TRANSPARENT);
    auto note = [&](const QString& text) {
        run.extents.push_back(dc.GetTextExtent(text));
        const TextMetrics m = dc.GetTextMetrics();
        run.metrics.insert(run.metrics.end(), {m.height, m.ascent, m.aveCharWidth, m.maxCharWidth});
    };
    int y = 0;
    auto line = [&](const QString& text, unsigned align = TA_LEFT | TA_TOP) {
        note(text);
        dc.SetTextAlign(align);
        dc.TextOut(align == TA_LEFT ? 2 : 200, y, text);
        y += 14;
    };
    // Labels arrive as GBK bytes, measured and drawn as such.
    const std::string bytes = Gbk("宽字 W");
    auto bytesLine = [&]() {
        run.extents.push_back(dc.GetTextExtent(std::string_view(bytes)));
        run.extents.push_back(dc.GetTextExtent(std::string_view(bytes)));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(2, y, std::string_view(bytes));
        y += 14;
    };
    const QString wide = QStringLiteral("MMMM 宽");
    Font small = DefaultFont();
    Font large = small;
    large.height = -24;
    dc.SelectFont(small);
    line(wide);
    bytesLine();
    dc.SelectFont(large);
    bytesLine();
    line(wide, TA_CENTER);
    Font bold = large;
    bold.weight = 700;
    dc.SelectFont(bold);
    line(wide, TA_RIGHT);
    Font narrow = small;
    narrow.width = 3;
    dc.SelectFont(narrow);
    line(wide);
    Font turned = small;
    turned.escapement = turned.orientation = 450;
    dc.SelectFont(turned);
    line(wide);
    dc.SelectFont(small);
    // More strings than are kept, then the first again.
    for (int i = 0; i < 12; ++i) note(QStringLiteral("L%1").arg(i * 7));
    line(QStringLiteral("L0"));
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 15);
    line(wide);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(0x00FFFF);
    line(wide, TA_CENTER);
    Rect box{0, 0, 150, 60};
    dc.DrawText(QStringLiteral("two\nlines ") + wide, box, DT_CALCRECT);
    run.extents.push_back({box.right, box.bottom});
    dc.DrawText(QStringLiteral("two\nlines ") + wide, box, DT_CENTER);
    dc.RestoreDC(saved);
    line(wide);
    return run;
}

}  // namespace

// The context keeps the Qt font and the last advances between calls, and the advances from
// one context to the next: every answer and pixel must stay what a fresh font gives.
TEST(Dc, KeptFontsAndAdvancesAnswerAsFreshOnes) {
    const TextRun plain = RunOfTexts(false);
    const TextRun kept = RunOfTexts(true);
    const TextRun again = RunOfTexts(true);  // with the advances kept from the run before
    Dc::SetShortcuts(true);
    ASSERT_GE(plain.extents.size(), 4u);
    // The calls above measure something that changes with the font and the mapping.
    EXPECT_LT(plain.extents[1].cx, plain.extents[3].cx);  // the same bytes at two sizes
    EXPECT_LT(plain.extents[0].cx, plain.extents[5].cx);
    EXPECT_LT(plain.extents[0].cy, plain.extents[5].cy);
    EXPECT_NE(plain.extents[0].cx, plain.extents[7].cx);
    EXPECT_EQ(plain.extents[0], plain.extents[8]);  // a turned font measures as an upright one
    for (const TextRun* run : {&kept, &again}) {
        EXPECT_EQ(plain.extents, run->extents);
        EXPECT_EQ(plain.metrics, run->metrics);
        EXPECT_TRUE(plain.image == run->image);
    }
}
