#pragma once
// Fill patterns of figures: six hatches drawn in the fill colour and 48 monochrome 8x8
// bitmaps painted in the device context's text and background colours.

#include <cstdint>
#include <optional>
#include <string>

#include <QRegion>

#include "platform/dc.h"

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

// 0..5 give a hatch in colour; 6..53 an 8x8 pattern painted in the context's text and
// background colours at fill time (colour is not used). Other indices give false and
// leave brush alone.
bool CreatePatternBrushByIndex(int index, plat::Brush& brush, plat::Colour colour);

// Fills rect (current mapping) opaquely with brush in the two colours; the context's mode
// and colours are put back afterwards. The pattern swatches of the fill list use it.
void FillRectWithPattern(plat::Dc& dc, const plat::Rect& rect, const plat::Brush& brush, plat::Colour textColour,
                         plat::Colour backColour);

// Fills a region given in device pixels opaquely with brush in the two colours.
void FillRegionWithBrush(plat::Dc& dc, const QRegion& deviceRegion, const plat::Brush& brush,
                         plat::Colour textColour, plat::Colour backColour);
