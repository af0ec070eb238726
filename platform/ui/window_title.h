#pragma once
// Window titles as the window system shows them. Qt's X11 backend never lets a title be
// empty: it shows the application's name ("ostrand") instead. A window that has no caption
// by design is given a really empty one here.

#include <QString>
#include <optional>

class QWidget;

namespace plat {

// From now on, whenever window's title is empty, the window system is told an empty title,
// also after the window is shown again or its title set. A title that is not empty is left
// to Qt. Nothing changes on a platform other than X11.
void KeepEmptyTitleEmpty(QWidget* window);

// The title the window system holds for window (its _NET_WM_NAME on X11); none on other
// platforms and for a window that has no native window yet.
std::optional<QString> WindowSystemTitle(QWidget* window);

}  // namespace plat
