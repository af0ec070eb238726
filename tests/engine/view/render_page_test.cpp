// A page painted the way a canvas shows it, as tpgtool render does.
#include "engine/objects/rectcom.h"
#include "engine/view/render_page.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// A QRgb holds alpha, red, green and blue from the top byte down, while a figure's colour keeps
// red in its lowest byte, so 0xFFFF0000 here and the 0x0000FF set below are the same red.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// One page with a red 矩形 from (100,100) to (600,400).
plat::Bytes RedRectangleDocument() {
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    const CRect r{100, 100, 600, 400};
    const int index = page->AppendFigure(2, &r);
    auto* figure = dynamic_cast<CRectCom*>(page->ObjectAt(index));
    figure->fillKind = FILL_COLOR;
    figure->fillColor = 0x0000FF;
    return WriteDocument(list);
}

plat::Bytes ReadData(const char* name) {
    const char* dir = std::getenv("OSTRAND_TEST_DATA");
    // An unset directory and a file that cannot be opened both give empty bytes, so the comparison
    // with a real document fails instead of crashing.
    if (!dir) return {};
    std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
    return plat::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RenderPage, RedRectangleIsRedInsideAndBackgroundOutside) {
    const plat::Bytes doc = RedRectangleDocument();
    // tpgtool is run on the same document by ctest; OSTRAND_WRITE_FIXTURES=1 writes it afresh.
    if (std::getenv("OSTRAND_WRITE_FIXTURES")) {
        const std::string path = std::string(std::getenv("OSTRAND_TEST_DATA")) + "/red-rectangle.tpg";
        // The stream is a temporary, closed at the end of this statement, so the read below
        // already sees the complete new file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(doc.data()), static_cast<std::streamsize>(doc.size()));
    }
    EXPECT_EQ(ReadData("red-rectangle.tpg"), doc);

    // Without a zoom in the request the page's own one applies, and the result reports it as 1000.
    const PageRenderResult r = RenderDocumentPage(doc, PageRenderRequest{0, std::nullopt, QSize(320, 200)});
    ASSERT_FALSE(r.image.isNull()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(320, 200));
    EXPECT_EQ(r.zoomX, 1000);
    // 0.1 mm at 96 dpi: 100 units are 37.8 pixels, 600 are 226.8, 400 are 151.2.
    for (QPoint p : {QPoint(45, 45), QPoint(130, 95), QPoint(220, 145)})
        EXPECT_EQ(r.image.pixel(p), kRed) << p.x() << "," << p.y();
    // In turn these lie above and left of the figure, left of 37.8, right of 226.8 and below
    // 151.2, and the last is the bottom right pixel of the image.
    for (QPoint p : {QPoint(10, 10), QPoint(30, 95), QPoint(240, 95), QPoint(130, 160), QPoint(319, 199)})
        EXPECT_EQ(r.image.pixel(p), kWhite) << p.x() << "," << p.y();
}

TEST(RenderPage, AGivenZoomScalesThePage) {
    const PageRenderResult r =
        RenderDocumentPage(RedRectangleDocument(), PageRenderRequest{0, 500, QSize(320, 200)});
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.zoomX, 500);
    // Half size puts the figure between 18.9 and 113.4 pixels across and between 18.9 and 75.6
    // down.
    EXPECT_EQ(r.image.pixel(60, 50), kRed);
    EXPECT_EQ(r.image.pixel(130, 95), kWhite);  // red at full size, beyond the half-size figure
}

TEST(RenderPage, MissingPagesAndEmptySizesAreRefused) {
    const plat::Bytes doc = RedRectangleDocument();
    // The document's only page has index 0, so 1 is the first index past the end.
    EXPECT_TRUE(RenderDocumentPage(doc, PageRenderRequest{1, std::nullopt, QSize(10, 10)}).image.isNull());
    EXPECT_TRUE(RenderDocumentPage(doc, PageRenderRequest{-1, std::nullopt, QSize(10, 10)}).image.isNull());
    EXPECT_TRUE(RenderDocumentPage(doc, PageRenderRequest{0, std::nullopt, QSize(0, 10)}).image.isNull());
}
