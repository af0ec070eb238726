/*
 * Checks that a window asked to open partly or wholly off the primary screen is moved just far
 * enough to fit, with its size unchanged. Each case pairs a requested corner with the expected
 * one, both relative to the real screen, so the test does not depend on its resolution.
 */
#include "platform/ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>

TEST(WindowPlace, WindowsAreShiftedBackOntoTheScreen) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const QSize size(200, 100);
    struct Case {
        QPoint asked, expected;
    };
    // A 200 by 100 window asked for 50 from the right edge and 10 from the bottom moves 150 left
    // and 90 up. The edges are written as left plus width because QRect::right() is one less. For
    // the extreme corners, adding the window's width to INT_MAX - 10 would overflow an int.
    const Case cases[] = {
        {s.topLeft() + QPoint(10, 20), s.topLeft() + QPoint(10, 20)},
        {s.topLeft() + QPoint(-30, -5), s.topLeft()},
        {QPoint(s.left() + s.width() - 50, s.top() + s.height() - 10),
         QPoint(s.left() + s.width() - size.width(), s.top() + s.height() - size.height())},
        {QPoint(s.left() - 7, s.top() + s.height()), QPoint(s.left(), s.top() + s.height() - size.height())},
        {QPoint(s.left() + s.width() - size.width(), s.top()), QPoint(s.left() + s.width() - size.width(), s.top())},
        // Corners at the ends of the coordinate range, as figures far out on a page give.
        {QPoint(INT_MAX - 10, INT_MIN), QPoint(s.left() + s.width() - size.width(), s.top())},
        {QPoint(INT_MIN, INT_MAX), QPoint(s.left(), s.top() + s.height() - size.height())},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no position carries over from the one before.
        QWidget w(nullptr, Qt::Tool);
        w.setFixedSize(size);
        plat::MoveWindowOnScreen(&w, c.asked);
        EXPECT_EQ(w.frameGeometry().topLeft(), c.expected) << c.asked.x() << "," << c.asked.y();
        EXPECT_EQ(w.size(), size);
    }
}
