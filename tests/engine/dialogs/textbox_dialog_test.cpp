#include "engine/dialogs/textbox_dialog.h"

#include "platform/gbk.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/support/synthetic_input.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

struct Delivery {
    std::string text;
    bool linesChanged;
};

// Collects the deliveries in order. The dialog knows it only through the untyped user pointer, so
// that pointer must be a Recorder that outlives the dialog.
struct Recorder {
    std::vector<Delivery> calls;
    CTextBoxDialog* dialog = nullptr;

    static void Callback(CTextBoxDialog* dialog, const std::string& text, bool linesChanged, void* user) {
        auto* self = static_cast<Recorder*>(user);
        // The dialog field is filled after construction, so a call made from within the
        // constructor would fail here.
        EXPECT_EQ(dialog, self->dialog);
        self->calls.push_back({text, linesChanged});
    }
};

// A dialog opened the way tests open it: shown, not modal.
struct OpenDialog {
    // Declared before the dialog so that it is destroyed after it. The dialog keeps this member's
    // address, so an OpenDialog must not be moved once built.
    Recorder recorder;
    std::unique_ptr<CTextBoxDialog> dialog;

    explicit OpenDialog(std::optional<std::string> initial, QPoint at = QPoint(40, 40)) {
        dialog = std::make_unique<CTextBoxDialog>(at, std::move(initial), &Recorder::Callback, &recorder);
        recorder.dialog = dialog.get();
        dialog->show();
    }
    QPlainTextEdit* edit() const { return dialog->Edit(); }
};

}  // namespace

TEST(TextBoxDialog, TemplateSizeCaptionAndInitialText) {
    OpenDialog d(plat::Gbk("第一行\r\n第二行"));
    EXPECT_EQ(d.dialog->windowTitle(), QString::fromUtf8("请输入文本(Esc键退出):"));
    EXPECT_EQ(d.dialog->size(), QSize(338, 84));
    EXPECT_EQ(d.edit()->geometry(), QRect(0, 0, 338, 84));
    EXPECT_EQ(d.edit()->toPlainText(), QString::fromUtf8("第一行\n第二行"));
    EXPECT_FALSE(d.edit()->textCursor().hasSelection());
    EXPECT_EQ(d.dialog->LastText(), plat::Gbk("第一行\r\n第二行"));
    EXPECT_TRUE(d.recorder.calls.empty());
}

TEST(TextBoxDialog, TypingDeliversEveryChangeAsGbkWithCrLf) {
    OpenDialog d(std::string("ab"));
    testinput::TypeText(d.edit(), QStringLiteral("c"));
    testinput::PressEnter(d.edit());
    testinput::TypeText(d.edit(), QString::fromUtf8("中"));
    testinput::PressKey(d.edit(), Qt::Key_Backspace);
    testinput::PressKey(d.edit(), Qt::Key_Backspace);

    const std::vector<Delivery> expected = {
        {"abc", false},
        {"abc\r\n", true},
        {"abc\r\n" + plat::Gbk("中"), false},
        {"abc\r\n", false},
        {"abc", true},
    };
    ASSERT_EQ(d.recorder.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.recorder.calls[i].text, expected[i].text) << i;
        EXPECT_EQ(d.recorder.calls[i].linesChanged, expected[i].linesChanged) << i;
    }
    EXPECT_EQ(d.dialog->LastText(), "abc");
}

TEST(TextBoxDialog, UnchangedTextCallsNothing) {
    OpenDialog d(plat::Gbk("甲\r\n乙"));
    d.edit()->setPlainText(QString::fromUtf8("甲\n乙"));
    EXPECT_TRUE(d.recorder.calls.empty());
    d.edit()->setPlainText(QString::fromUtf8("甲\n乙丙"));
    ASSERT_EQ(d.recorder.calls.size(), 1u);
    EXPECT_EQ(d.recorder.calls[0].text, plat::Gbk("甲\r\n乙丙"));
    EXPECT_FALSE(d.recorder.calls[0].linesChanged);
}

TEST(TextBoxDialog, EmptyBoxDeliversTheFirstCharacter) {
    OpenDialog d(std::nullopt);
    EXPECT_TRUE(d.edit()->toPlainText().isEmpty());
    testinput::TypeText(d.edit(), QStringLiteral("x"));
    ASSERT_EQ(d.recorder.calls.size(), 1u);
    EXPECT_EQ(d.recorder.calls[0].text, "x");
    EXPECT_FALSE(d.recorder.calls[0].linesChanged);
}

TEST(TextBoxDialog, TabMovesTheFocusInsteadOfTyping) {
    // The edit is the window's only control: Tab (and Shift+Tab) keeps the focus on it and
    // puts nothing into the text.
    OpenDialog d(std::string("ab"));
    // The key event carries a tab character, as a real Tab press does, so an edit that accepted
    // tabs would insert it.
    testinput::PressKey(d.edit(), Qt::Key_Tab, QStringLiteral("\t"));
    testinput::PressKey(d.edit(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("ab"));
    EXPECT_TRUE(d.recorder.calls.empty());
    testinput::TypeText(d.edit(), QStringLiteral("c"));
    ASSERT_EQ(d.recorder.calls.size(), 1u);
    EXPECT_EQ(d.recorder.calls[0].text, "abc");
}

TEST(TextBoxDialog, WithoutCallbackTypingIsHarmless) {
    CTextBoxDialog dialog(QPoint(0, 0), std::string("a"), nullptr, nullptr);
    dialog.show();
    testinput::TypeText(dialog.Edit(), QStringLiteral("b"));
    EXPECT_EQ(dialog.Edit()->toPlainText(), QStringLiteral("ab"));
}

TEST(TextBoxDialog, PlacedNearTheCornerMovesBackOntoTheScreen) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // Only 20 pixels remain to the right and below, far less than the dialog needs, so it must
    // shift until its frame, borders included, ends at the screen's edges. The second dialog fits
    // and must stay where it was asked to be.
    OpenDialog d(std::nullopt, QPoint(s.left() + s.width() - 20, s.top() + s.height() - 20));
    const QRect frame = d.dialog->frameGeometry();
    EXPECT_EQ(frame.left() + frame.width(), s.left() + s.width());
    EXPECT_EQ(frame.top() + frame.height(), s.top() + s.height());

    OpenDialog inside(std::nullopt, s.topLeft() + QPoint(30, 50));
    EXPECT_EQ(inside.dialog->frameGeometry().topLeft(), s.topLeft() + QPoint(30, 50));
}

TEST(TextBoxDialog, EscapeEndsTheModalRun) {
    plat::ScriptedPrompts script;
    plat::ScopedPrompts use(script);
    Recorder recorder;
    // Not built through OpenDialog, which would show the dialog before DoModal does.
    CTextBoxDialog dialog(QPoint(10, 10), std::string("t"), &Recorder::Callback, &recorder);
    recorder.dialog = &dialog;
    bool shownWhileRunning = false;
    // Runs while DoModal is active. Escape hides the dialog at once, and its result is what
    // DoModal hands back.
    script.AnswerDialog([&](QDialog& d) {
        shownWhileRunning = d.isVisible();
        testinput::TypeText(dialog.Edit(), QStringLiteral("u"));
        testinput::PressEscape(dialog.Edit());
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(shownWhileRunning);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].text, "tu");  // nothing undone by closing
}

TEST(TextBoxDialog, TextThatWouldOverflowItsLimitIsRefused) {
    OpenDialog d(std::string("abcd"));
    d.dialog->SetTextLimit(5);
    // The e brings the text to exactly 5 bytes, which is still allowed; the f would make 6 and is
    // dropped without a call.
    testinput::TypeText(d.edit(), QStringLiteral("e"));
    testinput::TypeText(d.edit(), QStringLiteral("f"));
    ASSERT_EQ(d.recorder.calls.size(), 1u);
    EXPECT_EQ(d.recorder.calls[0].text, "abcde");
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("abcde"));

    // A line break takes two bytes, a Chinese character two as well.
    testinput::PressKey(d.edit(), Qt::Key_Backspace);
    testinput::PressEnter(d.edit());
    testinput::TypeText(d.edit(), QString::fromUtf8("中"));
    // Backspace left 4 bytes and was the second call. The line break and the Chinese character
    // would each have made 6, so neither was delivered.
    ASSERT_EQ(d.recorder.calls.size(), 2u);
    EXPECT_EQ(d.recorder.calls[1].text, "abcd");
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("abcd"));

    // Typing continues where it was refused.
    testinput::TypeText(d.edit(), QStringLiteral("z"));
    EXPECT_EQ(d.recorder.calls.back().text, "abcdz");
}

// The limit stops growth, not editing: going from 6 bytes to 5 is accepted even though 5 is still
// above 3, while going back to 6 is refused.
TEST(TextBoxDialog, OverlongTextMayStillShrink) {
    OpenDialog d(std::string("abcdef"));
    d.dialog->SetTextLimit(3);
    testinput::PressKey(d.edit(), Qt::Key_Backspace);
    ASSERT_EQ(d.recorder.calls.size(), 1u);
    EXPECT_EQ(d.recorder.calls[0].text, "abcde");
    testinput::TypeText(d.edit(), QStringLiteral("x"));
    EXPECT_EQ(d.recorder.calls.size(), 1u);
}

TEST(TextBoxDialog, CharactersTheFigureCannotKeepAreRefused) {
    OpenDialog d(std::string("a"));
    d.edit()->setPlainText(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600"));  // no GBK form
    d.edit()->setPlainText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));  // would end the entry
    EXPECT_TRUE(d.recorder.calls.empty());
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("a"));
}

// A text from elsewhere keeps its own line breaks: only what the user types is new.
TEST(TextBoxDialog, LoneLineBreaksStayAsTheyWereStored) {
    OpenDialog d(std::string("a\nb\rc\r\nd"));
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("a\nb\nc\nd"));
    testinput::TypeText(d.edit(), QStringLiteral("x"));
    testinput::PressEnter(d.edit());
    QTextCursor c = d.edit()->textCursor();
    c.setPosition(1);  // between a and its LF
    d.edit()->setTextCursor(c);
    testinput::TypeText(d.edit(), QStringLiteral("y"));
    testinput::PressKey(d.edit(), Qt::Key_Delete);  // the LF goes: a and b join
    // The stored LF and CR come back unchanged in every delivery, while the typed break is CR LF.
    // Deleting the lone LF joins two visible lines yet leaves the flag false, unlike the removal
    // of a CR LF pair.
    const std::vector<Delivery> expected = {
        {"a\nb\rc\r\ndx", false},
        {"a\nb\rc\r\ndx\r\n", true},
        {"ay\nb\rc\r\ndx\r\n", false},
        {"ayb\rc\r\ndx\r\n", false},
    };
    ASSERT_EQ(d.recorder.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.recorder.calls[i].text, expected[i].text) << i;
        EXPECT_EQ(d.recorder.calls[i].linesChanged, expected[i].linesChanged) << i;
    }
}

// A byte with no GBK form shows as U+FFFD; the text stays editable around it, and the byte
// is kept until the user deletes that character.
TEST(TextBoxDialog, UndecodableBytesAreKeptWhileTheRestIsEdited) {
    const std::string stored = "a\xFF" + plat::Gbk("中") + "\x81";
    OpenDialog d(stored);
    EXPECT_EQ(d.edit()->toPlainText(), QStringLiteral("a") + QChar(0xFFFD) + QString::fromUtf8("中") + QChar(0xFFFD));
    testinput::TypeText(d.edit(), QStringLiteral("z"));
    QTextCursor c = d.edit()->textCursor();
    c.setPosition(0);
    d.edit()->setTextCursor(c);
    testinput::TypeText(d.edit(), QString::fromUtf8("乙"));
    testinput::PressKey(d.edit(), Qt::Key_Delete);  // the a
    testinput::PressKey(d.edit(), Qt::Key_Delete);  // the first undecodable byte
    const std::vector<std::string> expected = {
        stored + "z",
        plat::Gbk("乙") + stored + "z",
        plat::Gbk("乙") + "\xFF" + plat::Gbk("中") + "\x81z",
        plat::Gbk("乙") + plat::Gbk("中") + "\x81z",
    };
    ASSERT_EQ(d.recorder.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.recorder.calls[i].text, expected[i]) << i;
    // Typing U+FFFD itself is refused: it has no GBK form.
    d.edit()->setPlainText(d.edit()->toPlainText() + QChar(0xFFFD));
    EXPECT_EQ(d.recorder.calls.size(), expected.size());
}

TEST(TextBoxDialog, DefaultLimitKeepsALoneEntryWithinAPropertyRecord) {
    // Alone the record is box number, text, zero and the closing zero.
    EXPECT_EQ(CTextBoxDialog(QPoint(), std::nullopt, nullptr, nullptr).TextLimit(), 0xFFFCu - 3);
    // 0xFFF9 other bytes plus the 3 of the entry's own framing fill 0xFFFC, leaving 0. With
    // 0x10000 the plain subtraction would wrap to a huge unsigned number, so the result has to
    // stop at 0.
    EXPECT_EQ(CTextBoxDialog::TextLimitForRecord(0xFFF9), 0u);
    EXPECT_EQ(CTextBoxDialog::TextLimitForRecord(0x10000), 0u);
}

// The record holds zero bytes, so its length of 8 is given explicitly; otherwise the string would
// end at the first one. The literal is split after 01 because a and b are hex digits and would be
// read as part of the escape.
TEST(TextBoxDialog, LimitFromTheRecordLeavesRoomForTheOtherBoxes) {
    // Box 1 "ab" and box 2 "x"; editing box 1 writes 01 text 00 02 'x' 00 00.
    const std::string record("\x01" "ab\0\x02" "x\0\0", 8);
    // Offset and size mark the entry being edited, whose old bytes no longer count. The limit is
    // 0xFFFC less the entries that stay and 3 bytes for the new box number, its zero and the
    // closing zero: 3 + 3, 4 + 3 and 7 + 3.
    struct Case {
        std::optional<std::size_t> offset;
        std::size_t size;
        std::size_t limit;
    };
    const Case cases[] = {
        {0, 4, 0xFFFC - 6},             // box 1's entry goes, "02 x 00" stays
        {4, 3, 0xFFFC - 3 - 4},         // box 2's entry goes, "01 ab 00" stays
        {std::nullopt, 0, 0xFFFC - 10}, // a new box keeps both entries
    };
    for (const Case& c : cases) {
        const std::size_t limit = CTextBoxDialog::TextLimitForRecord(record, c.offset, c.size);
        EXPECT_EQ(limit, c.limit);
    }
    // An empty record gives the same limit as an entry that stands alone.
    EXPECT_EQ(CTextBoxDialog::TextLimitForRecord(std::string_view(), std::nullopt, 0), 0xFFFCu - 3);

    // The largest text the dialog lets through makes a record of exactly 0xFFFC bytes.
    const std::size_t limit = CTextBoxDialog::TextLimitForRecord(record, 0, 4);
    // Adds up as 1 byte for the box number, 0xFFFC - 6 of text, and 5 for its zero, box 2's entry
    // and the closing zero.
    const std::string written = "\x01" + std::string(limit, 'a') + std::string("\0\x02x\0\0", 5);
    EXPECT_EQ(written.size(), 0xFFFCu);
}
