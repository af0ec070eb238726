/*
 * Serves decoded images from a list ordered by use and an index of iterators into it; Get, Trim
 * and Clear change both together with the pixel total, or lookups would reach dead entries.
 */
#include "engine/objects/picture_cache.h"

#include <atomic>

namespace {

std::int64_t Pixels(const QImage& image) { return std::int64_t{image.width()} * image.height(); }

}  // namespace

PictureCache& PictureCache::Instance() {
    static PictureCache cache;
    return cache;
}

std::uint64_t PictureCache::NewKey() {
    // Starts at 1, so 0, the key a CPic starts with, is not handed out.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

QImage PictureCache::Get(std::uint64_t key, QSize size, PictureLayer layer, const std::function<QImage()>& decode) {
    const Key k{key, size.width(), size.height(), layer};
    if (auto it = index_.find(k); it != index_.end()) {
        // Splicing relinks the node without copying it, so the iterator held in the index stays
        // valid.
        order_.splice(order_.begin(), order_, it->second);
        return it->second->image;
    }
    // Checked after the lookup, so sizes decoded before a failure are still served.
    if (broken_.count(key)) return {};
    ++decodes_;
    QImage image = decode();
    if (image.isNull()) {
        if (broken_.size() >= kMaxBroken) broken_.clear();
        broken_.insert(key);
        return image;
    }
    // The oldest go until the budget holds again; an image larger than the whole budget is
    // drawn this once and not kept.
    held_ += Pixels(image);
    order_.push_front(Entry{k, image});
    index_.emplace(k, order_.begin());
    Trim();
    return image;
}

void PictureCache::SetBudget(std::int64_t pixels) {
    budget_ = pixels;
    Trim();
}

void PictureCache::Clear() {
    order_.clear();
    index_.clear();
    broken_.clear();
    held_ = 0;
}

void PictureCache::Trim() {
    while (held_ > budget_ && !order_.empty()) {
        const Entry& last = order_.back();
        held_ -= Pixels(last.image);
        // Erased before the pop, because the key is read from the node that pop_back destroys.
        index_.erase(last.key);
        order_.pop_back();
    }
}
