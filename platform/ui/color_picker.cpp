/*
 * Draws a colour button and builds the panel it drops down. ShowPopup makes a new panel at each
 * opening, with its marks taken from the current colour. The default entry and the swatches close
 * the panel and go straight to Choose, while the last entry goes through ChooseOther and the
 * dialog of the current Prompts first. Choose stores the colour through SetColor and then raises
 * the signal, so a colour set by the program stays silent. paintEvent works from the stored
 * colour, the colour shown for the default and the enabled state.
 */
#include "platform/ui/color_picker.h"

#include "platform/ui/prompts.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace plat {
namespace {

// Our own choice of 32 everyday colours: greys, then reds to yellows, greens to blues,
// purples and two earth tones.
constexpr NamedColor kColors[] = {
    {Rgb(0x00, 0x00, 0x00), "黑色"},     {Rgb(0x40, 0x40, 0x40), "深灰色"},   {Rgb(0x80, 0x80, 0x80), "灰色"},
    {Rgb(0xC0, 0xC0, 0xC0), "浅灰色"},   {Rgb(0xFF, 0xFF, 0xFF), "白色"},     {Rgb(0x80, 0x00, 0x00), "栗色"},
    {Rgb(0xFF, 0x00, 0x00), "红色"},     {Rgb(0xFF, 0xC0, 0xCB), "粉红色"},   {Rgb(0xA5, 0x2A, 0x2A), "棕色"},
    {Rgb(0xFF, 0xA5, 0x00), "橙色"},     {Rgb(0xFF, 0xD7, 0x00), "金色"},     {Rgb(0xFF, 0xFF, 0x00), "黄色"},
    {Rgb(0xFF, 0xFF, 0xE0), "浅黄色"},   {Rgb(0x80, 0x80, 0x00), "橄榄色"},   {Rgb(0x9A, 0xCD, 0x32), "黄绿色"},
    {Rgb(0x00, 0x80, 0x00), "绿色"},     {Rgb(0x00, 0xFF, 0x00), "酸橙色"},   {Rgb(0x90, 0xEE, 0x90), "浅绿色"},
    {Rgb(0x00, 0x64, 0x00), "深绿色"},   {Rgb(0x00, 0x80, 0x80), "水鸭色"},   {Rgb(0x00, 0xFF, 0xFF), "青色"},
    {Rgb(0x87, 0xCE, 0xEB), "天蓝色"},   {Rgb(0x00, 0x00, 0x80), "海军蓝"},   {Rgb(0x00, 0x00, 0xFF), "蓝色"},
    {Rgb(0x41, 0x69, 0xE1), "宝蓝色"},   {Rgb(0xAD, 0xD8, 0xE6), "浅蓝色"},   {Rgb(0x4B, 0x00, 0x82), "靛青色"},
    {Rgb(0x80, 0x00, 0x80), "紫色"},     {Rgb(0xEE, 0x82, 0xEE), "紫罗兰色"}, {Rgb(0xFF, 0x00, 0xFF), "洋红色"},
    {Rgb(0xD2, 0x69, 0x1E), "巧克力色"}, {Rgb(0xF5, 0xF5, 0xDC), "米色"},
};
// With eight columns, 32 colours fill exactly four rows. A changed table stops the build here.
static_assert(std::size(kColors) == 32);

constexpr int kColumns = 8;

// The outline makes white and pale colours stand out from the panel. A one-pixel pen draws a
// rectangle one pixel larger than its given size, hence the - 1: a 14 x 14 swatch has its border
// on pixels 0 and 13.
QPixmap Swatch(const QColor& c, QSize size) {
    QPixmap pm(size);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pm;
}

// A panel that also closes on Esc, as every drop-down does.
class PickerPanel : public QFrame {
public:
    explicit PickerPanel(QWidget* owner) : QFrame(owner, Qt::Popup) {
        // Closing also deletes the panel, but only later from the event loop. The click handlers
        // below rely on this, since they close the panel while one of its own buttons is still
        // sending its signal.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QFrame::keyPressEvent(e);
    }
};

}  // namespace

std::span<const NamedColor> PickerColors() { return kColors; }

ColorPickerButton::ColorPickerButton(QWidget* parent) : QToolButton(parent) {
    // Taken once at construction; a later palette change does not reach it.
    defaultShown_ = palette().color(QPalette::Window);
    connect(this, &QToolButton::clicked, this, &ColorPickerButton::ShowPopup);
}

// Every value except the exact default marker loses its top byte, so 0x020000FF is stored as
// 0x000000FF. ShowPopup finds the swatch to mark by plain equality, which a stray top byte would
// defeat.
void ColorPickerButton::SetColor(ColorRef color) {
    if (color != kClrDefault)
        color &= 0x00FFFFFFu;
    color_ = color;
    update();
}

void ColorPickerButton::SetDefaultShownColor(const QColor& c) {
    defaultShown_ = c;
    update();
}

QSize ColorPickerButton::sizeHint() const { return QSize(72, 22); }

// A closed panel lives on until its deferred deletion, so the pointer alone does not mean open.
// The visibility test covers that gap, and the QPointer turns null once the panel is gone.
QFrame* ColorPickerButton::Popup() const { return popup_ && popup_->isVisible() ? popup_.data() : nullptr; }

void ColorPickerButton::ShowPopup() {
    // A second call while the panel is open leaves that panel as it is.
    if (Popup())
        return;
    auto* panel = new PickerPanel(this);
    popup_ = panel;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* defaultButton = new QToolButton(panel);
    defaultButton->setObjectName(QStringLiteral("defaultColor"));
    defaultButton->setText(QString::fromUtf8(kDefaultColorText));
    defaultButton->setCheckable(true);
    defaultButton->setChecked(color_ == kClrDefault);
    defaultButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The panel closes before the choice is announced, so a slot on colorChosen already finds
    // Popup() null.
    connect(defaultButton, &QToolButton::clicked, this, [this, panel] {
        panel->close();
        Choose(kClrDefault);
    });
    layout->addWidget(defaultButton);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < static_cast<int>(std::size(kColors)); ++i) {
        const NamedColor& nc = kColors[i];
        auto* swatch = new QToolButton(panel);
        swatch->setObjectName(QStringLiteral("color%1").arg(i));
        swatch->setToolTip(QString::fromUtf8(nc.name));
        swatch->setIcon(Swatch(ToQColor(nc.color), QSize(14, 14)));
        swatch->setIconSize(QSize(14, 14));
        swatch->setAutoRaise(true);
        swatch->setCheckable(true);
        // The table holds no colour twice, so at most one swatch is marked. None is when the
        // colour is the default or came from the dialog and is not in the table.
        swatch->setChecked(color_ == nc.color);
        const ColorRef c = nc.color;
        connect(swatch, &QToolButton::clicked, this, [this, panel, c] {
            panel->close();
            Choose(c);
        });
        // Filled row by row: entry 13 goes to row 1, column 5.
        grid->addWidget(swatch, i / kColumns, i % kColumns);
    }
    layout->addLayout(grid);

    auto* other = new QToolButton(panel);
    other->setObjectName(QStringLiteral("otherColors"));
    other->setText(QString::fromUtf8(kOtherColorsText));
    other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The popup has to be gone before the colour dialog opens, because an open popup takes the
    // mouse and keyboard input.
    connect(other, &QToolButton::clicked, this, [this, panel] {
        panel->close();
        ChooseOther();
    });
    layout->addWidget(other);

    panel->adjustSize();
    // Puts the panel's top left corner at the button's bottom left one, in screen coordinates,
    // because a popup is a window of its own.
    panel->move(mapToGlobal(QPoint(0, height())));
    panel->show();
}

void ColorPickerButton::Choose(ColorRef color) {
    SetColor(color);
    // Sends the stored value rather than the argument, so listeners get the colour as SetColor
    // cleaned it.
    emit colorChosen(color_);
}

void ColorPickerButton::ChooseOther() {
    // Without an answer the colour stays and no signal is raised. The current colour passed in may
    // be the default marker.
    if (auto chosen = CurrentPrompts().ChooseColor(color_, this))
        Choose(*chosen);
}

void ColorPickerButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The style is to draw the button face only; the swatch and its text are painted over it
    // below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    const int arrow = 10;
    QStyleOption arrowOpt = opt;
    arrowOpt.rect = QRect(width() - arrow - 4, 0, arrow, height());
    p.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOpt);

    // The right margin leaves room for the arrow. At the size hint of 72 x 22 the swatch is 50 x
    // 14 at (4, 4), and the arrow's area starts at x = 58.
    const QRect swatch = rect().adjusted(4, 4, -(arrow + 8), -4);
    if (swatch.isEmpty())
        return;
    // The marker must be tested before converting, since ToQColor would make it black.
    QColor fill = color_ == kClrDefault ? defaultShown_ : ToQColor(color_);
    if (!isEnabled()) {
        // Greyed like the rest of a disabled control: only the colour's lightness is kept,
        // halfway towards the button face, so it no longer reads as a choice one can make.
        const int grey = qGray(fill.rgb());
        const QColor face = palette().color(QPalette::Disabled, QPalette::Button);
        // Pure red has grey 87; on a button face of 240 each channel becomes (87 + 240) / 2 = 163.
        fill = QColor((grey + face.red()) / 2, (grey + face.green()) / 2, (grey + face.blue()) / 2);
    }
    p.fillRect(swatch, fill);
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (color_ == kClrDefault) {
        // The text must be readable on whatever colour stands for the default: navy, with
        // lightness 64, gets white text, and a light grey of 240 gets black.
        if (isEnabled())
            p.setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
        else
            p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(swatch, Qt::AlignCenter, QString::fromUtf8(kDefaultColorText));
    }
}

}  // namespace plat
