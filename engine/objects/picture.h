#pragma once
// The three images figures carry: a picture file kept byte for byte (CPic), a colour
// gradient rendered for one drawing (CCtPic) and a monochrome bitmap (CPCXPic). CPic and
// CPCXPic live inside object records, so their records must read back exactly what was
// written, even for pictures this program cannot decode.

#include "platform/archive.h"
#include "platform/gditypes.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class Dc;
}

// Record tags: "GI", "TC" and "XP" as little-endian words.
constexpr std::uint16_t PIC_TAG = 0x4947;
constexpr std::uint16_t CTPIC_TAG = 0x4354;
constexpr std::uint16_t PCXPIC_TAG = 0x5058;

// Gradients are rendered and copied in tiles of this many device pixels square.
constexpr int GRADIENT_TILE = 50;

// A fill colour meaning "no colour"; as a picture's background it means white.
constexpr plat::Colour PICTURE_NO_BACKGROUND = 0x7FFFFFFF;

enum PicturePlacement : std::int32_t {
    PP_STRETCH = 0,        // "缩放"
    PP_TOP_LEFT = 1,       // "上边左"
    PP_TOP_CENTRE = 2,     // "上边中"
    PP_TOP_RIGHT = 3,      // "上边右"
    PP_MIDDLE_LEFT = 4,    // "中间左"
    PP_MIDDLE = 5,         // "中间"
    PP_MIDDLE_RIGHT = 6,   // "中间右"
    PP_BOTTOM_LEFT = 7,    // "下边左"
    PP_BOTTOM_CENTRE = 8,  // "下边中"
    PP_BOTTOM_RIGHT = 9,   // "下边右"
    PP_TILE = 10,          // "平辅"
    PP_FIT_TILE = 11,      // "无变形缩放平辅"
    PP_FIT_CENTRE = 12,    // "无变形缩放居中"
};

struct PictureDrawParams {
    plat::Dc* dc = nullptr;
    plat::Colour background = PICTURE_NO_BACKGROUND;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;  // below 1: the picture's natural size, stretched
    plat::Rect clip;                        // empty: none
    std::int32_t srcX = 0, srcY = 0;
    std::int32_t srcWidth = 0, srcHeight = 0;  // 0 or past the edge: up to the edge
    std::int32_t zoomX = 0, zoomY = 0;         // per mille; 0: none
    std::int32_t placement = PP_STRETCH;
    std::uint32_t rop = 0;  // a plat::BlitRop; 0: SRCCOPY
};

// What a picture's bytes are, told from their first bytes; file names never decide it.
enum class PictureFormat { Unknown, Bmp, Jpeg, Gif, Ico, Cur, Wmf, Emf };

PictureFormat DetectPictureFormat(const plat::Bytes& bytes);
// The first image of the file at its natural size, without EXIF rotation; a null image
// when it cannot be decoded or no decoder takes the format.
QImage DecodePicture(const plat::Bytes& bytes, PictureFormat format);

// Natural picture size from pixels, in 0.01 mm at the screen's 96 dpi, and back.
std::int32_t PixelsToHimetric(std::int32_t pixels);
std::int32_t HimetricToPixels(std::int32_t himetric);

// Where a placed picture lands, relative to the destination's top-left, all in device
// pixels. The picture is rendered at `image` size into an off-screen bitmap whose top-left
// is `origin`; `target` is the part of the destination that receives pixels. When `tiled`,
// the off-screen bitmap repeats from the destination's top-left across `target`.
struct PicturePlan {
    QSize image;
    QPoint origin;
    QRect target;
    bool tiled = false;
};

// natural: the picture part's natural device size (before zoom); dest: the destination's
// device size; clip (destination-relative), when given, only limits which tiles are made.
// Gives false for an unknown placement or when nothing would be drawn.
bool PlanPicture(std::int32_t placement, QSize natural, QSize dest, std::int32_t zoomX,
                 std::int32_t zoomY, const QRect* clip, PicturePlan* plan);

class CPic {
public:
    CPic() = default;
    // Name in GBK bytes, as every engine text.
    explicit CPic(const std::string& fileName) { LoadFile(fileName); }

    // Loads a picture file. On failure the picture held before is kept and false comes back.
    // A file chosen by the user is decoded once, small, so a damaged one is refused at once.
    bool LoadFile(const std::string& fileName);
    // Takes the natural size from the header of the held bytes; nothing is decoded until
    // the picture is drawn. The bytes stay whether or not that works, so a picture this
    // program cannot show is still written back unchanged.
    bool CreatePictureObject();
    void Clear();
    void Serialize(plat::Archive& ar);
    // Decodes through the program's picture cache, at the size the picture is drawn.
    bool Draw(const PictureDrawParams& params) const;

    bool HasPicture() const { return !bytes_.empty() && width_ > 0 && height_ > 0; }
    bool HasBytes() const { return !bytes_.empty(); }
    const plat::Bytes& FileBytes() const { return bytes_; }
    // Takes these bytes as the picture file (an empty set clears) and reads their header.
    bool SetFileBytes(plat::Bytes bytes);
    PictureFormat Format() const { return format_; }
    // Pixels the file holds (empty for drawings, which scale freely, and without a picture).
    QSize PixelSize() const { return pixels_; }
    // The whole picture decoded at `size` (default: its pixel size), outside the cache; a
    // null image when it cannot be decoded. With a ground, drawn onto an opaque image of
    // that colour rather than onto transparency.
    QImage Decode(QSize size = {}) const;
    QImage Decode(QSize size, std::optional<QRgb> ground) const;
    // Whether the picture draws with raster operations that read what they are drawn on
    // (a drawing's XOR pens, inversions, masked bitmaps); worked out at the first asking.
    bool ReadsDestination() const;
    // Natural size in 0.01 mm; 0 without a picture.
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

private:
    // The size to decode the whole picture at when it is drawn `drawn` pixels large.
    QSize DecodeSizeFor(double drawnWidth, double drawnHeight) const;

    plat::Bytes bytes_;
    PictureFormat format_ = PictureFormat::Unknown;
    // Names these bytes in the picture cache; copies share it, new bytes get a new one.
    std::uint64_t key_ = 0;
    QSize pixels_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    mutable std::optional<bool> readsDestination_;
};

// The colour at position p of extent E between the stops.
plat::Colour GradientColorAt(std::int64_t p, std::int64_t extent, const plat::Colour* colours, std::int32_t count);

// The tiles a gradient over `dest` (device pixels) is drawn in, cut by clip when given.
std::vector<QRect> GradientTiles(const QRect& dest, const QRect* clip);

class CCtPic {
public:
    bool DrawGradient(plat::Dc& dc, const plat::Rect& dest, const plat::Rect* clip, std::int32_t direction,
                      const plat::Colour* colours, std::int32_t count, std::uint32_t rop);
    bool RenderGradient(std::int32_t direction, std::int32_t width, std::int32_t height,
                        const plat::Colour* colours, std::int32_t count, const plat::Rect* sub = nullptr);
    // The rendered pixels as a 32-bit image of the sub-rectangle; null when none.
    QImage MakeBitmap() const { return pixels_; }
    bool BlitGradientTile(plat::Dc& dc, std::int32_t x, std::int32_t y, std::uint32_t rop) const;
    void Clear();
    void Serialize(plat::Archive& ar);

    std::int32_t Direction() const { return direction_; }
    std::int32_t AreaWidth() const { return width_; }
    std::int32_t AreaHeight() const { return height_; }
    std::int32_t Count() const { return count_; }
    const std::vector<plat::Colour>& Colors() const { return colours_; }
    const plat::Rect& SubRect() const { return rect_; }

private:
    QImage pixels_;
    std::int32_t direction_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<plat::Colour> colours_;
    std::int32_t count_ = 0;
    plat::Rect rect_;
};

class CPCXPic {
public:
    bool Draw(plat::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t zoomX, std::int32_t zoomY,
              std::uint32_t rop) const;
    // A 1-bit image (index 1 for set bits); null without bits, with a size below 1, or when
    // the bits are too few for the size.
    QImage MakeBitmap() const;
    void Clear();
    void Serialize(plat::Archive& ar);

    // Rows of ((width + 15) / 16) * 2 bytes, top row first, leftmost pixel in the high bit.
    void SetBits(std::int32_t width, std::int32_t height, plat::Bytes bits);
    const plat::Bytes& Bits() const { return bits_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

private:
    static std::int64_t RowBytes(std::int32_t width);
    // Whether the bits hold every row of the size stated.
    bool BitsCoverSize() const;

    plat::Bytes bits_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
