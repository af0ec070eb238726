#include "engine/dialogs/style_lists.h"
#include "engine/dialogs/unit_edit.h"

#include "engine/drawing/patterns.h"
#include "platform/gbk.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The value counts tenths, and the decimal is left out when it is zero: 120 shows 12, 125 shows
// 12.5. Small negatives need their sign written separately, since -5 / 10 is 0 in integers and
// would lose it. INT_MIN is included because its magnitude does not fit an int.
TEST(UnitEdit, SetValueTable) {
    struct Case {
        int value;
        const char* unit;  // null: the default unit
        const char* shown;
    } cases[] = {
        {120, nullptr, "12 毫米"}, {125, nullptr, "12.5 毫米"}, {-35, nullptr, "-3.5 毫米"},
        {0, nullptr, "0 毫米"},    {-5, "°", "-0.5°"},          {5, "磅", "0.5磅"},
        {3599, "°", "359.9°"},     {20000, nullptr, "2000 毫米"},
        {INT_MIN, "磅", "-214748364.8磅"}, {INT_MAX, "磅", "214748364.7磅"},
    };
    for (const Case& c : cases) {
        CUnitEdit edit;
        if (c.unit)
            edit.SetValue(c.value, U(c.unit));
        else
            edit.SetValue(c.value);
        EXPECT_EQ(edit.text(), U(c.shown)) << c.value;
        EXPECT_EQ(edit.selectedText(), U(c.shown)) << "a new value is selected whole";
        EXPECT_EQ(edit.GetValue(), c.value) << "what is shown reads back as itself";
    }
}

// Reading takes an optional minus, digits and at most one decimal, and stops at the first
// character that does not fit: 12.57 gives 125, cut and not rounded, and "5-" gives 50. A text
// that does not start with a number, even one with a leading space, gives 0. The last case is
// 4294967297 tenths, which would wrap to 1 in 32 bits.
TEST(UnitEdit, GetValueTable) {
    struct Case {
        const char* text;
        int tenths;
    } cases[] = {
        {"", 0},        {"abc", 0},           {"12.57", 125},        {"3 毫米", 30},   {" 3", 0},
        {"-", 0},       {"7.0", 70},          {".5", 5},             {"1.25", 12},     {"-3.5°", -35},
        {"12.", 120},   {"12.x", 120},        {"0.1磅", 1},          {"2000 毫米", 20000},
        {"--5", 0},     {"5-", 50},           {"１２", 0},  // full-width digits are not digits
        {"214748364", 2147483640}, {"214748364.7", INT_MAX},
        // Too long for an int: saturates instead of wrapping to something small.
        {"4294967296", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
        {"-214748364.8", INT_MIN}, {"214748364.8", INT_MAX},
        {"429496729.7", INT_MAX},
    };
    for (const Case& c : cases) {
        CUnitEdit edit;
        edit.setText(U(c.text));
        EXPECT_EQ(edit.GetValue(), c.tenths) << c.text;
    }
}

// Setting the same value and unit again must not disturb a user who is selecting text. A changed
// unit alone counts as a new text, which is written and selected whole.
TEST(UnitEdit, SettingTheShownValueKeepsTheSelection) {
    CUnitEdit edit;
    edit.SetValue(125);
    edit.setSelection(1, 2);
    edit.SetValue(125);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("2."));
    edit.SetValue(125, U("°"));
    EXPECT_EQ(edit.selectedText(), U("12.5°"));
}

TEST(UnitEdit, FirstClickSelectsAllLaterClicksPlaceTheCaret) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new CUnitEdit(&window);
    other->setGeometry(0, 0, 100, 24);
    edit->setGeometry(0, 30, 120, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus starts elsewhere so that the edit really gains it later.
    other->setFocus();
    edit->SetValue(125);
    // SetValue has selected the whole text; without clearing that, the check after the first click
    // would hold even if the click did nothing.
    edit->deselect();

    const auto click = [&] {
        // Near the left edge and at half the height of 24, so the press lands inside the edit.
        const QPointF at(3, 12);
        QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(edit, &release);
    };
    // Qt gives the focus before the press arrives, as a click does.
    edit->setFocus(Qt::MouseFocusReason);
    click();
    EXPECT_EQ(edit->selectedText(), U("12.5 毫米"));
    click();
    EXPECT_FALSE(edit->hasSelectedText()) << "a click into the field being edited places the caret";
}

namespace {

// Paints one item of a list into a white image of the item's size, at (0, 0).
QImage PaintListItem(CStyleListBase& list, int index, bool selected, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    list.DrawItem(p, {QRect(QPoint(0, 0), size), index, selected, false});
    return image;
}

// An exact match, so antialiased grey does not count as black.
bool IsBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// The order matters, as the item index is the line style: 0 has no sample, 1 and 2 are solid, 3 to
// 6 are broken lines.
void FillStyleList(CLineStyleComboBox& list) {
    for (const char* t : {"空线", "圆头实线", "方头实线", "虚线", "点线", "点划线", "双点划线"})
        list.addItem(U(t));
}

}  // namespace

TEST(StyleLists, ItemSizeFollowsOneWideCharacter) {
    CLineStyleComboBox lines;
    CHatchComboBox patterns;
    const QFontMetrics fm(lines.font());
    const int w = fm.horizontalAdvance(U("中"));
    EXPECT_EQ(lines.ItemSize(), QSize(4 * w + 65, fm.height() + 4));
    EXPECT_EQ(patterns.ItemSize(), QSize(4 * w + 35, fm.height() + 4));
    EXPECT_EQ(lines.MeasureItem(3), fm.height() + 4);
}

TEST(StyleLists, LineSamplesLieOnTheMiddleRowAndStyleZeroHasNone) {
    CLineStyleComboBox list;
    FillStyleList(list);
    const QSize size(120, 20);
    // For a height of 20 the sample row is 9, not 10.
    const int y = 20 / 2 - 1;
    for (int style = 0; style < 7; ++style) {
        const QImage image = PaintListItem(list, style, false, size);
        int onRow = 0, elsewhere = 0;
        // Stops at column 58, short of the text, so that glyph pixels cannot be counted as part of
        // the sample.
        for (int x = 0; x < 58; ++x)
            for (int yy = 0; yy < size.height(); ++yy)
                if (IsBlack(image, x, yy))
                    (yy == y ? onRow : elsewhere)++;
        // Only the text (from x = 60) may paint elsewhere.
        EXPECT_EQ(elsewhere, 0) << style;
        if (style == 0) {
            EXPECT_EQ(onRow, 0);
        } else if (style <= 2) {
            EXPECT_EQ(onRow, 55) << "solid from the left edge, 55 pixels long";
        } else {
            // Broken lines must leave gaps, so they have fewer than 55 black pixels, but enough to
            // be visible. Column 55 is the first one past the sample, which covers 0 to 54.
            EXPECT_GT(onRow, 10) << style;
            EXPECT_LT(onRow, 55) << style;
            EXPECT_FALSE(IsBlack(image, 55, y));
        }
    }
    // Each item shows its text, also the one without a sample.
    const QImage zero = PaintListItem(list, 0, false, size);
    int textPixels = 0;
    // Counts whatever is not white, because smoothed glyphs need not contain pure black. The
    // threshold is low since the exact shapes depend on the font.
    for (int x = 60; x < size.width(); ++x)
        for (int yy = 0; yy < size.height(); ++yy)
            textPixels += zero.pixel(x, yy) != qRgb(255, 255, 255);
    EXPECT_GT(textPixels, 10);
}

TEST(StyleLists, SelectedItemIsHighlightedAndItsSampleInTheHighlightText) {
    CLineStyleComboBox list;
    FillStyleList(list);
    const QImage image = PaintListItem(list, 1, true, QSize(120, 20));
    EXPECT_EQ(image.pixelColor(0, 0), list.palette().color(QPalette::Highlight));
    // Style 1 is solid and row 9 is the sample row, so (10, 9) is certain to lie on the line.
    EXPECT_EQ(image.pixelColor(10, 9), list.palette().color(QPalette::HighlightedText));
}

// A highlighted styled sample keeps its pattern: the dashes in the highlight text colour, and
// the highlight itself between them, never a filled-in gap.
TEST(StyleLists, SelectedStyledSamplesShowTheHighlightBetweenTheirDashes) {
    CLineStyleComboBox list;
    FillStyleList(list);
    const QRgb highlight = list.palette().color(QPalette::Highlight).rgb();
    const QRgb dash = list.palette().color(QPalette::HighlightedText).rgb();
    ASSERT_NE(highlight, dash);
    const int y = 20 / 2 - 1;
    for (int style = 3; style <= 6; ++style) {
        const QImage image = PaintListItem(list, style, true, QSize(120, 20));
        int dashPixels = 0, gapPixels = 0, other = 0;
        for (int x = 0; x < 55; ++x) {
            const QRgb p = image.pixel(x, y);
            (p == dash ? dashPixels : p == highlight ? gapPixels : other)++;
        }
        EXPECT_EQ(other, 0) << "style " << style;
        EXPECT_GT(dashPixels, 10) << "style " << style;
        EXPECT_GT(gapPixels, 5) << "style " << style << ": the gaps between the dashes are not the highlight";
        // Off the sample's row the item is all highlight, left of the text.
        for (int x = 0; x < 58; ++x)
            EXPECT_EQ(image.pixel(x, y + 2), highlight) << "style " << style << " x " << x;
    }
}

TEST(StyleLists, PatternSixSwatchIsBlackOnlyAtItsTwoDots) {
    CHatchComboBox list;
    for (int i = 0; i < PATTERN_COUNT; ++i)
        list.addItem(plat::GbkToQString(*GetPatternName(i)));
    // The swatch keeps this background whether or not the item is selected; only the area around
    // it changes.
    const QRgb back = list.palette().color(QPalette::HighlightedText).rgb();
    for (bool selected : {false, true}) {
        const QImage image = PaintListItem(list, 6, selected, QSize(100, 20));
        // The swatch (2, 2)-(32, 18), aligned to device pixels.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 32; ++x) {
                // The 8 by 8 tile is counted from the image's origin, not from the swatch's
                // corner. The dots therefore fall at x = 2, 10, 18, 26 with y = 3, 11, and at x =
                // 6, 14, 22, 30 with y = 7, 15.
                const bool dot = (x % 8 == 2 && y % 8 == 3) || (x % 8 == 6 && y % 8 == 7);
                EXPECT_EQ(image.pixel(x, y), dot ? qRgb(0, 0, 0) : back) << x << "," << y << " selected " << selected;
            }
        // Beside the swatch and before the text, only the item's background.
        const QColor itemBack = list.palette().color(selected ? QPalette::Highlight : QPalette::Base);
        EXPECT_EQ(image.pixelColor(33, 3), itemBack);
        EXPECT_EQ(image.pixelColor(1, 3), itemBack);
    }
    // An index without a brush gets no swatch but keeps the background.
    const QImage none = PaintListItem(list, PATTERN_COUNT, false, QSize(100, 20));
    EXPECT_EQ(none.pixelColor(10, 10), list.palette().color(QPalette::Base));
}

TEST(StyleLists, HatchSwatchIsBlackLines) {
    CHatchComboBox list;
    for (int i = 0; i < PATTERN_COUNT; ++i)
        list.addItem(plat::GbkToQString(*GetPatternName(i)));
    const QImage image = PaintListItem(list, 4, false, QSize(100, 20));  // 横线
    int blackRows = 0;
    // A row counts only if it is black at both columns, as a horizontal line is. At least one of
    // the 16 rows must be black, but not all, which would be a solid fill.
    for (int y = 2; y < 18; ++y)
        blackRows += IsBlack(image, 10, y) && IsBlack(image, 20, y);
    EXPECT_GE(blackRows, 1);
    EXPECT_LT(blackRows, 16);
}
