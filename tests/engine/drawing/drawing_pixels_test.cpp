// Pens, pattern fills and decorated lines, checked on the pixels of an image painted in
// device units (one logical unit per pixel).
#include "engine/drawing/decorations.h"
#include "engine/drawing/patterns.h"
#include "engine/drawing/pens.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Pixels read back from a Format_RGB32 image have FF in the alpha byte, so these constants carry
// it too and can be compared directly. Drawing calls take plat::Colour, whose red and blue bytes
// are the other way round: red goes in as 0x0000FF and is read back as 0xFFFF0000.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGrey = 0xFF808080;
constexpr plat::Colour kRed = 0x0000FF;      // 0x00BBGGRR
constexpr QRgb kRedRgb = 0xFFFF0000;
constexpr plat::Colour kBlue = 0xFF0000;
constexpr QRgb kBlueRgb = 0xFF0000FF;

QImage Canvas(int w, int h, QRgb fill = kWhite) {
    QImage img(w, h, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels, so without this fill the checks
    // for untouched pixels would read garbage.
    img.fill(fill);
    return img;
}

// Paints on a fresh canvas; the context is gone (and its painter ended) before the pixels are read.
QImage Paint(int w, int h, const std::function<void(plat::Dc&)>& draw, QRgb fill = kWhite) {
    QImage img = Canvas(w, h, fill);
    {
        plat::Dc dc(img);
        draw(dc);
    }
    return img;
}

// The set pixels of one 8 x 8 tile at (ox, oy).
std::set<std::pair<int, int>> Tile(const QImage& img, int ox, int oy, QRgb on) {
    // Positions are kept relative to the tile's corner, so tiles from different places compare
    // equal when they show the same pattern. The colour match is exact: a blended pixel is neither
    // on nor background.
    std::set<std::pair<int, int>> bits;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (img.pixel(ox + x, oy + y) == on)
                bits.insert({x, y});
    return bits;
}

// Lengths of the painted runs along row y.
std::vector<int> Runs(const QImage& img, int y, int x0, int x1) {
    // Anything that isn't white counts as painted, x1 is exclusive and gaps are not recorded.
    // Pixels painted at 0 to 2 and at 5 give {3, 1}.
    std::vector<int> runs;
    int run = 0;
    for (int x = x0; x < x1; ++x) {
        if (img.pixel(x, y) != kWhite) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    // A run that touches x1 has no white pixel after it to close it, so it is added here, possibly
    // cut short.
    if (run)
        runs.push_back(run);
    return runs;
}

bool AllWhiteRightOf(const QImage& img, int x0) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhite)
                return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- patterns

TEST(PatternFill, FivePercentDotsSitAtTwoThreeAndSixSeven) {
    QImage img = Canvas(24, 24);
    {
        plat::Dc dc(img);
        // The context starts with a transparent background mode and blue for both colours, all
        // unlike what the fill needs. A fill that used these settings would not give red dots on
        // white, and one that failed to restore them would fail the checks below.
        dc.SetBkMode(plat::TRANSPARENT);
        dc.SetTextColor(kBlue);
        dc.SetBkColor(kBlue);
        plat::Brush brush;
        ASSERT_TRUE(CreatePatternBrushByIndex(6, brush, kBlue));  // the colour plays no part
        FillRectWithPattern(dc, plat::Rect{0, 0, 24, 24}, brush, kRed, 0xFFFFFF);
        // The context's own settings come back.
        EXPECT_EQ(dc.GetBkMode(), plat::TRANSPARENT);
        EXPECT_EQ(dc.GetTextColor(), kBlue);
        EXPECT_EQ(dc.GetBkColor(), kBlue);
    }
    const std::set<std::pair<int, int>> dots = {{2, 3}, {6, 7}};
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            EXPECT_EQ(Tile(img, tx * 8, ty * 8, kRedRgb), dots) << tx << "," << ty;
            // 64 pixels less the two dots leaves 62, so no pixel of the tile has a third colour.
            EXPECT_EQ(Tile(img, tx * 8, ty * 8, kWhite).size(), 62u);
        }
}

TEST(PatternFill, FiftyPercentIsAPixelChecker) {
    // A failed ASSERT inside the lambda leaves only the lambda. The pixel checks after it still
    // run, then on a blank canvas.
    const QImage img = Paint(16, 16, [](plat::Dc& dc) {
        plat::Brush brush;
        ASSERT_TRUE(CreatePatternBrushByIndex(12, brush, 0));
        FillRectWithPattern(dc, plat::Rect{0, 0, 16, 16}, brush, kRed, 0xFFFFFF);
    });
    // Even sums are red, so (0, 0) is red and (1, 0) white. The tile size is even, so the same
    // parity rule holds across the seam at 8.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(img.pixel(x, y), (x + y) % 2 == 0 ? kRedRgb : kWhite) << x << "," << y;
}

TEST(PatternFill, HatchesInPatternOrder) {
    using Bits = std::set<std::pair<int, int>>;
    // Coordinates wrap round the tile, -1 to 7 and 8 to 0, so a neighbour is also found across the
    // seam where the pattern repeats.
    auto has = [](const Bits& b, int x, int y) { return b.count({(x + 8) % 8, (y + 8) % 8}) > 0; };
    // Each set pixel must have its next one a column to the right and dy rows down. For a rising
    // line, (7, 0) leads to (8, -1), which wraps to (0, 7). An empty set passes, so the pixel
    // count has to be checked as well.
    auto alongDiagonal = [&](const Bits& b, int dy) {
        for (auto [x, y] : b)
            if (!has(b, x + 1, y + dy))
                return false;
        return true;
    };
    auto fullRows = [](const Bits& b) {
        int n = 0;
        for (int y = 0; y < 8; ++y) {
            int c = 0;
            for (int x = 0; x < 8; ++x)
                c += b.count({x, y}) ? 1 : 0;
            n += c == 8;
        }
        return n;
    };
    auto fullColumns = [](const Bits& b) {
        int n = 0;
        for (int x = 0; x < 8; ++x) {
            int c = 0;
            for (int y = 0; y < 8; ++y)
                c += b.count({x, y}) ? 1 : 0;
            n += c == 8;
        }
        return n;
    };
    struct Case {
        int index;
        std::size_t count;
        std::function<bool(const Bits&)> shape;
    };
    // A single line through the tile sets 8 pixels. The upright cross sets 8 + 8 - 1 = 15, as its
    // row and column share one. A count of 0 means the count is not checked in the loop; the
    // diagonal cross is compared with its two parts further down instead.
    const Case cases[] = {
        {0, 8, [&](const Bits& b) { return alongDiagonal(b, -1); }},  // rising
        {1, 15, [&](const Bits& b) { return fullRows(b) == 1 && fullColumns(b) == 1; }},
        {2, 0, [&](const Bits& b) { return !alongDiagonal(b, -1) && !alongDiagonal(b, 1); }},  // count below
        {3, 8, [&](const Bits& b) { return alongDiagonal(b, 1); }},  // falling
        {4, 8, [&](const Bits& b) { return fullRows(b) == 1; }},
        {5, 8, [&](const Bits& b) { return fullColumns(b) == 1; }},
    };
    for (const Case& c : cases) {
        const QImage img = Paint(16, 16, [&](plat::Dc& dc) {
            plat::Brush brush;
            ASSERT_TRUE(CreatePatternBrushByIndex(c.index, brush, kBlue));
            // The hatch colour is the brush's; the text colour plays no part.
            FillRectWithPattern(dc, plat::Rect{0, 0, 16, 16}, brush, kRed, 0xFFFFFF);
        });
        const Bits bits = Tile(img, 0, 0, kBlueRgb);
        if (c.count) {
            EXPECT_EQ(bits.size(), c.count) << "hatch " << c.index;
        }
        EXPECT_TRUE(c.shape(bits)) << "hatch " << c.index;
        // The tile one step along both axes must match, which shows that the pattern repeats. The
        // two checks after it leave only the brush's blue and the white background in the tile.
        EXPECT_EQ(Tile(img, 8, 8, kBlueRgb), bits) << "hatch " << c.index;
        EXPECT_EQ(Tile(img, 0, 0, kRedRgb).size(), 0u);
        EXPECT_EQ(Tile(img, 0, 0, kWhite).size(), 64 - bits.size()) << "hatch " << c.index;
    }
    // The diagonal cross is both diagonals together.
    const QImage cross = Paint(8, 8, [](plat::Dc& dc) {
        plat::Brush b;
        CreatePatternBrushByIndex(2, b, kBlue);
        FillRectWithPattern(dc, plat::Rect{0, 0, 8, 8}, b, 0, 0xFFFFFF);
    });
    // The set merges pixels that both diagonals cover, so the union can be compared with the cross
    // without knowing where they meet.
    Bits both;
    for (int i : {0, 3}) {
        const QImage one = Paint(8, 8, [&](plat::Dc& dc) {
            plat::Brush b;
            CreatePatternBrushByIndex(i, b, kBlue);
            FillRectWithPattern(dc, plat::Rect{0, 0, 8, 8}, b, 0, 0xFFFFFF);
        });
        for (auto p : Tile(one, 0, 0, kBlueRgb))
            both.insert(p);
    }
    EXPECT_EQ(Tile(cross, 0, 0, kBlueRgb), both);
}

TEST(PatternFill, OutOfRangeGivesNoBrush) {
    // The brush starts as a known solid one, to show that a refused index leaves the caller's
    // brush as it was.
    plat::Brush brush = plat::Brush::Solid(kRed);
    for (int i : {-1, 54, 0x7FFFFFFF}) {
        EXPECT_FALSE(CreatePatternBrushByIndex(i, brush, kBlue)) << i;
        EXPECT_EQ(brush, plat::Brush::Solid(kRed));
    }
}

TEST(PatternFill, RegionFillIsInDevicePixelsAndRestoresTheMapping) {
    QImage img = Canvas(40, 40);
    {
        plat::Dc dc(img);
        // In this mode a logical unit is a tenth of a millimetre and y runs upwards, so a fill
        // that kept the mapping would not put its tiles on the device pixels read below.
        dc.SetMapMode(plat::MM_LOMETRIC);
        dc.SetTextColor(kBlue);
        plat::Brush brush;
        ASSERT_TRUE(CreatePatternBrushByIndex(6, brush, 0));
        // QRegion takes a position and a size, unlike plat::Rect with its four edges: this one
        // covers pixels 8 to 23 on both axes, which is two tiles each way.
        FillRegionWithBrush(dc, QRegion(8, 8, 16, 16), brush, kRed, 0xFFFFFF);
        EXPECT_EQ(dc.GetMapMode(), plat::MM_LOMETRIC);
        EXPECT_EQ(dc.GetTextColor(), kBlue);
    }
    // Tiles are aligned to device pixel (0, 0), so the region shows whole tiles 1..2.
    const std::set<std::pair<int, int>> dots = {{2, 3}, {6, 7}};
    EXPECT_EQ(Tile(img, 8, 8, kRedRgb), dots);
    EXPECT_EQ(Tile(img, 16, 16, kRedRgb), dots);
    EXPECT_EQ(Tile(img, 0, 0, kRedRgb).size(), 0u);
    EXPECT_EQ(Tile(img, 24, 24, kRedRgb).size(), 0u);
}

// ---------------------------------------------------------------- pens

TEST(FigurePen, DashedStylesAreOnePixelWithTheirOwnRhythm) {
    struct Case {
        int style;
        std::string period;  // one period of painted runs: 'L' the longest kind, 'S' shorter
    };
    const Case cases[] = {{3, "L"}, {4, "L"}, {5, "LS"}, {6, "LSS"}};
    int dashRun = 0, dotRun = 0;
    for (const Case& c : cases) {
        const QImage img = Paint(200, 21, [&](plat::Dc& dc) {
            const plat::Pen before = dc.GetPen();
            // The call selects the new pen and hands back the one it replaced. The caller keeps
            // that and passes it to EndFigurePen with the same style, which selects it again. The
            // width of 30 must have no effect here, so the rows next to the line stay white.
            const plat::Pen previous = MakeFigurePen(dc, c.style, 30, 0);
            EXPECT_EQ(previous, before);
            dc.MoveTo(0, 10);
            dc.LineTo(200, 10);
            EndFigurePen(dc, previous, c.style);
            EXPECT_EQ(dc.GetPen(), before);
        });
        for (int x = 0; x < 200; ++x) {
            EXPECT_EQ(img.pixel(x, 9), kWhite) << "style " << c.style;
            EXPECT_EQ(img.pixel(x, 11), kWhite) << "style " << c.style;
        }
        std::vector<int> runs = Runs(img, 10, 0, 200);
        runs.pop_back();  // cut off by the end of the line
        // At least two whole periods are needed to show a repeat, so "LSS" needs six runs.
        ASSERT_GE(runs.size(), 2 * c.period.size()) << "style " << c.style;
        // Runs are judged against the longest one, not against fixed pixel lengths. For a period
        // of "L" this means that all runs must be equal.
        const int longest = *std::max_element(runs.begin(), runs.end());
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i] == longest ? 'L' : 'S', c.period[i % c.period.size()])
                << "style " << c.style << " run " << i;
        if (c.style == 3)
            dashRun = runs[0];
        if (c.style == 4)
            dotRun = runs[0];
    }
    // Styles 3 and 4 both have the period "L", so only the length of their runs tells them apart.
    EXPECT_GT(dashRun, dotRun);
}

TEST(FigurePen, NoLinePaintsNothing) {
    const QImage img = Paint(50, 50, [](plat::Dc& dc) {
        const plat::Pen previous = MakeFigurePen(dc, 0, 10, 0);
        dc.MoveTo(5, 25);
        dc.LineTo(45, 25);
        dc.Rectangle(10, 10, 40, 40);
        EndFigurePen(dc, previous, 0);
    });
    // Only the rectangle's inside, 11 to 38 on both axes, is skipped. Its border at 10 and 39 is
    // checked, and so are both ends of the line, which stick out beyond it.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (x <= 10 || x >= 39 || y <= 10 || y >= 39) {  // the rectangle's fill is the brush's
                ASSERT_EQ(img.pixel(x, y), kWhite) << x << "," << y;
            }
}

TEST(FigurePen, RoundSolidHasRoundEnds) {
    const QImage img = Paint(100, 40, [](plat::Dc& dc) {
        const plat::Pen previous = MakeFigurePen(dc, 1, 10, 0);
        dc.MoveTo(20, 20);
        dc.LineTo(80, 20);
        EndFigurePen(dc, previous, 1);
    });
    // With a width of 10 the cap is a half circle of radius 5 about (80, 20). (83, 20) is 3 away
    // and painted; (84, 16) is about 5.7 away and bare, though a square cap would cover it.
    EXPECT_EQ(img.pixel(50, 16), kBlack);
    EXPECT_EQ(img.pixel(83, 20), kBlack);  // the cap reaches half the width past the end
    EXPECT_EQ(img.pixel(84, 16), kWhite);  // but is round
    EXPECT_EQ(img.pixel(17, 20), kBlack);
}

TEST(FigurePen, FlatSolidIsOneStrokedPath) {
    QImage img = Canvas(140, 140);
    {
        plat::Dc dc(img);
        const plat::Pen previous = MakeFigurePen(dc, 2, 20, 0);
        // Between the two calls g_figurePen holds the selected pen and a path is open, so the
        // lines below are collected rather than drawn. EndFigurePen strokes them as one figure and
        // clears both. The ASSERT guards the dereference on the next line.
        ASSERT_TRUE(g_figurePen);
        EXPECT_EQ(dc.GetPen(), *g_figurePen);
        EXPECT_TRUE(dc.InPath());
        dc.MoveTo(20, 100);
        dc.LineTo(100, 100);
        dc.LineTo(100, 20);
        EndFigurePen(dc, previous, 2);
        EXPECT_FALSE(g_figurePen);
        EXPECT_FALSE(dc.InPath());
    }
    EXPECT_EQ(img.pixel(60, 92), kBlack);
    EXPECT_EQ(img.pixel(108, 60), kBlack);
    // The corner joins round: separate flat-capped strokes would leave this outer pixel bare.
    EXPECT_EQ(img.pixel(105, 105), kBlack);
    // The ends are flat.
    EXPECT_EQ(img.pixel(16, 100), kWhite);
    // This pixel is 4 beyond the end at y = 20. A round or square cap would reach 10 beyond it.
    EXPECT_EQ(img.pixel(100, 16), kWhite);
    EXPECT_EQ(img.pixel(21, 100), kBlack);
}

TEST(FigurePen, FlatSolidWithoutPathStrokesAtOnce) {
    QImage img = Canvas(140, 140);
    {
        plat::Dc dc(img);
        // The last argument, given to both calls, leaves out the path, so each LineTo is stroked
        // on its own and no join is made.
        const plat::Pen previous = MakeFigurePen(dc, 2, 20, 0, true);
        EXPECT_FALSE(dc.InPath());
        dc.MoveTo(20, 100);
        dc.LineTo(100, 100);
        dc.LineTo(100, 20);
        EndFigurePen(dc, previous, 2, true);
    }
    EXPECT_EQ(img.pixel(60, 92), kBlack);
    EXPECT_EQ(img.pixel(105, 105), kWhite);  // two strokes, flat ends: a notch at the corner
}

// ---------------------------------------------------------------- decorated lines

TEST(DecoratedLine, HollowHeadOfAWhiteLineIsFilledBlack) {
    struct Case {
        plat::Colour line;
        QRgb lineRgb, fillRgb;
    };
    // The canvas is grey so that a white line, a white fill and the untouched background can all
    // be told apart.
    for (const Case& c : {Case{0xFFFFFF, kWhite, kBlack}, Case{kRed, kRedRgb, kWhite}}) {
        const QImage img = Paint(
            300, 100,
            [&](plat::Dc& dc) { DrawDecoratedLine(dc, {20, 50}, {250, 50}, 1, 2, 2, 1, 1, 0, 1, 1, c.line); }, kGrey);
        // Head: t = 11, u = 22, its back at x = 228.
        EXPECT_EQ(img.pixel(238, 50), c.fillRgb) << std::hex << c.line;
        // At x = 236 the head reaches 11 * 14 / 22 = 7 to each side of the line, so y = 47 is well
        // inside it.
        EXPECT_EQ(img.pixel(236, 47), c.fillRgb) << std::hex << c.line;
        EXPECT_EQ(img.pixel(228, 44), c.lineRgb) << std::hex << c.line;  // the outline goes all round
        EXPECT_EQ(img.pixel(100, 50), c.lineRgb) << std::hex << c.line;
        EXPECT_EQ(img.pixel(100, 45), kGrey);
    }
}

TEST(DecoratedLine, WideLineEndsInThePointOfItsHead) {
    for (int style : {1, 2}) {
        const QImage img = Paint(300, 100, [&](plat::Dc& dc) {
            // w = 30: t = 25, u = 50, so the head's back is at x = 150.
            DrawDecoratedLine(dc, {20, 50}, {200, 50}, style, 30, 1, 1, 1, 0, 1, 1, 0);
        });
        EXPECT_TRUE(AllWhiteRightOf(img, 201)) << "style " << style;
        EXPECT_EQ(img.pixel(199, 50), kBlack) << "style " << style;
        // At x = 190 the head reaches only 25 * 10 / 50 = 5 to each side, while the line reaches
        // 15. A pixel 10 off the axis is therefore white only if the line was clipped to the head.
        EXPECT_EQ(img.pixel(190, 60), kWhite) << "style " << style;  // inside the line, outside the head
        // Here the head reaches 25 * 40 / 50 = 20 to each side, so a pixel 18 off the axis can
        // come only from the head.
        EXPECT_EQ(img.pixel(160, 68), kBlack) << "style " << style;  // the head is wider than the line
        EXPECT_EQ(img.pixel(100, 36), kBlack) << "style " << style;  // the body is whole
        EXPECT_EQ(img.pixel(100, 63), kBlack) << "style " << style;
        EXPECT_EQ(img.pixel(100, 67), kWhite) << "style " << style;
    }
    // The undecorated end keeps its round cap: the clip reaches a line's width beyond it.
    const QImage round = Paint(300, 100, [](plat::Dc& dc) {
        DrawDecoratedLine(dc, {20, 50}, {200, 50}, 1, 30, 1, 1, 1, 0, 1, 1, 0);
    });
    EXPECT_EQ(round.pixel(8, 50), kBlack);
}

TEST(DecoratedLine, BothHeadsClipBothEnds) {
    const QImage img = Paint(300, 100, [](plat::Dc& dc) {
        // The first kind and its two steps belong to the second point and the later three to the
        // first, so kind 4 sits at x = 240 and kind 1 at x = 60.
        DrawDecoratedLine(dc, {60, 50}, {240, 50}, 1, 30, 4, 1, 1, 1, 1, 1, 0);
    });
    EXPECT_TRUE(AllWhiteRightOf(img, 241));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(img.pixel(x, y), kWhite) << x << "," << y;
    EXPECT_EQ(img.pixel(150, 50), kBlack);
    EXPECT_EQ(img.pixel(150, 64), kBlack);
}

TEST(DecoratedLine, UnknownKindsDrawThePlainLine) {
    auto draw = [](int kind) {
        return Paint(200, 100, [&](plat::Dc& dc) {
            DrawDecoratedLine(dc, {20, 50}, {180, 50}, 1, 10, kind, 1, 1, kind, 1, 1, kBlue);
        });
    };
    const QImage plain = draw(0);
    for (int kind : {12, -1, 255, 0x7FFFFFFF, -0x7FFFFFFF})
        EXPECT_EQ(draw(kind), plain) << kind;
    // A kind that does draw something must differ from the plain line, or the comparisons above
    // would prove nothing.
    EXPECT_NE(draw(10), plain);
}

TEST(DecoratedLine, NoLineStyleDrawsNothingAtAll) {
    const QImage img = Paint(200, 100, [](plat::Dc& dc) {
        // Both ends are given kinds that would otherwise be drawn; style 0 has to suppress them
        // along with the line.
        DrawDecoratedLine(dc, {20, 50}, {180, 50}, 0, 10, 1, 1, 1, 10, 1, 1, kBlue);
    });
    EXPECT_EQ(img, Canvas(200, 100));
}

TEST(DecoratedLine, CircleIsFilledWithoutOutline) {
    const QImage img = Paint(200, 100, [](plat::Dc& dc) {
        DrawDecoratedLine(dc, {20, 50}, {150, 50}, 1, 2, 10, 1, 1, 0, 1, 1, kBlue);
    });
    // The circle has a radius of 11 and is centred on the line's end, not set back from it. Pixels
    // 8 away are filled, also beyond the end, and those 14 away are bare.
    EXPECT_EQ(img.pixel(150, 50), kBlueRgb);
    EXPECT_EQ(img.pixel(150, 42), kBlueRgb);
    EXPECT_EQ(img.pixel(158, 50), kBlueRgb);
    EXPECT_EQ(img.pixel(150, 36), kWhite);
    EXPECT_EQ(img.pixel(164, 50), kWhite);
}

TEST(DecoratedLine, ClipIsPutBack) {
    QImage img = Canvas(200, 100);
    {
        plat::Dc dc(img);
        EXPECT_FALSE(dc.GetClipRgn());
        DrawDecoratedLine(dc, {20, 50}, {180, 50}, 2, 10, 1, 1, 1, 2, 1, 1, 0);
        // A context without a clip must end up without one again, not with a region that happens
        // to cover the whole canvas.
        EXPECT_FALSE(dc.GetClipRgn());
        // This clip leaves out the decorated end at x = 180, so the caller's region differs from
        // what the heads need and has to come back exactly.
        const QRegion clip(0, 0, 100, 100);
        dc.SelectClipRgn(clip);
        DrawDecoratedLine(dc, {20, 50}, {180, 50}, 2, 10, 1, 1, 1, 2, 1, 1, 0);
        ASSERT_TRUE(dc.GetClipRgn());
        EXPECT_EQ(*dc.GetClipRgn(), clip);
    }
}

TEST(DecoratedLine, ZeroLengthLineIsSafe) {
    // With equal end points the line has no direction to turn the decoration by. Each kind is
    // drawn at both ends, and whatever it paints must stay less than 30 pixels from the point on
    // both axes.
    for (int kind = 0; kind < DECORATION_KIND_COUNT; ++kind) {
        const QImage img = Paint(100, 100, [&](plat::Dc& dc) {
            DrawDecoratedLine(dc, {50, 50}, {50, 50}, 1, 4, kind, 1, 1, kind, 1, 1, 0);
        });
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (img.pixel(x, y) != kWhite) {
                    ASSERT_TRUE(std::abs(x - 50) < 30 && std::abs(y - 50) < 30) << kind;
                }
    }
}
