#pragma once
// The engine-wide store of typed, reference-counted data handles. Every figure keeps its
// variable-length data (adjusters, drawing program, texts, points) in one handle whose
// data is a property list of keyed records; the store's blocks grow with a small reserve
// so that appending records one by one rarely reallocates.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace plat {
class Archive;
}

// Type-word bits the store itself interprets; the other bits belong to the creator.
constexpr std::uint16_t DM_NODATA = 0x0002;
constexpr std::uint16_t DM_READONLY = 0x0004;
constexpr std::uint16_t DM_PROPLIST = 0x0008;

// Property-list record lengths.
constexpr std::uint16_t PROP_MAXLEN = 0xFFFC;
constexpr std::uint16_t PROP_NODATA = 0xFFFE;

// Property keys in use.
constexpr std::uint16_t PROPKEY_ADJUSTERS = 2;
constexpr std::uint16_t PROPKEY_PROGRAM = 3;
constexpr std::uint16_t PROPKEY_TEXTS = 4;
constexpr std::uint16_t PROPKEY_POINTS = 5;

// The block level: ids to zero-filled data blocks with a growth reserve.
class CStorageAllocer {
public:
    // What a block's header takes in front of its data (length and growth reserve,
    // aligned); GetBlockCapacity counts it in.
    static constexpr std::uint32_t kBlockHeaderSize = 8;
    static constexpr std::uint16_t kGrowthReserve = 10;
    static constexpr std::size_t kInitialBuckets = 512;

    CStorageAllocer();
    virtual ~CStorageAllocer();
    CStorageAllocer(const CStorageAllocer&) = delete;
    CStorageAllocer& operator=(const CStorageAllocer&) = delete;

    // A new zero-filled block of n bytes for id (replacing any block id had).
    std::uint8_t* AllocBlock(std::uint32_t id, std::uint32_t n);
    std::uint8_t* GetData(std::uint32_t id) const;
    // The block's data and length in one look-up; no pointer (and length 0) without a block.
    std::uint8_t* GetBlock(std::uint32_t id, std::uint32_t* length) const;
    std::uint32_t GetDataLength(std::uint32_t id) const;
    // Allocation size of the block, header included; 0 when id has no block.
    std::uint32_t GetBlockCapacity(std::uint32_t id) const;
    bool SetBlockLength(std::uint32_t id, std::uint32_t n, bool reallocate);
    bool ReallocBlock(std::uint32_t id, std::uint32_t n);
    void FreeBlock(std::uint32_t id);
    bool HasBlock(std::uint32_t id) const { return blocks_.count(id) != 0; }

protected:
    std::uint32_t lastIssuedId_ = 0;

private:
    struct Block {
        std::int32_t length = 0;
        std::uint16_t reserve = kGrowthReserve;
        std::uint32_t capacity = 0;  // data bytes the allocation holds
        std::unique_ptr<std::uint8_t[]> bytes;
    };
    static bool Allocate(Block& b, std::uint32_t capacity);
    Block* Find(std::uint32_t id) const;

    // The blocks live in the map's nodes, which stay where they are when the map grows.
    std::unordered_map<std::uint32_t, Block> blocks_;
};

class CDataManger : public CStorageAllocer {
public:
    CDataManger();
    ~CDataManger() override;

    std::uint32_t NewHandle(std::uint16_t type);
    void ReleaseHandle(std::uint32_t id);
    std::uint16_t GetHandleType(std::uint32_t id) const;
    std::uint16_t SetHandleType(std::uint32_t id, std::uint16_t type);

    // No pointer when the handle has no block; *length (if given) is 0 then.
    std::uint8_t* GetData(std::uint32_t id, std::uint32_t* length = nullptr) const;
    std::uint32_t GetDataLength(std::uint32_t id) const;
    bool InsertData(std::uint32_t id, std::uint32_t pos, const void* src, std::uint32_t n);
    bool ReplaceData(std::uint32_t id, std::uint32_t pos, std::uint32_t oldLength, const void* src,
                     std::uint32_t newLength);
    bool DeleteData(std::uint32_t id, std::uint32_t pos, std::uint32_t n);
    bool ResizeData(std::uint32_t id, std::uint32_t n);
    bool ClearData(std::uint32_t id, bool giveBack);

    // The record's length field (0 when absent); *data is set only for a record with data.
    std::uint16_t GetProp(std::uint32_t id, std::uint16_t key, const std::uint8_t** data) const;
    bool SetProp(std::uint32_t id, std::uint16_t key, const void* src, std::uint16_t n, bool create);
    bool DeleteProp(std::uint32_t id, std::uint16_t key);

    // The handle stream form: int32 length or -1, uint16 type word, the data bytes.
    bool SerializeHandle(std::uint32_t& slot, plat::Archive& ar);

    // Handles issued and not yet released (leak checks).
    std::size_t LiveHandleCount() const { return handles_.size(); }
    std::uint32_t GetRefCount(std::uint32_t id) const;

private:
    // A new handle's entry: its id and its word.
    std::pair<const std::uint32_t, std::uint32_t>* NewHandleWord(std::uint16_t type);
    bool Known(std::uint32_t id, std::uint32_t* word) const;
    bool Writable(std::uint32_t id, std::uint32_t* word) const;
    // Offset of the record with key, or -1; *walkEnd receives where the walk stopped.
    std::int64_t FindProp(std::uint32_t id, std::uint16_t key, std::uint32_t* walkEnd = nullptr) const;

    std::unordered_map<std::uint32_t, std::uint32_t> handles_;
};

// The one store of the engine. It is made on first use and never destroyed, so figures
// released during exit (static pages, the clipboard's objects) still find it, and no
// static initialiser can reach it before it exists.
CDataManger& DataManager();

// g_dataManager->NewHandle(...): a constant-initialised accessor, so using it from any
// static initialiser or destructor is safe.
struct DataManagerAccess {
    CDataManger* operator->() const { return &DataManager(); }
    CDataManger& operator*() const { return DataManager(); }
};
inline constexpr DataManagerAccess g_dataManager{};
