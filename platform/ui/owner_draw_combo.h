#pragma once
// A drop-down list whose items its owner paints: both the items of the open list and the
// current item shown in the closed box go through the painter callback. The line-style,
// pattern and line-end lists build on it.

#include <QComboBox>
#include <QRect>
#include <functional>

class QPainter;

namespace plat {

struct OwnerDrawItem {
    QRect rect;       // device pixels of the widget being painted
    int index;        // never -1: an empty box paints nothing
    bool selected;    // highlighted in the list, or the closed box has the focus
    bool inEditField; // the closed box's face rather than the open list
};

class OwnerDrawComboBox : public QComboBox {
    Q_OBJECT
public:
    using ItemPainter = std::function<void(QPainter&, const OwnerDrawItem&)>;
    // Gives the height of an item; an empty function or a value <= 0 keeps the style's height.
    using ItemMeasurer = std::function<int(int index)>;

    explicit OwnerDrawComboBox(QWidget* parent = nullptr);

    void SetItemPainter(ItemPainter painter);
    void SetItemMeasurer(ItemMeasurer measurer);

    // Runs the painter with a saved and restored painter state.
    void DrawItem(QPainter& painter, const OwnerDrawItem& item) const;
    int MeasureItem(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ItemPainter painter_;
    ItemMeasurer measurer_;
};

}  // namespace plat
