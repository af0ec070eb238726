#include "engine/dialogs/obj_dialog.h"

#include "engine/dialogs/engine_dialog_port.h"
#include "engine/dialogs/unit_edit.h"
#include "engine/objects/richline.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/gbk.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/support/synthetic_input.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class PropertiesCommand : public testing::Test {
protected:
    void SetUp() override {
        // A prompt without a queued answer becomes a test failure, so a test shows that nothing is
        // asked by queuing nothing.
        prompts.SetUnansweredHandler(
            [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
        view.Create(nullptr, 1, QRect(0, 0, 400, 300));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QCoreApplication::processEvents();
    }

    template <class T = CRectCom>
    T* Add(CRect r, int flags = 0xFF) {
        auto o = std::make_unique<T>();
        o->rect = r;
        o->flags = flags;
        // The page takes over the object; the raw pointer lets the test inspect it afterwards and
        // is good only while the page holds the figure.
        T* raw = o.get();
        view.CurrentPage()->AddObject(std::move(o));
        return raw;
    }

    // Members are destroyed in reverse order: the view goes while the prompts are still installed,
    // and the scope before the script it refers to.
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope{prompts};
    CViewWnd view;
};

}  // namespace

TEST_F(PropertiesCommand, OneFigureIsEditedDirectlyWithThePageNamesOffered) {
    view.PageList().AppendPage()->pageName = plat::Gbk("第二页");
    CRectCom* box = Add({100, 100, 600, 400});
    view.AddToSelection(box, false);
    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CObjDialog&>(dialog);
        QComboBox* link = d.Combo(IDC_OBJ_LINK);
        EXPECT_FALSE(link->isHidden());
        EXPECT_EQ(link->count(), 2);
        EXPECT_EQ(link->itemText(1), QString::fromUtf8("第二页"));
        link->setEditText(link->itemText(1));
        d.Edit(IDC_OBJ_LEFT)->setText(QStringLiteral("20"));
        d.Edit(IDC_OBJ_HEIGHT)->setText(QStringLiteral("10"));
        d.accept();
        return d.result();
    });
    RunObjectProperties(view);
    // Left 20 becomes 200 and height 10 becomes 100. Width and top were not typed, so the right
    // edge follows to 700 and the bottom is 100 + 100.
    EXPECT_EQ(box->rect, (CRect{200, 100, 700, 200}));
    EXPECT_EQ(box->linkName, plat::Gbk("第二页"));
    EXPECT_TRUE(prompts.AllAnswersUsed());
}

TEST_F(PropertiesCommand, SeveralFiguresTakeTheTypedValues) {
    CRectCom* a = Add({100, 100, 200, 300});
    CRectCom* b = Add({400, 50, 1000, 150}, 0xFF & ~(OF_ROTATE | OF_TEXT));
    CRectCom* noDialog = Add({10, 10, 20, 20}, 0xFE);
    auto* line = Add<CRichLine>({500, 500, 900, 700}, 0);
    line->flags = CRichLine().flags;
    for (CBaseCom* o : std::initializer_list<CBaseCom*>{a, b, noDialog, line})
        view.AddToSelection(o, true);
    prompts.AnswerFont(plat::FontChoice{QFont(QStringLiteral("Other")), 0x00FF00});
    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CObjDialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("多对象属性设置对话框"));
        d.Edit(IDC_OBJ_LEFT)->setText(QStringLiteral("5"));
        d.Edit(IDC_OBJ_WIDTH)->setText(QStringLiteral("30"));
        d.Edit(IDC_OBJ_ROTATION)->setText(QStringLiteral("90"));
        qobject_cast<QPushButton*>(d.Control(IDC_OBJ_FONT))->click();
        d.accept();
        return d.result();
    });
    RunObjectProperties(view);
    EXPECT_EQ(a->rect, (CRect{50, 100, 350, 300}));
    EXPECT_EQ(b->rect, (CRect{50, 50, 350, 150}));
    // Position and size go to every figure, whatever its flags: the line too.
    EXPECT_EQ(line->rect, (CRect{50, 500, 350, 700}));
    EXPECT_EQ(noDialog->rect, (CRect{10, 10, 20, 20}));
    EXPECT_EQ(a->rotation, 900);
    EXPECT_EQ(b->rotation, 0);
    EXPECT_EQ(line->rotation, 900);
    EXPECT_EQ(a->textColor, 0x00FF00u);
    EXPECT_EQ(b->textColor, 0u);
    EXPECT_EQ(LogFontFaceName(a->font), "Other");
    EXPECT_NE(LogFontFaceName(b->font), "Other");
}

TEST_F(PropertiesCommand, NothingHappensWithoutAPageOrACandidate) {
    CRectCom* noDialog = Add({10, 10, 20, 20}, 0xFE);
    view.AddToSelection(noDialog, false);
    RunObjectProperties(view);  // asks nothing: the prompts would fail the test
    view.SelectPage(-1);
    RunObjectProperties(view);
    EXPECT_TRUE(prompts.dialogs().empty());
}

TEST_F(PropertiesCommand, CancelOrNoChangeLeavesTheFigure) {
    CRectCom* box = Add({100, 100, 600, 400});
    view.AddToSelection(box, false);
    prompts.AnswerDialog([](QDialog& dialog) {
        static_cast<CObjDialog&>(dialog).Edit(IDC_OBJ_LEFT)->setText(QStringLiteral("1"));
        dialog.reject();
        return dialog.result();
    });
    RunObjectProperties(view);
    EXPECT_EQ(box->rect, (CRect{100, 100, 600, 400}));
}

TEST_F(PropertiesCommand, ThePopupCommandOpensTheDialogThroughTheViewsPort) {
    CRectCom* box = Add({100, 100, 600, 400});
    view.AddToSelection(box, false);
    view.SetDialogPort(&EngineDialogs());
    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CObjDialog&>(dialog);
        d.Edit(IDC_OBJ_ROTATION)->setText(QStringLiteral("30"));
        d.accept();
        return d.result();
    });
    // Goes through the command id instead of calling RunObjectProperties, so the dialog count
    // below also shows that the port opened it exactly once.
    EXPECT_TRUE(view.OnCommand(ID_VIEW_PROPERTIES));
    EXPECT_EQ(box->rotation, 300);
    EXPECT_EQ(prompts.dialogs().size(), 1u);
    view.SetDialogPort(nullptr);
}

TEST_F(PropertiesCommand, ALinkNameGbkCannotHoldIsRefusedAndTheDialogStaysOpen) {
    // A letter and a character beyond the basic plane that the document's code page cannot hold.
    for (const char* bad : {"ą", "😀"}) {
        SCOPED_TRACE(bad);
        plat::ScriptedPrompts prompts;
        plat::ScopedPrompts scope(prompts);
        prompts.SetUnansweredHandler(
            [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
        view.SetDialogPort(&EngineDialogs());
        CRectCom* box = Add({100, 100, 600, 400});
        box->linkName = plat::Gbk("第一页");
        view.AddToSelection(box, false);
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        prompts.AnswerDialog([&](QDialog& dialog) {
            auto& d = static_cast<CObjDialog&>(dialog);
            QLineEdit* link = d.Combo(IDC_OBJ_LINK)->lineEdit();
            link->end(false);
            testinput::PressKey(link, Qt::Key_unknown, QString::fromUtf8(bad));
            d.Edit(IDC_OBJ_LEFT)->setText(QStringLiteral("20"));
            auto* ok = static_cast<QPushButton*>(d.Control(IDC_OBJ_OK));
            ok->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.result(), 0);
            EXPECT_EQ(prompts.messages().size(), 1u);
            // Nothing was written, the position neither.
            EXPECT_EQ(box->linkName, plat::Gbk("第一页"));
            EXPECT_EQ(box->rect, (CRect{100, 100, 600, 400}));
            // A name it can hold goes through.
            link->selectAll();
            testinput::TypeText(link, QString::fromUtf8("第二页"));
            ok->click();
            return d.result();
        });
        EXPECT_TRUE(view.OnCommand(ID_VIEW_PROPERTIES));
        EXPECT_TRUE(prompts.AllAnswersUsed());
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].caption, QString::fromUtf8("信息："));
        EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8("欲跳转到的视图名称中含有不能保存的字符!"));
        EXPECT_EQ(prompts.messages()[0].icon, plat::MessageIcon::Error);
        EXPECT_EQ(box->linkName, plat::Gbk("第二页"));
        EXPECT_EQ(box->rect, (CRect{200, 100, 700, 400}));
        view.SetDialogPort(nullptr);
    }
}
