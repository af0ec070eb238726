#include "engine/dialogs/view_dialog.h"

#include "engine/dialogs/engine_dialog_port.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/gbk.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/support/gbk_text.h"
#include "tests/support/synthetic_input.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A view with pages of the given names, the figures of each page one rectangle.
struct Pages {
    explicit Pages(std::initializer_list<const char*> names) {
        view.Create(nullptr, 1, QRect(0, 0, 300, 200));
        CViewPageList& list = view.PageList();
        list.ClearPages();
        for (const char* n : names) {
            CViewPage* p = list.AppendPage();
            p->pageName = testtext::GbkOf(n);
            p->AppendFigure(1);
        }
        view.SelectPage(0);
    }
    std::vector<QString> Names() const {
        std::vector<QString> out;
        for (int i = 0; i < view.PageList().Count(); ++i)
            out.push_back(plat::GbkToQString(view.PageList().PageAt(i)->pageName));
        return out;
    }
    CViewWnd view;
};

std::vector<QString> Items(const QListWidget* list) {
    std::vector<QString> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
}

QString U(const char* s) { return QString::fromUtf8(s); }

// One keystroke per character, each replacing the selection as typing does.
void Type(QLineEdit* edit, const char* text) {
    // Inserting the whole text at once would give a single change; one insert per character makes
    // the dialog handle each intermediate name.
    for (const QChar ch : QString::fromUtf8(text)) edit->insert(QString(ch));
}

}  // namespace

TEST(ViewDialog, OpensOnTheFirstPageWithItsNameSelected) {
    Pages pages{"文档1", "文档2"};
    CViewDialog d(pages.view);
    EXPECT_EQ(d.windowTitle(), U("文档管理"));
    EXPECT_EQ(Items(d.PageListBox()), (std::vector<QString>{U("文档1"), U("文档2")}));
    EXPECT_EQ(d.PageListBox()->currentRow(), 0);
    EXPECT_EQ(d.NameEdit()->text(), U("文档1"));
    // With the whole name selected, the first character typed replaces it.
    EXPECT_EQ(d.NameEdit()->selectedText(), U("文档1"));
}

TEST(ViewDialog, TypingRenamesThePageAtEveryKeystroke) {
    Pages pages{"文档1", "文档2"};
    CViewDialog d(pages.view);
    d.PageListBox()->setCurrentRow(1);
    d.NameEdit()->selectAll();
    Type(d.NameEdit(), "ab");
    EXPECT_EQ(pages.Names()[1], U("ab"));
    // Typed without selecting again: had the rename reselected the text or moved the cursor, "c"
    // would replace "ab" or land in front of it.
    Type(d.NameEdit(), "c");
    EXPECT_EQ(pages.Names(), (std::vector<QString>{U("文档1"), U("abc")}));
    EXPECT_EQ(d.NameEdit()->text(), U("abc"));
    EXPECT_EQ(Items(d.PageListBox()), (std::vector<QString>{U("文档1"), U("abc")}));
    EXPECT_EQ(d.PageListBox()->currentRow(), 1);
}

TEST(ViewDialog, AddTakesTheFirstFreeNumberAtTheEnd) {
    // Two pages with a gap at 2: numbering by page count would give 3, a duplicate.
    Pages pages{"文档1", "文档3"};
    CViewDialog d(pages.view);
    d.OnAdd();
    EXPECT_EQ(pages.Names(), (std::vector<QString>{U("文档1"), U("文档3"), U("文档2")}));
    EXPECT_EQ(d.PageListBox()->currentRow(), 2);
    EXPECT_EQ(d.NameEdit()->text(), U("文档2"));
}

TEST(ViewDialog, DeleteCases) {
    struct Case {
        const char* what;
        int current;    // the view's page before
        int selected;   // the list row deleted
        plat::MessageAnswer answer;
        std::vector<const char*> left;
        int currentAfter;     // the view's index afterwards
        const char* shownAfter;  // the name of the page on screen, none for no page
        // The list keeps its row number, which then names the following page; deleting the last
        // row leaves nothing selected, -1.
        int rowAfter;
    };
    // With page 2 ("C") shown, deleting row 0 moves the view's index to 1 while "C" stays on
    // screen. Deleting the shown page brings up the one that slides into its index, or the one
    // before it when it was the last.
    const Case cases[] = {
        {"a page before the current one", 2, 0, plat::MessageAnswer::Yes, {"B", "C"}, 1, "C", 0},
        {"a page after the current one", 0, 1, plat::MessageAnswer::Yes, {"A", "C"}, 0, "A", 1},
        {"the current page in the middle", 1, 1, plat::MessageAnswer::Yes, {"A", "C"}, 1, "C", 1},
        {"the current page at the end", 2, 2, plat::MessageAnswer::Yes, {"A", "B"}, 1, "B", -1},
        {"answered no", 1, 1, plat::MessageAnswer::No, {"A", "B", "C"}, 1, "B", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages pages{"A", "B", "C"};
        pages.view.SelectPage(c.current);
        CBaseCom* figure = pages.view.CurrentPage()->ObjectAt(0);
        // Selects a figure of the page on screen, so that deleting this page would leave a
        // dangling pointer unless the view clears its selection.
        pages.view.AddToSelection(figure, false);
        plat::ScriptedPrompts prompts;
        // Declared after prompts, so the scope ends before the object it refers to is destroyed.
        plat::ScopedPrompts scope(prompts);
        prompts.AnswerMessage(c.answer);
        CViewDialog d(pages.view);
        d.PageListBox()->setCurrentRow(c.selected);
        d.OnDelete();
        // Stops the test here if no question was asked, since the checks below read messages()[0].
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].caption, U("询问："));
        EXPECT_EQ(prompts.messages()[0].text,
                  U("您确认要删除视图“") + U(std::vector<const char*>{"A", "B", "C"}[c.selected]) + U("”吗？"));
        // Pressing Enter on the question must not delete the page.
        EXPECT_EQ(prompts.messages()[0].defaultButton, plat::MessageAnswer::No);
        std::vector<QString> left;
        for (const char* n : c.left) left.push_back(U(n));
        EXPECT_EQ(pages.Names(), left);
        EXPECT_EQ(Items(d.PageListBox()), left);
        EXPECT_EQ(pages.view.CurrentPageIndex(), c.currentAfter);
        ASSERT_NE(pages.view.CurrentPage(), nullptr);
        // Compares the page pointer with the index, since either could go stale alone when the
        // list shifts.
        EXPECT_EQ(pages.view.CurrentPage(), pages.view.PageList().PageAt(c.currentAfter));
        EXPECT_EQ(plat::GbkToQString(pages.view.CurrentPage()->pageName), U(c.shownAfter));
        EXPECT_EQ(d.PageListBox()->currentRow(), c.rowAfter);
        // The selection never names a freed figure.
        const bool currentGone = c.answer == plat::MessageAnswer::Yes && c.current == c.selected;
        // The selection is emptied just when its own page goes; deleting another page or answering
        // no keeps it.
        EXPECT_EQ(pages.view.Selection().empty(), currentGone);
        EXPECT_EQ(pages.view.HoveredObject(), nullptr);
        EXPECT_EQ(pages.view.CaptureHolder(), nullptr);
        if (c.rowAfter < 0) {  // the edit keeps the deleted name
            EXPECT_EQ(d.NameEdit()->text(), U("C"));
        }
    }
}

TEST(ViewDialog, DeletingTheOnlyPageLeavesNone) {
    Pages pages{"A"};
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    prompts.AnswerMessage(plat::MessageAnswer::Yes);
    CViewDialog d(pages.view);
    // No row is chosen first: the dialog opens with row 0 current.
    d.OnDelete();
    EXPECT_EQ(pages.view.PageList().Count(), 0);
    EXPECT_EQ(pages.view.CurrentPage(), nullptr);
    EXPECT_EQ(pages.view.CurrentPageIndex(), -1);
    // Nothing selected and no pages: 删除 and 跳转 do nothing, no question is asked.
    d.OnDelete();
    d.accept();
    // The one message is from the first deletion; the second call returned before asking.
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(d.result(), 0);
}

TEST(ViewDialog, JumpSelectsThePageAndForgetsTheSelection) {
    Pages pages{"A", "B", "C"};
    pages.view.SelectPage(1);
    pages.view.AddToSelection(pages.view.CurrentPage()->ObjectAt(0), false);
    // The first round moves from page 1 to 2, the second from 2 to 2, with a new dialog on the
    // same view each time.
    for (int target : {2, 2}) {
        CViewDialog d(pages.view);
        d.PageListBox()->setCurrentRow(target);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(pages.view.CurrentPageIndex(), target);
        EXPECT_TRUE(pages.view.Selection().empty());
        // Going to the page already shown forgets the selection as well.
        pages.view.AddToSelection(pages.view.CurrentPage()->ObjectAt(0), false);
    }
}

TEST(ViewDialog, JumpWithoutSelectionStaysOpen) {
    Pages pages{"A", "B"};
    CViewDialog d(pages.view);
    // Row -1 clears the list's current row, so there are pages but no target.
    d.PageListBox()->setCurrentRow(-1);
    d.accept();
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(pages.view.CurrentPageIndex(), 0);
}

TEST(ViewDialog, ThePortRunsItThroughThePrompts) {
    Pages pages{"A"};
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    prompts.AnswerDialog([](QDialog& d) {
        // The callback stands in for the modal loop. The cast holds only while ShowPageManager
        // runs a CViewDialog.
        static_cast<CViewDialog&>(d).OnAdd();
        return 0;
    });
    EngineDialogs().ShowPageManager(pages.view);
    EXPECT_EQ(prompts.dialogs(), (std::vector<QString>{U("文档管理")}));
    // The added page stays although the dialog ended with 0, because adding changes the view at
    // once and does not wait for acceptance.
    EXPECT_EQ(pages.view.PageList().Count(), 2);
}

// A letter and a character beyond the basic plane that the document's code page cannot hold.
const char* const kUnstorable[] = {"ą", "😀"};

TEST(ViewDialog, ATypedNameGbkCannotHoldIsRefusedAndThePageKeepsItsName) {
    for (const char* bad : kUnstorable) {
        SCOPED_TRACE(bad);
        Pages pages{"文档1", "文档2"};
        pages.view.SetDialogPort(&EngineDialogs());
        plat::ScriptedPrompts prompts;
        plat::ScopedPrompts scope(prompts);
        prompts.SetUnansweredHandler(
            [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        prompts.AnswerDialog([&](QDialog& dialog) {
            auto& d = static_cast<CViewDialog&>(dialog);
            QLineEdit* edit = d.NameEdit();
            edit->end(false);
            testinput::TypeText(edit, U("x"));
            testinput::PressKey(edit, Qt::Key_unknown, U(bad));
            EXPECT_EQ(prompts.messages().size(), 1u);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(edit->text(), U("文档1x"));
            EXPECT_EQ(edit->cursorPosition(), 4);
            EXPECT_EQ(Items(d.PageListBox()), (std::vector<QString>{U("文档1x"), U("文档2")}));
            EXPECT_EQ(d.PageListBox()->currentRow(), 0);
            // Typing goes on from there.
            testinput::TypeText(edit, U("y"));
            d.findChild<QPushButton*>(QStringLiteral("button2"))->click();
            return d.result();
        });
        EXPECT_TRUE(pages.view.OnCommand(ID_VIEW_PAGES));
        EXPECT_TRUE(prompts.AllAnswersUsed());
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].caption, U("信息："));
        EXPECT_EQ(prompts.messages()[0].text, U("文档名称中含有不能保存的字符!"));
        EXPECT_EQ(prompts.messages()[0].icon, plat::MessageIcon::Error);
        EXPECT_EQ(pages.view.PageList().PageAt(0)->pageName, plat::Gbk("文档1xy"));
        EXPECT_EQ(pages.view.PageList().PageAt(1)->pageName, plat::Gbk("文档2"));
        pages.view.SetDialogPort(nullptr);
    }
}

TEST(ViewDialog, AStoredNameThatDoesNotDecodeKeepsItsBytesUntilRenamed) {
    // A document may hold a name whose bytes are not GBK; showing it is no rename.
    const std::string stored("A\xFF", 2);
    Pages pages{"B"};
    pages.view.PageList().PageAt(0)->pageName = stored;
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    CViewDialog d(pages.view);
    EXPECT_EQ(d.NameEdit()->text(), U("A\xEF\xBF\xBD"));
    EXPECT_EQ(pages.view.PageList().PageAt(0)->pageName, stored);
    d.OnAdd();
    d.PageListBox()->setCurrentRow(0);
    EXPECT_EQ(pages.view.PageList().PageAt(0)->pageName, stored);
    EXPECT_TRUE(prompts.messages().empty());
    // A new name replaces it.
    testinput::TypeText(d.NameEdit(), U("C"));
    EXPECT_EQ(pages.view.PageList().PageAt(0)->pageName, "C");
}
