#pragma once
// Integer arithmetic of the drawing code: the rounding multiply-divide every proportional
// scaling uses, and a real-to-integer step that is defined for every double.

#include <cstdint>
#include <limits>

namespace plat {

// a * b / c with a 64-bit intermediate, halves rounded away from zero.
// A zero divisor or a result outside int32 gives -1. Inline: every mapped point takes it.
inline std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    std::uint64_t up = p < 0 ? static_cast<std::uint64_t>(-(p + 1)) + 1 : static_cast<std::uint64_t>(p);
    std::uint64_t uc = c < 0 ? static_cast<std::uint64_t>(-(static_cast<std::int64_t>(c))) : static_cast<std::uint64_t>(c);
    std::uint64_t q = (up + uc / 2) / uc;
    if (!negative) {
        if (q > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return -1;
        return static_cast<std::int32_t>(q);
    }
    if (q > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return -1;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(q));
}

// Truncates towards zero, saturating at the int32 range; NaN gives 0.
std::int32_t TruncToInt(double x);

// Saturates a 64-bit value to the int32 range.
inline std::int32_t SaturateInt(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// (a + b) / 2 rounded toward zero, without overflow: the centre of a span.
inline std::int32_t Mid(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>((std::int64_t{a} + b) / 2); }
// (hi - lo) / 2 rounded toward zero, saturated: half the length of a span.
inline std::int32_t Half(std::int32_t lo, std::int32_t hi) { return SaturateInt((std::int64_t{hi} - lo) / 2); }

}  // namespace plat
