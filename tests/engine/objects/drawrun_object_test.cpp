// The interpreter places program pairs itself; it must place them exactly as the figure
// objects do, mirroring included.
#include <gtest/gtest.h>

#include "engine/drawing/drawrun.h"
#include "engine/objects/basecom.h"

using plat::Point;

// Both mappings must give equal results for the same figure, so a change to rotation or mirroring
// in one has to be made in the other.
TEST(DrawRun, PlacesPairsAsTheObjectDoes) {
    CBaseCom object;
    object.rect = {-300, 40, 1234, 5678};
    object.rotation = 450;
    const int flagSets[] = {0, OF_MIRROR_H, OF_MIRROR_V, OF_MIRROR_H | OF_MIRROR_V};
    for (int flags : flagSets) {
        object.flags = flags | OF_ROTATE;
        // Taken after the flags are set, so it describes this pass's mirroring.
        const DrawProgramFigure f = DrawProgramFigureOf(object);
        EXPECT_EQ(f.rotation, 450);
        EXPECT_EQ(f.rect, object.rect);
        // 65535 checks that coordinates stay unsigned: read as signed 16-bit it would be -1.
        for (const Point p : {Point{0, 0}, Point{8191, 8191}, Point{100, 7000}, Point{65535, 4095}}) {
            const Point origin{17, -9};
            EXPECT_EQ(f.Map(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y), origin),
                      object.MapDrawPoint(p, origin))
                << flags << " " << p.x << "," << p.y;
        }
    }
}
