/*
 * Exercises the runtime's block allocator and the byte set, integer array and text blocks built on
 * it. Each test works on the allocator of the fixture's runtime. Blocks are made through the
 * allocator, the Make functions or a notification, then checked by size, raw bytes or the live
 * count. An rt::Block ties a block to its allocator for a scope, while raw pointers are freed by
 * hand. The last test goes the other way and feeds hand-written headers to the readers.
 */
#include "runtime/blocks.h"
#include "tests/runtime/runtime_fixture.h"

#include <cstring>

namespace {

std::vector<std::uint8_t> BytesOf(const void* block, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(block);
    return {p, p + n};
}

TEST_F(RuntimeTest, BlocksComeZeroedAndAreCountedUntilFreed) {
    rt::Allocator& a = runtime.allocator();
    void* b1 = a.allocate(16);
    // A request for zero bytes still yields a real block: it is not null, counts as live and must
    // be freed like any other.
    void* b0 = a.allocate(0);
    ASSERT_TRUE(b1 && b0);
    EXPECT_EQ(BytesOf(b1, 16), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(a.sizeOf(b1), 16u);
    EXPECT_EQ(a.liveBlocks(), 2u);
    EXPECT_TRUE(a.free(b1));
    EXPECT_TRUE(a.free(b0));
    EXPECT_EQ(a.liveBlocks(), 0u);
}

TEST_F(RuntimeTest, FreesOfForeignOrFreedBlocksAreRefused) {
    rt::Allocator& a = runtime.allocator();
    int local = 0;
    void* b = a.allocate(4);
    EXPECT_TRUE(a.free(b));
    EXPECT_FALSE(a.free(b));
    EXPECT_FALSE(a.free(&local));
    EXPECT_FALSE(a.free(nullptr));
    // Four frees were tried and one worked. The second free of b and the free of a stack address
    // count as refused; the null free returns false but is not counted.
    expectedRefusedFrees = 2;  // none is no error
}

TEST_F(RuntimeTest, NotificationServicesAllocateAndFree) {
    std::intptr_t b = rt::Runtime::Notify(kServiceAllocate, 24, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(runtime.allocator().sizeOf(reinterpret_cast<void*>(b)), 24u);
    EXPECT_EQ(rt::Runtime::Notify(kServiceAllocate, -1, 0), 0) << "a negative size gets nothing";
    rt::Runtime::Notify(kServiceFree, b, 0);
    rt::Runtime::Notify(kServiceFree, 0, 0);
    EXPECT_EQ(rt::Runtime::Notify(9999, 1, 2), 0);
}

TEST_F(RuntimeTest, BlockLayouts) {
    rt::Allocator& a = runtime.allocator();
    const std::uint8_t content[] = {0xAE, 0xBA, 0x00, 0x0B, 0x7F};
    rt::Block bytes(a, rt::MakeByteSet(a, content));
    // The layout is a dimension count of 1, the length 5, then the bytes: 4 + 4 + 5 = 13, with the
    // integers in little-endian order.
    EXPECT_EQ(BytesOf(bytes.get(), 13),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 5, 0, 0, 0, 0xAE, 0xBA, 0x00, 0x0B, 0x7F}));

    const std::int32_t values[] = {2, -1, 0x01020304};
    rt::Block array(a, rt::MakeIntArray(a, values));
    EXPECT_EQ(BytesOf(array.get(), 20),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                         4, 3, 2, 1}));

    // The view is 9 bytes long with a zero at index 4, so 4 bytes and a terminator remain, which
    // gives the size of 5.
    rt::Block text(a, rt::MakeText(a, std::string_view("\xCE\xC4\xB5\xB5\0tail", 9)));
    EXPECT_EQ(a.sizeOf(text.get()), 5u) << "cut at the zero byte";
    EXPECT_STREQ(static_cast<const char*>(text.get()), "\xCE\xC4\xB5\xB5");

    EXPECT_EQ(rt::MakeByteSet(a, {}), nullptr);
    EXPECT_EQ(rt::MakeText(a, ""), nullptr);
    // Only bytes, array and text are live: the two empty inputs gave null and left no block
    // behind.
    EXPECT_EQ(a.liveBlocks(), 3u);
}

TEST_F(RuntimeTest, ReadingBlocksChecksTheirHeaders) {
    rt::Allocator& a = runtime.allocator();
    struct Case {
        const char* what;
        std::vector<std::int32_t> words;
        bool valid;
    } cases[] = {
        {"empty", {1, 0}, true},
        {"two values", {1, 2, 7, 8}, true},
        {"spare room", {1, 1, 7, 8}, true},
        {"count past the block", {1, 9, 7, 8}, false},
        {"negative count", {1, -1}, false},
        {"two dimensions", {2, 1, 1, 5}, false},
        {"header only half there", {1}, false},
    };
    for (const Case& c : cases) {
        // The block is exactly as long as the words, so its size is what the count is checked
        // against. For {1, 9, 7, 8} that is 16 bytes: nine integers need 8 + 36, and even nine
        // single bytes need 8 + 9 = 17, so both readers refuse it.
        rt::Block b(a, a.allocate(4 * c.words.size()));
        std::memcpy(b.get(), c.words.data(), 4 * c.words.size());
        auto* p = static_cast<const std::uint8_t*>(b.get());
        EXPECT_EQ(rt::ReadIntArray(a, p).has_value(), c.valid) << c.what;
        EXPECT_EQ(rt::ReadByteSet(a, p).has_value(), c.valid) << c.what;
    }
    // These words form a valid empty header, as the first case shows. They are refused because the
    // allocator did not hand out this address.
    std::int32_t foreign[] = {1, 0};
    EXPECT_FALSE(rt::ReadIntArray(a, reinterpret_cast<std::uint8_t*>(foreign)));
    EXPECT_FALSE(rt::ReadByteSet(a, reinterpret_cast<std::uint8_t*>(foreign)));
    EXPECT_EQ(rt::ReadByteSet(a, nullptr), plat::Bytes{}) << "none is the empty byte set";
    // Null means different things to the two readers: an empty byte set above, but no value at all
    // for an integer array.
    EXPECT_FALSE(rt::ReadIntArray(a, nullptr));
}

}  // namespace
