// The font dialog's labels as a keyboard user meets them.
#include "platform/ui/color_picker.h"
#include "platform/ui/font_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QLabel* LabelNamed(QWidget& parent, const char* text) {
    for (QLabel* l : parent.findChildren<QLabel*>())
        if (l->text() == U(text))
            return l;
    return nullptr;
}

}  // namespace

// Every label with a mnemonic leads to its control: the mnemonic is shown underlined, not as
// a literal "&", and Alt with its letter moves the focus there.
TEST(FontDialog, EachMnemonicMovesTheFocusToItsControl) {
    plat::FontDialog d(plat::FontChoice{QFont(U("宋体"), 12), 0xFF});
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const struct {
        const char* label;
        Qt::Key key;
        QWidget* control;
    } cases[] = {
        {"字体(&F):", Qt::Key_F, d.FaceBox()},
        {"字形(&Y):", Qt::Key_Y, d.StyleBox()},
        {"大小(&S):", Qt::Key_S, d.SizeBox()},
        {"颜色(&C):", Qt::Key_C, d.ColorButton()},
    };
    for (const auto& c : cases) {
        QLabel* label = LabelNamed(d, c.label);
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->buddy(), c.control) << c.label;
        d.StrikeOutBox()->setFocus();
        QTest::keyClick(&d, c.key, Qt::AltModifier);
        EXPECT_TRUE(c.control->hasFocus()) << c.label;
    }
}
