#pragma once
// Colours travel through the editor as 0x00BBGGRR words, the form every stored record uses.
// The top byte 0xFF marks "the default colour": whatever the owner of the field means by it.

#include <QColor>
#include <cstdint>

namespace plat {

using ColorRef = std::uint32_t;

inline constexpr ColorRef kClrDefault = 0xFF000000u;

constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The top byte is ignored, so the default marker converts to black; callers that give the
// default a meaning must test for kClrDefault first.
inline QColor ToQColor(ColorRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

inline ColorRef FromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return Rgb(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace plat
