// Where placed pictures land, gradient colours and gradient tiles: arithmetic only.
#include "engine/objects/picture.h"

#include <gtest/gtest.h>

// Pins the exact integers that the picture code must produce. PlanPicture turns a placement, a
// natural size, a destination, a zoom and an optional clip into an image size, a target rectangle,
// a tile flag and an origin, and returns false when nothing would be drawn. GradientColorAt gives
// one colour along an extent, RenderGradient fills a CCtPic that MakeBitmap then reads back, and
// GradientTiles cuts an area into pieces. Most tests walk a table of cases, and no state passes
// from one test to another.
TEST(PicturePlacement, EachPlacementLandsWhereItSays) {
    struct Case {
        std::int32_t placement;
        QSize natural;
        std::int32_t zoom;
        QSize image;
        QRect target;
        bool tiled;
    };
    const QSize dest(100, 60);
    // Zoom is in thousandths and 0 means natural size. At 2000 a 40 x 20 picture becomes 80 x 40
    // and sits at ((100 - 80) / 2, (60 - 40) / 2) = (10, 10). At 1 both sides would cut to 0, so
    // they are held at one pixel, and the halves 49.5 and 29.5 are cut to 49 and 29. Fitting takes
    // the smaller ratio: 100 / 40 = 2.5 against 60 / 20 = 3 gives 100 x 50.
    const Case cases[] = {
        {PP_STRETCH, {40, 20}, 0, {100, 60}, {0, 0, 100, 60}, false},
        {PP_TOP_LEFT, {40, 20}, 0, {40, 20}, {0, 0, 40, 20}, false},
        {PP_TOP_CENTRE, {40, 20}, 0, {40, 20}, {30, 0, 40, 20}, false},
        {PP_TOP_RIGHT, {40, 20}, 0, {40, 20}, {60, 0, 40, 20}, false},
        {PP_MIDDLE_LEFT, {40, 20}, 0, {40, 20}, {0, 20, 40, 20}, false},
        {PP_MIDDLE, {40, 20}, 0, {40, 20}, {30, 20, 40, 20}, false},
        {PP_MIDDLE_RIGHT, {40, 20}, 0, {40, 20}, {60, 20, 40, 20}, false},
        {PP_BOTTOM_LEFT, {40, 20}, 0, {40, 20}, {0, 40, 40, 20}, false},
        {PP_BOTTOM_CENTRE, {40, 20}, 0, {40, 20}, {30, 40, 40, 20}, false},
        {PP_BOTTOM_RIGHT, {40, 20}, 0, {40, 20}, {60, 40, 40, 20}, false},
        {PP_TILE, {40, 20}, 0, {40, 20}, {0, 0, 100, 60}, true},
        {PP_FIT_TILE, {40, 20}, 0, {100, 50}, {0, 0, 100, 60}, true},
        {PP_FIT_CENTRE, {40, 20}, 0, {100, 50}, {0, 5, 100, 50}, false},
        // The zoom scales anchored and tiled pictures, never stretched or fitted ones.
        {PP_MIDDLE, {40, 20}, 2000, {80, 40}, {10, 10, 80, 40}, false},
        {PP_BOTTOM_RIGHT, {40, 20}, 500, {20, 10}, {80, 50, 20, 10}, false},
        {PP_TILE, {40, 20}, 500, {20, 10}, {0, 0, 100, 60}, true},
        {PP_FIT_CENTRE, {40, 20}, 2000, {100, 50}, {0, 5, 100, 50}, false},
        {PP_MIDDLE, {40, 20}, 1, {1, 1}, {49, 29, 1, 1}, false},
        // Larger than the destination: cut to it, showing the picture's top-left part.
        {PP_MIDDLE, {300, 200}, 0, {300, 200}, {0, 0, 100, 60}, false},
        {PP_TOP_RIGHT, {300, 20}, 0, {300, 20}, {0, 0, 100, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "placement " << c.placement << " zoom " << c.zoom);
        PicturePlan plan;
        ASSERT_TRUE(PlanPicture(c.placement, c.natural, dest, c.zoom, c.zoom, nullptr, &plan));
        EXPECT_EQ(plan.image, c.image);
        EXPECT_EQ(plan.target, c.target);
        EXPECT_EQ(plan.tiled, c.tiled);
        // For an untiled picture the origin must equal the target's corner; for tiled ones this
        // table makes no demand on it.
        if (!c.tiled) {
            EXPECT_EQ(plan.origin, c.target.topLeft());
        }
    }
}

TEST(PicturePlacement, FitCentreOfAWidePictureInASquare) {
    PicturePlan plan;
    ASSERT_TRUE(PlanPicture(PP_FIT_CENTRE, {200, 100}, {100, 100}, 0, 0, nullptr, &plan));
    // A QRect built from two points includes both, so (0, 25) to (99, 74) is 100 x 50, centred
    // with 25 rows above and below.
    EXPECT_EQ(plan.target, QRect(QPoint(0, 25), QPoint(99, 74)));
}

TEST(PicturePlacement, TilesOnlyWhereTheClipReaches) {
    struct Case {
        QRect clip;
        QRect target;
    };
    // Tiles lie on a 40 x 20 grid from (0, 0), and the target is the block of whole tiles the clip
    // touches, cut to 100 x 60. The clip at (45, 25) lies inside column 1, row 1, hence (40, 20,
    // 40, 20). The last clip ends at pixel -1, just short of the grid.
    const Case cases[] = {
        {{45, 25, 5, 5}, {40, 20, 40, 20}},
        {{85, 50, 30, 30}, {80, 40, 20, 20}},   // the last tiles, cut to the destination
        {{39, 19, 2, 2}, {0, 0, 80, 40}},       // four tiles meet at the clip
        {{-10, -10, 10, 10}, {}},               // touches no tile
    };
    for (const Case& c : cases) {
        PicturePlan plan;
        const bool drawn = PlanPicture(PP_TILE, {40, 20}, {100, 60}, 0, 0, &c.clip, &plan);
        // An empty expected target stands for a plan that must be refused.
        EXPECT_EQ(drawn, !c.target.isEmpty());
        if (drawn) {
            EXPECT_EQ(plan.target, c.target);
        }
    }
}

// Covers placement numbers outside the known ones, then an empty picture and an empty destination.
// In the last case 3 x 1000 is scaled by 1/1000, so the width cuts to 0 and the plan is refused,
// whereas a tiny zoom is raised to one pixel.
TEST(PicturePlacement, NothingToDraw) {
    PicturePlan plan;
    EXPECT_FALSE(PlanPicture(13, {40, 20}, {100, 60}, 0, 0, nullptr, &plan));
    EXPECT_FALSE(PlanPicture(-1, {40, 20}, {100, 60}, 0, 0, nullptr, &plan));
    EXPECT_FALSE(PlanPicture(PP_MIDDLE, {0, 20}, {100, 60}, 0, 0, nullptr, &plan));
    EXPECT_FALSE(PlanPicture(PP_STRETCH, {40, 20}, {0, 60}, 0, 0, nullptr, &plan));
    // Fitting a sliver leaves nothing a pixel wide.
    EXPECT_FALSE(PlanPicture(PP_FIT_CENTRE, {3, 1000}, {1000, 1}, 0, 0, nullptr, &plan));
}

// Colours hold red in the low byte. Each channel moves by its difference * p / extent, cut toward
// zero: at 50 blue gains 127 while red loses 127 from 255 and stays at 128.
TEST(GradientColour, RedToBlueOverAHundredPixels) {
    const plat::Colour stops[] = {0x0000FF, 0xFF0000};
    struct Case {
        int p;
        plat::Colour colour;
    };
    const Case cases[] = {
        {0, 0x0000FF},
        {50, 0x7F0080},  // (128, 0, 127): the falling channel rounds up
        {99, 0xFC0003},  // (3, 0, 252)
        {100, 0xFF0000}, // the last stop only where the position reaches the extent
    };
    for (const Case& c : cases) EXPECT_EQ(GradientColorAt(c.p, 100, stops, 2), c.colour) << c.p;
}

// Three stops make two steps of 50 pixels. Position 75 is 25 into the second step, so green is 255
// * 25 / 50 = 127 and red is 255 - 127 = 128, which gives 0x007F80.
TEST(GradientColour, SeveralStopsAndShortExtents) {
    const plat::Colour stops[] = {0x000000, 0x0000FF, 0x00FF00};
    EXPECT_EQ(GradientColorAt(0, 100, stops, 3), 0x000000u);
    EXPECT_EQ(GradientColorAt(25, 100, stops, 3), 0x00007Fu);
    EXPECT_EQ(GradientColorAt(50, 100, stops, 3), 0x0000FFu);
    EXPECT_EQ(GradientColorAt(75, 100, stops, 3), 0x007F80u);
    EXPECT_EQ(GradientColorAt(99, 100, stops, 3), 0x00F906u);
    // An extent smaller than the number of steps is the first colour everywhere.
    for (int p : {0, 1, 5}) EXPECT_EQ(GradientColorAt(p, 1, stops, 3), 0x000000u);
}

TEST(GradientRender, DirectionsRunTheWayTheySay) {
    const plat::Colour stops[] = {0x000000, 0xFFFFFF};
    struct Case {
        std::int32_t direction;
        QPoint darkest;
    };
    // On a 10 x 6 area each direction starts black at its own side or corner.
    const Case cases[] = {
        {1, {5, 0}}, {-1, {5, 5}}, {2, {0, 3}}, {-2, {9, 3}},
        {3, {0, 0}}, {-3, {9, 5}}, {4, {9, 0}}, {-4, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        CCtPic pic;
        ASSERT_TRUE(pic.RenderGradient(c.direction, 10, 6, stops, 2));
        QImage image = pic.MakeBitmap();
        ASSERT_EQ(image.size(), QSize(10, 6));
        EXPECT_EQ(image.pixel(c.darkest) & 0xFFFFFF, 0u);
        // The point mirrored through the centre must not be black, so an image left entirely black
        // cannot pass.
        EXPECT_NE(image.pixel(QPoint(9, 5) - c.darkest) & 0xFFFFFF, 0u);
    }
}

// Refusals cover directions 0 and beyond 4 either way, a single stop, an empty area and a part
// that misses the area. Part rectangles hold left, top, right and bottom, so the wide one clamps
// to (0, 0, 10, 3).
TEST(GradientRender, RefusesWhatCannotBeAGradient) {
    const plat::Colour stops[] = {0x000000, 0xFFFFFF};
    const plat::Rect outside{20, 0, 30, 6};
    CCtPic pic;
    EXPECT_FALSE(pic.RenderGradient(0, 10, 6, stops, 2));
    EXPECT_FALSE(pic.RenderGradient(5, 10, 6, stops, 2));
    EXPECT_FALSE(pic.RenderGradient(-5, 10, 6, stops, 2));
    EXPECT_FALSE(pic.RenderGradient(2, 10, 6, stops, 1));
    EXPECT_FALSE(pic.RenderGradient(2, 0, 0, stops, 2));
    EXPECT_FALSE(pic.RenderGradient(2, 10, 6, stops, 2, &outside));
    // The part is clamped to the area.
    const plat::Rect wide{-5, -5, 50, 3};
    ASSERT_TRUE(pic.RenderGradient(2, 10, 6, stops, 2, &wide));
    EXPECT_EQ(pic.MakeBitmap().size(), QSize(10, 3));
}

// The area ends at x = 130 and y = 90, so the last column and row are 20 pixels. Order counts in
// the comparison: left to right, then down.
TEST(GradientTiles, FiftyPixelTilesFromTheTopLeft) {
    std::vector<QRect> tiles = GradientTiles(QRect(10, 20, 120, 70), nullptr);
    const std::vector<QRect> expected = {
        {10, 20, 50, 50}, {60, 20, 50, 50}, {110, 20, 20, 50},
        {10, 70, 50, 20}, {60, 70, 50, 20}, {110, 70, 20, 20},
    };
    EXPECT_EQ(tiles, expected);

    // The clip crosses the tile edges at x = 60 and y = 70. Tiles keep their grid and are only
    // cut, which leaves four 5 x 5 pieces.
    const QRect clip(55, 65, 10, 10);
    const std::vector<QRect> clipped = {
        {55, 65, 5, 5}, {60, 65, 5, 5}, {55, 70, 5, 5}, {60, 70, 5, 5},
    };
    EXPECT_EQ(GradientTiles(QRect(10, 20, 120, 70), &clip), clipped);
    const QRect away(500, 500, 10, 10);
    EXPECT_TRUE(GradientTiles(QRect(10, 20, 120, 70), &away).empty());
}
