/*
 * Checks the byte layout of a stored step list in both directions: exact bytes out, and what
 * damaged, cut or oversized blobs read back as. Expected bytes are written as hex text and turned
 * into a blob by a small parser, then compared with one sample step that several tests share.
 * Longer lists are checked by writing and reading them back.
 */
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

using custom::DeserializeSteps;
using custom::DrawStep;
using custom::SerializeSteps;
using custom::StepList;

// Pairs up the digits 0-9 and A-F and skips every other character, so spaces can group the fields.
// Lowercase letters are skipped too, and a last digit without a partner is dropped.
plat::Bytes Hex(const char* text) {
    plat::Bytes out;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        int v = (*p >= '0' && *p <= '9') ? *p - '0' : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            // "7B" arrives as 7, then 11, and gives 7 * 16 + 11 = 123.
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

DrawStep Line() {
    DrawStep s;
    s.action = 1;
    s.params[0] = "0";
    s.params[1] = "0";
    s.params[2] = plat::Gbk("{宽}");
    s.params[3] = plat::Gbk("{高}");
    return s;
}

TEST(StepBlob, TheOneLineExampleIsItsThirtyTwoBytes) {
    plat::Bytes expected = Hex("01000000 01000000 01000000 00 3000 3000 7BBFED7D00 7BB8DF7D00 0000000000");
    // Three 4-byte words, 1 for the empty remark, 2 + 2 for "0", 5 + 5 for the GBK texts and 5
    // empty parameters: 12 + 1 + 4 + 10 + 5 = 32.
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(SerializeSteps({Line()}), expected);
    EXPECT_EQ(DeserializeSteps(expected), StepList{Line()});
}

struct BlobCase {
    const char* name;
    const char* hex;
    // The length of the list read, which may differ from the N in the blob: N = 2 with a cut
    // action gives 1.
    std::size_t steps;
};

// Blobs of the store, hand-made: what each reads as.
const BlobCase kBlobs[] = {
    {"empty blob", "", 0},
    {"lead word alone", "01000000", 0},
    {"N = 0", "01000000 00000000", 0},
    {"N = -1", "01000000 FFFFFFFF", 0},
    {"N = 0x7FFFFFFF in 8 bytes", "01000000 FFFFFF7F", 0},
    {"N = 0x7FFFFFFF with one whole step", "07000000 FFFFFF7F 01000000 00 3000 3000 7BBFED7D00 7BB8DF7D00 0000000000", 2},
    {"any lead word", "FFFFFFFF 01000000 01000000 00 3000 3000 7BBFED7D00 7BB8DF7D00 0000000000", 1},
    {"cut inside the third parameter", "01000000 01000000 01000000 00 3000 3000 7BBF", 1},
    {"cut inside the action", "01000000 02000000 0100", 1},
};

class StepBlobCases : public ::testing::TestWithParam<BlobCase> {};

TEST_P(StepBlobCases, ReadsTheStepsTheBytesBegin) {
    const BlobCase& c = GetParam();
    StepList steps = DeserializeSteps(Hex(c.hex));
    EXPECT_EQ(steps.size(), c.steps) << c.name;
    // The word "whole" in a case's name turns on these field checks, so renaming that row would
    // drop them.
    if (!steps.empty() && std::string(c.name).find("whole") != std::string::npos) {
        EXPECT_EQ(steps[0], Line());
        EXPECT_EQ(steps[1], DrawStep{}) << "a step past the bytes keeps its empty fields";
    }
}

INSTANTIATE_TEST_SUITE_P(Blobs, StepBlobCases, ::testing::ValuesIn(kBlobs));

TEST(StepBlob, ACutBlobKeepsWhatItReadAndEmptiesTheRest) {
    StepList steps = DeserializeSteps(Hex("01000000 01000000 05000000 41424300 3100 3200 7BBF"));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].action, 5);
    EXPECT_EQ(steps[0].remark, "ABC");
    EXPECT_EQ(steps[0].params[0], "1");
    EXPECT_EQ(steps[0].params[1], "2");
    EXPECT_EQ(steps[0].params[2], "") << "a text without its zero is not held by the blob";
}

TEST(StepBlob, AnEmptyListIsAZeroLengthBlobAndEveryTextRoundTrips) {
    EXPECT_TRUE(SerializeSteps({}).empty());
    StepList many;
    for (int i = 0; i < 40; ++i) {
        DrawStep s;
        s.action = i - 5;  // damaged codes too
        s.remark = plat::Gbk("备注") + std::to_string(i);
        // From i = 1 on, i * p differs in each field, so swapped parameters would show.
        for (int p = 0; p < custom::PARAM_ROW_COUNT; ++p) s.params[static_cast<std::size_t>(p)] = std::to_string(i * p);
        many.push_back(s);
    }
    EXPECT_EQ(DeserializeSteps(SerializeSteps(many)), many);
}

// A text with a zero inside is stored up to the zero, so that it reads back cut there and
// every text after it stays in its own field; the step after it is read whole.
TEST(StepBlob, ATextWithAZeroInsideIsStoredUpToIt) {
    DrawStep cut = Line();
    // The explicit length keeps the inner zero; from the bare literal the string would end at
    // "ab".
    cut.remark = std::string("ab\0cd", 5);
    cut.params[2] = std::string("{\0}", 3);
    const StepList steps = {cut, Line()};
    const StepList read = DeserializeSteps(SerializeSteps(steps));
    ASSERT_EQ(read.size(), 2u);
    DrawStep expected = Line();
    expected.remark = "ab";
    expected.params[2] = "{";
    EXPECT_EQ(read[0], expected);
    EXPECT_EQ(read[1], Line());
}

TEST(StepBlob, NoMoreThan32767StepsAreRead) {
    plat::ByteWriter w;
    w.i32(1);
    w.i32(40000);
    for (int i = 0; i < 40000; ++i) {
        w.i32(1);
        // Ten zeros are an empty remark and nine empty parameters. All 40000 steps are really
        // present, so the limit ends the reading, not the end of the bytes.
        w.zeros(10);
    }
    EXPECT_EQ(DeserializeSteps(w.data()).size(), 32767u);
}

}  // namespace
