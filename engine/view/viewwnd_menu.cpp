/*
 * Holds the popup menu as one constant table and turns it into Qt actions in a single pass. The
 * table is the only source of order, grouping and ids, so callers that read the span and callers
 * that build the menu see the same lines.
 */
#include "engine/view/viewwnd_menu.h"

#include <QMenu>
#include <QString>
#include <map>
#include <string>

namespace {

// A submenu is recognised by its text, so its lines must repeat that text byte for byte, or a
// second submenu appears. QMenu shows what follows a tab in the shortcut column; the text alone
// binds no key.
constexpr ViewMenuItem kItems[] = {
    {"属性(&E)...", ID_VIEW_PROPERTIES, nullptr},
    {nullptr, 0, nullptr},
    {"剪切(&T)", ID_EDIT_CUT, nullptr},
    {"复制(&C)", ID_EDIT_COPY, nullptr},
    {"粘贴(&P)", ID_EDIT_PASTE, nullptr},
    {"删除(&D)", ID_EDIT_CLEAR, nullptr},
    {"全选(&S)", ID_VIEW_SELECTALL, nullptr},
    {nullptr, 0, nullptr},
    {"到顶层(&T)", ID_LAYER_TOP, "层次(&L)"},
    {"到底层(&B)", ID_LAYER_BOTTOM, "层次(&L)"},
    {"顶边对齐(&T)\tCtrl-T", ID_ALIGN_TOP, "对齐(&A)"},
    {"左边对齐(&L)\tCtrl-L", ID_ALIGN_LEFT, "对齐(&A)"},
    {"底边对齐(&B)\tCtrl-B", ID_ALIGN_BOTTOM, "对齐(&A)"},
    {"右边对齐(&R)\tCtrl-R", ID_ALIGN_RIGHT, "对齐(&A)"},
    {"宽度等同(&W)\tCtrl-W", ID_SAME_WIDTH, "对齐(&A)"},
    {"高度等同(&H)\tCtrl-H", ID_SAME_HEIGHT, "对齐(&A)"},
    {"上移(&U)\tUp", ID_MOVE_UP, "位置(&M)"},
    {"下移(&D)\tDown", ID_MOVE_DOWN, "位置(&M)"},
    {"左移(&L)\tLeft", ID_MOVE_LEFT, "位置(&M)"},
    {"右移(&R)\tRight", ID_MOVE_RIGHT, "位置(&M)"},
    {nullptr, 0, "位置(&M)"},
    {"底边上移(&T)\tShift-Up", ID_BOTTOM_UP, "位置(&M)"},
    {"底边下移(&B)\tShift-Down", ID_BOTTOM_DOWN, "位置(&M)"},
    {"右边左移(&E)\tShift-Left", ID_RIGHT_LEFT, "位置(&M)"},
    {"右边右移(&I)\tShift-Right", ID_RIGHT_RIGHT, "位置(&M)"},
    {"逆时针旋转90度(&L)", ID_ROTATE_LEFT, "旋转(&R)"},
    {"顺时针旋转90度(&R)", ID_ROTATE_RIGHT, "旋转(&R)"},
    {nullptr, 0, "旋转(&R)"},
    {"水平翻转(&H)", ID_FLIP_H, "旋转(&R)"},
    {"垂直翻转(&V)", ID_FLIP_V, "旋转(&R)"},
    {"组合(&O)", ID_GROUP, nullptr},
    {"分解(&U)", ID_UNGROUP, nullptr},
    {"锁定(&K)", ID_LOCK, nullptr},
    {"解除锁定(&N)", ID_UNLOCK, nullptr},
    {nullptr, 0, nullptr},
    {"10%", ID_ZOOM_10, "视图比例(&B)"},
    {"25%", ID_ZOOM_25, "视图比例(&B)"},
    {"50%", ID_ZOOM_50, "视图比例(&B)"},
    {"100%", ID_ZOOM_100, "视图比例(&B)"},
    {"150%", ID_ZOOM_150, "视图比例(&B)"},
    {"200%", ID_ZOOM_200, "视图比例(&B)"},
    {"300%", ID_ZOOM_300, "视图比例(&B)"},
    {"视图(&V)", ID_VIEW_PAGES, nullptr},
    {"跳转(&J)", ID_VIEW_JUMP, nullptr},
};

}  // namespace

std::span<const ViewMenuItem> ViewPopupMenuItems() { return kItems; }

void BuildViewPopupMenu(QMenu& menu) {
    std::map<std::string, QMenu*> submenus;
    for (const ViewMenuItem& item : kItems) {
        QMenu* into = &menu;
        if (item.submenu) {
            // A name met for the first time gets a null entry, filled at once through the
            // reference; later lines find the same submenu. The two layer lines thus share one
            // submenu.
            QMenu*& sub = submenus[item.submenu];
            if (!sub) sub = menu.addMenu(QString::fromUtf8(item.submenu));
            into = sub;
        }
        // Tested after the submenu is chosen, so a separator can divide a submenu too, and before
        // the text is used, which is null on separator lines.
        if (item.id == 0) {
            into->addSeparator();
            continue;
        }
        QAction* action = into->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
    }
}
