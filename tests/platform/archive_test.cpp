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
    ar.Skip(-5);
    ar.Skip(0);
    EXPECT_EQ(r.i32(), 2);
    EXPECT_THROW(ar.Seek(9), ArchiveException);
}
