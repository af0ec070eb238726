/*
 * Routes both the open list and the closed box of a combo through callbacks set by the owner. The
 * delegate serves the list and paintEvent serves the closed face; both end in DrawItem, which
 * shields the caller's painter state from the callback. With no painter set, items stay blank
 * while the frame is still drawn.
 */
#include "platform/ui/owner_draw_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace plat {
namespace {

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The combo is also the QObject parent and deletes the delegate, since setItemDelegate does
    // not take ownership.
    explicit OwnerDrawDelegate(OwnerDrawComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!index.isValid())
            return;
        combo_->DrawItem(*painter, {option.rect, index.row(), (option.state & QStyle::State_Selected) != 0, false});
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const int h = combo_->MeasureItem(index.row());
        if (h > 0)
            s.setHeight(h);
        s.setWidth(combo_->width());
        return s;
    }

private:
    OwnerDrawComboBox* combo_;
};

}  // namespace

OwnerDrawComboBox::OwnerDrawComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new OwnerDrawDelegate(this));
}

void OwnerDrawComboBox::SetItemPainter(ItemPainter painter) {
    painter_ = std::move(painter);
    update();
}

void OwnerDrawComboBox::SetItemMeasurer(ItemMeasurer measurer) {
    measurer_ = std::move(measurer);
    updateGeometry();
}

void OwnerDrawComboBox::DrawItem(QPainter& painter, const OwnerDrawItem& item) const {
    if (!painter_ || item.index < 0)
        return;
    painter.save();
    painter_(painter, item);
    painter.restore();
}

int OwnerDrawComboBox::MeasureItem(int index) const { return measurer_ ? measurer_(index) : 0; }

void OwnerDrawComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style has no item content to draw; that is left to the
    // callback.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) {
        // This outer save undoes the clip, which keeps the callback's drawing off the frame and
        // arrow.
        p.save();
        p.setClipRect(field);
        DrawItem(p, {field, currentIndex(), hasFocus(), true});
        p.restore();
    }
}

}  // namespace plat
