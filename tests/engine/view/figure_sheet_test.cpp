// A labelled sheet of all 110 predefined figures, for looking at the shapes:
//
//   OSTRAND_FIGURE_SHEET=build/figures.png build/tests/engine_tests --gtest_filter='FigureSheet.*'
//
// Every figure is a real figure object on a page, painted by the view's own paint path, so
// the sheet shows exactly what the canvas draws (fills, shading, texts, outlines, arrows)
// and nothing else. Box 1 of each figure holds a sample text. A second sheet beside the
// first (name + "-turned") shows every figure rotated by 30 degrees and mirrored left to
// right. Without the variable the sheet is still painted, and every figure must show.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>

#include "engine/drawing/predefined.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"

namespace {

constexpr int kCols = 10, kCellW = 150, kCellH = 128;
constexpr int kRows = (PREDEFINED_FIGURE_COUNT + kCols - 1) / kCols;

QRect FigureCell(int i) {
    const int cx = (i % kCols) * kCellW, cy = (i / kCols) * kCellH;
    return QRect(cx + 20, cy + 10, 110, 82);
}

QImage DrawSheet(int rotation, bool mirrorH) {
    CViewWnd view;
    view.Create(nullptr, 1, QRect(0, 0, kCols * kCellW, kRows * kCellH));
    view.SetScrollBars(false);
    static const char sampleText[] = {1, 'A', 'b', '1', '\r', '\n', 'x', 0, 0};
    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const QRect cell = FigureCell(i);
        CPoint corners[2] = {{cell.left(), cell.top()}, {cell.left() + cell.width(), cell.top() + cell.height()}};
        view.DPtoLP(corners, 2);
        auto g = std::make_unique<CRichGraph>(i);
        g->rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        g->rotation = rotation;
        if (rotation) g->flags |= OF_ROTATE;
        if (mirrorH) g->flags |= OF_MIRROR_H;
        g->fillKind = FILL_COLOR;
        g->fillColor = plat::Rgb(255, 244, 196);
        g->SetProperty(PROPKEY_TEXTS, sampleText, sizeof sampleText);
        view.CurrentPage()->AddObject(std::move(g));
    }
    QImage sheet = view.RenderClientArea();

    QPainter p(&sheet);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const int cx = (i % kCols) * kCellW, cy = (i / kCols) * kCellH;
        p.setPen(QColor(225, 225, 225));
        p.drawRect(cx, cy, kCellW - 1, kCellH - 1);
        p.setPen(Qt::black);
        p.drawText(QRectF(cx, cy + 98, kCellW, 26), Qt::AlignCenter,
                   QString::number(i + 1) + QStringLiteral(" ") + plat::GbkToQString(g_predefinedFigures[i].name));
    }
    return sheet;
}

TEST(FigureSheet, WritesTheSheetWhenAsked) {
    const QImage plain = DrawSheet(0, false);
    ASSERT_EQ(plain.size(), QSize(kCols * kCellW, kRows * kCellH));
    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const QRect cell = FigureCell(i);
        int inked = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) inked += (plain.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 20) << "figure " << i + 1;
    }
    const QByteArray out = qgetenv("OSTRAND_FIGURE_SHEET");
    if (out.isEmpty()) return;
    QString path = QString::fromLocal8Bit(out);
    ASSERT_TRUE(plain.save(path));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    path.insert(dot < 0 ? path.size() : dot, QStringLiteral("-turned"));
    ASSERT_TRUE(DrawSheet(300, true).save(path));
}

}  // namespace
