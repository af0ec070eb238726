#include "runtime/allocator.h"

#include <cstdlib>

namespace rt {

Allocator::~Allocator() {
    // Blocks still live at the end belong to callers that leaked them; release the memory so
    // a long test run does not grow, the count has already told its story.
    for (auto& [block, size] : blocks_)
        std::free(const_cast<void*>(block));
}

void* Allocator::allocate(std::size_t size) {
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (!block)
        return nullptr;
    try {
        blocks_.emplace(block, size);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

bool Allocator::free(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        if (block)
            ++refused_;
        return false;
    }
    blocks_.erase(it);
    std::free(block);
    return true;
}

bool Allocator::owns(const void* block) const { return blocks_.count(block) != 0; }

std::optional<std::size_t> Allocator::sizeOf(const void* block) const {
    auto it = blocks_.find(block);
    if (it == blocks_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace rt
