/*
 * Runs the canvas content editor against a real canvas unit and checks what reaches the unit
 * afterwards. The dialog works on its own copy of the pages: accepting it through UnitEditContent
 * replaces the unit's pages and stored properties, while rejecting it must leave them as they
 * were. As the dialog is modal, the tests queue a handler with ScriptedPrompts beforehand; it
 * plays the user while UnitEditContent is waiting and returns the dialog's result.
 */
#include "engine/unit/vgc_design_dialog.h"

#include "engine/dialogs/view_dialog.h"
#include "engine/dialogs/work_dialog.h"
#include "engine/objects/richgraph.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/viewwnd.h"
#include "platform/ui/scripted_prompts.h"

#include <QDir>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A unit of three pages of one figure each, the second one current.
struct Unit {
    // The order matters: the unit library is started before the window exists, and a page can be
    // selected only once SetContent has loaded the pages. The local page list is just a means to
    // produce the document bytes.
    Unit() {
        StartCanvasUnit();
        canvas = std::make_unique<CCanvasWnd>(0, 0, true);
        canvas->Create(nullptr, 1, QRect(0, 0, 300, 200));
        CViewPageList pages;
        for (int i = 0; i < 3; ++i) pages.AppendPage()->AppendFigure(i);
        const plat::Bytes doc = WriteDocument(pages);
        canvas->SetContent(doc.data(), static_cast<std::int32_t>(doc.size()));
        canvas->View()->SelectPage(1);
        // Brings the stored property in line with the page the view shows, so both say 1 before an
        // editor is opened.
        canvas->Props().CurrentPage = 1;
    }
    plat::Bytes Content() { return canvas->ReadContent(); }
    std::unique_ptr<CCanvasWnd> canvas;
};

// Delivers one mouse event directly, returning once the widget has handled it. button is the one
// that changed and buttons those held afterwards: a move during a drag passes NoButton with
// LeftButton held, and the release passes LeftButton with none held. The time is given by the
// caller so that the events of a drag come in a fixed order.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
           std::uint64_t time) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(VgcDesignDialog, OpensOnACopyOfTheUnitsPagesOnWhite) {
    Unit unit;
    unit.canvas->View()->SetBackColor(0x123456);
    CVgcDesignDialog d;
    d.SetSourceUnit(unit.canvas.get());
    d.Initialise();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("设置“图形窗口.文档内容”"));
    CViewWnd* view = d.Canvas()->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PageList().Count(), 3);
    EXPECT_EQ(view->CurrentPageIndex(), 1);
    // The pages must be different objects, or edits in the dialog would change the unit before OK.
    EXPECT_NE(view->CurrentPage(), unit.canvas->View()->CurrentPage());
    // The editor keeps its white ground although the unit's view was given another colour.
    EXPECT_EQ(view->BackColor(), 0xFFFFFFu);
    EXPECT_EQ(view->Palette(), d.Palette());
    EXPECT_FALSE(d.Palette()->isWindow()) << "the palette sits inside the editor";
}

TEST(VgcDesignDialog, AddDragAndOkGiveTheUnitTheNewPageAndFigure) {
    Unit unit;
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    int picked = -1;
    // Only stored here; the handler runs inside UnitEditContent below. It writes picked through a
    // reference, so that variable has to live until then.
    prompts.AnswerDialog([&picked](QDialog& dialog) {
        auto& d = static_cast<CVgcDesignDialog&>(dialog);
        // 视图管理...: 添加, then 跳转 to the new page.
        CViewWnd* view = d.Canvas()->View();
        {
            // The inner block destroys the page dialog before the drawing starts.
            CViewDialog pages(*view);
            pages.OnAdd();
            pages.accept();
        }
        // Indexes start at 0, so the page added to the three existing ones is 3.
        EXPECT_EQ(view->CurrentPageIndex(), 3);
        d.Palette()->FigureList()->item(2)->setSelected(true);
        // The list item carries the index of its figure, which is compared later with the
        // PredefinedIndex of the figure that was drawn.
        picked = d.Palette()->FigureList()->item(2)->data(Qt::UserRole).toInt();
        QWidget* port = view->viewport();
        Mouse(port, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton, 1000);
        Mouse(port, QEvent::MouseMove, QPoint(60, 50), Qt::NoButton, Qt::LeftButton, 1010);
        Mouse(port, QEvent::MouseMove, QPoint(120, 90), Qt::NoButton, Qt::LeftButton, 1020);
        Mouse(port, QEvent::MouseButtonRelease, QPoint(120, 90), Qt::LeftButton, Qt::NoButton, 1030);
        // Drawing one figure uses up the pick, so a further drag would not create another.
        EXPECT_FALSE(d.Palette()->PaletteHasSelection());
        return int(QDialog::Accepted);
    });
    bool modified = false;
    EXPECT_EQ(UnitEditContent(unit.canvas.get(), 0, &modified), 1);
    EXPECT_TRUE(modified);
    CViewPageList& pages = unit.canvas->View()->PageList();
    ASSERT_EQ(pages.Count(), 4);
    // The new page began empty, so its only object is the figure dragged out above.
    ASSERT_EQ(pages.PageAt(3)->ObjectCount(), 1);
    auto* figure = dynamic_cast<CRichGraph*>(pages.PageAt(3)->ObjectAt(0));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->PredefinedIndex, picked);
    EXPECT_EQ(unit.canvas->Props().CurrentPage, 3);
    // The stored content is the pages taken back.
    CViewPageList stored;
    ASSERT_TRUE(ReadDocument(stored, unit.canvas->Props().DocumentContent).complete());
    EXPECT_EQ(stored.Count(), 4);
}

TEST(VgcDesignDialog, CancelLeavesTheUnitsBytesAlone) {
    Unit unit;
    // Two snapshots are taken because the content can be read from the window as well as from the
    // stored block, and neither may change.
    const plat::Bytes before = unit.Content();
    const plat::Bytes block = unit.canvas->StoredBlock();
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CVgcDesignDialog&>(dialog);
        CViewWnd* view = d.Canvas()->View();
        // Adds one page and removes another, so the page count alone would not reveal a change
        // that leaked into the unit.
        view->PageList().AppendPage();
        view->RemovePage(0);
        // Escape in the palette drops the pick and leaves the editor open.
        d.Palette()->FigureList()->item(0)->setSelected(true);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the list, not the dialog. A QDialog closes on Escape by default, so the list has
        // to keep the key from reaching it.
        QApplication::sendEvent(d.Palette()->FigureList(), &esc);
        EXPECT_FALSE(d.Palette()->PaletteHasSelection());
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Rejected);
    });
    // Starts as true so that the call has to write false itself; the accepting test starts from
    // the opposite value.
    bool modified = true;
    EXPECT_EQ(UnitEditContent(unit.canvas.get(), 0, &modified), 0);
    EXPECT_FALSE(modified);
    EXPECT_EQ(unit.canvas->StoredBlock(), block);
    EXPECT_EQ(unit.Content(), before);
    EXPECT_EQ(unit.canvas->View()->CurrentPageIndex(), 1);
}

// OSTRAND_DIALOG_SHOTS=DIR saves the editor at its own size and stretched, to look at.
TEST(VgcDesignDialog, PicturesOnRequest) {
    const QString out = qEnvironmentVariable("OSTRAND_DIALOG_SHOTS");
    if (out.isEmpty()) GTEST_SKIP() << "set OSTRAND_DIALOG_SHOTS to a directory";
    Unit unit;
    CVgcDesignDialog d;
    d.SetSourceUnit(unit.canvas.get());
    d.Initialise();
    d.show();
    // Lets the pending show and layout events run, so that the picture is taken of a finished
    // window.
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QDir(out).filePath("content-editor.png")));
    // Multiplies before dividing, since 3 / 2 in integers would be 1 and leave the size unchanged.
    d.resize(d.width() * 3 / 2, d.height() * 3 / 2);
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QDir(out).filePath("content-editor-large.png")));
}
