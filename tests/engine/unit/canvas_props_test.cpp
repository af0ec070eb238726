/*
 * Checks how canvas properties are stored as a flat block: a version, a content length, the
 * document bytes, then eight 32-bit fields. Put and Block build the expected bytes by hand,
 * independently of the class, and the tests compare them with StoredBlock or feed them to
 * LoadStoredBlock. Loading must cope with short, empty or false input by keeping defaults for what
 * it could not read whole.
 */
#include "engine/unit/canvas_props.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The stream of a new canvas: one empty page "文档1".
const plat::Bytes kOnePage = {0xAE, 0xBA, 0xC2, 0x0B, 1,    0,    0,    0,    1,    0,    0, 0, 0xAF, 0xBA,
                              0xC2, 0x0B, 1,    0,    0,    0,    0xE8, 0x03, 0,    0,    0xE8, 0x03, 0, 0,
                              5,    0,    0,    0,    0xCE, 0xC4, 0xB5, 0xB5, 0x31, 0,    0,    0,    0};

// Appends the value low byte first. It is made unsigned before the shift so that negative values
// split cleanly: -41 becomes D7 FF FF FF.
void Put(plat::Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// The length is a separate argument, not taken from content, so that a test can announce more or
// less content than it supplies.
plat::Bytes Block(std::int32_t version, std::int32_t length, const plat::Bytes& content,
                  const std::vector<std::int32_t>& fields) {
    plat::Bytes b;
    Put(b, version);
    Put(b, length);
    b.insert(b.end(), content.begin(), content.end());
    for (std::int32_t f : fields)
        Put(b, f);
    return b;
}

// The eight fields after the content, in stored order.
std::array<std::int32_t, 8> Fields(const CCanvasProps& p) {
    return {static_cast<std::int32_t>(p.BackColor), p.CurrentPage, p.Border, p.AllowScroll,
            p.DisplayScale, p.ReservedProperty, p.AllowTextEdit, p.AllowPopupMenu};
}

// The cast is needed because 0xFF000000 does not fit a signed 32-bit value and braces refuse a
// narrowing conversion.
const std::array<std::int32_t, 8> kDefaults = {static_cast<std::int32_t>(0xFF000000), 0, 3, 1, 100, 1, 1, 1};
// Differs from kDefaults in all eight positions, so a field left at its default cannot pass for
// one that was read.
const std::vector<std::int32_t> kStored = {0x123456, 2, 5, 0, 250, 0, 0, 0};

}  // namespace

// Two header values and eight fields of four bytes make 40; an empty document adds nothing.
TEST(CanvasProps, FreshBlockIsFortyBytes) {
    CCanvasProps p;
    EXPECT_EQ(p.StoredBlock(), Block(1, 0, {}, {static_cast<std::int32_t>(0xFF000000), 0, 3, 1, 100, 1, 1, 1}));
    EXPECT_EQ(p.StoredBlock().size(), 40u);
}

TEST(CanvasProps, BlockWithOnePageIsEightyOneBytes) {
    CCanvasProps p;
    p.DocumentContent = kOnePage;
    const plat::Bytes block = p.StoredBlock();
    ASSERT_EQ(block.size(), 81u);
    EXPECT_EQ(block, Block(1, 41, kOnePage, {static_cast<std::int32_t>(0xFF000000), 0, 3, 1, 100, 1, 1, 1}));
}

TEST(CanvasProps, RoundTripKeepsEveryField) {
    const plat::Bytes block = Block(1, 41, kOnePage, kStored);
    CCanvasProps p;
    p.LoadStoredBlock(block.data(), block.size());
    EXPECT_EQ(p.DocumentContent, kOnePage);
    EXPECT_EQ(p.StoredBlock(), block);
}

// The version read is kept in versionRead for callers to see, but does not affect what is written.
TEST(CanvasProps, AnyVersionIsAcceptedAndOneIsWritten) {
    const plat::Bytes block = Block(77, 0, {}, kStored);
    CCanvasProps p;
    p.LoadStoredBlock(block.data(), block.size());
    EXPECT_EQ(p.versionRead, 77);
    EXPECT_EQ(p.StoredBlock(), Block(1, 0, {}, kStored));
}

// A block cut after `cut` bytes keeps the fields read whole and the defaults for the rest.
TEST(CanvasProps, TruncatedBlocks) {
    const plat::Bytes full = Block(1, 41, kOnePage, kStored);
    struct Case {
        std::size_t cut;
        bool content;   // the document bytes were taken
        bool cutShort;  // the block announced more content than it holds
        int fieldsRead;
    };
    // The content ends at byte 8 + 41 = 49. Below 8 the length itself is not whole, so nothing
    // counts as cut short; at 8 and 48 it is known but the content is incomplete. After 49 a field
    // counts only when its four bytes are there: 3 extra bytes give none, 12 give three, 31 give
    // seven.
    const Case cases[] = {
        {0, false, false, 0},       {3, false, false, 0},       {4, false, false, 0},
        {7, false, false, 0},       {8, false, true, 0},        {8 + 40, false, true, 0},
        {8 + 41, true, false, 0},   {8 + 41 + 3, true, false, 0}, {8 + 41 + 4, true, false, 1},
        {8 + 41 + 12, true, false, 3}, {8 + 41 + 31, true, false, 7}, {8 + 41 + 32, true, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        CCanvasProps p;
        p.BackColor = 0;  // the load must reset to the defaults first
        p.LoadStoredBlock(full.data(), c.cut);
        EXPECT_EQ(p.DocumentContent, c.content ? kOnePage : plat::Bytes{});
        EXPECT_EQ(p.ContentCutShort(), c.cutShort);
        const auto got = Fields(p);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], i < c.fieldsRead ? kStored[i] : kDefaults[i]) << "field " << i;
    }
}

// The fields then start right after the length. Index 4 is DisplayScale, and reading 250 there
// shows that a negative length did not shift the position.
TEST(CanvasProps, LengthOfZeroOrBelowMeansNoContent) {
    for (std::int32_t length : {0, -1, -41}) {
        const plat::Bytes block = Block(1, length, {}, kStored);
        CCanvasProps p;
        p.LoadStoredBlock(block.data(), block.size());
        EXPECT_TRUE(p.DocumentContent.empty());
        EXPECT_FALSE(p.ContentCutShort());
        EXPECT_EQ(Fields(p)[4], 250);
    }
}

// The bytes after the length are not taken as fields either, since where the fields start depends
// on the length. They stay at their defaults although the block holds data for them.
TEST(CanvasProps, HugeContentLengthIsCutShortWithoutAllocating) {
    const plat::Bytes block = Block(1, 0x7FFFFFFF, kOnePage, kStored);
    CCanvasProps p;
    p.LoadStoredBlock(block.data(), block.size());
    EXPECT_TRUE(p.DocumentContent.empty());
    EXPECT_TRUE(p.ContentCutShort());
    EXPECT_EQ(Fields(p), kDefaults);
}

// The size says 40 while the pointer is null, so the pointer has to be checked on its own. Border
// is changed beforehand to show that the load still resets it.
TEST(CanvasProps, NoDataGivesDefaults) {
    CCanvasProps p;
    p.Border = 0;
    p.LoadStoredBlock(nullptr, 40);
    EXPECT_EQ(Fields(p), kDefaults);
}
