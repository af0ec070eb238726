// Drawing the three kinds of picture on a device context. Everything is worked out in
// device pixels: the context is switched to device units for the copies and given back
// as it was.

#include "engine/objects/picture.h"

#include "engine/objects/picture_cache.h"

#include "platform/dc.h"
#include "platform/numbers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Restores the context however the drawing ends.
class DeviceUnits {
public:
    explicit DeviceUnits(plat::Dc& dc) : dc_(dc), level_(dc.SaveDC()) { dc_.UseDeviceUnits(); }
    ~DeviceUnits() { dc_.RestoreDC(level_); }
    DeviceUnits(const DeviceUnits&) = delete;
    DeviceUnits& operator=(const DeviceUnits&) = delete;

private:
    plat::Dc& dc_;
    int level_;
};

QRect ToQRect(const plat::Rect& r) {
    return QRect(QPoint(r.left, r.top), QSize(plat::SaturateInt(r.Width()), plat::SaturateInt(r.Height())));
}

plat::Rect LogicalRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return plat::Rect{x, y, plat::SaturateInt(std::int64_t{x} + w), plat::SaturateInt(std::int64_t{y} + h)};
}

// Device rectangles far beyond any screen or page come only from broken records; keeping
// them out leaves the pixel arithmetic well inside int.
bool Drawable(const plat::Rect& r) {
    constexpr std::int32_t kLimit = 1 << 28;
    return !r.IsEmpty() && r.left > -kLimit && r.top > -kLimit && r.right < kLimit && r.bottom < kLimit;
}

// The part of the target that can show anything: its clip box, in device pixels once
// the context works in device units.
QRect Reachable(const plat::Dc& dc) { return ToQRect(dc.GetClipBox()); }

// Logical sizes to 0.01 mm through the context's mapping and resolution.
plat::Size LogicalToHimetric(const plat::Dc& dc, std::int32_t cx, std::int32_t cy) {
    const plat::Size d = dc.LPtoDP(plat::Size{std::abs(cx), std::abs(cy)});
    const int dpi = dc.Map().Dpi();
    return plat::Size{plat::MulDiv(std::abs(d.cx), 2540, dpi), plat::MulDiv(std::abs(d.cy), 2540, dpi)};
}

// A picture decoded for drawing. A drawing whose raster operations read what it is drawn on
// (a bitmap masked in with AND and then OR, an XOR pen, an inversion) would find nothing on
// a transparent image; it is played onto grounds instead and kept as two opaque layers: ink,
// played onto black, and keep, the ground's bits that come through (played onto white, XOR
// ink). Those operations work bit by bit, each bit of the result being 0, 1, the
// destination's bit or its inverse, so on any destination D the picture shows
// ink ^ (D & keep), the very pixels it gives played onto D, and the layers can be cached
// like any decoded picture.
struct Decoded {
    QImage image;  // the whole picture with transparency, or the ink layer
    QImage keep;   // null for a picture of one layer
};

QImage KeepLayer(const QImage& onWhite, const QImage& ink) {
    if (onWhite.isNull() || onWhite.size() != ink.size()) return {};
    QImage keep(onWhite.size(), QImage::Format_RGB32);
    if (keep.isNull()) return {};
    const QImage white = onWhite.convertToFormat(QImage::Format_RGB32);
    const QImage black = ink.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < keep.height(); ++y) {
        const QRgb* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        QRgb* k = reinterpret_cast<QRgb*>(keep.scanLine(y));
        for (int x = 0; x < keep.width(); ++x) k[x] = (w[x] ^ b[x]) | 0xFF000000u;
    }
    return keep;
}

// Whether the part of a decoded picture is all of it.
bool Whole(const QRectF& source, QSize decoded) {
    constexpr double kSlack = 1e-6;
    return std::abs(source.left()) < kSlack && std::abs(source.top()) < kSlack &&
           std::abs(source.width() - decoded.width()) < kSlack && std::abs(source.height() - decoded.height()) < kSlack;
}

// Draws the decoded part `source` into `target` over what the painter's opaque image holds.
void PaintDecoded(QPainter& painter, const QRectF& target, const Decoded& d, const QRectF& source) {
    if (d.keep.isNull()) {
        painter.drawImage(target, d.image, source);
        return;
    }
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(target, d.keep, source);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(target, d.image, source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A picture is never decoded larger than this, however large it is drawn: beyond it the
// painter scales up what was decoded.
constexpr double kMaxDecodePixels = double(std::int64_t{16} << 20);
constexpr double kMaxDecodeSide = 65536;

}  // namespace

QSize CPic::DecodeSizeFor(double drawnWidth, double drawnHeight) const {
    double w = std::clamp(std::ceil(drawnWidth), 1.0, kMaxDecodeSide);
    double h = std::clamp(std::ceil(drawnHeight), 1.0, kMaxDecodeSide);
    // More pixels than the file holds would only be made up.
    if (pixels_.isValid()) {
        w = std::min(w, double(pixels_.width()));
        h = std::min(h, double(pixels_.height()));
    }
    if (w * h > kMaxDecodePixels) {
        const double f = std::sqrt(kMaxDecodePixels / (w * h));
        w = std::max(1.0, std::floor(w * f));
        h = std::max(1.0, std::floor(h * f));
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

bool CPic::Draw(const PictureDrawParams& p) const {
    if (!HasPicture() || !p.dc) return false;
    plat::Dc& dc = *p.dc;
    const std::int32_t placement = (p.width < 1 || p.height < 1) ? std::int32_t{PP_STRETCH} : p.placement;

    // The part of the picture to show, in 0.01 mm; a size of 0 or past the edge runs to it.
    const plat::Size offset = LogicalToHimetric(dc, p.srcX, p.srcY);
    const plat::Size part = LogicalToHimetric(dc, p.srcWidth, p.srcHeight);
    const std::int64_t availW = std::int64_t{width_} - offset.cx;
    const std::int64_t availH = std::int64_t{height_} - offset.cy;
    if (availW <= 0 || availH <= 0) return false;
    const std::int32_t partW = static_cast<std::int32_t>(part.cx == 0 || part.cx > availW ? availW : part.cx);
    const std::int32_t partH = static_cast<std::int32_t>(part.cy == 0 || part.cy > availH ? availH : part.cy);
    const int dpi = dc.Map().Dpi();
    const QSize natural(plat::MulDiv(partW, dpi, 2540), plat::MulDiv(partH, dpi, 2540));
    if (natural.width() < 1 || natural.height() < 1) return false;
    // The whole picture is as many times the part as the part is drawn.
    const double wholeX = static_cast<double>(width_) / partW;
    const double wholeY = static_cast<double>(height_) / partH;
    // The picture decoded for a drawn size of the part, and the part's place in it.
    Decoded decoded;
    QRectF source;
    auto decodeFor = [&](QSize drawn) {
        const QSize size = DecodeSizeFor(drawn.width() * wholeX, drawn.height() * wholeY);
        PictureCache& cache = PictureCache::Instance();
        if (!ReadsDestination()) {
            decoded.image = cache.Get(key_, size, [&] { return Decode(size); });
            if (decoded.image.isNull()) return false;
        } else {
            decoded.image = cache.Get(key_, size, PictureLayer::Ink, [&] { return Decode(size, qRgb(0, 0, 0)); });
            if (decoded.image.isNull()) return false;
            const QImage& ink = decoded.image;
            decoded.keep = cache.Get(key_, size, PictureLayer::Keep,
                                     [&] { return KeepLayer(Decode(size, qRgb(255, 255, 255)), ink); });
            if (decoded.keep.isNull()) return false;
        }
        const double sx = static_cast<double>(decoded.image.width()) / width_;
        const double sy = static_cast<double>(decoded.image.height()) / height_;
        source = QRectF(offset.cx * sx, offset.cy * sy, partW * sx, partH * sy);
        return true;
    };

    std::int32_t w = p.width;
    std::int32_t h = p.height;
    if (w < 1 || h < 1) {
        const plat::Size logical = dc.DPtoLP(plat::Size{natural.width(), natural.height()});
        if (w < 1) w = logical.cx;
        if (h < 1) h = logical.cy;
    }
    const plat::Rect device = dc.LPtoDP(LogicalRect(p.x, p.y, w, h)).Normalized();
    if (!Drawable(device)) return false;
    const QRect dest = ToQRect(device);
    std::optional<QRect> clip;
    if (!p.clip.IsEmpty()) clip = ToQRect(dc.LPtoDP(p.clip).Normalized()).translated(-dest.topLeft());

    DeviceUnits units(dc);
    const std::uint32_t rop = p.rop != 0 ? p.rop : plat::SRCCOPY;

    if (placement == PP_STRETCH && p.rop == 0) {
        // Straight onto the destination: transparent parts of icons and GIFs show through.
        QRect visible = dest & Reachable(dc);
        if (visible.isEmpty()) return true;
        if (!decodeFor(dest.size())) return false;
        const QRectF at(dest.translated(-visible.topLeft()));
        if (!decoded.keep.isNull()) {
            // The destination itself is the ground: keep what comes through, then add the ink.
            const QPoint from = visible.topLeft() - dest.topLeft();
            if (decoded.image.size() == dest.size() && Whole(source, decoded.image.size())) {
                // Decoded at the size drawn, as a whole drawing is: the layers go as they are.
                return dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), decoded.keep,
                                 from.x(), from.y(), plat::SRCAND) &&
                       dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), decoded.image,
                                 from.x(), from.y(), plat::SRCINVERT);
            }
            QImage keep(visible.size(), QImage::Format_RGB32);
            QImage ink(visible.size(), QImage::Format_RGB32);
            if (keep.isNull() || ink.isNull()) return false;
            keep.fill(Qt::white);
            ink.fill(Qt::black);
            QPainter(&keep).drawImage(at, decoded.keep, source);
            QPainter(&ink).drawImage(at, decoded.image, source);
            return dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), keep, 0, 0, plat::SRCAND) &&
                   dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), ink, 0, 0, plat::SRCINVERT);
        }
        QImage off(visible.size(), QImage::Format_ARGB32_Premultiplied);
        off.fill(Qt::transparent);
        QPainter painter(&off);
        painter.drawImage(at, decoded.image, source);
        painter.end();
        return dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), off, 0, 0, rop);
    }

    PicturePlan plan;
    if (!PlanPicture(placement, natural, dest.size(), p.zoomX, p.zoomY, clip ? &*clip : nullptr, &plan)) return false;
    const QRect target = plan.target.translated(dest.topLeft());
    const QRect visible = target & Reachable(dc);
    if (visible.isEmpty()) return true;
    if (!decodeFor(plan.image)) return false;

    const QColor background = p.background == PICTURE_NO_BACKGROUND ? QColor(Qt::white) : plat::ToQColor(p.background);
    // Only the part of the off-screen bitmap that reaches the target is made.
    QImage off(visible.size(), QImage::Format_RGB32);
    off.fill(background);
    QPainter painter(&off);
    const QRect picture(QPoint(0, 0), plan.image);
    if (!plan.tiled) {
        painter.translate(dest.topLeft() + plan.origin - visible.topLeft());
        PaintDecoded(painter, QRectF(picture), decoded, source);
    } else {
        const QPoint grid = dest.topLeft() - visible.topLeft();
        if (std::int64_t{plan.image.width()} * plan.image.height() <= std::int64_t{visible.width()} * visible.height()) {
            QImage tile(plan.image, QImage::Format_RGB32);
            tile.fill(background);
            QPainter tp(&tile);
            PaintDecoded(tp, QRectF(picture), decoded, source);
            tp.end();
            painter.setBrushOrigin(grid);
            painter.fillRect(off.rect(), QBrush(tile));
        } else {
            // Few tiles this large can meet the visible part: draw each of them.
            const int w0 = plan.image.width();
            const int h0 = plan.image.height();
            const int col0 = (visible.left() - dest.left()) / w0;
            const int row0 = (visible.top() - dest.top()) / h0;
            for (std::int64_t ty = std::int64_t{row0} * h0; ty + grid.y() < visible.height(); ty += h0) {
                for (std::int64_t tx = std::int64_t{col0} * w0; tx + grid.x() < visible.width(); tx += w0) {
                    const QRect cell(static_cast<int>(tx) + grid.x(), static_cast<int>(ty) + grid.y(), w0, h0);
                    PaintDecoded(painter, QRectF(cell), decoded, source);
                }
            }
        }
    }
    painter.end();
    return dc.BitBlt(visible.left(), visible.top(), visible.width(), visible.height(), off, 0, 0, rop);
}

bool CCtPic::BlitGradientTile(plat::Dc& dc, std::int32_t x, std::int32_t y, std::uint32_t rop) const {
    if (pixels_.isNull()) return false;
    return dc.BitBlt(x, y, pixels_.width(), pixels_.height(), pixels_, 0, 0, rop != 0 ? rop : plat::SRCCOPY);
}

bool CCtPic::DrawGradient(plat::Dc& dc, const plat::Rect& destLogical, const plat::Rect* clipLogical,
                          std::int32_t direction, const plat::Colour* colours, std::int32_t count, std::uint32_t rop) {
    if (direction == 0 || direction < -4 || direction > 4 || count < 2 || !colours) return false;
    const plat::Rect device = dc.LPtoDP(destLogical).Normalized();
    if (!Drawable(device)) return false;
    const QRect dest = ToQRect(device);
    std::optional<QRect> clip;
    if (clipLogical) clip = ToQRect(dc.LPtoDP(*clipLogical).Normalized());

    DeviceUnits units(dc);
    // Tiles nobody can see are not rendered; the grid itself stays where it is.
    QRect reach = Reachable(dc);
    if (clip) reach &= *clip;
    bool ok = true;
    for (const QRect& tile : GradientTiles(dest, &reach)) {
        const plat::Rect part{tile.left() - dest.left(), tile.top() - dest.top(), tile.right() + 1 - dest.left(),
                           tile.bottom() + 1 - dest.top()};
        if (!RenderGradient(direction, dest.width(), dest.height(), colours, count, &part) ||
            !BlitGradientTile(dc, tile.left(), tile.top(), rop)) {
            ok = false;
            break;
        }
    }
    Clear();
    return ok;
}

bool CPCXPic::Draw(plat::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t zoomX, std::int32_t zoomY,
                   std::uint32_t rop) const {
    if (!BitsCoverSize()) return false;
    std::int32_t w = width_;
    std::int32_t h = height_;
    if (zoomX != 1000 || zoomY != 1000) {
        w = plat::MulDiv(width_, zoomX, 1000);
        h = plat::MulDiv(height_, zoomY, 1000);
        if (w < 1 || h < 1) return false;
    }
    const plat::Point at = dc.LPtoDP(plat::Point{x, y});
    if (rop == 0) rop = plat::SRCCOPY;

    DeviceUnits units(dc);
    // The bits are the record itself; what is made from them here is only the part of the
    // destination that can show anything, so a page-sized scan costs no more than the
    // screen it lands on.
    const QRect reach = Reachable(dc);
    const std::int64_t left = std::max<std::int64_t>(at.x, reach.left());
    const std::int64_t top = std::max<std::int64_t>(at.y, reach.top());
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{at.x} + w, std::int64_t{reach.left()} + reach.width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{at.y} + h, std::int64_t{reach.top()} + reach.height());
    if (left >= right || top >= bottom) return true;
    const int vw = static_cast<int>(right - left);
    const int vh = static_cast<int>(bottom - top);

    // A monochrome copy takes the context's colours: clear bits the text colour, set bits
    // the background colour.
    const QRgb clear = plat::ToQColor(dc.GetTextColor()).rgb();
    const QRgb set = plat::ToQColor(dc.GetBkColor()).rgb();
    // Each destination pixel shows the source pixel under its centre.
    std::vector<std::int32_t> column(static_cast<std::size_t>(vw));
    for (int i = 0; i < vw; ++i)
        column[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(((left + i - at.x) * 2 + 1) * width_ / (std::int64_t{w} * 2));
    const std::size_t stride = static_cast<std::size_t>(RowBytes(width_));
    QImage colour(vw, vh, QImage::Format_RGB32);
    if (colour.isNull()) return false;
    for (int j = 0; j < vh; ++j) {
        const std::int64_t sy = ((top + j - at.y) * 2 + 1) * height_ / (std::int64_t{h} * 2);
        const std::uint8_t* row = bits_.data() + static_cast<std::size_t>(sy) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(colour.scanLine(j));
        for (int i = 0; i < vw; ++i) {
            const std::int32_t sx = column[static_cast<std::size_t>(i)];
            out[i] = (row[sx >> 3] & (0x80 >> (sx & 7))) ? set : clear;
        }
    }
    return dc.BitBlt(static_cast<int>(left), static_cast<int>(top), vw, vh, colour, 0, 0, rop);
}
