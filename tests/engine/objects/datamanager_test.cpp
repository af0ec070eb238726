/*
 * Exercises a store of numbered byte blocks, from issuing ids and growing blocks to property
 * records and the stream form of a handle. Bytes enter through InsertData, SetProp or a reading
 * archive, and are compared as whole vectors so that a misplaced or stale byte shows. Most tables
 * build a fresh store per case, because ids, capacities and live counts depend on what came
 * before; the capacity steps instead share one handle and must run in order. Property records are
 * a little-endian 16-bit key, a 16-bit length and the data, which is why the expected bytes are
 * spelled out by hand.
 */
#include "engine/objects/datamanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// GetBlockCapacity counts the block header along with the data, so expectations are given in data
// bytes and H is added when comparing.
constexpr std::uint32_t H = CStorageAllocer::kBlockHeaderSize;

// Returns an empty vector both for a handle that has no data and for one whose block has length 0.
// Tests that must tell the two apart look at the type word or at the pointer from GetData instead.
Bytes DataOf(const CDataManger& dm, std::uint32_t id) {
    std::uint32_t n = 0;
    const std::uint8_t* p = dm.GetData(id, &n);
    return p ? Bytes(p, p + n) : Bytes{};
}

// A property-list handle whose data is exactly the given bytes.
std::uint32_t ListWith(CDataManger& dm, const Bytes& raw) {
    // The bytes go in through InsertData and not SetProp, so a list may hold truncated or
    // otherwise malformed records. With empty input the handle keeps its DM_NODATA flag.
    std::uint32_t id = dm.NewHandle(DM_PROPLIST);
    if (!raw.empty()) {
        // EXPECT and not ASSERT, because the fatal assertions of googletest need a function
        // returning void.
        EXPECT_TRUE(dm.InsertData(id, 0, raw.data(), static_cast<std::uint32_t>(raw.size())));
    }
    return id;
}

// Two handles get ids 1 and 2, then one is released. Releasing 2 after it held data makes the next
// id 2 again; in the other three cases the next id is 3, so a released lower id leaves a gap.
TEST(DataManager, IdsStartAtOneAndTheHighestIsReissuedOnlyWhenItHeldData) {
    struct Case {
        const char* name;
        bool releaseHighest;  // else the lower of the two
        bool heldData;
        std::uint32_t nextId;
    };
    const Case cases[] = {
        {"highest with data", true, true, 2},
        {"highest without data", true, false, 3},
        {"lower with data", false, true, 3},
        {"lower without data", false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        const std::uint32_t a = dm.NewHandle(0);
        const std::uint32_t b = dm.NewHandle(0);
        EXPECT_EQ(a, 1u);
        EXPECT_EQ(b, 2u);
        const std::uint32_t victim = c.releaseHighest ? b : a;
        if (c.heldData) {
            ASSERT_TRUE(dm.InsertData(victim, 0, "x", 1));
        }
        dm.ReleaseHandle(victim);
        EXPECT_EQ(dm.NewHandle(0), c.nextId);
        // Two handles, less the released one, plus the new one: the count is 2 whichever id was
        // handed out.
        EXPECT_EQ(dm.LiveHandleCount(), 2u);
    }
}

TEST(DataManager, UnknownIdsFailWithoutEffect) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(DM_PROPLIST);
    // 0 is the value a slot has when it holds no handle, and 7 was not issued, since the only
    // handle here has id 1.
    for (std::uint32_t bad : {0u, 7u}) {
        EXPECT_EQ(dm.GetHandleType(bad), 0);
        EXPECT_EQ(dm.SetHandleType(bad, 1), 0);
        // Starts at a nonzero value so that the check below proves GetData writes the length even
        // when it fails.
        std::uint32_t n = 99;
        EXPECT_EQ(dm.GetData(bad, &n), nullptr);
        EXPECT_EQ(n, 0u);
        EXPECT_FALSE(dm.InsertData(bad, 0, "a", 1));
        EXPECT_FALSE(dm.ClearData(bad, true));
        EXPECT_FALSE(dm.SetProp(bad, 2, "a", 1, true));
        dm.ReleaseHandle(bad);
    }
    EXPECT_EQ(dm.LiveHandleCount(), 1u);
    EXPECT_EQ(dm.GetHandleType(id), DM_PROPLIST | DM_NODATA);
}

TEST(DataManager, TypeWordAndNoDataFlag) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(DM_PROPLIST);
    // The no-data flag 0x0002 is added to the requested 0x0008 by the store. The first insertion
    // takes it away again, which leaves 0x0008.
    EXPECT_EQ(dm.GetHandleType(id), 0x000A);
    std::uint32_t n = 5;
    EXPECT_EQ(dm.GetData(id, &n), nullptr);
    EXPECT_EQ(n, 0u);
    ASSERT_TRUE(dm.InsertData(id, 0, "ab", 2));
    EXPECT_EQ(dm.GetHandleType(id), 0x0008);
    // SetHandleType replaces the whole word and returns the previous one, so a caller that wants
    // to keep a bit must pass it again.
    EXPECT_EQ(dm.SetHandleType(id, 0x0108), 0x0008);
    EXPECT_EQ(dm.GetHandleType(id), 0x0108);
    EXPECT_EQ(dm.GetRefCount(id), 1u);
    // Clearing keeps the block: the handle never goes back to having no data.
    ASSERT_TRUE(dm.ClearData(id, true));
    EXPECT_EQ(dm.GetHandleType(id) & DM_NODATA, 0);
    // A pointer together with length 0 is the state of an emptied handle. Code that takes a
    // non-null pointer to mean there are bytes to read would be wrong here.
    EXPECT_NE(dm.GetData(id, &n), nullptr);
    EXPECT_EQ(n, 0u);
}

// The reserve is ten bytes. Growing past the capacity allocates the new length plus ten, as in 6 +
// 10 = 16 and 17 + 10 = 27. Shrinking reallocates only when more than ten bytes would be spare:
// length 17 in 27 stays, length 16 in 27 has eleven spare and becomes 26.
TEST(DataManager, BlocksGrowWithTheReserveAndShrinkOnlyBeyondIt) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(0);
    struct Step {
        const char* what;
        std::function<bool()> op;
        std::uint32_t length;
        std::uint32_t capacity;  // data bytes of the allocation
    };
    const Step steps[] = {
        {"first data is allocated exactly", [&] { return dm.InsertData(id, 0, nullptr, 5); }, 5, 5},
        {"growing adds the reserve", [&] { return dm.InsertData(id, 5, "x", 1); }, 6, 16},
        {"the reserve is used up first", [&] { return dm.InsertData(id, 6, nullptr, 10); }, 16, 16},
        {"then it grows again", [&] { return dm.InsertData(id, 0, "y", 1); }, 17, 27},
        {"filling the reserve", [&] { return dm.InsertData(id, 17, nullptr, 10); }, 27, 27},
        {"ten spare bytes are kept", [&] { return dm.DeleteData(id, 0, 10); }, 17, 27},
        {"eleven are given back", [&] { return dm.DeleteData(id, 0, 1); }, 16, 26},
        {"clearing keeps the capacity", [&] { return dm.ClearData(id, false); }, 0, 26},
        {"giving back keeps only the reserve", [&] { return dm.ClearData(id, true); }, 0, 10},
        {"resizing up within the capacity", [&] { return dm.ResizeData(id, 10); }, 10, 10},
        {"resizing down within the reserve", [&] { return dm.ResizeData(id, 3); }, 3, 10},
        {"replacing larger", [&] { return dm.ReplaceData(id, 1, 1, "abcdefghij", 10); }, 12, 22},
        {"replacing smaller", [&] { return dm.ReplaceData(id, 1, 10, "z", 1); }, 3, 13},
    };
    // Each step starts from the length and capacity the previous one left, so inserting, removing
    // or reordering a step changes the numbers after it. ASSERT stops at the first failed
    // operation, as later expectations would then mean nothing.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.op());
        EXPECT_EQ(dm.GetDataLength(id), s.length);
        EXPECT_EQ(dm.GetBlockCapacity(id), H + s.capacity);
    }
}

// A null source means different things: InsertData fills with zeros, while ReplaceData only
// removes the old range and ignores the new length, so replacing 2 bytes at 1 with a null source
// of length 5 leaves "ade". Inserting 0 bytes at 9 succeeds without padding the data up to 9.
// Deleting 100 bytes at 3 removes the two that exist, but a start at the end, 5, fails.
TEST(DataManager, DataOperationsMoveAndZeroBytes) {
    struct Case {
        const char* name;
        std::function<bool(CDataManger&, std::uint32_t)> op;
        bool ok;
        Bytes after;
    };
    const Case cases[] = {
        {"insert in the middle", [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 2, "XY", 2); }, true,
         {'a', 'b', 'X', 'Y', 'c', 'd', 'e'}},
        {"insert zeros", [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 1, nullptr, 2); }, true,
         {'a', 0, 0, 'b', 'c', 'd', 'e'}},
        {"insert beyond the end", [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 7, "Z", 1); }, true,
         {'a', 'b', 'c', 'd', 'e', 0, 0, 'Z'}},
        {"insert nothing", [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 9, "Z", 0); }, true,
         {'a', 'b', 'c', 'd', 'e'}},
        {"delete is cut to the end", [](CDataManger& d, std::uint32_t i) { return d.DeleteData(i, 3, 100); }, true,
         {'a', 'b', 'c'}},
        {"delete at the end fails", [](CDataManger& d, std::uint32_t i) { return d.DeleteData(i, 5, 1); }, false,
         {'a', 'b', 'c', 'd', 'e'}},
        {"replace growing", [](CDataManger& d, std::uint32_t i) { return d.ReplaceData(i, 1, 2, "1234", 4); }, true,
         {'a', '1', '2', '3', '4', 'd', 'e'}},
        {"replace shrinking", [](CDataManger& d, std::uint32_t i) { return d.ReplaceData(i, 1, 3, "1", 1); }, true,
         {'a', '1', 'e'}},
        {"replace nothing old inserts", [](CDataManger& d, std::uint32_t i) { return d.ReplaceData(i, 1, 0, "1", 1); },
         true, {'a', '1', 'b', 'c', 'd', 'e'}},
        {"replace without source deletes",
         [](CDataManger& d, std::uint32_t i) { return d.ReplaceData(i, 1, 2, nullptr, 5); }, true, {'a', 'd', 'e'}},
        {"resize up appends zeros", [](CDataManger& d, std::uint32_t i) { return d.ResizeData(i, 7); }, true,
         {'a', 'b', 'c', 'd', 'e', 0, 0}},
        {"resize down cuts", [](CDataManger& d, std::uint32_t i) { return d.ResizeData(i, 2); }, true, {'a', 'b'}},
        {"a source inside the block",
         [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 0, d.GetData(i) + 3, 2); }, true,
         {'d', 'e', 'a', 'b', 'c', 'd', 'e'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        const std::uint32_t id = dm.NewHandle(0);
        // The first insertion allocates exactly five bytes, so a case that lengthens the data must
        // also grow the block. For the source inside the block this matters most: 'd' and 'e' have
        // to be taken correctly although the block grows and its content shifts by two.
        ASSERT_TRUE(dm.InsertData(id, 0, "abcde", 5));
        EXPECT_EQ(c.op(dm, id), c.ok);
        EXPECT_EQ(DataOf(dm, id), c.after);
    }
}

TEST(DataManager, StaleReserveBytesNeverReappear) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(0);
    // 0xFF differs from the zero that gap bytes must read as, so old content showing through is
    // visible.
    const Bytes ff(16, 0xFF);
    ASSERT_TRUE(dm.InsertData(id, 0, ff.data(), 16));
    ASSERT_TRUE(dm.ResizeData(id, 10));  // keeps the capacity
    // Bytes 10 to 15 still lie in the allocation from the first insertion. Growing back over them
    // needs no new block, so they must be zeroed explicitly.
    ASSERT_TRUE(dm.ResizeData(id, 16));
    Bytes expected(10, 0xFF);
    expected.resize(16, 0);
    EXPECT_EQ(DataOf(dm, id), expected);
    ASSERT_TRUE(dm.ClearData(id, false));
    // The length is 0 here, so inserting at 3 makes bytes 0 to 2 a gap inside the kept capacity.
    ASSERT_TRUE(dm.InsertData(id, 3, "Q", 1));
    EXPECT_EQ(DataOf(dm, id), (Bytes{0, 0, 0, 'Q'}));

    // Growing within the block it already has: the bytes regained from the reserve were
    // the old content's and must read as zero.
    const std::uint32_t kept = dm.NewHandle(0);
    ASSERT_TRUE(dm.InsertData(kept, 0, ff.data(), 16));
    ASSERT_TRUE(dm.ClearData(kept, false));
    ASSERT_TRUE(dm.InsertData(kept, 10, "Q", 1));
    Bytes gap(10, 0);
    gap.push_back('Q');
    EXPECT_EQ(DataOf(dm, kept), gap);
    // Eleven bytes less nine leaves length 2. Inserting at 8 then makes bytes 2 to 7 the gap and
    // gives length 9.
    ASSERT_TRUE(dm.DeleteData(kept, 2, 9));
    ASSERT_TRUE(dm.InsertData(kept, 8, "R", 1));
    EXPECT_EQ(DataOf(dm, kept), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 'R'}));
}

TEST(DataManager, NoDataHandles) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(0);
    EXPECT_FALSE(dm.DeleteData(id, 0, 1));
    // Deleting nothing succeeds even without data, whereas deleting one byte fails because
    // position 0 is already the end.
    EXPECT_TRUE(dm.DeleteData(id, 0, 0));
    EXPECT_TRUE(dm.ClearData(id, true));
    EXPECT_EQ(dm.GetHandleType(id), DM_NODATA);
    // The first insertion allocates pos + n bytes.
    ASSERT_TRUE(dm.InsertData(id, 2, "ab", 2));
    EXPECT_EQ(DataOf(dm, id), (Bytes{0, 0, 'a', 'b'}));
}

// Every operation gets its own list holding key 2 with the data 'a', so key 2 tests changes to a
// present record and key 3 tests adding one. The same-length SetProp matters because it would
// write in place without resizing the block.
TEST(DataManager, ReadOnlyHandlesRefuseEveryChange) {
    using Op = std::function<bool(CDataManger&, std::uint32_t)>;
    const std::pair<const char*, Op> ops[] = {
        {"InsertData", [](CDataManger& d, std::uint32_t i) { return d.InsertData(i, 0, "z", 1); }},
        {"ReplaceData", [](CDataManger& d, std::uint32_t i) { return d.ReplaceData(i, 0, 1, "zz", 2); }},
        {"DeleteData", [](CDataManger& d, std::uint32_t i) { return d.DeleteData(i, 0, 1); }},
        {"ResizeData", [](CDataManger& d, std::uint32_t i) { return d.ResizeData(i, 1); }},
        {"ClearData", [](CDataManger& d, std::uint32_t i) { return d.ClearData(i, true); }},
        {"SetProp changed", [](CDataManger& d, std::uint32_t i) { return d.SetProp(i, 2, "zz", 2, true); }},
        {"SetProp same length", [](CDataManger& d, std::uint32_t i) { return d.SetProp(i, 2, "z", 1, true); }},
        {"SetProp new key", [](CDataManger& d, std::uint32_t i) { return d.SetProp(i, 3, "z", 1, true); }},
        {"SetProp delete", [](CDataManger& d, std::uint32_t i) { return d.SetProp(i, 2, nullptr, 0, true); }},
        {"DeleteProp", [](CDataManger& d, std::uint32_t i) { return d.DeleteProp(i, 2); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        CDataManger dm;
        const std::uint32_t id = ListWith(dm, {2, 0, 1, 0, 'a'});
        // The flag is set after filling the list, since InsertData would refuse afterwards.
        // DM_PROPLIST is passed again because the whole word is replaced.
        dm.SetHandleType(id, DM_PROPLIST | DM_READONLY);
        // Comparing the capacity as well catches an operation that resizes the block before it
        // refuses.
        const std::uint32_t capacity = dm.GetBlockCapacity(id);
        EXPECT_FALSE(op(dm, id));
        EXPECT_EQ(DataOf(dm, id), (Bytes{2, 0, 1, 0, 'a'}));
        EXPECT_EQ(dm.GetBlockCapacity(id), capacity);
    }
}

TEST(DataManager, PropertyRecordsAreAppendedReplacedAndDeletedInOrder) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(DM_PROPLIST);
    ASSERT_TRUE(dm.SetProp(id, 2, "ab", 2, true));
    ASSERT_TRUE(dm.SetProp(id, 3, "cdefg", 5, true));
    ASSERT_TRUE(dm.SetProp(id, 4, "h", 1, true));
    // The three records take 4 + 2, 4 + 5 and 4 + 1 bytes, 20 in all, with no padding or
    // terminator between or after them.
    EXPECT_EQ(DataOf(dm, id), (Bytes{2, 0, 2, 0, 'a', 'b', 3, 0, 5, 0, 'c', 'd', 'e', 'f', 'g', 4, 0, 1, 0, 'h'}));

    const std::uint8_t* p = nullptr;
    EXPECT_EQ(dm.GetProp(id, 3, &p), 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 5), "cdefg");
    // An absent key answers 0 and also resets the pointer, which still pointed at "cdefg" from the
    // call before.
    EXPECT_EQ(dm.GetProp(id, 9, &p), 0);
    EXPECT_EQ(p, nullptr);

    // Same length: in place, the block untouched.
    const std::uint8_t* before = dm.GetData(id);
    const std::uint32_t capacity = dm.GetBlockCapacity(id);
    ASSERT_TRUE(dm.SetProp(id, 3, "CDEFG", 5, true));
    EXPECT_EQ(dm.GetData(id), before);
    EXPECT_EQ(dm.GetBlockCapacity(id), capacity);

    // Another length keeps the others intact and in order.
    ASSERT_TRUE(dm.SetProp(id, 3, "XYZ", 3, false));
    EXPECT_EQ(DataOf(dm, id), (Bytes{2, 0, 2, 0, 'a', 'b', 3, 0, 3, 0, 'X', 'Y', 'Z', 4, 0, 1, 0, 'h'}));

    // Deleting the first record moves the longer ones behind it to the front.
    ASSERT_TRUE(dm.DeleteProp(id, 2));
    EXPECT_EQ(DataOf(dm, id), (Bytes{3, 0, 3, 0, 'X', 'Y', 'Z', 4, 0, 1, 0, 'h'}));
    EXPECT_FALSE(dm.DeleteProp(id, 2));

    // Length 0 deletes.
    ASSERT_TRUE(dm.SetProp(id, 4, "q", 0, true));
    EXPECT_EQ(DataOf(dm, id), (Bytes{3, 0, 3, 0, 'X', 'Y', 'Z'}));
}

// Lengths of 0xFFFD and up cannot be stored as data, because the record walk steps over only the
// head for them and would read the data as further records. The sources are far shorter than those
// lengths, so the refusal must come before any copying. A null source is accepted only with length
// 1, which stands for a key without data.
TEST(DataManager, SetPropRefusals) {
    struct Case {
        const char* name;
        std::uint16_t key;
        const char* src;
        std::uint16_t n;
        bool create;
        bool ok;
    };
    const Case cases[] = {
        {"absent without create", 7, "zz", 2, false, false},
        {"length 0xFFFD", 7, "zz", 0xFFFD, true, false},
        {"length 0xFFFF over a present key", 2, "zz", 0xFFFF, true, false},
        {"present with data, no source", 2, nullptr, 2, true, false},
        {"absent, no source, length 2", 7, nullptr, 2, true, false},
        {"no-data key given data", 5, "z", 1, true, false},
        {"no-data key given length 2", 5, nullptr, 2, true, false},
        {"no-data key kept as it is", 5, nullptr, 1, true, true},
    };
    // Key 2 holds "ab" and key 5 is a key without data, its length word being 0xFFFE.
    const Bytes list{2, 0, 2, 0, 'a', 'b', 5, 0, 0xFE, 0xFF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        const std::uint32_t id = ListWith(dm, list);
        EXPECT_EQ(dm.SetProp(id, c.key, c.src, c.n, c.create), c.ok);
        EXPECT_EQ(DataOf(dm, id), list);
    }
    // A handle whose type lacks DM_PROPLIST is refused, and it still has no data afterwards, so
    // the refusal comes before a block is allocated.
    CDataManger dm;
    const std::uint32_t plain = dm.NewHandle(0);
    EXPECT_FALSE(dm.SetProp(plain, 2, "a", 1, true));
    EXPECT_EQ(dm.GetProp(plain, 2, nullptr), 0);
    EXPECT_EQ(dm.GetHandleType(plain), DM_NODATA);
}

TEST(DataManager, KeysWithoutData) {
    CDataManger dm;
    const std::uint32_t id = dm.NewHandle(DM_PROPLIST);
    ASSERT_TRUE(dm.SetProp(id, 4, nullptr, 1, true));
    EXPECT_EQ(DataOf(dm, id), (Bytes{4, 0, 0xFE, 0xFF}));
    // A non-null start value shows that GetProp clears the pointer for a key without data; only
    // the returned length tells such a key from an absent one.
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(1);
    EXPECT_EQ(dm.GetProp(id, 4, &p), PROP_NODATA);
    EXPECT_EQ(p, nullptr);
    ASSERT_TRUE(dm.SetProp(id, 2, "ab", 2, true));
    ASSERT_TRUE(dm.DeleteProp(id, 4));
    EXPECT_EQ(DataOf(dm, id), (Bytes{2, 0, 2, 0, 'a', 'b'}));
}

// The walk ends at the first record whose head or data does not fit in the remaining bytes.
// Records before it stay usable and those behind it count as absent. Length 0xFFFC is still an
// ordinary length, so with one data byte the record is broken, while 0xFFFD moves the walk on by
// the four head bytes to key 3.
TEST(DataManager, MalformedListsAreSearchedUpToTheBrokenRecord) {
    struct Case {
        const char* name;
        Bytes list;
        std::uint16_t key;
        std::uint16_t length;  // what GetProp answers
    };
    const Bytes good{2, 0, 1, 0, 'a'};
    auto with = [&](Bytes tail) {
        Bytes b = good;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    const Case cases[] = {
        {"record before a truncated one", with({3, 0, 9, 0, 'x', 'y'}), 2, 1},
        {"truncated record", with({3, 0, 9, 0, 'x', 'y'}), 3, 0},
        {"key behind one trailing byte", with({7}), 7, 0},
        {"key behind three trailing bytes", with({3, 0, 1}), 3, 0},
        {"0xFFFF reads as no data", Bytes{2, 0, 0xFF, 0xFF, 3, 0, 1, 0, 'z'}, 2, 0xFFFF},
        {"and the walk steps over its head only", Bytes{2, 0, 0xFD, 0xFF, 3, 0, 1, 0, 'z'}, 3, 1},
        {"oversized length", Bytes{2, 0, 0xFC, 0xFF, 'a'}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        const std::uint32_t id = ListWith(dm, c.list);
        EXPECT_EQ(dm.GetProp(id, c.key, nullptr), c.length);
        // DeleteProp must find exactly the keys GetProp finds, so a nonzero answer predicts its
        // result.
        EXPECT_EQ(dm.DeleteProp(id, c.key), c.length != 0);
    }
    // A new record behind an unreadable tail could never be found: the set fails.
    CDataManger dm;
    const std::uint32_t id = ListWith(dm, with({3, 0, 1}));
    EXPECT_FALSE(dm.SetProp(id, 9, "q", 1, true));
    EXPECT_EQ(DataOf(dm, id), with({3, 0, 1}));
    // Key 2 lies before the broken tail and keeps its length, so it is overwritten in place.
    EXPECT_TRUE(dm.SetProp(id, 2, "b", 1, true));
}

// ---------------------------------------------------------------------------------------
// The handle stream form

Bytes Store(CDataManger& dm, std::uint32_t slot) {
    // The archive's direction follows from what it is built on: a writer stores the handle, a
    // reader loads it, both through SerializeHandle.
    plat::ByteWriter w;
    plat::Archive ar(w);
    EXPECT_TRUE(dm.SerializeHandle(slot, ar));
    return w.take();
}

TEST(DataManager, HandlesAreWrittenInTheirStreamForm) {
    CDataManger dm;
    const std::uint32_t withData = dm.NewHandle(DM_PROPLIST);
    ASSERT_TRUE(dm.SetProp(withData, 2, "\x01\x02", 2, true));
    // Deleting its only record leaves this handle with a block of length 0, so it is written with
    // length 0 and its type, not with the -1 of a missing handle.
    const std::uint32_t cleared = dm.NewHandle(DM_PROPLIST);
    ASSERT_TRUE(dm.SetProp(cleared, 2, "x", 1, true));
    ASSERT_TRUE(dm.DeleteProp(cleared, 2));
    struct Case {
        const char* name;
        std::uint32_t slot;
        Bytes bytes;
    };
    // The form is a 32-bit length, a 16-bit type word and the data, little-endian. For the handle
    // with data, 6 is the length, 8 the type, and the six bytes after them are the record for key
    // 2.
    const Case cases[] = {
        {"no handle", 0, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"unknown handle", 77, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"handle without data", dm.NewHandle(DM_PROPLIST), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"handle with data", withData, {6, 0, 0, 0, 8, 0, 2, 0, 2, 0, 1, 2}},
        {"emptied handle", cleared, {0, 0, 0, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Store(dm, c.slot), c.bytes);
    }
}

TEST(DataManager, HandlesAreReadFromTheirStreamForm) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool slotSet;
        std::uint16_t type;
        Bytes data;
    };
    const Case cases[] = {
        {"no handle", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, false, 0, {}},
        {"empty data", {0, 0, 0, 0, 8, 0}, true, 0x000A, {}},
        {"data", {3, 0, 0, 0, 8, 0, 'a', 'b', 'c'}, true, 0x0008, {'a', 'b', 'c'}},
        {"creator's bits kept", {1, 0, 0, 0, 0x18, 0x40, 'a'}, true, 0x4018, {'a'}},
        {"read-only data is still filled in", {1, 0, 0, 0, 0x0C, 0, 'a'}, true, 0x000C, {'a'}},
        // Only -1 means no handle; any other negative length reads no data and gives a new,
        // empty handle.
        {"negative length", {0xFE, 0xFF, 0xFF, 0xFF, 0x0A, 0}, true, 0x000A, {}},
        {"most negative length", {0, 0, 0, 0x80, 0x08, 0}, true, 0x000A, {}},
    };
    // Loading into a slot that already has a handle must not leak it: the live count ends at 1 or
    // 0, not one higher. A length of 0 yields a handle flagged as having no data, so type 8 comes
    // back as 0x000A.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        std::uint32_t slot = dm.NewHandle(DM_PROPLIST);  // an old list is released
        ASSERT_TRUE(dm.InsertData(slot, 0, "old", 3));
        plat::ByteReader r(c.bytes);
        plat::Archive ar(r);
        EXPECT_TRUE(dm.SerializeHandle(slot, ar));
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(slot != 0, c.slotSet);
        EXPECT_EQ(dm.LiveHandleCount(), c.slotSet ? 1u : 0u);
        EXPECT_EQ(dm.GetHandleType(slot), c.type);
        EXPECT_EQ(DataOf(dm, slot), c.data);
        // Read back without data, a handle is written as having none.
        const Bytes none{0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
        // The round trip is therefore not exact for empty data: length 0 is read, but -1 with type
        // 0 is written.
        EXPECT_EQ(Store(dm, slot), c.data.empty() ? none : c.bytes);
    }
}

// The length is checked against the bytes left before it is used, so 0x7FFFFFFF with one byte
// behind it throws and does not ask for two gigabytes. The slot and the live count stay at 0,
// which shows no half-built handle remains.
TEST(DataManager, MalformedHandleStreamsFailBeforeAllocating) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"length cut", {0xFF, 0xFF, 0xFF}},
        {"type cut", {0, 0, 0, 0, 8}},
        {"data cut", {5, 0, 0, 0, 8, 0, 'a', 'b', 'c'}},
        {"length far beyond the data", {0xFF, 0xFF, 0xFF, 0x7F, 8, 0, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataManger dm;
        std::uint32_t slot = 0;
        plat::ByteReader r(c.bytes);
        plat::Archive ar(r);
        EXPECT_THROW(dm.SerializeHandle(slot, ar), plat::ArchiveException);
        EXPECT_EQ(slot, 0u);
        EXPECT_EQ(dm.LiveHandleCount(), 0u);
    }
}

TEST(DataManager, TheEngineStoreIsOne) {
    EXPECT_EQ(&*g_dataManager, &DataManager());
    // This store outlives the test and other code may hold handles in it, so counts are compared
    // with the starting value and the new handle is released.
    const std::size_t live = g_dataManager->LiveHandleCount();
    const std::uint32_t id = g_dataManager->NewHandle(DM_PROPLIST);
    EXPECT_EQ(g_dataManager->LiveHandleCount(), live + 1);
    g_dataManager->ReleaseHandle(id);
    EXPECT_EQ(g_dataManager->LiveHandleCount(), live);
}

}  // namespace
