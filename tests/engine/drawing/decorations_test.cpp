#include "engine/drawing/decorations.h"

#include <cmath>

#include <gtest/gtest.h>

struct Box {
    int left, top, right, bottom;
};
static plat::Point P(int x, int y) { return plat::Point{x, y}; }

static bool operator==(const plat::Rect& r, const Box& b) {
    return r.left == b.left && r.top == b.top && r.right == b.right && r.bottom == b.bottom;
}
namespace plat {
static std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
[[maybe_unused]] static void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
}  // namespace plat

// Coordinates are rounded with the engine's rule, which truncates negative offsets towards
// zero, so a point may land one unit from the exact one.
static bool NearPt(plat::Point a, plat::Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }
static bool Near(const plat::Rect& r, const Box& b) {
    return std::abs(r.left - b.left) <= 1 && std::abs(r.top - b.top) <= 1 && std::abs(r.right - b.right) <= 1 &&
           std::abs(r.bottom - b.bottom) <= 1;
}

TEST(DecorationSize, GrowsWithWidthAndSteps) {
    struct Case {
        int kind, w, lengthStep, widthStep, t, u;
    };
    const Case cases[] = {
        {1, 2, 1, 1, 11, 22},   // the default half-point line
        {6, 2, 1, 1, 11, 11},   // centred kinds reach half as far
        {10, 2, 1, 1, 11, 11},  // equal steps make a circle
        {1, 30, 1, 1, 25, 50},
        {1, 30, 2, 1, 25, 70},  // each length step adds 2s
        {1, 30, 1, 2, 35, 50},  // each width step adds s
        {3, 30, 3, 3, 45, 90},
        {8, 30, 3, 3, 45, 45},
        {1, 1, 1, 1, 10, 21},   // dashed styles measure with width 1
        {5, 60, 1, 1, 50, 100}, // s and base follow w/3 once it passes 10
        {1, 0, 1, 1, 10, 20},
    };
    for (const Case& c : cases) {
        const DecorationSize s = GetDecorationSize(c.kind, c.w, c.lengthStep, c.widthStep);
        EXPECT_EQ(s.halfWidth, c.t) << "kind " << c.kind << " w " << c.w;
        EXPECT_EQ(s.length, c.u) << "kind " << c.kind << " w " << c.w;
    }
}

TEST(DecorationSize, OutOfRangeInputsStayFinite) {
    const DecorationSize big = GetDecorationSize(1, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_GT(big.halfWidth, 0);
    EXPECT_GT(big.length, 0);
    EXPECT_LT(big.length, 1 << 24);
    const DecorationSize neg = GetDecorationSize(1, -50, -3, -3);
    EXPECT_GE(neg.halfWidth, 0);
    EXPECT_GT(neg.length, 0);
}

TEST(DecorationSize, OnlySolidStylesKeepTheirWidth) {
    EXPECT_EQ(DecorationLineWidth(1, 30), 30);
    EXPECT_EQ(DecorationLineWidth(2, 30), 30);
    for (int style : {0, 3, 4, 5, 6, 7, -1})
        EXPECT_EQ(DecorationLineWidth(style, 30), 1) << style;
}

TEST(DecorationShape, PointsAlongARightwardLine) {
    const plat::Point from(100, 500), tip(400, 500);
    const DecorationSize s{11, 22};
    struct Case {
        int kind, count;
        plat::Point pts[4];
    };
    const Case cases[] = {
        {1, 3, {{378, 489}, {400, 500}, {378, 511}}},
        {3, 3, {{378, 489}, {400, 500}, {378, 511}}},
        {4, 4, {{378, 489}, {400, 500}, {378, 511}, {383, 500}}},
        {6, 4, {{400, 489}, {422, 500}, {400, 511}, {378, 500}}},
        // sin and cos leave the side beside the far point a hair short of 11, which the
        // rounding drops.
        {8, 4, {{378, 489}, {422, 490}, {422, 511}, {378, 511}}},
        {10, 2, {{378, 489}, {422, 511}}},
    };
    for (const Case& c : cases) {
        const DecorationShape shape = GetDecorationShape(c.kind, from, tip, s);
        ASSERT_EQ(shape.count, c.count) << c.kind;
        EXPECT_EQ(shape.ellipse, c.kind >= 10);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(shape.points[i], c.pts[i]) << "kind " << c.kind << " point " << i;
    }
}

// The back corners, the notch and the square's corners are taken along the line from the
// far end towards the tip; looking back from the tip lands one unit off on slanted lines.
TEST(DecorationShape, PointsAlongSlantedLinesAreExact) {
    const DecorationSize s{11, 22};
    struct Case {
        plat::Point from, tip;
        int kind, count;
        plat::Point pts[4];
    };
    const Case cases[] = {
        {{100, 100}, {400, 300}, 1, 3, {{388, 279}, {400, 300}, {376, 297}}},
        {{100, 100}, {400, 300}, 4, 4, {{388, 279}, {400, 300}, {376, 297}, {386, 291}}},
        {{100, 100}, {400, 300}, 8, 4, {{388, 279}, {424, 303}, {412, 321}, {376, 297}}},
        {{500, 100}, {130, -240}, 1, 3, {{140, -216}, {130, -240}, {155, -233}}},
        {{500, 100}, {130, -240}, 5, 4, {{140, -216}, {130, -240}, {155, -233}, {144, -228}}},
        {{500, 100}, {130, -240}, 9, 4, {{140, -216}, {107, -245}, {122, -262}, {155, -233}}},
        {{0, 0}, {-77, 301}, 2, 3, {{-60, 283}, {-77, 301}, {-81, 277}}},
        {{0, 0}, {-77, 301}, 4, 4, {{-60, 283}, {-77, 301}, {-81, 277}, {-72, 285}}},
        {{0, 0}, {-77, 301}, 8, 4, {{-60, 283}, {-71, 325}, {-92, 319}, {-81, 277}}},
    };
    for (const Case& c : cases) {
        const DecorationShape shape = GetDecorationShape(c.kind, c.from, c.tip, s);
        ASSERT_EQ(shape.count, c.count) << c.kind;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(shape.points[i], c.pts[i]) << "kind " << c.kind << " tip " << c.tip.x << "," << c.tip.y
                                                 << " point " << i;
    }
}

TEST(DecorationShape, UnknownKindsHaveNoPoints) {
    for (int kind : {0, 12, 13, 255, -1, 0x7FFFFFFF})
        EXPECT_EQ(GetDecorationShape(kind, {0, 0}, {100, 0}, {11, 22}).count, 0) << kind;
}

TEST(DecorationShape, HeadLongerThanItsLineStillPointsAlongIt) {
    // The back of the head lies behind the far end, and for a 22-unit line exactly on it.
    for (int len : {22, 10, 1}) {
        const DecorationShape shape = GetDecorationShape(4, {0, 0}, {0, len}, {11, 22});
        ASSERT_EQ(shape.count, 4);
        EXPECT_EQ(shape.points[1], P(0, len));
        EXPECT_PRED2(NearPt, shape.points[0], P(11, len - 22)) << len;
        EXPECT_PRED2(NearPt, shape.points[2], P(-11, len - 22)) << len;
        // The notch lies between the back and the tip, not behind the back.
        EXPECT_PRED2(NearPt, shape.points[3], P(0, len - 22 + 5)) << len;
    }
}

TEST(DecorationShape, ZeroLengthLineGetsAWholeHead) {
    const DecorationShape shape = GetDecorationShape(2, {50, 50}, {50, 50}, {11, 22});
    ASSERT_EQ(shape.count, 3);
    EXPECT_EQ(shape.points[1], P(50, 50));
    EXPECT_PRED2(NearPt, shape.points[0], P(28, 39));
    EXPECT_PRED2(NearPt, shape.points[2], P(28, 61));
}

TEST(HeadClip, PentagonRunsRoundWithoutCrossing) {
    plat::Point pts[5];
    GetHeadClipPolygon({100, 500}, {400, 500}, {25, 50}, 30, pts);
    const plat::Point expected[5] = {{350, 475}, {400, 500}, {350, 525}, {70, 525}, {70, 475}};
    for (int i = 0; i < 5; ++i)
        EXPECT_PRED2(NearPt, pts[i], expected[i]) << i;
}

TEST(DecoratedLineBounds, EachKindOnAHorizontalLine) {
    // w = 30: t = 25, u = 50 (25 for the centred kinds); the line pads by 16, outlines by 16 more.
    const plat::Point p1(100, 500), p2(400, 500);
    struct Case {
        int kind;
        Box box;
    };
    const Case cases[] = {
        {0, {84, 484, 416, 516}},   {1, {84, 475, 416, 525}},  {2, {84, 459, 416, 541}},
        {3, {84, 459, 416, 541}},   {4, {84, 475, 416, 525}},  {5, {84, 459, 416, 541}},
        {6, {84, 475, 425, 525}},   {7, {84, 459, 441, 541}},  {8, {84, 475, 425, 525}},
        {9, {84, 459, 441, 541}},   {10, {84, 475, 425, 525}}, {11, {84, 459, 441, 541}},
        {12, {84, 484, 416, 516}},  {-1, {84, 484, 416, 516}}, {200, {84, 484, 416, 516}},
    };
    for (const Case& c : cases) {
        plat::Rect r;
        GetDecoratedLineBounds(r, p1, p2, 1, 30, c.kind, 1, 1, 0, 1, 1);
        EXPECT_TRUE(Near(r, c.box)) << "kind " << c.kind << " got " << r;
    }
    // The circle's box has no rounding in it.
    plat::Rect r;
    GetDecoratedLineBounds(r, p1, p2, 1, 30, 10, 1, 1, 0, 1, 1);
    EXPECT_TRUE(r == (Box{84, 475, 425, 525})) << r;
}

TEST(DecoratedLineBounds, BothEndsAndStyles) {
    plat::Rect r;
    // No line at all: the bare rectangle, decorations or not.
    GetDecoratedLineBounds(r, {400, 500}, {100, 300}, 0, 30, 11, 3, 3, 11, 3, 3);
    EXPECT_TRUE(r == (Box{100, 300, 400, 500})) << r;
    // A dashed line measures as width 1.
    GetDecoratedLineBounds(r, {100, 500}, {400, 500}, 3, 30, 1, 1, 1, 0, 1, 1);
    EXPECT_TRUE(Near(r, Box{99, 490, 401, 510})) << r;
    // An outlined end widens the decorations of both ends.
    GetDecoratedLineBounds(r, {100, 500}, {400, 500}, 1, 2, 1, 1, 1, 10, 1, 1);
    EXPECT_TRUE(r == (Box{89, 489, 402, 511})) << r;
    GetDecoratedLineBounds(r, {100, 500}, {400, 500}, 1, 2, 1, 1, 1, 11, 1, 1);
    EXPECT_TRUE(r == (Box{87, 487, 402, 513})) << r;
    GetDecoratedLineBounds(r, {100, 500}, {400, 500}, 1, 2, 2, 1, 1, 10, 1, 1);
    EXPECT_TRUE(r == (Box{87, 487, 402, 513})) << r;
    // A wide line with a circle (kind 10, equal steps) of radius t = 25.
    GetDecoratedLineBounds(r, {0, 0}, {0, 1000}, 2, 30, 10, 1, 1, 0, 1, 1);
    EXPECT_TRUE(r == (Box{-25, -16, 25, 1025})) << r;
}

TEST(DecoratedLineBounds, ZeroLengthLineIsFinite) {
    plat::Rect r;
    GetDecoratedLineBounds(r, {50, 50}, {50, 50}, 1, 2, 5, 3, 3, 9, 3, 3);
    EXPECT_LE(r.left, 50);
    EXPECT_GE(r.right, 50);
    EXPECT_LT(r.right - r.left, 200);
    EXPECT_LT(r.bottom - r.top, 200);
}

TEST(DecoratedLineBounds, FarCoordinatesSaturate) {
    plat::Rect r;
    GetDecoratedLineBounds(r, P(0x7FFFFFF0, -0x7FFFFFF0), P(0x7FFFFFFF, -0x7FFFFFFF - 1), 1, 0x7FFF, 11, 255, 255,
                           7, 255, 255);
    EXPECT_EQ(r.right, 0x7FFFFFFF);
    EXPECT_EQ(r.top, -0x7FFFFFFF - 1);
    EXPECT_LT(r.left, 0x7FFFFFF0);
}
