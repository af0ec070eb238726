// The 3-D faces of the shaded figures as the canvas paints them, through the view's paint
// path.
#include "tests/engine/view/view_fixture.h"

#include <functional>
#include <vector>

#include "engine/drawing/geometry.h"
#include "engine/objects/rectcom.h"
#include "engine/objects/richgraph.h"
#include "engine/view/render_page.h"

#include <gtest/gtest.h>

namespace {

// plat::Colour keeps red in its low byte and blue in the third, the reverse of QRgb: 0x0080FF
// becomes red 255, green 128, blue 0. qRgb also sets the alpha to opaque, which the comparison
// with image pixels needs.
QRgb Rgb(plat::Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int CountOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) ++n;
    return n;
}

TEST(RenderShading, ShadedFacesShowOnTheCanvas) {
    constexpr plat::Colour kFill = 0x0080FF;
    struct Case {
        int index;  // PredefinedIndex
        plat::Colour face;
    } cases[] = {
        {14, LightenColour(kFill, 20)},       // 圆柱形: the cap
        {16, ScaleColour(kFill, 205, 255)},   // 立方体: the side
        {17, ScaleColour(kFill, 155, 255)},   // 棱台: the right face
        {53, LightenColour(kFill, 20)},       // 磁盘, which has no adjusters
    };
    for (const Case& c : cases) {
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        const CRect r{100, 100, 900, 700};
        auto* figure = dynamic_cast<CRectCom*>(page->ObjectAt(page->AppendFigure(c.index, &r)));
        ASSERT_NE(figure, nullptr);
        figure->fillKind = FILL_COLOR;
        figure->fillColor = kFill;
        PageRenderRequest request;
        request.size = QSize(400, 300);
        request.zoom = 1000;
        const PageRenderResult shown = RenderDocumentPage(WriteDocument(list), request);
        ASSERT_FALSE(shown.image.isNull()) << shown.error.toStdString();
        // Counting pixels leaves open where on the figure the face lies; 200 is far more than a
        // few stray matches.
        EXPECT_GT(CountOf(shown.image, Rgb(c.face)), 200) << "kind " << c.index + 1;
        // The plain fill has to show as well, or a figure painted in the shade alone would pass.
        EXPECT_GT(CountOf(shown.image, Rgb(kFill)), 200) << "kind " << c.index + 1;
    }
}

// Shaded figures among plain ones, turned, mirrored, with shadows and hatches: each cell of
// the page shows what its figure shows alone, so nothing the shading selects or leaves
// behind reaches the next figure.
class ShadedBusyPage : public viewtest::ViewTest {
protected:
    using Make = std::function<std::unique_ptr<CBaseCom>()>;
    // Each call replaces the view, so nothing held by the previous one carries over. The factories
    // run anew because a page takes ownership of the figures it is given.
    QImage Render(const std::vector<Make>& figures) {
        view = std::make_unique<CViewWnd>();
        view->Create(nullptr, 1, QRect(0, 0, 400, 300));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        for (const Make& m : figures) Page().AddObject(m());
        return view->RenderClientArea();
    }
};

TEST_F(ShadedBusyPage, EachCellDrawsAsItsFigureAlone) {
    struct Kind {
        int index;
        std::function<void(CRichGraph&)> set;
    };
    const std::vector<Kind> kinds = {
        {14, [](CRichGraph& g) { g.fillKind = FILL_COLOR; g.fillColor = 0x0080FF; }},           // 圆柱形
        {2, [](CRichGraph& g) { g.fillKind = FILL_COLOR; g.fillColor = 0x00FF00; }},            // 矩形
        {16, [](CRichGraph& g) { g.rotation = 300; g.fillKind = FILL_HATCH; g.hatchIndex = 2; g.hatchBack = 0xFF8000; }},
        {17, [](CRichGraph& g) { g.shadowDir = 3; g.flags |= OF_MIRROR_H; }},                   // 棱台
        {10, [](CRichGraph& g) { g.fillKind = FILL_NONE; }},                                    // 椭圆
        {18, [](CRichGraph& g) { g.fillKind = FILL_COLOR; g.fillColor = 0x4040C0; g.flags |= OF_MIRROR_V; }},
        {19, [](CRichGraph& g) { g.fillKind = FILL_COLOR; g.fillColor = 0x00FFFF; g.lineWidth = 60; }},
        {54, [](CRichGraph& g) { g.fillKind = FILL_COLOR; g.fillColor = 0x808000; g.rotation = 900; }},
    };
    constexpr int kCell = 250;
    std::vector<Make> all;
    std::vector<CRect> cells;
    for (int i = 0; i < 16; ++i) {
        const Kind& k = kinds[i % kinds.size()];
        // Cell 6 is column 2, row 1 and gets (520,270) to (720,450), which leaves 50 units free to
        // the next column and 70 to the next row.
        const CRect r{20 + (i % 4) * kCell, 20 + (i / 4) * kCell, 20 + (i % 4) * kCell + 200,
                      20 + (i / 4) * kCell + 180};
        cells.push_back(r);
        // The kind and the rectangle are captured by value, since the factory is called after this
        // loop round has ended.
        all.push_back([k, r] {
            auto g = std::make_unique<CRichGraph>(k.index);
            g->EnsureOwnProgram();
            g->rect = r;
            k.set(*g);
            return g;
        });
    }
    const QImage busy = Render(all);
    // If shading were missing altogether, the busy and the single images would still match, so its
    // presence is checked first.
    EXPECT_GT(CountOf(busy, Rgb(LightenColour(0x0080FF, 20))), 50) << "the cylinders' caps are shaded";
    for (std::size_t i = 0; i < all.size(); ++i) {
        // PixelOf asks the current view, which after the first round is a one-figure view; this
        // relies on each fresh view having the same mapping and scroll position.
        const QPoint a = PixelOf({cells[i].left, cells[i].top}), b = PixelOf({cells[i].right, cells[i].bottom});
        // A QRect built from two points includes both, hence the one pixel taken off. The six
        // pixels around it take in lines drawn over the edge and stay inside the gap to the
        // neighbours; cells that run past the image are cropped.
        const QRect cell = QRect(a, b - QPoint(1, 1)).adjusted(-6, -6, 6, 6) & busy.rect();
        EXPECT_EQ(busy.copy(cell), Render({all[i]}).copy(cell)) << "figure " << i;
    }
}

}  // namespace
