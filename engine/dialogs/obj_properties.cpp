// The view's 属性 command: one figure is edited directly, several through a holder.

#include "engine/dialogs/obj_dialog.h"
#include "engine/view/viewwnd.h"

#include <QWidget>
#include <vector>

namespace {

// CRect's right and bottom lie just outside the area, while QRect's corner constructor takes the
// last pixel inside it. Left 10 and right 20 give corners 10 and 19, which is a width of 10 again.
QRect ToQ(const CRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Repaints a screen area remembered before the dialog changed the figure: its old shadow,
// edges and handles may lie outside the figure's new area.
void InvalidateDevice(CViewWnd& view, const CRect& r) {
    if (r.right > r.left && r.bottom > r.top)
        view.viewport()->update(ToQ(r));
}

}  // namespace

void RunObjectProperties(CViewWnd& view) {
    if (!view.CurrentPage())
        return;
    // Selected figures of another type, or without OF_PROPDIALOG, are left out without a message.
    // How many remain decides between direct editing and the holder.
    std::vector<CRectCom*> candidates;
    for (CBaseCom* o : view.Selection())
        if (auto* r = dynamic_cast<CRectCom*>(o); r && (r->flags & OF_PROPDIALOG))
            candidates.push_back(r);
    if (candidates.empty())
        return;

    if (candidates.size() == 1) {
        CRectCom* object = candidates.front();
        // Both areas are read before the dialog opens, because it writes into the figure itself.
        const CRect oldScreen = view.GetObjectDeviceRect(object);
        const CRect oldRect = object->rect;
        CObjDialog dialog(object, CObjDialog::ONE_OBJECT);
        dialog.SetView(&view);
        if (dialog.DoModal() != QDialog::Accepted || dialog.ChangeFlags() == 0)
            return;
        InvalidateDevice(view, oldScreen);
        if (dialog.ChangeFlags() & OBJCHG_GEOMETRY) {
            const CRect newRect = object->rect;
            // The figure already carries the new rectangle here. Putting the old one back first
            // makes SetObjectRect perform the whole change from old to new.
            object->rect = oldRect;
            view.SetObjectRect(object, newRect);
        }
        view.InvalidateObject(object);
        view.UpdateScrollRanges();
        return;
    }

    CRectCom holder;
    CObjDialog dialog(&holder, CObjDialog::SEVERAL_OBJECTS);
    dialog.SetView(&view);
    if (dialog.DoModal() != QDialog::Accepted || dialog.ChangeFlags() == 0)
        return;
    const std::uint32_t f = dialog.ChangeFlags();
    for (CRectCom* object : candidates) {
        const CRect oldScreen = view.GetObjectDeviceRect(object);
        bool took = false;
        // A value is taken over only if the user changed it and this figure supports it, so one
        // figure may take the font while another ignores it.
        if ((object->flags & OF_ROTATE) && (f & OBJCHG_ROTATION)) {
            object->rotation = holder.rotation;
            took = true;
        }
        if ((object->flags & OF_TEXT) && (f & OBJCHG_FONT)) {
            object->textColor = holder.textColor;
            object->font = holder.font;
            took = true;
        }
        CRect r = object->rect;
        if (f & OBJCHG_LEFT) {
            // A new left edge moves the figure and keeps its width: with edges 100 and 300, a
            // holder left of 150 gives 150 and 350. The right edge has to be computed first, while
            // r.left still holds the old value. The 64-bit sum is saturated, so it cannot wrap.
            r.right = plat::SaturateInt(std::int64_t{r.right} + holder.rect.left - r.left);
            r.left = holder.rect.left;
        }
        if (f & OBJCHG_TOP) {
            r.bottom = plat::SaturateInt(std::int64_t{r.bottom} + holder.rect.top - r.top);
            r.top = holder.rect.top;
        }
        // In the holder, rect.right carries a width and rect.bottom a height. They are applied
        // after the move, so they count from the new left and top: left 150 and width 80 give
        // right 230.
        if (f & OBJCHG_WIDTH)
            r.right = plat::SaturateInt(std::int64_t{r.left} + holder.rect.right);
        if (f & OBJCHG_HEIGHT)
            r.bottom = plat::SaturateInt(std::int64_t{r.top} + holder.rect.bottom);
        const bool moved = !(r == object->rect);
        if (moved)
            view.SetObjectRect(object, r);
        if (moved || took) {
            InvalidateDevice(view, oldScreen);
            view.InvalidateObject(object);
        }
    }
    view.UpdateScrollRanges();
}
