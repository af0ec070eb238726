/*
 * A combo box whose items carry no text: the constructor hooks PaintItem and ItemHeight into the
 * base class, and PaintItem fills the background and leaves the rest to the owner's function.
 * Until Setup has supplied that function, only the background is painted.
 */
#include "engine/dialogs/callback_combo.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

CCallbackComboBox::CCallbackComboBox(QWidget* parent) : plat::OwnerDrawComboBox(parent) {
    SetItemPainter([this](QPainter& p, const plat::OwnerDrawItem& item) { PaintItem(p, item); });
    SetItemMeasurer([this](int) { return ItemHeight(); });
}

void CCallbackComboBox::Setup(Callback callback, int count, int base) {
    callback_ = callback;
    base_ = base;
    // Items are appended, so a second call adds to those already there.
    for (int i = 0; i < count; ++i)
        addItem(QString());
}

void CCallbackComboBox::SetUserValue(int value) {
    user_ = value;
    update();
}

int CCallbackComboBox::ItemHeight() const {
    // Measured once and then kept in the mutable member, which lets this const method store it.
    if (base_ == 0)
        base_ = QFontMetrics(font()).size(Qt::TextSingleLine, QString::fromUtf8("中")).height();
    return base_ + 4;
}

void CCallbackComboBox::PaintItem(QPainter& painter, const plat::OwnerDrawItem& item) const {
    const QPalette& pal = palette();
    painter.fillRect(item.rect, item.selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    const QRect inner = item.rect.adjusted(2, 2, -2, 0);
    if (inner.isEmpty() || !callback_)
        return;
    plat::Dc dc(painter);
    // The context keeps its own clip, in device pixels.
    dc.SelectClipRgn(QRegion(inner));
    const plat::Colour colour = item.selected ? plat::FromQColor(pal.color(QPalette::HighlightedText)) : 0;
    // QRect::right() is the last column inside, so 1 is added to get the edge beyond it: left 2
    // and width 10 give 11, passed on as 12.
    const plat::Rect r{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1};
    callback_(dc, colour, r, item.index, user_);
}
