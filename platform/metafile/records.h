#pragma once
// Reading a metafile's bytes: every read bounded by the bytes given, the walks over both
// kinds of record stream, and the limits that bound the work of one picture.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace plat::mf {

// ================================================================ limits

// Object tables are declared by the file; no real picture holds more live objects than this.
constexpr std::size_t kMaxObjects = 16384;
// Saved states beyond this are not kept (a file that saves this deep is broken).
constexpr std::size_t kMaxSaveDepth = 1024;
// Largest bitmap turned into pixels (it must also be present in the bytes).
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 24;
// Pattern brushes are small tiles.
constexpr int kMaxPatternSide = 1024;
// Coordinates further out than this on the device are not handed to the rasterizer.
constexpr double kMaxDeviceCoord = 1e8;
constexpr int kMaxFontPixels = 16384;
// Glyphs larger than this are filled as outlines rather than drawn from glyph images.
constexpr double kMaxGlyphImagePixels = 256;
// Palettes are copied with every saved state; a bitmap's table has at most 256 entries.
constexpr std::size_t kMaxPaletteEntries = 256;
// All the pattern tiles one picture may hold at once.
constexpr std::uint64_t kMaxPatternPixels = std::uint64_t{1} << 24;

// ================================================================ bounded reading

class Span {
public:
    Span() = default;
    Span(const std::uint8_t* p, std::size_t n) : p_(p), n_(p ? n : 0) {}
    std::size_t Size() const { return n_; }
    const std::uint8_t* Data() const { return p_; }
    bool Has(std::size_t off, std::size_t len) const { return off <= n_ && len <= n_ - off; }
    std::uint8_t U8(std::size_t off) const { return Has(off, 1) ? p_[off] : 0; }
    std::uint16_t U16(std::size_t off) const {
        return Has(off, 2) ? std::uint16_t(p_[off] | (p_[off + 1] << 8)) : 0;
    }
    std::int16_t I16(std::size_t off) const { return std::int16_t(U16(off)); }
    std::uint32_t U32(std::size_t off) const {
        if (!Has(off, 4)) return 0;
        return std::uint32_t(p_[off]) | (std::uint32_t(p_[off + 1]) << 8) | (std::uint32_t(p_[off + 2]) << 16) |
               (std::uint32_t(p_[off + 3]) << 24);
    }
    std::int32_t I32(std::size_t off) const { return std::int32_t(U32(off)); }
    float F32(std::size_t off) const { return std::bit_cast<float>(U32(off)); }
    // The bytes from off on, at most len of them; empty when off is past the end.
    Span Sub(std::size_t off, std::size_t len = std::numeric_limits<std::size_t>::max()) const {
        if (off > n_) return {};
        return Span(p_ + off, std::min(len, n_ - off));
    }

private:
    const std::uint8_t* p_ = nullptr;
    std::size_t n_ = 0;
};

// ================================================================ record streams

// Calls fn(function, parameters) for every record before the end-of-file record; fn answers
// false to stop. False when a record is cut short or its size is below its own header.
template <class Fn>
bool WalkWmf(Span s, Fn&& fn) {
    std::size_t off = 0;
    while (off < s.Size()) {
        if (!s.Has(off, 6)) return false;
        const std::uint64_t bytes = std::uint64_t{s.U32(off)} * 2;
        const std::uint16_t func = s.U16(off + 4);
        if (bytes < 6 || bytes > s.Size() - off) return false;
        if (func == 0) return true;
        if (!fn(func, s.Sub(off + 6, std::size_t(bytes) - 6))) return true;
        off += std::size_t(bytes);
    }
    return true;
}

// Whether the records reach their end-of-file record inside the bytes, each record whole.
inline bool WmfEndsInside(Span s) {
    std::size_t off = 0;
    while (s.Has(off, 6)) {
        const std::uint64_t bytes = std::uint64_t{s.U32(off)} * 2;
        if (bytes < 6 || bytes > s.Size() - off) return false;
        if (s.U16(off + 4) == 0) return true;
        off += std::size_t(bytes);
    }
    return false;
}

// The same for enhanced records; fn gets the whole record, header included, so offsets
// inside it are those of the format.
template <class Fn>
bool WalkEmf(Span s, Fn&& fn) {
    std::size_t off = 0;
    while (off < s.Size()) {
        if (!s.Has(off, 8)) return false;
        const std::uint32_t type = s.U32(off);
        const std::uint32_t bytes = s.U32(off + 4);
        if (bytes < 8 || bytes % 4 != 0 || bytes > s.Size() - off) return false;
        if (type == 14) return true;  // end of file
        if (!fn(type, s.Sub(off, bytes))) return true;
        off += bytes;
    }
    return true;
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"

}  // namespace plat::mf
