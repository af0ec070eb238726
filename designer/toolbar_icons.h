#pragma once
// The pictures of the main window's toolbars and catalogue, drawn by the program itself.

#include <QIcon>

namespace ds {

// The toolbar image of the given number (the numbers the toolbar tables use); a blank
// picture for a number without one.
QIcon ToolbarIcon(int image);
// The picture of a catalogue group item.
QIcon CatalogueGroupIcon();

}  // namespace ds
