// The undo history through the main window: 30 snapshots, recorded by the catalogue and the
// preview, stepped by 恢复 and 重复.
#include "tests/designer/main_window_fixture.h"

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

}  // namespace
