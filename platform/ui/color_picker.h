#pragma once
// A button that shows a colour and, when clicked, drops down a panel of 32 named colours,
// a "默认色" entry (answered as kClrDefault) and "其它颜色..." (the colour dialog of the
// current Prompts). The dialogs need only SetColor, Color and the colorChosen signal.

#include "platform/ui/colorref.h"

#include <QPointer>
#include <QToolButton>
#include <span>

class QFrame;

namespace plat {

struct NamedColor {
    ColorRef color;
    const char* name;
};

// The panel's colours in panel order, eight to a row.
std::span<const NamedColor> PickerColors();

inline constexpr char kDefaultColorText[] = "默认色";
inline constexpr char kOtherColorsText[] = "其它颜色...";

class ColorPickerButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);

    // kClrDefault selects the default entry.
    void SetColor(ColorRef color);
    ColorRef Color() const { return color_; }
    // What the button paints for the default entry; the window colour unless set.
    void SetDefaultShownColor(const QColor& c);

    // Drops the panel down below the button (a click does the same).
    void ShowPopup();
    // The open panel, or nullptr.
    QFrame* Popup() const;

    QSize sizeHint() const override;

signals:
    // Only a choice of the user raises it, also when the colour stays the same.
    void colorChosen(plat::ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(ColorRef color);
    void ChooseOther();

    ColorRef color_ = kClrDefault;
    QColor defaultShown_;
    QPointer<QFrame> popup_;
};

}  // namespace plat
