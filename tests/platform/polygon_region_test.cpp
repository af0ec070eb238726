// Our polygon scan against Qt's own (QRegion(QPolygon, rule)), rectangle for rectangle,
// under both rules, on polygons chosen for the cases a scan converter gets wrong: crossings,
// touching and repeated vertices, horizontal and zero-length edges, edges at the same x,
// long runs of lone spans (Qt lengthens rectangles only within its blocks of points), far
// coordinates and polygons that enclose nothing.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/polygon_region.h"

namespace {

struct Case {
    std::string name;
    QPolygon polygon;
};

QPolygon Poly(std::initializer_list<QPoint> pts) { return QPolygon(QList<QPoint>(pts)); }

// Vertex i sits i * skip steps round the circle, counted modulo points, so the outline jumps over
// neighbours and crosses itself. With 5 points and skip 2 the order is 0, 2, 4, 1, 3, which winds
// twice about the middle. Subtracting a quarter turn puts vertex 0 at the top, as y grows
// downward.
QPolygon Star(int cx, int cy, int r, int points, int skip) {
    QPolygon p;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * (i * skip % points) / points - M_PI / 2;
        // Rounding to the nearest whole point keeps the star even about its centre, where a bare
        // cast would pull every offset toward zero. For Star(50, 50, 40, 5, 2) the first vertex is
        // (50, 10) and the second, at 54 degrees, is (74, 82), from offsets of 23.5 and 32.4.
        p << QPoint(cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a))));
    }
    return p;
}

// Qt flattens the curve into short straight edges, and toPolygon then rounds their ends to whole
// points. Taking element 0 needs a path with at least one outline.
QPolygon Ellipse(int x, int y, int w, int h) {
    QPainterPath path;
    path.addEllipse(x, y, w, h);
    return path.toSubpathPolygons().at(0).toPolygon();
}

// A small deterministic generator, so that every run checks the same polygons.
struct Lcg {
    std::uint32_t state;
    int Next(int bound) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed state
        // would overflow with undefined behaviour.
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because they repeat soonest: the lowest one merely
        // alternates. The result lies in 0 to bound - 1, and bound must be positive, since zero
        // would divide by zero.
        return int((state >> 8) % std::uint32_t(bound));
    }
};

QPolygon Random(std::uint32_t seed, int vertices, int w, int h) {
    Lcg g{seed};
    QPolygon p;
    for (int i = 0; i < vertices; ++i) p << QPoint(g.Next(w), g.Next(h));
    return p;
}

// Each call builds the whole table again. The seeds are fixed, so the tests that call it see the
// same polygons.
std::vector<Case> Cases() {
    std::vector<Case> c = {
        {"triangle", Poly({{0, 0}, {20, 5}, {7, 30}})},
        {"triangle, other way round", Poly({{7, 30}, {20, 5}, {0, 0}})},
        {"axis rectangle", Poly({{2, 3}, {40, 3}, {40, 17}, {2, 17}})},
        {"axis rectangle closed", Poly({{2, 3}, {2, 17}, {40, 17}, {40, 3}, {2, 3}})},
        {"axis rectangle, zero width", Poly({{5, 3}, {5, 3}, {5, 17}, {5, 17}})},
        {"rectangle with a fifth corner", Poly({{2, 3}, {40, 3}, {40, 17}, {2, 17}, {2, 10}})},
        {"rectangle with a zero-length edge", Poly({{2, 3}, {40, 3}, {40, 3}, {40, 17}, {2, 17}})},
        {"concave", Poly({{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}})},
        {"hourglass", Poly({{0, 0}, {30, 0}, {0, 30}, {30, 30}})},
        {"bow tie", Poly({{0, 0}, {0, 24}, {40, 0}, {40, 24}})},
        {"pentagram", Star(50, 50, 40, 5, 2)},
        {"seven-point star", Star(60, 60, 55, 7, 3)},
        {"figure of eight through one point", Poly({{10, 0}, {20, 10}, {10, 20}, {0, 30}, {10, 40}, {20, 30}, {10, 20}, {0, 10}})},
        {"a square drawn twice", Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}, {0, 20}})},
        {"square and its hole walked back", Poly({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {10, 10}, {10, 30}, {30, 30}, {30, 10}, {10, 10}})},
        {"square and a hole the same way round", Poly({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}})},
        {"edges meeting at one x", Poly({{0, 0}, {10, 10}, {20, 0}, {20, 20}, {10, 10}, {0, 20}})},
        {"steep and shallow", Poly({{0, 0}, {1, 40}, {100, 41}, {99, 1}})},
        {"leftward and rightward slopes", Poly({{50, 0}, {0, 7}, {51, 13}, {3, 29}, {90, 30}})},
        {"spike of no area", Poly({{0, 0}, {30, 20}, {0, 0}})},
        {"collinear", Poly({{0, 0}, {10, 10}, {20, 20}})},
        {"one point three times", Poly({{5, 5}, {5, 5}, {5, 5}})},
        {"horizontal only", Poly({{0, 5}, {10, 5}, {20, 5}})},
        {"vertical only", Poly({{5, 0}, {5, 10}, {5, 20}})},
        {"ellipse", Ellipse(3, 4, 60, 40)},
        {"tall ellipse, 300 lone spans", Ellipse(0, 0, 40, 300)},
        {"tall parallelogram", Poly({{0, 0}, {20, 0}, {220, 450}, {200, 450}})},
        {"two tall bars, 2 spans a row", Poly({{0, 0}, {10, 0}, {10, 250}, {20, 250}, {20, 0}, {30, 0}, {30, 260}, {0, 260}})},
        // 600 crossings, 3 pairs a scanline: Qt's blocks end in the middle of scanline 33.
        {"three squares in one walk, 100 scanlines",
         Poly({{0, 0}, {10, 0}, {10, 100}, {0, 100}, {0, 0}, {20, 0}, {30, 0}, {30, 100}, {20, 100}, {20, 0}, {40, 0},
               {50, 0}, {50, 100}, {40, 100}, {40, 0}, {20, 0}, {0, 0}})},
        {"far right", Poly({{400000000, 7}, {400000100, 9}, {399999950, 30}})},
        {"wide and flat", Poly({{-900000, 0}, {300000000, 3}, {-800000, 9}})},
        {"far down", Poly({{0, 500000}, {30, 500002}, {12, 500040}})},
        {"negative", Poly({{-50, -70}, {-5, -60}, {-30, -2}})},
        {"crossing zero", Poly({{-20, -20}, {25, -10}, {5, 30}, {-15, 12}})},
    };
    // The vertex count cycles with the seed from 4 to 44 while the height keeps growing. Seed 1
    // gives 9 vertices in a height of 57, seed 9 gives 4 in 113, and seed 40 gives 24 in 330.
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        c.push_back({"random " + std::to_string(seed), Random(seed, 4 + int(seed % 9) * 5, 70, 50 + int(seed) * 7)});
    // Three hundred vertices on a grid of 40 by 40 points crowd many crossings and shared
    // coordinates into few scanlines.
    for (std::uint32_t seed = 100; seed < 104; ++seed)
        c.push_back({"random dense " + std::to_string(seed), Random(seed, 300, 40, 40)});
    return c;
}

// Copying the rectangles in the region's own order makes a comparison cover their number, order
// and extent, so the same area cut up differently still fails.
std::vector<QRect> Rects(const QRegion& r) { return {r.begin(), r.end()}; }

TEST(PolygonRegion, MatchesQtRectForRect) {
    for (const Case& c : Cases()) {
        for (const bool oddEven : {true, false}) {
            SCOPED_TRACE(c.name + (oddEven ? ", alternate" : ", winding"));
            const QRegion qt(c.polygon, oddEven ? Qt::OddEvenFill : Qt::WindingFill);
            const QRegion ours = plat::PolygonToRegion(c.polygon.constData(), std::size_t(c.polygon.size()), oddEven);
            EXPECT_EQ(Rects(ours), Rects(qt));
            // The bounding rectangle is checked apart from the list, because a region carries it
            // as a value of its own that could be wrong while the rectangles are right.
            EXPECT_EQ(ours.boundingRect(), qt.boundingRect());
            EXPECT_TRUE(ours == qt);
        }
    }
}

TEST(PolygonRegion, TheCasesExerciseBothRulesApart) {
    // The table would prove little if the rules never differed on it.
    int differing = 0;
    // Only outlines that wind round some area more than once, or back to zero, can differ. The
    // square drawn twice has winding number 2 all over: the winding rule fills it and the
    // alternate rule leaves it empty.
    for (const Case& c : Cases())
        if (QRegion(c.polygon, Qt::OddEvenFill) != QRegion(c.polygon, Qt::WindingFill)) ++differing;
    EXPECT_GE(differing, 10);
}

TEST(PolygonRegion, FewerThanThreePointsMakeNothing) {
    const QPoint two[2] = {{0, 0}, {10, 10}};
    // The null pointer comes with a count of 0, so the count has to be looked at before any point
    // is read.
    EXPECT_TRUE(plat::PolygonToRegion(nullptr, 0, true).isEmpty());
    EXPECT_TRUE(plat::PolygonToRegion(two, 2, true).isEmpty());
    EXPECT_TRUE(plat::PolygonToRegion(two, 2, false).isEmpty());
}

TEST(PolygonRegion, RectsAppendAfterWhatIsThere) {
    const QPolygon p = Star(20, 20, 18, 5, 2);
    // This rectangle must come back first and unchanged. Clearing the vector, or joining a new
    // span to a rectangle that was there before the call, would break the comparison.
    std::vector<QRect> rects = {QRect(1, 2, 3, 4)};
    plat::PolygonToRects(p.constData(), std::size_t(p.size()), true, rects);
    std::vector<QRect> expected = {QRect(1, 2, 3, 4)};
    for (const QRect& r : QRegion(p, Qt::OddEvenFill)) expected.push_back(r);
    EXPECT_EQ(rects, expected);
}

}  // namespace
