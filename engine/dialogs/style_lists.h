#pragma once
// The two owner-drawn lists of the property dialog: line styles with a sample line, and
// fill patterns with a swatch. The dialog adds the item texts; an item's index is the
// stored value (line style 0..6, pattern 0..53).

#include "platform/ui/owner_draw_combo.h"

#include <QSize>

class CStyleListBase : public plat::OwnerDrawComboBox {
    Q_OBJECT
public:
    // One full-width character of the list's font, plus 4 in height and extra in width.
    QSize ItemSize() const;
    // Paints one item: the background, the text starting textIndent right of the left edge,
    // and the subclass's sample.
    void PaintItem(QPainter& painter, const plat::OwnerDrawItem& item) const;

protected:
    CStyleListBase(int extraWidth, int textIndent, QWidget* parent);
    virtual void PaintSample(QPainter& painter, const plat::OwnerDrawItem& item) const = 0;
    void showPopup() override;

private:
    int extraWidth_;
    int textIndent_;
};

class CLineStyleComboBox : public CStyleListBase {
    Q_OBJECT
public:
    explicit CLineStyleComboBox(QWidget* parent = nullptr);

protected:
    void PaintSample(QPainter& painter, const plat::OwnerDrawItem& item) const override;
};

class CHatchComboBox : public CStyleListBase {
    Q_OBJECT
public:
    explicit CHatchComboBox(QWidget* parent = nullptr);

protected:
    void PaintSample(QPainter& painter, const plat::OwnerDrawItem& item) const override;
};
