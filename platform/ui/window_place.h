#pragma once
// Placing small windows beside what they edit without letting them leave the screen.

#include <QPoint>

class QWidget;

namespace plat {

// Moves the window's outer top-left corner to pos (screen pixels) without resizing or
// activating it, then KeepWindowOnScreen.
void MoveWindowOnScreen(QWidget* window, QPoint pos);

// Shifts a window that sticks out of the primary screen back onto it: a left (top) edge
// before the screen's moves right (down) by the overhang, otherwise a right (bottom) edge
// beyond it moves left (up) by the excess.
void KeepWindowOnScreen(QWidget* window);

}  // namespace plat
