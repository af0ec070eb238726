/*
 * Tests a combo box whose items are drawn and measured by callbacks. One path renders the closed
 * box, the other calls the list's delegate directly, so no popup has to be shown. Both end in the
 * same painter callback, which logs each item and fills its rectangle with a colour tied to its
 * index, so the log and the pixels can be checked against each other.
 */
#include "platform/ui/owner_draw_combo.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace plat;

namespace {

const QColor kItemColours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0)};

// The caller owns the returned combo. The painter keeps the pointer to the log, so the log must
// outlive the combo; the tests declare it first for that reason.
OwnerDrawComboBox* MakeCombo(std::vector<OwnerDrawItem>* painted) {
    auto* combo = new OwnerDrawComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->SetItemPainter([painted](QPainter& p, const OwnerDrawItem& item) {
        painted->push_back(item);
        p.fillRect(item.rect, kItemColours[item.index]);
    });
    // Each row gets its own height, 20, 21 or 22, so a size hint shows which index was measured.
    combo->SetItemMeasurer([](int index) { return 20 + index; });
    combo->resize(120, 26);
    return combo;
}

}  // namespace

TEST(OwnerDrawCombo, ClosedBoxPaintsTheCurrentItemThroughTheCallback) {
    std::vector<OwnerDrawItem> painted;
    std::unique_ptr<OwnerDrawComboBox> combo(MakeCombo(&painted));
    combo->setCurrentIndex(1);
    QImage image(combo->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    combo->render(&image);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].index, 1);
    EXPECT_TRUE(painted[0].inEditField);
    EXPECT_TRUE(combo->rect().contains(painted[0].rect));
    EXPECT_EQ(image.pixelColor(painted[0].rect.center()), kItemColours[1]);

    // Without this the entry from the first render would still be there and hide whether the
    // second one painted.
    painted.clear();
    // With no current item the painter must not be called: its colour lookup would use index -1.
    combo->setCurrentIndex(-1);
    combo->render(&image);
    EXPECT_TRUE(painted.empty());
}

TEST(OwnerDrawCombo, ListItemsArePaintedAndMeasuredByTheOwner) {
    std::vector<OwnerDrawItem> painted;
    std::unique_ptr<OwnerDrawComboBox> combo(MakeCombo(&painted));
    QAbstractItemDelegate* delegate = combo->view()->itemDelegate();
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 22);
    option.state = QStyle::State_Selected | QStyle::State_Enabled;
    // Row 2 is the last of the three items, so its measured height is 20 + 2.
    const QModelIndex second = combo->model()->index(2, 0);
    EXPECT_EQ(delegate->sizeHint(option, second).height(), 22);

    QImage image(120, 22, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    delegate->paint(&p, option, second);
    // Ends painting before the pixels are read back.
    p.end();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].index, 2);
    EXPECT_TRUE(painted[0].selected);
    EXPECT_FALSE(painted[0].inEditField);
    EXPECT_EQ(image.pixelColor(60, 11), kItemColours[2]);
}
