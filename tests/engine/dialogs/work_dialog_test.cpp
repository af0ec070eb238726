#include "engine/dialogs/work_dialog.h"

#include "engine/drawing/predefined.h"
#include "engine/objects/richgraph.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

// The row must exist in the current category: item() gives null beyond the end, and the result is
// used unchecked.
void Pick(CWorkDialog& palette, int row) { palette.FigureList()->item(row)->setSelected(true); }

// QComboBox sends activated only for a choice made by the user, so setting the index from code has
// to be followed by emitting it by hand.
void ChooseCategory(CWorkDialog& palette, int index) {
    palette.CategoryList()->setCurrentIndex(index);
    emit palette.CategoryList()->activated(index);
}

}  // namespace

TEST(WorkDialog, CategoriesInPaletteOrderWithTheirCounts) {
    CWorkDialog palette;
    struct Row {
        const char* name;
        unsigned code;
        int count;
    };
    // The rows follow the combo box, not the codes, which run 3, 7, 1, 4, 6, 5.
    const Row rows[] = {{"流程图", 3, 28}, {"连接线", 7, 33}, {"基本图形", 1, 28},
                        {"标注", 4, 2},    {"箭头", 6, 14},   {"星", 5, 5}};
    ASSERT_EQ(palette.CategoryList()->count(), 6);
    EXPECT_EQ(palette.CategoryList()->currentIndex(), 0);
    int total = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(palette.CategoryList()->itemText(i), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(palette.CategoryList()->itemData(i).toUInt(), rows[i].code);
        ChooseCategory(palette, i);
        ASSERT_EQ(palette.FigureList()->count(), rows[i].count);
        total += rows[i].count;
        // Starts below 0 again for each category, so that table index 0 can pass the ordering
        // check.
        int last = -1;
        for (int r = 0; r < palette.FigureList()->count(); ++r) {
            // Each item carries its index into g_predefinedFigures, which links a list row to its
            // figure whatever the category.
            const int index = palette.FigureList()->item(r)->data(Qt::UserRole).toInt();
            EXPECT_GT(index, last);  // table order
            last = index;
            // The category code is in the low 16 bits; the mask keeps higher bits out of the
            // comparison.
            EXPECT_EQ(g_predefinedFigures[index].categoryFlags & 0xFFFFu, rows[i].code);
            EXPECT_EQ(palette.FigureList()->item(r)->text(), plat::GbkToQString(g_predefinedFigures[index].name));
        }
        EXPECT_FALSE(palette.PaletteHasSelection());
    }
    // 28 + 33 + 28 + 2 + 14 + 5 = 110.
    EXPECT_EQ(total, 110);
}

TEST(WorkDialog, LayoutTable) {
    struct Case {
        int cx, cy;
        // The expected height of the preview at the bottom.
        int a;
    };
    // For 110 by 400 the inner width is 100 and a is 61: the list takes 400 - 61 - 38 = 301 from y
    // 28 and ends at 329, and the preview starts at 334, leaving gaps of 5. A width of 10 is used
    // up by the margins, so the inner width and the preview height are both 0.
    for (const Case& c : {Case{110, 400, 61}, Case{200, 500, 117}, Case{10, 100, 0}}) {
        SCOPED_TRACE(c.cx);
        CWorkDialog palette;
        palette.resize(c.cx, c.cy);
        palette.show();
        // Lets pending show and resize events arrive before the geometry is read.
        QCoreApplication::processEvents();
        const int w = c.cx - 10;
        EXPECT_EQ(palette.CategoryList()->geometry().topLeft(), QPoint(5, 5));
        EXPECT_EQ(palette.CategoryList()->width(), w);
        EXPECT_EQ(palette.FigureList()->geometry(), QRect(5, 28, w, c.cy - c.a - 38));
        EXPECT_EQ(palette.Preview()->geometry(), QRect(5, c.cy - c.a - 5, w, c.a));
        // The hidden view covers the area of the other three together, since it replaces them
        // while a page is linked.
        EXPECT_EQ(palette.HiddenView()->geometry(), QRect(5, 5, w, c.cy - 10));
    }
}

TEST(WorkDialog, APickMakesFiguresAndPreviewsThem) {
    CWorkDialog palette;
    // Without a pick there is nothing to create, and the answer is null.
    EXPECT_EQ(palette.CreatePaletteFigure(), nullptr);
    ChooseCategory(palette, 1);
    Pick(palette, 3);
    const int index = palette.FigureList()->item(3)->data(Qt::UserRole).toInt();
    EXPECT_TRUE(palette.PaletteHasSelection());
    auto figure = palette.CreatePaletteFigure();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(palette.Preview()->Object(), nullptr);
    // The preview's figure and the one handed to the caller must both come from the picked table
    // entry.
    EXPECT_EQ(static_cast<CRichGraph*>(palette.Preview()->Object())->PredefinedIndex, index);
    EXPECT_EQ(static_cast<CRichGraph*>(figure.get())->PredefinedIndex, index);
    // A created figure ends the pick; the preview stays.
    palette.ClearPaletteSelection();
    EXPECT_FALSE(palette.PaletteHasSelection());
    EXPECT_NE(palette.Preview()->Object(), nullptr);
    // Another category drops the pick and the preview.
    Pick(palette, 0);
    ChooseCategory(palette, 2);
    EXPECT_FALSE(palette.PaletteHasSelection());
    EXPECT_EQ(palette.Preview()->Object(), nullptr);
}

TEST(WorkDialog, EscapeClearsThePickAndEnterDoesNothing) {
    QDialog editor;
    // Owned by editor, which deletes it as its child, so the test does not.
    auto* palette = new CWorkDialog(&editor);
    editor.show();
    palette->show();
    Pick(*palette, 0);
    palette->FigureList()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent to the list, which has the focus. A plain QDialog would press its default button on
    // Enter and reject itself on Escape, so both keys are tried here.
    QCoreApplication::sendEvent(palette->FigureList(), &enter);
    EXPECT_TRUE(palette->PaletteHasSelection());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(palette->FigureList(), &esc);
    EXPECT_FALSE(palette->PaletteHasSelection());
    // Escape ends the pick but keeps the preview, unlike a change of category, which drops both.
    EXPECT_NE(palette->Preview()->Object(), nullptr);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(editor.result(), 0);
}

TEST(WorkDialog, LinkedPagePreviewFollowsItsOwner) {
    CViewWnd owner;
    owner.Create(nullptr, 1, QRect(0, 0, 300, 200));
    owner.PageList().AppendPage();
    owner.PageList().AppendPage();
    CWorkDialog palette;
    palette.resize(120, 300);
    palette.show();
    // The palette needs the owner to check that a page is still held; the owner needs the palette
    // to announce a removal. Both links are set before a page is shown.
    palette.SetServedView(&owner);
    owner.SetPalette(&palette);
    CViewPage* second = owner.PageList().PageAt(1);
    palette.ShowLinkedPage(second);
    EXPECT_EQ(palette.LinkedPage(), second);
    EXPECT_TRUE(palette.HiddenView()->isVisible());
    EXPECT_FALSE(palette.FigureList()->isVisible());
    EXPECT_EQ(palette.HiddenView()->CurrentPage(), second);
    palette.ShowLinkedPage(second);  // the same page again changes nothing
    EXPECT_EQ(palette.HiddenView()->CurrentPage(), second);
    palette.ShowLinkedPage(nullptr);
    EXPECT_FALSE(palette.HiddenView()->isVisible());
    EXPECT_TRUE(palette.FigureList()->isVisible());

    // The owner deletes the page shown: the preview lets go of it first.
    palette.ShowLinkedPage(second);
    owner.RemovePage(1);
    EXPECT_EQ(palette.LinkedPage(), nullptr);
    EXPECT_EQ(palette.HiddenView()->CurrentPage(), nullptr);
    EXPECT_TRUE(palette.FigureList()->isVisible());

    // A page the owner does not hold is never shown.
    CViewPage stranger;
    // This page exists but is not in the owner's list, so the request must leave the hidden view
    // without a page.
    palette.ShowLinkedPage(&stranger);
    EXPECT_EQ(palette.HiddenView()->CurrentPage(), nullptr);

    // A page removed behind the view's back is dropped before the preview paints it.
    CViewPage* last = owner.PageList().PageAt(1);
    palette.ShowLinkedPage(last);
    // Cuts the link by which the owner announces removals, so RemovePage leaves the palette still
    // holding the page. From then on the test does not use last again.
    owner.SetPalette(nullptr);
    owner.RemovePage(1);
    QPaintEvent paint(QRect(0, 0, 10, 10));
    // The event goes straight to the viewport, where a scroll area's painting takes place, and is
    // handled before sendEvent returns, so the checks below see its effect.
    QCoreApplication::sendEvent(palette.HiddenView()->viewport(), &paint);
    EXPECT_EQ(palette.HiddenView()->CurrentPage(), nullptr);
    EXPECT_EQ(palette.LinkedPage(), nullptr);
}

namespace {

// The box of the pixels that are neither white nor the frame's.
QRect FigurePixels(const QImage& img) {
    QRect box;
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            if ((img.pixel(x, y) | 0xFF000000) != 0xFFFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(ObjPreview, TheFigureFillsThePreviewInsetByFivePixels) {
    // A wide preview and a tall one: the figure takes the preview's shape either way.
    for (const QSize size : {QSize(140, 60), QSize(50, 120)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        CObjPreview preview;
        preview.resize(size);
        auto figure = std::make_unique<CRichGraph>(1);  // 矩形: its outline marks its rectangle
        figure->EnsureOwnProgram();
        CBaseCom* shown = figure.get();
        preview.SetObject(std::move(figure));
        const QImage img = preview.grab().toImage();

        const QRect drawn = FigurePixels(img);
        EXPECT_EQ(drawn.topLeft(), QPoint(5, 5));
        // The outline's far edges fall on the last inset pixel or the one after, as the
        // 0.1 mm mapping rounds them.
        EXPECT_GE(drawn.right(), size.width() - 6);
        EXPECT_LE(drawn.right(), size.width() - 5);
        EXPECT_GE(drawn.bottom(), size.height() - 6);
        EXPECT_LE(drawn.bottom(), size.height() - 5);
        // The figure's own rectangle is the inset box in 0.1 mm at 100 %.
        CPoint corners[2] = {{shown->rect.left, shown->rect.top}, {shown->rect.right, shown->rect.bottom}};
        preview.LPtoDP(corners, 2);
        EXPECT_EQ(corners[0], (CPoint{5, 5}));
        EXPECT_EQ(corners[1], (CPoint{size.width() - 5, size.height() - 5}));
    }
}
