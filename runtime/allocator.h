#pragma once
// The runtime's allocator for value blocks that cross the unit boundary (byte sets, int arrays,
// texts, 图形操作接口 values). It knows every block it handed out, so a free of anything else is
// refused instead of corrupting the heap, and the count of live blocks shows leaks.

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace rt {

class Allocator {
public:
    Allocator() = default;
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    ~Allocator();

    // A zeroed block, or none when the memory cannot be had. A size of 0 gives a valid
    // one-byte block, so every successful allocation can be freed.
    void* allocate(std::size_t size);
    // False for none, a block this allocator did not hand out, or one already freed.
    bool free(void* block);

    bool owns(const void* block) const;
    // The size asked for when the block was allocated; none for a foreign pointer.
    std::optional<std::size_t> sizeOf(const void* block) const;

    std::size_t liveBlocks() const { return blocks_.size(); }
    // Frees of foreign or already freed pointers, counted for tests and diagnostics.
    std::size_t refusedFrees() const { return refused_; }

private:
    std::unordered_map<const void*, std::size_t> blocks_;
    std::size_t refused_ = 0;
};

}  // namespace rt
