// The main window's commands: document files, keys, toolbars and menus.
#include "tests/designer/main_window_fixture.h"

#include "runtime/keys.h"
#include "tests/support/full_volume.h"

#include <QDialog>
#include <QToolBar>
#include <csignal>
#include <sys/resource.h>

namespace {

// Test literals are UTF-8, so Chinese captions and file names are decoded explicitly before they
// are compared with the window's texts.
QString U(const char* s) { return QString::fromUtf8(s); }

// Copies by explicit length, since document bytes may include zeros and a zero-terminated copy
// would stop at the first one.
QByteArray AsQByteArray(const plat::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// Each round saves under a chosen name and reads the file back under the name that should have
// been written. The window must also take over that full name, suffix included.
TEST_F(MainWindowTest, SaveNamesGetTheirSuffixAndTheFileIsTheDocumentContent) {
    // Only an exact lower-case ".tpg" ending counts as present: "c.TPG" becomes "c.TPG.tpg" and
    // the shorter "d.tp" becomes "d.tp.tpg". The last row covers a name outside ASCII.
    const struct {
        const char* chosen;
        const char* written;
    } rows[] = {{"a", "a.tpg"}, {"b.tpg", "b.tpg"}, {"c.TPG", "c.TPG.tpg"}, {"d.tp", "d.tp.tpg"}, {"图形.tpg", "图形.tpg"}};
    ds::MainWindow& w = Start();
    Activate(3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        // Without a held name the command goes to the file dialog. The name left by the previous
        // row would bring up the overwrite question instead.
        w.setFileName(QString());
        prompts.AnswerFile(Path(U(row.chosen)));
        w.RunFileCommand(ds::FILE_SAVE);
        ASSERT_FALSE(prompts.files().empty());
        EXPECT_EQ(prompts.files().back().mode, plat::FileRequest::Save);
        EXPECT_EQ(prompts.files().back().filter, U("Tessel图形(*.tpg)|*.tpg"));
        EXPECT_EQ(ReadFile(Path(U(row.written))), AsQByteArray(Content()));
        EXPECT_EQ(w.fileName(), Path(U(row.written)));
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// Covers both answers to the overwrite question. Yes writes to the held name without a dialog; No
// leads to the dialog, where the user can still cancel.
TEST_F(MainWindowTest, SavingAgainAsksBeforeOverwritingAndNoShowsTheDialog) {
    ds::MainWindow& w = Start();
    prompts.AnswerFile(Path("first"));
    w.RunFileCommand(ds::FILE_SAVE);
    // The document has to differ from what the first save wrote, or the comparison after the
    // second save would pass even if nothing had been written.
    Activate(11);
    prompts.AnswerMessage(plat::MessageAnswer::Yes);
    w.OnStandardToolbarClick(3);  // 保存
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, U("原文件将被覆盖,是否继续保存"));
    EXPECT_EQ(prompts.messages()[0].buttons, plat::MessageButtons::YesNo);
    EXPECT_EQ(prompts.messages()[0].icon, plat::MessageIcon::Question);
    // Still the one dialog from the first save, so Yes went straight to the held name.
    EXPECT_EQ(prompts.files().size(), 1u);
    EXPECT_EQ(ReadFile(Path("first.tpg")), AsQByteArray(Content()));

    prompts.AnswerMessage(plat::MessageAnswer::No);
    prompts.AnswerFile(std::nullopt);  // cancelled: nothing written
    w.RunFileCommand(ds::FILE_SAVE);
    EXPECT_EQ(prompts.files().size(), 2u);
    // The dialog starts from the held name, which already carries its suffix.
    EXPECT_EQ(prompts.files().back().fileName, Path("first.tpg"));
    EXPECT_FALSE(QFile::exists(Path("first.tpg.tpg")));
}

// A save that cannot be finished: the old file stays byte for byte and the user is told.
TEST_F(MainWindowTest, FailedSaveReportsAndKeepsTheOldFile) {
    ds::MainWindow& w = Start();
    Activate(3);
    const QByteArray old("old document bytes");
    QDir(dir.path()).mkdir("locked");
    const QString target = Path("locked/old.tpg");
    {
        // The inner block closes the file, so its bytes are on disk before the directory is
        // locked.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Only the directory loses its write permission; old.tpg itself stays writable. The expected
    // error therefore depends on saving needing to create something beside the old file.
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permissions do not stop the superuser, so a file size limit stands in for the full or
    // refused directory there.
    const bool permissionsHold = !QFile(Path("locked/probe")).open(QIODevice::WriteOnly);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. Ignored, it lets a write beyond the size
    // limit return an error that the save can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!permissionsHold) {
        // A probe that could be opened was also created, and it would show up in the directory
        // listing checked at the end.
        QFile::remove(Path("locked/probe"));
        rlimit tiny = saved;
        // Only the soft limit drops. The hard limit keeps its value, so the saved pair can be put
        // back afterwards.
        tiny.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    w.setFileName(target);
    // Answers are queued in the order the prompts are expected: first the overwrite question, then
    // the error message.
    prompts.AnswerMessage(plat::MessageAnswer::Yes);  // overwrite
    prompts.AnswerMessage(plat::MessageAnswer::Ok);   // the error
    w.RunFileCommand(ds::FILE_SAVE);
    // Limit, signal handler and permissions are restored before the first ASSERT, because a
    // failing ASSERT leaves the test at once and the limit and handler apply to the whole process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[1].icon, plat::MessageIcon::Error);
    EXPECT_TRUE(prompts.messages()[1].text.contains(U("保存失败")));
    EXPECT_EQ(ReadFile(target), old);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // noticed.
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.tpg"});
}

// 保存 onto a full disk: the message gives the system's reason for the failure, and the old
// file stays byte for byte with nothing left beside it.
TEST_F(MainWindowTest, SavingOntoAFullDiskNamesTheCauseAndKeepsTheOldFile) {
    ds::MainWindow& w = Start();
    Activate(3);
    const QByteArray old("old document bytes");
    // The same expectations run against both kinds of full disk, each with a volume of its own
    // that lives for one round.
    for (const testsupport::FullDisk kind : {testsupport::FullDisk::Mounted, testsupport::FullDisk::Injected}) {
        SCOPED_TRACE(testsupport::FullDiskName(kind));
        testsupport::FullVolume volume(kind);
        // The old file has to be stored before the volume is filled, while there is still room for
        // it.
        volume.Put("old.tpg", old);
        volume.Fill();
        const QString target = volume.filePath("old.tpg");
        w.setFileName(target);
        // Recorded messages add up over both rounds, so each round counts from where it began.
        const std::size_t shown = prompts.messages().size();
        prompts.AnswerMessage(plat::MessageAnswer::Yes);  // overwrite
        prompts.AnswerMessage(plat::MessageAnswer::Ok);   // the error
        w.standardItem(3)->trigger();                     // 保存
        ASSERT_EQ(prompts.messages().size(), shown + 2);
        const plat::MessageRequest& error = prompts.messages().back();
        EXPECT_EQ(error.icon, plat::MessageIcon::Error);
        // The whole text is compared: the path in native separators, the system's reason on its
        // own line, then the assurance that the old file is unchanged.
        EXPECT_EQ(error.text, U("文件保存失败：") + QDir::toNativeSeparators(target) + U("\n") +
                                  testsupport::FullVolume::NoSpace() + U("\n原有的文件没有改动。"));
        EXPECT_EQ(volume.Read("old.tpg"), old);
        EXPECT_EQ(volume.Entries(), QStringList{"old.tpg"});
        EXPECT_EQ(w.fileName(), target);
    }
}

// 新建 and 打开 are steps of the history: each one 恢复 away from the document before it.
TEST_F(MainWindowTest, OpeningReadsTheFileAndNewAndOpenAreUndoneInOneStep) {
    ds::MainWindow& w = Start();
    Activate(3);
    Activate(11);
    prompts.AnswerFile(Path("two.tpg"));
    w.RunFileCommand(ds::FILE_SAVE);
    // Two snapshots, this one and the emptied document below, are what the undo steps are compared
    // with later.
    const plat::Bytes saved = Content();
    w.RunFileCommand(ds::FILE_NEW);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    const plat::Bytes emptied = Content();
    EXPECT_TRUE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());

    prompts.AnswerFile(Path("two.tpg"));
    w.OnStandardToolbarClick(2);  // 打开
    EXPECT_EQ(Content(), saved);
    EXPECT_EQ(prompts.files().back().mode, plat::FileRequest::Open);
    EXPECT_TRUE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    // Adds one more step after opening, so the history now runs: two figures, emptied, opened,
    // changed.
    Activate(31);
    // Button 9 is 恢复. The three clicks take back the change, then the opening, then 新建, giving
    // saved, emptied and saved again.
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), saved);
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), emptied);
    w.OnStandardToolbarClick(9);
    EXPECT_EQ(Content(), saved);
    // The two figures added at the start can still be undone, while the three steps just taken
    // back can be redone.
    EXPECT_TRUE(UndoEnabled());
    EXPECT_TRUE(RedoEnabled());
    EXPECT_TRUE(prompts.messages().empty());
}

// A file that cannot be opened must cost the user nothing: one error message, and the drawing, the
// held name and the undo history all remain.
TEST_F(MainWindowTest, FilesThatCannotBeShownLeaveTheCanvasAndTheNameAlone) {
    ds::MainWindow& w = Start();
    Activate(3);
    const plat::Bytes before = Content();
    PutProgramFile("text.tpg", "this is no document");
    // Three different failures: no such file, a directory in place of a file, and a readable file
    // whose content is no document.
    const QString rows[] = {Path("missing.tpg"), dir.path(), Path("text.tpg")};
    w.setFileName(Path("mine.tpg"));
    for (const QString& path : rows) {
        SCOPED_TRACE(path.toStdString());
        const std::size_t asked = prompts.messages().size();
        prompts.AnswerFile(path);
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        w.RunFileCommand(ds::FILE_OPEN);
        ASSERT_EQ(prompts.messages().size(), asked + 1);
        EXPECT_EQ(prompts.messages().back().icon, plat::MessageIcon::Error);
        EXPECT_EQ(Content(), before);
        EXPECT_EQ(w.fileName(), Path("mine.tpg"));
        EXPECT_TRUE(UndoEnabled());
    }
}

TEST_F(MainWindowTest, APartlyReadDocumentIsShownWithAWarning) {
    ds::MainWindow& w = Start();
    // The sample lies in the directory given by OSTRAND_TEST_DATA. If the variable is unset, the
    // name is looked up in the working directory.
    const QString partial = QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath("partial.tpg");
    prompts.AnswerFile(partial);
    prompts.AnswerMessage(plat::MessageAnswer::Ok);
    w.RunFileCommand(ds::FILE_OPEN);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(U("一部分")));
    EXPECT_TRUE(w.documentCanvas().LastContentIncomplete());
    EXPECT_GE(w.documentCanvas().PageCount(), 1);
}

// 新建 clears the figures of the current page but keeps the page itself, the other pages and the
// file name.
TEST_F(MainWindowTest, NewEmptiesOnlyThePageOnScreen) {
    ds::MainWindow& w = Start();
    Activate(3);
    w.documentCanvas().InsertPage(std::nullopt, std::nullopt);
    // Pages count from 0, so this is the inserted one. The two figures added next belong to it,
    // and page 0 keeps its single figure.
    w.documentCanvas().SetCurrentPage(1);
    Activate(11);
    Activate(12);
    w.setFileName(Path("kept.tpg"));
    w.OnStandardToolbarClick(1);  // 新建
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    EXPECT_EQ(w.documentCanvas().PageCount(), 2);
    w.documentCanvas().SetCurrentPage(0);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 1);
    EXPECT_EQ(w.fileName(), Path("kept.tpg"));
    EXPECT_TRUE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
}

// Sends key events straight to the document's key handler: with Ctrl the arrows rotate, without it
// they move the figure, and 0x2E removes it.
TEST_F(MainWindowTest, CtrlArrowsTurnTheSelectionAndPlainArrowsNudgeIt) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(3);
    ClickDocument(QPoint(20, 20));
    ASSERT_EQ(w.documentCanvas().GetSelectedIndices(), std::vector<std::int32_t>{0});
    // Rows build on each other. 0x25 and 0x26 add 100, 0x27 and 0x28 take 100 away, and a full
    // turn is 3600: 0 becomes 100, 0, then 3500 by wrapping below zero, 0 by wrapping upwards, and
    // 3500 again.
    const struct {
        int key;
        int angle;
    } rows[] = {{0x25, 100}, {0x27, 0}, {0x27, 3500}, {0x26, 0}, {0x28, 3500}};
    for (const auto& row : rows) {
        Dispatch(ds::MainWindow::kDocumentKey, rt::kEventKeyDown, {row.key, rt::kModCtrl}, 2);
        // No rotation is negative here, so -1 would reveal a call that left the value unset.
        std::int32_t angle = -1;
        w.documentCanvas().GetFigureInterface(0).GetRotation(&angle);
        EXPECT_EQ(angle, row.angle) << "key " << row.key;
    }
    // Taken after the turns, so the difference checked next comes from the plain arrow alone.
    const plat::Bytes before = Content();
    Dispatch(ds::MainWindow::kDocumentKey, rt::kEventKeyDown, {0x27, 0}, 2);
    EXPECT_NE(Content(), before);
    Dispatch(ds::MainWindow::kDocumentKey, rt::kEventKeyDown, {0x2E, 0}, 2);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
}

TEST_F(MainWindowTest, ToolbarsHoldTheirItemsAndFollowTheirMenuToggles) {
    ds::MainWindow& w = Start();
    // Child widgets count as visible only once their window is shown, so the visibility checks
    // below depend on this call.
    w.show();
    // A null caption marks a separator. Separators take up positions too, and those positions are
    // the numbers passed to OnStandardToolbarClick, such as 3 for 保存 and 20 for 打印.
    const char* captions[] = {nullptr, "新建", "打开", "保存", "复制", "粘贴", "剪切", "删除", nullptr, "恢复", "重复",
                              nullptr, "锁定", "解锁", nullptr, "组合", "分解", "字体", "刷新", nullptr, "打印"};
    ASSERT_EQ(w.standardToolbar()->actions().size(), 21);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(w.standardItem(i)->isSeparator(), captions[i] == nullptr) << i;
        if (captions[i]) {
            EXPECT_EQ(w.standardItem(i)->text(), U(captions[i]));
        }
    }
    ASSERT_EQ(w.alignToolbar()->actions().size(), 10);
    EXPECT_TRUE(w.alignItem(0)->isSeparator());

    EXPECT_TRUE(w.standardToolbarToggle()->isChecked());
    // Hiding one toolbar must leave the other visible, so the toggles are switched one at a time
    // and both bars are checked.
    w.OnToggleStandardToolbar();
    EXPECT_FALSE(w.standardToolbarToggle()->isChecked());
    EXPECT_FALSE(w.standardToolbar()->isVisible());
    EXPECT_TRUE(w.alignToolbar()->isVisible());
    w.OnToggleAlignToolbar();
    EXPECT_FALSE(w.alignToolbar()->isVisible());
    w.OnToggleStandardToolbar();
    EXPECT_TRUE(w.standardToolbar()->isVisible());
}

// Runs the same job by two routes from the same document, once with the button and once with the
// two named commands, and expects identical bytes.
TEST_F(MainWindowTest, AlignButtonSevenMakesTheSelectionAlikeInWidthAndThenInHeight) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(3);
    w.documentCanvas().AddFigure(11);
    // Gives the first figure a place and size of its own, so that the two differ and each can be
    // hit by its own click.
    w.documentCanvas().GetFigureInterface(0).SetBounds(200, 200, 300, 500);
    w.documentCanvas().Redraw();
    const plat::Bytes before = Content();
    // The plain click selects one figure and the Shift click adds the other. The order is the same
    // on both routes, so the two results can be compared.
    auto selectBoth = [&] {
        ClickDocument(QPoint(100, 100));
        ClickDocument(QPoint(23, 23), Qt::ShiftModifier);
        ASSERT_EQ(w.documentCanvas().GetSelectedIndices().size(), 2u);
    };
    selectBoth();
    w.OnAlignToolbarClick(7);
    const plat::Bytes byButton = Content();
    EXPECT_NE(byButton, before);

    // Back to the starting document, so the named commands do not work on sizes that are already
    // alike.
    w.documentCanvas().SetDocumentContent(before);
    selectBoth();
    w.RunEditCommand(U("等宽"));
    // Width alone is not enough to match the button; the result agrees only after the height
    // command as well.
    EXPECT_NE(Content(), byButton);
    w.RunEditCommand(U("等高"));
    EXPECT_EQ(Content(), byButton);
    // A name that is no command does nothing.
    w.RunEditCommand(U("等宽 "));
    EXPECT_EQ(Content(), byButton);
}

TEST_F(MainWindowTest, FontCommandSetsTheChosenFontAndCancelChangesNothing) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(3);
    ClickDocument(QPoint(20, 20));
    const plat::Bytes before = Content();
    // An empty answer is a cancelled font dialog, which must leave the document as it was.
    prompts.AnswerFont(std::nullopt);
    w.OnStandardToolbarClick(17);
    EXPECT_EQ(Content(), before);
    plat::FontChoice choice;
    choice.font = QFont(U("宋体"), 12);
    choice.font.setUnderline(true);
    choice.color = 0x0000FF;
    prompts.AnswerFont(choice);
    w.OnStandardToolbarClick(17);
    EXPECT_NE(Content(), before);
    // Both clicks opened the dialog, so the unchanged document after the first was due to the
    // cancel and not to a button that did nothing.
    EXPECT_EQ(prompts.fonts().size(), 2u);
}

TEST_F(MainWindowTest, AFontFaceGbkCannotHoldIsRefusedAndTheFiguresKeepTheirFonts) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(3);
    ClickDocument(QPoint(20, 20));
    // The selection has to be certain: with nothing selected, an unchanged document would say
    // nothing about the refusal.
    ASSERT_EQ(w.documentCanvas().GetSelectedIndices(), std::vector<std::int32_t>{0});
    const plat::Bytes before = Content();
    // A letter and a character beyond the basic plane that the document's code page cannot hold.
    for (const char* bad : {"ą", "😀"}) {
        SCOPED_TRACE(bad);
        plat::FontChoice choice;
        // One character that cannot be encoded is enough to have the whole name refused, even
        // after a plain beginning.
        choice.font = QFont(U("Sans") + U(bad), 12);
        choice.color = 0x0000FF;
        prompts.AnswerFont(choice);
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        w.standardItem(17)->trigger();
        EXPECT_EQ(Content(), before);
        ASSERT_FALSE(prompts.messages().empty());
        const plat::MessageRequest& m = prompts.messages().back();
        EXPECT_EQ(m.caption, U("信息："));
        EXPECT_EQ(m.text, U("字体名称中含有不能保存的字符!"));
        EXPECT_EQ(m.icon, plat::MessageIcon::Error);
    }
    // One message for each of the two names, with no further prompts.
    EXPECT_EQ(prompts.messages().size(), 2u);
}

// Drawing data travels from the selected figure into the shared globals and from there onto
// whichever figure is selected when it is applied.
TEST_F(MainWindowTest, FetchedDrawingDataGoesOntoTheSelection) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(62);
    ClickDocument(QPoint(20, 20));
    w.OnFetchDrawingData();
    const plat::Bytes star = w.documentCanvas().GetFigureInterface(0).GetDrawingData();
    EXPECT_EQ(globals->g_fetchedDrawingData, star);
    w.documentCanvas().AddFigure(3);
    // Moves the second figure away from the first, so that the next click selects it alone.
    w.documentCanvas().GetFigureInterface(1).SetBounds(500, 500, 300, 300);
    w.documentCanvas().Redraw();
    ClickDocument(QPoint(240, 240));
    ASSERT_EQ(w.documentCanvas().GetSelectedIndices(), std::vector<std::int32_t>{1});
    w.OnSetCustomFigure();
    EXPECT_EQ(w.documentCanvas().GetFigureInterface(1).GetDrawingData(), star);
}

// First the built-in dialogs answer the three commands, then the window's replaceable functions
// take their place.
TEST_F(MainWindowTest, MenuItemsOpenTheSettingsAndPrintDialogsUntilReplaced) {
    ds::MainWindow& w = Start();
    prompts.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });  // 取消
    prompts.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });  // the designer closed
    prompts.AnswerPrinter(false);
    w.OnSettingsMenu();
    w.OnDesignerMenu();
    w.OnStandardToolbarClick(20);  // 打印
    // Printing is recorded as a printer request and not as a dialog, so only settings and designer
    // count here, in the order they were opened.
    ASSERT_EQ(prompts.dialogs().size(), 2u);
    EXPECT_EQ(prompts.dialogs()[1], QString::fromUtf8(custom::kDesignerCaption));
    EXPECT_EQ(prompts.printerRequests(), 1);
    EXPECT_TRUE(prompts.AllAnswersUsed());
    int settings = 0, designer = 0, print = 0;
    // Once these are assigned the commands call them instead. No dialog answers are queued for the
    // second round, so all three calls must arrive here.
    w.settingsDialog = [&](ds::MainWindow&) { ++settings; };
    w.customFigureDesigner = [&](ds::MainWindow&) { ++designer; };
    w.printCanvas = [&](ds::MainWindow&) { ++print; };
    w.OnSettingsMenu();
    w.OnDesignerMenu();
    w.OnStandardToolbarClick(20);
    EXPECT_EQ(settings + designer + print, 3);
}

}  // namespace
