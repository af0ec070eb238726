/*
 * Checks the integer geometry behind the drawing code: rounding, rotation, points on ellipses and
 * around segment ends, unit and colour conversion, then the helpers that work on a device context.
 * The numeric tests mostly feed a table of inputs and expected results through one function, and
 * several push kMin and kMax through it, where a result has to stop at the limit instead of
 * wrapping round. Angles count in tenths of a degree and y grows downwards. The last tests need
 * live Qt objects: an image whose pixels are read back and a shown widget that counts its
 * repaints.
 */
#include "engine/drawing/geometry.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
}  // namespace

// The two signs round differently: 2.5 goes up to 3, while -2.7 just loses its fraction and gives
// -2. NaN becomes 0 and values beyond int stop at its limits.
TEST(Geometry, RoundCoordRoundsPositiveHalvesUpAndTruncatesNegatives) {
    struct Case { double x; int r; };
    const Case cases[] = {
        {2.5, 3}, {2.4999, 2}, {-2.5, -2}, {-2.7, -2}, {-1.7, -1}, {-0.5, 0}, {0.5, 1}, {0.0, 0},
        {1e12, kMax}, {-1e12, kMin}, {2147483647.4, kMax},
        {std::nan(""), 0}, {INFINITY, kMax}, {-INFINITY, kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundCoord(c.x), c.r) << c.x;
}

TEST(Geometry, RotatePointTurnsClockwiseOnTheCanvas) {
    struct Case { Point centre, p; int angle; Point r; };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 900, {0, 100}},
        {{0, 0}, {100, 0}, -900, {0, -100}},
        {{0, 0}, {100, 0}, 1800, {-100, 0}},
        {{10, 10}, {110, 10}, 900, {10, 110}},
        {{0, 0}, {100, 0}, 0, {100, 0}},
        {{5, 5}, {5, 5}, 450, {5, 5}},
    };
    for (const auto& c : cases) {
        Point p = c.p;
        RotatePoint(c.centre, p, c.angle);
        EXPECT_EQ(p, c.r) << c.angle;
    }
    Point a{1000, 300}, b{1000, 300};
    // 3601 is a full turn plus a tenth of a degree, so it must land where 1 does. At a radius of
    // about 1044 that tenth still moves the point by nearly two units.
    RotatePoint({0, 0}, a, 3601);
    RotatePoint({0, 0}, b, 1);
    EXPECT_EQ(a, b);
}

TEST(Geometry, RotationFarOutsideThePageSaturatesInsteadOfOverflowing) {
    // The distance to the centre is 4000000000, too large for an int, so the difference has to be
    // formed in a wider type. The quarter turn moves all of it into y, which saturates, and leaves
    // x near the centre's.
    Point p{2000000000, 0};
    RotatePoint({-2000000000, 0}, p, 900);
    EXPECT_EQ(p.y, kMax);
    EXPECT_NEAR(p.x, -2000000000, 2);

    Point a, b, beyond, before;
    // The segment runs at 45 degrees, so a distance of 5 adds about 3.5 to each coordinate: past
    // kMax for the point beyond, still in range for the one before.
    PolarOffsets({kMin, kMin}, {kMax, kMax}, 5, &a, &b, &beyond, &before);
    EXPECT_EQ(beyond, (Point{kMax, kMax}));
    EXPECT_NEAR(double(before.x), double(kMax) - 3.5, 2.0);
}

TEST(Geometry, PolarPointAndCorners) {
    Point out;
    PolarPoint(out, {10, 10}, 900, 50);
    EXPECT_EQ(out, (Point{10, 60}));
    PolarPoint(out, {10, 10}, 123, 0);
    EXPECT_EQ(out, (Point{10, 10}));

    Point lt, rt, rb, lb;
    // Without a pivot the corners turn about the middle of the rectangle, here (50, 25). The right
    // top corner lies 50 right and 25 up of it, turns to 25 right and 50 down, and lands on (75,
    // 75).
    GetRotatedCorners({0, 0, 100, 50}, lt, rt, rb, lb, 900);
    // -49.99999 is truncated towards zero, so two corners come out one unit inwards.
    EXPECT_EQ(lt, (Point{75, -24}));
    EXPECT_EQ(rt, (Point{75, 75}));
    EXPECT_EQ(rb, (Point{25, 75}));
    EXPECT_EQ(lb, (Point{26, -25}));
    const Point c{0, 0};
    GetRotatedCorners({0, 0, 100, 50}, lt, rt, rb, lb, 900, &c);
    EXPECT_EQ(rt, (Point{0, 100}));
}

TEST(Geometry, PointsBounds) {
    const Point pts[] = {{-10, -20}, {-5, -3}};
    Rect r;
    GetPointsBounds(pts, 2, r);
    EXPECT_EQ(r, (Rect{-10, -20, -5, -3}));
    // No points leave the limits swapped, left above right, so callers must not take the result
    // for a real area.
    GetPointsBounds(pts, 0, r);
    EXPECT_EQ(r, (Rect{kMax, kMax, kMin, kMin}));
}

// The vector keeps its direction and is stretched to the ellipse with half axes a and b: (1, 1) on
// a circle of 10 gives 7.07, rounded to 7. A zero vector has no direction and goes straight down
// to (0, b).
TEST(Geometry, ScaleToEllipse) {
    struct Case { Point v; int a, b; Point r; };
    const Case cases[] = {
        {{3, 0}, 10, 5, {10, 0}},
        {{-3, 0}, 10, 5, {-10, 0}},
        {{0, -1}, 10, 5, {0, -5}},
        {{0, 0}, 10, 5, {0, 5}},
        {{1, 1}, 10, 10, {7, 7}},
        {{-1, 1}, 10, 10, {-7, 7}},
        {{1, 1}, 0, 5, {0, 0}},  // a zero half axis collapses the vector
        {{1, -1}, 10, 0, {0, 0}},
        {{0, -1}, 10, kMin, {0, kMax}},  // the smallest half axis negated saturates
        {{-3, 0}, kMin, 5, {kMax, 0}},
    };
    for (const auto& c : cases) {
        Point v = c.v;
        ScaleToEllipse(v, c.a, c.b);
        EXPECT_EQ(v, c.r) << c.v.x << "," << c.v.y << " " << c.a << "x" << c.b;
    }
    EXPECT_EQ(EllipsePointTowards({0, 0, 200, 100}, {300, 50}), (Point{200, 50}));
    EXPECT_EQ(EllipsePointTowards({0, 0, 200, 100}, {100, -10}), (Point{100, 0}));
}

// Seen along the segment with y down, a lies to the left of its end and b to the right, each at
// the given distance. Null outputs are skipped.
TEST(Geometry, PolarOffsetsAroundASegmentEnd) {
    Point a, b, beyond, before;
    PolarOffsets({0, 0}, {100, 0}, 10, &a, &b, &beyond, &before);
    EXPECT_EQ(a, (Point{100, -10}));
    EXPECT_EQ(b, (Point{100, 10}));
    EXPECT_EQ(beyond, (Point{110, 0}));
    EXPECT_EQ(before, (Point{90, 0}));
    PolarOffsets({0, 0}, {100, 0}, 0, &a, nullptr, &beyond, nullptr);
    EXPECT_EQ(a, (Point{100, 0}));
    EXPECT_EQ(beyond, (Point{100, 0}));
}

// The sign comes from v, with 0 counted as positive, and the sign of m is ignored: -5 with a
// minimum of -15 gives -15.
TEST(Geometry, AtLeastMagnitude) {
    struct Case { int v, m, r; };
    const Case cases[] = {{5, 15, 15}, {-5, 15, -15}, {0, 15, 15}, {20, 15, 20}, {-5, -15, -15}, {3, kMin, kMax}};
    for (const auto& c : cases) EXPECT_EQ(AtLeastMagnitude(c.v, c.m), c.r) << c.v << " " << c.m;
}

TEST(Geometry, ConvertUnitsMatrix) {
    // Sizes in mm; the inch is 1 / 0.0394 mm.
    const double size[6] = {0, 1, 10, 1 / 0.0394, 1 / 0.0394 / 72, 0.1};
    for (int from = 1; from <= 5; ++from)
        for (int to = 1; to <= 5; ++to)
            EXPECT_NEAR(ConvertUnits(1, from, to), size[from] / size[to], 1e-12 * size[from] / size[to])
                << from << "->" << to;
    EXPECT_EQ(ConvertUnits(1, UNIT_INCH, UNIT_MM), 25.38071065989848);
    EXPECT_EQ(ConvertUnits(1, UNIT_MM, UNIT_INCH), 0.0394);
    EXPECT_EQ(ConvertUnits(1, UNIT_POINT, UNIT_TENTH_MM), 3.5250987027636778);
    // Half a point is 1.76 tenths of a millimetre, which rounds to 2.
    EXPECT_EQ(RoundCoord(ConvertUnits(5 * 0.1, UNIT_POINT, UNIT_TENTH_MM)), 2);
    EXPECT_EQ(ConvertUnits(7, 9, 1), 0);
    // Equal units return the value unchanged even for the unknown code 0, while an unknown source
    // unit gives 0.
    EXPECT_EQ(ConvertUnits(7, 0, 0), 7);
}

// Lightening moves each channel by a percentage of its distance to white, so white itself has no
// distance and stays white even at -1000. Scaling multiplies by n / d and clamps; a zero divisor
// gives black.
TEST(Geometry, ColourShading) {
    struct Case { plat::Colour c; int percent; plat::Colour r; };
    const Case lighten[] = {
        {0x000000, 50, 0x808080}, {0x123456, 0, 0x123456}, {0x123456, 100, 0xFFFFFF},
        {0x123456, 1000, 0xFFFFFF}, {0x123456, kMax, 0xFFFFFF},  // beyond white stays white
        {0x808080, -1000, 0x000000}, {0x808080, kMin, 0x000000},  // beyond black stays black
        {0xFFFFFF, -1000, 0xFFFFFF},
    };
    for (const auto& c : lighten) EXPECT_EQ(LightenColour(c.c, c.percent), c.r) << std::hex << c.c << " " << c.percent;
    struct Scale { plat::Colour c; int n, d; plat::Colour r; };
    const Scale scale[] = {
        {0xFFFFFF, 192, 255, 0xC0C0C0}, {0x123456, 0, 255, 0}, {0x123456, 5, 0, 0},
        {0x010203, kMax, 1, 0xFFFFFF}, {0x808080, -1, 1, 0}, {0x808080, kMin, -1, 0xFFFFFF},
        {0x102030, 1, 2, 0x081018},
    };
    for (const auto& c : scale) EXPECT_EQ(ScaleColour(c.c, c.n, c.d), c.r) << std::hex << c.c << " " << c.n << "/" << c.d;
}

TEST(Geometry, LogicalMappingIsTenthMillimetresWithYDown) {
    plat::Dc dc;
    // The odd origin shows that the setup resets it, since (0, 0) must map to (0, 0) below. 254
    // tenths of a millimetre are one inch, or 96 pixels.
    dc.SetViewportOrg(7, 7);
    SetupLogicalMapping(dc);
    EXPECT_EQ(dc.GetMapMode(), plat::MM_ANISOTROPIC);
    EXPECT_EQ(dc.LPtoDP(Point{254, 254}), (Point{96, 96}));
    EXPECT_EQ(dc.LPtoDP(Point{0, 0}), (Point{0, 0}));
}

TEST(Geometry, DrawBitmapAnchoredCentresInDevicePixelsAndRestoresTheContext) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(0xFF00FF00);
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(0xFFFF0000);
    {
        plat::Dc dc(img);
        SetupLogicalMapping(dc);
        // The origin is set after the mapping because the setup would reset it.
        dc.SetViewportOrg(10, 10);
        // Centred on pixel 10, the 4 pixel bitmap covers 8 to 11. The right and bottom aligned one
        // below covers 6 to 9, so 5 and 12 keep the background.
        DrawBitmapAnchored(dc, 0, 0, bmp, BMP_ALIGN_HCENTER | BMP_ALIGN_VCENTER);
        EXPECT_EQ(dc.GetMapMode(), plat::MM_ANISOTROPIC);
        EXPECT_EQ(dc.GetViewportOrg(), (Point{10, 10}));
        DrawBitmapAnchored(dc, 0, 0, bmp, BMP_ALIGN_RIGHT | BMP_ALIGN_BOTTOM);
    }
    EXPECT_EQ(img.pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(11, 11), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(12, 12), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(6, 6), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(5, 5), 0xFF00FF00u);
}

namespace {
class CountingWidget : public QWidget {
public:
    int paints = 0;
protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};
}  // namespace

TEST(Geometry, PumpPaintMessagesDeliversWaitingRepaints) {
    CountingWidget w;
    w.resize(50, 50);
    w.show();
    QCoreApplication::processEvents();  // the window is exposed
    PumpPaintMessages();
    const int before = w.paints;
    // update() only queues a repaint, so the count can rise only if the pump delivers it. The
    // earlier pump drains the repaints of showing the window first.
    w.update();
    PumpPaintMessages();
    EXPECT_GT(w.paints, before);
}
