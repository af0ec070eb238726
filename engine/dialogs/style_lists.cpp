#include "engine/dialogs/style_lists.h"

#include "engine/drawing/patterns.h"
#include "platform/dc.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

CStyleListBase::CStyleListBase(int extraWidth, int textIndent, QWidget* parent)
    : plat::OwnerDrawComboBox(parent), extraWidth_(extraWidth), textIndent_(textIndent) {
    // The measurer ignores the index, so all items of a list get the same height, which follows
    // the current font.
    SetItemPainter([this](QPainter& p, const plat::OwnerDrawItem& item) { PaintItem(p, item); });
    SetItemMeasurer([this](int) { return ItemSize().height(); });
}

QSize CStyleListBase::ItemSize() const {
    const QFontMetrics fm(font());
    const QString wide = QString::fromUtf8("中");
    // The width leaves room for four full-width characters plus the subclass's extra: an advance
    // of 12 and an extra of 65 give 113.
    return {4 * fm.horizontalAdvance(wide) + extraWidth_, fm.height() + 4};
}

void CStyleListBase::showPopup() {
    // The open list is at least as wide as an item asks, however narrow the box is.
    view()->setMinimumWidth(std::max(width(), ItemSize().width()));
    // The minimum width is set before this call so that it already counts for the opening that
    // follows.
    plat::OwnerDrawComboBox::showPopup();
}

void CStyleListBase::PaintItem(QPainter& painter, const plat::OwnerDrawItem& item) const {
    const QPalette& pal = palette();
    painter.fillRect(item.rect, item.selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    painter.setPen(item.selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter.setFont(font());
    // Top-aligned, as an item text without the single-line rule is drawn.
    const QRect textRect(item.rect.left() + textIndent_, item.rect.top() + 2,
                         std::max(0, item.rect.width() - textIndent_), std::max(0, item.rect.height() - 2));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, itemText(item.index));
    PaintSample(painter, item);
}

CLineStyleComboBox::CLineStyleComboBox(QWidget* parent) : CStyleListBase(65, 60, parent) {}

void CLineStyleComboBox::PaintSample(QPainter& painter, const plat::OwnerDrawItem& item) const {
    int style = plat::PS_DASHDOTDOT;
    switch (item.index) {
        case 0: style = plat::PS_NULL; break;
        case 1:
        case 2: style = plat::PS_SOLID; break;
        case 3: style = plat::PS_DASH; break;
        case 4: style = plat::PS_DOT; break;
        case 5: style = plat::PS_DASHDOT; break;
        default: break;
    }
    if (style == plat::PS_NULL)
        return;
    const plat::Colour colour =
        item.selected ? plat::FromQColor(palette().color(QPalette::HighlightedText)) : plat::Colour{0};
    const QRect& r = item.rect;
    const int y = r.top() + (r.bottom() + 1 - r.top()) / 2 - 1;
    plat::Dc dc(painter);
    // The gaps of a dashed sample show the item's own background, the highlight included.
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SelectPen(plat::Pen::Make(style, 0, colour));
    dc.MoveTo(r.left(), y);
    dc.LineTo(r.left() + 55, y);
}

CHatchComboBox::CHatchComboBox(QWidget* parent) : CStyleListBase(35, 35, parent) {}

void CHatchComboBox::PaintSample(QPainter& painter, const plat::OwnerDrawItem& item) const {
    plat::Brush brush;
    // Hatches are drawn in black; the bitmaps take black for their 0 bits through the text
    // colour below, whatever the selection.
    if (!CreatePatternBrushByIndex(item.index, brush, 0))
        return;
    const QRect& r = item.rect;
    plat::Dc dc(painter);
    // The swatch keeps 2 pixels clear above and below. For an item from 20 to 39 its edges are 22
    // and 38, the latter being 39 + 1 - 2.
    FillRectWithPattern(dc, plat::Rect{r.left() + 2, r.top() + 2, r.left() + 32, r.bottom() + 1 - 2}, brush, 0,
                        plat::FromQColor(palette().color(QPalette::HighlightedText)));
}
