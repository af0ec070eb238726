#include "tests/engine/view/view_fixture.h"

using namespace viewtest;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;

struct Edge {
    int x, y;
    QRgb colour;
};

void ExpectPixels(const QImage& image, std::initializer_list<Edge> edges, const char* what) {
    for (const Edge& e : edges)
        EXPECT_EQ(image.pixel(e.x, e.y), e.colour) << what << " at " << e.x << "," << e.y;
}

// A red figure from (100,100) to (300,200) on a green background.
class ViewPaintTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        view->SetBackColor(0x00FF00);
        figure = Add({100, 100, 300, 200}, 0, 0x0000FF);
    }
    SolidFigure* figure = nullptr;
};

TEST_F(ViewPaintTest, PageAtFullSize) {
    // 0.1 mm at 96 dpi: 100 units are 37.8 pixels, 200 are 75.6, 300 are 113.4.
    const QImage image = view->RenderClientArea();
    ASSERT_EQ(image.size(), view->viewport()->size());
    ExpectPixels(image,
                 {{38, 38, kRed}, {37, 38, kGreen}, {38, 37, kGreen}, {112, 75, kRed}, {113, 75, kGreen},
                  {112, 76, kGreen}, {0, 0, kGreen}, {399, 299, kGreen}},
                 "zoom 1000");
}

TEST_F(ViewPaintTest, PageAtTwoAndAHalfTimes) {
    Page().zoomX = Page().zoomY = 2500;
    // 100 units are 94.5 pixels, 200 are 189.0, 300 are 283.5 (halves truncated by the extent).
    const QImage image = view->RenderClientArea();
    ExpectPixels(image,
                 {{94, 94, kRed}, {93, 94, kGreen}, {94, 93, kGreen}, {282, 188, kRed}, {283, 188, kGreen},
                  {282, 189, kGreen}},
                 "zoom 2500");
}

TEST_F(ViewPaintTest, ZoomOfZeroOrLessShowsFullSize) {
    for (int zoom : {0, -500}) {
        Page().zoomX = Page().zoomY = zoom;
        const QImage image = view->RenderClientArea();
        ExpectPixels(image, {{38, 38, kRed}, {37, 38, kGreen}, {112, 75, kRed}, {113, 75, kGreen}}, "zoom <= 0");
        EXPECT_EQ(Page().zoomX, zoom);  // the page keeps what it was given
    }
}

TEST_F(ViewPaintTest, FixedTenPercentIgnoresThePageZoom) {
    Page().zoomX = Page().zoomY = 2500;
    view->SetFixedTenPercent(true);
    figure->rect = {1000, 1000, 3000, 2000};  // 37.8 .. 113.4 pixels at 10 %
    const QImage image = view->RenderClientArea();
    ExpectPixels(image, {{38, 38, kRed}, {37, 38, kGreen}, {112, 75, kRed}, {113, 75, kGreen}}, "ten percent");
}

TEST_F(ViewPaintTest, LaterFiguresAndHigherLayersOnTop) {
    SolidFigure* blue = Add({200, 100, 400, 200}, 0, 0xFF0000);
    QImage image = view->RenderClientArea();
    EXPECT_EQ(image.pixel(90, 50), kBlue);  // page units 240, 130
    figure->layer = 1;
    image = view->RenderClientArea();
    EXPECT_EQ(image.pixel(90, 50), kRed);
    EXPECT_EQ(image.pixel(120, 50), kBlue);
    (void)blue;
}

TEST_F(ViewPaintTest, ScrolledPageAndNoPage) {
    Add({0, 0, 20000, 20000}, -1, 0x00FF00)->seeThrough = true;  // a green sheet below, for the range
    view->OnScroll(0x0101, 0, true);  // 20 pixels right and down
    QImage image = view->RenderClientArea();
    ExpectPixels(image, {{18, 18, kRed}, {17, 18, kGreen}, {92, 55, kRed}, {93, 55, kGreen}}, "scrolled");
    view->SetBackColor(0x0000FF);
    view->SelectPage(-1);
    image = view->RenderClientArea();
    ExpectPixels(image, {{0, 0, kRed}, {200, 150, kRed}}, "no page");
}

TEST_F(ViewPaintTest, HandlesOnlyForSelectedFigures) {
    EXPECT_EQ(figure->Count(OM_DRAWHANDLES), 0);
    view->RenderClientArea();
    EXPECT_EQ(figure->Count(OM_DRAWHANDLES), 0);
    EXPECT_EQ(figure->Count(OM_DRAW), 1);
    view->AddToSelection(figure, false);
    view->RenderClientArea();
    EXPECT_EQ(figure->Count(OM_DRAWHANDLES), 1);
    // A figure outside the painted area is not asked to draw.
    SolidFigure* far = Add({15000, 15000, 15100, 15100});
    view->RenderClientArea();
    EXPECT_EQ(far->Count(OM_DRAW), 0);
}

// The handles are a pass of their own after all figures: a later figure that covers a
// lower selected figure's corner does not hide the handle there.
TEST_F(ViewPaintTest, HandlesLieAboveLaterFigures) {
    SolidFigure* cover = Add({250, 150, 500, 400}, 0, 0x00FF00);
    const QPoint corner = PixelOf({300, 200});
    EXPECT_EQ(view->RenderClientArea().pixel(corner), kGreen);
    view->AddToSelection(figure, false);
    const QImage shown = view->RenderClientArea();
    EXPECT_NE(shown.pixel(corner), kGreen);
    EXPECT_EQ(figure->Count(OM_DRAWHANDLES), 1);
    EXPECT_EQ(cover->Count(OM_DRAWHANDLES), 0);
}

// A figure that claims its area and paints nothing there, so the pixels show whether the
// background was filled under it.
class ClaimOnly : public SolidFigure {
public:
    explicit ClaimOnly(bool claims) : claims(claims) {}
    int OnMessage(int code, void* param, void* result) override {
        if (code == OM_DRAW) return 0;
        if (code == OM_GETREGION && !claims) return -1;
        return SolidFigure::OnMessage(code, param, result);
    }
    bool claims;
};

TEST_F(ViewPaintTest, BackgroundOnlyWhereNoFigureClaimsTheArea) {
    // A grid of figures, every other one claiming its rectangle, over two layers so the
    // paint order and the claims do not line up.
    std::vector<CRect> claimedRects, openRects;
    for (int i = 0; i < 60; ++i) {
        const bool claims = i % 2 == 0;
        auto f = std::make_unique<ClaimOnly>(claims);
        const int x = 400 + (i % 10) * 60;
        const int y = 300 + (i / 10) * 60;
        f->rect = {x, y, x + 40, y + 40};
        f->layer = i % 3;
        (claims ? claimedRects : openRects).push_back(f->rect);
        Page().AddObject(std::move(f));
    }
    const QImage image = view->RenderClientArea();  // starts white
    auto centre = [this](const CRect& r) { return PixelOf({(r.left + r.right) / 2, (r.top + r.bottom) / 2}); };
    for (const CRect& r : claimedRects) EXPECT_EQ(image.pixel(centre(r)), 0xFFFFFFFFu) << r.left << "," << r.top;
    for (const CRect& r : openRects) EXPECT_EQ(image.pixel(centre(r)), kGreen) << r.left << "," << r.top;
    // Between the figures the background is filled.
    EXPECT_EQ(image.pixel(PixelOf({445, 345})), kGreen);
    EXPECT_EQ(image.pixel(50, 50), kRed);  // the first figure draws itself
}

// The window paints what a rendered image shows: where a figure claims its area and paints
// nothing there, the window shows white as the image does, not what the window held before.
TEST_F(ViewPaintTest, TheWindowShowsWhatTheRenderedImageShows) {
    for (int i = 0; i < 6; ++i) {
        auto f = std::make_unique<ClaimOnly>(i % 2 == 0);
        f->rect = {400 + i * 60, 300, 440 + i * 60, 340};
        Page().AddObject(std::move(f));
    }
    view->resize(500, 300);
    const QImage rendered = view->RenderClientArea();
    // The widget's own paint, into a picture that held something else.
    QImage shown(view->viewport()->size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    view->viewport()->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shown, rendered);
}

}  // namespace
