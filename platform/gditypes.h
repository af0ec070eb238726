#pragma once
// The small value types every drawing call speaks in: integer points, sizes and rectangles
// with inclusive-exclusive edges (left, top, right, bottom), and 0x00BBGGRR colours.

#include <QColor>
#include <cstdint>
#include <utility>

namespace plat {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int64_t Width() const { return std::int64_t{right} - left; }
    std::int64_t Height() const { return std::int64_t{bottom} - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    Rect Normalized() const {
        Rect r = *this;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        return r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Colours travel as 0x00BBGGRR; the top byte is ignored when painting.
using Colour = std::uint32_t;

inline QColor ToQColor(Colour c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
// Through toRgb(), so colours picked in HSV or CMYK dialogs convert too.
inline Colour FromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return Colour(rgb.red()) | (Colour(rgb.green()) << 8) | (Colour(rgb.blue()) << 16);
}
constexpr Colour Rgb(int r, int g, int b) {
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}

}  // namespace plat
