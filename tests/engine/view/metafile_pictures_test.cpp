// Windows metafiles as the pictures of figures: a picture box and a picture fill, painted
// through the view at the size the page shows them, beside figures they must not disturb.
#include "engine/objects/datamanager.h"
#include "engine/objects/picture.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/simplefigures.h"
#include "engine/view/page.h"
#include "engine/view/render_page.h"
#include "platform/dc.h"
#include "tests/engine/objects/picture_support.h"
#include "tests/engine/view/view_fixture.h"
#include "tests/platform/metafile_fixtures.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>

using mftest::Bytes;
using plat::Colour;

namespace {

constexpr std::int32_t kRectangle = 3;  // the catalogue's plain rectangle
constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

plat::Bytes ToBytes(const Bytes& b) { return plat::Bytes(b.begin(), b.end()); }

// One inch square, 1000 units: a red square from 10 % to 50 % of each side and a blue
// circle from 50 % to 90 %, without outlines.
plat::Bytes SquareAndCircleWmf() {
    mftest::Wmf w;
    w.Rec(0x0103, {8}).Rec(0x020B, {0, 0}).Rec(0x020C, {1000, 1000});
    w.Rec(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0)).Rec(0x012D, {0});
    w.Rec(0x02FC, Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {1}).Rec(0x041B, {500, 500, 100, 100});
    w.Rec(0x02FC, Bytes().u16(0).u32(0xFF0000).u16(0)).Rec(0x012D, {2}).Rec(0x0418, {900, 900, 500, 500});
    return ToBytes(w.Placeable(0, 0, 1000, 1000, 1000));
}

// 100 x 100 reference pixels: a green band from 20 % to 80 % across, 40 % to 60 % down.
plat::Bytes GreenBandEmf() {
    mftest::Emf e;
    e.Rec(39, {1, 0, 0x00FF00, 0}).Rec(37, {1}).Rec(37, {std::int32_t(0x80000008u)});
    e.Rec(43, {20, 40, 80, 60});
    return ToBytes(e.File(0, 0, 25400, 25400, 100, 100, 254, 254));
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

QRect Painted(const QImage& image, QRgb colour, QRect in) {
    QRect box;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (At(image, x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// Pictures on the left half; on the right, later in the list so they are painted after
// the pictures, a blue rectangle and a hatched one.
plat::Bytes Page(bool withPictures) {
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    if (withPictures) {
        auto box = std::make_unique<CPictureBox>();
        box->rect = CRect{50, 50, 950, 950};
        box->placement = PP_STRETCH;
        EXPECT_TRUE(box->picture.SetFileBytes(SquareAndCircleWmf()));
        page->AddObject(std::move(box));
        auto filled = std::make_unique<CRichGraph>(kRectangle);
        filled->rect = CRect{50, 1000, 950, 1500};
        filled->fillKind = FILL_PICTURE;
        filled->picPlacement = PP_STRETCH;
        EXPECT_TRUE(filled->picture.SetFileBytes(GreenBandEmf()));
        page->AddObject(std::move(filled));
    }
    auto plain = std::make_unique<CRichGraph>(kRectangle);
    plain->rect = CRect{1100, 50, 2000, 700};
    plain->fillKind = FILL_COLOR;
    plain->fillColor = 0xFF0000;
    page->AddObject(std::move(plain));
    auto hatched = std::make_unique<CRichGraph>(kRectangle);
    hatched->rect = CRect{1100, 800, 2000, 1500};
    hatched->fillKind = FILL_HATCH;
    hatched->hatchIndex = 3;
    hatched->fillColor = 0x00FF00;
    page->AddObject(std::move(hatched));
    return WriteDocument(list);
}

// Pictures drawn with raster operations (red masked in, an XOR fill, an inversion, nothing:
// one per quadrant) among figures of other kinds: a picture box stretched over a yellow
// rectangle, an ellipse filled with the picture over a blue one, a picture box with the
// picture in its middle on the page, and around them text, hatches, a picture fill of
// another kind, a shadow and a wide arrow.
constexpr CRect kOnYellow{50, 50, 450, 450}, kOnBlue{550, 50, 950, 450}, kOnPage{50, 550, 450, 950};
constexpr std::int32_t kTextBox = 0, kPlainRectangle = 2, kEllipse = 10, kStar = 62, kRightArrowLine = 82;

plat::Bytes QuadrantsWmf() { return ToBytes(mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96)); }

void FillRasterOpPage(CViewPage& page) {
    auto rectangle = [&](CRect r, Colour fill) {
        auto g = std::make_unique<CRichGraph>(kPlainRectangle);
        g->rect = r;
        g->fillKind = FILL_COLOR;
        g->fillColor = fill;
        page.AddObject(std::move(g));
    };
    rectangle(kOnYellow, 0x00FFFF);
    auto box = std::make_unique<CPictureBox>();
    box->rect = kOnYellow;
    box->placement = PP_STRETCH;
    EXPECT_TRUE(box->picture.SetFileBytes(QuadrantsWmf()));
    page.AddObject(std::move(box));
    rectangle(kOnBlue, 0xFF0000);
    auto filled = std::make_unique<CRichGraph>(kEllipse);
    filled->rect = kOnBlue;
    filled->fillKind = FILL_PICTURE;
    filled->picPlacement = PP_STRETCH;
    EXPECT_TRUE(filled->picture.SetFileBytes(QuadrantsWmf()));
    page.AddObject(std::move(filled));
    auto middle = std::make_unique<CPictureBox>();
    middle->rect = kOnPage;
    middle->placement = PP_MIDDLE;
    EXPECT_TRUE(middle->picture.SetFileBytes(QuadrantsWmf()));
    page.AddObject(std::move(middle));

    auto text = std::make_unique<CRichGraph>(kTextBox);
    text->rect = CRect{1050, 50, 1450, 250};
    const std::string texts = std::string("\x01") + "raster" + std::string("\0\0", 2);
    text->SetProperty(PROPKEY_TEXTS, texts.data(), static_cast<std::uint16_t>(texts.size()));
    page.AddObject(std::move(text));
    auto hatched = std::make_unique<CRichGraph>(kEllipse);
    hatched->rect = CRect{1050, 300, 1450, 600};
    hatched->fillKind = FILL_HATCH;
    hatched->hatchIndex = 4;
    hatched->fillColor = 0x00FF00;
    page.AddObject(std::move(hatched));
    auto star = std::make_unique<CRichGraph>(kStar);
    star->rect = CRect{550, 550, 950, 950};
    star->fillKind = FILL_PICTURE;
    star->picPlacement = PP_TILE;
    EXPECT_TRUE(star->picture.SetFileBytes(picture_test::SolidGif(8, 8, qRgb(0, 0, 255))));
    page.AddObject(std::move(star));
    auto shadowed = std::make_unique<CRichGraph>(kRectangle);
    shadowed->rect = CRect{1050, 650, 1450, 950};
    shadowed->shadowDir = 2;
    page.AddObject(std::move(shadowed));
    auto arrow = std::make_unique<CRichGraph>(kRightArrowLine);
    arrow->rect = CRect{50, 1000, 1450, 1100};
    arrow->lineWidth = 80;
    page.AddObject(std::move(arrow));
}

plat::Bytes RasterOpPage() {
    CViewPageList list;
    FillRasterOpPage(*list.ResetToOnePage());
    return WriteDocument(list);
}

// The picture's quadrants inside `box` (pixels): red, ground ^ red, ~ground, ground.
void ExpectQuadrants(const QImage& image, QRect box, QRgb ground, const char* what) {
    const QRgb d = ground & 0xFFFFFF;
    const QRgb want[4] = {kRed, (d ^ 0xFF0000) | 0xFF000000, (~d & 0xFFFFFF) | 0xFF000000, ground | 0xFF000000};
    for (int i = 0; i < 4; ++i) {
        const int x = box.left() + box.width() * (1 + 2 * (i % 2)) / 4;
        const int y = box.top() + box.height() * (1 + 2 * (i / 2)) / 4;
        EXPECT_EQ(At(image, x, y), want[i]) << what << ", quadrant " << i << " at " << x << "," << y;
    }
}

QImage Render(const plat::Bytes& doc, int zoom) {
    PageRenderRequest request;
    request.size = QSize(800, 600);
    request.zoom = zoom;
    const PageRenderResult result = RenderDocumentPage(doc, request);
    EXPECT_FALSE(result.image.isNull()) << result.error.toStdString();
    return result.image;
}

}  // namespace

TEST(MetafilePictures, AreReadAsPicturesWithTheirNaturalSizeAndKeepTheirBytesWhenBroken) {
    CPic wmf;
    ASSERT_TRUE(wmf.SetFileBytes(SquareAndCircleWmf()));
    EXPECT_EQ(wmf.Format(), PictureFormat::Wmf);
    EXPECT_EQ(wmf.Width(), 2540);
    EXPECT_EQ(wmf.Height(), 2540);
    const QImage decoded = wmf.Decode(QSize(100, 50));
    ASSERT_EQ(decoded.size(), QSize(100, 50));
    EXPECT_EQ(At(decoded, 30, 15), kRed);
    EXPECT_EQ(At(decoded, 70, 35), kBlue);
    EXPECT_EQ(qAlpha(decoded.pixel(5, 5)), 0);  // what the picture leaves is transparent

    CPic emf;
    ASSERT_TRUE(emf.SetFileBytes(GreenBandEmf()));
    EXPECT_EQ(emf.Format(), PictureFormat::Emf);
    EXPECT_EQ(emf.Width(), 25400);

    plat::Bytes cut = SquareAndCircleWmf();
    cut.resize(cut.size() - 10);
    CPic broken;
    EXPECT_FALSE(broken.SetFileBytes(cut));
    EXPECT_FALSE(broken.HasPicture());
    EXPECT_EQ(broken.FileBytes(), cut);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(kWhite);
    plat::Dc dc(image);
    PictureDrawParams p;
    p.dc = &dc;
    p.width = p.height = 40;
    EXPECT_FALSE(broken.Draw(p));
}

TEST(MetafilePictures, PictureBoxesAndPictureFillsDrawAtTheSizeShown) {
    for (int zoom : {1000, 700}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(Page(true), zoom);
        ASSERT_FALSE(image.isNull());
        const double px = 96.0 / 254.0 * zoom / 1000.0;  // pixels per 0.1 mm
        const QRect left(0, 0, int(980 * px), image.height());
        // The box is 900 units square: the square and the circle are 360 units across each.
        const QRect red = Painted(image, kRed, left);
        const QRect blue = Painted(image, kBlue, left);
        ASSERT_FALSE(red.isEmpty());
        ASSERT_FALSE(blue.isEmpty());
        EXPECT_NEAR(red.width(), 360 * px, 3);
        EXPECT_NEAR(red.height(), 360 * px, 3);
        EXPECT_NEAR(blue.width(), 360 * px, 3);
        EXPECT_NEAR(red.left(), (50 + 90) * px, 3);
        EXPECT_NEAR(blue.left(), red.right() + 1, 2);
        EXPECT_NEAR(blue.top(), red.bottom() + 1, 2);
        // The fill is 900 x 500 units: the band is 540 x 100 of them.
        const QRect green = Painted(image, kGreen, QRect(0, int(990 * px), int(980 * px), int(520 * px)));
        ASSERT_FALSE(green.isEmpty());
        EXPECT_NEAR(green.width(), 540 * px, 3);
        EXPECT_NEAR(green.height(), 100 * px, 3);
        EXPECT_NEAR(green.left(), (50 + 180) * px, 3);
    }
}

TEST(MetafilePictures, FiguresPaintedAfterThePicturesAreUntouchedByThem) {
    for (int zoom : {1000, 1500}) {
        SCOPED_TRACE(zoom);
        const QImage with = Render(Page(true), zoom);
        const QImage without = Render(Page(false), zoom);
        ASSERT_FALSE(with.isNull());
        ASSERT_FALSE(without.isNull());
        const int from = int(1000 * 96.0 / 254.0 * zoom / 1000.0);
        EXPECT_EQ(with.copy(from, 0, with.width() - from, with.height()),
                  without.copy(from, 0, without.width() - from, without.height()));
        EXPECT_NE(with, without);
    }
}

TEST(MetafilePictures, RasterOperationsActOnWhatLiesUnderThePicture) {
    for (int zoom : {1000, 700, 1500}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(RasterOpPage(), zoom);
        ASSERT_FALSE(image.isNull());
        const double px = 96.0 / 254.0 * zoom / 1000.0;  // pixels per 0.1 mm
        auto pixels = [px](CRect r) {
            return QRect(QPoint(int(r.left * px), int(r.top * px)), QPoint(int(r.right * px), int(r.bottom * px)));
        };
        ExpectQuadrants(image, pixels(kOnYellow), 0xFFFFFF00, "picture box on yellow");
        ExpectQuadrants(image, pixels(kOnBlue), kBlue, "ellipse filled on blue");
        // In its middle at its natural size (40 pixels at 100 %), on the white page.
        const int side = 40 * zoom / 1000;
        const QRect middle(pixels(kOnPage).center() - QPoint(side / 2, side / 2), QSize(side, side));
        ExpectQuadrants(image, middle, kWhite, "picture box on the page");
    }
}

TEST(MetafilePictures, RasterOperationPicturesLeaveTheirNeighboursAsTheyAre) {
    CViewPageList without;
    CViewPage* page = without.ResetToOnePage();
    FillRasterOpPage(*page);
    // The same page with pictures that draw nothing.
    for (int i = 0; i < page->ObjectCount(); ++i) {
        if (auto* box = dynamic_cast<CPictureBox*>(page->ObjectAt(i))) box->picture.Clear();
        if (auto* g = dynamic_cast<CRichGraph*>(page->ObjectAt(i)); g && g->picture.Format() == PictureFormat::Wmf)
            g->picture.Clear();
    }
    const QImage with = Render(RasterOpPage(), 1000);
    const QImage plain = Render(WriteDocument(without), 1000);
    ASSERT_FALSE(with.isNull());
    const int from = int(1000 * 96.0 / 254.0);
    EXPECT_EQ(with.copy(from, 0, with.width() - from, with.height()), plain.copy(from, 0, plain.width() - from, plain.height()));
    const int below = int(1000 * 96.0 / 254.0);
    EXPECT_EQ(with.copy(0, below, with.width(), with.height() - below), plain.copy(0, below, plain.width(), plain.height() - below));
}

// In a window that shows part of the page: scrolled, and repainted a strip at a time.
class RasterOpViewTest : public viewtest::ViewTest {};

TEST_F(RasterOpViewTest, AScrolledViewAndAPartialRepaintShowTheSamePixels) {
    view->resize(300, 220);
    FillRasterOpPage(Page());
    view->UpdateScrollRanges();
    const QImage whole = view->RenderClientArea();
    ASSERT_FALSE(whole.isNull());
    const QPoint yellow = PixelOf({kOnYellow.left, kOnYellow.top});
    ExpectQuadrants(whole, QRect(yellow, PixelOf({kOnYellow.right, kOnYellow.bottom})), 0xFFFFFF00, "unscrolled");

    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    ASSERT_GT(v->maximum(), 0);
    h->setValue(h->value() + 1);
    v->setValue(v->value() + 1);
    const QPoint shift = yellow - PixelOf({kOnYellow.left, kOnYellow.top});
    ASSERT_GT(shift.x(), 0);
    ASSERT_GT(shift.y(), 0);
    const QImage scrolled = view->RenderClientArea();
    const QRect overlap = whole.rect().adjusted(shift.x(), shift.y(), 0, 0);
    EXPECT_EQ(scrolled.copy(overlap.translated(-shift)), whole.copy(overlap));
    ExpectQuadrants(scrolled, QRect(PixelOf({kOnYellow.left, kOnYellow.top}), PixelOf({kOnYellow.right, kOnYellow.bottom})),
                    0xFFFFFF00, "scrolled");

    // A strip across the pictures, painted alone, as an exposed strip is.
    QImage strip(view->viewport()->size(), QImage::Format_RGB32);
    strip.fill(Qt::white);
    plat::Dc dc(strip);
    const QRect part(13, 21, 251, 37);
    view->PaintClient(dc, part);
    EXPECT_EQ(strip.copy(part), scrolled.copy(part));
}
