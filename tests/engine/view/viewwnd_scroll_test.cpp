#include "engine/view/viewwnd_events.h"
#include "engine/view/viewwnd_scroll.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase {
    long long extent;
    int client;
    int expected;
};

TEST(ViewScroll, RangeFromExtentAndClient) {
    const RangeCase cases[] = {
        // An empty page: only half the client area is scrollable, which never fills a bar.
        {200, 400, 0},
        {9, 19, 1},     // below one scroll unit of client: 0 - 0 + 1
        {10, 20, 0},    // 0 - 1 + 1
        {419, 400, 1},  // 20 - 20 + 1
        {4131, 400, 187},
        {8061, 400, 384},
        // Beyond what a bar can count, the range stops growing instead of overflowing.
        {1LL << 40, 400, 1073741823},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(ScrollRangeMax(c.extent, c.client, kViewScrollStep), c.expected)
            << "extent " << c.extent << " client " << c.client;
}

TEST(ViewScroll, PageIsHalfTheWidthOrTheWholeHeight) {
    EXPECT_EQ(ScrollPageUnits(400, 20, true), 10);
    EXPECT_EQ(ScrollPageUnits(400, 20, false), 20);
    EXPECT_EQ(ScrollPageUnits(30, 20, true), 1);  // never less than one unit
    EXPECT_EQ(ScrollPageUnits(0, 20, false), 1);
}

struct StepCase {
    int code;
    int position;
    int expected;
};

TEST(ViewScroll, NextPositionByCode) {
    // Range 0..50, page 10, the thumb at 33.
    const StepCase cases[] = {
        {SB_LINEUP, 5, 4},       {SB_LINEUP, 0, 0},        {SB_LINEDOWN, 5, 6},   {SB_LINEDOWN, 50, 50},
        {SB_PAGEUP, 25, 15},     {SB_PAGEUP, 4, 0},        {SB_PAGEDOWN, 25, 35}, {SB_PAGEDOWN, 45, 50},
        {SB_THUMBPOSITION, 5, 33}, {SB_THUMBTRACK, 5, 33}, {SB_TOP, 25, 0},       {SB_BOTTOM, 25, 50},
        {SB_ENDSCROLL, 25, 25},  {SB_NOSCROLL, 25, 25},    {42, 25, 25},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(NextScrollPosition(c.code, c.position, 50, 10, 33), c.expected)
            << "code " << c.code << " from " << c.position;
}

TEST(ViewHover, EventsOfOneMove) {
    // The serial numbers tell the figures apart; the addresses are never looked at.
    auto* addrA = reinterpret_cast<CBaseCom*>(0x1000);
    auto* addrB = reinterpret_cast<CBaseCom*>(0x2000);
    const FigureRef a{addrA, 1};
    const FigureRef b{addrB, 2};
    const FigureRef reused{addrA, 3};  // another figure at A's old address
    const FigureRef none{};

    using V = std::vector<HoverEvent>;
    EXPECT_EQ(HoverEvents(a, b), (V{{VE_LEAVE, a}, {VE_ENTER, b}, {VE_MOVE, b}}));
    EXPECT_EQ(HoverEvents(b, b), (V{{VE_MOVE, b}}));
    EXPECT_EQ(HoverEvents(b, none), (V{{VE_LEAVE, b}}));
    EXPECT_EQ(HoverEvents(none, a), (V{{VE_ENTER, a}, {VE_MOVE, a}}));
    EXPECT_EQ(HoverEvents(none, none), V{});
    EXPECT_EQ(HoverEvents(a, reused), (V{{VE_LEAVE, a}, {VE_ENTER, reused}, {VE_MOVE, reused}}));
}

}  // namespace
