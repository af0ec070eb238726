/*
 * Pure functions that turn pixel sizes into scroll units and scroll codes into positions; they
 * keep no state.
 */
#include "engine/view/viewwnd_scroll.h"

#include <algorithm>
#include <limits>

int ScrollRangeMax(std::int64_t extentPixels, int clientPixels, int step) {
    if (step <= 0) return 0;
    // Each size is divided on its own, dropping partial units: extent 1000, client 410 and step 20
    // give 50 - 20 + 1 = 31.
    const std::int64_t n = extentPixels / step - clientPixels / step + 1;
    if (n < 1) return 0;
    // Qt's bars hold an int; a range that large is far beyond any page a person draws.
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max() / 2));
}

int ScrollPageUnits(int clientPixels, int step, bool horizontal) {
    if (step <= 0) return 1;
    const int units = horizontal ? clientPixels / step / 2 : clientPixels / step;
    return std::max(units, 1);
}

int NextScrollPosition(int code, int position, int max, int page, int thumb) {
    const int min = 0;
    switch (code) {
    case SB_LINEUP:
        return position > min ? position - 1 : position;
    case SB_LINEDOWN:
        return position < max ? position + 1 : position;
    case SB_PAGEUP:
        return std::max(min, position - page);
    case SB_PAGEDOWN:
        return std::min(max, position + page);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position is returned as given, without limiting it to 0..max; the other codes
        // never step past the end they move towards.
        return thumb;
    case SB_TOP:
        return min;
    case SB_BOTTOM:
        return max;
    default:
        return position;
    }
}
