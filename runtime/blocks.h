#pragma once
// Building and reading the runtime blocks that commands take and give: byte sets
// (int32 1, int32 length, bytes), int arrays (int32 1, int32 count, int32 values) and
// zero-terminated GBK texts. Reads trust nothing in a block: its header is checked against the
// size the allocator recorded for it.

#include "platform/archive.h"
#include "runtime/allocator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Owns one runtime block and frees it through its allocator.
class Block {
public:
    Block() = default;
    Block(Allocator& allocator, void* block) : allocator_(&allocator), block_(block) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block(Block&& other) noexcept : allocator_(other.allocator_), block_(other.release()) {}
    Block& operator=(Block&& other) noexcept;
    ~Block() { reset(); }

    void* get() const { return block_; }
    void* release() {
        void* b = block_;
        block_ = nullptr;
        return b;
    }
    void reset();

private:
    Allocator* allocator_ = nullptr;
    void* block_ = nullptr;
};

// Each Make* throws std::bad_alloc when the allocator has no memory, and gives none for an
// empty value, which is how the runtime passes empty byte sets and texts.
std::uint8_t* MakeByteSet(Allocator& allocator, std::span<const std::uint8_t> bytes);
// The text is cut at its first zero byte, where a zero-terminated reader would stop anyway.
char* MakeText(Allocator& allocator, std::string_view gbk);
// One dimension: int32 1, int32 count, then the values. This is both the argument form
// with d = 1 and the result form.
std::uint8_t* MakeIntArray(Allocator& allocator, std::span<const std::int32_t> values);

// None for a block the allocator does not know or whose header does not fit its size.
// A null block is the empty byte set.
std::optional<plat::Bytes> ReadByteSet(const Allocator& allocator, const std::uint8_t* block);
// The result form; a null block is refused, since every int array result is a block.
std::optional<std::vector<std::int32_t>> ReadIntArray(const Allocator& allocator,
                                                     const std::uint8_t* block);

}  // namespace rt
