/*
 * Converts doubles to int32, settling every value the cast cannot represent beforehand.
 */
#include "platform/numbers.h"

#include <cmath>
#include <limits>

namespace plat {

std::int32_t TruncToInt(double x) {
    // NaN would fail both range tests below and reach the undefined cast.
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

}  // namespace plat
