// The undo history through the main window: 30 snapshots, recorded by the catalogue, the
// preview, 新建 and 打开, stepped by 恢复 and 重复.
#include "tests/designer/main_window_fixture.h"
#include "tests/support/synthetic_input.h"

#include <functional>

namespace {

// Each row replays a number of recordings in a fresh window, then undoes down to the base and
// redoes up to the newest document. The first 28 recordings fill positions 3 to 30. The 29th finds
// position 30 taken, so the history shifts and the start document drops out: 29 recordings still
// give 28 undos, ending at document 1.
TEST_F(MainWindowTest, UndoHistoryFillsShiftsAndStopsAtItsBase) {
    const struct {
        int recordings;
        int oldestReachable;  // the recording whose document the last undo gives back
    } rows[] = {{1, 0}, {27, 0}, {28, 0}, {29, 1}, {30, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.recordings);
        // The old window goes first, while the globals it was started with still exist; Start then
        // builds both up again for this row.
        window.reset();
        ds::TearDownGlobals(globals);
        ds::MainWindow& w = Start();
        std::vector<plat::Bytes> documents{Content()};
        for (int i = 0; i < row.recordings; ++i) {
            // Item numbers cycle through 3 to 22, so two neighbouring recordings come from
            // different items and none is skipped for repeating the one before.
            Activate(3 + i % 20);
            documents.push_back(Content());
        }
        const ds::UndoHistory& h = *globals->g_undoHistory;
        EXPECT_EQ(h.position, std::min(2 + row.recordings, ds::UNDO_SLOTS));
        EXPECT_EQ(h.count, h.position);
        EXPECT_FALSE(RedoEnabled());
        int undos = 0;
        while (UndoEnabled()) {
            w.OnStandardToolbarClick(9);
            ++undos;
            // The bound ends the loop if undo stays enabled.
            ASSERT_LE(undos, 30);
            EXPECT_EQ(Content(), documents[static_cast<std::size_t>(row.recordings - undos)]);
        }
        EXPECT_EQ(undos, row.recordings - row.oldestReachable);
        EXPECT_EQ(h.position, ds::UNDO_BASE);
        // Undo at the base changes nothing.
        w.OnStandardToolbarClick(9);
        EXPECT_EQ(h.position, ds::UNDO_BASE);
        EXPECT_EQ(Content(), documents[static_cast<std::size_t>(row.oldestReachable)]);
        int redos = 0;
        while (RedoEnabled()) {
            w.OnStandardToolbarClick(10);
            ++redos;
            ASSERT_LE(redos, 30);
        }
        EXPECT_EQ(redos, undos);
        EXPECT_EQ(Content(), documents.back());
    }
}

// Undoing item 11 leaves its snapshot ready for redo, and recording item 31 must replace it. The
// next undo therefore lands on the document after item 3, and one more on the start.
TEST_F(MainWindowTest, ANewRecordingDropsWhatCouldBeRedone) {
    ds::MainWindow& w = Start();
    const plat::Bytes start = Content();
    Activate(3);
    const plat::Bytes a = Content();
    Activate(11);
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), a);
    Activate(31);
    EXPECT_FALSE(RedoEnabled());
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), a);
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), start);
    EXPECT_FALSE(UndoEnabled());
}

// Two separate reasons for skipping are checked: first the content equals the newest snapshot,
// then the content differs but g_undoRestoring is set.
TEST_F(MainWindowTest, ARecordingThatChangesNothingIsSkipped) {
    ds::MainWindow& w = Start();
    Activate(3);
    const int position = globals->g_undoHistory->position;
    ds::RecordUndo(*globals, w.documentCanvas(), {});
    EXPECT_EQ(globals->g_undoHistory->position, position);
    globals->g_undoRestoring = true;
    // A real change, so the restoring flag alone can keep the position where it is.
    w.documentCanvas().AddFigure(4);
    ds::RecordUndo(*globals, w.documentCanvas(), {});
    EXPECT_EQ(globals->g_undoHistory->position, position);
}

TEST_F(MainWindowTest, UndoAfterTheExampleReturnsToTheExample) {
    QFile example(QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath("two-pages.tpg"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // The file must be in place before Start, which shows it as the first document.
    PutProgramFile(QString::fromUtf8("示例.tpg"), example.readAll());
    ds::MainWindow& w = Start();
    const plat::Bytes shown = Content();
    // Two pages prove the example was loaded; with a blank document the comparisons below would
    // pass without testing it.
    ASSERT_EQ(w.documentCanvas().PageCount(), 2);
    Activate(3);
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), shown);
    EXPECT_EQ(w.documentCanvas().PageCount(), 2);
}

// The user's side of the history: the catalogue through its keys, the canvas through the
// mouse and the arrow keys, the commands through the toolbar's own buttons.
class UndoByHandTest : public MainWindowTest {
protected:
    ds::MainWindow& Open() {
        ds::MainWindow& w = Start();
        w.show();
        return w;
    }

    void Insert(int kind) {
        QTreeWidget* tree = window->catalogue();
        tree->setCurrentItem(Entry(kind));
        testinput::PressEnter(tree);
    }

    void Press(int item) { window->standardItem(item)->trigger(); }
    void PressUndo() { Press(9); }
    void PressRedo() { Press(10); }

    QAbstractScrollArea* View() {
        return window->documentCanvas().widget()->findChild<QAbstractScrollArea*>();
    }

    // A click that the view cannot take for the second half of a double click: the clicks
    // of a test are seconds apart.
    void Pick(QPoint at) {
        QWidget* port = View()->viewport();
        const QPointF global = port->mapToGlobal(QPointF(at));
        clock_ += 10000;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(clock_);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(clock_ + 50);
        QApplication::sendEvent(port, &release);
        QApplication::processEvents();
    }

    // Picks the topmost figure at the canvas's top left corner and nudges it to the right:
    // an edit the history does not record.
    void MoveTopFigure() {
        Pick(QPoint(20, 20));
        ASSERT_FALSE(window->documentCanvas().GetSelectedIndices().empty());
        testinput::PressKey(View(), Qt::Key_Right);
        // The view hands its keys on to the canvas unit by posting them.
        QApplication::processEvents();
    }

    // The toolbar buttons and the hidden menu's items always agree.
    void ExpectStates(bool undo, bool redo) {
        EXPECT_EQ(UndoEnabled(), undo);
        EXPECT_EQ(RedoEnabled(), redo);
        EXPECT_EQ(window->anchorUndo()->isEnabled(), undo);
        EXPECT_EQ(window->anchorRedo()->isEnabled(), redo);
    }

    // After a restore the view shows the first page with nothing selected, whatever it
    // showed before.
    void ExpectFreshView() {
        EXPECT_EQ(window->documentCanvas().CurrentPage(), 0);
        EXPECT_TRUE(window->documentCanvas().GetSelectedIndices().empty());
    }

    QByteArray SaveAs(const QString& name) {
        window->setFileName(QString());
        prompts.AnswerFile(Path(name));
        Press(3);  // 保存
        return ReadFile(Path(name + ".tpg"));
    }

    quint64 clock_ = 0;
};

TEST_F(UndoByHandTest, UndoAndRedoAcrossAMoveOfTheLastInsertedFigure) {
    Open();
    const plat::Bytes start = Content();
    Insert(3);
    const plat::Bytes a = Content();
    ASSERT_NE(a, start);
    Insert(11);
    const plat::Bytes ab = Content();
    ASSERT_NE(ab, a);
    ExpectStates(true, false);
    MoveTopFigure();
    const plat::Bytes moved = Content();
    ASSERT_NE(moved, ab);

    PressUndo();  // the move goes together with B
    EXPECT_EQ(Content(), a);
    ExpectStates(true, true);
    ExpectFreshView();
    PressRedo();  // and comes back with it
    EXPECT_EQ(Content(), moved);
    ExpectStates(true, false);
    ExpectFreshView();
    PressUndo();
    PressUndo();
    EXPECT_EQ(Content(), start);
    ExpectStates(false, true);
    PressRedo();
    PressRedo();
    EXPECT_EQ(Content(), moved);
    ExpectStates(true, false);
}

// Whatever the canvas shows when 恢复 or 重复 is pressed is the place the other one returns to.
TEST_F(UndoByHandTest, AnEditSinceTheLastSnapshotComesBackAfterUndoAndRedo) {
    const struct {
        const char* edit;
        std::function<void()> run;
    } rows[] = {
        {"move with the arrow key", [this] { MoveTopFigure(); }},
        {"水平翻转 on the align toolbar",
         [this] {
             Pick(QPoint(20, 20));
             window->alignItem(9)->trigger();
         }},
        {"删除 on the standard toolbar",
         [this] {
             Pick(QPoint(20, 20));
             Press(7);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        window.reset();
        ds::TearDownGlobals(globals);
        Open();
        const plat::Bytes start = Content();
        Insert(3);
        const plat::Bytes a = Content();
        Insert(11);
        const plat::Bytes ab = Content();

        // An edit at the newest snapshot: 恢复 steps back, 重复 gives the edit back.
        row.run();
        const plat::Bytes edited = Content();
        ASSERT_NE(edited, ab);
        PressUndo();
        ExpectStates(true, true);
        PressRedo();
        EXPECT_EQ(Content(), edited);
        ExpectStates(true, false);

        // An edit after stepping back: 重复 goes forward, 恢复 gives the edit back.
        PressUndo();
        ASSERT_EQ(Content(), a);
        row.run();
        const plat::Bytes editedA = Content();
        ASSERT_NE(editedA, a);
        PressRedo();
        EXPECT_EQ(Content(), edited);
        ExpectStates(true, false);
        PressUndo();
        EXPECT_EQ(Content(), editedA);
        ExpectStates(true, true);
        PressUndo();
        EXPECT_EQ(Content(), start);
        ExpectStates(false, true);
    }
}

TEST_F(UndoByHandTest, OneUndoAfterNewGivesBackTheDocument) {
    ds::MainWindow& w = Open();
    const plat::Bytes start = Content();
    Press(1);  // 新建 on the empty start page changes nothing and records nothing
    ExpectStates(false, false);
    Insert(3);
    Insert(11);
    const plat::Bytes ab = Content();
    MoveTopFigure();
    const plat::Bytes moved = Content();

    Press(1);  // 新建
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    const plat::Bytes emptied = Content();
    ExpectStates(true, false);
    PressUndo();
    EXPECT_EQ(Content(), moved);
    ExpectStates(true, true);
    ExpectFreshView();
    PressUndo();
    EXPECT_EQ(Content(), ab);
    PressRedo();
    PressRedo();
    EXPECT_EQ(Content(), emptied);
    ExpectStates(true, false);
    PressUndo();
    PressUndo();
    PressUndo();
    PressUndo();
    EXPECT_EQ(Content(), start);
    ExpectStates(false, true);
}

TEST_F(UndoByHandTest, UndoAfterNewOnALaterPageGivesBackThatPage) {
    ds::MainWindow& w = Open();
    Insert(3);
    w.documentCanvas().InsertPage(std::nullopt, std::nullopt);
    w.documentCanvas().SetCurrentPage(1);
    Insert(11);
    Insert(12);
    const plat::Bytes before = Content();
    Pick(QPoint(20, 20));
    ASSERT_FALSE(w.documentCanvas().GetSelectedIndices().empty());
    rt::FigureInterface heldSelection = w.GetCanvasFigures(w.documentCanvas(), 1);
    Press(1);  // 新建
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    PressUndo();
    EXPECT_EQ(Content(), before);
    ExpectFreshView();
    EXPECT_EQ(w.documentCanvas().FigureCount(), 1);
    w.documentCanvas().SetCurrentPage(1);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 2);
    // A set made before the restore holds figures that are gone: it acts on nothing.
    heldSelection.Delete();
    EXPECT_EQ(Content(), before);
}

TEST_F(UndoByHandTest, OneUndoAfterOpenGivesBackTheOldDocument) {
    Open();
    Insert(3);
    Insert(11);
    const QByteArray file = SaveAs("two");
    const plat::Bytes saved = Content();
    PressUndo();
    const plat::Bytes a = Content();
    MoveTopFigure();
    const plat::Bytes movedA = Content();
    ASSERT_NE(movedA, a);

    // A cancelled 打开 is no step at all.
    prompts.AnswerFile(std::nullopt);
    Press(2);
    EXPECT_EQ(Content(), movedA);
    ExpectStates(true, true);

    prompts.AnswerFile(Path("two.tpg"));
    Press(2);  // 打开
    EXPECT_EQ(Content(), saved);
    ExpectStates(true, false);
    PressUndo();
    EXPECT_EQ(Content(), movedA);
    ExpectStates(true, true);
    ExpectFreshView();
    PressUndo();
    EXPECT_EQ(Content(), a);
    PressRedo();
    PressRedo();
    EXPECT_EQ(Content(), saved);
    ExpectStates(true, false);
    EXPECT_EQ(ReadFile(Path("two.tpg")), file);
    EXPECT_TRUE(prompts.messages().empty());
}

// A full history: the content before 新建 and the emptied page each push the oldest snapshot
// out, the position stays at the top, and 恢复 still stops 28 steps down.
TEST_F(UndoByHandTest, TheFullHistoryKeepsItsLimitWithNewAndRestores) {
    Open();
    std::vector<plat::Bytes> documents{Content()};
    for (int i = 0; i < 28; ++i) {
        Insert(3 + i % 20);
        documents.push_back(Content());
    }
    const ds::UndoHistory& h = *globals->g_undoHistory;
    ASSERT_EQ(h.position, ds::UNDO_SLOTS);
    MoveTopFigure();
    const plat::Bytes moved = Content();
    Press(1);  // 新建
    const plat::Bytes emptied = Content();
    EXPECT_EQ(h.position, ds::UNDO_SLOTS);
    EXPECT_EQ(h.count, ds::UNDO_SLOTS);
    ExpectStates(true, false);

    // Newest first: the emptied page, the moved figures, then the inserts down to the second.
    std::vector<plat::Bytes> expected{moved};
    for (int i = 28; i >= 2; --i)
        expected.push_back(documents[static_cast<std::size_t>(i)]);
    int undos = 0;
    while (UndoEnabled()) {
        PressUndo();
        ASSERT_LT(static_cast<std::size_t>(undos), expected.size());
        EXPECT_EQ(Content(), expected[static_cast<std::size_t>(undos)]) << "undo " << undos + 1;
        ++undos;
    }
    EXPECT_EQ(undos, ds::UNDO_SLOTS - ds::UNDO_BASE);
    EXPECT_EQ(h.position, ds::UNDO_BASE);
    ExpectStates(false, true);

    // An edit at the bottom of the history replaces that snapshot and nothing else.
    MoveTopFigure();
    const plat::Bytes bottom = Content();
    PressRedo();
    EXPECT_EQ(Content(), documents[3]);
    PressUndo();
    EXPECT_EQ(Content(), bottom);
    EXPECT_EQ(h.count, ds::UNDO_SLOTS);
    ExpectStates(false, true);
    for (int i = 0; i < undos; ++i)
        PressRedo();
    EXPECT_EQ(Content(), emptied);
    ExpectStates(true, false);
}

}  // namespace
