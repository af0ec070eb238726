// The designer on figure stores that are not its own: locked by another program, made by a
// stranger so that reading them never ends, or carrying triggers.
#include "designer/custom/designer_window.h"
#include "designer/custom/step_blob.h"

#include "tests/designer/custom/designer_window_fixture.h"
#include "tests/designer/custom/hostile_stores.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using designertest::U;
using hostilestores::FileBytes;
using hostilestores::MakeStore;

// The window test's own fixture, with the store's place.
class DesignerStoreGuardTest : public designertest::DesignerWindowTest {
protected:
    // The fixture makes dir the program directory, so a file placed here beforehand is the store
    // that open() finds.
    QString storePath() const { return dir.filePath(custom::kStoreFileName); }
};

// The lock is taken before the window exists, so opening itself fails. The same window, never
// reopened, must then work with the store once the lock is gone.
TEST_F(DesignerStoreGuardTest, AStoreLockedAtOpeningIsInUseAndWorksOnceReleased) {
    ASSERT_TRUE(MakeStore(storePath(), "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
                                       "INSERT INTO 图形(名称) VALUES('kept')"));
    // Read before the lock is taken and compared after its release, so the comparison never
    // competes with the lock for the file.
    const QByteArray before = FileBytes(storePath());
    hostilestores::StoreLock lock(storePath());
    ASSERT_TRUE(lock.held());
    open();
    ASSERT_EQ(prompts.said.size(), 1u);
    EXPECT_EQ(prompts.said[0], U("图形数据库“") + storePath() + U("”正被其它程序使用，请稍后再试！"));
    EXPECT_EQ(prompts.icons[0], plat::MessageIcon::Error);
    EXPECT_EQ(window->figureList()->count(), 0);
    lock.Release();
    EXPECT_EQ(FileBytes(storePath()), before);

    // Only one figure is created, yet the empty list must grow to two entries: the first use after
    // the release also brings in "kept", which the failed opening could not list.
    createFigure(U("new"));
    EXPECT_EQ(lastSaid(), U("已成功创建图形“new”"));
    ASSERT_EQ(window->figureList()->count(), 2);
    EXPECT_EQ(window->figureList()->itemText(0), U("kept"));
    EXPECT_EQ(window->figureList()->currentText(), U("new"));
    window->StoreFigure();
    EXPECT_EQ(lastSaid(), U("已成功存储到数据库。"));
}

TEST_F(DesignerStoreGuardTest, AStoreThatCannotBeReadIsReportedAndLeftAlone) {
    for (const hostilestores::StoreCase& c : hostilestores::kUnreadable) {
        // The previous round's store has to go first, so that each case's statements run on a new
        // file and not on top of the last one.
        QFile::remove(storePath());
        ASSERT_TRUE(MakeStore(storePath(), c.sql)) << c.name;
        const QByteArray before = FileBytes(storePath());
        // One prompts object serves all rounds, so without clearing it the count of one below
        // would hold for the first case only.
        prompts.said.clear();
        open();
        ASSERT_EQ(prompts.said.size(), 1u) << c.name;
        EXPECT_EQ(prompts.said[0], U("无法读取图形数据库“") + storePath() + U("”！")) << c.name;
        EXPECT_EQ(window->figureList()->count(), 0) << c.name;
        // Creating a figure is the tempting moment to replace a broken store with a new one. It
        // has to fail instead, with the file untouched.
        createFigure(U("x"));
        EXPECT_EQ(lastSaid(), U("创建新图形失败！")) << c.name;
        // The window goes before the bytes are compared, so a write made while closing would show
        // too. It also lets go of the file before the next round removes it.
        window.reset();
        EXPECT_EQ(FileBytes(storePath()), before) << c.name << ": the file is left as it was";
    }
}

TEST_F(DesignerStoreGuardTest, AStoreWhoseFiguresCannotBeListedIsReported) {
    ASSERT_TRUE(MakeStore(storePath(), hostilestores::kOverlongNameStore));
    const QByteArray before = FileBytes(storePath());
    open();
    ASSERT_EQ(prompts.said.size(), 1u);
    EXPECT_EQ(prompts.said[0], U("无法读取图形数据库“") + storePath() + U("”！"));
    EXPECT_EQ(prompts.icons[0], plat::MessageIcon::Error);
    EXPECT_EQ(window->figureList()->count(), 0);
    window.reset();
    EXPECT_EQ(FileBytes(storePath()), before);
}

// Runs the two changes to existing rows, storing steps and renaming, on a store that carries
// triggers. The rows are then read back to see that nothing but the requested name changed.
TEST_F(DesignerStoreGuardTest, StoringAndRenamingRunNoTriggerOfTheStore) {
    ASSERT_TRUE(MakeStore(storePath(), hostilestores::kTriggerStore));
    open();
    ASSERT_EQ(window->figureList()->count(), 3);
    ASSERT_EQ(window->figureList()->currentText(), U("one"));
    window->OnAddStep();
    window->actionCombo()->setCurrentIndex(21);
    window->OnActionSelected();
    // Action 21 takes a single parameter, so this one value is enough for the step to be accepted.
    window->paramEdit(1)->setText(U("3"));
    window->ApplyStepEdit();
    window->StoreFigure();
    EXPECT_EQ(lastSaid(), U("已成功存储到数据库。"));
    prompts.AnswerInput(U("uno"));
    window->RenameFigure();
    EXPECT_EQ(lastSaid(), U("图形名称已修改。"));
    // Read from the store and not from the combo box, which might still show old names if a
    // trigger had changed or removed rows.
    auto rows = window->store().List();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].name, "uno");
    EXPECT_EQ((*rows)[1].name, "two");
    EXPECT_EQ((*rows)[2].name, "three");
}

}  // namespace

namespace {

// A figure whose drawing data cannot be read just now is not taken for an empty one: 存储 would
// then put the empty list over the steps the user stored.
TEST_F(DesignerStoreGuardTest, AFigureThatCannotBeReadIsNotStoredOverEmpty) {
    open();
    createFigure(U("one"));
    addStep(21, {"5"});
    ASSERT_TRUE(window->StoreFigure());
    // Kept now, because creating "two" makes it the current figure and state.drawSteps no longer
    // holds the steps of "one".
    const plat::Bytes stored = custom::SerializeSteps(state.drawSteps);
    createFigure(U("two"));
    ASSERT_EQ(window->figureList()->currentText(), U("two"));

    hostilestores::StoreLock lock(storePath());
    ASSERT_TRUE(lock.held());
    prompts.said.clear();
    window->figureList()->setCurrentIndex(0);  // "one", while another program holds the store
    ASSERT_EQ(prompts.said.size(), 1u);
    EXPECT_EQ(prompts.said[0], U("图形数据库“") + storePath() + U("”正被其它程序使用，请稍后再试！"));
    // Dropping the selection also makes the later choice of index 0 a real change. A combo box
    // left at 0 would send no signal, and the figure would not be loaded again.
    EXPECT_EQ(window->figureList()->currentIndex(), -1);
    EXPECT_FALSE(state.currentFigureId.has_value());
    EXPECT_TRUE(state.drawSteps.empty());
    lock.Release();

    // The lock is already released, so this refusal comes from there being no current figure and
    // not from a busy store.
    EXPECT_FALSE(window->StoreFigure());
    EXPECT_EQ(lastSaid(), U("未选择图形"));
    EXPECT_EQ(window->store().FindFigureData(1), stored) << "the stored steps are whole";
    // Chosen again once the store is free, the figure comes back with its steps.
    window->figureList()->setCurrentIndex(0);
    EXPECT_EQ(custom::SerializeSteps(state.drawSteps), stored);
}

}  // namespace
