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

}  // namespace

void MoveWindowOnScreen(QWidget* window, QPoint pos) {
    if (!window)
        return;
    window->move(pos);
    KeepWindowOnScreen(window);
}

void KeepWindowOnScreen(QWidget* window) {
    if (!window)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect w = window->frameGeometry();
    // Right and bottom edges are exclusive here, as the screen's width and height are.
    const int dx = Shift(w.left(), w.left() + w.width(), s.left(), s.left() + s.width());
    const int dy = Shift(w.top(), w.top() + w.height(), s.top(), s.top() + s.height());
    if (dx != 0 || dy != 0) {
        window->move(window->pos() + QPoint(dx, dy));
        window->update();
    }
}

}  // namespace plat
