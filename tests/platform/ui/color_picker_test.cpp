/*
 * Drives a colour button and its drop-down panel by clicks, a key press and rendering into an
 * image. The tests open the panel, find a button in it by object name or tooltip, press it, and
 * compare both the emitted signal and the picker's stored colour. A choice closes the panel, so
 * its buttons are looked up afresh after each opening. The colour dialog is answered from a
 * script, which also records the colour it was asked with.
 */
#include "platform/ui/color_picker.h"
#include "platform/ui/scripted_prompts.h"

#include "tests/support/synthetic_input.h"

#include <QFrame>
#include <QImage>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// Gives null when the panel is closed or holds no such button. Callers that use the result
// directly must have the panel open.
QToolButton* PanelButton(ColorPickerButton& picker, const QString& objectName) {
    return picker.Popup() ? picker.Popup()->findChild<QToolButton*>(objectName) : nullptr;
}

QToolButton* SwatchNamed(ColorPickerButton& picker, const char* name) {
    if (!picker.Popup())
        return nullptr;
    // The tooltip is what ties a swatch to its name. The first match wins, so the lookup is exact
    // only while the names are distinct.
    for (QToolButton* b : picker.Popup()->findChildren<QToolButton*>())
        if (b->toolTip() == QString::fromUtf8(name))
            return b;
    return nullptr;
}

struct Chosen {
    std::vector<ColorRef> colors;
    explicit Chosen(ColorPickerButton& picker) {
        // The connection holds this object's address and lasts as long as the picker, so a Chosen
        // must not be copied or moved into place of another, and no colour may be chosen after it
        // is gone.
        QObject::connect(&picker, &ColorPickerButton::colorChosen, [this](ColorRef c) { colors.push_back(c); });
    }
};

}  // namespace

TEST(ColorPicker, PanelHasThirtyTwoDistinctNamedColours) {
    ASSERT_EQ(PickerColors().size(), 32u);
    // Sets drop duplicates, so a size of 32 at the end shows that no name and no colour occurs
    // twice.
    QSet<QString> names;
    QSet<ColorRef> colors;
    for (const NamedColor& c : PickerColors()) {
        names.insert(QString::fromUtf8(c.name));
        colors.insert(c.color);
        EXPECT_EQ(c.color & 0xFF000000u, 0u) << c.name;
    }
    EXPECT_EQ(names.size(), 32);
    EXPECT_EQ(colors.size(), 32);

    ColorPickerButton picker;
    picker.ShowPopup();
    ASSERT_NE(picker.Popup(), nullptr);
    EXPECT_EQ(PanelButton(picker, QStringLiteral("defaultColor"))->text(), QString::fromUtf8("默认色"));
    EXPECT_EQ(PanelButton(picker, QStringLiteral("otherColors"))->text(), QString::fromUtf8("其它颜色..."));
    for (const NamedColor& c : PickerColors())
        EXPECT_NE(SwatchNamed(picker, c.name), nullptr) << c.name;
    picker.Popup()->close();
}

TEST(ColorPicker, ChoosingASwatchReportsItsColour) {
    ColorPickerButton picker;
    Chosen chosen(picker);
    picker.ShowPopup();
    QToolButton* red = SwatchNamed(picker, "红色");
    ASSERT_NE(red, nullptr);
    // The swatch belongs to the panel, so red must not be used after this click.
    red->click();
    EXPECT_EQ(chosen.colors, std::vector<ColorRef>{Rgb(255, 0, 0)});
    EXPECT_EQ(picker.Color(), Rgb(255, 0, 0));
    EXPECT_EQ(picker.Popup(), nullptr);  // closed and gone
}

TEST(ColorPicker, DefaultEntryReportsTheDefaultMarker) {
    ColorPickerButton picker;
    // Starting from blue makes the later change to the default visible, and gives the opened panel
    // a swatch to show as checked.
    picker.SetColor(Rgb(0, 0, 255));
    Chosen chosen(picker);
    picker.click();  // a click drops the panel down
    ASSERT_NE(picker.Popup(), nullptr);
    EXPECT_TRUE(SwatchNamed(picker, "蓝色")->isChecked());
    PanelButton(picker, QStringLiteral("defaultColor"))->click();
    // The default entry reports a marker and not an actual colour; what the button then paints is
    // set apart, through SetDefaultShownColor.
    EXPECT_EQ(chosen.colors, std::vector<ColorRef>{kClrDefault});
    EXPECT_EQ(picker.Color(), kClrDefault);
}

TEST(ColorPicker, OtherColoursAsksTheColourDialog) {
    ScriptedPrompts script;
    ScopedPrompts use(script);
    // Answers are used up in the order they are queued: the first opening of the dialog gets a
    // colour, and the second gets no value, which stands for a cancel.
    script.AnswerColor(Rgb(0x12, 0x34, 0x56));
    script.AnswerColor(std::nullopt);

    ColorPickerButton picker;
    picker.SetColor(Rgb(1, 1, 1));
    Chosen chosen(picker);
    picker.ShowPopup();
    PanelButton(picker, QStringLiteral("otherColors"))->click();
    EXPECT_EQ(chosen.colors, std::vector<ColorRef>{Rgb(0x12, 0x34, 0x56)});
    EXPECT_EQ(picker.Color(), Rgb(0x12, 0x34, 0x56));

    // A cancelled colour dialog chooses nothing.
    picker.ShowPopup();
    PanelButton(picker, QStringLiteral("otherColors"))->click();
    EXPECT_EQ(chosen.colors.size(), 1u);
    EXPECT_EQ(picker.Color(), Rgb(0x12, 0x34, 0x56));
    // The dialog starts from the picker's current colour each time, so the second request carries
    // the colour chosen in the first.
    EXPECT_EQ(script.colors(), (std::vector<ColorRef>{Rgb(1, 1, 1), Rgb(0x12, 0x34, 0x56)}));
}

TEST(ColorPicker, EscapeClosesThePanelWithoutAChoice) {
    ColorPickerButton picker;
    picker.SetColor(Rgb(5, 6, 7));
    Chosen chosen(picker);
    picker.ShowPopup();
    ASSERT_NE(picker.Popup(), nullptr);
    testinput::PressEscape(picker.Popup());
    // No event loop runs here, so a deletion put off with deleteLater would stay pending.
    // Delivering those events lets the closed panel go before Popup() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker.Popup(), nullptr);
    EXPECT_TRUE(chosen.colors.empty());
    EXPECT_EQ(picker.Color(), Rgb(5, 6, 7));
}

TEST(ColorPicker, ButtonShowsItsColour) {
    ColorPickerButton picker;
    // A fixed size keeps the sampled pixels inside the painted swatch; (20, 12) is at half the
    // height.
    picker.resize(80, 24);
    picker.SetColor(Rgb(0, 128, 0));
    QImage image(picker.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    picker.render(&image);
    EXPECT_EQ(image.pixelColor(20, 12), QColor(0, 128, 0));

    picker.SetDefaultShownColor(QColor(10, 20, 30));
    picker.SetColor(kClrDefault);
    // Filling with white again wipes the first rendering, so the next sample cannot pick up old
    // green.
    image.fill(Qt::white);
    picker.render(&image);
    EXPECT_EQ(image.pixelColor(6, 6), QColor(10, 20, 30));
}

// A disabled picker shows its colour greyed, as the rest of a disabled control is, and the
// full colour again once it is enabled.
TEST(ColorPicker, DisabledButtonShowsItsColourGreyed) {
    ColorPickerButton picker;
    picker.resize(80, 24);
    // Every call renders into a fresh white image, so a sample shows the picker's state at that
    // moment.
    const auto swatchAt = [&picker] {
        QImage image(picker.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        picker.render(&image);
        return image.pixelColor(20, 12);
    };
    // Each of these colours has a zero component and so the full HSV saturation of 255. The limit
    // of 24 below thus demands a real loss of colour, not just a lighter or darker shade.
    for (const ColorRef c : {Rgb(0, 128, 0), Rgb(255, 0, 0), Rgb(0, 0, 160)}) {
        picker.SetColor(c);
        picker.setEnabled(false);
        const QColor greyed = swatchAt();
        EXPECT_NE(greyed, ToQColor(c));
        EXPECT_LE(greyed.hsvSaturation(), 24) << "no colour left in " << greyed.name().toStdString();
        // Enabling the same picker again shows that greying alters only the painting and not the
        // stored colour.
        picker.setEnabled(true);
        EXPECT_EQ(swatchAt(), ToQColor(c));
    }
}
