/*
 * Checks the conversion from dialog units to pixels, where four horizontal units or eight vertical
 * ones make one base unit, and the font used for dialogs. The standard base of 6 by 12 gives a
 * factor of 1.5 both ways, so odd values test the rounding.
 */
#include "platform/ui/dialog_units.h"

#include <gtest/gtest.h>

using plat::DialogUnits;

TEST(DialogUnits, StandardFontMapsLikeTheDialogManager) {
    const DialogUnits du = DialogUnits::Standard();
    EXPECT_EQ(du.baseX(), 6);
    EXPECT_EQ(du.baseY(), 12);
    struct Case {
        int units, x, y;
    };
    // x = units * 6 / 4, y = units * 12 / 8, halves away from zero.
    const Case cases[] = {
        {0, 0, 0},     {1, 2, 2},       {2, 3, 3},       {3, 5, 5},       {4, 6, 6},
        {56, 84, 84},  {225, 338, 338}, {300, 450, 450}, {357, 536, 536}, {-1, -2, -2},
        {-3, -5, -5},
    };
    // For example, 225 * 6 / 4 is 337.5 and becomes 338, while -1 gives -1.5 and becomes -2.
    for (const Case& c : cases) {
        EXPECT_EQ(du.X(c.units), c.x) << c.units;
        EXPECT_EQ(du.Y(c.units), c.y) << c.units;
    }
}

TEST(DialogUnits, RectanglesMapEachCoordinateOnItsOwn) {
    const DialogUnits du = DialogUnits::Standard();
    EXPECT_EQ(du.Rect(0, 0, 225, 56), QRect(0, 0, 338, 84));
    // 10.5 and 13.5 each round up, so the right edge lands at 25 where mapping x + cx gives 24.
    EXPECT_EQ(du.Rect(7, 3, 9, 5), QRect(11, 5, 14, 8));
    EXPECT_EQ(du.Size(206, 84), QSize(309, 126));
    // With another base, 10 * 8 / 4 and 10 * 16 / 8 both give 20.
    EXPECT_EQ(DialogUnits(8, 16).Point(10, 10), QPoint(20, 20));
}

TEST(DialogUnits, DialogFontIsSongTiNinePoint) {
    const QFont f = plat::DialogFont();
    EXPECT_EQ(f.family(), QString::fromUtf8("宋体"));
    EXPECT_EQ(f.pointSize(), 9);
}
