// Regions made from polygons of any size: figures read from a file may reach the ends of the
// coordinate range, and a region is built scanline by scanline over its polygon's height.
#include "platform/dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace plat;

namespace {

QPolygon Poly(std::initializer_list<QPoint> pts) { return QPolygon(QList<QPoint>(pts)); }

}  // namespace

TEST(DcRegionLimit, ClippedPolygonsFillTheSamePixelsInsideTheBox) {
    const QRect box(0, 0, 40, 30);
    struct Case {
        const char* name;
        QPolygon polygon;
        Qt::FillRule rule;
    };
    // Edges cross the box's sides at whole pixels, so no rounding enters.
    const std::vector<Case> cases = {
        {"triangle over the left edge", Poly({{-20, 5}, {30, 10}, {-5, 24}}), Qt::WindingFill},
        {"plus through every side", Poly({{-10, 10}, {15, 10}, {15, -10}, {25, -10}, {25, 10}, {50, 10}, {50, 20},
                                          {25, 20}, {25, 40}, {15, 40}, {15, 20}, {-10, 20}}),
         Qt::WindingFill},
        {"diamond over four corners", Poly({{-10, 15}, {15, -10}, {40, 15}, {15, 40}}), Qt::OddEvenFill},
        {"crossed bow tie, odd-even", Poly({{-10, -10}, {50, 50}, {50, -10}, {-10, 50}}), Qt::OddEvenFill},
        {"crossed bow tie, winding", Poly({{-10, -10}, {50, 50}, {50, -10}, {-10, 50}}), Qt::WindingFill},
        {"around the whole box", Poly({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}), Qt::WindingFill},
        {"wholly outside", Poly({{50, 50}, {60, 50}, {55, 60}}), Qt::WindingFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygon clipped = Dc::ClipPolygon(c.polygon, box);
        for (const QPoint& p : clipped)
            EXPECT_TRUE(box.adjusted(0, 0, 1, 1).contains(p)) << p.x() << "," << p.y();
        const QRegion expected = QRegion(c.polygon, c.rule).intersected(box);
        const QRegion got = QRegion(clipped, c.rule).intersected(box);
        EXPECT_EQ(got, expected);
    }
    const QPolygon inside = Poly({{2, 2}, {20, 3}, {10, 20}});
    EXPECT_EQ(Dc::ClipPolygon(inside, box), inside);
}

TEST(DcRegionLimit, PolygonAtTheEndsOfTheRangeGivesItsVisiblePart) {
    // A band from the far left to the far right over rows 4..11 and a column over the whole
    // height. Built whole, either region would walk billions of pixels.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    Dc dc(image);
    const int big = std::numeric_limits<int>::max() - 10;
    const Point band[] = {{-big, 4}, {big, 4}, {big, 12}, {-big, 12}};
    const QRegion region = dc.LogicalPolygonRegion(band, 4, WINDING);
    EXPECT_TRUE(dc.RegionLimit().contains(region.boundingRect()));
    EXPECT_EQ(region.intersected(QRect(0, 0, 32, 16)), QRegion(0, 4, 32, 8));
    const Point column[] = {{8, -big}, {16, -big}, {16, big}, {8, big}};
    EXPECT_EQ(dc.LogicalPolygonRegion(column, 4, ALTERNATE).intersected(QRect(0, 0, 32, 16)), QRegion(8, 0, 8, 16));
}
