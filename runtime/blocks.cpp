/*
 * Converts between C++ values and the flat memory blocks passed to commands. The Make functions
 * copy a value into fresh allocator memory and hand back a raw pointer, which the caller must free
 * or wrap in a Block. The Read functions go the other way through CountedElements, which settles
 * how many elements may be read before any are touched, and return copies independent of the
 * block.
 */
#include "runtime/blocks.h"

#include <cstring>
#include <limits>
#include <new>

namespace rt {

namespace {

// Copying through memcpy keeps access valid at any alignment; the bytes are in the machine's own
// order.
void PutInt(std::uint8_t* at, std::int32_t v) { std::memcpy(at, &v, sizeof v); }

std::int32_t GetInt(const std::uint8_t* at) {
    std::int32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void* Allocate(Allocator& allocator, std::size_t size) {
    void* block = allocator.allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// The header of a counted block, checked against the block's recorded size.
std::optional<std::size_t> CountedElements(const Allocator& allocator, const std::uint8_t* block,
                                           std::size_t elementSize) {
    // The lookup comes before the first read of the block, so an unknown pointer is never
    // dereferenced. Fewer than 8 bytes cannot hold both header integers.
    auto size = allocator.sizeOf(block);
    if (!size || *size < 8)
        return std::nullopt;
    if (GetInt(block) != 1)
        return std::nullopt;
    std::int32_t count = GetInt(block + 4);
    if (count < 0)
        return std::nullopt;
    // The product is taken in 64 bits so a huge count cannot wrap. A 20-byte block has 12 bytes
    // after the header: 3 four-byte elements fit, while a count of 4 needs 16 and is refused.
    // Spare room at the end is accepted.
    if (static_cast<std::uint64_t>(count) * elementSize > *size - 8)
        return std::nullopt;
    return static_cast<std::size_t>(count);
}

}  // namespace

Block& Block::operator=(Block&& other) noexcept {
    // Moving onto itself would otherwise free the block in reset and lose it.
    if (this != &other) {
        reset();
        allocator_ = other.allocator_;
        block_ = other.release();
    }
    return *this;
}

void Block::reset() {
    if (block_ && allocator_)
        allocator_->free(block_);
    block_ = nullptr;
}

std::uint8_t* MakeByteSet(Allocator& allocator, std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return nullptr;
    // Keeps the length within the signed 32-bit field, and the whole block with its 8-byte header
    // within that range too.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 8)
        throw std::bad_alloc();
    auto* block = static_cast<std::uint8_t*>(Allocate(allocator, 8 + bytes.size()));
    PutInt(block, 1);
    PutInt(block + 4, static_cast<std::int32_t>(bytes.size()));
    std::memcpy(block + 8, bytes.data(), bytes.size());
    return block;
}

char* MakeText(Allocator& allocator, std::string_view gbk) {
    // Without a zero byte find gives npos and substr keeps everything. The five bytes "ab\0cd"
    // become "ab" in a 3-byte block.
    gbk = gbk.substr(0, gbk.find('\0'));
    if (gbk.empty())
        return nullptr;
    auto* block = static_cast<char*>(Allocate(allocator, gbk.size() + 1));
    // The terminator is not written here: the allocator hands out zeroed memory, so the extra last
    // byte is already 0.
    std::memcpy(block, gbk.data(), gbk.size());
    return block;
}

std::uint8_t* MakeIntArray(Allocator& allocator, std::span<const std::int32_t> values) {
    if (values.size() > (static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 8) / 4)
        throw std::bad_alloc();
    // An empty array still gets a block, 8 bytes with a count of 0, because ReadIntArray refuses
    // null.
    auto* block = static_cast<std::uint8_t*>(Allocate(allocator, 8 + 4 * values.size()));
    PutInt(block, 1);
    PutInt(block + 4, static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        PutInt(block + 8 + 4 * i, values[i]);
    return block;
}

std::optional<plat::Bytes> ReadByteSet(const Allocator& allocator, const std::uint8_t* block) {
    if (!block)
        return plat::Bytes{};
    auto n = CountedElements(allocator, block, 1);
    if (!n)
        return std::nullopt;
    return plat::Bytes(block + 8, block + 8 + *n);
}

std::optional<std::vector<std::int32_t>> ReadIntArray(const Allocator& allocator,
                                                     const std::uint8_t* block) {
    if (!block)
        return std::nullopt;
    auto n = CountedElements(allocator, block, 4);
    if (!n)
        return std::nullopt;
    std::vector<std::int32_t> values(*n);
    for (std::size_t i = 0; i < *n; ++i)
        values[i] = GetInt(block + 8 + 4 * i);
    return values;
}

}  // namespace rt
