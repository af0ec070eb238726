/*
 * Pins the pattern names and the pattern bitmaps to fixed values: names by index as raw GBK bytes,
 * no name outside 0 to 53, and bitmap rows that fit in eight bits.
 */
#include "engine/drawing/patterns.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "tests/support/gbk_text.h"

TEST(PatternNames, FiftyFourNamesInIndexOrder) {
    EXPECT_EQ(GetPatternCount(), 54);
    struct Case {
        int index;
        const char* utf8;
    };
    const Case cases[] = {{0, "右斜线"},  {1, "直交叉线"},     {2, "斜交叉线"},   {3, "左斜线"},
                          {4, "横线"},    {5, "竖线"},         {6, "5%色点"},     {12, "50%色点"},
                          {17, "90%色点"}, {18, "浅色上对角线"}, {35, "大纸屑"},    {47, "球体"},
                          {52, "轮廓式菱形"}, {53, "实心菱形"}};
    for (const Case& c : cases) {
        auto name = GetPatternName(c.index);
        ASSERT_TRUE(name) << c.index;
        EXPECT_EQ(*name, testtext::GbkOf(c.utf8)) << c.index;
    }
    // Raw GBK bytes, as every engine text.
    EXPECT_EQ(*GetPatternName(12), std::string("50%\xC9\xAB\xB5\xE3"));
    // A missing name becomes "" through value_or, so one set catches both faults: a duplicate
    // makes it smaller than 54, a gap leaves the empty string in it.
    std::set<std::string> distinct;
    for (int i = 0; i < GetPatternCount(); ++i)
        distinct.insert(GetPatternName(i).value_or(""));
    EXPECT_EQ(distinct.size(), 54u);
    EXPECT_FALSE(distinct.count(""));
}

TEST(PatternNames, NoneOutsideTheRange) {
    for (int i : {-1, 54, 1000, -0x7FFFFFFF})
        EXPECT_FALSE(GetPatternName(i)) << i;
}

TEST(PatternTable, RowsAreBytes) {
    for (const BitmapPattern& p : g_bitmapPatterns)
        for (std::uint16_t row : p.rows)
            EXPECT_LE(row, 0xFF);
    // Spot checks against the tables the stored hatch indices refer to.
    EXPECT_EQ(g_bitmapPatterns[0].rows[3], 0xDF);
    EXPECT_EQ(g_bitmapPatterns[0].rows[7], 0xFD);
    // The bitmaps are indexed by pattern number less 6, so pattern 35 is entry 29 and pattern 53
    // is entry 47.
    EXPECT_EQ(g_bitmapPatterns[35 - 6].rows[0], 0x27);
    EXPECT_EQ(g_bitmapPatterns[53 - 6].rows[7], 0x80);
}
