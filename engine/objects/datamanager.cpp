/*
 * Stores byte data under numeric ids in two layers that share those ids: handles_ maps an id to a
 * word with the reference count in the high 16 bits and the type in the low 16, and blocks_ maps
 * it to the bytes. A handle starts without a block and carries DM_NODATA until an insert or a
 * stream read makes one. Edits pass the Writable check, then shift bytes and set the length
 * through ReallocBlock, which may move the block, so data pointers must be fetched again
 * afterwards. Property lists are key and length records packed into such a block, found by walking
 * from its start.
 */
#include "engine/objects/datamanager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "platform/archive.h"

namespace {

// Data lengths are stored as int32 in block headers and streams; the reserve must fit too.
constexpr std::uint64_t kMaxDataLength =
    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) - CStorageAllocer::kGrowthReserve;

// Tells whether p lies in the half-open range from base to base + size. std::less and
// std::less_equal give a total order even for pointers into unrelated arrays, where the built-in
// operators promise none.
bool PointsInto(const void* p, const std::uint8_t* base, std::size_t size) {
    if (!p || !base) return false;
    auto* q = static_cast<const std::uint8_t*>(p);
    std::less_equal<const std::uint8_t*> le;
    std::less<const std::uint8_t*> lt;
    return le(base, q) && lt(q, base + size);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CStorageAllocer

CStorageAllocer::CStorageAllocer() { blocks_.reserve(kInitialBuckets); }

CStorageAllocer::~CStorageAllocer() = default;

// Puts a new array of the given capacity into b and carries over as much of the old content as
// fits. The trailing () zero-fills the array, which AllocBlock relies on. b changes only after the
// allocation has succeeded, so on failure the old bytes and capacity are still in place; the
// length is left to the caller in both cases.
bool CStorageAllocer::Allocate(Block& b, std::uint32_t capacity) {
    // At least one byte, so a block of length 0 still has an address to hand out.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(capacity, 1)]());
    if (!bytes) return false;
    if (b.bytes) std::memcpy(bytes.get(), b.bytes.get(), std::min<std::uint32_t>(static_cast<std::uint32_t>(b.length), capacity));
    b.bytes = std::move(bytes);
    b.capacity = capacity;
    return true;
}

// The const_cast lets const look-ups such as GetData hand out blocks that the editing methods then
// change.
CStorageAllocer::Block* CStorageAllocer::Find(std::uint32_t id) const {
    auto it = blocks_.find(id);
    return it == blocks_.end() ? nullptr : const_cast<Block*>(&it->second);
}

// The first allocation is exact and has no spare room; the reserve comes with the first
// reallocation. A block made with 20 bytes and grown to 24 gets capacity 34, and further growth up
// to 34 stays in place.
std::uint8_t* CStorageAllocer::AllocBlock(std::uint32_t id, std::uint32_t n) {
    if (n > kMaxDataLength) return nullptr;
    Block b;
    if (!Allocate(b, n)) return nullptr;
    b.length = static_cast<std::int32_t>(n);
    b.reserve = kGrowthReserve;
    // Taken before the move, which empties b.bytes. The array itself does not move with its owner,
    // so the address stays right.
    std::uint8_t* data = b.bytes.get();
    try {
        blocks_.insert_or_assign(id, std::move(b));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return data;
}

std::uint8_t* CStorageAllocer::GetData(std::uint32_t id) const {
    Block* b = Find(id);
    return b ? b->bytes.get() : nullptr;
}

std::uint8_t* CStorageAllocer::GetBlock(std::uint32_t id, std::uint32_t* length) const {
    Block* b = Find(id);
    *length = b ? static_cast<std::uint32_t>(b->length) : 0;
    return b ? b->bytes.get() : nullptr;
}

std::uint32_t CStorageAllocer::GetDataLength(std::uint32_t id) const {
    Block* b = Find(id);
    return b ? static_cast<std::uint32_t>(b->length) : 0;
}

std::uint32_t CStorageAllocer::GetBlockCapacity(std::uint32_t id) const {
    Block* b = Find(id);
    return b ? b->capacity + kBlockHeaderSize : 0;
}

// Without reallocation only the length field moves, anywhere up to the capacity, and no byte is
// cleared or copied. With it the call is the same as ReallocBlock.
bool CStorageAllocer::SetBlockLength(std::uint32_t id, std::uint32_t n, bool reallocate) {
    if (reallocate) return ReallocBlock(id, n);
    Block* b = Find(id);
    if (!b || n > b->capacity) return false;
    b->length = static_cast<std::int32_t>(n);
    return true;
}

// Sets the length and keeps the allocation while the spare room stays between 0 and the reserve.
// With capacity 34 and reserve 10, a length of 24 leaves 10 spare and nothing moves; 23 leaves 11,
// so a block of 33 is made. Bytes up to the smaller of the old and new lengths survive, and growth
// reads as zero.
bool CStorageAllocer::ReallocBlock(std::uint32_t id, std::uint32_t n) {
    Block* b = Find(id);
    if (!b || n > kMaxDataLength) return false;
    // Signed 64-bit arithmetic makes a length beyond the capacity come out negative instead of
    // wrapping to a large spare.
    const std::int64_t spare = static_cast<std::int64_t>(b->capacity) - n;
    if (spare < 0 || spare > b->reserve) {
        // Giving memory back is only an economy: a shrink that cannot get its smaller block
        // keeps the larger one, so callers that already moved their bytes stay consistent.
        if (!Allocate(*b, n + b->reserve) && spare < 0) return false;
    }
    const auto old = static_cast<std::uint32_t>(b->length);
    // Bytes kept in the reserve may hold what an earlier, longer content left there.
    if (n > old) std::memset(b->bytes.get() + old, 0, n - old);
    b->length = static_cast<std::int32_t>(n);
    return true;
}

// Freeing the block of the last issued id steps the counter back, so the next new handle gets that
// id again: after ids 1, 2 and 3, freeing 3 makes the next one 3. An id without a block leaves the
// counter alone.
void CStorageAllocer::FreeBlock(std::uint32_t id) {
    if (blocks_.erase(id) == 0) return;
    if (id == lastIssuedId_) --lastIssuedId_;
}

// ---------------------------------------------------------------------------------------
// CDataManger

CDataManger::CDataManger() { handles_.reserve(kInitialBuckets); }

CDataManger::~CDataManger() = default;

CDataManger& DataManager() {
    // Deliberately never destroyed: see the header.
    static CDataManger* store = new CDataManger;
    return *store;
}

// Id 0 is never a handle, so it can stand for "none". *word is left untouched on failure, and word
// may be null when just the check is wanted.
bool CDataManger::Known(std::uint32_t id, std::uint32_t* word) const {
    if (id == 0) return false;
    auto it = handles_.find(id);
    if (it == handles_.end()) return false;
    if (word) *word = it->second;
    return true;
}

// The gate for data edits: an unknown or read-only handle is refused before a byte changes.
bool CDataManger::Writable(std::uint32_t id, std::uint32_t* word) const {
    std::uint32_t w = 0;
    if (!Known(id, &w) || (w & DM_READONLY)) return false;
    if (word) *word = w;
    return true;
}

std::uint32_t CDataManger::NewHandle(std::uint16_t type) { return NewHandleWord(type)->first; }

// Issues an id with count 1 and DM_NODATA set, whatever type says, as no block exists yet. The
// returned entry stays valid until the handle is erased, even when the map grows.
std::pair<const std::uint32_t, std::uint32_t>* CDataManger::NewHandleWord(std::uint16_t type) {
    // Ids are 32 bits; skipping 0 and live ids keeps a wrapped counter from handing out
    // an id twice.
    for (;;) {
        ++lastIssuedId_;
        if (lastIssuedId_ == 0) continue;
        // try_emplace leaves an existing entry as it is and reports no insertion, so a live id
        // just sends the loop on to the next one.
        auto [it, inserted] = handles_.try_emplace(lastIssuedId_, (1u << 16) | type | DM_NODATA);
        if (inserted) return &*it;
    }
}

// Drops one reference by taking 1 from the high half: 0x00020008 becomes 0x00010008 and the type
// is unaffected. At count 1 the handle goes, and its block with it. w is a copy, so its DM_NODATA
// bit can still be tested after the erase.
void CDataManger::ReleaseHandle(std::uint32_t id) {
    std::uint32_t w = 0;
    if (!Known(id, &w)) return;
    if ((w >> 16) > 1) {
        handles_[id] = w - (1u << 16);
        return;
    }
    handles_.erase(id);
    if (!(w & DM_NODATA)) FreeBlock(id);
}

std::uint16_t CDataManger::GetHandleType(std::uint32_t id) const {
    std::uint32_t w = 0;
    return Known(id, &w) ? static_cast<std::uint16_t>(w) : 0;
}

// Returns the previous type, or 0 for an unknown id. It checks Known and not Writable, so
// DM_READONLY can be taken off again this way. The count stays: word 0x0001000A with type 0x0004
// becomes 0x00010006, keeping DM_NODATA, and 0x000A is returned.
std::uint16_t CDataManger::SetHandleType(std::uint32_t id, std::uint16_t type) {
    std::uint32_t w = 0;
    if (!Known(id, &w)) return 0;
    // Whether a block exists is the store's own knowledge; a caller's word cannot change it.
    const std::uint32_t nodata = w & DM_NODATA;
    handles_[id] = (w & 0xFFFF0000u) | (type & ~DM_NODATA) | nodata;
    return static_cast<std::uint16_t>(w);
}

std::uint32_t CDataManger::GetRefCount(std::uint32_t id) const {
    std::uint32_t w = 0;
    return Known(id, &w) ? (w >> 16) : 0;
}

// The length is zeroed first, so each failing path leaves it 0. The pointer holds until an edit
// reallocates the block or the handle is released.
std::uint8_t* CDataManger::GetData(std::uint32_t id, std::uint32_t* length) const {
    if (length) *length = 0;
    std::uint32_t w = 0;
    if (!Known(id, &w) || (w & DM_NODATA)) return nullptr;
    std::uint32_t n = 0;
    std::uint8_t* data = GetBlock(id, &n);
    if (data && length) *length = n;
    return data;
}

std::uint32_t CDataManger::GetDataLength(std::uint32_t id) const {
    std::uint32_t w = 0;
    if (!Known(id, &w) || (w & DM_NODATA)) return 0;
    return CStorageAllocer::GetDataLength(id);
}

// Opens a gap of n bytes at pos and fills it from src, or with zeros when src is null. A pos
// beyond the end extends the data: with L = 10, pos = 14 and n = 4 the length becomes 18 and bytes
// 10 to 13 are zero.
bool CDataManger::InsertData(std::uint32_t id, std::uint32_t pos, const void* src, std::uint32_t n) {
    std::uint32_t w = 0;
    if (!Writable(id, &w)) return false;
    // Even n == 0 makes a block here, of length pos, and the handle no longer counts as having no
    // data. DM_NODATA is cleared only once the block exists, so a failed allocation leaves the
    // handle as it was.
    if (w & DM_NODATA) {
        const std::uint64_t total = std::uint64_t{pos} + n;
        if (total > kMaxDataLength) return false;
        std::uint8_t* data = AllocBlock(id, static_cast<std::uint32_t>(total));
        if (!data) return false;
        handles_[id] = w & ~std::uint32_t{DM_NODATA};
        if (src && n) std::memcpy(data + pos, src, n);
        return true;
    }
    if (n == 0) return true;
    const std::uint32_t L = CStorageAllocer::GetDataLength(id);
    const std::uint64_t total = std::uint64_t{std::max(L, pos)} + n;
    if (total > kMaxDataLength) return false;
    // The source may be this very block, which the reallocation can move.
    std::vector<std::uint8_t> copy;
    if (PointsInto(src, CStorageAllocer::GetData(id), GetBlockCapacity(id))) {
        auto* s = static_cast<const std::uint8_t*>(src);
        copy.assign(s, s + n);
        src = copy.data();
    }
    if (!ReallocBlock(id, static_cast<std::uint32_t>(total))) return false;
    std::uint8_t* data = CStorageAllocer::GetData(id);
    // The ranges can overlap, hence memmove. With L = 10, pos = 4 and n = 4, the six bytes from 4
    // on move to 8.
    if (pos < L) std::memmove(data + pos + n, data + pos, L - pos);
    if (src)
        std::memcpy(data + pos, src, n);
    else
        std::memset(data + pos, 0, n);
    return true;
}

// Deleting 0 bytes succeeds on a writable handle, even one without data; otherwise pos must lie
// inside the data. A count past the end is cut: L = 10, pos = 8, n = 5 removes 2.
bool CDataManger::DeleteData(std::uint32_t id, std::uint32_t pos, std::uint32_t n) {
    std::uint32_t w = 0;
    if (!Writable(id, &w)) return false;
    if (n == 0) return true;
    if (w & DM_NODATA) return false;
    const std::uint32_t L = CStorageAllocer::GetDataLength(id);
    if (pos >= L) return false;
    n = std::min(n, L - pos);
    std::uint8_t* data = CStorageAllocer::GetData(id);
    // The tail closes up before the block shrinks, because a smaller allocation keeps just the
    // leading bytes.
    std::memmove(data + pos, data + pos + n, L - pos - n);
    return ReallocBlock(id, L - n);
}

// Swaps oldLength bytes at pos for newLength bytes of src. Nothing to replace makes it an
// insertion, which also covers a handle without a block since its length reads as 0; nothing to
// put in makes it a deletion.
bool CDataManger::ReplaceData(std::uint32_t id, std::uint32_t pos, std::uint32_t oldLength, const void* src,
                              std::uint32_t newLength) {
    std::uint32_t w = 0;
    if (!Writable(id, &w)) return false;
    const std::uint32_t L = GetDataLength(id);
    if (oldLength == 0 || pos >= L) return InsertData(id, pos, src, newLength);
    if (!src || newLength == 0) return DeleteData(id, pos, oldLength);
    if (w & DM_NODATA) return false;
    oldLength = std::min(oldLength, L - pos);
    const std::uint64_t total = std::uint64_t{L} - oldLength + newLength;
    if (total > kMaxDataLength) return false;
    std::vector<std::uint8_t> copy;
    if (PointsInto(src, CStorageAllocer::GetData(id), GetBlockCapacity(id))) {
        auto* s = static_cast<const std::uint8_t*>(src);
        copy.assign(s, s + newLength);
        src = copy.data();
    }
    // The order differs by direction: growing needs the room before the tail can move out, while
    // shrinking must pull the tail in before the block may be cut. With L = 20, pos = 4 and
    // oldLength = 6, the 10 tail bytes go from offset 10 to 14 for newLength 10, and to 6 for
    // newLength 2.
    const std::uint32_t tail = L - pos - oldLength;
    if (newLength > oldLength) {
        if (!ReallocBlock(id, static_cast<std::uint32_t>(total))) return false;
        std::uint8_t* data = CStorageAllocer::GetData(id);
        std::memmove(data + pos + newLength, data + pos + oldLength, tail);
    } else if (newLength < oldLength) {
        std::uint8_t* data = CStorageAllocer::GetData(id);
        std::memmove(data + pos + newLength, data + pos + oldLength, tail);
        if (!ReallocBlock(id, static_cast<std::uint32_t>(total))) {
            // Shrinking in place cannot fail for want of room; keep the length right.
            SetBlockLength(id, static_cast<std::uint32_t>(total), false);
        }
    }
    std::memcpy(CStorageAllocer::GetData(id) + pos, src, newLength);
    return true;
}

// Cuts or extends at the end, with zeros for the new bytes. Size 0 keeps the allocation for reuse,
// and a handle without a block stays without one; a larger size gives it a block.
bool CDataManger::ResizeData(std::uint32_t id, std::uint32_t n) {
    if (!Writable(id, nullptr)) return false;
    if (n == 0) return ClearData(id, false);
    const std::uint32_t L = GetDataLength(id);
    if (n < L) return DeleteData(id, n, L - n);
    if (n > L) return InsertData(id, L, nullptr, n - L);
    return true;
}

// Either way the handle keeps a block of length 0 and DM_NODATA stays clear. Giving back shrinks
// the allocation to the reserve of 10 bytes if it was larger.
bool CDataManger::ClearData(std::uint32_t id, bool giveBack) {
    std::uint32_t w = 0;
    if (!Writable(id, &w)) return false;
    if (w & DM_NODATA) return true;
    if (giveBack) return ReallocBlock(id, 0);
    return SetBlockLength(id, 0, false);
}

// ---------------------------------------------------------------------------------------
// Property lists

std::int64_t CDataManger::FindProp(std::uint32_t id, std::uint16_t key, std::uint32_t* walkEnd) const {
    // Walks records of a 16-bit key, a 16-bit length and the data, both numbers little-endian. The
    // first record with the key wins.
    std::uint32_t L = 0;
    const std::uint8_t* data = GetData(id, &L);
    std::uint32_t off = 0;
    std::int64_t found = -1;
    if (data) {
        while (L - off >= 4) {
            const std::uint16_t k = plat::LoadLE16(data + off);
            const std::uint16_t len = plat::LoadLE16(data + off + 2);
            // A length above PROP_MAXLEN is a marker without data bytes, so such a record takes 4
            // bytes; one with length 6 takes 10.
            const std::uint32_t dataLen = len <= PROP_MAXLEN ? len : 0;
            // A record running past the end stops the walk. This also keeps off at or below L, so
            // L - off in the loop condition cannot wrap.
            if (std::uint64_t{off} + 4 + dataLen > L) break;
            if (k == key) {
                found = off;
                break;
            }
            off += 4 + dataLen;
        }
    }
    // After a full walk without a match this equals L; a smaller value then means the tail could
    // not be read as records. SetProp depends on that difference.
    if (walkEnd) *walkEnd = off;
    return found;
}

// A return of 0 means no record. A record without data returns its marker length, such as
// PROP_NODATA, with *out null, so callers must test the pointer before using the length as a size.
std::uint16_t CDataManger::GetProp(std::uint32_t id, std::uint16_t key, const std::uint8_t** out) const {
    if (out) *out = nullptr;
    std::uint32_t w = 0;
    if (!Known(id, &w) || !(w & DM_PROPLIST) || (w & DM_NODATA)) return 0;
    const std::int64_t off = FindProp(id, key);
    if (off < 0) return 0;
    const std::uint8_t* rec = CStorageAllocer::GetData(id) + off;
    const std::uint16_t len = plat::LoadLE16(rec + 2);
    if (len <= PROP_MAXLEN && out) *out = rec + 4;
    return len;
}

// Length 0 deletes the record, and null src with n == 1 asks for a record without data. An
// existing record is changed in place in the list; a new one is appended, and only if create is
// set.
bool CDataManger::SetProp(std::uint32_t id, std::uint16_t key, const void* src, std::uint16_t n, bool create) {
    if (n == 0) return DeleteProp(id, key);
    if (n > PROP_MAXLEN) return false;
    std::uint32_t w = 0;
    if (!Writable(id, &w) || !(w & DM_PROPLIST)) return false;

    std::uint32_t walkEnd = 0;
    const std::int64_t off = FindProp(id, key, &walkEnd);
    if (off >= 0) {
        const auto at = static_cast<std::uint32_t>(off);
        const std::uint16_t old = plat::LoadLE16(CStorageAllocer::GetData(id) + at + 2);
        // A record without data has no bytes to replace, so the one set it accepts is the same
        // request again.
        if (old > PROP_MAXLEN) return !src && n == 1;
        if (!src) return false;
        if (n == old) {
            std::memmove(CStorageAllocer::GetData(id) + at + 4, src, n);
            return true;
        }
        // The length field is written after the data has been replaced: if that fails, the old
        // length still matches the old bytes. The block may have moved, so its address is fetched
        // again.
        if (!ReplaceData(id, at + 4, old, src, n)) return false;
        plat::StoreLE16(CStorageAllocer::GetData(id) + at + 2, n);
        return true;
    }

    if (!create) return false;
    const std::uint32_t L = GetDataLength(id);
    // A record appended behind an unreadable tail could never be found again, so the
    // set would report success and lose the value.
    if (walkEnd != L) return false;
    std::uint8_t head[4];
    plat::StoreLE16(head, key);
    if (!src) {
        if (n != 1) return false;
        plat::StoreLE16(head + 2, PROP_NODATA);
        return InsertData(id, L, head, 4);
    }
    plat::StoreLE16(head + 2, n);
    // Copy first: src may lie inside this list, and the first append can move it.
    std::vector<std::uint8_t> value(static_cast<const std::uint8_t*>(src), static_cast<const std::uint8_t*>(src) + n);
    if (!InsertData(id, L, head, 4)) return false;
    if (!InsertData(id, L + 4, value.data(), n)) {
        // Takes the 4 header bytes off again, as a header without its value would make the list
        // unreadable from there on.
        ResizeData(id, L);
        return false;
    }
    return true;
}

// A read-only handle passes the check here and is refused by DeleteData. An absent key gives
// false.
bool CDataManger::DeleteProp(std::uint32_t id, std::uint16_t key) {
    std::uint32_t w = 0;
    if (!Known(id, &w) || !(w & DM_PROPLIST) || (w & DM_NODATA)) return false;
    const std::int64_t off = FindProp(id, key);
    if (off < 0) return false;
    const auto at = static_cast<std::uint32_t>(off);
    const std::uint16_t len = plat::LoadLE16(CStorageAllocer::GetData(id) + at + 2);
    return DeleteData(id, at, 4u + (len <= PROP_MAXLEN ? len : 0u));
}

// ---------------------------------------------------------------------------------------
// Stream form

bool CDataManger::SerializeHandle(std::uint32_t& slot, plat::Archive& ar) {
    // A handle without a block, or an unknown id, is stored as length -1 and type 0, so its type
    // is not kept. The cast of w drops the reference count, which has no meaning in a stream.
    if (ar.IsStoring()) {
        plat::ByteWriter& out = ar.writer();
        try {
            // One look at the handle and one at its block: this runs for every figure.
            std::uint32_t w = 0;
            std::uint32_t length = 0;
            const std::uint8_t* data = Known(slot, &w) && !(w & DM_NODATA) ? GetBlock(slot, &length) : nullptr;
            if (data) {
                out.i32(static_cast<std::int32_t>(length));
                out.u16(static_cast<std::uint16_t>(w));
                out.bytes(data, length);
            } else {
                out.i32(-1);
                out.u16(0);
            }
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    plat::ByteReader& in = ar.reader();
    const std::int32_t length = in.i32();
    const std::uint16_t type = in.u16();
    if (length == -1) {
        ReleaseHandle(slot);
        slot = 0;
        return true;
    }
    // Any other negative length carries no data: the slot gets a new handle without any.
    // A length beyond what remains is a malformed record: fail it here rather than read on
    // out of step or allocate by it.
    if (length > 0) in.require(static_cast<std::size_t>(length));

    // The old handle goes only after the length check, so a record that fails it leaves the slot
    // as it was.
    ReleaseHandle(slot);
    // The data is filled in before a read-only bit takes effect, so such a handle keeps it.
    // The new handle's word is kept at hand (the map's nodes stay put) rather than looked
    // up again for each step: this runs for every figure read.
    auto* handle = NewHandleWord(static_cast<std::uint16_t>(type & ~DM_READONLY));
    slot = handle->first;
    bool ok = true;
    // Length 0 makes no block, so a handle stored with an empty block comes back with DM_NODATA
    // set.
    if (length > 0) {
        const auto n = static_cast<std::uint32_t>(length);
        if (std::uint8_t* data = AllocBlock(slot, n)) {
            std::memcpy(data, in.current(), n);
            handle->second &= ~std::uint32_t{DM_NODATA};
        } else {
            ok = false;
        }
        // Skipped even when the allocation failed, so that the next record is read from its proper
        // place.
        in.skip(static_cast<std::size_t>(length));
    }
    if (type & DM_READONLY) handle->second |= DM_READONLY;
    return ok;
}
