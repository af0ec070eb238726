#include "platform/ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace plat {
namespace {

// Positions come from figures anywhere in the coordinate range, so the edges are worked
// out in 64 bits: a corner near the end of int must still land on the screen.
std::int64_t Shift(std::int64_t low, std::int64_t high, std::int64_t screenLow, std::int64_t screenHigh) {
    if (low < screenLow)
        return screenLow - low;
    if (high > screenHigh)
        return screenHigh - high;
    return 0;
}

int ToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Where the outer rectangle at topLeft with this size has to go to lie on the primary screen.
QPoint OnScreen(QPoint topLeft, QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return topLeft;
    const QRect s = screen->geometry();
    // Right and bottom edges are exclusive here, as the screen's width and height are.
    const std::int64_t x = topLeft.x(), y = topLeft.y();
    const std::int64_t dx = Shift(x, x + size.width(), s.left(), std::int64_t{s.left()} + s.width());
    const std::int64_t dy = Shift(y, y + size.height(), s.top(), std::int64_t{s.top()} + s.height());
    return QPoint(ToInt(x + dx), ToInt(y + dy));
}

}  // namespace

// The target is worked out before moving: a shown window may report its new geometry only
// after the window system has processed the move.
void MoveWindowOnScreen(QWidget* window, QPoint pos) {
    if (!window)
        return;
    window->move(OnScreen(pos, window->frameGeometry().size()));
}

void KeepWindowOnScreen(QWidget* window) {
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    const QPoint target = OnScreen(frame.topLeft(), frame.size());
    if (target != frame.topLeft()) {
        window->move(target);
        window->update();
    }
}

}  // namespace plat
