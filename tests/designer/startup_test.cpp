// Start-up of the main window: the catalogue, the preview, the example document and the
// canvas settings; and the catalogue's and the preview's roads into the document.
#include "tests/designer/main_window_fixture.h"

#include "designer/settings_dialog.h"
#include "engine/objects/basecom.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST_F(MainWindowTest, CatalogueHasSixGroupsOf111EntriesCarryingTheirKinds) {
    ds::MainWindow& w = Start();
    struct Row {
        const char* group;
        int first;
        const char* names;  // every entry of the group, in order
    };
    // The rows stand in tree order, and first is the number of entries in the groups before. The
    // first group has 29 entries, so the second starts at 29; the last starts at 78 and has 33,
    // which gives 111. An entry's kind is first plus its place in the group, so inserting a name
    // shifts the kinds of the entries after it and the later values of first.
    const Row rows[] = {
        {"基本图形", 0,
         "自定义,简单文本框,曲线,矩形,平形四边形,梯形,菱形,圆角矩形,八边形,等腰三角形,右三角,椭圆,六边形,十字形,"
         "正五边形,圆柱形,圆锥形,立方体,棱台,折角形,笑脸,同心圆,禁止符,闪电形,缺角矩形,弧,饼,弦,尺寸线"},
        {"流程图", 29,
         "过程,可选过程,决策,数据,预定义过程,内部存贮,文档,多文档,终止,准备,人工输入,人工操作,联系,离页连接符,"
         "卡片,资料带,汇总连接,或者,对照,排序,摘录,合并,库存数据,延期,顺序访问存贮器,磁盘,直接访问存贮器,显示"},
        {"标注", 57, "矩形标注,圆角矩形标注"},
        {"星", 59, "爆炸形1,爆炸形2,十字星,五角星,八角星"},
        {"箭头", 64,
         "左箭头,右箭头,上箭头,下箭头,左右箭头,上下箭头,十字箭头,丁字箭头,圆角右箭头,直角上箭头,虚尾箭头,燕尾箭头,"
         "五边形箭头,燕尾"},
        {"线", 78,
         "斜线,横线,竖线,左箭头横线,右箭头横线,双向箭头横线,上箭头竖线,下箭头竖线,双向箭头竖线,左上直角线,左下直角线,"
         "右上直角线,右下直角线,左上箭头直角线,左下箭头直角线,右上箭头直角线,右下箭头直角线,左上箭头横环线,"
         "左下箭头横环线,右上箭头横环线,右下箭头横环线,左上箭头竖环线,左下箭头竖环线,右上箭头竖环线,右下箭头竖环线,"
         "左上箭头横折线,左下箭头横折线,右上箭头横折线,右下箭头横折线,左上箭头竖折线,左下箭头竖折线,右上箭头竖折线,"
         "右下箭头竖折线"},
    };
    QTreeWidget* tree = w.catalogue();
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    int entries = 0;
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(rows[g].group);
        QTreeWidgetItem* group = tree->topLevelItem(g);
        EXPECT_EQ(group->text(0), U(rows[g].group));
        // A group row must hold no kind at all. Reading the missing value with toInt() would give
        // 0, which is the kind of 自定义, so the check is on validity and not on a number.
        EXPECT_FALSE(group->data(0, Qt::UserRole).isValid());
        const QStringList names = U(rows[g].names).split(QLatin1Char(','));
        // This has to stop the test on a mismatch, because the loop below indexes names by child
        // row.
        ASSERT_EQ(group->childCount(), names.size());
        for (int c = 0; c < group->childCount(); ++c) {
            EXPECT_EQ(group->child(c)->text(0), names[c]) << "entry " << rows[g].first + c;
            EXPECT_EQ(group->child(c)->data(0, Qt::UserRole).toInt(), rows[g].first + c);
        }
        entries += group->childCount();
    }
    EXPECT_EQ(entries, 111);
}

// Both files have to be in the program directory before Start(), since the window picks them up
// while it is being set up. The example must come back from Content() byte for byte, and loading
// it must not count as an edit: undo and redo stay off in the toolbar and in the two anchor
// controls alike.
TEST_F(MainWindowTest, StartsWithTheExampleOnAWhiteCanvasAndNothingToUndo) {
    QFile example(QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath(U("../../resources/示例.tpg")));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray bytes = example.readAll();
    PutProgramFile(U("示例.tpg"), bytes);
    // The settings the program ships beside it make the canvas white.
    QFile settings(QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath(U("../../resources/efl.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    PutProgramFile(U("efl.ini"), settings.readAll());
    ds::MainWindow& w = Start();
    EXPECT_EQ(Content(), plat::Bytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(w.documentCanvas().BackColor(), 0xFFFFFFu);
    EXPECT_EQ(w.documentCanvas().Border(), 3);
    EXPECT_TRUE(w.documentCanvas().AllowScroll());
    EXPECT_TRUE(w.documentCanvas().AllowTextEdit());
    EXPECT_TRUE(w.documentCanvas().AllowPopupMenu());
    EXPECT_EQ(w.documentCanvas().DisplayScale(), 100);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    EXPECT_FALSE(w.anchorUndo()->isEnabled());
    EXPECT_FALSE(w.anchorRedo()->isEnabled());
    EXPECT_EQ(w.windowTitle(), U("Ostrand图形绘制设计器"));
    // The preview: white, border 5, one figure, no text editing and no popup menu.
    EXPECT_EQ(w.previewCanvas().BackColor(), 0xFFFFFFu);
    EXPECT_EQ(w.previewCanvas().Border(), 5);
    EXPECT_FALSE(w.previewCanvas().AllowTextEdit());
    EXPECT_FALSE(w.previewCanvas().AllowPopupMenu());
    EXPECT_EQ(w.previewCanvas().FigureCount(), 1);
    EXPECT_EQ(w.previewCanvas().PageCount(), 2);
    EXPECT_EQ(globals->g_customDrawingData, ds::DefaultCustomDrawingData());
}

// No example is put in place here. The document still gets a page to draw on, and making that page
// leaves nothing to undo.
TEST_F(MainWindowTest, WithoutAnExampleTheCanvasHasOneEmptyPage) {
    ds::MainWindow& w = Start();
    EXPECT_EQ(w.documentCanvas().PageCount(), 1);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
}

TEST_F(MainWindowTest, DefaultCustomDrawingIsTheDiagonalAndTheArrowLine) {
    const plat::Bytes expected{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0F, 0xFF, 0x0F, 0x02, 0x00,
                               0xFF, 0x0F, 0xFF, 0x0F, 0x00, 0x00, 0xFF, 0x1F, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(ds::DefaultCustomDrawingData(), expected);
}

// States are compared as whole document contents, not as figure counts, so undo has to restore the
// start exactly and redo has to bring back the same rectangle. After one undo the two buttons have
// swapped: nothing is left to undo and one step is there to redo.
TEST_F(MainWindowTest, ActivatingAnEntryAddsItsFigureAndUndoGivesTheStartBack) {
    ds::MainWindow& w = Start();
    const plat::Bytes start = Content();
    Activate(3);
    EXPECT_EQ(w.documentCanvas().FigureCount(), 1);
    EXPECT_TRUE(UndoEnabled());
    EXPECT_TRUE(w.anchorUndo()->isEnabled());
    EXPECT_FALSE(RedoEnabled());
    const plat::Bytes withRectangle = Content();
    w.OnStandardToolbarClick(9);  // 恢复
    EXPECT_EQ(Content(), start);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(RedoEnabled());
    EXPECT_TRUE(w.anchorRedo()->isEnabled());
    w.OnStandardToolbarClick(10);  // 重复
    EXPECT_EQ(Content(), withRectangle);
}

TEST_F(MainWindowTest, ActivatingTheCustomEntryGivesTheDocumentAndThePreviewTheCustomDrawing) {
    ds::MainWindow& w = Start();
    // The ellipse goes in first, so the custom drawing is the second figure and is looked up at
    // index 1. The ellipse at index 0 cannot satisfy the check by accident.
    Activate(11);
    Activate(0);
    ASSERT_EQ(w.documentCanvas().FigureCount(), 2);
    EXPECT_EQ(w.documentCanvas().GetFigureInterface(1).GetDrawingData(), ds::DefaultCustomDrawingData());
    EXPECT_EQ(globals->g_previewFigure->GetDrawingData(), ds::DefaultCustomDrawingData());
}

// Both ways in are tried on the six group rows: making the row current, which for an entry changes
// the preview, and activating it, which for an entry adds a figure. Entry 31 is selected
// beforehand so that the preview has a known program that must survive.
TEST_F(MainWindowTest, GroupItemsDoNothing) {
    ds::MainWindow& w = Start();
    w.catalogue()->setCurrentItem(Entry(31));
    const plat::Bytes previewed = globals->g_previewFigure->GetDrawingData();
    for (int g = 0; g < 6; ++g) {
        w.catalogue()->setCurrentItem(w.catalogue()->topLevelItem(g));
        w.OnCatalogueActivated();
    }
    EXPECT_EQ(w.documentCanvas().FigureCount(), 0);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(globals->g_previewFigure->GetDrawingData(), previewed);
}

TEST_F(MainWindowTest, SelectingAnEntryPreviewsItAtTwiceThePreviewSize) {
    ds::MainWindow& w = Start();
    w.catalogue()->setCurrentItem(Entry(31));
    // This handle is taken once and read again after the selection has moved to entry 0. It has to
    // give the new program then, so it must follow the preview's figure 0 and not keep the program
    // it saw first.
    rt::FigureInterface first = w.previewCanvas().GetFigureInterface(0);
    EXPECT_FALSE(first.GetDrawingData().empty());
    // The preview figure carries the 决策 program: a document figure of kind 31 has the same.
    w.documentCanvas().AddFigure(31);
    EXPECT_EQ(first.GetDrawingData(), w.documentCanvas().GetFigureInterface(0).GetDrawingData());
    w.catalogue()->setCurrentItem(Entry(0));
    EXPECT_EQ(first.GetDrawingData(), ds::DefaultCustomDrawingData());
}

// The previewed figure starts half the preview's size in from its top left and is twice the
// preview's size, in 0.1 mm: a large figure whose top-left part fills the window.
TEST_F(MainWindowTest, ThePreviewedFigureLiesAtHalfThePreviewSizeAndIsTwiceAsLarge) {
    ds::MainWindow& w = Start();
    w.show();
    QWidget* unit = w.previewCanvas().widget();
    auto* canvas = dynamic_cast<CCanvasWnd*>(unit);
    ASSERT_NE(canvas, nullptr);
    CViewWnd* view = canvas->View();
    const int pw = unit->width();
    const int ph = unit->height();
    ASSERT_GT(pw, 0);
    ASSERT_GT(ph, 0);
    // Rectangle is the last kind in the list because the drawing check after the loop looks for
    // its outline in the preview.
    for (int kind : {3, 31, 62, 0, 3}) {
        SCOPED_TRACE(kind);
        // Qt sends no change signal when the item set is already current, so another entry is
        // selected first to make the preview really change. Kind 3 needs a different detour, entry
        // 11, as the usual one is entry 3 itself.
        w.catalogue()->setCurrentItem(Entry(kind == 3 ? 11 : 3));
        w.catalogue()->setCurrentItem(Entry(kind));
        // The earlier figure must be replaced, not added to: after several selections the page
        // still holds one object.
        ASSERT_EQ(view->CurrentPage()->ObjectCount(), 1);
        // The window's size in pixels is used unchanged as a count of 0.1 mm units. For a preview
        // 175 wide, left is 175 / 2 = 87 in whole numbers, the width is 350 and right is 437.
        const CRect r = view->CurrentPage()->Objects()[0]->rect;
        EXPECT_EQ(r.left, pw / 2);
        EXPECT_EQ(r.top, ph / 2);
        EXPECT_EQ(r.right - r.left, 2 * pw);
        EXPECT_EQ(r.bottom - r.top, 2 * ph);
    }
    // On screen: the rectangle's outline starts at that corner, its right and bottom edges
    // lie beyond the window.
    const QImage shown = view->viewport()->grab().toImage();
    // Grows into the bounding box of the pixels darker than grey level 100. It starts as a null
    // rectangle, and uniting that with a pixel gives just the pixel, so it stays empty if nothing
    // dark was drawn.
    QRect dark;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                dark |= QRect(x, y, 1, 1);
    ASSERT_FALSE(dark.isEmpty()) << "the figure is not drawn";
    // LPtoDP converts the point in place, so corner holds pixels from then on. The last two checks
    // work the same value out by hand, at 96 pixels and 254 tenths of a millimetre to the inch: 87
    // gives 87 * 96 / 254 = 32. Without them a wrong scale used for both drawing and conversion
    // would go unnoticed.
    CPoint corner{pw / 2, ph / 2};
    view->LPtoDP(&corner, 1);
    EXPECT_NEAR(dark.left(), corner.x, 1);
    EXPECT_NEAR(dark.top(), corner.y, 1);
    EXPECT_EQ(dark.right(), shown.width() - 1);
    EXPECT_EQ(dark.bottom(), shown.height() - 1);
    // 0.1 mm are about 0.38 pixels here: the corner is well inside the window.
    EXPECT_NEAR(corner.x, pw / 2 * 96 / 254, 2);
    EXPECT_NEAR(corner.y, ph / 2 * 96 / 254, 2);
}

TEST_F(MainWindowTest, PreviewDoubleClickCopiesItsProgramIntoTheDocument) {
    ds::MainWindow& w = Start();
    w.catalogue()->setCurrentItem(Entry(62));  // 五角星
    const plat::Bytes program = w.previewCanvas().GetFigureInterface(0).GetDrawingData();
    // An empty program would make the comparisons below pass without anything having been copied.
    ASSERT_FALSE(program.empty());
    // The event is sent under the preview's key, yet the figure must appear in the document. The
    // copied program also stays behind in g_fetchedDrawingData.
    Dispatch(ds::MainWindow::kPreviewKey, rt::kEventDoubleClick);
    ASSERT_EQ(w.documentCanvas().FigureCount(), 1);
    EXPECT_EQ(w.documentCanvas().GetFigureInterface(0).GetDrawingData(), program);
    EXPECT_EQ(globals->g_fetchedDrawingData, program);
    EXPECT_TRUE(UndoEnabled());
}

TEST_F(MainWindowTest, FigureEventsWriteTheirStatusTexts) {
    ds::MainWindow& w = Start();
    const struct {
        CanvasEvent event;
        const char* text;
    } rows[] = {
        {CanvasEvent::FigureMouseMove, "图形鼠标位置被移动索引：4"},
        {CanvasEvent::FigureMouseEnter, "图形鼠标进入索引：4"},
        {CanvasEvent::FigureMouseLeave, "图形鼠标离开索引：4"},
        {CanvasEvent::FigureLeftClick, "图形鼠标左键被单击索引：4"},
    };
    for (const auto& row : rows) {
        // The document has no figures in this test, so the 4 in the text can come from nowhere but
        // the event's argument. The handlers must not need an existing figure to write their text.
        Dispatch(ds::MainWindow::kDocumentKey, static_cast<int>(row.event), {4}, 1);
        EXPECT_EQ(w.statusText(), U(row.text));
    }
}

// Here the index comes from a click on the canvas and not from a hand-made event. The added
// rectangle is the first figure, so it is reported as 0, and the clicked point has to lie on it.
TEST_F(MainWindowTest, ClickingAFigureReportsItsIndex) {
    ds::MainWindow& w = Start();
    w.show();
    w.documentCanvas().AddFigure(3);
    ClickDocument(QPoint(20, 20));
    EXPECT_EQ(w.statusText(), U("图形鼠标左键被单击索引：0"));
}

TEST_F(MainWindowTest, SplitterAndResizeFollowTheirFormulas) {
    ds::MainWindow& w = Start();
    w.show();
    // The splitter position sets the widths on both sides. At 200 the left tabs are 10 narrower,
    // 190, and the tree and the preview 15 narrower again, 175. The document tabs start 8 to the
    // right of the splitter, at 208, and take what the form has left: a form 800 wide gives 800 -
    // 190 - 8 - 25 = 577 and a canvas of 561.
    w.OnSplitterMoved(200);
    EXPECT_EQ(w.catalogueTabs()->width(), 190);
    EXPECT_EQ(w.catalogue()->width(), 175);
    EXPECT_EQ(w.previewCanvas().Standard(rt::kPropWidth), 175);
    EXPECT_EQ(w.splitter()->x(), 200);
    EXPECT_EQ(w.documentTabs()->x(), 208);
    EXPECT_EQ(w.documentTabs()->width(), w.form()->width() - 190 - 8 - 25);
    EXPECT_EQ(w.documentCanvas().Standard(rt::kPropWidth), w.documentTabs()->width() - 16);

    // A resize keeps the splitter at 200 and the left side at 190, so the document side takes up
    // the whole change in width.
    w.resize(900, 700);
    w.OnMainWindowResized();
    // Heights are worked out from the form, not from the window's 700. For a form 600 high both
    // tab widgets get 500, the tree 343, the preview starts at 32 + 343 + 6 = 381 and the document
    // canvas gets 468.
    const int h = w.form()->height();
    EXPECT_EQ(w.catalogueTabs()->height(), h - 100);
    EXPECT_EQ(w.catalogue()->height(), h - 257);
    EXPECT_EQ(w.previewCanvas().Standard(rt::kPropTop), 32 + h - 257 + 6);
    EXPECT_EQ(w.splitter()->x(), 200);
    EXPECT_EQ(w.documentTabs()->height(), h - 100);
    EXPECT_EQ(w.documentCanvas().Standard(rt::kPropHeight), h - 132);
    EXPECT_EQ(w.documentCanvas().Standard(rt::kPropWidth), w.form()->width() - 190 - 8 - 25 - 16);
}

TEST_F(MainWindowTest, ClosingPromptOpensTheChosenAddressAndAlwaysCloses) {
    const struct {
        plat::MessageAnswer answer;
        QString url;
    } rows[] = {
        {plat::MessageAnswer::Yes, ds::SiteAddress()},
        {plat::MessageAnswer::No, ds::ShopAddress()},
        {plat::MessageAnswer::Cancel, QString()},
    };
    ds::MainWindow& w = Start();
    std::size_t urls = 0;
    // One window goes through all three answers, so closing it must leave it usable and show()
    // brings it back. The answer has to be queued before close(), which asks for it. Cancel closes
    // the window too; it just opens no address.
    for (const auto& row : rows) {
        w.show();
        prompts.AnswerMessage(row.answer);
        EXPECT_TRUE(w.close());
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_EQ(prompts.messages().back().caption, U("访问官网"));
        EXPECT_EQ(prompts.messages().back().buttons, plat::MessageButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages().back().icon, plat::MessageIcon::Information);
        if (!row.url.isEmpty()) {
            ++urls;
            ASSERT_EQ(prompts.urls().size(), urls);
            EXPECT_EQ(prompts.urls().back(), row.url);
            EXPECT_TRUE(row.url.startsWith(QLatin1String("https://")));
        }
        // The recorded addresses pile up over the loop: one after Yes, two after No and still two
        // after Cancel, which shows that Cancel added none.
        EXPECT_EQ(prompts.urls().size(), urls);
    }
}

}  // namespace

namespace {

// OSTRAND_MAIN_WINDOW_PICTURES=DIR saves the main window with the example document at its
// design size and at a larger one, to look at.
TEST_F(MainWindowTest, PicturesOnRequest) {
    // An unset variable and an empty one both skip the test.
    const QString out = qEnvironmentVariable("OSTRAND_MAIN_WINDOW_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "set OSTRAND_MAIN_WINDOW_PICTURES to a directory";
    QFile example(QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath(U("../../resources/示例.tpg")));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    PutProgramFile(U("示例.tpg"), example.readAll());
    QFile settings(QDir(qEnvironmentVariable("OSTRAND_TEST_DATA")).filePath(U("../../resources/efl.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    PutProgramFile(U("efl.ini"), settings.readAll());
    ds::MainWindow& w = Start();
    w.show();
    w.catalogue()->expandAll();
    w.catalogue()->setCurrentItem(Entry(31));
    QApplication::processEvents();
    // The directory must exist already, because saving does not create it; save() then returns
    // false and the check fails.
    EXPECT_TRUE(w.grab().save(QDir(out).filePath("main-window.png")));
    w.resize(1000, 720);
    QApplication::processEvents();
    // The splitter is moved after the resize has been processed, so the new widths are worked out
    // from the larger form. Events are processed again before the picture is taken.
    w.OnSplitterMoved(260);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(out).filePath("main-window-large.png")));
    w.resize(420, 380);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(out).filePath("main-window-small.png")));
    // The settings dialog at its own size and stretched.
    ds::SettingsDialog settingsDialog(w.documentCanvas(), w.programDir(), &w);
    settingsDialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(settingsDialog.grab().save(QDir(out).filePath("settings.png")));
    settingsDialog.resize(settingsDialog.width() * 3 / 2, settingsDialog.height() * 3 / 2);
    QApplication::processEvents();
    EXPECT_TRUE(settingsDialog.grab().save(QDir(out).filePath("settings-large.png")));
}

}  // namespace
