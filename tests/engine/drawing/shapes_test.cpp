/*
 * These tests pin the exact integer output of the shape drawing, text measuring, list insertion
 * and window placement helpers. Most of them pass a drawing lambda to a small recorder, which runs
 * it on a Dc built over an outline recording, and then compare the resulting moves, lines and
 * Bezier runs with hand-worked points. Device y grows downwards, so a counter-clockwise arc goes
 * from the right end up to the top. The other tests stroke a path into an image, measure text, or
 * move a widget and read its geometry back.
 */
#include "engine/drawing/shapes.h"
#include "tests/support/outline_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using plat::OutlineRecord;
using plat::OutlineRecording;

namespace {

using outlinetest::Bez;
using outlinetest::Line;
using outlinetest::Move;
using outlinetest::Poly;
using outlinetest::Pts;

// Runs draw on a Dc over a fresh recording and returns what was recorded. The recording is
// declared first, so it outlives the Dc, and the inner block destroys the Dc before the records
// are read.
template <class F>
std::vector<OutlineRecord> Record(F draw) {
    OutlineRecording rec;
    {
        plat::Dc dc(rec);
        draw(dc);
    }
    return rec.Records();
}

// 200 x 100: centre (100, 50), half axes 100 and 50, table controls 56 and 28.
const Rect kBox{0, 0, 200, 100};
// Goes with angle 0 as the point to turn about. The origin is also a real centre: with a non-zero
// angle the shape turns around it.
const Point kNoTurn{0, 0};

}  // namespace

TEST(Shapes, ArcFromTheRightEndToTheTopIsOneTableQuarterForEveryType) {
    const Point right{300, 50}, top{100, -20};  // both scaled onto the ellipse
    // The controls come from the half axes and the table values: (200, 50 - 28) leaves the right
    // end vertically and (100 + 56, 0) reaches the top horizontally.
    const Pts quarter = {{200, 22}, {156, 0}, {100, 0}};
    struct Case { int type; std::vector<OutlineRecord> want; };
    const Case cases[] = {
        {ARC_OPEN, {Move({200, 50}), Bez(quarter)}},
        {ARC_PIE, {Move({100, 50}), Line({200, 50}), Bez(quarter), Line({100, 50})}},
        {ARC_CHORD, {Move({200, 50}), Bez(quarter), Line({200, 50})}},
        // Continues from the pen; the start is taken as given, not scaled.
        {ARC_TO, {Bez(quarter)}},
    };
    for (const auto& c : cases) {
        Point s, e;
        // An arc-to uses its start unscaled, so it gets the point already on the ellipse. With
        // that, all four types must report the same two ends.
        const Point start = c.type == ARC_TO ? Point{200, 50} : right;
        auto got = Record([&](plat::Dc& dc) {
            DrawEllipseArc(&dc, kBox, kNoTurn, start, top, 0, true, c.type, &s, &e, false);
        });
        EXPECT_EQ(got, c.want) << "type " << c.type;
        EXPECT_EQ(s, (Point{200, 50}));
        EXPECT_EQ(e, (Point{100, 0}));
    }
}

// With the direction flag false the same two ends give the long way round: right to bottom, left,
// then top. The three quarters arrive as one run of nine points, not as three records.
TEST(Shapes, ClockwiseArcTakesTheOtherThreeQuartersInReverse) {
    Point s, e;
    auto got = Record([&](plat::Dc& dc) {
        DrawEllipseArc(&dc, kBox, kNoTurn, {300, 50}, {100, -20}, 0, false, ARC_OPEN, &s, &e, false);
    });
    const std::vector<OutlineRecord> want = {
        Move({200, 50}),
        Bez({{200, 78}, {156, 100}, {100, 100}, {44, 100}, {0, 78}, {0, 50}, {0, 22}, {44, 0}, {100, 0}})};
    EXPECT_EQ(got, want);
    EXPECT_EQ(s, (Point{200, 50}));
    EXPECT_EQ(e, (Point{100, 0}));
}

// Seen from the centre (100, 50) the ends are (50, -30) and (75, -45), which lie on one ray. That
// counts as a full turn, not an empty arc, and the outline begins at the top (100, 0) and not at
// the given start.
TEST(Shapes, ArcWithBothEndsOnOneRayIsTheWholeEllipseFromTheTop) {
    auto got = Record([&](plat::Dc& dc) {
        DrawEllipseArc(&dc, kBox, kNoTurn, {150, 20}, {175, 5}, 0, true, ARC_OPEN, nullptr, nullptr, false);
    });
    const std::vector<OutlineRecord> want = {
        Move({100, 0}),
        Bez({{44, 0}, {0, 22}, {0, 50}, {0, 78}, {44, 100}, {100, 100}, {156, 100}, {200, 78}, {200, 50},
             {200, 22}, {156, 0}, {100, 0}})};
    EXPECT_EQ(got, want);
}

TEST(Shapes, ArcWithinOneQuarterIsOneSegment) {
    const Rect circle{-100, -100, 100, 100};
    auto got = Record([&](plat::Dc& dc) {
        DrawEllipseArc(&dc, circle, kNoTurn, {87, -50}, {50, -87}, 0, true, ARC_OPEN, nullptr, nullptr, false);
    });
    // The ends lie at about 30 and 60 degrees on a circle of radius 100. The two controls mirror
    // each other across the diagonal, as the ends do.
    const std::vector<OutlineRecord> want = {Move({87, -50}), Bez({{79, -63}, {63, -79}, {50, -87}})};
    EXPECT_EQ(got, want);
}

TEST(Shapes, ArcFromQuarterOneToQuarterThreeHasStartPieceFullQuarterAndEndPiece) {
    const Rect circle{-100, -100, 100, 100};
    auto got = Record([&](plat::Dc& dc) {
        DrawEllipseArc(&dc, circle, kNoTurn, {71, -71}, {-71, 71}, 0, true, ARC_OPEN, nullptr, nullptr, false);
    });
    // The nine points are three segments: 45 degrees to the top, the full quarter to (-100, 0)
    // with the table controls at 56, and the rest down to the end. The end is expected at (-70,
    // 70) although (-71, 71) is passed, so its integer result is pinned as well.
    const std::vector<OutlineRecord> want = {
        Move({71, -71}),
        Bez({{54, -87}, {23, -100}, {0, -100}, {-56, -100}, {-100, -56}, {-100, 0}, {-100, 24}, {-87, 55},
             {-70, 70}})};
    EXPECT_EQ(got, want);
}

// The angle is in tenths of a degree, so 900 takes (x, y) to (-y, x). The reported start is the
// turned point: (200, 50) becomes (-50, 200).
TEST(Shapes, RotatedPieTurnsItsCentreWithTheArc) {
    Point s, e;
    auto got = Record([&](plat::Dc& dc) {
        DrawEllipseArc(&dc, kBox, {0, 0}, {300, 50}, {100, -20}, 900, true, ARC_PIE, &s, &e, false);
    });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], Move({-50, 100}));  // (100, 50) a quarter turn about the origin
    EXPECT_EQ(got[3], Line({-50, 100}));
    EXPECT_EQ(s, (Point{-50, 200}));
}

// A flat ellipse still has its arithmetic: the Bezier ellipse of a rectangle one unit wide
// or high is drawn (a wide pen shows it), and an arc-to on it carries the current point to
// the arc's end, where the next line of a program starts. Other arcs on it draw nothing.
TEST(Shapes, FlatEllipses) {
    const Rect flat{0, 50, 200, 50};
    // The 9s are markers that show whether the ends are written even though nothing is drawn.
    Point s{9, 9}, e{9, 9};
    EXPECT_TRUE(Record([&](plat::Dc& dc) {
                    DrawEllipseArc(&dc, flat, kNoTurn, {300, 50}, {100, -20}, 0, true, ARC_PIE, &s, &e, false);
                }).empty());
    EXPECT_EQ(s, (Point{200, 50}));

    auto thin = Record([](plat::Dc& dc) { DrawBezierEllipse(dc, Rect{5, 0, 6, 100}, 0, kNoTurn, false); });
    // The middle of 5 and 6 comes out as 5, so the top and bottom points share x with the left
    // side and only the right half lies at 6.
    const std::vector<OutlineRecord> want = {
        Move({5, 0}),
        Bez({{5, 0}, {5, 22}, {5, 50}, {5, 78}, {5, 100}, {5, 100}, {6, 100}, {6, 78}, {6, 50}, {6, 22}, {6, 0},
             {5, 0}})};
    EXPECT_EQ(thin, want);
    EXPECT_EQ(Record([](plat::Dc& dc) { DrawBezierEllipse(dc, Rect{0, 7, 40, 8}, 0, kNoTurn, true); }).size(), 2u);

    Point at{0, 0};
    auto arcTo = Record([&](plat::Dc& dc) {
        dc.MoveTo(10, 10);
        DrawEllipseArc(&dc, flat, kNoTurn, {10, 10}, {100, -20}, 0, true, ARC_TO, nullptr, &e, false);
        // The position has to be read between the arc and the next line, since LineTo moves it on.
        at = dc.GetCurrentPosition();
        dc.LineTo(150, 150);
    });
    EXPECT_EQ(e, (Point{100, 50}));
    EXPECT_EQ(at, (Point{100, 50}));
    ASSERT_FALSE(arcTo.empty());
    EXPECT_EQ(arcTo.back(), Line({150, 150}));
}

TEST(Shapes, BezierEllipseRunsCounterClockwiseFromTheTop) {
    // The half axes are 50 and 25, which give control offsets of 28 and 14: 50 - 28 = 22 and 25 -
    // 14 = 11.
    auto got = Record([](plat::Dc& dc) { DrawBezierEllipse(dc, Rect{0, 0, 100, 50}, 0, kNoTurn, false); });
    const std::vector<OutlineRecord> want = {
        Move({50, 0}),
        Bez({{22, 0}, {0, 11}, {0, 25}, {0, 39}, {22, 50}, {50, 50}, {78, 50}, {100, 39}, {100, 25}, {100, 11},
             {78, 0}, {50, 0}})};
    EXPECT_EQ(got, want);
    // The recorded form is one polygon of the same points, and replays as the Bezier run.
    auto poly = Record([](plat::Dc& dc) { DrawBezierEllipse(dc, Rect{0, 0, 100, 50}, 0, kNoTurn, true); });
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[1].kind, OutlineRecord::Polygon);
    EXPECT_EQ(poly[1].points, want[1].points);
    OutlineRecording rec;
    for (const auto& r : poly) rec.Add(r);
    auto played = Record([&](plat::Dc& dc) { PlayOutlineMetafile(dc, rec); });
    EXPECT_EQ(played, want);
}

// The outline starts after the top left corner and runs counter-clockwise: that corner, the left
// side, the bottom, the right side, the top. For radius 20 the controls stand 11 from the tangent
// points, hence 9, 51 and 91. The last argument true records corners as polygons, and false as
// Bezier runs.
TEST(Shapes, RoundRectCornersAreBezierRunsBetweenLines) {
    const Pts c1 = {{9, 0}, {0, 9}, {0, 20}}, c2 = {{0, 51}, {9, 60}, {20, 60}}, c3 = {{91, 60}, {100, 51}, {100, 40}},
              c4 = {{100, 9}, {91, 0}, {80, 0}};
    auto got = Record([](plat::Dc& dc) { DrawRoundRect(dc, Rect{0, 0, 100, 60}, 20, 0, kNoTurn, true); });
    const std::vector<OutlineRecord> want = {Move({20, 0}), Poly(c1), Line({0, 40}), Poly(c2), Line({80, 60}),
                                             Poly(c3),      Line({100, 20}), Poly(c4), Line({20, 0})};
    EXPECT_EQ(got, want);

    // A radius beyond half the shorter side is cut to it; 0 is a plain rectangle.
    auto big = Record([](plat::Dc& dc) { DrawRoundRect(dc, Rect{0, 0, 100, 60}, 500, 0, kNoTurn, false); });
    ASSERT_FALSE(big.empty());
    EXPECT_EQ(big[0], Move({30, 0}));
    // The radius 500 becomes 30, half of the height 60.
    EXPECT_EQ(big[1], Bez({{13, 0}, {0, 13}, {0, 30}}));
    auto plain = Record([](plat::Dc& dc) { DrawRoundRect(dc, Rect{0, 0, 100, 60}, 0, 0, kNoTurn, false); });
    // Without corners the outline runs clockwise from the top left, the opposite way to the
    // rounded form.
    const std::vector<OutlineRecord> rect = {Move({0, 0}), Line({100, 0}), Line({100, 60}), Line({0, 60}),
                                             Line({0, 0})};
    EXPECT_EQ(plain, rect);
}

// One move and one line per side, the last back to the start, make 9 records for eight sides and
// 13 for the cross's twelve. In the cross the size 10 is the depth of each notch, so (90, 10) and
// (10, 10) are inner corners.
TEST(Shapes, OctagonAndCrossAreClosedPolylines) {
    auto oct = Record([](plat::Dc& dc) { DrawOctagon(dc, Rect{0, 0, 100, 60}, 10, 0, kNoTurn); });
    ASSERT_EQ(oct.size(), 9u);
    EXPECT_EQ(oct[0], Move({10, 0}));
    EXPECT_EQ(oct[2], Line({100, 10}));
    EXPECT_EQ(oct[8], Line({10, 0}));
    auto cross = Record([](plat::Dc& dc) { DrawCross(dc, Rect{0, 0, 100, 60}, 10, 0, kNoTurn); });
    ASSERT_EQ(cross.size(), 13u);
    EXPECT_EQ(cross[2], Line({90, 10}));
    EXPECT_EQ(cross[11], Line({10, 10}));
    EXPECT_EQ(cross[12], Line({10, 0}));
}

TEST(Shapes, ClosedOutlineWithFlatPenJoinsAtItsStart) {
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(0xFF00FF00);
    {
        plat::Dc dc(img);
        dc.SelectPen(plat::Pen::Geometric(8, 0, plat::CAP_FLAT, plat::JOIN_ROUND));
        dc.BeginPath();
        DrawRotatedRect(dc, Rect{10, 10, 50, 50}, 0, kNoTurn);
        dc.EndPath();
        dc.StrokePath();
    }
    // The pixel lies diagonally outside the corner (10, 10). The two 8 wide sides with flat caps
    // stop at x = 10 and y = 10 and miss it, so it turns black only if the outline is closed and
    // the corner gets its round join.
    EXPECT_EQ(img.pixel(8, 8) | 0xFF000000u, 0xFF000000u);
}

TEST(Shapes, MultilineTextMeasure) {
    plat::Dc dc;
    const Size cdef = dc.GetTextExtent(std::string_view("cdef"));
    int lineHeight = 0;
    // Both "\r\n" and a lone "\r" end one line, which makes three lines here. The width is that of
    // the widest line, and the gap of 6 is added only between lines: twice for three lines, not at
    // all for one.
    const Size s = MeasureMultilineText(dc, "ab\r\ncdef\rx", &lineHeight, 6);
    EXPECT_EQ(lineHeight, cdef.cy);
    EXPECT_EQ(s.cx, cdef.cx);
    EXPECT_EQ(s.cy, 3 * lineHeight + 12);
    // Empty lines count.
    EXPECT_EQ(MeasureMultilineText(dc, "a\r\n\r\nb", nullptr, 6).cy, 3 * lineHeight + 12);
    EXPECT_EQ(MeasureMultilineText(dc, "abc", nullptr, 6).cy, lineHeight);
}

TEST(Shapes, FormatTenths) {
    struct Case { int v; const char* text; };
    // A zero tenth is dropped. -5 must keep its sign although its whole part is 0, and the
    // smallest int has no positive counterpart in int, so it can't simply be negated.
    const Case cases[] = {{25, "2.5"}, {30, "3"}, {-5, "-0.5"}, {0, "0"}, {-30, "-3"}, {-2147483647 - 1, "-214748364.8"}};
    for (const auto& c : cases) {
        std::string s = "junk";
        FormatTenths(c.v, s);
        EXPECT_EQ(s, c.text) << c.v;
    }
}

// A new object goes behind those of its own layer and before the next higher one: 4 and then 5
// land after 2 and before 3.
TEST(Shapes, InsertByLayerKeepsLayersAndInsertionOrder) {
    struct Obj { int layer; int id; };
    Obj o1{1, 1}, o2{2, 2}, o3{3, 3}, n{2, 4}, m{2, 5}, last{9, 6}, first{0, 7};
    std::vector<Obj*> v = {&o1, &o2, &o3};
    InsertByLayer(&n, v);
    InsertByLayer(&m, v);
    InsertByLayer(&last, v);
    InsertByLayer(&first, v);
    std::vector<int> ids;
    for (auto* o : v) ids.push_back(o->id);
    EXPECT_EQ(ids, (std::vector<int>{7, 1, 2, 4, 5, 3, 6}));
}

TEST(Shapes, FontHeightFromPointsUsesTheScreenDpi) {
    // The figures match a screen of 96 dpi: 9 * 96 / 72 = 12, and 10 * 96 / 72 = 13.3 gives 13.
    EXPECT_EQ(FontHeightFromPoints(9), -12);
    EXPECT_EQ(FontHeightFromPoints(10), -13);
}

TEST(Shapes, WindowsAreKeptOnTheScreen) {
    QWidget w;
    w.resize(100, 80);
    MoveWindowOnScreen(&w, -30, -20);
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(0, 0));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    MoveWindowOnScreen(&w, screen.width() - 50, 10);
    // The window is 100 wide, so it is pushed back 50 to end at the screen edge, while y stays as
    // asked. The sum is used because QRect::right() is one less than left plus width.
    EXPECT_EQ(w.frameGeometry().left() + w.frameGeometry().width(), screen.width());
    EXPECT_EQ(w.frameGeometry().top(), 10);
}

// A stored program can start an arc-to outside the ellipse on the very ray its end lies
// on: the two tangents then hardly meet, and the controls run off towards the edge of
// the coordinate range. They must still run the way the arc turns, up and to the left.
TEST(Shapes, ArcToFromOutsideOnTheEndsRayKeepsItsControlsOnTheirSide) {
    const Rect box{0, 0, 200, 200};
    auto got = Record([&](plat::Dc& dc) {
        dc.MoveTo(200, 0);
        DrawEllipseArc(&dc, box, kNoTurn, {200, 0}, {150, 50}, 0, true, ARC_TO, nullptr, nullptr, false);
    });
    // From the centre (100, 100) the start is (100, -100) and the end (50, -50). Unlike an open
    // arc with both ends on one ray, this gives a single segment and not the whole ellipse. Only
    // the side of the first control is checked, not its far-off value.
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[1].kind, OutlineRecord::Bezier);
    ASSERT_EQ(got[1].points.size(), 3u);
    const Point c1 = got[1].points[0];
    EXPECT_LT(c1.x, 200);
    EXPECT_LT(c1.y, 0);
}

// Points on the axes fall in the quarters of the boundary rule; the bottom end (0, -b) is in
// quarter 3, from where an arc starting there steps on to quarter 4.
TEST(Shapes, QuadrantsOfPointsOnTheAxes) {
    // Here y counts upwards, unlike device points. The origin and the positive half axes belong to
    // quarter 1, the negative x axis to 2 and the negative y axis to 3.
    const std::pair<Point, int> cases[] = {
        {{0, 0}, 1},  {{5, 0}, 1},  {{0, 5}, 1},   {{-5, 0}, 2}, {{-5, 5}, 2},
        {{0, -5}, 3}, {{-5, -5}, 3}, {{5, -5}, 4}, {{5, -1}, 4},
    };
    for (const auto& [v, q] : cases) EXPECT_EQ(GetQuadrant(v), q) << v.x << "," << v.y;
}

// The start is scaled to (100, 100), on the border of quarters 3 and 4. The run must hold quarter
// 4 alone, with no zero-length piece for quarter 3 before it.
TEST(Shapes, ArcFromTheBottomEndToTheRightEndIsOneQuarter) {
    auto got = Record([](plat::Dc& dc) {
        DrawEllipseArc(&dc, kBox, kNoTurn, {100, 200}, {300, 50}, 0, true, ARC_OPEN, nullptr, nullptr, false);
    });
    const std::vector<OutlineRecord> want = {Move({100, 100}), Bez({{156, 100}, {200, 78}, {200, 50}})};
    EXPECT_EQ(got, want);
}
