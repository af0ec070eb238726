/*
 * Turns a window's visible content into the bytes of a BMP file, and such bytes back into an
 * image. CaptureWindowToBmp runs the chain: CaptureWindow paints the widget and cuts out its
 * client area, CopyToDib copies that into a second bitmap, and BitmapToBmpBytes encodes the copy.
 * The bitmaps are plain heap objects owned by the caller, who releases them with DeleteBitmap.
 * Failures come back as a null handle, false, empty bytes or a null image.
 */
#include "designer/window_capture.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <limits>

namespace ds {

namespace {

// A bit count of 0 stands for 32.
int BitsOf(const CaptureBitmap& b) { return b.bitCount == 0 ? 32 : b.bitCount; }

// BMP rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits, and (120 +
// 31) / 32 * 4 gives 16 bytes for 15 of data. The 64-bit type keeps width * bits from overflowing.
std::int64_t RowSize(std::int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// BMP fields are little-endian; writing byte by byte gives that order on any host and needs no
// alignment.
void Put16(plat::Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(plat::Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const plat::Bytes& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return v;
}
std::uint16_t Get16(const plat::Bytes& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

// The client area in the window's own coordinates: the part that shows its content. A scroll
// area's scroll bars and frame are not part of it, only its viewport.
QRect ClientRect(QWidget* window) {
    if (const auto* area = qobject_cast<QAbstractScrollArea*>(window)) {
        // The viewport is a child widget, so its corner is mapped into the window's coordinates,
        // the ones the whole picture uses.
        const QWidget* viewport = area->viewport();
        return QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    }
    return window->contentsRect();
}

}  // namespace

// Gives null for a window that is absent, hidden or minimised, and for bit counts other than 0, 24
// and 32. The image is held as 32-bit pixels in any case; bitCount only travels along for the
// encoder.
BitmapHandle WindowCapture::CaptureWindow(QWidget* window, int bitCount) {
    if (!window || window->isMinimized() || !window->isVisible())
        return nullptr;
    if (bitCount != 0 && bitCount != 24 && bitCount != 32)
        return nullptr;
    // The whole window paints itself, frame included, into an image of its size.
    QImage whole(window->size(), QImage::Format_RGB32);
    if (whole.isNull())
        return nullptr;
    // A new QImage has undefined pixels, so it is filled before the window paints over it.
    whole.fill(window->palette().color(window->backgroundRole()));
    // DrawChildren is essential: a scroll area's content sits in its viewport, a child widget.
    window->render(&whole, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The client area with one further column and row. Only the client area is taken from the
    // window's picture: beside it lie the scroll bars or the frame, which would print as a grey
    // line, so the further column and row stay black, as what lies beyond the window does.
    const QRect client = ClientRect(window);
    QImage part(client.width() + 1, client.height() + 1, QImage::Format_RGB32);
    if (part.isNull())
        return nullptr;
    part.fill(Qt::black);
    {
        // The inner block ends the painter before the image is moved into the result.
        QPainter p(&part);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), whole, client);
    }
    return new CaptureBitmap{std::move(part), bitCount};
}

// A width or height below 1 means the rest of the source from left or top on. A null target is
// replaced by a new bitmap that the caller must delete; an existing one is drawn into and keeps
// its size and bit count.
bool WindowCapture::CopyToDib(BitmapHandle source, BitmapHandle& target, int left, int top, int width, int height,
                              int x, int y) {
    if (!source || source->image.isNull())
        return false;
    const int w = width >= 1 ? width : source->image.width() - left;
    const int h = height >= 1 ? height : source->image.height() - top;
    if (!target) {
        if (w < 1 || h < 1)
            return false;
        QImage made(w, h, QImage::Format_RGB32);
        if (made.isNull())
            return false;
        made.fill(Qt::black);
        target = new CaptureBitmap{std::move(made), BitsOf(*source)};
    }
    QPainter p(&target->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), source->image, QRect(left, top, w, h));
    return true;
}

plat::Bytes WindowCapture::BitmapToBmpBytes(BitmapHandle bitmap) {
    if (!bitmap || bitmap->image.isNull())
        return {};
    // The row loop reads scan lines as QRgb, which requires a 32-bit format.
    const QImage image = bitmap->image.convertToFormat(QImage::Format_RGB32);
    const int bits = BitsOf(*bitmap);
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const std::int64_t row = RowSize(width, bits);
    const std::int64_t imageSize = row * height;
    // The total must fit a signed 32-bit size; a larger picture gives empty bytes.
    if (imageSize + kBmpBitsOffset > std::numeric_limits<std::int32_t>::max())
        return {};
    // The zero fill also supplies the row padding and, at 32 bits, the fourth byte of each pixel,
    // which the loop leaves alone.
    plat::Bytes out(static_cast<std::size_t>(kBmpBitsOffset + imageSize), 0);
    // File header.
    Put16(out, 0, 0x4D42);
    Put32(out, 2, static_cast<std::uint32_t>(kBmpBitsOffset + imageSize));
    Put32(out, 10, kBmpBitsOffset);
    // Info header, its size field counting the 4 zero bytes that follow it.
    Put32(out, 14, kBmpInfoSizeField);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, static_cast<std::uint32_t>(bits));
    Put32(out, 30, 0);
    Put32(out, 34, static_cast<std::uint32_t>(imageSize));
    // Resolutions, colours used and important stay 0, as do the 4 bytes at 54.
    const int bytesPerPixel = bits / 8;
    for (std::int64_t r = 0; r < height; ++r) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(height - 1 - r)));
        std::uint8_t* dst = out.data() + kBmpBitsOffset + r * row;
        for (std::int64_t c = 0; c < width; ++c) {
            dst[c * bytesPerPixel] = static_cast<std::uint8_t>(qBlue(src[c]));
            dst[c * bytesPerPixel + 1] = static_cast<std::uint8_t>(qGreen(src[c]));
            dst[c * bytesPerPixel + 2] = static_cast<std::uint8_t>(qRed(src[c]));
        }
    }
    return out;
}

void WindowCapture::DeleteBitmap(BitmapHandle bitmap) { delete bitmap; }

plat::Bytes CaptureWindowToBmp(QWidget* window) {
    WindowCapture capture;
    BitmapHandle b1 = capture.CaptureWindow(window, 24);
    if (!b1)
        return {};
    // Null makes CopyToDib create the target, and the zeros ask for the whole source. If that
    // fails b2 stays null, which DeleteBitmap accepts.
    BitmapHandle b2 = nullptr;
    plat::Bytes bytes;
    if (capture.CopyToDib(b1, b2, 0, 0, 0, 0, 0, 0))
        bytes = capture.BitmapToBmpBytes(b2);
    capture.DeleteBitmap(b1);
    capture.DeleteBitmap(b2);
    return bytes;
}

QImage ImageFromBmpBytes(const plat::Bytes& bytes) {
    // The length check comes first so that the header fields read below lie inside the bytes.
    if (bytes.size() < static_cast<std::size_t>(kBmpBitsOffset) || Get16(bytes, 0) != 0x4D42)
        return {};
    const std::uint32_t offset = Get32(bytes, 10);
    const std::int32_t width = static_cast<std::int32_t>(Get32(bytes, 18));
    const std::int32_t height = static_cast<std::int32_t>(Get32(bytes, 22));
    const int bits = Get16(bytes, 28);
    // Accepts only uncompressed 24 or 32 bits stored bottom-up; a top-down file has a negative
    // height and is refused. 54 is the length of the two standard headers, which the pixels may
    // not overlap.
    if (Get32(bytes, 30) != 0 || (bits != 24 && bits != 32) || width < 1 || height < 1 || offset < 54)
        return {};
    const std::int64_t row = RowSize(width, bits);
    // The offset is compared first because the unsigned subtraction would wrap otherwise. Dividing
    // avoids a large product: at 8 bytes a row, 23 remaining bytes hold 2 full rows, too few for a
    // height of 3.
    if (offset > bytes.size() || static_cast<std::int64_t>(bytes.size() - offset) / row < height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int bytesPerPixel = bits / 8;
    for (std::int32_t r = 0; r < height; ++r) {
        const std::uint8_t* src = bytes.data() + offset + r * row;
        // Turns the rows the right way up again, the reverse of BitmapToBmpBytes.
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - r));
        for (std::int32_t c = 0; c < width; ++c)
            dst[c] = qRgb(src[c * bytesPerPixel + 2], src[c * bytesPerPixel + 1], src[c * bytesPerPixel]);
    }
    return image;
}

}  // namespace ds
