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

}  // namespace plat
