/*
 * Checks text conversion between QString and GBK bytes in both directions, and two number helpers
 * at the edges of the int range. The tests share no state and compare results with fixed values.
 * Some of the rules on conversion from literals are checked while compiling, so breaking them
 * stops the build.
 */
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <climits>

TEST(GbkText, RoundTripsChineseAndAscii) {
    const QString s = QString::fromUtf8("宋体 abc 文档1");
    auto gbk = plat::QStringToGbk(s);
    ASSERT_TRUE(gbk);
    // Two Chinese characters take two bytes each. Fixed bytes are needed because a wrong encoding
    // that reversed itself would still pass the round trip.
    EXPECT_EQ(gbk->substr(0, 4), std::string("\xCB\xCE\xCC\xE5"));
    EXPECT_EQ(plat::GbkToQString(*gbk), s);
}

TEST(GbkText, UnmappableCharacterIsReportedNotReplaced) {
    qsizetype at = 0;
    auto r = plat::QStringToGbk(QString::fromUtf8("ab\U0001F600c"), &at);
    EXPECT_FALSE(r);
    EXPECT_EQ(at, 2);
}

// The aborting conversion takes the program's literals (the test below) and nothing a person
// could have typed: a QString, a pointer or a std::string does not compile.
template <class T>
concept GbkTakes = requires(T text) { plat::Gbk(text); };
static_assert(!GbkTakes<const QString&>);
static_assert(!GbkTakes<const char*>);
static_assert(!GbkTakes<const std::string&>);
static_assert(!GbkTakes<std::string_view>);

TEST(GbkText, ALiteralConvertsWhole) {
    EXPECT_EQ(plat::Gbk("宋体 a"), std::string("\xCB\xCE\xCC\xE5 a"));
    EXPECT_EQ(plat::Gbk(""), std::string());
}

TEST(GbkText, BadBytesDecodeToReplacementCharacters) {
    // The literal is split because b is a hexadecimal digit and would otherwise join the \xFF
    // escape. The last byte opens a two-byte character that never gets its second byte.
    QString s = plat::GbkToQString(std::string("a\xFF" "b\xCB", 4));
    EXPECT_EQ(s, QString::fromUtf8("a\uFFFDb\uFFFD"));
}

TEST(Numbers, MulDivRoundsHalvesAwayFromZero) {
    struct Case { int a, b, c, r; };
    // Halves go outward, so 5 * 1 / 2 gives 3, and a zero divisor or a result that does not fit
    // gives -1. The product may exceed an int as long as the quotient fits: 0x7FFFFFFF * 2 / 2 is
    // exact.
    for (const Case& t : {Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{5, -1, 2, -3}, Case{-5, -1, 2, 3},
                          Case{4, 1, 3, 1}, Case{5, 1, 3, 2}, Case{7, 3, 0, -1}, Case{0, 5, 7, 0},
                          Case{0x7FFFFFFF, 2, 2, 0x7FFFFFFF}, Case{0x7FFFFFFF, 4, 2, -1},
                          Case{8191, 100, 8191, 100}, Case{4096, 100, 8191, 50},
                          // A result of exactly the smallest int is a result, not an overflow.
                          Case{INT_MIN, 1, 1, INT_MIN}, Case{-0x40000000, 4, 2, INT_MIN},
                          Case{INT_MIN, 2, 2, INT_MIN}, Case{INT_MIN, -1, 1, -1}}) {
        EXPECT_EQ(plat::MulDiv(t.a, t.b, t.c), t.r) << t.a << "*" << t.b << "/" << t.c;
    }
}

TEST(Numbers, TruncToIntIsDefinedEverywhere) {
    // Casting a double that is not a number or does not fit an int is undefined in C++, so these
    // inputs need answers of their own: 0, or the nearest limit.
    EXPECT_EQ(plat::TruncToInt(std::nan("")), 0);
    EXPECT_EQ(plat::TruncToInt(INFINITY), std::numeric_limits<int>::max());
    EXPECT_EQ(plat::TruncToInt(-INFINITY), std::numeric_limits<int>::min());
    EXPECT_EQ(plat::TruncToInt(-1.7), -1);
    EXPECT_EQ(plat::TruncToInt(1e300), std::numeric_limits<int>::max());
}
