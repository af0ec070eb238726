#pragma once
// The picture of a window that printing puts on paper: the window paints itself into an
// image, the client area (and one further column and row, as the capture has always taken)
// is copied into a device-independent bitmap, and the bitmap becomes the bytes of a BMP file.
// The client area of a scroll area is its viewport, without the scroll bars and the frame.
// Bitmaps are handles the class gives out and takes back; none is kept anywhere else.

#include "platform/archive.h"

#include <QImage>

class QWidget;

namespace ds {

// A bitmap made here: an image and the bit count its bytes are written with (0 for a
// bitmap compatible with the screen, written as 32 bits).
struct CaptureBitmap {
    QImage image;
    int bitCount = 0;
};
using BitmapHandle = CaptureBitmap*;

// The BMP file header and info block in front of the pixel rows, and what the info block's
// size field says (the 40 bytes of the info header and 4 zero bytes after it).
inline constexpr int kBmpBitsOffset = 58;
inline constexpr int kBmpInfoSizeField = 44;

class WindowCapture {
public:
    // The client area of window and one more column and row, which is black, as a bitmap of
    // bitCount bits (24 or 32; 0: compatible). Null when the window is minimised or hidden,
    // or the bit count is not one of those.
    BitmapHandle CaptureWindow(QWidget* window, int bitCount);
    // Copies width × height pixels from (left, top) of source to (x, y) of target, making
    // target first when it is null: a bitmap of the source's bit count, as wide as width or,
    // when width < 1, the source's width − left (the height likewise). False when source is
    // null or the target cannot be made.
    bool CopyToDib(BitmapHandle source, BitmapHandle& target, int left, int top, int width, int height, int x,
                   int y);
    // The BMP file of the bitmap: bottom row first, rows padded to 4 bytes. Empty for null.
    plat::Bytes BitmapToBmpBytes(BitmapHandle bitmap);
    void DeleteBitmap(BitmapHandle bitmap);
};

// The BMP file of the window's client area at 24 bits; empty when the capture fails.
plat::Bytes CaptureWindowToBmp(QWidget* window);

// The pixels of a BMP file as BitmapToBmpBytes writes them (24 or 32 bits, uncompressed,
// bottom-up); a null image for anything else or a file too short for what it declares.
QImage ImageFromBmpBytes(const plat::Bytes& bytes);

}  // namespace ds
