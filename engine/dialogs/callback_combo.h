#pragma once
// A drop-down list of a fixed number of items that its owner paints through a plain
// function: the line-end dialog's kind and size lists. The owner's function gets a device
// context, the colour to draw in, the item's rectangle in device pixels, the item's index
// and a value the owner can change at any time (the size list draws the chosen kind).

#include "platform/dc.h"
#include "platform/ui/owner_draw_combo.h"

class CCallbackComboBox : public plat::OwnerDrawComboBox {
    Q_OBJECT
public:
    using Callback = void (*)(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int index, int user);

    explicit CCallbackComboBox(QWidget* parent = nullptr);

    // Keeps callback and base and adds count empty items. A base of 0 is measured from the
    // list's font on first use.
    void Setup(Callback callback, int count, int base);
    void SetUserValue(int value);
    int UserValue() const { return user_; }
    // base + 4.
    int ItemHeight() const;

    void PaintItem(QPainter& painter, const plat::OwnerDrawItem& item) const;

private:
    Callback callback_ = nullptr;
    mutable int base_ = 0;
    int user_ = 0;
};
