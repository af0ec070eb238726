// The designer window as a user drives it: Qt's own mouse and key events on the shown window's
// widgets, never its handlers called directly, so that a button wired to nothing, a combo box
// that does not answer its input or a key that skips a question fails here.
#include "tests/designer/custom/designer_window_fixture.h"

#include "designer/custom/compiler.h"
#include "designer/custom/figure_store.h"
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"
#include "tests/support/gbk_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QWindow>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace designertest;

// The question names the figure, so this text fits only tests whose current figure is called "f".
const char kStoreQuestion[] = "您已经修改了“f”的绘图数据，请问是否存储到数据库？";
// QRgb is ordered alpha, red, green, blue, so opaque yellow is FF FF FF 00. The ColorRef values
// checked beside it have red in the lowest byte, which makes the same yellow 0x0000FFFF.
constexpr QRgb kYellowPixel = 0xFFFFFF00;
constexpr QRgb kWhitePixel = 0xFFFFFFFF;

// Adds real input to the window fixture: helpers that find a widget, send it events and leave the
// checking to the tests. They need the window shown, so tests start with openShown() and not with
// open().
class DesignerInputTest : public DesignerWindowTest {
protected:
    // Popups and focus depend on a window that is both exposed and active, hence the two waits.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    DesignerWindow& openShown() {
        DesignerWindow& w = open();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Compares the whole caption with its mnemonic, since some differ only there: "修改" renames the
    // figure while "修改(&E)" edits a step, and "删除" and "删除(&D)" differ likewise. When nothing
    // matches, the null result makes click() fail too.
    QPushButton* button(const char* caption) const {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == U(caption)) return b;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // A null point, which is also what (0, 0) is, means the centre of the widget, so the very top
    // left corner cannot be asked for. A failed assertion leaves only this helper; the calling
    // test goes on.
    static void click(QWidget* w, QPoint at = QPoint()) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }
    void clickButton(const char* caption) { click(button(caption)); }
    // Replaces the edit's text the way a user does: click into it, select all, type. A
    // character beyond the 16-bit range comes as one key press, as an input method sends it.
    static void type(QLineEdit* edit, const QString& text) {
        click(edit);
        // With everything selected the first typed character replaces the old text. An empty text
        // types no character, so it needs the Delete key to clear the selection.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
            return;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A character beyond 16 bits is two QChars. For U+1F600 the text has size 2, n is 2,
            // and both halves go out in one event; sent singly, each half would be an invalid
            // character of its own.
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            // The key code comes from the upper case letter, as Qt's codes do, while the event's
            // text keeps the real case: "a" is sent as Key_A with the text "a". Characters outside
            // ASCII have no key code here and arrive through the text alone.
            QTest::sendKeyEvent(QTest::Click, edit, c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                text.mid(i, n), Qt::NoModifier);
            // The loop adds one itself, so only the second half of a pair is left to skip: n = 2
            // adds 1, n = 1 adds nothing.
            i += n - 1;
        }
    }
    // Presses the mouse on the combo box, which opens its list, and lets go over the entry.
    void pickWithMouse(QComboBox* combo, int entry) {
        QTest::mousePress(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible()) << "the list opens on a press";
        const QModelIndex index = combo->model()->index(entry, 0);
        // A long list may have the entry out of sight. Its rectangle is therefore taken after
        // scrolling, and it is in viewport coordinates, which is why the events go to the viewport
        // and not to the list.
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(list->isVisible()) << "letting go over an entry chooses it";
    }
    // Opens the list from the keyboard and clicks the entry.
    void pickWithKeyAndClick(QComboBox* combo, int entry) {
        // A second way to the same choice: here the list is already open when the mouse arrives,
        // so a full click is sent instead of the release that ends a press on the box.
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible()) << "F4 opens the list";
        const QModelIndex index = combo->model()->index(entry, 0);
        list->scrollTo(index);
        click(list->viewport(), list->visualRect(index).center());
        EXPECT_FALSE(list->isVisible());
    }
    // Clicks the middle of the step's line, so the selection changes through the tree's own mouse
    // handling. The item is scrolled into view first, or its rectangle could lie outside the
    // viewport.
    void clickStep(int i) {
        QTreeWidget* tree = window->stepTree();
        QTreeWidgetItem* item = tree->topLevelItem(i);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        click(tree->viewport(), tree->visualItemRect(item).center());
    }
    // 创建 with the name typed into its input box.
    void createByClick(const char* name) {
        // The answer is queued before the click because the input box opens and is answered inside
        // it.
        prompts.AnswerInput(U(name));
        clickButton("创建(&N)");
    }
    // 添加, the action chosen from the list, the parameters typed, 确定.
    void addByInput(int action, std::initializer_list<const char*> params) {
        // The action is chosen before the parameters are typed, because the choice decides which
        // rows are shown. The values go into rows 1, 2 and so on, so there should be as many as
        // the action takes.
        clickButton("添加(&A)");
        pickWithMouse(window->actionCombo(), action);
        int i = 1;
        for (const char* p : params) type(window->paramEdit(i++), U(p));
        clickButton("确定(&Y)");
    }
    int shownRows() const {
        int n = 0;
        // Asks whether the row is hidden within the window, which does not depend on the window
        // itself being on screen. The bool counts as 0 or 1.
        for (int i = 1; i <= custom::PARAM_ROW_COUNT; ++i) n += window->paramEdit(i)->isVisibleTo(window.get());
        return n;
    }
    // The action list and 确定 are enabled together while a step is being added, inserted or
    // modified, and this helper stands for that state in the tests.
    bool editing() const { return window->actionCombo()->isEnabled() && window->okButton()->isEnabled(); }
};

// One long session in which each part builds on the one before: the figure created first receives
// the step that is then modified, stored, previewed and exported. Each click is judged by an
// effect that only its own handler has.
TEST_F(DesignerInputTest, EachButtonRunsItsOwnHandler) {
    DesignerWindow& w = openShown();

    createByClick("f");
    ASSERT_EQ(prompts.inputs().size(), 1u);
    EXPECT_EQ(prompts.inputs().back().title, U("创建新图形"));
    EXPECT_EQ(lastSaid(), U("已成功创建图形“f”"));
    ASSERT_EQ(w.figureList()->count(), 1);

    clickButton("添加(&A)");
    EXPECT_EQ(state.editMode, custom::EDIT_ADD);
    EXPECT_EQ(w.actionGroup()->title(), U("绘图动作及其参数（添加）"));
    EXPECT_TRUE(editing());
    pickWithMouse(w.actionCombo(), 21);
    type(w.paramEdit(1), U("1"));
    clickButton("确定(&Y)");
    ASSERT_EQ(treeCount(), 1);
    EXPECT_EQ(treeLine(0), U("记忆当前点（1）"));
    EXPECT_FALSE(editing());

    // Only the start of an insertion is checked. It is cancelled, so the tree still holds the
    // single step that the next part modifies.
    clickButton("插入(&I)");
    EXPECT_EQ(state.editMode, custom::EDIT_INSERT);
    EXPECT_EQ(w.actionGroup()->title(), U("绘图动作及其参数（插入）"));
    EXPECT_TRUE(editing());
    clickButton("取消(&C)");
    EXPECT_EQ(state.editMode, custom::EDIT_NONE);
    EXPECT_FALSE(editing());
    EXPECT_EQ(w.actionGroup()->title(), U("绘图动作及其参数")) << "the selected step is shown again";

    clickButton("修改(&E)");
    EXPECT_EQ(state.editMode, custom::EDIT_MODIFY);
    EXPECT_EQ(w.actionGroup()->title(), U("绘图动作及其参数（修改）"));
    type(w.paramEdit(1), U("2"));
    clickButton("确定(&Y)");
    EXPECT_EQ(treeLine(0), U("记忆当前点（2）"));
    EXPECT_TRUE(state.stepsModified);

    clickButton("存储(&S)");
    EXPECT_EQ(lastSaid(), U("已成功存储到数据库。"));
    EXPECT_FALSE(state.stepsModified);
    // The message alone does not prove a write, so the stored bytes are read back and compared
    // with the steps in memory.
    EXPECT_EQ(w.store().ReadFigureData(*state.currentFigureId), custom::SerializeSteps(state.drawSteps));

    // 刷新预览窗框 hands the preview the program of the steps, whatever it showed before.
    const plat::Bytes program = custom::CompileSteps(state.drawSteps);
    // Puts another drawing into the preview first; without it, a refresh button that does nothing
    // could pass on what the preview already held.
    ASSERT_TRUE(w.preview().GetFigureInterface(0).SetCustomFigure(kLineProgram));
    clickButton("刷新预览窗框");
    EXPECT_EQ(w.preview().GetFigureInterface(0).GetDrawingData(), program);

    // The border starts switched on, so the first click must take it to 0 and the second back to
    // 3.
    click(w.borderCheck());
    EXPECT_EQ(w.preview().Border(), 0);
    click(w.borderCheck());
    EXPECT_EQ(w.preview().Border(), 3);

    // 导出 pops up its menu; each of the menu's items is clicked in it.
    auto exportThrough = [&](const char* item) {
        // The click returns while the menu is still open, so the item can be looked up and clicked
        // afterwards. The item's rectangle is in the menu's coordinates, hence the click on the
        // menu itself.
        clickButton("导出(&O)..");
        QMenu* menu = w.exportMenu();
        ASSERT_TRUE(menu->isVisible()) << "导出 pops its menu up";
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == U(item)) action = a;
        ASSERT_NE(action, nullptr);
        click(menu, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
    };
    // A marker that differs from the program, set again before the second export, so that each
    // export is seen to write customData by itself.
    customData = {7};
    // No file name is given, as if the file box were cancelled, and yet customData must receive
    // the program: the export hands it over whether or not a file is written.
    prompts.AnswerFile(std::nullopt);
    exportThrough("导出为文件...");
    ASSERT_EQ(prompts.files().size(), 1u);
    EXPECT_EQ(prompts.files().back().mode, plat::FileRequest::Save);
    EXPECT_EQ(customData, program);
    customData = {7};
    QString shown;
    // The dialog exists only while it runs, so its text is copied out from inside the answer.
    prompts.AnswerDialog([&](QDialog& d) {
        shown = d.findChild<QPlainTextEdit*>()->toPlainText();
        return 0;
    });
    exportThrough("导出为字节集文本常量...");
    EXPECT_EQ(shown, QString::fromLatin1(custom::FormatByteSetConstant(program).c_str()));
    EXPECT_EQ(customData, program);

    // This caption has no mnemonic, so it is the button beside the figure list, which renames the
    // figure.
    prompts.AnswerInput(U("g"));
    clickButton("修改");
    EXPECT_EQ(prompts.inputs().back().title, U("修改图形名称"));
    EXPECT_EQ(w.figureList()->itemText(0), U("g"));

    const custom::StepList steps = state.drawSteps;
    // Both deletions are declined: the question shows that the right button was wired, and the
    // step and the figure must survive a No and a Cancel.
    prompts.AnswerMessage(MessageAnswer::No);
    clickButton("删除(&D)");
    EXPECT_EQ(lastSaid(), U("您确认要删除此绘图步骤吗？"));
    EXPECT_EQ(state.drawSteps, steps);

    prompts.AnswerMessage(MessageAnswer::Cancel);
    clickButton("删除");
    EXPECT_EQ(lastSaid(), U("您确认要删除图形 “g” 吗？"));
    EXPECT_EQ(w.figureList()->count(), 1);
}

// Choosing an action fills in the parameter rows and the remark. The test goes through the ways of
// making that choice, then through the one case where the list changes without a user's choice and
// the remark must not follow.
TEST_F(DesignerInputTest, TheActionListAnswersKeysAndTheMouseAndNothingElse) {
    DesignerWindow& w = openShown();
    createByClick("f");
    clickButton("添加(&A)");
    QComboBox* combo = w.actionCombo();
    ASSERT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(shownRows(), 0);

    // Keys: five steps down is 画贝赛尔曲线, whose rows and description come with it.
    combo->setFocus();
    // Each Down moves the choice by one entry, from 0 to 5, with the list closed.
    for (int i = 0; i < 5; ++i) QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 5);
    EXPECT_EQ(shownRows(), 6);
    EXPECT_EQ(w.paramDescLabel(6)->text(), U("y3"));
    EXPECT_EQ(w.remarkEdit()->text(), U("三个点决定赛尔曲线"));

    // The mouse: the choice replaces whatever was typed into the remark.
    type(w.remarkEdit(), U("typed"));
    pickWithKeyAndClick(combo, 6);
    EXPECT_EQ(w.remarkEdit()->text(), U("三个点决定赛尔曲线，绘图完成到将当前点移至(x3,y3)"));
    pickWithMouse(combo, 10);
    EXPECT_EQ(shownRows(), 9);
    // Action 10 has no description, and the remark is then emptied; leaving the text of action 6
    // there would describe the wrong action.
    EXPECT_EQ(w.remarkEdit()->text(), U(""));
    EXPECT_TRUE(editing());

    // A step shown from the tree sets the list from the program: its own remark stays.
    clickButton("取消(&C)");
    // The step is put straight into the state, past the window's handlers, so the tree has to be
    // rebuilt before the step can be clicked.
    custom::DrawStep kept;
    kept.action = 14;
    kept.remark = "kept";
    state.drawSteps = {kept};
    w.RebuildStepTree();
    clickStep(0);
    // Action 14 has a description of its own. If setting the list from the program counted as a
    // choice, that description would replace "kept".
    EXPECT_EQ(combo->currentIndex(), 14);
    EXPECT_EQ(w.remarkEdit()->text(), U("kept"));
    EXPECT_EQ(shownRows(), 6);
    EXPECT_FALSE(editing());
}

// Every way out of the window, each answer to the store question.
enum class Way { EscInAnEdit, EscOnTheWindow, CloseButton, Reject, Accept, Done };

struct CloseCase {
    const char* name;
    Way way;
};

const CloseCase kWaysOut[] = {
    {"EscInTheRemarkEdit", Way::EscInAnEdit}, {"EscOnTheWindow", Way::EscOnTheWindow},
    {"TheCloseButton", Way::CloseButton},     {"Reject", Way::Reject},
    {"Accept", Way::Accept},                  {"Done", Way::Done},
};

class DesignerCloseTest : public DesignerInputTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    // Leaves the window in the way under test. It is called several times on one window, so each
    // way must work again after a refused closing and after the window is shown anew.
    void leave() {
        DesignerWindow& w = *window;
        switch (GetParam().way) {
        case Way::EscInAnEdit:
            // The remark edit is disabled until an edit is open, so a step is begun first. Escape
            // must then reach the window from inside the edit and ask the same question as the
            // other ways.
            clickButton("添加(&A)");
            click(w.remarkEdit());
            QTest::keyClick(w.remarkEdit(), Qt::Key_Escape);
            break;
        case Way::EscOnTheWindow: QTest::keyClick(&w, Qt::Key_Escape); break;
        // Closes the native window, not the widget, so the request arrives as one from the window
        // system does.
        case Way::CloseButton: w.windowHandle()->close(); break;
        case Way::Reject: w.reject(); break;
        case Way::Accept: w.accept(); break;
        case Way::Done: w.done(3); break;
        }
        // Lets events that the closing has queued take effect before the test looks at the window.
        QApplication::processEvents();
    }
};

// Four exits of the same window follow one another: Cancel, No, Yes, and one with nothing left to
// store. The order matters, since the first two must leave the changes unsaved for the third to
// have something to store.
TEST_P(DesignerCloseTest, AsksWhetherToStore) {
    DesignerWindow& w = openShown();
    createByClick("f");
    addByInput(21, {"1"});
    ASSERT_TRUE(state.stepsModified);
    const std::int64_t id = *state.currentFigureId;

    prompts.AnswerMessage(MessageAnswer::Cancel);
    // Counted anew before each exit. Asking twice would also use up a scripted answer too many and
    // fail as an unscripted question.
    std::size_t said = prompts.said.size();
    leave();
    ASSERT_EQ(prompts.said.size(), said + 1) << "the question is asked once";
    EXPECT_EQ(lastSaid(), U(kStoreQuestion));
    EXPECT_TRUE(w.isVisible()) << "取消 keeps the window open";
    // The figure was created but its steps were never stored, so its data in the store is still
    // empty.
    EXPECT_TRUE(w.store().ReadFigureData(id).empty());

    prompts.AnswerMessage(MessageAnswer::No);
    said = prompts.said.size();
    leave();
    ASSERT_EQ(prompts.said.size(), said + 1);
    EXPECT_EQ(lastSaid(), U(kStoreQuestion));
    EXPECT_FALSE(w.isVisible()) << "否 closes";
    EXPECT_TRUE(w.store().ReadFigureData(id).empty()) << "without storing";
    // Answering No discards nothing in memory. The flag stays set, and that is why the next exit
    // asks again.
    EXPECT_TRUE(state.stepsModified);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    prompts.AnswerMessage(MessageAnswer::Yes);
    leave();
    // After Yes two messages come, the question and then this one, so the last is compared and not
    // their number.
    EXPECT_EQ(prompts.said.back(), U("已成功存储到数据库。"));
    EXPECT_FALSE(w.isVisible()) << "是 stores and closes";
    EXPECT_EQ(w.store().ReadFigureData(id), custom::SerializeSteps(state.drawSteps));

    // With nothing changed the window closes without a question.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // No answer is scripted for this exit, so a question here would also be reported by the
    // unanswered handler.
    said = prompts.said.size();
    leave();
    EXPECT_EQ(prompts.said.size(), said);
    EXPECT_FALSE(w.isVisible());
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(WaysOut, DesignerCloseTest, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// In a dialog, Enter in a line edit presses the default or an auto-default button. The flags are
// checked first, then the keys themselves are sent, and every trace that a pressed button could
// leave is looked for.
TEST_F(DesignerInputTest, EnterInAnEditPressesNoButton) {
    DesignerWindow& w = openShown();
    createByClick("f");
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    }
    clickButton("添加(&A)");
    pickWithMouse(w.actionCombo(), 1);
    // Taken after the figure is created and the action chosen, so the counts cover nothing but the
    // Enter keys.
    const std::size_t inputs = prompts.inputs().size();
    const std::size_t said = prompts.said.size();
    QStringList pressed;
    // Connected after the setup clicks, so the list starts empty. It holds a reference to a local,
    // so no button may be clicked once the test body has ended.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, &w, [&pressed, b] { pressed << b->text(); });

    struct Edit {
        const char* name;
        QLineEdit* edit;
    };
    // Action 1 takes four parameters, so these are its first and last rows and the remark.
    const Edit edits[] = {{"parameter 1", w.paramEdit(1)}, {"parameter 4", w.paramEdit(4)}, {"remark", w.remarkEdit()}};
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        type(e.edit, U("0"));
        // Return is the main key and Enter the one on the keypad; Qt gives them different codes,
        // so both are tried.
        QTest::keyClick(e.edit, Qt::Key_Return);
        QTest::keyClick(e.edit, Qt::Key_Enter);
        EXPECT_TRUE(pressed.isEmpty()) << pressed.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(prompts.inputs().size(), inputs) << "创建 did not run";
        EXPECT_EQ(prompts.said.size(), said) << "nothing was said";
        EXPECT_EQ(w.figureList()->count(), 1);
        EXPECT_EQ(treeCount(), 0) << "确定 did not run";
        EXPECT_TRUE(editing());
        EXPECT_EQ(state.editMode, custom::EDIT_ADD);
        EXPECT_EQ(e.edit->text(), U("0"));
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(DesignerInputTest, AnEmptyParameterFlashesYellowThenTakesTheFocus) {
    DesignerWindow& w = openShown();
    createByClick("f");
    clickButton("添加(&A)");
    pickWithMouse(w.actionCombo(), 1);
    type(w.paramEdit(1), U("0"));
    // Ordinary spaces around an ideographic one, U+3000. The parameter has to count as empty
    // although its text has three characters.
    type(w.paramEdit(2), U(" \u3000 "));
    type(w.paramEdit(3), U("1"));

    QLineEdit* empty = w.paramEdit(2);
    plat::ColorRef flagged = 0;
    QRgb painted = 0;
    int messages = 0;
    // Runs while the message is up, which is the only time the yellow can be seen: the colour is
    // white again by the time the click returns.
    prompts.onMessage = [&](const plat::MessageRequest&) {
        ++messages;
        // The colour is taken both from the window's own function and from the palette, so the one
        // cannot claim a yellow that the other does not paint.
        flagged = DesignerWindow::EditBackground(empty);
        painted = empty->palette().color(QPalette::Base).rgba();
    };
    clickButton("确定(&Y)");
    // The callback refers to locals of this test, while prompts outlives them, so it is taken off
    // before they go.
    prompts.onMessage = nullptr;
    ASSERT_EQ(messages, 1);
    EXPECT_EQ(lastSaid(), U("请输入 参数2 的值！"));
    EXPECT_EQ(flagged, 0x0000FFFFu) << "yellow while the message is up";
    EXPECT_EQ(painted, kYellowPixel);
    EXPECT_EQ(DesignerWindow::EditBackground(empty), 0x00FFFFFFu) << "white again afterwards";
    EXPECT_EQ(empty->palette().color(QPalette::Base).rgba(), kWhitePixel);
    // The click had given the focus to 确定, so finding it here shows that the refusal moved it.
    EXPECT_EQ(w.focusWidget(), empty) << "the focus left 确定 for the empty parameter";
    EXPECT_TRUE(editing());
    EXPECT_EQ(treeCount(), 0);
}

// A step without a remark shows the description of its action, if there is one. Showing it changes
// nothing in the step; only confirming an edit writes it there.
TEST_F(DesignerInputTest, AShownStepWithAnEmptyRemarkShowsItsActionsDescription) {
    DesignerWindow& w = openShown();
    createByClick("f");
    auto step = [](int action, const char* remark) {
        custom::DrawStep s;
        s.action = action;
        // Steps hold their remarks in GBK, while the literals here are UTF-8, so the text is
        // converted on the way in and again for the comparison at the end.
        s.remark = testtext::GbkOf(remark);
        for (int i = 0; i < custom::GetParamCount(action); ++i) s.params[static_cast<std::size_t>(i)] = "1";
        return s;
    };
    // The four cases: an empty remark, a remark of spaces only, which counts as empty, an action
    // without a description, and a remark of its own, which wins.
    state.drawSteps = {step(14, ""), step(16, " \u3000"), step(21, ""), step(20, "own")};
    w.RebuildStepTree();
    struct Shown {
        int step;
        const char* remark;
    };
    const Shown cases[] = {
        {0, "线弧交叉点：矩形中心点与定位点之间的连接线，与矩形内切椭圆的交点。"},
        {1, "弧：为矩形内切椭圆的一部分，介于矩形中心点与两个定位点的连接线之间。"},
        {2, ""},
        {3, "own"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.step);
        clickStep(c.step);
        EXPECT_EQ(currentStep(), c.step);
        EXPECT_EQ(w.remarkEdit()->text(), U(c.remark));
        EXPECT_FALSE(editing());
    }
    // 修改 and 确定 then store the description as the step's remark.
    clickStep(0);
    clickButton("修改(&E)");
    clickButton("确定(&Y)");
    // Nothing was typed between the two clicks, so the text can only come from what the remark
    // edit was showing.
    EXPECT_EQ(state.drawSteps[0].remark, testtext::GbkOf(cases[0].remark));
}

// Cancelling normally shows the selected step again. Here none is selected, so the group must go
// back to its idle look and keep nothing of the abandoned edit.
TEST_F(DesignerInputTest, CancelWithNoStepSelectedEmptiesTheEditGroup) {
    DesignerWindow& w = openShown();
    createByClick("f");
    clickButton("添加(&A)");
    // Action 10 shows all nine rows, so a row that was forgotten when the group is emptied would
    // be counted.
    pickWithMouse(w.actionCombo(), 10);
    type(w.remarkEdit(), U("abc"));
    type(w.paramEdit(1), U("5"));
    ASSERT_EQ(shownRows(), 9);
    ASSERT_EQ(currentStep(), -1);

    clickButton("取消(&C)");
    EXPECT_EQ(state.editMode, custom::EDIT_NONE);
    EXPECT_EQ(w.actionCombo()->currentIndex(), 0);
    EXPECT_EQ(w.actionCombo()->currentText(), U("无动作"));
    EXPECT_EQ(w.remarkEdit()->text(), U(""));
    EXPECT_EQ(shownRows(), 0);
    EXPECT_FALSE(editing());
    EXPECT_FALSE(w.remarkEdit()->isEnabled());
    EXPECT_EQ(treeCount(), 0);
    EXPECT_TRUE(state.drawSteps.empty());
}

// The column has to be at least as wide as the tree and at least as wide as its longest line. A
// short line tests the first half of that, a long one the second.
TEST_F(DesignerInputTest, ALongStepLineCanBeReadWhole) {
    DesignerWindow& w = openShown();
    createByClick("f");
    addByInput(21, {"1"});
    QTreeWidget* tree = w.stepTree();
    const QString shortLine = treeLine(0);
    // Gives the tree the chance to finish its layout; the widths read next could otherwise be
    // those from before the line was added.
    QApplication::processEvents();
    EXPECT_GE(tree->header()->sectionSize(0), tree->viewport()->width()) << "a short line is selected across the row";
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->toolTip(0), shortLine);

    // Action 18 takes nine parameters, and long expressions in them make the line wider than the
    // tree.
    addByInput(18, {"{宽}*1/8", "{高}*1/8", "{宽}*7/8", "{高}*7/8", "{宽}/2", "0", "{宽}", "{高}/2", "450"});
    ASSERT_EQ(treeCount(), 2);
    const QString longLine = treeLine(1);
    QApplication::processEvents();
    const int textWidth = tree->fontMetrics().horizontalAdvance(longLine);
    // Guards the test's own premise: with a font narrow enough for the line to fit, the checks
    // below would prove nothing.
    ASSERT_GT(textWidth, tree->viewport()->width()) << "the line is longer than the tree";
    EXPECT_GE(tree->header()->sectionSize(0), textWidth) << "the column holds the whole line";
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "and the tree scrolls to it";
    EXPECT_EQ(tree->topLevelItem(1)->toolTip(0), longLine);

    // A modified line keeps its tooltip up to date.
    clickStep(1);
    clickButton("修改(&E)");
    // Changes the ninth value from 450 to 900, so the line differs from the tooltip that was set
    // when it was added.
    type(w.paramEdit(9), U("900"));
    clickButton("确定(&Y)");
    EXPECT_EQ(tree->topLevelItem(1)->toolTip(0), treeLine(1));
    EXPECT_TRUE(treeLine(1).contains(U("900")));
}

// The height of a group's title depends on style and font. The test therefore asks the style where
// the title is, and checks the design's positions only as distances between widgets.
TEST_F(DesignerInputTest, GroupBoxContentsSitBelowTheirTitles) {
    DesignerWindow& w = openShown();
    createByClick("f");
    clickButton("添加(&A)");
    pickWithMouse(w.actionCombo(), 10);  // all nine rows
    const QList<QGroupBox*> groups = w.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 3);
    for (QGroupBox* g : groups) {
        SCOPED_TRACE(g->title().toStdString());
        // The option is filled by hand because the group box's own function for it is protected.
        // Without the text and the label flag the style would not know what title to place.
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        const QRect inside = g->contentsRect();
        // Direct children only: their positions are relative to the group, as are the title and
        // contents rectangles they are compared with.
        for (QWidget* child : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Hidden children take up no room on screen, so their geometry is not held to the
            // rules.
            if (!child->isVisibleTo(&w)) continue;
            SCOPED_TRACE(child->metaObject()->className());
            EXPECT_GT(child->y(), title.bottom()) << "below the title";
            EXPECT_GT(child->y(), inside.top()) << "below the frame's top line";
            EXPECT_LE(child->geometry().bottom(), inside.bottom()) << "inside the frame";
            EXPECT_GE(child->x(), inside.left());
            EXPECT_LE(child->geometry().right(), inside.right());
        }
    }
    // The contents keep their places from the window's design relative to one another.
    const QPoint ok = w.okButton()->pos();
    // Only x is absolute inside the group; y may shift with the title, so the other widgets are
    // measured from this button.
    EXPECT_EQ(ok.x(), 273);
    EXPECT_EQ(w.actionCombo()->pos() - ok, QPoint(72 - 273, 21 - 16));
    EXPECT_EQ(w.remarkEdit()->pos() - ok, QPoint(72 - 273, 48 - 16));
    EXPECT_EQ(w.paramEdit(1)->pos() - ok, QPoint(72 - 273, 75 - 16));
    // Description labels start at 77 and follow every 24, so the ninth is at 77 + 8 * 24 = 269,
    // which is 253 below the button's 16.
    EXPECT_EQ(w.paramDescLabel(9)->pos() - ok, QPoint(128 - 273, 77 + 8 * 24 - 16));
    EXPECT_EQ(w.actionGroup()->pos(), QPoint(328, 224));
    EXPECT_EQ(w.actionGroup()->width(), 392);
    QWidget* canvas = w.preview().widget();
    EXPECT_EQ(canvas->size(), QSize(160, 144)) << "the preview canvas keeps its size";
    // The canvas is 144 high and the box sits 152 below its top, which leaves a gap of 8.
    EXPECT_EQ(w.borderCheck()->pos() - canvas->pos(), QPoint(0, 168 - 16));
}

// Characters that GBK, the store's encoding, does not hold: one inside the 16-bit range and
// one beyond it.
const char kOgonek[] = "\u0105";
// One character, but two QChars once decoded, so it also goes through the surrogate branch of
// type().
const char kEmoji[] = "\U0001F600";

struct UnstorableStepText {
    const char* name;
    bool modify;  // 修改 of a stored step, otherwise 添加
    int param;    // the parameter typed into, 0 for the remark
    const char* text;
    const char* message;
};

// Parameter and remark are each tried while adding and while modifying. The parameter messages
// must name the same number that was typed into.
const UnstorableStepText kUnstorableStepTexts[] = {
    {"ParameterWhileAdding", false, 2, kOgonek, "参数2 的值中含有不能保存的字符！"},
    {"EmojiParameterWhileModifying", true, 3, kEmoji, "参数3 的值中含有不能保存的字符！"},
    {"RemarkWhileAdding", false, 0, kEmoji, "备注中含有不能保存的字符！"},
    {"RemarkWhileModifying", true, 0, kOgonek, "备注中含有不能保存的字符！"},
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const UnstorableStepText& c, std::ostream* os) { *os << c.name; }

class DesignerUnstorableStepTest : public DesignerInputTest,
                                   public ::testing::WithParamInterface<UnstorableStepText> {};

// A text the store cannot hold is refused like an empty parameter: a message, the edit flashes
// yellow and takes the focus, and neither the step nor the list changes.
TEST_P(DesignerUnstorableStepTest, IsRefusedAndTheStepStaysAsItWas) {
    const UnstorableStepText& c = GetParam();
    DesignerWindow& w = openShown();
    createByClick("f");
    // The step is stored before the bad text is tried, so the modified flag is clear and a refused
    // edit that still set it would be noticed.
    addByInput(1, {"0", "0", "{宽}", "{高}"});
    clickButton("存储(&S)");
    ASSERT_FALSE(state.stepsModified);
    const custom::StepList steps = state.drawSteps;
    const QString line = treeLine(0);
    const plat::Bytes stored = w.store().ReadFigureData(*state.currentFigureId);

    if (c.modify) {
        clickStep(0);
        clickButton("修改(&E)");
    } else {
        clickButton("添加(&A)");
        pickWithMouse(w.actionCombo(), 1);
        // All four values are filled in, so the unstorable text is the only reason left for a
        // refusal. In the other branch the stored step supplies them.
        for (int i = 1; i <= 4; ++i) type(w.paramEdit(i), U("1"));
    }
    const int mode = state.editMode;
    QLineEdit* edit = c.param ? w.paramEdit(c.param) : w.remarkEdit();
    // Ordinary letters stand on both sides, so a check of just the first or the last character
    // would miss the bad one.
    const QString typed = U("a") + U(c.text) + U("b");
    type(edit, typed);
    // Read after the typing, because in the remark cases this is the very edit that was typed
    // into.
    const QString remark = w.remarkEdit()->text();

    plat::ColorRef flagged = 0;
    int messages = 0;
    prompts.onMessage = [&](const plat::MessageRequest&) {
        ++messages;
        flagged = DesignerWindow::EditBackground(edit);
    };
    const std::size_t said = prompts.said.size();
    clickButton("确定(&Y)");
    prompts.onMessage = nullptr;
    ASSERT_EQ(messages, 1);
    // Exactly one message: neither a second refusal nor a success may follow the first.
    ASSERT_EQ(prompts.said.size(), said + 1);
    EXPECT_EQ(lastSaid(), U(c.message));
    EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::None) << "as the designer's other refusals";
    EXPECT_EQ(flagged, 0x0000FFFFu) << "yellow while the message is up";
    EXPECT_EQ(DesignerWindow::EditBackground(edit), 0x00FFFFFFu) << "white again afterwards";
    EXPECT_EQ(w.focusWidget(), edit);
    EXPECT_TRUE(editing()) << "the edit goes on";
    EXPECT_EQ(state.editMode, mode);
    EXPECT_EQ(edit->text(), typed) << "what was typed stays to be mended";
    // In the parameter cases this shows that the refusal did not reset the remark to the action's
    // description.
    EXPECT_EQ(w.remarkEdit()->text(), remark);
    EXPECT_EQ(state.drawSteps, steps);
    ASSERT_EQ(treeCount(), 1);
    EXPECT_EQ(treeLine(0), line);
    EXPECT_FALSE(state.stepsModified);
    EXPECT_EQ(w.store().ReadFigureData(*state.currentFigureId), stored);

    // Mended, the same edit goes through.
    type(edit, U("2"));
    clickButton("确定(&Y)");
    EXPECT_FALSE(editing());
    EXPECT_TRUE(state.stepsModified);
    // A modification keeps the single step and an addition makes a second one. In both cases the
    // step in question is the last.
    ASSERT_EQ(state.drawSteps.size(), c.modify ? 1u : 2u);
    const custom::DrawStep& made = state.drawSteps.back();
    // Parameters are numbered from 1 on screen and from 0 in the step, so parameter 2 is
    // params[1].
    EXPECT_EQ(c.param ? made.params[static_cast<std::size_t>(c.param - 1)] : made.remark, "2");
}

INSTANTIATE_TEST_SUITE_P(Texts, DesignerUnstorableStepTest, ::testing::ValuesIn(kUnstorableStepTexts),
                         [](const ::testing::TestParamInfo<UnstorableStepText>& info) {
                             return std::string(info.param.name);
                         });

// A figure name the store cannot hold creates no figure and renames none.
TEST_F(DesignerInputTest, AnUnstorableFigureNameIsRefused) {
    DesignerWindow& w = openShown();
    createByClick("f");
    // Leaves an unstored step behind. Creating a figure would have to ask about it, so the single
    // message below shows that the name is refused before that question comes up.
    addByInput(21, {"1"});
    const std::int64_t id = *state.currentFigureId;
    const custom::StepList steps = state.drawSteps;
    // Copies ids and names out of the store as pairs, which can be compared as a whole. A failed
    // listing is reported and gives an empty list.
    const auto listed = [&] {
        std::vector<std::pair<std::int64_t, std::string>> rows;
        const auto stored = w.store().List();
        EXPECT_TRUE(stored);
        if (stored)
            for (const custom::FigureRow& r : *stored) rows.emplace_back(r.id, r.name);
        return rows;
    };
    const auto rows = listed();

    struct Case {
        const char* button;
        const char* name;
    };
    // Both buttons take a name from an input box, so each is given both kinds of character. The
    // loop goes on with one window, and every round must find what the one before left.
    const Case cases[] = {{"创建(&N)", kOgonek}, {"创建(&N)", kEmoji}, {"修改", kOgonek}, {"修改", kEmoji}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.name);
        const std::size_t said = prompts.said.size();
        // The name starts with a storable letter, so it is refused for its second character and
        // not for being unusable throughout.
        prompts.AnswerInput(U("g") + U(c.name));
        clickButton(c.button);
        ASSERT_EQ(prompts.said.size(), said + 1) << "one message, no store question, no success";
        EXPECT_EQ(lastSaid(), U("图形名称中含有不能保存的字符！"));
        EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::None);
        EXPECT_EQ(listed(), rows) << "nothing created or renamed";
        ASSERT_EQ(w.figureList()->count(), 1);
        EXPECT_EQ(w.figureList()->itemText(0), U("f"));
        EXPECT_EQ(w.figureList()->currentIndex(), 0);
        EXPECT_EQ(*state.currentFigureId, id);
        EXPECT_EQ(state.currentFigureName, "f");
        EXPECT_EQ(state.drawSteps, steps) << "the steps being edited stay";
        EXPECT_TRUE(state.stepsModified);
        EXPECT_TRUE(w.isVisible());
    }
}

// The list shows a stored name decoded; loading the figure keeps the name's own bytes, also
// bytes that do not decode, and a renamed entry then holds the new name's.
TEST_F(DesignerInputTest, ALoadedFigureKeepsItsStoredNameBytes) {
    // Four bytes: the x after the second escape is no hexadecimal digit, so the escape ends before
    // it.
    const std::string undecodable = "f\xFF\xFEx";
    {
        // The block closes this store before the window opens the same file. The name has to be
        // written here because an input box could only supply text that decodes.
        custom::FigureStore store;
        ASSERT_EQ(store.Open(QDir(dir.path()).filePath(U(custom::kStoreFileName)), custom::FigureStore::Mode::Create),
                  custom::FigureStore::OpenResult::Ok);
        ASSERT_TRUE(store.Create(undecodable));
        ASSERT_TRUE(store.Create("g"));
        store.Close();
    }
    DesignerWindow& w = openShown();
    ASSERT_EQ(w.figureList()->count(), 2);
    // Opening selects and loads the first figure, so the name in the state already comes from the
    // store.
    ASSERT_EQ(w.figureList()->currentIndex(), 0);
    EXPECT_EQ(state.currentFigureName, undecodable);

    addByInput(21, {"1"});
    // Choosing another figure with an unstored step asks first, and No lets the switch go ahead.
    prompts.AnswerMessage(MessageAnswer::No);
    pickWithMouse(w.figureList(), 1);
    // The name is taken from the list, because what is shown for the undecodable bytes is not the
    // stored name itself.
    EXPECT_EQ(prompts.said.back(), U("您已经修改了“") + w.figureList()->itemText(0) + U("”的绘图数据，请问是否存储到数据库？"));
    EXPECT_EQ(state.currentFigureName, "g");

    prompts.AnswerInput(U("名称"));
    clickButton("修改");
    EXPECT_EQ(lastSaid(), U("图形名称已修改。"));
    // No answer is scripted for this switch or the next. The discarded step no longer counts as a
    // change, and a rename does not count as one either.
    pickWithMouse(w.figureList(), 0);
    EXPECT_EQ(state.currentFigureName, undecodable);
    pickWithMouse(w.figureList(), 1);
    EXPECT_EQ(state.currentFigureName, testtext::GbkOf("名称"));
    // Loading the figure, and renaming its neighbour, must not write the decoded form of the name
    // back.
    EXPECT_EQ(w.store().List()->at(0).name, undecodable) << "the store's name is untouched";
}

}  // namespace
