// A labelled sheet of all 110 predefined figures drawn by the interpreter, for looking at
// the shapes:
//
//   OSTRAND_FIGURE_SHEET=build/figures.png build/tests/engine_tests --gtest_filter='FigureSheet.*'
//
// Each figure is drawn as the canvas draws it: its region filled (the outline run made a
// path), the shaded faces drawn again with partial runs, the text pass with a sample text
// in box 1 and the built-in texts, the outline with the figure's pen, then the arrow run
// when the outline asked for one. The dotted text-box frames of the handles pass show
// where the boxes lie. A second sheet beside the first (name + "-turned") shows every
// figure rotated by 30 degrees and mirrored left to right.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/drawing/drawrun.h"
#include "engine/drawing/geometry.h"
#include "engine/drawing/predefined.h"
#include "platform/dc.h"
#include "platform/gbk.h"

namespace {

struct Shade {
    int kind, first, count;
    plat::Colour colour;
};

// Parts that the adjuster handlers paint with shading, to show the 3-D faces.
const std::vector<Shade>& Shades() {
    static const plat::Colour shade1 = plat::Rgb(255, 214, 120), shade2 = plat::Rgb(230, 180, 90);
    static const std::vector<Shade> shades = {
        {15, 5, 5, shade1}, {54, 5, 5, shade1}, {55, 5, 5, shade1}, {17, 7, 5, shade1}, {17, 12, 5, shade2},
        {18, 1, 5, shade1}, {18, 6, 5, shade2}, {18, 11, 5, shade1}, {18, 16, 5, shade2}, {19, 6, 4, shade2},
        {20, 1, 2, shade2},
    };
    return shades;
}

void FillRun(plat::Dc& dc, const DrawProgramFigure& f, plat::Point origin, int first, int count, plat::Colour c) {
    dc.BeginPath();
    if (count < 0)
        RunDrawProgram(f, dc, origin, DRAW_RUN_OUTLINE);
    else
        RunDrawActions(f, dc, first, count, origin, DRAW_RUN_OUTLINE);
    dc.EndPath();
    if (std::optional<QRegion> region = dc.PathToRegion())
        dc.FillRgn(*region, plat::Brush::Solid(c));
}

QImage DrawSheet(int rotation, bool mirrorH) {
    const int cols = 10, cellW = 150, cellH = 128;
    const int rows = (PREDEFINED_FIGURE_COUNT + cols - 1) / cols;
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    static const std::uint8_t sampleText[] = {1, 'A', 'b', '1', '\r', '\n', 'x', 0, 0};

    {
        plat::Dc dc(sheet);
        SetupLogicalMapping(dc);
        for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
            const PredefinedFigure& fig = g_predefinedFigures[i];
            const int cx = (i % cols) * cellW, cy = (i / cols) * cellH;
            const plat::Rect rect = dc.DPtoLP(plat::Rect{cx + 20, cy + 10, cx + 130, cy + 92});

            DrawProgramFigure f;
            f.program = PredefinedProgramBytes(fig);
            f.rect = rect;
            f.rotation = rotation;
            f.mirrorH = mirrorH;
            f.lineWidth = 4;
            f.texts = sampleText;
            f.font = plat::DefaultFont();
            f.font.height = -32;
            f.font.faceName = "\xcb\xce\xcc\xe5";  // 宋体
            f.textColour = plat::Rgb(0, 0, 200);
            const plat::Point origin{rect.left, rect.top};

            if (!(fig.categoryFlags & (PF_OPENLINE | PF_CURVE)))
                FillRun(dc, f, origin, 0, -1, plat::Rgb(255, 244, 196));
            for (const Shade& s : Shades()) {
                if (s.kind == i + 1)
                    FillRun(dc, f, origin, s.first, s.count, s.colour);
            }
            DrawFigureTexts(f, dc, false, true);
            DrawFigureTexts(f, dc, true, false);

            dc.SelectPen(plat::Pen::Make(plat::PS_SOLID, f.lineWidth, 0));
            dc.SelectBrush(plat::Brush::Null());
            if (RunDrawProgram(f, dc, origin, DRAW_RUN_OUTLINE) == 1)
                RunDrawProgram(f, dc, origin, DRAW_RUN_ARROWS);
        }
    }

    QPainter p(&sheet);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const int cx = (i % cols) * cellW, cy = (i / cols) * cellH;
        p.setPen(QColor(225, 225, 225));
        p.drawRect(cx, cy, cellW - 1, cellH - 1);
        p.setPen(Qt::black);
        p.drawText(QRectF(cx, cy + 98, cellW, 26), Qt::AlignCenter,
                   QString::number(i + 1) + QStringLiteral(" ") + plat::GbkToQString(g_predefinedFigures[i].name));
    }
    return sheet;
}

TEST(FigureSheet, WritesTheSheetWhenAsked) {
    const QByteArray out = qgetenv("OSTRAND_FIGURE_SHEET");
    if (out.isEmpty())
        GTEST_SKIP() << "set OSTRAND_FIGURE_SHEET to a PNG path to write the sheet";
    QString path = QString::fromLocal8Bit(out);
    ASSERT_TRUE(DrawSheet(0, false).save(path));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    path.insert(dot < 0 ? path.size() : dot, QStringLiteral("-turned"));
    ASSERT_TRUE(DrawSheet(300, true).save(path));
}

}  // namespace
