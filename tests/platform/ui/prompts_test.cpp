/*
 * Checks the replaceable prompt service that stands between the program and its modal dialogs. A
 * test queues answers on a scripted object and installs it with a scoped guard; calls through
 * CurrentPrompts() then take those answers and leave a record of what was asked. Further tests
 * cover questions without an answer, the helper boxes built on the service, nested guards, dialogs
 * run by a handler, and the conversion of file filters to Qt's form.
 */
#include "platform/ui/prompts.h"
#include "platform/ui/scripted_prompts.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace plat;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(Prompts, ScriptedAnswersComeInOrderAndQuestionsAreRecorded) {
    ScriptedPrompts script;
    ScopedPrompts use(script);
    script.AnswerMessage(MessageAnswer::No);
    script.AnswerMessage(MessageAnswer::Cancel);
    script.AnswerInput(U("图形7"));
    // Queues a cancelled input box, which the second Input call below returns as nullopt.
    script.AnswerInput(std::nullopt);
    script.AnswerFile(QStringLiteral("/tmp/a.tpg"));
    script.AnswerColor(Rgb(1, 2, 3));
    QFont f(QStringLiteral("Serif"));
    f.setBold(true);
    script.AnswerFont(FontChoice{f, Rgb(9, 8, 7)});
    // Queued but never asked for, so that AllAnswersUsed has something left to report at the end.
    script.AnswerPrinter(true);

    MessageRequest ask{U("访问官网"), U("text"), MessageIcon::Information, MessageButtons::YesNoCancel, {}};
    EXPECT_EQ(CurrentPrompts().Message(ask, nullptr), MessageAnswer::No);
    EXPECT_EQ(CurrentPrompts().Message(ask, nullptr), MessageAnswer::Cancel);
    EXPECT_EQ(CurrentPrompts().Input({U("请输入欲创建的图形名称"), U("创建新图形"), U("图形1")}, nullptr), U("图形7"));
    EXPECT_EQ(CurrentPrompts().Input({U("p"), U("t"), U("d")}, nullptr), std::nullopt);
    FileRequest save{FileRequest::Save, QString(), QStringLiteral("Tessel图形(*.tpg)|*.tpg"), QString()};
    EXPECT_EQ(CurrentPrompts().ChooseFile(save, nullptr), QStringLiteral("/tmp/a.tpg"));
    EXPECT_EQ(CurrentPrompts().ChooseColor(kClrDefault, nullptr), Rgb(1, 2, 3));
    const auto font = CurrentPrompts().ChooseFont(FontChoice{QFont(), Rgb(0, 0, 0)}, nullptr);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->font.bold());
    EXPECT_EQ(font->color, Rgb(9, 8, 7));
    // Opening an address needs no queued answer: it succeeds, is recorded, and does not count as
    // unanswered.
    EXPECT_TRUE(CurrentPrompts().OpenUrl(QStringLiteral("https://example.invalid/shop")));

    EXPECT_TRUE(script.AllAnswersUsed() == false);  // the printer answer is still queued
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].caption, U("访问官网"));
    EXPECT_EQ(script.messages()[0].buttons, MessageButtons::YesNoCancel);
    ASSERT_EQ(script.inputs().size(), 2u);
    EXPECT_EQ(script.inputs()[0].defaultText, U("图形1"));
    ASSERT_EQ(script.files().size(), 1u);
    EXPECT_EQ(script.files()[0].mode, FileRequest::Save);
    // The record holds the colour offered to the dialog, not the 1, 2, 3 it answered.
    EXPECT_EQ(script.colors(), std::vector<ColorRef>{kClrDefault});
    EXPECT_EQ(script.urls(), std::vector<QString>{QStringLiteral("https://example.invalid/shop")});
    // Counts questions that found no answer, so the printer answer left over does not add to it.
    EXPECT_EQ(script.unanswered(), 0);
}

TEST(Prompts, UnansweredQuestionsGetTheClosedDialogsAnswerAndAreReported) {
    ScriptedPrompts script;
    ScopedPrompts use(script);
    std::vector<QString> reported;
    // The handler hears of each unanswered question as it happens, next to the counter checked at
    // the end.
    script.SetUnansweredHandler([&](const QString& what) { reported.push_back(what); });

    struct Case {
        MessageButtons buttons;
        MessageAnswer closed;
    };
    // Closing a box means its mildest button: Ok when there is no other, No for a yes/no box, and
    // Cancel where there is one.
    for (const Case& c : {Case{MessageButtons::Ok, MessageAnswer::Ok}, Case{MessageButtons::YesNo, MessageAnswer::No},
                          Case{MessageButtons::YesNoCancel, MessageAnswer::Cancel}}) {
        MessageRequest r;
        r.buttons = c.buttons;
        EXPECT_EQ(CurrentPrompts().Message(r, nullptr), c.closed);
    }
    EXPECT_EQ(CurrentPrompts().Input({}, nullptr), std::nullopt);
    EXPECT_EQ(CurrentPrompts().ChooseFile({}, nullptr), std::nullopt);
    EXPECT_EQ(CurrentPrompts().ChooseColor(0, nullptr), std::nullopt);
    EXPECT_EQ(CurrentPrompts().ChooseFont({}, nullptr), std::nullopt);
    QDialog d;
    // No handler was queued, so the dialog counts as rejected.
    EXPECT_EQ(CurrentPrompts().RunDialog(d), QDialog::Rejected);
    // Three message boxes plus input, file, colour, font and dialog make eight.
    EXPECT_EQ(script.unanswered(), 8);
    EXPECT_EQ(reported.size(), 8u);
}

TEST(Prompts, EngineBoxesUseTheirCaptionsIconsAndButtons) {
    ScriptedPrompts script;
    ScopedPrompts use(script);
    script.AnswerMessage(MessageAnswer::Ok);
    script.AnswerMessage(MessageAnswer::Yes);
    script.AnswerMessage(MessageAnswer::No);

    ShowInputError(U("对象的位置设置错误!"), nullptr);
    // The last argument only picks the default button. The queued Yes decides the result, so this
    // is true although the default is No.
    EXPECT_TRUE(AskYesNo(U("您确认要删除视图“a”吗？"), nullptr, MessageAnswer::No));
    EXPECT_FALSE(AskYesNo(U("q"), nullptr));

    ASSERT_EQ(script.messages().size(), 3u);
    const MessageRequest& error = script.messages()[0];
    EXPECT_EQ(error.caption, U("信息："));
    EXPECT_EQ(error.text, U("对象的位置设置错误!"));
    EXPECT_EQ(error.icon, MessageIcon::Error);
    EXPECT_EQ(error.buttons, MessageButtons::Ok);
    const MessageRequest& question = script.messages()[1];
    EXPECT_EQ(question.caption, U("询问："));
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // The default travels with the request, so it can be checked even though the scripted answer
    // ignored it.
    EXPECT_EQ(question.defaultButton, MessageAnswer::No);
    EXPECT_TRUE(script.AllAnswersUsed());
}

TEST(Prompts, ScopedPromptsPutThePreviousOnesBack) {
    // Identity is compared by address, as whatever was installed before the test has to come back,
    // not just an equal object.
    Prompts* outer = &CurrentPrompts();
    {
        ScriptedPrompts a;
        ScopedPrompts useA(a);
        EXPECT_EQ(&CurrentPrompts(), &a);
        {
            ScriptedPrompts b;
            // Declared after the script it installs, so it is destroyed first and the previous
            // prompts are back before b goes away.
            ScopedPrompts useB(b);
            EXPECT_EQ(&CurrentPrompts(), &b);
        }
        EXPECT_EQ(&CurrentPrompts(), &a);
    }
    EXPECT_EQ(&CurrentPrompts(), outer);
}

TEST(Prompts, ScriptedDialogIsShownToItsHandlerAndGivesItsResult) {
    ScriptedPrompts script;
    ScopedPrompts use(script);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("d"));
    bool wasVisible = false;
    // The handler runs while the dialog is on screen, and its return value becomes the result of
    // RunDialog. Seven is neither Accepted nor Rejected, so it can only have come from here.
    script.AnswerDialog([&](QDialog& d) {
        wasVisible = d.isVisible();
        return 7;
    });
    EXPECT_EQ(CurrentPrompts().RunDialog(dialog), 7);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dialog.isVisible());
    // Dialogs are recorded by their window title.
    EXPECT_EQ(script.dialogs(), std::vector<QString>{QStringLiteral("d")});
}

TEST(Prompts, FileFiltersBecomeQtFilters) {
    struct Case {
        const char* filter;
        std::vector<const char*> expected;
    };
    // The input alternates label and pattern between bars. A pattern already in the label's
    // brackets is not repeated, only its semicolons become spaces; a label without one, such as
    // Drawings, gets it appended. Closing bars add no entry, and a label with no pattern after it,
    // such as lonely, gives nothing.
    const Case cases[] = {
        {"Tessel图形(*.tpg)|*.tpg", {"Tessel图形(*.tpg)"}},
        {"位图(*.bmp;*.dib)|*.bmp;*.dib|所有文件(*.*)|*.*||", {"位图(*.bmp *.dib)", "所有文件(*.*)"}},
        {"Drawings|*.a;*.b||", {"Drawings (*.a *.b)"}},
        {"", {}},
        {"lonely", {}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* e : c.expected)
            expected << U(e);
        EXPECT_EQ(FileFilterToQt(U(c.filter)), expected) << c.filter;
    }
}
