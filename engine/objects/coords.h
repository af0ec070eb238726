#pragma once
// Points, sizes and rectangles of the engine: int32 logical units (0.1 mm, y growing
// downwards) or device pixels, as the caller says. Rectangles are left, top, right, bottom.

#include <cstdint>

struct CPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int64_t Width() const { return std::int64_t{right} - left; }
    std::int64_t Height() const { return std::int64_t{bottom} - top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};
