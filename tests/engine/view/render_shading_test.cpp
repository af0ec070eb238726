// The 3-D faces of the shaded figures as the canvas paints them, through the view's paint
// path.
#include "engine/drawing/geometry.h"
#include "engine/objects/rectcom.h"
#include "engine/objects/richgraph.h"
#include "engine/view/render_page.h"

#include <gtest/gtest.h>

namespace {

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
        EXPECT_GT(CountOf(shown.image, Rgb(c.face)), 200) << "kind " << c.index + 1;
        EXPECT_GT(CountOf(shown.image, Rgb(kFill)), 200) << "kind " << c.index + 1;
    }
}

}  // namespace
