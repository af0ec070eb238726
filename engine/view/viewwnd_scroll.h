#pragma once
// Scroll arithmetic of the view, kept apart from the widget so that every rule can be
// checked with plain numbers. Positions and ranges count scroll units of `step` pixels;
// the minimum of every range is 0.

#include <cstdint>

// Scroll-bar codes, one per direction; 0xFF leaves a direction alone.
enum ViewScrollCode : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
    SB_NOSCROLL = 0xFF,
};

// Pixels per scroll unit in both directions, the engine-wide setting.
inline constexpr int kViewScrollStep = 20;

// The largest position of one direction: the page extent in pixels (the scrollable part,
// already grown by half the client size) against the client size. 0 means no bar.
// Extents beyond what a scroll bar can hold are clipped so the range stays an int.
int ScrollRangeMax(std::int64_t extentPixels, int clientPixels, int step);

// Units moved by a page: half the client width horizontally, the whole client height
// vertically; at least 1.
int ScrollPageUnits(int clientPixels, int step, bool horizontal);

// The position after code in a range 0..max; thumb is the position the thumb codes carry.
int NextScrollPosition(int code, int position, int max, int page, int thumb);
