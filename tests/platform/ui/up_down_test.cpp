// The arrow buttons beside an edit, as a user steps a value with them.
#include "platform/ui/up_down.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// An edit with its arrows, and a second edit after them in the tab order.
struct SteppedEdit {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    plat::UpDownButtons* arrows = new plat::UpDownButtons(&window);
    QLineEdit* next = new QLineEdit(&window);
    std::vector<int> steps;

    SteppedEdit() {
        window.resize(200, 80);
        edit->setGeometry(10, 10, 100, 22);
        next->setGeometry(10, 40, 100, 22);
        arrows->SetBuddy(edit);
        QObject::connect(arrows, &plat::UpDownButtons::stepped, [this](int d) { steps.push_back(d); });
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

}  // namespace

// Clicking an arrow steps the value and leaves the typing cursor in the edit; Tab goes from
// the edit to the next control, past the arrows.
TEST(UpDownButtons, ArrowsStepWithoutTakingTheFocus) {
    SteppedEdit s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
    s.edit->setFocus();
    ASSERT_TRUE(s.edit->hasFocus());

    QTest::mouseClick(s.arrows->UpButton(), Qt::LeftButton);
    QTest::mouseClick(s.arrows->DownButton(), Qt::LeftButton);
    QTest::keyClick(s.edit, Qt::Key_Up);
    EXPECT_EQ(s.steps, (std::vector<int>{-1, 1, -1}));
    EXPECT_TRUE(s.edit->hasFocus()) << "the click left the focus on an arrow";

    QTest::keyClick(s.edit, Qt::Key_Tab);
    EXPECT_TRUE(s.next->hasFocus()) << "Tab stopped on an arrow";
}
