/*
 * Tests the list that keeps the texts of a figure's boxes in one byte string. An entry is a box
 * number, the text and a zero byte, and a further zero in place of a box number ends the list.
 * FindBoxTextEntry yields an entry's offset and size, which RewriteBoxTexts takes to cut out the
 * old entry before it puts the new one in front.
 */
#include "engine/objects/boxtexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The span points into the string, which must outlive it. Zero bytes inside the string count, as
// the size is taken from it.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct RewriteCase {
    const char* name;
    std::string record;
    std::uint8_t box;
    std::string text;
    std::string expected;
};

// The box number stands in a literal of its own because a hex escape would swallow a following "a"
// or "b" as further digits.
TEST(BoxTexts, RewriteTable) {
    const RewriteCase cases[] = {
        {"edit first of two", "\x01" "ab\0\x02" "x\0\0"s, 1, "abc", "\x01" "abc\0\x02" "x\0\0"s},
        {"edit second moves it first", "\x01" "ab\0\x02" "x\0\0"s, 2, "yz", "\x02" "yz\0\x01" "ab\0\0"s},
        {"no record yet", ""s, 1, "abc", "\x01" "abc\0\0"s},
        {"new box added in front", "\x02" "x\0\0"s, 1, "a", "\x01" "a\0\x02" "x\0\0"s},
        {"emptied text keeps its entry", "\x01" "ab\0\x02" "x\0\0"s, 1, "", "\x01\0\x02" "x\0\0"s},
        {"cut-off last entry", "\x01" "ab"s, 1, "z", "\x01" "z\0\0"s},
        {"extra closing zeros shrink by one", "\x01" "ab\0\0\0\0"s, 1, "q", "\x01" "q\0\0\0\0"s},
        {"sole entry keeps the list closed", "\x03" "k\0\0"s, 3, "a\r\nb", "\x03" "a\r\nb\0\0\0"s},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::size_t> offset;
        std::size_t size = 0;
        if (auto e = FindBoxTextEntry(Bytes(c.record), c.box)) {
            offset = e->offset;
            size = e->size;
        }
        // Without an entry, offset stays empty and size 0, so nothing is cut out and the new entry
        // is simply added.
        const std::string out = RewriteBoxTexts(c.record, offset, size, c.box, c.text);
        EXPECT_EQ(out, c.expected);
        // The box's entry is now the first one, and its text is found again.
        auto again = FindBoxTextEntry(Bytes(out), c.box);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->offset, 0u);
        // The two extra bytes are the box number and the closing zero.
        EXPECT_EQ(again->size, c.text.size() + 2);
        EXPECT_EQ(again->text, c.text);
    }
}

TEST(BoxTexts, BothTextsStayFindableAfterAnEdit) {
    const std::string record = "\x01" "ab\0\x02" "x\0\0"s;
    auto one = FindBoxTextEntry(Bytes(record), 1);
    ASSERT_TRUE(one);
    const std::string out = RewriteBoxTexts(record, one->offset, one->size, 1, "abc");
    EXPECT_EQ(FindBoxTextEntry(Bytes(out), 1)->text, "abc");
    auto two = FindBoxTextEntry(Bytes(out), 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text, "x");
    // The rewritten first entry takes 1 + 3 + 1 = 5 bytes.
    EXPECT_EQ(two->offset, 5u);
}

TEST(BoxTexts, TypingCharacterByCharacterKeepsOneEntry) {
    std::string record = "\x02" "x\0\0"s;
    std::optional<std::size_t> offset;
    std::size_t size = 0;
    std::string typed;
    for (char c : "hello"s) {
        typed.push_back(c);
        record = RewriteBoxTexts(record, offset, size, 1, typed);
        // From the second character on, the entry is the first one, so its place is known without
        // a search. A stale size would leave parts of the old text behind.
        offset = 0;
        size = typed.size() + 2;
    }
    EXPECT_EQ(record, "\x01" "hello\0\x02" "x\0\0"s);
}

TEST(BoxTexts, FindWalksOnlyTheList) {
    const std::string record = "\x01" "ab\0\x02" "x\0\0\x03" "hidden\0"s;
    EXPECT_EQ(FindBoxTextEntry(Bytes(record), 2)->text, "x");
    EXPECT_EQ(FindBoxTextEntry(Bytes(record), 2)->offset, 4u);
    EXPECT_FALSE(FindBoxTextEntry(Bytes(record), 3));  // behind the end of the list
    // Box number 0 cannot be found, since a zero there ends the list.
    EXPECT_FALSE(FindBoxTextEntry(Bytes(record), 0));
    EXPECT_FALSE(FindBoxTextEntry(Bytes(""s), 1));
    const std::string cut = "\x05" "abc"s;
    auto e = FindBoxTextEntry(Bytes(cut), 5);
    ASSERT_TRUE(e);
    // A text without its closing zero runs to the end of the data.
    EXPECT_EQ(e->text, "abc");
}

}  // namespace
