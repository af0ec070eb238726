#pragma once
// The pictures decoded for drawing, shared by the whole program. A picture is decoded at
// the size it is drawn and kept until the decoded pixels of all pictures pass the budget;
// then the least recently drawn go first. Entries are keyed by the picture's content key
// and the size, so copies of one picture (a copied figure) share their pixels.
// The GUI thread alone draws, so the cache takes no lock.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <unordered_set>

// What an entry holds of its picture: the whole picture, or one of the two layers a drawing
// that reads what it is drawn on is kept as (see picture_draw.cpp).
enum class PictureLayer : std::uint8_t { Whole, Ink, Keep };

class PictureCache {
public:
    // About 128 MB of 32-bit pixels.
    static constexpr std::int64_t kDefaultBudgetPixels = std::int64_t{32} << 20;

    static PictureCache& Instance();

    // The picture `key` at `size`: from the cache, or made by `decode` and kept. A picture
    // that `decode` could not make (a null image) is remembered as broken and not decoded
    // again, at any size: a damaged file behind a header declaring a huge size would
    // otherwise cost a full decode on every paint.
    QImage Get(std::uint64_t key, QSize size, const std::function<QImage()>& decode) {
        return Get(key, size, PictureLayer::Whole, decode);
    }
    QImage Get(std::uint64_t key, QSize size, PictureLayer layer, const std::function<QImage()>& decode);

    // A fresh key for a picture's content; keys are never reused.
    static std::uint64_t NewKey();

    void SetBudget(std::int64_t pixels);
    std::int64_t Budget() const { return budget_; }
    // Pixels of the images held now.
    std::int64_t HeldPixels() const { return held_; }
    // How many decodes the cache has asked for since it was made.
    std::uint64_t Decodes() const { return decodes_; }
    void Clear();

private:
    struct Key {
        std::uint64_t picture;
        int width, height;
        PictureLayer layer;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()((k.picture * 4 + static_cast<std::uint64_t>(k.layer)) * 0x9E3779B97F4A7C15ull ^
                                              (static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height)));
        }
    };
    struct Entry {
        Key key;
        QImage image;
    };

    void Trim();

    // Broken pictures remembered; beyond this many the memory starts over.
    static constexpr std::size_t kMaxBroken = 4096;

    std::list<Entry> order_;  // most recently drawn first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::unordered_set<std::uint64_t> broken_;
    std::int64_t budget_ = kDefaultBudgetPixels;
    std::int64_t held_ = 0;
    std::uint64_t decodes_ = 0;
};
