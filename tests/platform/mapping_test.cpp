/*
 * Converts points and sizes between logical and device units through a Mapping and compares the
 * results with values worked out by hand. The tests go from plain pixel offsets through fixed
 * metric units to freely chosen extents, where call order matters: the mode is set before the
 * extents, and the metric mode before the anisotropic one that inherits its extents.
 */
#include "platform/mapping.h"

#include <gtest/gtest.h>

using plat::Mapping;
using plat::Point;
using plat::Size;

TEST(Mapping, DefaultIsTextModeAtScreenDpi) {
    Mapping m;
    EXPECT_EQ(m.GetMapMode(), plat::MM_TEXT);
    EXPECT_EQ(m.Dpi(), 96);
    EXPECT_EQ(m.LPtoDP(Point{-7, 12}), (Point{-7, 12}));
}

TEST(Mapping, TextModeAppliesBothOrigins) {
    Mapping m;
    m.SetWindowOrg({5, 5});
    m.SetViewportOrg({100, 0});
    // The window origin is subtracted and the viewport origin added: 10 - 5 + 100 = 105 and 20 - 5
    // + 0 = 15.
    EXPECT_EQ(m.LPtoDP(Point{10, 20}), (Point{105, 15}));
    EXPECT_EQ(m.DPtoLP(Point{105, 15}), (Point{10, 20}));
    // Extents cannot be changed outside the anisotropic mode.
    m.SetWindowExt({3, 3});
    EXPECT_EQ(m.GetWindowExt(), (Size{1, 1}));
}

TEST(Mapping, LoMetricAt96DpiRoundsHalvesAwayFromZero) {
    Mapping m(96);
    ASSERT_TRUE(m.SetMapMode(plat::MM_LOMETRIC));
    struct Case { Point lp, dp; };
    const Case cases[] = {
        {{254, 254}, {96, -96}},   // one inch, y up
        {{1, 0}, {0, 0}},          // 0.378 px
        {{2, -2}, {1, 1}},         // 0.756 px
        {{-2, 2}, {-1, -1}},
        {{127, 0}, {48, 0}},
        {{2540, -1270}, {960, 480}},
    };
    for (const auto& c : cases) EXPECT_EQ(m.LPtoDP(c.lp), c.dp) << c.lp.x << "," << c.lp.y;
    struct Back { Point dp, lp; };
    const Back back[] = {
        {{1, 1}, {3, -3}},  // 2.646 units
        {{96, 96}, {254, -254}},
        {{-3, 0}, {-8, 0}},  // -7.94
    };
    for (const auto& c : back) EXPECT_EQ(m.DPtoLP(c.dp), c.lp) << c.dp.x << "," << c.dp.y;
}

TEST(Mapping, AnisotropicKeepsExtentsAndHonoursNegativeOnes) {
    Mapping m(96);
    m.SetMapMode(plat::MM_LOMETRIC);
    m.SetMapMode(plat::MM_ANISOTROPIC);
    const Size ext = m.GetWindowExt();
    // Negating cy cancels the upward y of the metric extents inherited from the previous mode, so
    // y = 254 lands at +96 instead of -96.
    ASSERT_TRUE(m.SetWindowExt({ext.cx, -ext.cy}));
    // y now grows downwards in both spaces.
    EXPECT_EQ(m.LPtoDP(Point{254, 254}), (Point{96, 96}));

    Mapping n;
    n.SetMapMode(plat::MM_ANISOTROPIC);
    n.SetWindowExt({100, -100});
    n.SetViewportExt({50, 50});
    struct Case { Point lp, dp; };
    const Case cases[] = {
        {{3, 3}, {2, -2}},  // 1.5 both ways, away from zero
        {{-3, -3}, {-2, 2}},
        {{2, 2}, {1, -1}},
        {{1, 1}, {1, -1}},  // 0.5
    };
    for (const auto& c : cases) EXPECT_EQ(n.LPtoDP(c.lp), c.dp) << c.lp.x;
    EXPECT_EQ(n.DPtoLP(Point{1, 1}), (Point{2, -2}));
    // Sizes use the magnitudes and ignore origins.
    n.SetViewportOrg({40, 40});
    EXPECT_EQ(n.LPtoDP(Size{3, 3}), (Size{2, 2}));
    EXPECT_EQ(n.DPtoLP(Size{5, 5}), (Size{10, 10}));
    EXPECT_FALSE(n.SetWindowExt({0, 5}));
    EXPECT_EQ(n.GetWindowExt(), (Size{100, -100}));
}

TEST(Mapping, ZoomScalesTheWindowExtent) {
    Mapping m(96);
    m.SetMapMode(plat::MM_LOMETRIC);
    m.SetMapMode(plat::MM_ANISOTROPIC);
    const Size ext = m.GetWindowExt();
    m.SetWindowExt({ext.cx, -ext.cy});
    // Each pair is a multiplier and a divisor, so both extents double and 96 pixels now span 508
    // units; a zero divisor is refused below.
    ASSERT_TRUE(m.ScaleWindowExt(1000, 500, 1000, 500));
    EXPECT_EQ(m.GetWindowExt(), (Size{ext.cx * 2, -ext.cy * 2}));
    EXPECT_EQ(m.LPtoDP(Point{508, 508}), (Point{96, 96}));
    EXPECT_FALSE(m.ScaleWindowExt(1, 0, 1, 1));
}

TEST(Mapping, ScreenDpiIsInjectable) {
    plat::SetScreenDpi(192);
    Mapping m;
    // Putting the global back before m is used shows that m took 192 when it was built, and leaves
    // 96 for later tests.
    plat::SetScreenDpi(96);
    m.SetMapMode(plat::MM_LOMETRIC);
    EXPECT_EQ(m.LPtoDP(Point{254, 0}), (Point{192, 0}));
}
