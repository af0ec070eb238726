/*
 * Drives CObjDialog without showing it: a test builds a figure, opens the dialog on it through
 * Open, changes controls, and calls accept or reject. Message, font and file prompts are answered
 * from a script queued beforehand, and an unscripted one fails the test. Results are read in two
 * places, the dialog's change flags and the figure itself, whose serialised bytes are compared
 * when nothing may have changed. Lengths in the figure are tenths of a millimetre, line widths
 * tenths of a point and angles tenths of a degree, while the edits show whole units with a
 * decimal.
 */
#include "engine/dialogs/obj_dialog.h"

#include "engine/dialogs/font_convert.h"
#include "engine/dialogs/unit_edit.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/richline.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/scripted_prompts.h"
#include "platform/ui/up_down.h"
#include "tests/support/gbk_text.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives the figure's serialised form, so comparing two records covers whatever Serialize writes
// without naming the fields.
plat::Bytes Record(CBaseCom& object) {
    plat::ByteWriter w;
    plat::Archive ar(w);
    object.Serialize(ar);
    return w.take();
}

// A dialog on an object, initialised as its first show does it, with prompts a test scripts.
struct Open {
    plat::ScriptedPrompts prompts;
    // The order of these three members matters: the dialog is destroyed first, then the scope, and
    // the prompts they use last.
    plat::ScopedPrompts scope{prompts};
    std::unique_ptr<CObjDialog> dialog;

    // The dialog works on the caller's object through a pointer, so the object has to outlive this
    // struct.
    explicit Open(CRectCom& object, int mode = CObjDialog::ONE_OBJECT) {
        // Installed before the dialog is made, so that a prompt raised during InitDialog is
        // reported as well.
        prompts.SetUnansweredHandler(
            [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
        dialog = std::make_unique<CObjDialog>(&object, mode);
        dialog->InitDialog();
    }
    CObjDialog& d() { return *dialog; }
    void Type(int id, const char* text) { d().Edit(id)->setText(U(text)); }
    void Choose(int id, int item) {
        QComboBox* c = d().Combo(id);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. It is
        // emitted by hand so that the dialog reacts as it would to a real pick.
        c->setCurrentIndex(item);
        emit c->activated(item);
    }
    // OK; true when the dialog closed.
    bool Ok() {
        d().accept();
        // A refused accept leaves the dialog open with its result still at the initial Rejected.
        return d().result() == QDialog::Accepted;
    }
};

// A picture file written on the spot.
struct PictureFile {
    // Deletes the directory and the picture in it when the struct goes, so the path is valid for
    // just that long.
    QTemporaryDir dir;
    QString path;
    explicit PictureFile(QSize size = QSize(16, 8), QRgb colour = qRgb(200, 20, 20)) {
        path = dir.filePath(QStringLiteral("pic.bmp"));
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "BMP");
    }
};

}  // namespace

// Opening and accepting must not round, clip or normalise what the figure holds. The four figures
// cover a plain box, a predefined shape, a line and a box filled with a picture, the last with
// values the controls cannot show exactly.
TEST(ObjDialog, OkWithoutEditsChangesNothing) {
    PictureFile file;
    CRectCom rect;
    rect.rect = {100, 200, 600, 450};
    rect.flags = 0xFF | OF_FLIP;
    CRichGraph predefined(5);
    predefined.rect = {10, 10, 510, 310};
    predefined.EnsureOwnProgram();
    predefined.shadowDir = 4;
    predefined.lineStyle = 3;
    CRichLine line;
    line.SetEndPoints({100, 100}, {700, 400});
    line.kind2 = 1;
    CRectCom pictured;
    pictured.rect = {0, 0, 300, 300};
    pictured.flags = 0xFF;
    pictured.fillKind = FILL_PICTURE;
    pictured.picPlacement = PP_FIT_CENTRE;
    ASSERT_TRUE(pictured.picture.LoadFile(testtext::GbkOf(file.path)));
    // A name that is not a page, and a font whose face the machine does not have.
    pictured.linkName = plat::Gbk("别处");
    SetLogFontFaceName(pictured.font, plat::Gbk("没有的字体"));
    pictured.font.lfWidth = 17;
    // Going through 13 whole pixels and back would give -34, so a font written back without need
    // would show up in the record.
    pictured.font.lfHeight = -35;  // 13.2 pixels: not a whole number of them

    for (CRectCom* o : std::initializer_list<CRectCom*>{&rect, &predefined, &line, &pictured}) {
        const plat::Bytes before = Record(*o);
        {
            // The inner block destroys the dialog before the record is taken, so a write made on
            // closing would be caught too.
            Open t(*o);
            EXPECT_TRUE(t.Ok());
            EXPECT_EQ(t.d().ChangeFlags(), 0u) << GetTypeName(*o);
        }
        EXPECT_EQ(Record(*o), before) << GetTypeName(*o);
        // The font dialog cancelled, or left with OK as it was shown, changes nothing either.
        {
            Open t(*o);
            // An empty answer stands for a cancelled font dialog.
            t.prompts.AnswerFont(std::nullopt);
            t.d().OnFontButton();
            EXPECT_FALSE(t.d().FontChanged());
            // First learn what the dialog shows, then answer exactly that.
            t.prompts.SetUnansweredHandler(nullptr);
            // With no handler and no answer queued, this call fails nothing but still logs the
            // request. Index 0 is the cancelled request above and index 1 is this one, which
            // carries the font and colour the dialog proposes.
            t.d().OnFontButton();
            ASSERT_EQ(t.prompts.fonts().size(), 2u);
            t.prompts.AnswerFont(t.prompts.fonts()[1]);
            t.d().OnFontButton();
            // FontChanged is true after any accepted font dialog here, even with the same font.
            // The comparison with the figure comes at OK, which is why the flags below are still
            // 0.
            EXPECT_TRUE(t.d().FontChanged());
            EXPECT_TRUE(t.Ok());
            EXPECT_EQ(t.d().ChangeFlags(), 0u) << GetTypeName(*o);
        }
        EXPECT_EQ(Record(*o), before) << GetTypeName(*o);
    }
}

namespace {

// A box at 10 mm, 10 mm that is 50 mm wide and 30 mm high. The expected rectangles further down
// are derived from these numbers.
std::unique_ptr<CRectCom> Box() {
    auto o = std::make_unique<CRectCom>();
    o->rect = {100, 100, 600, 400};
    o->flags = 0xFF;
    return o;
}

}  // namespace

// The rows sit on both sides of each limit. A width must be at least 1.5 mm and its right edge may
// not pass 2000 mm: 1998 + 2 = 2000 closes the dialog, 1999 + 2 = 2001 does not. A line width of
// 0.1 to 500 points passes, and so does a rotation from 0 up to but not including 360 degrees.
// Text that is no number counts as 0, which a width refuses.
TEST(ObjDialog, ValidationTable) {
    struct Entry {
        int id;
        const char* text;
    };
    struct Case {
        std::vector<Entry> typed;
        const char* message;  // null: OK closes
        // Rows that leave these out get a solid line, no shadow and the flags 0xFF. The later rows
        // change them to put a field out of the user's reach.
        int shadowDir = 0, lineStyle = 1, flags = 0xFF;
    } cases[] = {
        {{}, nullptr},
        {{{IDC_OBJ_LEFT, "2000.1"}}, "对象的位置设置错误!"},
        {{{IDC_OBJ_TOP, "2001"}}, "对象的位置设置错误!"},
        {{{IDC_OBJ_LEFT, "99999999999999"}}, "对象的位置设置错误!"},  // saturates, never wraps
        {{{IDC_OBJ_WIDTH, "1.4"}}, "对象的宽度设置错误!"},
        {{{IDC_OBJ_WIDTH, "1.5"}}, nullptr},
        {{{IDC_OBJ_WIDTH, "abc"}}, "对象的宽度设置错误!"},
        {{{IDC_OBJ_LEFT, "1999"}, {IDC_OBJ_WIDTH, "2"}}, "对象的宽度设置错误!"},
        {{{IDC_OBJ_LEFT, "1998"}, {IDC_OBJ_WIDTH, "2"}}, nullptr},
        {{{IDC_OBJ_WIDTH, "4294967296"}}, "对象的宽度设置错误!"},
        {{{IDC_OBJ_HEIGHT, "1.4"}}, "对象的高度设置错误!"},
        {{{IDC_OBJ_TOP, "1999"}, {IDC_OBJ_HEIGHT, "2"}}, "对象的高度设置错误!"},
        // Width before height.
        {{{IDC_OBJ_WIDTH, "1"}, {IDC_OBJ_HEIGHT, "1"}}, "对象的宽度设置错误!"},
        {{{IDC_OBJ_SHADOW_WIDTH, "2000.1"}}, "阴影的宽度设置错误!", 4},
        {{{IDC_OBJ_SHADOW_WIDTH, "-1"}}, "阴影的宽度设置错误!", 4},
        {{{IDC_OBJ_SHADOW_WIDTH, "2000"}}, nullptr, 4},
        {{{IDC_OBJ_LINE_WIDTH, "0"}}, "线条的宽度必须大于0且小于等于500磅!"},
        {{{IDC_OBJ_LINE_WIDTH, "0.1"}}, nullptr},
        {{{IDC_OBJ_LINE_WIDTH, "500"}}, nullptr},
        {{{IDC_OBJ_LINE_WIDTH, "500.1"}}, "线条的宽度必须大于0且小于等于500磅!"},
        {{{IDC_OBJ_ROTATION, "360"}}, "旋转角度必须大于等于0且小于360度!"},
        {{{IDC_OBJ_ROTATION, "-0.1"}}, "旋转角度必须大于等于0且小于360度!"},
        {{{IDC_OBJ_ROTATION, "359.9°"}}, nullptr},
        // In step order: position first, rotation last.
        {{{IDC_OBJ_ROTATION, "400"}, {IDC_OBJ_LINE_WIDTH, "0"}, {IDC_OBJ_TOP, "3000"}}, "对象的位置设置错误!"},
        {{{IDC_OBJ_ROTATION, "400"}, {IDC_OBJ_LINE_WIDTH, "0"}}, "线条的宽度必须大于0且小于等于500磅!"},
        // Fields the user can neither see nor edit never block OK.
        {{{IDC_OBJ_SHADOW_WIDTH, "-1"}}, nullptr, 0},                      // hidden: no shadow
        {{{IDC_OBJ_LINE_WIDTH, "0"}}, nullptr, 0, 3},                      // disabled: dashed
        {{{IDC_OBJ_ROTATION, "400"}}, nullptr, 0, 1, 0xFF & ~OF_ROTATE},  // disabled
        {{{IDC_OBJ_LEFT, "3000"}}, nullptr, 0, 1, 0xFF & ~(OF_POSITION | OF_SIZE)},
        {{{IDC_OBJ_WIDTH, "1"}}, nullptr, 0, 1, 0xFF & ~OF_SIZE},
        {{{IDC_OBJ_LINE_WIDTH, "0"}}, nullptr, 0, 1, 0xFF & ~OF_LINE},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const Entry& e : c.typed)
            what += std::to_string(e.id) + "=" + e.text + " ";
        SCOPED_TRACE(what + " flags " + std::to_string(c.flags));
        // A new figure for each row, set up before Open because InitDialog reads it to decide
        // which fields are shown and enabled.
        auto o = Box();
        o->shadowDir = c.shadowDir;
        o->lineStyle = c.lineStyle;
        o->flags = c.flags;
        const plat::Bytes before = Record(*o);
        Open t(*o);
        for (const Entry& e : c.typed)
            t.Type(e.id, e.text);
        // An answer is queued just for rows that expect a message. In the others a message would
        // meet the unanswered handler and fail the test.
        if (c.message)
            t.prompts.AnswerMessage(plat::MessageAnswer::Ok);
        const bool closed = t.Ok();
        EXPECT_EQ(closed, c.message == nullptr);
        if (c.message) {
            // Exactly one message, even for rows with several bad fields: the checks stop at the
            // first failure.
            ASSERT_EQ(t.prompts.messages().size(), 1u);
            const plat::MessageRequest& m = t.prompts.messages()[0];
            EXPECT_EQ(m.text, U(c.message));
            EXPECT_EQ(m.caption, U("信息："));
            EXPECT_EQ(m.icon, plat::MessageIcon::Error);
            EXPECT_EQ(Record(*o), before) << "nothing is written when a check fails";
            EXPECT_EQ(t.d().ChangeFlags(), 0u);
        } else {
            EXPECT_TRUE(t.prompts.messages().empty());
        }
    }
}

// Lengths are cut to tenths and not rounded: 12.57 mm becomes 125. Moving an edge keeps the size,
// so the right edge goes from 600 to 625 with the left, and a top of 0 takes the bottom from 400
// to 300. Width and height move the far edges instead: 20 mm from 100 ends at 300, and 1.5 mm ends
// at 115.
TEST(ObjDialog, ApplyingWritesOnlyWhatChangedWithItsFlag) {
    struct Case {
        const char* name;
        std::function<void(Open&)> edit;
        std::uint32_t flags;
        std::function<void(const CRectCom&)> check;
    } cases[] = {
        {"left keeps the width", [](Open& t) { t.Type(IDC_OBJ_LEFT, "12.57"); }, OBJCHG_LEFT,
         [](const CRectCom& o) { EXPECT_EQ(o.rect, (CRect{125, 100, 625, 400})); }},
        {"letters give 0", [](Open& t) { t.Type(IDC_OBJ_TOP, "abc"); }, OBJCHG_TOP,
         [](const CRectCom& o) { EXPECT_EQ(o.rect, (CRect{100, 0, 600, 300})); }},
        {"width and height", [](Open& t) { t.Type(IDC_OBJ_WIDTH, "20"); t.Type(IDC_OBJ_HEIGHT, "1.5"); },
         OBJCHG_WIDTH | OBJCHG_HEIGHT, [](const CRectCom& o) { EXPECT_EQ(o.rect, (CRect{100, 100, 300, 115})); }},
        {"rotation", [](Open& t) { t.Type(IDC_OBJ_ROTATION, "45"); }, OBJCHG_ROTATION,
         [](const CRectCom& o) { EXPECT_EQ(o.rotation, 450); }},
        {"line style, width and colour together",
         [](Open& t) {
             // Style, width and colour share the single flag OBJCHG_LINE, so three edits still
             // report one change.
             t.Choose(IDC_OBJ_LINE_STYLE, 2);
             t.Type(IDC_OBJ_LINE_WIDTH, "2");
             t.d().Picker(IDC_OBJ_LINE_COLOR)->SetColor(plat::kClrDefault);
         },
         OBJCHG_LINE,
         [](const CRectCom& o) {
             EXPECT_EQ(o.lineStyle, 2);
             EXPECT_EQ(o.lineWidth, 20);
             // The picker's default is a marker and no colour. For a line it is stored as 0,
             // black.
             EXPECT_EQ(o.lineColor, 0u);
         }},
        {"a shadow with the default colour", [](Open& t) { t.Choose(IDC_OBJ_SHADOW_DIR, 5); t.d().Picker(IDC_OBJ_SHADOW_COLOR)->SetColor(plat::kClrDefault); },
         OBJCHG_SHADOW,
         [](const CRectCom& o) {
             EXPECT_EQ(o.shadowDir, 5);
             // No width was typed in this row, and the figure ends up with 20, which is 2 mm.
             EXPECT_EQ(o.shadowWidth, 20);
             // For a shadow the same default marker becomes DEFAULT_SHADOW_COLOR.
             EXPECT_EQ(o.shadowColor, DEFAULT_SHADOW_COLOR);
         }},
        {"alignment", [](Open& t) { t.Choose(IDC_OBJ_VALIGN, 3); }, OBJCHG_ALIGN,
         [](const CRectCom& o) {
             // Both alignments share one flag, so the untouched one has to be checked to have kept
             // its value.
             EXPECT_EQ(o.hAlign, 0);
             EXPECT_EQ(o.vAlign, 3);
         }},
        {"fill colour", [](Open& t) { t.Choose(IDC_OBJ_FILL_KIND, 1); t.d().Picker(IDC_OBJ_FILL_COLOR)->SetColor(0x00FF00); },
         OBJCHG_FILL,
         [](const CRectCom& o) {
             EXPECT_EQ(o.fillKind, FILL_COLOR);
             EXPECT_EQ(o.fillColor, 0x00FF00u);
         }},
        {"pattern takes the pattern colour picker",
         [](Open& t) {
             t.Choose(IDC_OBJ_FILL_KIND, 2);
             t.Choose(IDC_OBJ_PATTERN, 6);
             t.d().Picker(IDC_OBJ_PATTERN_COLOR)->SetColor(0x0000FF);
             // Set to another colour on purpose: if the hatch took the plain fill's picker,
             // fillColor would be 0x00FF00.
             t.d().Picker(IDC_OBJ_FILL_COLOR)->SetColor(0x00FF00);
             t.d().Picker(IDC_OBJ_HATCH_BACK)->SetColor(plat::kClrDefault);
         },
         OBJCHG_FILL,
         [](const CRectCom& o) {
             EXPECT_EQ(o.fillKind, FILL_HATCH);
             EXPECT_EQ(o.hatchIndex, 6);
             EXPECT_EQ(o.fillColor, 0x0000FFu);
             // For the hatch background the default marker is stored as white.
             EXPECT_EQ(o.hatchBack, 0xFFFFFFu);
         }},
        {"the name may be any text", [](Open& t) { t.d().Combo(IDC_OBJ_LINK)->setEditText(U("无此页")); }, OBJCHG_NAME,
         [](const CRectCom& o) { EXPECT_EQ(o.linkName, plat::Gbk("无此页")); }},
        {"a same-kind fill with nothing new is no change", [](Open& t) { t.Choose(IDC_OBJ_FILL_KIND, 0); }, 0,
         [](const CRectCom& o) { EXPECT_EQ(o.fillKind, 0); }},
        {"style 0 to style 0 is no change even with a new colour",
         [](Open& t) { t.Choose(IDC_OBJ_LINE_STYLE, 0); t.d().Picker(IDC_OBJ_LINE_COLOR)->SetColor(0xFF); }, OBJCHG_LINE,
         [](const CRectCom& o) { EXPECT_EQ(o.lineStyle, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = Box();
        Open t(*o);
        c.edit(t);
        ASSERT_TRUE(t.Ok());
        // Compared as a whole, so a flag set for something the row did not edit fails as well.
        EXPECT_EQ(t.d().ChangeFlags(), c.flags);
        c.check(*o);
    }
    // From style 0, staying at 0 while the colour changes writes nothing.
    auto o = Box();
    // Set before Open, because the dialog takes its starting values from the figure.
    o->lineStyle = 0;
    const plat::Bytes before = Record(*o);
    Open t(*o);
    t.d().Picker(IDC_OBJ_LINE_COLOR)->SetColor(0xFF);
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.d().ChangeFlags(), 0u);
    EXPECT_EQ(Record(*o), before);
}

// A width typed and then taken out of reach (a dashed line has no width, no shadow shows no
// shadow width) was never checked, so it is not stored: the figure keeps its width, and the
// next dialog that makes the field editable again opens on a value OK accepts.
TEST(ObjDialog, AFieldThatIsNotCheckedKeepsTheFiguresValue) {
    struct Case {
        const char* name;
        int field;          // the width edit typed into
        const char* typed;  // a width that OK would refuse
        int list;           // the list that takes the field away, and gives it back
        int away, back;
        // Read the style and the width that belong to the row, so one loop serves both line and
        // shadow.
        std::function<int(const CRectCom&)> style, width;
    } cases[] = {
        {"line width under a dashed line", IDC_OBJ_LINE_WIDTH, "0", IDC_OBJ_LINE_STYLE, 3, 1,
         [](const CRectCom& o) { return o.lineStyle; }, [](const CRectCom& o) { return o.lineWidth; }},
        {"line width under an empty line", IDC_OBJ_LINE_WIDTH, "600", IDC_OBJ_LINE_STYLE, 0, 2,
         [](const CRectCom& o) { return o.lineStyle; }, [](const CRectCom& o) { return o.lineWidth; }},
        {"shadow width without a shadow", IDC_OBJ_SHADOW_WIDTH, "-1", IDC_OBJ_SHADOW_DIR, 0, 5,
         [](const CRectCom& o) { return o.shadowDir; }, [](const CRectCom& o) { return o.shadowWidth; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = Box();
        o->lineStyle = 1;
        // Widths that OK accepts, 2 points for the line and 3 mm for the shadow. The kept value
        // has to pass the check in the second dialog.
        o->lineWidth = 20;
        o->shadowDir = 4;
        o->shadowWidth = 30;
        const int widthBefore = c.width(*o);
        {
            Open t(*o);
            t.Type(c.field, c.typed);
            // Comes after the typing, so the bad text is already in the field when the field is
            // taken away. Leaving it there must neither block OK nor reach the figure.
            t.Choose(c.list, c.away);
            ASSERT_TRUE(t.Ok());
            EXPECT_TRUE(t.prompts.messages().empty());
        }
        EXPECT_EQ(c.style(*o), c.away);
        EXPECT_EQ(c.width(*o), widthBefore);
        // Made solid (or given a shadow) again, the field shows the kept width, and OK takes it.
        Open t(*o);
        t.Choose(c.list, c.back);
        // Both states are tested because the two fields go away differently: a line width is
        // disabled, a shadow width is hidden.
        ASSERT_TRUE(t.d().Edit(c.field)->isEnabled() && !t.d().Edit(c.field)->isHidden());
        EXPECT_TRUE(t.Ok()) << "OK refused the width the figure kept";
        EXPECT_TRUE(t.prompts.messages().empty());
        EXPECT_EQ(c.style(*o), c.back);
        EXPECT_EQ(c.width(*o), widthBefore);
    }
}

TEST(ObjDialog, ALineOpensWithoutSizeAndFill) {
    CRichLine line;
    line.SetEndPoints({100, 100}, {400, 300});
    Open t(line);
    EXPECT_EQ(t.d().windowTitle(), U("线条对象属性设置对话框"));
    // A line is defined by its end points, so the fields for a box's size and its fill are
    // disabled, while position, rotation, line and shadow remain.
    for (int id : {IDC_OBJ_WIDTH, IDC_OBJ_WIDTH_SPIN, IDC_OBJ_HEIGHT, IDC_OBJ_HEIGHT_SPIN, IDC_OBJ_FILL_KIND,
                   IDC_OBJ_FILL_COLOR, IDC_OBJ_PATTERN, IDC_OBJ_PATTERN_COLOR, IDC_OBJ_HATCH_BACK, IDC_OBJ_PICTURE})
        EXPECT_FALSE(t.d().Control(id)->isEnabled()) << id;
    for (int id : {IDC_OBJ_LEFT, IDC_OBJ_TOP, IDC_OBJ_ROTATION, IDC_OBJ_LINE_STYLE, IDC_OBJ_LINE_WIDTH,
                   IDC_OBJ_SHADOW_DIR})
        EXPECT_TRUE(t.d().Control(id)->isEnabled()) << id;
    // The size it shows cannot block OK, whatever it says.
    t.Type(IDC_OBJ_WIDTH, "0");
    EXPECT_TRUE(t.Ok());
    // The typed 0 is not counted as an edit of the width either.
    EXPECT_EQ(t.d().ChangeFlags(), 0u);
}

TEST(ObjDialog, InitialFieldsEnablingAndShowing) {
    auto o = Box();
    o->rotation = 125;
    o->lineWidth = 15;
    o->shadowWidth = 35;
    o->linkName = plat::Gbk("文档2");
    Open t(*o);
    EXPECT_EQ(t.d().windowTitle(), plat::GbkToQString(GetTypeName(*o)) + U("属性设置对话框"));
    // Tenths are shown as whole units with the decimal dropped when it is zero: 100 gives 10 and
    // 125 gives 12.5. Millimetres have a space before the unit, points and degrees have none.
    EXPECT_EQ(t.d().Edit(IDC_OBJ_LEFT)->text(), U("10 毫米"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_TOP)->text(), U("10 毫米"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_WIDTH)->text(), U("50 毫米"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_HEIGHT)->text(), U("30 毫米"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_ROTATION)->text(), U("12.5°"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_LINE_WIDTH)->text(), U("1.5磅"));
    EXPECT_EQ(t.d().Edit(IDC_OBJ_SHADOW_WIDTH)->text(), U("3.5 毫米"));
    EXPECT_EQ(t.d().Combo(IDC_OBJ_LINK)->currentText(), U("文档2"));
    // Without a view there is no link field to see.
    EXPECT_TRUE(t.d().Control(IDC_OBJ_LINK)->isHidden());
    EXPECT_TRUE(t.d().Control(IDC_OBJ_LINK_LABEL)->isHidden());
    EXPECT_EQ(t.d().Combo(IDC_OBJ_PATTERN)->count(), 54);
    EXPECT_EQ(t.d().Combo(IDC_OBJ_PATTERN)->itemText(6), U("5%色点"));
    EXPECT_EQ(t.d().Combo(IDC_OBJ_PLACEMENT)->count(), 13);
    EXPECT_EQ(t.d().Combo(IDC_OBJ_PLACEMENT)->currentIndex(), PP_TILE);

    // Asks isHidden and not isVisible, since the dialog is not shown in this test and isVisible
    // would be false for its controls whatever the dialog had set.
    const auto shown = [&](int id) { return !t.d().Control(id)->isHidden(); };
    // Fill fields by kind.
    const std::vector<int> colourSet = {IDC_OBJ_FILL_COLOR_LABEL, IDC_OBJ_FILL_COLOR};
    const std::vector<int> hatchSet = {IDC_OBJ_PATTERN_COLOR_LABEL, IDC_OBJ_PATTERN_COLOR, IDC_OBJ_HATCH_BACK_LABEL,
                                       IDC_OBJ_HATCH_BACK, IDC_OBJ_PATTERN_LABEL, IDC_OBJ_PATTERN};
    const std::vector<int> pictureSet = {IDC_OBJ_PICTURE, IDC_OBJ_PLACEMENT_LABEL, IDC_OBJ_PLACEMENT};
    // Kinds 1, 2 and 3 each show their own set. Kinds 0 and 4 show none of the three.
    for (int kind = 0; kind < 5; ++kind) {
        t.Choose(IDC_OBJ_FILL_KIND, kind);
        for (int id : colourSet) EXPECT_EQ(shown(id), kind == 1) << kind << " " << id;
        for (int id : hatchSet) EXPECT_EQ(shown(id), kind == 2) << kind << " " << id;
        for (int id : pictureSet) EXPECT_EQ(shown(id), kind == 3) << kind << " " << id;
    }
    // Shadow fields only with a direction.
    for (int dir : {0, 3, 0}) {
        // Going 0, 3, 0 checks that the fields appear with a direction and also disappear again.
        t.Choose(IDC_OBJ_SHADOW_DIR, dir);
        for (int id : {IDC_OBJ_SHADOW_COLOR_LABEL, IDC_OBJ_SHADOW_COLOR, IDC_OBJ_SHADOW_WIDTH_LABEL,
                       IDC_OBJ_SHADOW_WIDTH, IDC_OBJ_SHADOW_WIDTH_SPIN})
            EXPECT_EQ(shown(id), dir != 0) << dir << " " << id;
    }
    // Only solid lines have a width.
    for (int style = 0; style < 7; ++style) {
        t.Choose(IDC_OBJ_LINE_STYLE, style);
        EXPECT_EQ(t.d().Control(IDC_OBJ_LINE_WIDTH)->isEnabled(), style == 1 || style == 2) << style;
        EXPECT_EQ(t.d().Control(IDC_OBJ_LINE_WIDTH_SPIN)->isEnabled(), style == 1 || style == 2) << style;
    }
    // A list left without a selection changes nothing.
    QComboBox* kinds = t.d().Combo(IDC_OBJ_FILL_KIND);
    // Kind 2 is chosen first so that the pattern fields are visible. If index -1 were treated as a
    // kind, they would be hidden.
    t.Choose(IDC_OBJ_FILL_KIND, 2);
    kinds->setCurrentIndex(-1);
    emit kinds->activated(-1);
    EXPECT_TRUE(shown(IDC_OBJ_PATTERN));
}

// A positive delta steps down and any other steps up, as the row with 0 shows. A step is 1 mm, 1
// degree or half a point. Below 0 a position is set to 0, while other fields refuse a step out of
// range and leave the text untouched, unit included: 2.4 - 1 = 1.4 mm is under the least width, so
// 2.4 stays, whereas 2.5 becomes 1.5 with its unit added.
TEST(ObjDialog, SpinTable) {
    struct Case {
        int spin;
        const char* start;
        int delta;
        const char* after;
    } cases[] = {
        {IDC_OBJ_LEFT_SPIN, "0", -1, "1 毫米"},
        {IDC_OBJ_LEFT_SPIN, "0.5", 1, "0 毫米"},  // below 0 becomes 0
        {IDC_OBJ_LEFT_SPIN, "1999", 0, "2000 毫米"},
        {IDC_OBJ_LEFT_SPIN, "2000", -1, "2000"},  // refused: the text stays as it was
        {IDC_OBJ_TOP_SPIN, "12.5", 1, "11.5 毫米"},
        {IDC_OBJ_TOP_SPIN, "-3", 5, "0 毫米"},
        {IDC_OBJ_WIDTH_SPIN, "2.5", 1, "1.5 毫米"},
        {IDC_OBJ_WIDTH_SPIN, "2.4", 1, "2.4"},
        {IDC_OBJ_WIDTH_SPIN, "1999.9", -1, "1999.9"},
        {IDC_OBJ_HEIGHT_SPIN, "abc", -1, "abc"},  // 0 + 10 is still too small
        {IDC_OBJ_HEIGHT_SPIN, "0.5", -1, "1.5 毫米"},
        {IDC_OBJ_ROTATION_SPIN, "359°", -1, "359°"},
        {IDC_OBJ_ROTATION_SPIN, "358.9°", -1, "359.9°"},
        {IDC_OBJ_ROTATION_SPIN, "1°", 1, "0°"},
        {IDC_OBJ_ROTATION_SPIN, "0.5°", 1, "0.5°"},
        {IDC_OBJ_SHADOW_WIDTH_SPIN, "0.5 毫米", 1, "0.5 毫米"},
        {IDC_OBJ_SHADOW_WIDTH_SPIN, "1 毫米", 1, "0 毫米"},
        {IDC_OBJ_SHADOW_WIDTH_SPIN, "2000", -1, "2000"},
        {IDC_OBJ_LINE_WIDTH_SPIN, "0.5磅", 1, "0.5磅"},
        {IDC_OBJ_LINE_WIDTH_SPIN, "0.6磅", 1, "0.1磅"},
        {IDC_OBJ_LINE_WIDTH_SPIN, "499.5", -1, "500磅"},
        {IDC_OBJ_LINE_WIDTH_SPIN, "500", -1, "500"},
        {IDC_OBJ_LINE_WIDTH_SPIN, "99999999999999", 1, "99999999999999"},
    };
    auto o = Box();
    // Without a direction the shadow width and its spin would be hidden, and the table steps them.
    o->shadowDir = 1;
    Open t(*o);
    for (const Case& c : cases) {
        // Relies on each spin's id being one above that of its edit. Renumbering the controls
        // would break this lookup.
        const int edit = c.spin - 1;
        t.Type(edit, c.start);
        t.d().OnSpin(c.spin, c.delta);
        EXPECT_EQ(t.d().Edit(edit)->text(), U(c.after)) << c.spin << " " << c.start << " " << c.delta;
    }
    // The arrow buttons and the Up and Down keys of the edit step the same way.
    t.Type(IDC_OBJ_LEFT, "5");
    // Up raises the value from 5 to 6, and the Down key sent to the edit below brings it back to
    // 5.
    t.d().Spin(IDC_OBJ_LEFT_SPIN)->UpButton()->click();
    EXPECT_EQ(t.d().Edit(IDC_OBJ_LEFT)->text(), U("6 毫米"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(t.d().Edit(IDC_OBJ_LEFT), &down);
    EXPECT_EQ(t.d().Edit(IDC_OBJ_LEFT)->text(), U("5 毫米"));
    // A disabled spin does nothing.
    t.Choose(IDC_OBJ_LINE_STYLE, 3);
    t.Type(IDC_OBJ_LINE_WIDTH, "1");
    // With the style at 3 the width spin is disabled, so even the text is not rewritten and stays
    // without its unit.
    t.d().Spin(IDC_OBJ_LINE_WIDTH_SPIN)->Step(-1);
    EXPECT_EQ(t.d().Edit(IDC_OBJ_LINE_WIDTH)->text(), U("1"));
}

TEST(ObjDialog, SeveralObjectsMode) {
    // In this mode the object passed in collects the entered values. Which of them count is told
    // by the change flags.
    CRectCom holder;
    const plat::Bytes before = Record(holder);
    {
        Open t(holder, CObjDialog::SEVERAL_OBJECTS);
        EXPECT_EQ(t.d().windowTitle(), U("多对象属性设置对话框"));
        for (int id : {IDC_OBJ_LEFT, IDC_OBJ_TOP, IDC_OBJ_WIDTH, IDC_OBJ_HEIGHT, IDC_OBJ_ROTATION}) {
            // The edits start blank. A field left blank raises no flag, so OK at once changes
            // nothing.
            EXPECT_TRUE(t.d().Edit(id)->text().isEmpty()) << id;
            EXPECT_TRUE(t.d().Edit(id)->isEnabled()) << id;
        }
        for (int id : {IDC_OBJ_HALIGN, IDC_OBJ_VALIGN, IDC_OBJ_LINK, IDC_OBJ_LINE_STYLE, IDC_OBJ_SHADOW_DIR,
                       IDC_OBJ_FILL_KIND})
            EXPECT_FALSE(t.d().Control(id)->isEnabled()) << id;
        EXPECT_TRUE(t.d().Control(IDC_OBJ_FONT)->isEnabled());
        EXPECT_TRUE(t.Ok());
        EXPECT_EQ(t.d().ChangeFlags(), 0u);
    }
    EXPECT_EQ(Record(holder), before);
    {
        Open t(holder, CObjDialog::SEVERAL_OBJECTS);
        t.Type(IDC_OBJ_LEFT, "5");
        t.Type(IDC_OBJ_WIDTH, "1.4");
        t.prompts.AnswerMessage(plat::MessageAnswer::Ok);
        // The limits hold in this mode too. After the refusal the same dialog goes on, and the
        // corrected width is accepted with the left edge typed before.
        EXPECT_FALSE(t.Ok());
        t.Type(IDC_OBJ_WIDTH, "30");
        t.Type(IDC_OBJ_ROTATION, "90");
        // The font goes from tenths of a millimetre to screen pixels before it becomes a QFont, as
        // the font dialog works in pixels.
        plat::FontChoice chosen{LogFontToQFont(FontToDevice(holder.font)), 0xFF0000};
        chosen.font.setUnderline(true);
        t.prompts.AnswerFont(chosen);
        t.d().OnFontButton();
        EXPECT_TRUE(t.Ok());
        // Top and height were left blank, so their flags must be missing.
        EXPECT_EQ(t.d().ChangeFlags(), OBJCHG_LEFT | OBJCHG_WIDTH | OBJCHG_ROTATION | OBJCHG_FONT);
    }
    // 5 mm. The right edge below is 300 and not 50 + 300 = 350, because the holder's rectangle
    // keeps the plain width there instead of a far edge.
    EXPECT_EQ(holder.rect.left, 50);
    EXPECT_EQ(holder.rect.right, 300);  // the width
    EXPECT_EQ(holder.rotation, 900);
    EXPECT_EQ(holder.font.lfUnderline, 1);
    EXPECT_EQ(holder.textColor, 0xFF0000u);
}

// A QFont carries less than a LOGFONTA. Only the attributes that differ from what was offered may
// be written, and the rest has to stay as the figure had it.
TEST(ObjDialog, FontChangesKeepWhatQtCannotHold) {
    auto o = Box();
    o->font.lfWidth = 17;
    o->font.lfHeight = -35;
    o->font.lfCharSet = 134;
    o->font.lfQuality = 5;
    o->font.lfEscapement = 900;
    const LOGFONTA original = o->font;
    Open t(*o);
    // The same font as the figure's, so the strike-out set next is the one difference in the font.
    plat::FontChoice chosen{LogFontToQFont(FontToDevice(original)), 0x0000FF};
    chosen.font.setStrikeOut(true);
    t.prompts.AnswerFont(chosen);
    t.d().OnFontButton();
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.d().ChangeFlags(), OBJCHG_FONT);
    // Built from the original with one field changed. The height stays -35 even though the chosen
    // font passed through whole pixels.
    LOGFONTA expected = original;
    expected.lfStrikeOut = 1;
    EXPECT_TRUE(o->font == expected);
    EXPECT_EQ(o->textColor, 0x0000FFu);

    // A new size comes back in 0.1 mm through the screen's pixels.
    auto p = Box();
    Open u(*p);
    plat::FontChoice bigger{LogFontToQFont(FontToDevice(p->font)), 0};
    bigger.font.setPixelSize(24);
    u.prompts.AnswerFont(bigger);
    u.d().OnFontButton();
    // At 96 dots an inch, 24 pixels are 6.35 mm or 63.5 tenths, rounded to 64. It is negative
    // because a LOGFONTA gives a character height that way. WorkingFont is read before OK, so this
    // is the dialog's own copy.
    EXPECT_EQ(u.d().WorkingFont().lfHeight, -64);
    // Only the text colour changed.
    auto q = Box();
    Open v(*q);
    v.prompts.AnswerFont(plat::FontChoice{LogFontToQFont(FontToDevice(q->font)), plat::kClrDefault});
    v.d().OnFontButton();
    ASSERT_TRUE(v.Ok());
    // The text colour has no flag of its own and is reported with the font.
    EXPECT_EQ(v.d().ChangeFlags(), OBJCHG_FONT);
    EXPECT_EQ(q->textColor, 0u);  // the default colour is stored as black
}

TEST(ObjDialog, AFontFaceGbkCannotHoldIsRefusedAndTheFontStays) {
    auto o = Box();
    const LOGFONTA original = o->font;
    const plat::Colour colour = o->textColor;
    Open t(*o);
    plat::FontChoice chosen{LogFontToQFont(FontToDevice(original)), 0x00FF00};
    // The second letter has no code in GBK, the encoding in which the face name is stored.
    chosen.font.setFamily(QString::fromUtf8("Fąmily"));
    // Italic and the green colour could be stored without trouble. They are here to show that the
    // choice is refused as a whole.
    chosen.font.setItalic(true);
    t.prompts.AnswerFont(chosen);
    t.prompts.AnswerMessage(plat::MessageAnswer::Ok);
    const std::size_t shown = t.prompts.messages().size();
    // Clicks the real button, so the connection from the button to the handler is tested along
    // with it.
    qobject_cast<QPushButton*>(t.d().Control(IDC_OBJ_FONT))->click();
    ASSERT_EQ(t.prompts.messages().size(), shown + 1);
    EXPECT_EQ(t.prompts.messages().back().text, QString::fromUtf8("字体名称中含有不能保存的字符!"));
    EXPECT_EQ(t.prompts.messages().back().icon, plat::MessageIcon::Error);
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.d().ChangeFlags(), 0u) << "nothing of the refused choice counts as changed";
    EXPECT_TRUE(o->font == original);
    EXPECT_EQ(o->textColor, colour);
}

TEST(ObjDialog, PictureIsLoadedOnceAndItsBytesStoredAtOk) {
    auto o = Box();
    o->fillKind = FILL_COLOR;
    // Held by pointer so that the file can be deleted in the middle of the test.
    auto file = std::make_unique<PictureFile>(QSize(20, 10));
    QFile f(file->path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    f.close();
    const plat::Bytes bytes(raw.begin(), raw.end());
    {
        Open t(*o);
        // The fill constants double as positions in the list of kinds, so the constant can be
        // chosen directly.
        t.Choose(IDC_OBJ_FILL_KIND, FILL_PICTURE);
        t.prompts.AnswerFile(file->path);
        t.d().OnPictureButton();
        ASSERT_EQ(t.prompts.files().size(), 1u);
        EXPECT_EQ(t.prompts.files()[0].title, U("请选择图像文件:"));
        EXPECT_TRUE(t.prompts.files()[0].filter.startsWith(U("所有图片文件(*.bmp;*.dib;")));
        EXPECT_TRUE(t.d().HasPendingPicture());
        // The file goes away before OK: what was checked is what is stored.
        file.reset();
        ASSERT_TRUE(t.Ok());
        EXPECT_EQ(t.d().ChangeFlags(), OBJCHG_FILL);
    }
    EXPECT_EQ(o->fillKind, FILL_PICTURE);
    // The file's bytes are kept exactly as read, without encoding the picture again.
    EXPECT_EQ(o->picture.FileBytes(), bytes);
    EXPECT_TRUE(o->picture.HasPicture());

    // A file that is no picture: the message, and the pending picture stays as it was.
    QTemporaryDir dir;
    // The name ends in bmp, so it is the content that makes the load fail.
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    {
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a picture");
    }
    {
        Open t(*o);
        t.prompts.AnswerFile(junk);
        t.prompts.AnswerMessage(plat::MessageAnswer::Ok);
        t.d().OnPictureButton();
        ASSERT_EQ(t.prompts.messages().size(), 1u);
        EXPECT_EQ(t.prompts.messages()[0].text, U("图像文件坏或图像格式错误,不能装入!"));
        EXPECT_EQ(t.prompts.messages()[0].icon, plat::MessageIcon::Error);
        // The figure still holds its first picture. Pending refers to one loaded in this dialog,
        // and there is none after the failure.
        EXPECT_FALSE(t.d().HasPendingPicture());
        // Cancelling the file dialog changes nothing either.
        t.prompts.AnswerFile(std::nullopt);
        t.d().OnPictureButton();
        ASSERT_TRUE(t.Ok());
        EXPECT_EQ(t.d().ChangeFlags(), 0u);
    }
    EXPECT_EQ(o->picture.FileBytes(), bytes);

    // Another fill kind empties the picture.
    {
        Open t(*o);
        // A kind change alone raises OBJCHG_FILL, and applying it also drops the stored file
        // bytes, not just the decoded picture.
        t.Choose(IDC_OBJ_FILL_KIND, FILL_COLOR);
        ASSERT_TRUE(t.Ok());
        EXPECT_EQ(t.d().ChangeFlags(), OBJCHG_FILL);
    }
    EXPECT_FALSE(o->picture.HasBytes());
}

TEST(ObjDialog, CancelLeavesTheObjectAndFlagsAlone) {
    auto o = Box();
    const plat::Bytes before = Record(*o);
    Open t(*o);
    t.Type(IDC_OBJ_LEFT, "50");
    t.Choose(IDC_OBJ_FILL_KIND, 4);
    // The edits above live in the controls until OK. Rejecting skips both the checks and the
    // writing, so the flags stay 0.
    t.d().reject();
    EXPECT_EQ(t.d().ChangeFlags(), 0u);
    EXPECT_EQ(Record(*o), before);
}
