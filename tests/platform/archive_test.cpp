/*
 * Pins down the byte format that ByteWriter and ByteReader share, the errors raised on bad input,
 * and how the writer's buffer grows, moves and is reused. The short tests compare raw bytes or
 * read them back, and an Archive moves the position of the reader it wraps. The two long tests run
 * WriteStep, which sends each field to the writer and, encoded by hand, to an expected vector that
 * must match. A change to the format therefore has to be made in WriteStep as well as in the
 * literal bytes.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

using plat::ArchiveException;
using plat::ByteReader;
using plat::ByteWriter;
using plat::Bytes;

TEST(Archive, FieldsAreLittleEndianAndReadBack) {
    ByteWriter w;
    w.u8(0x12);
    w.u16(0x3456);
    w.i32(-2);
    // The text goes out as a 32-bit byte length and then its characters with no terminator, so
    // "ab" takes six bytes.
    w.text("ab");
    EXPECT_EQ(w.data(), (Bytes{0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 'b'}));
    ByteReader r(w.data());
    EXPECT_EQ(r.u8(), 0x12);
    EXPECT_EQ(r.u16(), 0x3456);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.text(), "ab");
    EXPECT_TRUE(r.atEnd());
}

TEST(Archive, ReadsPastTheEndThrowEndOfFile) {
    Bytes b{1, 2, 3};
    ByteReader r(b);
    EXPECT_EQ(r.u16(), 0x0201);
    try {
        // One byte is left after the u16 and this read needs four.
        r.u32();
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.kind(), ArchiveException::EndOfFile);
    }
    // A failed read consumes nothing.
    EXPECT_EQ(r.position(), 2u);
}

TEST(Archive, CountFormSwitchesAt0xFFFF) {
    struct Case { std::uint32_t n; Bytes bytes; };
    // 0xFFFF marks the long form, so it cannot stand for itself in two bytes: from there on the
    // marker is followed by the count in 32 bits. 0x10000 gives FF FF, then 00 00 01 00.
    for (const Case& c : {Case{0, {0, 0}}, Case{0xFFFE, {0xFE, 0xFF}},
                          Case{0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
                          Case{0x10000, {0xFF, 0xFF, 0, 0, 1, 0}}}) {
        ByteWriter w;
        w.count(c.n);
        EXPECT_EQ(w.data(), c.bytes) << c.n;
    }
}

TEST(Archive, OversizedCountsAndLengthsFailBeforeAllocating) {
    ByteWriter w;
    // The count takes six bytes and nothing follows it, so the reader has no bytes left for even
    // one element.
    w.count(0x7FFFFFFF);
    ByteReader r(w.data());
    EXPECT_THROW(r.count(4), ArchiveException);

    ByteWriter t;
    t.i32(0x7FFFFFF0);
    t.bytes("abc");
    ByteReader rt(t.data());
    EXPECT_THROW(rt.text(), ArchiveException);

    Bytes none;
    ByteReader e(none);
    // Four times this count is 2^64 + 4, more than 64 bits hold, and the reader is empty. Zero
    // elements need no bytes, so they pass even here.
    EXPECT_THROW(e.requireElements(0x4000000000000001ull, 4), ArchiveException);
    EXPECT_NO_THROW(e.requireElements(0, 4));
}

TEST(Archive, ReadPositionSeeksBack) {
    Bytes b{1, 0, 0, 0, 2, 0, 0, 0};
    ByteReader r(b);
    plat::Archive ar(r);
    EXPECT_TRUE(ar.IsLoading());
    auto at = ar.GetReadPosition();
    EXPECT_EQ(r.i32(), 1);
    ar.Seek(at);
    EXPECT_EQ(r.i32(), 1);
    // Neither a negative nor a zero skip moves the position: it stays at 4, where the second value
    // starts.
    ar.Skip(-5);
    ar.Skip(0);
    EXPECT_EQ(r.i32(), 2);
    EXPECT_THROW(ar.Seek(9), ArchiveException);
}

namespace {

// Step i of a long, mixed run of fields, written through the writer and spelt out byte by
// byte into the expected stream.
void WriteStep(ByteWriter& w, Bytes& expected, std::uint32_t i) {
    const auto le = [&](std::uint64_t v, int n) {
        for (int k = 0; k < n; ++k) expected.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    // Large steps wrap round 64 bits, which is well defined for unsigned values, and both sides
    // encode the same v.
    const std::uint64_t v = 0x0123456789ABCDEFull * (i + 1);
    switch (i % 7) {
    case 0: w.u8(static_cast<std::uint8_t>(v)); le(v, 1); break;
    case 1: w.i16(static_cast<std::int16_t>(v)); le(v, 2); break;
    case 2: w.i32(static_cast<std::int32_t>(v)); le(v, 4); break;
    case 3: w.u64(v); le(v, 8); break;
    case 4: {
        // The length can be zero, as at step 46, where only the four length bytes are written.
        const std::string s(i % 23, static_cast<char>('a' + i % 26));
        w.text(s);
        le(s.size(), 4);
        expected.insert(expected.end(), s.begin(), s.end());
        break;
    }
    case 5: {
        // Now and then a block longer than the writer makes ready at a time.
        const Bytes b(i % 50 == 5 ? 70000 + i % 11 : i % 37, static_cast<std::uint8_t>(i));
        w.bytes(b);
        expected.insert(expected.end(), b.begin(), b.end());
        break;
    }
    default:
        w.zeros(i % 41);
        expected.insert(expected.end(), i % 41, 0);
        break;
    }
}

}  // namespace

// The writer makes room ahead of its cursor in steps: fields that straddle the room
// reserved up front or made ready, blocks larger than a step, and looks at the data
// between writes must all leave exactly the bytes written, in order.
TEST(Archive, WriterKeepsEveryByteAcrossItsGrowth) {
    struct Case {
        const char* what;
        std::size_t reserveFirst;
        std::uint32_t steps;
        std::uint32_t lookEvery;  // 0: never look at data() on the way
    };
    for (const Case& c : {Case{"nothing written", 0, 0, 0}, Case{"nothing written, room reserved", 4096, 0, 0},
                          Case{"a record across the reserved room", 10, 6, 0},
                          Case{"exactly the reserved room", 15, 3, 0},
                          Case{"many steps, no reserve", 0, 30000, 0},
                          Case{"many steps, a small reserve", 1000, 30000, 0},
                          Case{"many steps, a large reserve", 1 << 20, 30000, 0},
                          Case{"looking at the data on the way", 100, 5000, 97}}) {
        SCOPED_TRACE(c.what);
        ByteWriter w;
        w.reserve(c.reserveFirst);
        Bytes expected;
        for (std::uint32_t i = 0; i < c.steps; ++i) {
            WriteStep(w, expected, i);
            ASSERT_EQ(w.size(), expected.size()) << "step " << i;
            // Testing lookEvery first keeps a zero from reaching the modulo.
            if (c.lookEvery && i % c.lookEvery == 0) {
                ASSERT_EQ(w.data(), expected) << "step " << i;
                w.reserve(i % 300);
            }
        }
        const ByteWriter copy = w;
        ByteWriter moved = std::move(w);
        // A moved-from writer must report itself empty, as must one whose bytes were taken.
        EXPECT_EQ(w.size(), 0u);
        EXPECT_EQ(copy.size(), expected.size());
        EXPECT_EQ(moved.take(), expected);
        EXPECT_EQ(moved.size(), 0u);
        EXPECT_TRUE(moved.take().empty());
        ByteWriter again = copy;
        EXPECT_EQ(again.data(), expected);
        // Patching and writing on after a copy touch the copy alone.
        if (!expected.empty()) {
            ByteWriter patched = copy;
            patched.u32(7);
            patched.patchU32(patched.size() - 4, 0x01020304);
            Bytes withPatch = expected;
            for (std::uint8_t b : {4, 3, 2, 1}) withPatch.push_back(b);
            EXPECT_EQ(patched.take(), withPatch);
            EXPECT_EQ(again.data(), expected);
        }
    }
}

TEST(Archive, WriterIntoKeptRoomWritesTheSameBytesThere) {
    struct Case {
        const char* what;
        std::size_t heldBefore;  // bytes the buffer held, all 0xAB
        std::size_t roomBefore;  // and its capacity
        std::uint32_t steps;
    };
    for (const Case& c : {Case{"an empty buffer", 0, 0, 3000}, Case{"room and no bytes", 0, 1 << 20, 3000},
                          Case{"old bytes, more room than needed", 50000, 1 << 20, 3000},
                          Case{"old bytes, too little room", 100, 256, 3000},
                          Case{"old bytes, nothing written", 500, 1000, 0}}) {
        SCOPED_TRACE(c.what);
        Bytes room;
        room.reserve(c.roomBefore);
        // The old bytes are not zero, so a field the writer skipped over, zeros() included, would
        // show in the output. Reserving first lets this fill stay in the same block.
        room.assign(c.heldBefore, 0xAB);
        const std::uint8_t* block = room.data();
        Bytes expected;
        ByteWriter w(std::move(room));
        EXPECT_EQ(w.size(), 0u);
        for (std::uint32_t i = 0; i < c.steps; ++i) WriteStep(w, expected, i);
        const Bytes out = w.take();
        EXPECT_EQ(out, expected);
        // What fits is written where the bytes already were: no new block is mapped.
        if (c.roomBefore >= expected.size() + 65536) {
            EXPECT_EQ(out.data(), block);
        }
    }
}

TEST(Archive, PatchOutsideTheWrittenDataThrows) {
    ByteWriter w;
    EXPECT_THROW(w.patchU32(0, 1), ArchiveException);
    w.reserve(64);
    w.u16(1);
    // Reserved room does not count: a patch needs four bytes already written, and there are two.
    EXPECT_THROW(w.patchU32(0, 1), ArchiveException);
    w.u16(2);
    EXPECT_NO_THROW(w.patchU32(0, 0x05060708));
    EXPECT_THROW(w.patchU32(1, 1), ArchiveException);
    // Here offset + 4 wraps round to 2, which would pass a bound check made on that sum.
    EXPECT_THROW(w.patchU32(std::size_t(-2), 1), ArchiveException);
    EXPECT_EQ(w.data(), (Bytes{8, 7, 6, 5}));
}
