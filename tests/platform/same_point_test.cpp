// The quick point equality against QPointF's own fuzzy one, on every pairing of a table of
// coordinates chosen for where the quick answers could go wrong: whole and fractional (a
// step of 1 and less), the two zeros, the edge of the whole-number range, values Qt calls equal though they differ,
// and infinity and not-a-number, which compare unequal even to themselves in Qt.
#include <gtest/gtest.h>

#include <QPointF>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/same_point.h"

namespace {

TEST(SamePoint, AnswersAsQPointFDoesOnEveryPairOfTheTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 2.0, 17.0, -3030.0, 0.5, -0.5, 1.5, 2.75, 5e11 + 0.5, 999999999998.5, 1.0 + 1e-13, 1e-13, -1e-13, 1e-300,
        999999999999.0, -999999999999.0, 1e12, 1e12 + 1, 3e12, 3e12 + 1, 1e15, 1e15 + 1,
        9007199254740992.0, 1e300, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), inf, -inf, nan,
    };
    int pairs = 0, equal = 0;
    for (const double ax : values)
        for (const double ay : values)
            for (const double bx : values)
                for (const double by : values) {
                    const QPointF a(ax, ay), b(bx, by);
                    const bool qt = a == b;
                    ASSERT_EQ(plat::SamePoint(a, b), qt) << "(" << ax << ", " << ay << ") against (" << bx << ", " << by
                                                         << ")";
                    ++pairs;
                    equal += qt;
                }
    // The table holds pairs Qt calls equal without their being so (1e15 and 1e15 + 1, 0 and
    // 1e-13), and the infinities it never calls equal.
    EXPECT_GT(equal, int(values.size()) * 2);
    EXPECT_FALSE(QPointF(inf, 0) == QPointF(inf, 0));
    EXPECT_TRUE(QPointF(1e15, 0) == QPointF(1e15 + 1, 0));
    EXPECT_TRUE(QPointF(0, 0) == QPointF(1e-13, 0));
    EXPECT_EQ(pairs, int(std::pow(values.size(), 4)));
}

}  // namespace
