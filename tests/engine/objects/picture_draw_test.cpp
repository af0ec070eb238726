// Pictures, gradients and monochrome bitmaps drawn on an image, checked pixel by pixel.
#include "engine/objects/picture.h"
#include "engine/objects/picture_cache.h"
#include "picture_support.h"
#include "platform/dc.h"
#include "tests/platform/metafile_fixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace picture_test;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// RGB32 has no stored transparency, so what a test reads back is the colour left on the canvas.
QImage Canvas(int w, int h, QRgb fill = kWhite) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The alpha byte is forced to 0xFF so that a comparison with the opaque constants depends on the
// colour alone.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// The bounding box of every pixel that is not `ground`.
QRect Painted(const QImage& image, QRgb ground = kWhite) {
    // Starts as a null rectangle, which united with a pixel gives just that pixel. An image with
    // nothing painted therefore returns QRect(), the value the draws-nothing checks compare with.
    // The box tells the extent only: a hole inside it goes unnoticed, which is why tests also
    // probe single pixels.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != ground) box |= QRect(x, y, 1, 1);
    return box;
}

CPic PictureOf(const QImage& image) {
    CPic pic;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a void function.
    EXPECT_TRUE(pic.SetFileBytes(Encode(image, "BMP")));
    return pic;
}

// Sets the context, the destination and the placement only. Clip, source part, zoom, background
// and raster operation keep the defaults of PictureDrawParams until a test changes them.
PictureDrawParams Params(plat::Dc& dc, int x, int y, int w, int h, int placement) {
    PictureDrawParams p;
    p.dc = &dc;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.placement = placement;
    return p;
}

}  // namespace

TEST(GradientDraw, RedToBlueAcrossAHundredPixels) {
    QImage image = Canvas(100, 10);
    plat::Dc dc(image);
    // plat::Colour keeps red in the low byte, the reverse of QRgb, so 0x0000FF is red here and
    // 0xFF0000 is blue.
    const plat::Colour stops[] = {0x0000FF, 0xFF0000};
    CCtPic gradient;
    ASSERT_TRUE(gradient.DrawGradient(dc, plat::Rect{0, 0, 100, 10}, nullptr, 2, stops, 2, plat::SRCCOPY));
    EXPECT_EQ(QColor(image.pixel(0, 5)), QColor(255, 0, 0));
    // The ramp divides by the width, not by the width less one. At x = 50 blue is 255 * 50 / 100 =
    // 127 and red the remaining 128; at x = 99 blue is 252, so the last column stops short of pure
    // blue.
    EXPECT_EQ(QColor(image.pixel(50, 5)), QColor(128, 0, 127));
    EXPECT_EQ(QColor(image.pixel(99, 5)), QColor(3, 0, 252));
    EXPECT_EQ(gradient.Direction(), 0);  // the tiles are thrown away afterwards
}

TEST(GradientDraw, TilesJoinWithoutSeamsAndRespectTheClip) {
    const plat::Colour stops[] = {0x000000, 0x00FF00, 0xFFFFFF};
    for (int direction : {1, -1, 2, -2, 3, -3, 4, -4}) {
        SCOPED_TRACE(direction);
        QImage image = Canvas(140, 90);
        plat::Dc dc(image);
        CCtPic gradient;
        ASSERT_TRUE(gradient.DrawGradient(dc, plat::Rect{10, 10, 130, 80}, nullptr, direction, stops, 3, plat::SRCCOPY));
        CCtPic whole;
        // The reference is the same gradient rendered in one piece at 120 x 70. Tiles that started
        // at a wrong phase or left a gap would differ from it in at least one pixel.
        ASSERT_TRUE(whole.RenderGradient(direction, 120, 70, stops, 3));
        EXPECT_EQ(image.copy(10, 10, 120, 70), whole.MakeBitmap());
        // The last stop has the canvas's own white, so a full 120 x 70 box also shows that no edge
        // row or column came out entirely white.
        EXPECT_EQ(Painted(image, kWhite), QRect(10, 10, 120, 70));
    }

    QImage image = Canvas(140, 90);
    plat::Dc dc(image);
    // plat::Rect holds left, top, right, bottom with the last two exclusive, while QRect takes a
    // width and a height: 40 to 70 by 30 to 50 is the 30 x 20 box expected below.
    const plat::Rect clip{40, 30, 70, 50};
    CCtPic gradient;
    ASSERT_TRUE(gradient.DrawGradient(dc, plat::Rect{10, 10, 130, 80}, &clip, 2, stops, 3, plat::SRCCOPY));
    EXPECT_EQ(Painted(image, kWhite), QRect(40, 30, 30, 20));
}

TEST(GradientDraw, RefusesWhatCannotBeDrawn) {
    QImage image = Canvas(20, 20);
    plat::Dc dc(image);
    const plat::Colour stops[] = {0x000000, 0xFFFFFF};
    CCtPic gradient;
    // The refusals in turn: direction 0, direction 9, a single stop, and a rectangle whose left
    // equals its right. All four share one canvas, so the final check covers them together.
    EXPECT_FALSE(gradient.DrawGradient(dc, plat::Rect{0, 0, 20, 20}, nullptr, 0, stops, 2, plat::SRCCOPY));
    EXPECT_FALSE(gradient.DrawGradient(dc, plat::Rect{0, 0, 20, 20}, nullptr, 9, stops, 2, plat::SRCCOPY));
    EXPECT_FALSE(gradient.DrawGradient(dc, plat::Rect{0, 0, 20, 20}, nullptr, 2, stops, 1, plat::SRCCOPY));
    EXPECT_FALSE(gradient.DrawGradient(dc, plat::Rect{5, 5, 5, 20}, nullptr, 2, stops, 2, plat::SRCCOPY));
    EXPECT_EQ(Painted(image), QRect());
}

TEST(PictureDraw, FitCentreOfAWidePictureInASquare) {
    CPic pic = PictureOf(Solid(200, 100, kRed));
    QImage image = Canvas(100, 100);
    plat::Dc dc(image);
    ASSERT_TRUE(pic.Draw(Params(dc, 0, 0, 100, 100, PP_FIT_CENTRE)));
    // The width limits the scale: 100 / 200 = 0.5 gives 100 x 50, and (100 - 50) / 2 = 25 rows
    // stay free above. The two-point QRect includes its last point, hence rows 25 to 74.
    EXPECT_EQ(Painted(image), QRect(QPoint(0, 25), QPoint(99, 74)));
    EXPECT_EQ(At(image, 50, 24), kWhite);
    EXPECT_EQ(At(image, 50, 25), kRed);
    EXPECT_EQ(At(image, 50, 74), kRed);
    EXPECT_EQ(At(image, 50, 75), kWhite);
}

TEST(PictureDraw, EachPlacementPaintsItsPlace) {
    struct Case {
        std::int32_t placement;
        std::int32_t zoom;
        QRect painted;
    };
    // A 40 x 20 picture into a 100 x 60 destination at (10, 5) of a 120 x 80 canvas.
    const Case cases[] = {
        {PP_STRETCH, 0, {10, 5, 100, 60}},
        {PP_TOP_LEFT, 0, {10, 5, 40, 20}},
        {PP_TOP_CENTRE, 0, {40, 5, 40, 20}},
        {PP_TOP_RIGHT, 0, {70, 5, 40, 20}},
        {PP_MIDDLE_LEFT, 0, {10, 25, 40, 20}},
        {PP_MIDDLE, 0, {40, 25, 40, 20}},
        {PP_MIDDLE_RIGHT, 0, {70, 25, 40, 20}},
        {PP_BOTTOM_LEFT, 0, {10, 45, 40, 20}},
        {PP_BOTTOM_CENTRE, 0, {40, 45, 40, 20}},
        {PP_BOTTOM_RIGHT, 0, {70, 45, 40, 20}},
        {PP_TILE, 0, {10, 5, 100, 60}},
        {PP_FIT_TILE, 0, {10, 5, 100, 60}},
        {PP_FIT_CENTRE, 0, {10, 10, 100, 50}},
        {PP_MIDDLE, 2000, {20, 15, 80, 40}},
        {PP_TOP_LEFT, 500, {10, 5, 20, 10}},
    };
    // Zoom counts in thousandths, and 0 leaves the size to the placement. In the middle, x = 10 +
    // (100 - 40) / 2 = 40 and y = 5 + (60 - 20) / 2 = 25; at zoom 2000 the picture is 80 x 40 and
    // starts at (20, 15). The centred fit scales by the smaller of 100 / 40 and 60 / 20, so 2.5
    // gives 100 x 50 with 5 rows free above.
    CPic pic = PictureOf(Solid(40, 20, kRed));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "placement " << c.placement << " zoom " << c.zoom);
        QImage image = Canvas(120, 80);
        plat::Dc dc(image);
        PictureDrawParams p = Params(dc, 10, 5, 100, 60, c.placement);
        p.zoomX = p.zoomY = c.zoom;
        ASSERT_TRUE(pic.Draw(p));
        EXPECT_EQ(Painted(image), c.painted);
        EXPECT_EQ(At(image, c.painted.center().x(), c.painted.center().y()), kRed);
    }
}

TEST(PictureDraw, TilesRepeatFromTheDestinationsTopLeft) {
    QImage picture = Solid(40, 20, kRed);
    // One blue pixel marks the corner of each tile; in a plain red picture the start of a repeat
    // could not be seen.
    picture.setPixel(0, 0, kBlue);
    CPic pic = PictureOf(picture);
    QImage image = Canvas(120, 80);
    plat::Dc dc(image);
    ASSERT_TRUE(pic.Draw(Params(dc, 10, 5, 100, 60, PP_TILE)));
    // Three tiles fill the height exactly, but only two and a half fit the width: the third column
    // starts at x = 90 and is cut at 110, which the box check after the loops confirms.
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 3; ++tx) {
            EXPECT_EQ(At(image, 10 + 40 * tx, 5 + 20 * ty), kBlue) << tx << "," << ty;
            EXPECT_EQ(At(image, 11 + 40 * tx, 5 + 20 * ty), kRed) << tx << "," << ty;
        }
    }
    EXPECT_EQ(Painted(image), QRect(10, 5, 100, 60));

    // With a clip only the tiles that meet it are drawn, whole.
    QImage clipped = Canvas(120, 80);
    plat::Dc cdc(clipped);
    PictureDrawParams p = Params(cdc, 10, 5, 100, 60, PP_TILE);
    // This small clip lies inside the second tile of the second row, which starts at (10 + 40, 5 +
    // 20) = (50, 25). The field chooses tiles and does not trim them, so the full 40 x 20 is
    // painted; cutting at pixels is the work of the context's own clip region.
    p.clip = plat::Rect{55, 30, 60, 35};
    ASSERT_TRUE(pic.Draw(p));
    EXPECT_EQ(Painted(clipped), QRect(50, 25, 40, 20));
}

TEST(PictureDraw, ASourcePartAndTheNaturalSize) {
    QImage picture = Solid(40, 20, kRed);
    // The temporary painter ends with this statement, so the painting is finished before the image
    // is encoded.
    QPainter(&picture).fillRect(20, 0, 20, 20, QColor(kBlue));
    CPic pic = PictureOf(picture);

    QImage image = Canvas(100, 60);
    plat::Dc dc(image);
    PictureDrawParams p = Params(dc, 0, 0, 100, 60, PP_STRETCH);
    // Only the left edge of the source part is given, so it runs on to the picture's right edge:
    // the blue half, 20 x 20, fills the destination. With blue as the ground, an empty box means
    // that no red leaked in at the seam.
    p.srcX = 20;
    ASSERT_TRUE(pic.Draw(p));
    EXPECT_EQ(Painted(image, kBlue), QRect());

    // No destination size: the natural size at the given point.
    QImage natural = Canvas(100, 60);
    plat::Dc ndc(natural);
    ASSERT_TRUE(pic.Draw(Params(ndc, 7, 9, 0, 0, PP_MIDDLE)));
    EXPECT_EQ(Painted(natural), QRect(7, 9, 40, 20));

    // A source part past the picture's edge shows nothing.
    p.srcX = 40;
    EXPECT_FALSE(pic.Draw(p));
}

TEST(PictureDraw, FollowsTheMapping) {
    CPic pic = PictureOf(Solid(40, 20, kRed));
    QImage image = Canvas(120, 80);
    plat::Dc dc(image);
    // Logical units of 0.5 pixel, origin moved by (10, 20) pixels.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    // Two logical units make one pixel, so the destination of 200 x 100 units covers 100 x 50
    // pixels. The picture still lands at its own 40 x 20 pixels: the mapping moves and sizes the
    // destination, not the natural size of the picture.
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetViewportOrg(10, 20);
    ASSERT_TRUE(pic.Draw(Params(dc, 0, 0, 200, 100, PP_TOP_LEFT)));
    EXPECT_EQ(Painted(image), QRect(10, 20, 40, 20));
    // The context comes back as it was.
    EXPECT_EQ(dc.GetMapMode(), plat::MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportOrg(), (plat::Point{10, 20}));
}

TEST(PictureDraw, TheBackgroundShowsUnderTransparentPixels) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, kRed);
    CPic pic;
    // Stored as an icon so that the transparency survives the encoding.
    ASSERT_TRUE(pic.SetFileBytes(Encode(picture, "ico")));
    struct Case {
        plat::Colour background;
        QRgb shown;
    };
    // Without a background colour the transparent pixels turn white; the blue canvas does not show
    // through them. Pixel (4, 4) lies just outside the 4 x 4 picture and must stay blue in both
    // cases.
    for (const Case& c : {Case{0x00FF00, 0xFF00FF00}, Case{PICTURE_NO_BACKGROUND, kWhite}}) {
        QImage image = Canvas(10, 10, kBlue);
        plat::Dc dc(image);
        PictureDrawParams p = Params(dc, 0, 0, 10, 10, PP_TOP_LEFT);
        p.background = c.background;
        ASSERT_TRUE(pic.Draw(p));
        EXPECT_EQ(At(image, 0, 0), kRed);
        EXPECT_EQ(At(image, 3, 3), c.shown);
        EXPECT_EQ(At(image, 4, 4), kBlue);
    }
}

TEST(PictureDraw, UndecodablePicturesDrawNothing) {
    CPic pic;
    // Refused bytes must leave the object in a state that can still be asked to draw, and it then
    // answers false like the default-constructed picture below.
    EXPECT_FALSE(pic.SetFileBytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0}));
    QImage image = Canvas(10, 10);
    plat::Dc dc(image);
    EXPECT_FALSE(pic.Draw(Params(dc, 0, 0, 10, 10, PP_STRETCH)));
    EXPECT_FALSE(CPic().Draw(Params(dc, 0, 0, 10, 10, PP_STRETCH)));
    EXPECT_EQ(Painted(image), QRect());
}

TEST(MonoDraw, CopiesAtPixelSizeAndStretchesByTheZoom) {
    // 3 x 2 pixels: set bits at (0, 0) and (2, 1).
    CPCXPic pcx;
    // Each row is padded to 16 bits and the high bit is the leftmost pixel: 0x80 sets x = 0 in the
    // first row, 0x20 sets x = 2 in the second.
    pcx.SetBits(3, 2, {0x80, 0x00, 0x20, 0x00});
    // The operation keeps destination AND NOT source. A set bit counts as white, so yellow &
    // ~white = black; a clear bit counts as black and returns the destination.
    constexpr std::uint32_t kAndNotSource = 0x220326;
    constexpr QRgb kYellow = 0xFFFFFF00;
    constexpr QRgb kBlack = 0xFF000000;

    QImage image = Canvas(20, 20, kYellow);
    plat::Dc dc(image);
    ASSERT_TRUE(pcx.Draw(dc, 5, 6, 1000, 1000, kAndNotSource));
    // Set bits come out black, clear bits leave the page as it was.
    EXPECT_EQ(Painted(image, kYellow), QRect(5, 6, 3, 2));
    EXPECT_EQ(At(image, 5, 6), kBlack);
    EXPECT_EQ(At(image, 7, 7), kBlack);
    EXPECT_EQ(At(image, 6, 6), kYellow);

    QImage zoomed = Canvas(20, 20, kYellow);
    plat::Dc zdc(zoomed);
    ASSERT_TRUE(pcx.Draw(zdc, 5, 6, 2000, 2000, kAndNotSource));
    EXPECT_EQ(Painted(zoomed, kYellow), QRect(5, 6, 6, 4));
    // At twice the size each bit covers 2 x 2 pixels. Bit (2, 1) starts at (5 + 4, 6 + 2) = (9, 8)
    // and ends at (10, 9), so the next list can test (11, 9) as the first column beyond it.
    for (QPoint p : {QPoint(5, 6), QPoint(6, 7), QPoint(9, 8), QPoint(10, 9)}) EXPECT_EQ(At(zoomed, p.x(), p.y()), kBlack);
    for (QPoint p : {QPoint(7, 6), QPoint(8, 7), QPoint(5, 8), QPoint(11, 9)}) EXPECT_EQ(At(zoomed, p.x(), p.y()), kYellow);

    // A plain copy shows both colours of the context.
    QImage copied = Canvas(20, 20, kYellow);
    plat::Dc cdc(copied);
    ASSERT_TRUE(pcx.Draw(cdc, 0, 0, 1000, 1000, 0));
    EXPECT_EQ(At(copied, 0, 0), kWhite);
    EXPECT_EQ(At(copied, 1, 0), kBlack);
    EXPECT_EQ(Painted(copied, kYellow), QRect(0, 0, 3, 2));
}

TEST(MonoDraw, APageSizedScanIsDrawn) {
    // More pixels than 2^24, as a page scanned at 600 dpi has: the bits are all there, so
    // the picture is shown wherever it lands on the target.
    constexpr std::int32_t kSide = 4100;
    // Rows are whole 16-bit words: (4100 + 15) / 16 = 257 words, or 514 bytes.
    const std::size_t stride = (kSide + 15) / 16 * 2;
    plat::Bytes bits(stride * kSide, 0);
    auto setBit = [&](int x, int y) { bits[static_cast<std::size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8); };
    setBit(3, 5);
    setBit(4095, 4099);
    CPCXPic pcx;
    // The buffer is moved away here, so setBit, which refers to it, must not be called after this
    // line.
    pcx.SetBits(kSide, kSide, std::move(bits));
    constexpr std::uint32_t kAndNotSource = 0x220326;
    constexpr QRgb kBlack = 0xFF000000;

    struct Case {
        const char* what;
        int x, y, zoom;
        QPoint black;
    };
    // The far corner brings the second dot into view at (4095 - 4080, 4099 - 4090) = (15, 9). At
    // half size the first dot goes from (3, 5) to (1, 2) and must survive the reduction. In each
    // case the other dot falls off the canvas, so exactly one black pixel is expected.
    const Case cases[] = {
        {"top-left corner", 0, 0, 1000, QPoint(3, 5)},
        {"far corner", -4080, -4090, 1000, QPoint(15, 9)},
        {"half size", 0, 0, 500, QPoint(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = Canvas(20, 20);
        plat::Dc dc(image);
        ASSERT_TRUE(pcx.Draw(dc, c.x, c.y, c.zoom, c.zoom, kAndNotSource));
        EXPECT_EQ(Painted(image), QRect(c.black, QSize(1, 1)));
        EXPECT_EQ(At(image, c.black.x(), c.black.y()), kBlack);
    }
}

TEST(MonoDraw, TheContextsClipOnlyCutsWhatIsShown) {
    // A 13 x 9 checkerboard of uneven cells, stretched by zooms that do not divide evenly.
    CPCXPic pcx;
    plat::Bytes bits(2 * 9, 0);
    // Cells are 2 pixels wide and 3 high, so neither 13 nor the zooms line up with them, and a
    // source pixel picked one off shows up as a difference.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            if ((x / 2 + y / 3) % 2) bits[static_cast<std::size_t>(y) * 2 + x / 8] |= 0x80 >> (x % 8);
    pcx.SetBits(13, 9, bits);
    for (int zoom : {1000, 2000, 1700, 650}) {
        SCOPED_TRACE(zoom);
        QImage whole = Canvas(40, 30, 0xFFFFFF00);
        QImage part = Canvas(40, 30, 0xFFFFFF00);
        // The window lies inside the bitmap even at the smallest zoom, where it covers x 3 to 10
        // and y 2 to 7. Only then can the painted box equal the window for every zoom.
        const QRect window(5, 3, 5, 3);
        for (QImage* image : {&whole, &part}) {
            plat::Dc dc(*image);
            if (image == &part) dc.SelectClipRgn(QRegion(window));
            ASSERT_TRUE(pcx.Draw(dc, 3, 2, zoom, zoom, 0));
        }
        EXPECT_EQ(part.copy(window), whole.copy(window));
        EXPECT_EQ(Painted(part, 0xFFFFFF00), window);
        // The stretched size is rounded to the nearest pixel: at zoom 1700, 13 columns give 22600
        // / 1000 = 22; at 650 they give 8950 / 1000 = 8.
        EXPECT_EQ(Painted(whole, 0xFFFFFF00).size(), QSize((13 * zoom + 500) / 1000, (9 * zoom + 500) / 1000));
    }
}

TEST(PictureDraw, TheContextsClipOnlyCutsWhatIsShown) {
    QImage picture = Solid(40, 20, kRed);
    // The off-centre blue patch gives the picture a pattern, so a clipped draw that begins at the
    // wrong source pixel differs from the whole one.
    QPainter(&picture).fillRect(5, 3, 10, 4, QColor(kBlue));
    CPic pic = PictureOf(picture);
    struct Case {
        std::int32_t placement;
        std::int32_t zoom;
        std::uint32_t rop;
    };
    // Tiles smaller and larger than the visible part, and a stretch copied through a raster operation.
    const Case cases[] = {
        {PP_TILE, 0, 0}, {PP_TILE, 2000, 0}, {PP_TILE, 700, 0}, {PP_MIDDLE, 3000, 0},
        {PP_STRETCH, 0, plat::SRCCOPY}, {PP_FIT_TILE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "placement " << c.placement << " zoom " << c.zoom);
        QImage whole = Canvas(120, 80);
        QImage part = Canvas(120, 80);
        const QRect window(37, 21, 30, 17);
        for (QImage* image : {&whole, &part}) {
            plat::Dc dc(*image);
            if (image == &part) dc.SelectClipRgn(QRegion(window));
            PictureDrawParams p = Params(dc, 10, 5, 100, 60, c.placement);
            p.zoomX = p.zoomY = c.zoom;
            p.rop = c.rop;
            ASSERT_TRUE(pic.Draw(p));
        }
        // Restricting the work to the visible part must not change the scaling or the tile phase:
        // inside the window both images have to agree pixel for pixel.
        EXPECT_EQ(part.copy(window), whole.copy(window));
        EXPECT_EQ(Painted(part), window);
    }
}

TEST(PictureDraw, RectanglesFromBrokenRecordsDrawNothing) {
    CPic pic = PictureOf(Solid(4, 4, kRed));
    QImage image = Canvas(10, 10);
    plat::Dc dc(image);
    // The right edge still fits in 32 bits here, but tiles of 4 pixels would number over 500
    // million in a single row. In the next call the right edge itself, 0x7FFFFFF0 + 100, exceeds
    // the range.
    EXPECT_FALSE(pic.Draw(Params(dc, -5, -5, 0x7FFFFFF0, 0x7FFFFFF0, PP_TILE)));
    EXPECT_FALSE(pic.Draw(Params(dc, 0x7FFFFFF0, 0, 100, 100, PP_MIDDLE)));
    const plat::Colour stops[] = {0x000000, 0xFFFFFF};
    CCtPic gradient;
    // Each edge is a valid 32-bit value, yet their distance, 0xFFFFFFFE, is too large for a signed
    // width.
    EXPECT_FALSE(gradient.DrawGradient(dc, plat::Rect{-0x7FFFFFFF, 0, 0x7FFFFFFF, 10}, nullptr, 2, stops, 2, plat::SRCCOPY));
    EXPECT_EQ(Painted(image), QRect());
}

// A drawing whose raster operations read what they are drawn on (red masked in, an XOR fill,
// an inversion, nothing; one per quadrant): straight onto the destination when stretched,
// onto the background everywhere else.
TEST(PictureDraw, RasterOperationsOfADrawingActOnWhatItIsDrawnOn) {
    const mftest::Bytes file = mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96);
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(plat::Bytes(file.begin(), file.end())));
    // Guards the rest of the test: a picture that did not report reading its destination would not
    // exercise the case meant here.
    ASSERT_TRUE(pic.ReadsDestination());
    constexpr QRgb kYellow = 0xFFFFFF00;
    struct Case {
        const char* what;
        std::int32_t placement;
        plat::Colour background;
        std::uint32_t rop;
        QRgb ground;  // what the picture's operations find
        QRect box;    // where the picture lands
    };
    // Stretching reaches the canvas's yellow only with raster operation 0; with an explicit copy
    // the drawing's operations find white instead. Where a background is set they find that
    // colour, and 0xFF0000 is blue in plat::Colour order.
    const Case cases[] = {
        {"stretched", PP_STRETCH, PICTURE_NO_BACKGROUND, 0, kYellow, {10, 5, 80, 60}},
        {"stretched with a copy", PP_STRETCH, PICTURE_NO_BACKGROUND, plat::SRCCOPY, kWhite, {10, 5, 80, 60}},
        {"top left", PP_TOP_LEFT, PICTURE_NO_BACKGROUND, 0, kWhite, {10, 5, 40, 40}},
        {"middle, green background", PP_MIDDLE, 0x00FF00, 0, 0xFF00FF00, {30, 15, 40, 40}},
        {"tiled", PP_TILE, 0xFF0000, 0, kBlue, {10, 5, 40, 40}},
        {"tiled, second tile", PP_TILE, 0xFF0000, 0, kBlue, {50, 5, 40, 40}},
        {"fitted", PP_FIT_CENTRE, PICTURE_NO_BACKGROUND, 0, kWhite, {20, 5, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = Canvas(100, 70, kYellow);
        plat::Dc dc(image);
        PictureDrawParams p = Params(dc, 10, 5, 80, 60, c.placement);
        p.background = c.background;
        p.rop = c.rop;
        ASSERT_TRUE(pic.Draw(p));
        // Alpha is dropped before the XOR and the inversion and put back afterwards, so that they
        // act on colour alone. Over yellow, 0xFFFF00 ^ 0xFF0000 gives green and the inversion
        // gives blue.
        const QRgb d = c.ground & 0xFFFFFF;
        // A quarter of the box leads to the centre of the first quadrant and three quarters to
        // that of the last. For the 80 x 60 box at (10, 5) the samples are at x 30 and 70, y 20
        // and 50, well away from the scaled seams.
        const QPoint q(c.box.width() / 4, c.box.height() / 4);
        const QPoint tl = c.box.topLeft() + q, br = c.box.topLeft() + 3 * q;
        EXPECT_EQ(At(image, tl.x(), tl.y()), kRed);
        EXPECT_EQ(At(image, br.x(), tl.y()), (d ^ 0xFF0000) | 0xFF000000);
        EXPECT_EQ(At(image, tl.x(), br.y()), (~d & 0xFFFFFF) | 0xFF000000);
        EXPECT_EQ(At(image, br.x(), br.y()), c.ground);
    }

    // The right half of the picture stretched over the destination: the XOR fill above, and
    // below it the quadrant that keeps the destination.
    QImage image = Canvas(100, 70, kYellow);
    plat::Dc dc(image);
    PictureDrawParams p = Params(dc, 10, 5, 80, 60, PP_STRETCH);
    p.srcX = 20;
    ASSERT_TRUE(pic.Draw(p));
    // The right half fills the whole width, so the border between its two quadrants runs at y = 5
    // + 30 = 35: both points above it show the XOR result, both below it the untouched yellow.
    EXPECT_EQ(At(image, 15, 10), 0xFF00FF00u);
    EXPECT_EQ(At(image, 85, 30), 0xFF00FF00u);
    EXPECT_EQ(At(image, 15, 40), kYellow);
    EXPECT_EQ(At(image, 85, 60), kYellow);
}

TEST(PictureDraw, ADrawingOnItsDestinationIsDecodedOnceForEveryDestination) {
    const mftest::Bytes file = mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96);
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(plat::Bytes(file.begin(), file.end())));
    PictureCache& cache = PictureCache::Instance();
    // The cache is shared by the whole program, so it is emptied first; otherwise layers left by
    // an earlier test could serve the first draw.
    cache.Clear();
    std::uint64_t decodes = 0;
    // Yellow comes back after another ground, so a result kept for one destination and wrongly
    // reused for the next would show in the colours.
    for (QRgb ground : {0xFFFFFF00u, 0xFF123456u, 0xFFFFFF00u, kWhite}) {
        SCOPED_TRACE(ground);
        QImage image = Canvas(40, 40, ground);
        plat::Dc dc(image);
        ASSERT_TRUE(pic.Draw(Params(dc, 0, 0, 40, 40, PP_STRETCH)));
        const QRgb d = ground & 0xFFFFFF;
        EXPECT_EQ(At(image, 30, 10), (d ^ 0xFF0000) | 0xFF000000);
        EXPECT_EQ(At(image, 10, 30), (~d & 0xFFFFFF) | 0xFF000000);
        EXPECT_EQ(At(image, 30, 30), ground);
        // The counter's value after the first draw is the baseline, so the test does not fix how
        // many decodes that draw needs, only that later ones add none.
        if (decodes == 0) decodes = cache.Decodes();
        EXPECT_EQ(cache.Decodes(), decodes);  // the first destination's decode serves them all
    }
    // A copy of the figure's picture shares the decoded layers.
    CPic copy = pic;
    QImage image = Canvas(40, 40, kBlue);
    plat::Dc dc(image);
    ASSERT_TRUE(copy.Draw(Params(dc, 0, 0, 40, 40, PP_STRETCH)));
    // The copy is drawn over a new ground, blue, whose inversion is yellow: the layers are shared,
    // but the result is worked out for this canvas.
    EXPECT_EQ(At(image, 10, 30), 0xFFFFFF00u);
    EXPECT_EQ(cache.Decodes(), decodes);
}
