/*
 * Tests the base figure object: its byte record, copying, property list, mapping of drawing
 * coordinates and default answers to messages. Record builds the expected bytes by hand, Write and
 * Read go through the object's own serialization, and comparing the two pins the format down to
 * the byte. The FigureLeakTest fixture holds the counts handles_ and objects_, against which a
 * failed read is checked for handles or objects left behind. The two tests at the end need no
 * figure: they check the device mapping and the packed adjuster words on their own.
 */
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/basecom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/datamanager.h"
#include "platform/archive.h"
#include "platform/gbk.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The defaults describe a newly constructed object, so Record({}) is what an untouched CBaseCom
// writes: eleven int32 up to linkLength (44 bytes), the list length (4) and the list type (2), 50
// bytes in all. Lengths are held apart from the data so that a test can make them disagree.
struct RecordFields {
    std::int32_t version = 1;
    std::int32_t typeCode = 1;
    std::int32_t flags = 0;
    CRect rect;
    std::int32_t layer = 0;
    std::int32_t reserved = 0;
    std::int32_t rotation = 0;
    std::int32_t linkLength = 0;  // written as given; the bytes follow when above 0
    std::string link;
    std::int32_t listLength = -1;
    std::uint16_t listType = 0;
    Bytes list;
};

// A base record built field by field, independently of the code under test.
Bytes Record(const RecordFields& f) {
    plat::ByteWriter w;
    w.i32(f.version);
    w.i32(f.typeCode);
    w.i32(f.flags);
    w.i32(f.rect.left);
    w.i32(f.rect.top);
    w.i32(f.rect.right);
    w.i32(f.rect.bottom);
    w.i32(f.layer);
    w.i32(f.reserved);
    w.i32(f.rotation);
    w.i32(f.linkLength);
    w.bytes(f.link);
    w.i32(f.listLength);
    // The type word is written even when the length is -1, so a record without a list still ends
    // in six bytes for it.
    w.u16(f.listType);
    w.bytes(f.list);
    return w.take();
}

using figuretest::Write;

// On a refused record object is null, while consumed still tells how far the reader got and
// thereby which field stopped it.
struct ReadResult {
    std::unique_ptr<CBaseCom> object;
    std::size_t consumed;
};

ReadResult Read(const Bytes& bytes) {
    ReadResult result{nullptr, 0};
    result.object = figuretest::Read(bytes, &result.consumed);
    return result;
}

// Two entries, each a little-endian 16-bit key, a 16-bit size and then the data: key 2 with four
// bytes, 0x10 to 0x40, and key 3 with two zero bytes. That makes 4 + 4 + 4 + 2 = 14 bytes.
const Bytes kTwoProps{2, 0, 4, 0, 0x10, 0x20, 0x30, 0x40, 3, 0, 2, 0, 0, 0};

class BaseComTest : public FigureLeakTest {};

TEST_F(BaseComTest, ABareObjectWritesFiftyBytes) {
    CBaseCom object;
    const Bytes bytes = Write(object);
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(bytes, Record({}));
    // Having no list is stored as length -1 and type 0, which differs from a list that exists but
    // is empty (length 0, type 8).
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST_F(BaseComTest, FieldsAreWrittenInRecordOrder) {
    CBaseCom object;
    object.flags = OF_ROTATE | OF_LOCKED;
    object.rect = {10, 20, 300, 400};
    object.layer = 7;
    object.reserved = 0x55;
    object.rotation = 450;
    object.linkName = plat::Gbk("第二页");
    RecordFields f;
    f.flags = OF_ROTATE | OF_LOCKED;
    f.rect = {10, 20, 300, 400};
    f.layer = 7;
    f.reserved = 0x55;
    f.rotation = 450;
    f.link = plat::Gbk("第二页");
    // The length counts GBK bytes, not characters: these three characters take six bytes, and no
    // closing zero is stored.
    f.linkLength = static_cast<std::int32_t>(f.link.size());
    const Bytes bytes = Write(object);
    EXPECT_EQ(bytes, Record(f));
    // reserved follows layer.
    EXPECT_EQ(bytes[28], 7);
    // Version, type code, flags and the four rectangle edges are seven int32, which puts layer at
    // byte 28 and reserved at byte 32. Both values fit in the low byte, which comes first.
    EXPECT_EQ(bytes[32], 0x55);
}

TEST_F(BaseComTest, RecordsReadBackAndWriteAgainByteForByte) {
    RecordFields withList;
    withList.listLength = static_cast<std::int32_t>(kTwoProps.size());
    withList.listType = DM_PROPLIST;
    withList.list = kTwoProps;
    RecordFields withLink;
    withLink.link = plat::Gbk("目录");
    withLink.linkLength = static_cast<std::int32_t>(withLink.link.size());
    RecordFields everything = withList;
    everything.flags = OF_MIRROR_H | OF_MIRROR_V | OF_LOCKED | OF_ROTATE;
    everything.rect = {-5, -6, 70000, 80000};
    everything.layer = -3;
    everything.reserved = -1;
    everything.rotation = 3599;
    everything.link = withLink.link;
    everything.linkLength = withLink.linkLength;
    RecordFields creatorBits = withList;
    // The value is 0x4100 on top of the list type 8. The reader has to carry the extra bits along,
    // or the record written back would differ in its type word.
    creatorBits.listType = 0x4108;

    const std::pair<const char*, RecordFields> cases[] = {
        {"bare", {}},
        {"property list with data", withList},
        {"link name", withLink},
        {"every field", everything},
        {"creator's type bits", creatorBits},
    };
    for (const auto& [name, fields] : cases) {
        SCOPED_TRACE(name);
        const Bytes record = Record(fields);
        ReadResult r = Read(record);
        ASSERT_TRUE(r.object);
        // Reading exactly to the end matters because records follow one another in a stream: a
        // byte too few or too many would shift whatever comes next.
        EXPECT_EQ(r.consumed, record.size());
        EXPECT_EQ(Write(*r.object), record);
    }
}

TEST_F(BaseComTest, ReadingFillsTheFields) {
    RecordFields f;
    f.version = 0;  // read like version 1
    f.flags = OF_LOCKED;
    f.rect = {1, 2, 3, 4};
    f.layer = 5;
    f.reserved = 6;
    f.rotation = 7;
    // The explicit size 5 is needed, since a std::string built from the bare literal would end at
    // the embedded zero.
    f.link = std::string("ab\0cd", 5);  // the text ends at the first zero byte
    // All five bytes must be consumed although just "ab" is kept. If the reader stopped at the
    // zero, the list length would be taken from the wrong place and the property checks below
    // would fail.
    f.linkLength = 5;
    f.listLength = static_cast<std::int32_t>(kTwoProps.size());
    f.listType = DM_PROPLIST;
    f.list = kTwoProps;
    ReadResult r = Read(Record(f));
    ASSERT_TRUE(r.object);
    const CBaseCom& o = *r.object;
    EXPECT_EQ(o.flags, OF_LOCKED);
    EXPECT_EQ(o.rect, (CRect{1, 2, 3, 4}));
    EXPECT_EQ(o.layer, 5);
    EXPECT_EQ(o.reserved, 6);
    EXPECT_EQ(o.rotation, 7);
    EXPECT_EQ(o.linkName, "ab");
    std::uint16_t n = 0;
    const std::uint8_t* p = o.GetProperty(PROPKEY_ADJUSTERS, &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + n), (Bytes{0x10, 0x20, 0x30, 0x40}));
    EXPECT_NE(o.GetProperty(PROPKEY_PROGRAM, &n), nullptr);
    // Two zero bytes are still data: the property is found with size 2, unlike a key that was
    // stored without data.
    EXPECT_EQ(n, 2);
}

TEST_F(BaseComTest, LinkLengthsOfZeroOrBelowReadNothing) {
    for (std::int32_t length : {0, -1, -100}) {
        SCOPED_TRACE(length);
        RecordFields f;
        f.linkLength = length;
        // No link bytes follow here, so the record stays at 50 bytes for each length. A negative
        // length must neither move the reader backwards nor be taken as a huge unsigned count.
        const Bytes record = Record(f);
        ReadResult r = Read(record);
        ASSERT_TRUE(r.object);
        EXPECT_TRUE(r.object->linkName.empty());
        EXPECT_EQ(r.consumed, 50u);
        EXPECT_EQ(r.object->propList, 0u);
    }
}

TEST_F(BaseComTest, AnEmptiedListIsWrittenWithLengthZero) {
    CBaseCom object;
    ASSERT_TRUE(object.SetProperty(PROPKEY_TEXTS, "abc", 3));
    // Null data with size 0 removes the key but not the list itself. The object keeps its handle,
    // so the record shows length 0 and type 8 instead of -1 and 0.
    ASSERT_TRUE(object.SetProperty(PROPKEY_TEXTS, nullptr, 0));
    const Bytes bytes = Write(object);
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{0, 0, 0, 0, 8, 0}));
    // Read back, the list has no data, so it is written as none.
    ReadResult r = Read(bytes);
    // The first round trip is therefore not byte for byte: length 0 is read into a handle marked
    // DM_NODATA, and writing that handle gives -1 and type 0, the record of an object without a
    // list.
    ASSERT_TRUE(r.object);
    EXPECT_NE(r.object->propList, 0u);
    EXPECT_EQ(g_dataManager->GetHandleType(r.object->propList), DM_PROPLIST | DM_NODATA);
    EXPECT_EQ(Write(*r.object), Record({}));
}

TEST_F(BaseComTest, TheReaderChecksVersionAndTypeCode) {
    struct Case {
        std::int32_t version;
        std::int32_t typeCode;
        bool read;
        std::size_t consumed;
    };
    // The last column shows where reading stops: 4 bytes when the version is refused, 8 when the
    // type code is, 50 for a whole record. Code 0x00010001 passes because its low 16 bits are 1,
    // whereas -1 has 0xFFFF there and names no class.
    const Case cases[] = {
        {0, 1, true, 50},  {1, 1, true, 50},           {2, 1, false, 4},  {-1, 1, false, 4},
        {1, 3, false, 8},  {1, 0, false, 8},           {1, 12, false, 8}, {1, 0x00010001, true, 50},
        {1, -1, false, 8}, {0x7FFFFFFF, 1, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << " code " << c.typeCode);
        RecordFields f;
        f.version = c.version;
        f.typeCode = c.typeCode;
        ReadResult r = Read(Record(f));
        EXPECT_EQ(r.object != nullptr, c.read);
        EXPECT_EQ(r.consumed, c.consumed);
        if (r.object) {
            EXPECT_EQ(r.object->GetRuntimeClass(), &CBaseCom::classRecord);
        }
    }
}

TEST_F(BaseComTest, TheRegistryComparesSixteenBits) {
    EXPECT_EQ(FindClassByTypeCode(1), &CBaseCom::classRecord);
    EXPECT_EQ(CBaseCom::classRecord.typeCode, 1);
    for (int code : {0, 3, 12, 0xFFFF}) EXPECT_EQ(FindClassByTypeCode(code), nullptr) << code;
    // The range mixes registered and unassigned codes, so the upper half must be ignored in both
    // cases: 0x10001 finds the same class as 1, and 0x10003 finds none, just like 3.
    for (int code = 0; code <= 12; ++code) {
        EXPECT_EQ(FindClassByTypeCode(code | 0x10000), FindClassByTypeCode(code)) << code;
        EXPECT_EQ(FindClassByTypeCode(code | 0x7FFF0000), FindClassByTypeCode(code)) << code;
    }
    RegisterFigureClasses();  // again: nothing changes
    EXPECT_EQ(FindClassByTypeCode(1), &CBaseCom::classRecord);
}

TEST_F(BaseComTest, ACutRecordGivesNoObjectAndLeaksNothing) {
    RecordFields f;
    f.link = plat::Gbk("页");
    f.linkLength = static_cast<std::int32_t>(f.link.size());
    f.listLength = static_cast<std::int32_t>(kTwoProps.size());
    f.listType = DM_PROPLIST;
    f.list = kTwoProps;
    const Bytes record = Record(f);
    // The record has 50 + 2 + 14 = 66 bytes, so the cuts run from 0 to 65 and fall inside each
    // field, the link text and the list data. A cut within the list matters most for the counts,
    // as the object already exists by then.
    for (std::size_t n = 0; n < record.size(); ++n) {
        SCOPED_TRACE(n);
        ReadResult r = Read(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(r.object);
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_);
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_);
    }
    // The complete record reads, so the failures above come from the cuts and not from its
    // content.
    EXPECT_TRUE(Read(record).object);
}

TEST_F(BaseComTest, OversizedLengthsFailTheRecord) {
    RecordFields bigLink;
    // The link length asks for 2147483647 bytes and the list length for 100, where the list case
    // has 14 + 20 = 34 left. Both must fail on what is really there, without trusting the stated
    // length.
    bigLink.linkLength = 0x7FFFFFFF;
    RecordFields bigList;
    bigList.listLength = 100;
    bigList.listType = DM_PROPLIST;
    bigList.list = kTwoProps;
    const std::pair<const char*, RecordFields> cases[] = {{"link name", bigLink}, {"property list", bigList}};
    for (const auto& [name, fields] : cases) {
        SCOPED_TRACE(name);
        Bytes record = Record(fields);
        record.resize(record.size() + 20, 0);  // more bytes, still too few
        EXPECT_FALSE(Read(record).object);
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_);
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_);
    }
}

// Only -1 means no list; another negative length reads no bytes and gives an empty list,
// so the object is kept.
TEST_F(BaseComTest, ANegativeListLengthGivesAnEmptyList) {
    RecordFields negativeList;
    negativeList.listLength = -2;
    negativeList.listType = DM_PROPLIST;
    ReadResult r = Read(Record(negativeList));
    ASSERT_TRUE(r.object);
    EXPECT_EQ(r.object->GetProperty(PROPKEY_TEXTS, nullptr), nullptr);
    // The list must be usable and not merely present, so a property is stored in it after the
    // read.
    EXPECT_TRUE(r.object->SetProperty(PROPKEY_TEXTS, "a", 1));
}

TEST_F(BaseComTest, AClonedObjectHasTheSameContentAndItsOwnIdentity) {
    CBaseCom source;
    source.flags = OF_LOCKED | OF_ROTATE | OF_MIRROR_H | OF_MIRROR_V | OF_FLIP;
    source.rect = {100, 200, 900, 700};
    source.layer = 4;
    source.reserved = 9;
    source.rotation = 1350;
    source.linkName = plat::Gbk("下一页");
    ASSERT_TRUE(source.SetProperty(PROPKEY_ADJUSTERS, "\x01\x02\x03\x04", 4));
    // Null data with a size other than 0 stores the key without data. The copy has to carry such
    // an entry too, which the comparison of the raw list bytes covers.
    ASSERT_TRUE(source.SetProperty(PROPKEY_PROGRAM, nullptr, 1));

    std::unique_ptr<CBaseCom> clone = CloneObject(source);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetRuntimeClass(), source.GetRuntimeClass());
    EXPECT_EQ(clone->flags, source.flags);
    EXPECT_EQ(clone->rect, source.rect);
    EXPECT_EQ(clone->layer, source.layer);
    EXPECT_EQ(clone->reserved, source.reserved);
    EXPECT_EQ(clone->rotation, source.rotation);
    EXPECT_EQ(clone->linkName, source.linkName);
    // Different handles with equal bytes mean that the list was duplicated. Sharing one handle
    // would let a change to either object reach the other and would have both destructors release
    // it.
    EXPECT_NE(clone->propList, source.propList);
    std::uint32_t a = 0, b = 0;
    const std::uint8_t* pa = g_dataManager->GetData(source.propList, &a);
    const std::uint8_t* pb = g_dataManager->GetData(clone->propList, &b);
    EXPECT_EQ(Bytes(pa, pa + a), Bytes(pb, pb + b));
    // The serial number is not part of the record: the clone gets a later one, and yet both
    // objects write the same bytes.
    EXPECT_GT(clone->SerialNumber(), source.SerialNumber());
    EXPECT_EQ(Write(*clone), Write(source));

    // Restoring the source from the clone.
    source.rect = {0, 0, 1, 1};
    ASSERT_TRUE(source.SetProperty(PROPKEY_ADJUSTERS, "\x09", 1));
    // The first argument is the target. The source has just been given another rectangle and a
    // shorter adjuster property, so both must be overwritten for the records to match again.
    ASSERT_TRUE(CopyObjectState(source, *clone));
    EXPECT_EQ(Write(source), Write(*clone));
}

// A class outside the registry, to check what depends on the type code.
class CUnlistedCom : public CBaseCom {
    DECLARE_FIGURE_CLASS(CUnlistedCom);
};
IMPLEMENT_FIGURE_CLASS(CUnlistedCom, CBaseCom)

TEST_F(BaseComTest, CopyingNeedsTheSameClass) {
    CBaseCom base;
    CUnlistedCom other;
    EXPECT_FALSE(CopyObjectState(base, other));
    EXPECT_FALSE(CopyObjectState(other, base));
    // Copying an object onto itself is refused as well, although the class is the same.
    EXPECT_FALSE(CopyObjectState(base, base));
    // Cloning works from the object's class record and not from the type code, so a class that the
    // registry cannot find is cloned as itself and not as its base.
    std::unique_ptr<CBaseCom> clone = CloneObject(other);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetRuntimeClass(), &CUnlistedCom::classRecord);
    EXPECT_EQ(CUnlistedCom::classRecord.baseClass, &CBaseCom::classRecord);
}

TEST_F(BaseComTest, TypeNames) {
    CBaseCom base;
    ASSERT_NE(GetTypeName(base), nullptr);
    EXPECT_EQ(std::string(GetTypeName(base)), plat::Gbk("基础对象"));
    CUnlistedCom unlisted;
    // The name depends on the type code, so an unregistered class gets null and not the name of
    // its base class. Callers have to test for that before building a string.
    EXPECT_EQ(GetTypeName(unlisted), nullptr);
}

TEST_F(BaseComTest, NewObjectsAreResetAndNumberedInOrder) {
    CBaseCom a;
    CBaseCom b;
    EXPECT_LT(a.SerialNumber(), b.SerialNumber());
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.propList, 0u);
    EXPECT_EQ(a.rect, CRect{});
    // An object made through the class record draws from the same sequence of serial numbers as
    // those constructed directly.
    auto made = CBaseCom::classRecord.CreateObject();
    ASSERT_TRUE(made);
    EXPECT_GT(made->SerialNumber(), b.SerialNumber());

    a.flags = 5;
    a.rect = {1, 2, 3, 4};
    a.linkName = "x";
    a.rotation = 9;
    a.layer = 2;
    a.reserved = 3;
    // The test keeps its own copy of the handle, because ResetObject sets propList back to 0
    // without releasing it. After the reset this copy is the one way left to release the list;
    // without that the handle would leak.
    const std::uint32_t list = g_dataManager->NewHandle(DM_PROPLIST);
    a.propList = list;
    a.ResetObject();
    EXPECT_EQ(Write(a), Record({}));
    EXPECT_NE(g_dataManager->GetHandleType(list), 0) << "ResetObject releases nothing";
    g_dataManager->ReleaseHandle(list);
}

TEST_F(BaseComTest, PropertiesThroughTheObject) {
    CBaseCom object;
    // The preset 99 shows that a failed lookup really writes 0 to the size and does not just leave
    // it alone.
    std::uint16_t n = 99;
    EXPECT_EQ(object.GetProperty(PROPKEY_POINTS, &n), nullptr);
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(object.SetProperty(PROPKEY_POINTS, "abc", 3));
    // No list existed before; the first SetProperty creates it.
    EXPECT_EQ(g_dataManager->GetHandleType(object.propList), DM_PROPLIST);
    ASSERT_TRUE(object.SetProperty(PROPKEY_TEXTS, nullptr, 1));
    // A key without data reads as absent.
    n = 99;
    EXPECT_EQ(object.GetProperty(PROPKEY_TEXTS, &n), nullptr);
    EXPECT_EQ(n, 0);
    const std::uint8_t* p = object.GetProperty(PROPKEY_POINTS, &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), n), "abc");
    // The size is refused before any data is read, which the call relies on: the literal is far
    // shorter than 0xFFFD bytes.
    EXPECT_FALSE(object.SetProperty(PROPKEY_POINTS, "x", 0xFFFD));
    // The object's destructor releases the list (checked by the fixture).
}

TEST_F(BaseComTest, DrawingCoordinatesMapOntoTheRectangle) {
    struct Case {
        const char* name;
        std::int32_t flags;
        CPoint draw;
        CPoint expected;
    };
    // rect (100, 200)-(900, 600): 800 wide, 400 high; drawn at origin (10, 20).
    const Case cases[] = {
        {"origin", 0, {0, 0}, {10, 20}},
        {"far corner", 0, {8191, 8191}, {810, 420}},
        {"middle rounds half away", 0, {4096, 4096}, {10 + 400, 20 + 200}},
        {"mirrored left to right", OF_MIRROR_H, {0, 0}, {810, 20}},
        {"mirrored far corner", OF_MIRROR_H, {8191, 8191}, {10, 420}},
        {"mirrored top to bottom", OF_MIRROR_V, {0, 0}, {10, 420}},
        {"mirrored both", OF_MIRROR_H | OF_MIRROR_V, {0, 8191}, {810, 20}},
    };
    // The object supplies the size and the mirror bits, the caller the position: the rectangle
    // starts at (100, 200), yet results count from (10, 20). Mirroring acts on the drawing
    // coordinate before scaling, so x = 0 becomes 8191, then 800, then 810. MapDrawPointToRect
    // must agree when its rectangle has the same size and place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseCom object;
        object.rect = {100, 200, 900, 600};
        object.flags = c.flags;
        EXPECT_EQ(object.MapDrawPoint(c.draw, {10, 20}), c.expected);
        const CRect at{10, 20, 810, 420};
        EXPECT_EQ(object.MapDrawPointToRect(c.draw, at), c.expected);
    }
    // Stored rectangles may span more than int32 can: the result saturates.
    CBaseCom huge;
    huge.rect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(huge.MapDrawPoint({8191, 0}, {INT32_MAX, 0}), (CPoint{INT32_MAX, 0}));
    // The edges add up to -1, and half of that is cut towards zero. Halving the width first would
    // need a span that does not fit in an int32.
    EXPECT_EQ(huge.Centre(), (CPoint{0, 0}));
    CBaseCom flat;
    flat.rect = {5, 5, 5, 5};
    // With no width or height, each drawing coordinate lands on the origin.
    EXPECT_EQ(flat.MapDrawPoint({8191, 8191}, {5, 5}), (CPoint{5, 5}));
    // MulDiv: 1 * 800 / 8191 = 0.0977 -> 0; 4095 * 800 / 8191 = 399.95 -> 400.
    CBaseCom object;
    object.rect = {0, 0, 800, 400};
    EXPECT_EQ(object.MapDrawPoint({1, 4095}, {0, 0}), (CPoint{0, 200}));
    EXPECT_EQ(object.MapDrawPoint({4095, 1}, {0, 0}), (CPoint{400, 0}));
    // Mirroring a point far outside 0..8191 saturates instead of overflowing.
    CBaseCom mirrored;
    mirrored.rect = {0, 0, 8191, 8191};
    mirrored.flags = OF_MIRROR_H | OF_MIRROR_V;
    // Mirroring computes 8191 - INT32_MIN = 2147491839, which is above INT32_MAX and so has to be
    // clamped.
    EXPECT_EQ(mirrored.MapDrawPoint({INT32_MIN, INT32_MIN}, {0, 0}), (CPoint{INT32_MAX, INT32_MAX}));
    EXPECT_EQ(mirrored.MapDrawPointToRect({INT32_MIN, 0}, {0, 0, 8191, 8191}), (CPoint{INT32_MAX, 8191}));
}

TEST_F(BaseComTest, BaseMessagesAnswer) {
    CBaseCom object;
    EXPECT_EQ(object.OnMessage(OM_DRAW, nullptr, nullptr), OMR_NOTHANDLED);
    EXPECT_EQ(object.OnMessage(OM_GETREGION, nullptr, nullptr), OMR_NOTHANDLED);
    EXPECT_EQ(object.OnMessage(OM_ADJUSTEND, nullptr, nullptr), 0);
    const CRect device{10, 10, 50, 40};
    const CPoint inside{20, 20};
    const CPoint outside{60, 20};
    ViewMouseContext press{nullptr, &inside, &device, &device, HIT_NONE};
    // The press reports twice: the return value names the action to start, and hitCode, written
    // back into the context, names the part that was hit.
    EXPECT_EQ(object.OnMessage(OM_MOUSEDOWN, &press, nullptr), OMR_MOVE);
    EXPECT_EQ(press.hitCode, HIT_BODY);
    press.point = &outside;
    EXPECT_EQ(object.OnMessage(OM_MOUSEDOWN, &press, nullptr), -1);
    // The earlier press left HIT_BODY in the context, so a miss must write HIT_NONE over it.
    EXPECT_EQ(press.hitCode, HIT_NONE);
    ViewHitContext hit{nullptr, &device, &device, &inside, nullptr, HITMODE_TEST};
    EXPECT_EQ(object.OnMessage(OM_HITTEST, &hit, nullptr), 0);
    hit.point = &outside;
    EXPECT_EQ(object.OnMessage(OM_HITTEST, &hit, nullptr), -1);
    object.rect = {1, 2, 3, 4};
    CRect bounds;
    EXPECT_EQ(object.OnMessage(OM_GETBOUNDS, &bounds, nullptr), 0);
    EXPECT_EQ(bounds, object.rect);
    EXPECT_EQ(object.MakeMetafile(), nullptr);
}

// Records the mapping calls the way a device context would keep them.
struct FakeDc {
    int mode = 1;
    // The origins start at -1 so that a forgotten call shows up: the expected window origin is (0,
    // 0), which a zero default would hide.
    CPoint viewportOrg{-1, -1}, windowOrg{-1, -1};
    CSize viewportExt, windowExt;
    int SetMapMode(int m) { return std::exchange(mode, m); }
    void SetViewportOrg(int x, int y) { viewportOrg = {x, y}; }
    void SetWindowOrg(int x, int y) { windowOrg = {x, y}; }
    void SetViewportExt(int cx, int cy) { viewportExt = {cx, cy}; }
    void SetWindowExt(int cx, int cy) { windowExt = {cx, cy}; }
};

TEST(DrawMapping, SpansTheDeviceRectangleWithDrawingCoordinates) {
    struct Case {
        CRect device;
        CSize viewportExt;
    };
    const Case cases[] = {
        {{10, 20, 110, 70}, {100, 50}},
        {{10, 20, 10, 20}, {1, 1}},  // empty: extents of 1
        {{10, 20, 10, 90}, {1, 70}},
    };
    // Both axes span 8191 window units, while the viewport extent is the rectangle's size with a
    // minimum of 1 per axis. A rectangle 0 wide and 70 high gives (1, 70), which avoids scaling by
    // a zero extent.
    for (const Case& c : cases) {
        FakeDc dc;
        SetDrawMapping(dc, c.device);
        EXPECT_EQ(dc.mode, 8);
        EXPECT_EQ(dc.viewportOrg, (CPoint{c.device.left, c.device.top}));
        EXPECT_EQ(dc.viewportExt, c.viewportExt);
        EXPECT_EQ(dc.windowExt, (CSize{8191, 8191}));
        EXPECT_EQ(dc.windowOrg, (CPoint{0, 0}));
    }
}

TEST(AdjusterWords, PositionKindAndDirection) {
    const std::uint8_t bytes[] = {0xFF, 0x3F, 0x00, 0x80};  // x = 0x3FFF, y = 0x8000
    // Each 16-bit word holds a position in its low 13 bits and a small number in the top three.
    // 0x3FFF splits into 0x1FFF and 1, 0x8000 into 0 and 4; the number is the kind in the x word
    // and the direction in the y word.
    const AdjusterFields a = DecodeAdjusterWords(bytes);
    EXPECT_EQ(a.pos, (CPoint{0x1FFF, 0}));
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.direction, 4);
    // The top bits 0xE000 stay and the old position 0x123 is replaced by 5. Below, 2 << 13 is
    // 0x4000, and with 0x1FFF added this gives 0x5FFF.
    EXPECT_EQ(WithAdjusterPos(0xE123, 5), 0xE005);
    EXPECT_EQ(MakeAdjusterWord(8191, 2), 0x5FFF);
}

}  // namespace
