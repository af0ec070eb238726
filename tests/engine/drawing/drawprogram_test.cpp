// Validation and the bounded walkers over drawing programs.
#include "engine/drawing/drawprogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Packs each word low byte first, the layout the walkers read, so word n starts at byte 2n. The
// pointer and offset figures asserted below are therefore twice a count of words.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

TEST(DrawActionArgCount, KnownCodesAndUnknownOnes) {
    // Indexed by action code. The 26 entries cover codes 0 to 25, which makes 26 the first unknown
    // code. A new action needs its count added here, or the entry is zero-filled and the
    // comparison expects 0 arguments for it.
    const int expected[DRAW_ACTION_COUNT] = {0, 4, 5, 2, 2, 6, 6, 5, 5, 4, 9, 5, 5,
                                             2, 6, 6, 6, 6, 9, 9, 9, 1, 7, 2, 2, 5};
    for (int code = 0; code < DRAW_ACTION_COUNT; ++code)
        EXPECT_EQ(GetDrawActionArgCount(static_cast<std::uint32_t>(code)), expected[code]) << code;
    EXPECT_EQ(GetDrawActionArgCount(26), -1);
    EXPECT_EQ(GetDrawActionArgCount(0xFFFF), -1);
    EXPECT_EQ(GetDrawActionArgCount(0x7FFF), -1);
    // Only the low 16 bits name the code.
    EXPECT_EQ(GetDrawActionArgCount(0x10003), 2);
    // The low 16 bits are 0x001A, that is 26, so dropping the high half still leaves an unknown
    // code.
    EXPECT_EQ(GetDrawActionArgCount(0xFFFF001A), -1);
}

struct ValidationCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool valid;
};

TEST(ValidateDrawProgram, TableOfPrograms) {
    // Five words and one byte make 11 bytes: a whole, valid line followed by half a word.
    std::vector<std::uint8_t> lineAndOddByte = Bytes({1, 0, 0, 8191, 8191});
    lineAndOddByte.push_back(0);
    const std::vector<ValidationCase> cases = {
        {"empty program", Bytes({0}), true},
        {"one byte", {0}, false},
        {"three bytes", {0, 0, 0}, false},
        {"line without closing word", Bytes({1, 0, 0, 8191, 8191}), true},
        {"line with closing word", Bytes({1, 0, 0, 8191, 8191, 0}), true},
        {"line cut off in its arguments", Bytes({1, 0, 0, 8191}), false},
        {"odd byte after a whole line", lineAndOddByte, false},
        {"unknown code", Bytes({26}), false},
        {"unknown code after a move", Bytes({3, 10, 10, 0xFFFF, 0}), false},
        {"text box with its nine arguments", Bytes({10, 0, 0, 8191, 8191, 0, 0, 1, 0, 1, 0}), true},
        {"text box one argument short", Bytes({10, 0, 0, 8191, 8191, 0, 0, 1, 0}), false},
        {"words after the closing word still walked", Bytes({0, 3, 1, 2}), true},
        {"junk after the closing word", Bytes({0, 99}), false},
        {"memory point target", Bytes({3, DRAW_MEMORY_POINT, 3, 0}), true},
    };
    for (const ValidationCase& c : cases)
        EXPECT_EQ(ValidateDrawProgram(c.bytes.data(), c.bytes.size()), c.valid) << c.what;
    EXPECT_FALSE(ValidateDrawProgram(nullptr, 2));
    const std::vector<std::uint8_t> empty = Bytes({0});
    // A length of zero is refused even with a good pointer. The smallest program accepted here is
    // a lone closing word of two bytes.
    EXPECT_FALSE(ValidateDrawProgram(empty.data(), 0));
}

TEST(SkipDrawActions, StepsWithinTheWordsOnly) {
    // Four actions with 2, 2, 4 and 0 arguments. With the code word counted they take 6, 6, 10 and
    // 2 bytes, which gives the stops 6, 12, 22 and 24.
    const std::vector<std::uint8_t> p = Bytes({3, 1, 2, 4, 3, 4, 9, 0, 0, 10, 10, 0});
    const std::uint8_t* base = p.data();
    EXPECT_EQ(SkipDrawActions(base, p.size(), 0), base);
    EXPECT_EQ(SkipDrawActions(base, p.size(), -5), base);
    EXPECT_EQ(SkipDrawActions(base, p.size(), 1), base + 6);
    EXPECT_EQ(SkipDrawActions(base, p.size(), 2), base + 12);
    EXPECT_EQ(SkipDrawActions(base, p.size(), 3), base + 22);
    EXPECT_EQ(SkipDrawActions(base, p.size(), 4), base + 24);  // past the closing word
    EXPECT_EQ(SkipDrawActions(base, p.size(), 1000), base + p.size());
    EXPECT_EQ(SkipDrawActions(nullptr, 10, 1), nullptr);

    // An unknown code or a cut-off action leaves nothing to step over: the end.
    const std::vector<std::uint8_t> unknown = Bytes({3, 1, 2, 77, 5, 5});
    // One step needs only the move to be whole, so the unknown code 77 right behind it does not
    // matter until the second step.
    EXPECT_EQ(SkipDrawActions(unknown.data(), unknown.size(), 1), unknown.data() + 6);
    EXPECT_EQ(SkipDrawActions(unknown.data(), unknown.size(), 2), unknown.data() + unknown.size());
    // Code 10 takes nine arguments and only two words follow it.
    const std::vector<std::uint8_t> cut = Bytes({3, 1, 2, 10, 0, 0});
    EXPECT_EQ(SkipDrawActions(cut.data(), cut.size(), 2), cut.data() + cut.size());
    // Odd length: the trailing byte is no word, and the walk never passes the length.
    std::vector<std::uint8_t> odd = Bytes({3, 1, 2, 4});
    // Code 4 needs two arguments but a single byte is left, so the second step goes to the end of
    // all 9 bytes, the odd one included.
    odd.push_back(3);
    EXPECT_EQ(SkipDrawActions(odd.data(), odd.size(), 1), odd.data() + 6);
    EXPECT_EQ(SkipDrawActions(odd.data(), odd.size(), 2), odd.data() + odd.size());
}

TEST(GetDrawProgramLength, BytesBeforeTheFirstClosingAction) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int length;
    };
    // The extra zero byte is only half a word, so it is no closing word, and the length stays at
    // the 6 bytes of the move.
    std::vector<std::uint8_t> odd = Bytes({3, 1, 2});
    odd.push_back(0);
    const std::vector<Case> cases = {
        {"starts with the closing word", Bytes({0, 3, 1, 2}), 0},
        {"move and line then close", Bytes({3, 1, 2, 4, 3, 4, 0, 9, 9}), 12},
        {"argument words of zero are not actions", Bytes({3, 0, 0, 4, 0, 0, 0}), 12},
        {"no closing word", Bytes({1, 0, 0, 8191, 8191}), 10},
        {"unknown code ends the count", Bytes({3, 1, 2, 200, 0}), 6},
        {"cut-off action ends the count", Bytes({3, 1, 2, 5, 1, 1}), 6},
        {"trailing odd byte", odd, 6},
        {"nothing at all", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDrawProgramLength(c.bytes.data(), c.bytes.size()), c.length) << c.what;
    EXPECT_EQ(GetDrawProgramLength(nullptr, 100), 0);
}

TEST(ReadDrawAction, CopiesArgumentsAndRefusesWhatDoesNotFit) {
    // The code and its six arguments fill bytes 0 to 13 and the closing word bytes 14 and 15,
    // hence the offsets 14 and 16 after the two reads.
    const std::vector<std::uint8_t> p = Bytes({5, 1, 2, 3, 4, 5, 6, 0});
    std::size_t offset = 0;
    DrawActionView a;
    ASSERT_TRUE(ReadDrawAction(p.data(), p.size(), &offset, &a));
    EXPECT_EQ(a.code, DA_BEZIER);
    EXPECT_EQ(a.argCount, 6);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(a.args[0], 1);
    EXPECT_EQ(a.args[5], 6);
    EXPECT_EQ(a.args[6], 0);
    EXPECT_EQ(offset, 14u);
    ASSERT_TRUE(ReadDrawAction(p.data(), p.size(), &offset, &a));
    EXPECT_EQ(a.code, DA_NONE);
    EXPECT_EQ(offset, 16u);
    // At the end of the data the read answers false and leaves the offset alone, so a caller's
    // loop can stop on the answer.
    EXPECT_FALSE(ReadDrawAction(p.data(), p.size(), &offset, &a));
    EXPECT_EQ(offset, 16u);

    // Cut off by the end: refused, offset kept.
    offset = 0;
    // 12 bytes hold the code and five of its six arguments.
    EXPECT_FALSE(ReadDrawAction(p.data(), 12, &offset, &a));
    EXPECT_EQ(offset, 0u);
    // Misaligned offsets are refused rather than read across word boundaries.
    offset = 1;
    EXPECT_FALSE(ReadDrawAction(p.data(), p.size(), &offset, &a));
}

}  // namespace
