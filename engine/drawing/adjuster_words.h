#pragma once
// The layout of adjuster words in a figure's property data. The drawing programs read the
// default adjusters and the figures store the user's, so the layout lives below both.

#include <cstdint>

#include "platform/archive.h"
#include "platform/gditypes.h"

// Adjuster words: two little-endian uint16 per adjuster, x then y. The low 13 bits are
// the position 0..8191; the top three bits of x are the kind, of y the drag direction.
constexpr std::uint16_t ADJ_POS_MASK = 0x1FFF;
constexpr int ADJ_KIND_SQUARE = 0;
constexpr int ADJ_KIND_YELLOW = 1;
constexpr int ADJ_KIND_BUTTON = 2;
constexpr int ADJ_KIND_HIDDEN = 3;
constexpr int ADJUSTER_SIZE = 4;

constexpr std::uint16_t AdjusterPos(std::uint16_t word) { return word & ADJ_POS_MASK; }
constexpr int AdjusterTopBits(std::uint16_t word) { return word >> 13; }
// Replaces only the position bits, keeping kind or direction.
constexpr std::uint16_t WithAdjusterPos(std::uint16_t word, std::int32_t pos) {
    return static_cast<std::uint16_t>((word & ~ADJ_POS_MASK) | (static_cast<std::uint32_t>(pos) & ADJ_POS_MASK));
}
constexpr std::uint16_t MakeAdjusterWord(std::int32_t pos, int topBits) {
    return static_cast<std::uint16_t>(((topBits & 7) << 13) | (static_cast<std::uint32_t>(pos) & ADJ_POS_MASK));
}

// Words inside property data may sit at odd offsets.
inline std::uint16_t ReadWordLE(const std::uint8_t* p) { return plat::LoadLE16(p); }
inline void WriteWordLE(std::uint8_t* p, std::uint16_t v) { plat::StoreLE16(p, v); }

struct AdjusterFields {
    plat::Point pos;  // 0..8191 each, unmirrored
    int kind = 0;
    int direction = 0;
};

// The adjuster whose four bytes start at p.
inline AdjusterFields DecodeAdjusterWords(const std::uint8_t* p) {
    const std::uint16_t x = ReadWordLE(p);
    const std::uint16_t y = ReadWordLE(p + 2);
    return {{AdjusterPos(x), AdjusterPos(y)}, AdjusterTopBits(x), AdjusterTopBits(y)};
}
