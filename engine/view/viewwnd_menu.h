#pragma once
// The view's right-button popup menu: its items in order, with their command ids and the
// submenus they sit in. Items open enabled and unchecked; each command checks its own rule
// when it arrives.

#include <span>

class QMenu;

// Command ids of the popup menu.
enum ViewCommandId : int {
    ID_VIEW_PROPERTIES = 0x8005,
    ID_EDIT_CLEAR = 0xE120,
    ID_EDIT_COPY = 0xE122,
    ID_EDIT_CUT = 0xE123,
    ID_EDIT_PASTE = 0xE125,
    ID_VIEW_SELECTALL = 0x801E,
    ID_LAYER_TOP = 0xA0,
    ID_LAYER_BOTTOM = 0xA1,
    ID_ALIGN_TOP = 0xA5,
    ID_ALIGN_LEFT = 0xA6,
    ID_ALIGN_BOTTOM = 0x8011,
    ID_ALIGN_RIGHT = 0x8012,
    ID_SAME_WIDTH = 0xA9,
    ID_SAME_HEIGHT = 0xAA,
    ID_MOVE_UP = 0xAB,
    ID_MOVE_DOWN = 0xAC,
    ID_MOVE_LEFT = 0xAD,
    ID_MOVE_RIGHT = 0xAE,
    ID_BOTTOM_UP = 0xAF,
    ID_BOTTOM_DOWN = 0xB0,
    ID_RIGHT_LEFT = 0xB1,
    ID_RIGHT_RIGHT = 0xB2,
    ID_ROTATE_LEFT = 0xB3,
    ID_ROTATE_RIGHT = 0xB4,
    ID_FLIP_H = 0xB5,
    ID_FLIP_V = 0xB6,
    ID_GROUP = 0xB7,
    ID_UNGROUP = 0xB8,
    ID_LOCK = 0xB9,
    ID_UNLOCK = 0xBA,
    ID_ZOOM_10 = 0x8010,
    ID_ZOOM_25 = 0x800A,
    ID_ZOOM_50 = 0x800B,
    ID_ZOOM_100 = 0x800C,
    ID_ZOOM_150 = 0x800D,
    ID_ZOOM_200 = 0x800E,
    ID_ZOOM_300 = 0x800F,
    ID_VIEW_PAGES = 0x801C,
    ID_VIEW_JUMP = 0x801D,
};

// One line of the menu: an item (id not 0) or a separator (id 0), inside the submenu named
// by submenu (none: the menu itself). Texts are UTF-8.
struct ViewMenuItem {
    const char* text;
    int id;
    const char* submenu;
};

// The lines of the menu "右键菜单(CViewWnd)", in order.
std::span<const ViewMenuItem> ViewPopupMenuItems();

// Fills menu with the items; each action carries its command id as data. A submenu appears
// where its first item comes.
void BuildViewPopupMenu(QMenu& menu);
