#include "platform/ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace plat {
namespace {

int Shift(int low, int high, int screenLow, int screenHigh) {
    if (low < screenLow)
        return screenLow - low;
    if (high > screenHigh)
        return screenHigh - high;
    return 0;
}

// Where the outer rectangle frame has to go to lie on the primary screen.
QPoint OnScreen(const QRect& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return frame.topLeft();
    const QRect s = screen->geometry();
    // Right and bottom edges are exclusive here, as the screen's width and height are.
    const int dx = Shift(frame.left(), frame.left() + frame.width(), s.left(), s.left() + s.width());
    const int dy = Shift(frame.top(), frame.top() + frame.height(), s.top(), s.top() + s.height());
    return frame.topLeft() + QPoint(dx, dy);
}

}  // namespace

// The target is worked out before moving: a shown window may report its new geometry only
// after the window system has processed the move.
void MoveWindowOnScreen(QWidget* window, QPoint pos) {
    if (!window)
        return;
    window->move(OnScreen(QRect(pos, window->frameGeometry().size())));
}

void KeepWindowOnScreen(QWidget* window) {
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    const QPoint target = OnScreen(frame);
    if (target != frame.topLeft()) {
        window->move(target);
        window->update();
    }
}

}  // namespace plat
