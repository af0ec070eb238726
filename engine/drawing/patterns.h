#pragma once
// Fill patterns of figures: six hatches drawn in the fill colour and 48 monochrome 8x8
// bitmaps painted in the device context's text and background colours.

#include <cstdint>
#include <optional>
#include <string>

constexpr int PATTERN_COUNT = 54;
// Patterns below this index are hatches, the rest index g_bitmapPatterns.
constexpr int PATTERN_FIRST_BITMAP = 6;
constexpr int BITMAP_PATTERN_COUNT = PATTERN_COUNT - PATTERN_FIRST_BITMAP;

struct BitmapPattern {
    const char* name;  // GBK
    // Top row first; the low byte holds the eight pixels, leftmost in the top bit.
    // A 0 bit takes the text colour, a 1 bit the background colour.
    std::uint16_t rows[8];
};

extern const BitmapPattern g_bitmapPatterns[BITMAP_PATTERN_COUNT];

int GetPatternCount();
// The pattern's GBK name; none outside 0..PATTERN_COUNT-1.
std::optional<std::string> GetPatternName(int index);
