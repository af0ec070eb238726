// The running program's real dialogs, answered with the keys a user presses on them. Each
// dialog is answered from the event loop of its own exec; a guard closes any dialog an answer
// left open, so a test fails instead of waiting.
#include "platform/ui/qt_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace plat;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Runs answer on the modal dialog of type D once it shows.
template <class D>
class AnswerWhenShown {
public:
    explicit AnswerWhenShown(std::function<void(D&)> answer) {
        QTimer::singleShot(0, &guard_, [this, answer] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            shown_ = d != nullptr;
            if (d)
                answer(*d);
        });
        // A dialog the answer left open is closed, so that the test ends, and the test fails:
        // closing it gives the answer a closed box gives, which an Esc row would take for its own.
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                    closedByGuard_ = true;
                    d->reject();
                }
        });
        guard_.start(5000);
    }
    ~AnswerWhenShown() { EXPECT_FALSE(closedByGuard_) << "the dialog was still open after its answer"; }
    bool shown() const { return shown_; }

private:
    QTimer guard_;
    bool shown_ = false;
    bool closedByGuard_ = false;
};

}  // namespace

// Esc gives the answer of a closed box whatever the default button is, and Enter the default
// button's answer.
TEST(QtPrompts, EscAndEnterOnAMessageBox) {
    using A = MessageAnswer;
    struct Case {
        const char* what;
        MessageButtons buttons;
        std::optional<A> defaultButton;
        Qt::Key key;
        A answer;
    };
    const Case cases[] = {
        {"Ok, Esc", MessageButtons::Ok, std::nullopt, Qt::Key_Escape, A::Ok},
        {"Ok, Enter", MessageButtons::Ok, std::nullopt, Qt::Key_Return, A::Ok},
        {"YesNo, Esc", MessageButtons::YesNo, std::nullopt, Qt::Key_Escape, A::No},
        {"YesNo defaulting to Yes, Esc", MessageButtons::YesNo, A::Yes, Qt::Key_Escape, A::No},
        {"YesNo defaulting to No, Enter", MessageButtons::YesNo, A::No, Qt::Key_Return, A::No},
        {"YesNo, Enter", MessageButtons::YesNo, std::nullopt, Qt::Key_Return, A::Yes},
        {"YesNoCancel defaulting to Yes, Esc", MessageButtons::YesNoCancel, A::Yes, Qt::Key_Escape, A::Cancel},
        {"YesNoCancel defaulting to No, Esc", MessageButtons::YesNoCancel, A::No, Qt::Key_Escape, A::Cancel},
        {"YesNoCancel defaulting to Cancel, Enter", MessageButtons::YesNoCancel, A::Cancel, Qt::Key_Return,
         A::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerWhenShown<QMessageBox> answer([&](QMessageBox& box) { QTest::keyClick(&box, c.key); });
        QtPrompts prompts;
        const MessageRequest request{U("询问："), U("是否保存?"), MessageIcon::Question, c.buttons, c.defaultButton};
        EXPECT_EQ(prompts.Message(request, nullptr), c.answer);
        EXPECT_TRUE(answer.shown());
    }
}

// The buttons carry the program's texts and each click gives its own answer.
TEST(QtPrompts, EachButtonOfAMessageBoxGivesItsAnswer) {
    using A = MessageAnswer;
    const std::pair<const char*, A> buttons[] = {{kButtonYes, A::Yes}, {kButtonNo, A::No}, {kButtonCancel, A::Cancel}};
    for (const auto& [text, expected] : buttons) {
        SCOPED_TRACE(text);
        AnswerWhenShown<QMessageBox> answer([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text() == U(text))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        QtPrompts prompts;
        const MessageRequest request{U("询问："), U("是否保存?"), MessageIcon::Question, MessageButtons::YesNoCancel, {}};
        EXPECT_EQ(prompts.Message(request, nullptr), expected);
        EXPECT_TRUE(answer.shown());
    }
}

// The colour dialog starts at the given colour (black for the default colour); Enter gives the
// colour shown, Esc no colour.
TEST(QtPrompts, TheColourDialogGivesTheChosenColourOrNone) {
    struct Case {
        const char* what;
        ColorRef initial;
        std::optional<QColor> pick;
        Qt::Key key;
        std::optional<ColorRef> answer;
    };
    const Case cases[] = {
        {"a colour picked", Rgb(10, 20, 30), QColor(1, 2, 3), Qt::Key_Return, Rgb(1, 2, 3)},
        {"the start colour kept", Rgb(10, 20, 30), std::nullopt, Qt::Key_Return, Rgb(10, 20, 30)},
        {"the default colour starts at black", kClrDefault, std::nullopt, Qt::Key_Return, Rgb(0, 0, 0)},
        {"cancelled", Rgb(10, 20, 30), QColor(1, 2, 3), Qt::Key_Escape, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerWhenShown<QColorDialog> answer([&](QColorDialog& d) {
            if (c.pick)
                d.setCurrentColor(*c.pick);
            QTest::keyClick(&d, c.key);
        });
        QtPrompts prompts;
        EXPECT_EQ(prompts.ChooseColor(c.initial, nullptr), c.answer);
        EXPECT_TRUE(answer.shown());
    }
}
