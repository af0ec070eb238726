/*
 * Drives the line end dialog and the callback-painted lists it is built from. A line end is a kind
 * with a length step and a width step; the size list folds the two steps into one item, and
 * choosing a kind resets or disables that list. The tests build the dialog directly, or reach it
 * through RunLineEndDialog and a line's own edit call with scripted answers. List items are also
 * painted into images, and the callback's arguments are gathered in g_calls, which has to be
 * cleared before each drawing that is checked.
 */
#include "engine/dialogs/line_end_dialog.h"

#include "platform/ui/scripted_prompts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Chooses item in the list as the user does: the current item changes, then it is confirmed.
void Choose(CCallbackComboBox* list, int item) {
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the next line emits it by hand.
    list->setCurrentIndex(item);
    emit list->activated(item);
}

}  // namespace

TEST(RichLineDialog, TemplateAndLists) {
    CRichLineDialog d(1, 1, 1);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("线条端点设定:"));
    EXPECT_EQ(d.size(), QSize(309, 126));
    EXPECT_TRUE(d.windowFlags() & Qt::Tool);
    EXPECT_EQ(d.KindList()->count(), 12);
    // Nine items are the three length steps times the three width steps.
    EXPECT_EQ(d.SizeList()->count(), 9);
    EXPECT_EQ(d.SizeList()->ItemHeight(), 34);
    EXPECT_EQ(d.SizeList()->MeasureItem(0), 34);
    EXPECT_EQ(d.KindList()->ItemHeight(), QFontMetrics(d.KindList()->font()).height() + 4);
}

// The size item is (width step - 1) * 3 + (length step - 1). Steps 3 and 2 give 1 * 3 + 2 = 5, and
// choosing item 3 gives back length 1 and width 2. Each row opens the dialog, checks what is
// shown, makes up to two choices and reads the result after OK.
TEST(RichLineDialog, Table) {
    constexpr int kNone = -1;   // no selection, or no action
    struct Style {
        int kind, lengthStep, widthStep;
    };
    struct Case {
        Style in;
        // What the lists show right after construction, before any choice.
        int kindShown, sizeShown;
        bool sizeEnabled;
        // Applied in this order, kind then size, because a new kind resets the size.
        int chooseKind, chooseSize;
        Style out;
    } cases[] = {
        // Opening: the size item follows the two steps.
        {{1, 1, 1}, 1, 0, true, kNone, kNone, {1, 1, 1}},
        {{6, 3, 2}, 6, 5, true, kNone, kNone, {6, 3, 2}},
        {{11, 3, 3}, 11, 8, true, kNone, kNone, {11, 3, 3}},
        // Kind 0: no size, and OK stores steps 1 and 1.
        {{0, 2, 3}, 0, kNone, false, kNone, kNone, {0, 1, 1}},
        // A new kind resets the size to length 1, width 1.
        {{3, 2, 2}, 3, 4, true, 7, kNone, {7, 1, 1}},
        {{3, 2, 2}, 3, 4, true, 7, 5, {7, 3, 2}},
        {{0, 1, 1}, 0, kNone, false, 2, 8, {2, 3, 3}},
        // Choosing kind 0 clears the size and stores steps 1 and 1.
        {{4, 3, 3}, 4, 8, true, 0, kNone, {0, 1, 1}},
        // A size chosen without a new kind.
        {{9, 1, 1}, 9, 0, true, kNone, 1, {9, 2, 1}},
        // Steps a line should not hold name no item; OK keeps them as they came.
        {{5, 0, 2}, 5, kNone, true, kNone, kNone, {5, 0, 2}},
        {{5, 4, 1}, 5, kNone, true, kNone, kNone, {5, 4, 1}},
        {{5, 2, 9}, 5, kNone, true, kNone, 3, {5, 1, 2}},
        // A kind beyond the list: nothing chosen in it, and it is kept.
        {{14, 1, 2}, kNone, 3, true, kNone, kNone, {14, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.in.kind << "/" << c.in.lengthStep << "/" << c.in.widthStep
                                        << " choose " << c.chooseKind << "," << c.chooseSize);
        CRichLineDialog d(c.in.kind, c.in.lengthStep, c.in.widthStep);
        EXPECT_EQ(d.KindList()->currentIndex(), c.kindShown);
        EXPECT_EQ(d.SizeList()->currentIndex(), c.sizeShown);
        EXPECT_EQ(d.SizeList()->isEnabled(), c.sizeEnabled);
        // The size list carries the kind as its user value for drawing its samples. It holds the
        // number as given, even 14, which has no item in the kind list.
        EXPECT_EQ(d.SizeList()->UserValue(), c.in.kind);
        if (c.chooseKind != kNone) {
            Choose(d.KindList(), c.chooseKind);
            EXPECT_EQ(d.SizeList()->UserValue(), c.chooseKind);
            EXPECT_EQ(d.SizeList()->isEnabled(), c.chooseKind != 0);
            EXPECT_EQ(d.SizeList()->currentIndex(), c.chooseKind != 0 ? 0 : kNone);
        }
        if (c.chooseSize != kNone)
            Choose(d.SizeList(), c.chooseSize);
        // The results are read after OK because that is where they are settled: opened with kind 0
        // and steps 2 and 3, the dialog gives back 1 and 1.
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Kind(), c.out.kind);
        EXPECT_EQ(d.LengthStep(), c.out.lengthStep);
        EXPECT_EQ(d.WidthStep(), c.out.widthStep);
    }
}

// The first run writes kind 10 with size item 2, which is length 3 and width 1. The second chooses
// kind 0 and cancels, so the style must still hold the first result.
TEST(RichLineDialog, SeamWritesTheChoiceOnlyOnOk) {
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    LineEndStyle style{6, 1, 1};
    prompts.AnswerDialog([](QDialog& dialog) {
        // The cast relies on the order of the script: this answer is used up by the next dialog
        // run, which is the line end dialog.
        auto& d = static_cast<CRichLineDialog&>(dialog);
        EXPECT_EQ(d.KindList()->currentIndex(), 6);
        Choose(d.KindList(), 10);
        Choose(d.SizeList(), 2);
        d.accept();
        return d.result();
    });
    EXPECT_TRUE(RunLineEndDialog(style, CPoint{30, 40}));
    EXPECT_EQ(style, (LineEndStyle{10, 3, 1}));

    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CRichLineDialog&>(dialog);
        Choose(d.KindList(), 0);
        d.reject();
        return d.result();
    });
    // No point is given here; the dialog runs without one.
    EXPECT_FALSE(RunLineEndDialog(style, std::nullopt));
    EXPECT_EQ(style, (LineEndStyle{10, 3, 1}));
    EXPECT_TRUE(prompts.AllAnswersUsed());
}

TEST(RichLineDialog, PlacedAtThePointAndKeptOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        CRichLineDialog d(1, 1, 1, QPoint(50, 60));
        d.show();
        EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(50, 60));
    }
    {
        // Ten pixels from the corner there is no room for the dialog, so it is moved back until
        // its right and bottom edges meet those of the screen.
        CRichLineDialog d(1, 1, 1, screen.bottomRight() - QPoint(10, 10));
        d.show();
        const QRect f = d.frameGeometry();
        EXPECT_EQ(f.right(), screen.right());
        EXPECT_EQ(f.bottom(), screen.bottom());
    }
}

namespace {

// One call of the paint callback, with its arguments copied so that they can be checked after the
// drawing.
struct Call {
    plat::Colour colour;
    plat::Rect rect;
    int index, user;
};
// Global because the callback is a plain function and cannot capture a list from the test.
std::vector<Call> g_calls;
void Record(plat::Dc&, plat::Colour colour, const plat::Rect& rect, int index, int user) {
    g_calls.push_back({colour, rect, index, user});
}

// Counts the pixels in the area that differ from the background. QRect's right and bottom are the
// last column and row inside it, hence the inclusive loops; the area must lie within the image.
int InkPixels(const QImage& image, const QRect& area, QRgb background) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) != background;
    return n;
}

}  // namespace

TEST(CallbackComboBox, PaintsThroughTheCallbackInsideTheInsetRectangle) {
    CCallbackComboBox list;
    // An item is 4 pixels higher than the sample height passed in, so 20 becomes 24.
    list.Setup(&Record, 3, 20);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.ItemHeight(), 24);
    list.SetUserValue(7);
    QImage image(100, 24, QImage::Format_RGB32);
    for (bool selected : {false, true}) {
        g_calls.clear();
        QPainter p(&image);
        list.DrawItem(p, {QRect(0, 0, 100, 24), 2, selected, false});
        ASSERT_EQ(g_calls.size(), 1u);
        // The item is inset by 2 pixels at the left, top and right but not at the bottom, so 0, 0,
        // 100, 24 becomes 2, 2, 98, 24.
        EXPECT_EQ(g_calls[0].rect, (plat::Rect{2, 2, 98, 24}));
        EXPECT_EQ(g_calls[0].index, 2);
        EXPECT_EQ(g_calls[0].user, 7);
        EXPECT_EQ(g_calls[0].colour,
                  selected ? plat::FromQColor(list.palette().color(QPalette::HighlightedText)) : plat::Colour{0});
        p.end();
        EXPECT_EQ(image.pixelColor(0, 0), list.palette().color(selected ? QPalette::Highlight : QPalette::Base));
    }
    // A rectangle with nothing left inside the inset gets no call.
    g_calls.clear();
    QPainter p(&image);
    // An item 4 pixels wide has its left edge moved to 2 and its right edge to 2, which leaves no
    // width to draw in.
    list.DrawItem(p, {QRect(0, 0, 4, 24), 1, false, false});
    EXPECT_TRUE(g_calls.empty());
}

TEST(CallbackComboBox, SamplesDrawTheDecoratedLineInTheLeftTwoThirds) {
    CRichLineDialog d(1, 1, 1);
    const QRect item(0, 0, 150, 34);
    const QRgb white = qRgb(255, 255, 255);
    // Paints one unselected item on a white image of the item's size, so that any pixel that is
    // not white is ink.
    const auto paint = [&](CCallbackComboBox* list, int index) {
        QImage image(item.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        list->DrawItem(p, {item, index, false, false});
        return image;
    };
    // Kind 0: the bare line, no wider than the 0.5 mm pen, nothing right of two thirds.
    const QImage none = paint(d.KindList(), 0);
    EXPECT_GT(InkPixels(none, QRect(2, 2, 96, 32), white), 40);
    EXPECT_EQ(InkPixels(none, QRect(102, 0, 48, 34), white), 0);
    EXPECT_EQ(InkPixels(none, QRect(20, 2, 60, 10), white), 0) << "the line stays on the middle row";
    // A filled triangle adds a head at the line's right end.
    const QImage arrow = paint(d.KindList(), 1);
    EXPECT_GT(InkPixels(arrow, QRect(80, 2, 25, 32), white), InkPixels(none, QRect(80, 2, 25, 32), white) + 20);
    // The size list draws the kind it is told; bigger width steps make a wider head.
    d.SizeList()->SetUserValue(1);
    const QImage narrow = paint(d.SizeList(), 0);
    // Items 0 and 6 share length step 1 and differ in width step, 1 against 3, so extra ink comes
    // from the width.
    const QImage wide = paint(d.SizeList(), 6);
    EXPECT_GT(InkPixels(wide, QRect(60, 2, 50, 32), white), InkPixels(narrow, QRect(60, 2, 50, 32), white));
}

// The dialog must be installed first, since the line reaches it through that hook. Button 3
// belongs to the second end: width step 3 with length step 1 opens at item 6, and item 4 stores 2
// and 2. The first end must keep its own style.
TEST(RichLineDialog, ALineEditsTheEndOfItsButtonThroughTheInstalledDialog) {
    InstallLineEndDialog();
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    CRichLine line;
    line.buttonPlacement = LINE_BUTTONS_BOTH;
    line.kind1 = 2;
    line.kind2 = 8;
    line.widthStep2 = 3;
    prompts.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<CRichLineDialog&>(dialog);
        EXPECT_EQ(d.KindList()->currentIndex(), 8);
        EXPECT_EQ(d.SizeList()->currentIndex(), 6);
        Choose(d.SizeList(), 4);
        d.accept();
        return d.result();
    });
    EXPECT_TRUE(line.EditEndStyle(line.ButtonEnd(3), CPoint{10, 10}));
    EXPECT_EQ(line.EndStyle(LineEnd::Second), (LineEndStyle{8, 2, 2}));
    EXPECT_EQ(line.EndStyle(LineEnd::First), (LineEndStyle{2, 1, 1}));
    EXPECT_EQ(prompts.dialogs(), std::vector<QString>{QString::fromUtf8("线条端点设定:")});
}
