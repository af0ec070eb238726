/*
 * Checks that the named cursors in the resource table load as 32 by 32 bitmaps with the table's
 * hotspot, that unknown names give nothing, and that system cursors map to Qt shapes. The first
 * test looks up each expected name in the table and then compares the loaded cursor with that
 * entry.
 */
#include "platform/ui/cursors.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace plat;

TEST(Cursors, EveryNamedCursorLoadsWithItsHotspotOnItsDrawing) {
    const char* expected[] = {"quadrel_IDC_MOVERESIZER", "quadrel_IDC_MOVEHANDLER", "quadrel_IDC_HANDCURSOR",
                              "quadrel_IDC_ROTATECURSOR", "quadrel_IDC_INOBJ_TEXTBOX_CUR"};
    // Equal counts, together with finding each expected name below, mean that the table has no
    // extra entry.
    ASSERT_EQ(CursorResources().size(), std::size(expected));
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        // The pointer is used after the search loop, so the table must live longer than the call
        // that returns it.
        const CursorResource* entry = nullptr;
        for (const CursorResource& c : CursorResources())
            if (std::string_view(c.name) == name)
                entry = &c;
        ASSERT_NE(entry, nullptr);
        const std::optional<QCursor> cursor = LoadResourceCursor(name);
        ASSERT_TRUE(cursor);
        // A custom image reports BitmapCursor, which tells it apart from a standard shape used as
        // a fallback.
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        const QPixmap pm = cursor->pixmap();
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.size(), QSize(32, 32));
        EXPECT_EQ(cursor->hotSpot(), entry->hotspot);
        // The hotspot is the spot the drawing marks, so something is painted there.
        const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(qAlpha(image.pixel(entry->hotspot)), 0);
    }
}

TEST(Cursors, UnknownNamesGiveNoCursor) {
    EXPECT_FALSE(LoadResourceCursor("quadrel_IDC_NOSUCHCURSOR"));
    EXPECT_FALSE(LoadResourceCursor(""));
}

TEST(Cursors, SystemCursorsMapToQtShapes) {
    struct Case {
        SystemCursor which;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {SystemCursor::Arrow, Qt::ArrowCursor},     {SystemCursor::Cross, Qt::CrossCursor},
        {SystemCursor::SizeAll, Qt::SizeAllCursor}, {SystemCursor::SizeNS, Qt::SizeVerCursor},
        {SystemCursor::SizeWE, Qt::SizeHorCursor},  {SystemCursor::SizeNWSE, Qt::SizeFDiagCursor},
        {SystemCursor::SizeNESW, Qt::SizeBDiagCursor},
    };
    // Qt names the diagonals by direction: FDiag runs from top left to bottom right, BDiag from
    // top right to bottom left.
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemCursor(c.which).shape(), c.shape);
}
