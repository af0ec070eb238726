/*
 * Drives the figure designer window through its lists, edit boxes and handlers, and checks what
 * reaches the shared state, the store, the preview and the prompts. The fixture's state outlives
 * the window, so a test can destroy the window, open it again and see what was carried over.
 * Answers to message, input and file prompts are set before the call that asks for them, opening
 * included. An edit has to show up alike in the step tree and in state.drawSteps, and an export
 * hands the compiled program to customData.
 */
#include "tests/designer/custom/designer_window_fixture.h"

#include "designer/custom/compiler.h"
#include "designer/custom/step_blob.h"
#include "engine/unit/canvas_unit.h"
#include "platform/gbk.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/support/full_volume.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QCoreApplication>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using namespace designertest;

TEST_F(DesignerWindowTest, FirstOpeningCreatesTheStoreAndShowsNothing) {
    // The state is filled before the window opens, as if left over from an earlier one. The new
    // store is empty, so figure 4 cannot be listed, and opening has to drop both step and id.
    state.drawSteps = {custom::DrawStep{}};
    state.currentFigureId = 4;
    DesignerWindow& w = open();
    EXPECT_EQ(w.size(), QSize(733, 586));
    EXPECT_EQ(w.windowTitle(), U("自定义图形设计器——新手暂勿使用"));
    EXPECT_TRUE(QFile::exists(dir.filePath("mygraphs.sdb")));
    EXPECT_EQ(w.figureList()->count(), 0);
    EXPECT_EQ(treeCount(), 0);
    EXPECT_TRUE(state.drawSteps.empty()) << "steps of a figure no longer listed are not kept";
    EXPECT_FALSE(state.currentFigureId);
    EXPECT_FALSE(w.actionCombo()->isEnabled());
    EXPECT_EQ(w.actionCombo()->count(), 26);
    EXPECT_EQ(w.paramNameLabel(3)->text(), U("   参数3："));
    // Row i lies 24 × (i − 1) below row 1, which keeps its template's left edge and size; how
    // far down the rows start depends on the group box's title (GroupBoxContentsSitBelowTheirTitles).
    EXPECT_EQ(w.paramEdit(1)->geometry().left(), 72);
    EXPECT_EQ(w.paramEdit(1)->geometry().size(), QSize(48, 20));
    EXPECT_EQ(w.paramEdit(9)->geometry(), w.paramEdit(1)->geometry().translated(0, 8 * 24));
    EXPECT_TRUE(prompts.said.empty());

    // An input answered with nullopt is a cancelled one: the name 图形1 is offered, but no figure is
    // made, so the store request that follows finds none chosen.
    prompts.AnswerInput(std::nullopt);
    w.CreateFigure();
    EXPECT_EQ(prompts.inputs().back().defaultText, U("图形1"));
    w.StoreFigure();
    EXPECT_EQ(lastSaid(), U("未选择图形"));
}

TEST_F(DesignerWindowTest, CreateAddStoreExport) {
    DesignerWindow& w = open();
    createFigure(U("a'b\"c; drop table 图形;--"));
    EXPECT_EQ(lastSaid(), U("已成功创建图形“a'b\"c; drop table 图形;--”"));
    ASSERT_EQ(w.figureList()->count(), 1);
    EXPECT_EQ(w.figureList()->itemText(0), U("a'b\"c; drop table 图形;--"));
    ASSERT_TRUE(state.currentFigureId);

    // Blanks around a parameter are trimmed, the full-width space U+3000 included: the tree line
    // below shows {宽} and {高} without them.
    addStep(1, {"0", "0", " {宽}", "{高}\u3000"});
    ASSERT_EQ(treeCount(), 1);
    EXPECT_EQ(treeLine(0), U("画直线（0，0，{宽}，{高}）"));
    EXPECT_EQ(currentStep(), 0);
    EXPECT_TRUE(state.stepsModified);
    EXPECT_EQ(w.preview().GetFigureInterface(0).GetDrawingData(), kLineProgram)
        << "the preview draws the compiled program";

    w.StoreFigure();
    EXPECT_EQ(lastSaid(), U("已成功存储到数据库。"));
    EXPECT_FALSE(state.stepsModified);
    EXPECT_EQ(w.store().ReadFigureData(*state.currentFigureId), custom::SerializeSteps(state.drawSteps));
    EXPECT_EQ(w.store().ReadFigureData(*state.currentFigureId).size(), 32u);

    // The dialog's text is copied out to a local, so that it can still be compared with the
    // clipboard once the export has returned.
    QString shown;
    prompts.AnswerDialog([&](QDialog& d) {
        auto* edit = d.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
        shown = edit ? edit->toPlainText() : QString();
        EXPECT_EQ(d.size(), QSize(577, 379));
        EXPECT_EQ(edit->geometry(), QRect(8, 8, 577 - 16, 379 - 16));
        return 0;
    });
    w.ExportAsTextConstant();
    EXPECT_EQ(shown, U("{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }"));
    EXPECT_EQ(plat::ClipboardText(), shown);
    EXPECT_EQ(customData, kLineProgram);
    EXPECT_EQ(prompts.dialogs().back(), U("以下数据已被自动复制到剪贴板中，可直接粘贴到TesselIDE中"));

    // Closing asks nothing after a store.
    EXPECT_TRUE(w.OnDesignerMayClose());
}

TEST_F(DesignerWindowTest, StepEditsInsertModifyAndDelete) {
    DesignerWindow& w = open();
    createFigure(U("f"));
    addStep(21, {"1"});
    addStep(21, {"2"});
    w.stepTree()->setCurrentItem(w.stepTree()->topLevelItem(0));
    addStep(21, {"3"});
    // With steps 1 and 2 and row 0 selected, adding 3 gives 1, 2, 3: the new step lands in row 2,
    // while the selection moves from row 0 to row 1.
    EXPECT_EQ(currentStep(), 1) << "adding appends and selects the step after the one selected";
    ASSERT_EQ(treeCount(), 3);
    EXPECT_EQ(treeLine(2), U("记忆当前点（3）"));

    // With true as its last argument addStep inserts. With nothing selected the step goes to the
    // front; with row 2 selected it takes that row and pushes the rest down, so the list becomes
    // no action, 1, rectangle, 2, 3.
    w.stepTree()->setCurrentItem(nullptr);
    addStep(0, {}, true);
    EXPECT_EQ(treeLine(0), U("无动作（）"));
    EXPECT_EQ(currentStep(), 0);
    w.stepTree()->setCurrentItem(w.stepTree()->topLevelItem(2));
    addStep(9, {"0", "0", "{宽}", "{高}"}, true);
    EXPECT_EQ(currentStep(), 2);
    EXPECT_TRUE(treeLine(2).startsWith(U("画矩形（")));

    // Modify: the shown step is edited in place; an empty remark came back as the description.
    w.stepTree()->setCurrentItem(w.stepTree()->topLevelItem(1));
    // OnModifyStep comes first because it starts the mode in which ApplyStepEdit replaces a step
    // instead of adding one. Row 1 holds the first step added, so its 1 becomes 7.
    w.OnModifyStep();
    EXPECT_EQ(w.actionGroup()->title(), U("绘图动作及其参数（修改）"));
    w.paramEdit(1)->setText(U("7"));
    w.remarkEdit()->setText(U("说明"));
    w.ApplyStepEdit();
    EXPECT_EQ(treeLine(1), U("记忆当前点（7）  ※备注：说明"));

    // An empty parameter stops 确定 and keeps editing on.
    w.OnModifyStep();
    // A full-width and an ordinary space together count as no value. The refusal does not end the
    // edit, so CancelStepEdit has to, and it puts the step's own 7 back into the box.
    w.paramEdit(1)->setText(U("\u3000 "));
    w.ApplyStepEdit();
    EXPECT_EQ(lastSaid(), U("请输入 参数1 的值！"));
    EXPECT_TRUE(w.okButton()->isEnabled());
    EXPECT_EQ(DesignerWindow::EditBackground(w.paramEdit(1)), 0x00FFFFFFu) << "the yellow goes again";
    w.CancelStepEdit();
    EXPECT_EQ(state.editMode, custom::EDIT_NONE);
    EXPECT_FALSE(w.okButton()->isEnabled());
    EXPECT_EQ(w.paramEdit(1)->text(), U("7"));

    // A copy of the five steps, to show that 否 changes nothing. After 是 four are left, and the
    // selection goes from the deleted row 1 to row 0.
    const custom::StepList before = state.drawSteps;
    prompts.AnswerMessage(MessageAnswer::No);
    w.DeleteStep();
    EXPECT_EQ(state.drawSteps, before);
    prompts.AnswerMessage(MessageAnswer::Yes);
    w.DeleteStep();
    EXPECT_EQ(state.drawSteps.size(), before.size() - 1);
    EXPECT_EQ(currentStep(), 0);
    EXPECT_EQ(w.preview().GetFigureInterface(0).GetDrawingData(), custom::CompileSteps(state.drawSteps));

    // The remark box takes the description of a chosen action.
    w.OnAddStep();
    w.actionCombo()->setCurrentIndex(6);
    w.OnActionSelected();
    EXPECT_EQ(w.remarkEdit()->text(), U("三个点决定赛尔曲线，绘图完成到将当前点移至(x3,y3)"));
    // isVisibleTo tells whether a box would show if the window did. isVisible would be false for
    // both rows, as the window itself is not on screen.
    EXPECT_TRUE(w.paramEdit(6)->isVisibleTo(&w));
    EXPECT_FALSE(w.paramEdit(7)->isVisibleTo(&w));
    EXPECT_EQ(w.paramDescLabel(5)->text(), U("x3"));
}

TEST_F(DesignerWindowTest, TheCloseQuestionsThreeAnswers) {
    DesignerWindow& w = open();
    createFigure(U("f"));
    addStep(21, {"1"});
    const std::int64_t id = *state.currentFigureId;

    prompts.AnswerMessage(MessageAnswer::Cancel);
    EXPECT_FALSE(w.OnDesignerMayClose()) << "取消 keeps the window open";
    EXPECT_EQ(lastSaid(), U("您已经修改了“f”的绘图数据，请问是否存储到数据库？"));
    prompts.AnswerMessage(MessageAnswer::No);
    EXPECT_TRUE(w.OnDesignerMayClose()) << "否 closes without storing";
    EXPECT_TRUE(w.store().ReadFigureData(id).empty());
    // 否 leaves the steps marked as changed, which is why the next attempt to close asks again.
    EXPECT_TRUE(state.stepsModified);
    prompts.AnswerMessage(MessageAnswer::Yes);
    EXPECT_TRUE(w.OnDesignerMayClose()) << "是 stores and closes";
    EXPECT_EQ(w.store().ReadFigureData(id), custom::SerializeSteps(state.drawSteps));

    // 否 keeps the steps for the next opening, which asks about the same figure first.
    addStep(21, {"2"});
    prompts.AnswerMessage(MessageAnswer::No);
    EXPECT_TRUE(w.OnDesignerMayClose());
    window.reset();
    EXPECT_EQ(state.drawSteps.size(), 2u);
    // The answer has to be ready before open(), as the question comes up during opening. 否 gives
    // up the second step, so the count falls from the two in memory to the one stored.
    prompts.AnswerMessage(MessageAnswer::No);
    open();
    EXPECT_EQ(prompts.said.back(), U("您已经修改了“f”的绘图数据，请问是否存储到数据库？"));
    EXPECT_EQ(state.drawSteps.size(), 1u) << "then the stored figure is loaded";

    // 取消 at that question keeps the unsaved steps on show, still marked as changed.
    addStep(21, {"3"});
    prompts.AnswerMessage(MessageAnswer::No);
    EXPECT_TRUE(window->OnDesignerMayClose());
    window.reset();
    prompts.AnswerMessage(MessageAnswer::Cancel);
    open();
    EXPECT_EQ(state.drawSteps.size(), 2u);
    EXPECT_EQ(treeCount(), 2);
    EXPECT_EQ(window->figureList()->currentIndex(), 0);
    EXPECT_TRUE(state.stepsModified);
}

TEST_F(DesignerWindowTest, SwitchingFiguresKeepsTheCurrentOneOnCancelAndOnAFailedStore) {
    DesignerWindow& w = open();
    createFigure(U("one"));
    createFigure(U("two"));
    ASSERT_EQ(w.figureList()->currentIndex(), 1);
    addStep(21, {"5"});
    const custom::StepList edited = state.drawSteps;

    prompts.AnswerMessage(MessageAnswer::Cancel);
    // Setting the index is enough to start the switch, question included. After 取消 the list must
    // go back to row 1, or it would name a figure whose steps are not on show.
    w.figureList()->setCurrentIndex(0);
    EXPECT_EQ(w.figureList()->currentIndex(), 1) << "the list shows the figure being edited again";
    EXPECT_EQ(state.drawSteps, edited);
    EXPECT_EQ(state.currentFigureName, "two");

    // The row goes behind the designer's back: 是 cannot store, so nothing is switched.
    {
        // The row is deleted over the window's own connection without the window being told, so
        // its later store finds no row to change and fails. The block ends the statement's life
        // before the connection is used again.
        custom::SqliteStatement q(w.store().connection(), plat::Gbk("DELETE FROM 图形 WHERE 名称 = 'two'"));
        ASSERT_EQ(q.Step(), SQLITE_DONE);
    }
    prompts.AnswerMessage(MessageAnswer::Yes);
    w.figureList()->setCurrentIndex(0);
    EXPECT_EQ(prompts.said.back(), U("存储操作失败！"));
    EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::Error);
    EXPECT_EQ(w.figureList()->currentIndex(), 1);
    EXPECT_EQ(state.drawSteps, edited);

    prompts.AnswerMessage(MessageAnswer::No);
    w.figureList()->setCurrentIndex(0);
    EXPECT_EQ(state.currentFigureName, "one");
    EXPECT_TRUE(state.drawSteps.empty());
}

TEST_F(DesignerWindowTest, DeletingTheLastFigureClearsEverything) {
    DesignerWindow& w = open();
    createFigure(U("only"));
    addStep(21, {"1"});
    // Stored first, so no unsaved steps are pending and the question to be answered is the one
    // about deleting.
    w.StoreFigure();
    prompts.AnswerMessage(MessageAnswer::Cancel);
    w.DeleteFigure();
    EXPECT_EQ(w.figureList()->count(), 1);
    EXPECT_EQ(prompts.said.back(), U("您确认要删除图形 “only” 吗？"));
    prompts.AnswerMessage(MessageAnswer::Yes);
    w.DeleteFigure();
    EXPECT_EQ(w.figureList()->count(), 0);
    EXPECT_EQ(treeCount(), 0);
    EXPECT_TRUE(state.drawSteps.empty());
    EXPECT_FALSE(state.currentFigureId);
    w.StoreFigure();
    EXPECT_EQ(lastSaid(), U("未选择图形"));
}

TEST_F(DesignerWindowTest, RenameAndTheFileExport) {
    DesignerWindow& w = open();
    createFigure(U("old"));
    prompts.AnswerInput(U("名称"));
    w.RenameFigure();
    EXPECT_EQ(lastSaid(), U("图形名称已修改。"));
    EXPECT_EQ(w.figureList()->itemText(0), U("名称"));
    EXPECT_EQ(w.store().List()->at(0).name, plat::Gbk("名称"));

    addStep(1, {"0", "0", "{宽}", "{高}"});
    const QString file = dir.filePath("out.bin");
    prompts.AnswerFile(file);
    w.ExportToFile();
    EXPECT_EQ(lastSaid(), U("已成功导出到文件 ") + file);
    EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::Information);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(reinterpret_cast<const char*>(kLineProgram.data()), 12));
    EXPECT_EQ(customData, kLineProgram);

    // A marker value: if the next export left customData alone, the 7 would remain and the
    // comparison would fail.
    customData = {7};
    prompts.AnswerFile(dir.filePath("no-such-dir/out.bin"));
    w.ExportToFile();
    EXPECT_EQ(lastSaid(), U("导出失败！\n") + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::Error);
    EXPECT_EQ(customData, kLineProgram);
    customData = {7};
    prompts.AnswerFile(std::nullopt);
    // Counted beforehand, because lastSaid() would still return the earlier message and could not
    // show that none was added.
    const std::size_t said = prompts.said.size();
    w.ExportToFile();
    EXPECT_EQ(prompts.said.size(), said) << "a cancelled dialog shows nothing";
    EXPECT_EQ(customData, kLineProgram) << "and still hands the catalogue the program";
}

// 导出为文件... onto a full disk: a failure, with the system's reason, and the file that was
// there before stays byte for byte.
TEST_F(DesignerWindowTest, AnExportOntoAFullDiskFailsAndKeepsTheOldFile) {
    DesignerWindow& w = open();
    createFigure(U("lines"));
    addStep(1, {"0", "0", "{宽}", "{高}"});
    // A program of more than a page, so that the room the old file gives up when it is cut
    // short does not hold it either.
    state.drawSteps.resize(600, state.drawSteps.front());
    plat::Bytes program;
    // Each step adds the 10 bytes of kLineProgram before its last two, and those two zeros follow
    // once for the whole list: 600 × 10 + 2 = 6002 bytes.
    for (std::size_t i = 0; i < state.drawSteps.size(); ++i)
        program.insert(program.end(), kLineProgram.begin(), kLineProgram.end() - 2);
    program.insert(program.end(), {0, 0});
    const QByteArray old("an older program");
    // value(0) gives a null pointer when the menu is empty, so the check below reports that
    // instead of crashing.
    QAction* toFile = w.exportMenu()->actions().value(0);
    ASSERT_NE(toFile, nullptr);
    ASSERT_EQ(toFile->text(), U("导出为文件..."));
    for (const testsupport::FullDisk kind : {testsupport::FullDisk::Mounted, testsupport::FullDisk::Injected}) {
        SCOPED_TRACE(testsupport::FullDiskName(kind));
        testsupport::FullVolume volume(kind);
        volume.Put("out.bin", old);
        volume.Fill();
        customData = {7};
        prompts.AnswerFile(volume.filePath("out.bin"));
        toFile->trigger();
        EXPECT_EQ(lastSaid(), U("导出失败！\n") + testsupport::FullVolume::NoSpace());
        EXPECT_EQ(prompts.icons.back(), plat::MessageIcon::Error);
        EXPECT_EQ(volume.Read("out.bin"), old);
        EXPECT_EQ(volume.Entries(), QStringList{"out.bin"});
        EXPECT_EQ(customData, program) << "the catalogue still gets the program";
    }
}

TEST_F(DesignerWindowTest, AStoreThatCannotBeOpenedIsReportedOnce) {
    // Set before open(), because the window looks for its store in this directory. Nothing has
    // created the folder, so the store file cannot be made there.
    context.programDirectory = dir.filePath("missing");
    open();
    ASSERT_EQ(prompts.said.size(), 1u);
    EXPECT_EQ(prompts.icons[0], plat::MessageIcon::Error);
    // One message from opening and one from the failed creation make two; the store's own failure
    // is not announced again.
    createFigure(U("x"));
    EXPECT_EQ(lastSaid(), U("创建新图形失败！"));
    EXPECT_EQ(prompts.said.size(), 2u);
}

TEST_F(DesignerWindowTest, ThePreviewFigureFillsTheCanvasBeforeTheWindowIsShown) {
    DesignerWindow& w = open();
    createFigure(U("diagonal"));
    addStep(1, {"0", "0", "{宽}", "{高}"});
    QImage image = w.preview().widget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The diagonal reaches the bottom-right quarter of the canvas only when the figure spans it.
    int dark = 0;
    // Six pixels at the right and bottom edges are left out, so that a border drawn there is not
    // taken for the line. For a height of 200 the rows run from 150 to 193.
    for (int y = image.height() * 3 / 4; y < image.height() - 6; ++y)
        for (int x = image.width() * 3 / 4; x < image.width() - 6; ++x)
            if (qGray(image.pixel(x, y)) < 96) ++dark;
    EXPECT_GT(dark, 5);
}

TEST_F(DesignerWindowTest, TheBorderBoxSwitchesThePreviewsBorder) {
    DesignerWindow& w = open();
    EXPECT_EQ(w.preview().Border(), 3);
    w.borderCheck()->setChecked(false);
    w.OnBorderChecked();
    EXPECT_EQ(w.preview().Border(), 0);
    w.borderCheck()->setChecked(true);
    w.OnBorderChecked();
    EXPECT_EQ(w.preview().Border(), 3);
}

// OSTRAND_DESIGNER_SHOT=designer.png saves a picture of the window with a figure on show.
TEST_F(DesignerWindowTest, Picture) {
    QByteArray path = qgetenv("OSTRAND_DESIGNER_SHOT");
    if (path.isEmpty()) GTEST_SKIP() << "set OSTRAND_DESIGNER_SHOT to save a picture";
    DesignerWindow& w = open();
    createFigure(U("示例图形"));
    addStep(1, {"0", "0", "{宽}", "{高}"});
    addStep(7, {"{宽}/4", "{高}/4", "{宽}*3/4", "{高}*3/4", "0"});
    addStep(10, {"0", "0", "{宽}", "{高}", "2", "2", "1", "0", "0"});
    // The additions have moved the selection on to the third step, so its nine parameters fill the
    // edit boxes in the picture.
    w.OnModifyStep();
    w.show();
    // Lets the pending show and paint events run, so the picture is not taken too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(path)));
    w.hide();
}

}  // namespace
