/*
 * Writes string lists through an archive into bytes and reads them back, checking the exact
 * layout, the refusal of malformed input and the helpers that move the read position. An Archive
 * made on a ByteWriter stores and one made on a ByteReader loads, so the same SerializeStringArray
 * call serves both directions.
 */
#include "engine/objects/archive_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ArchiveHelpers, TextListsAreWrittenAsCountAndLengthPrefixedTexts) {
    std::vector<std::string> texts{"ab", "", "\xd6\xd0"};
    plat::ByteWriter w;
    plat::Archive ar(w);
    SerializeStringArray(texts, ar);
    // The count takes two bytes and each length four, low byte first; the empty text is four zeros
    // with nothing after them.
    EXPECT_EQ(w.data(), (Bytes{3, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 2, 0, 0, 0, 0xD6, 0xD0}));

    std::vector<std::string> back{"old"};
    plat::ByteReader r(w.data());
    plat::Archive in(r);
    SerializeStringArray(back, in);
    EXPECT_EQ(back, texts);
    EXPECT_TRUE(r.atEnd());
}

TEST(ArchiveHelpers, LongListsUseTheWideCount) {
    // 0xFFFF is the first count the two-byte form cannot hold, as that word marks the wide form:
    // two marker bytes and a four-byte count make 6, then four zero bytes follow for each empty
    // text.
    std::vector<std::string> texts(0xFFFF);
    plat::ByteWriter w;
    plat::Archive ar(w);
    SerializeStringArray(texts, ar);
    ASSERT_EQ(w.size(), 6u + 4u * 0xFFFF);
    EXPECT_EQ(Bytes(w.data().begin(), w.data().begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    std::vector<std::string> back;
    plat::ByteReader r(w.data());
    plat::Archive in(r);
    SerializeStringArray(back, in);
    EXPECT_EQ(back.size(), 0xFFFFu);
}

TEST(ArchiveHelpers, MalformedTextListsFailAndKeepTheList) {
    const std::pair<const char*, Bytes> cases[] = {
        {"count beyond the data", {5, 0, 0, 0, 0, 0}},
        {"wide count beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"text length beyond the data", {1, 0, 9, 0, 0, 0, 'a'}},
        {"cut count", {1}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> texts{"kept"};
        plat::ByteReader r(bytes);
        plat::Archive ar(r);
        EXPECT_THROW(SerializeStringArray(texts, ar), plat::ArchiveException);
        EXPECT_EQ(texts, std::vector<std::string>{"kept"});
    }
}

TEST(ArchiveHelpers, PositionSeekAndSkip) {
    const Bytes data{1, 2, 3, 4, 5, 6};
    plat::ByteReader r(data);
    plat::Archive ar(r);
    EXPECT_EQ(GetArchiveReadPosition(ar), 0u);
    r.u16();
    EXPECT_EQ(GetArchiveReadPosition(ar), 2u);
    SkipArchiveBytes(ar, 3);
    EXPECT_EQ(GetArchiveReadPosition(ar), 5u);
    SkipArchiveBytes(ar, 0);
    SkipArchiveBytes(ar, -4);
    EXPECT_EQ(GetArchiveReadPosition(ar), 5u);
    // Five of the six bytes are consumed, so skipping two must throw.
    EXPECT_THROW(SkipArchiveBytes(ar, 2), plat::ArchiveException);
    SeekArchive(ar, 1);
    EXPECT_EQ(r.u8(), 2);
}

}  // namespace
