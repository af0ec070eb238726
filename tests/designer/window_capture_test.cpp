// The BMP bytes printing captures a window into, and the capture of a shown widget.

#include "designer/window_capture.h"
#include "settings_fixture.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdint>

namespace {

// Reads four bytes as a little-endian number. The top byte is cast before its shift because b[at +
// 3] promotes to a signed int, and a value of 0x80 or more moved up 24 places would reach the sign
// bit.
std::uint32_t U32(const plat::Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Wraps the image in a CaptureBitmap and returns the file bytes written for it. The default of 24
// bits gives three bytes a pixel, so rows may need padding.
plat::Bytes BmpOf(const QImage& image, int bitCount = 24) {
    ds::WindowCapture capture;
    ds::CaptureBitmap b{image, bitCount};
    return capture.BitmapToBmpBytes(&b);
}

}  // namespace

TEST(BmpBytes, A101By51ImageHasTheFieldsOfTheCapturedClientArea) {
    QImage image(101, 51, QImage::Format_RGB32);
    image.fill(Qt::white);
    const plat::Bytes b = BmpOf(image);
    // A row is 101 * 3 = 303 bytes, padded to 304. 51 rows make 15504 bytes, and the 58 bytes
    // before them bring the file to 15562.
    ASSERT_EQ(b.size(), 15562u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), 15562u);
    EXPECT_EQ(U32(b, 6), 0u);
    // The pixels start after the 14 byte file header and the 44 bytes that the info header's size
    // field counts: 14 + 44 = 58.
    EXPECT_EQ(U32(b, 10), 58u);
    EXPECT_EQ(U32(b, 14), 44u);
    EXPECT_EQ(U32(b, 18), 101u);
    EXPECT_EQ(U32(b, 22), 51u);
    EXPECT_EQ(b[26] | (b[27] << 8), 1);
    EXPECT_EQ(b[28] | (b[29] << 8), 24);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), 15504u);
    EXPECT_EQ(U32(b, 54), 0u);  // the 4 zero bytes the size field 44 counts
    // Row padding: 303 bytes of pixels and one zero byte.
    EXPECT_EQ(b[58 + 302], 0xFF);
    EXPECT_EQ(b[58 + 303], 0);
}

TEST(BmpBytes, AFourColourImageGivesBottomUpBgrRows) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(0x12, 0x34, 0x56));
    const plat::Bytes b = BmpOf(image);
    // Two pixels take 6 bytes, padded to 8, so two rows give 16.
    ASSERT_EQ(b.size(), 58u + 16u);
    const plat::Bytes bits(b.begin() + 58, b.end());
    const plat::Bytes expected{0xFF, 0, 0, 0x56, 0x34, 0x12, 0, 0,  // bottom row: blue, #123456
                               0, 0, 0xFF, 0, 0xFF, 0, 0, 0};       // top row: red, green
    EXPECT_EQ(bits, expected);
    EXPECT_EQ(ds::ImageFromBmpBytes(b), image);
    // At 32 bits the rows need no padding.
    const plat::Bytes b32 = BmpOf(image, 32);
    // At 32 bits a row is 2 * 4 = 8 bytes, so the total equals the 24 bit one although no byte is
    // padding.
    ASSERT_EQ(b32.size(), 58u + 16u);
    EXPECT_EQ(ds::ImageFromBmpBytes(b32), image);
}

TEST(BmpBytes, NoBitmapGivesNoBytesAndShortFilesNoImage) {
    ds::WindowCapture capture;
    EXPECT_TRUE(capture.BitmapToBmpBytes(nullptr).empty());
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    plat::Bytes b = BmpOf(image);
    // A 3 by 3 image makes 58 + 3 * 12 = 94 bytes. With 93 the last row is one byte short, and the
    // reader must give a null image instead of a partial one.
    b.pop_back();
    EXPECT_TRUE(ds::ImageFromBmpBytes(b).isNull());
    EXPECT_TRUE(ds::ImageFromBmpBytes({}).isNull());
}

TEST(WindowCaptureTest, CapturesTheClientAreaAndOneMoreColumnAndRow) {
    QWidget w;
    w.resize(100, 50);
    // Without this the widget need not paint its palette's window colour, which the pixel checks
    // below rely on.
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    w.setPalette(pal);
    EXPECT_TRUE(ds::CaptureWindowToBmp(&w).empty()) << "a hidden window captures nothing";
    w.show();
    const plat::Bytes b = ds::CaptureWindowToBmp(&w);
    ASSERT_EQ(b.size(), 15562u);
    const QImage image = ds::ImageFromBmpBytes(b);
    ASSERT_EQ(image.size(), QSize(101, 51));
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(image.pixel(99, 49), qRgb(10, 200, 30));
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 0));  // beyond the window
    ds::WindowCapture capture;
    // The widget is still visible here, so the null result comes from the depth of 16 and not from
    // the window's state.
    EXPECT_EQ(capture.CaptureWindow(&w, 16), nullptr);
    w.showMinimized();
    EXPECT_TRUE(ds::CaptureWindowToBmp(&w).empty());
}

class CanvasCaptureTest : public CanvasSettingsTest {};

// The canvas is captured as its view shows the page: the viewport, scrolled, with no pixel of
// the scroll bars or of the unit's border, and the one further column and row black.
TEST_F(CanvasCaptureTest, IsTheViewportWithoutScrollBarsOrBorder) {
    rt::FigureWindow c = canvas();
    c.SetBackColor(0x000000FF);  // red
    c.SetBorder(4);              // 镜框式: a frame round the view
    c.SetAllowScroll(true);
    // The enlarged page has to outgrow the viewport in both directions, or there would be no
    // scroll bars to leave out.
    c.SetDisplayScale(300);
    for (int kind : {3, 11, 57, 29, 65})
        c.AddFigure(kind);
    form->show();
    auto* area = c.widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Lets the pending layout run before the scroll bars are asked for their visibility and
    // ranges.
    QCoreApplication::processEvents();
    ASSERT_TRUE(area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible())
        << "the case needs both scroll bars";
    // The two bars go to different fractions of their ranges, so a capture that ignored scrolling
    // or started at the page's corner would not match.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 3);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    // Converted to RGB32 so that its pixel values can be compared directly with those read back
    // from the BMP.
    const QImage shown = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage image = ds::ImageFromBmpBytes(ds::CaptureWindowToBmp(c.view()));
    ASSERT_EQ(image.size(), shown.size() + QSize(1, 1));
    // Differences are counted and checked once, since an expectation for each pixel would flood
    // the log after a small shift.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += image.pixel(x, y) != shown.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the picture is what the viewport shows";
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, image.height() - 1), qRgb(0, 0, 0)) << x;
    for (int y = 0; y < image.height(); ++y)
        EXPECT_EQ(image.pixel(image.width() - 1, y), qRgb(0, 0, 0)) << y;
}
