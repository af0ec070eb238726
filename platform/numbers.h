#pragma once
// Integer arithmetic of the drawing code: the rounding multiply-divide every proportional
// scaling uses, and a real-to-integer step that is defined for every double.

#include <cstdint>

namespace plat {

// a * b / c with a 64-bit intermediate, halves rounded away from zero.
// A zero divisor or a result outside int32 gives -1.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Truncates towards zero, saturating at the int32 range; NaN gives 0.
std::int32_t TruncToInt(double x);

// Saturates a 64-bit value to the int32 range.
std::int32_t SaturateInt(std::int64_t v);

// (a + b) / 2 rounded toward zero, without overflow: the centre of a span.
inline std::int32_t Mid(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>((std::int64_t{a} + b) / 2); }
// (hi - lo) / 2 rounded toward zero, saturated: half the length of a span.
inline std::int32_t Half(std::int32_t lo, std::int32_t hi) { return SaturateInt((std::int64_t{hi} - lo) / 2); }

}  // namespace plat
