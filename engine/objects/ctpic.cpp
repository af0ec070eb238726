#include "engine/objects/picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Records can ask for any area, and reading one renders the part it names; drawing renders
// tile by tile, so this bound is never in the way. A record beyond it keeps its fields (and
// writes back unchanged) without pixels, so reading costs at most 1 MB and a few ms.
constexpr std::int64_t kMaxGradientPixels = std::int64_t{1} << 18;

int Channel(plat::Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

plat::Colour GradientColorAt(std::int64_t p, std::int64_t extent, const plat::Colour* c, std::int32_t n) {
    if (n < 2) return n == 1 ? c[0] : 0;
    const std::int64_t s = extent / (n - 1);
    const std::int64_t k = s != 0 ? p / s : 0;
    if (k > n - 2) return c[n - 1];
    double t = s != 0 ? static_cast<double>(p % s) / static_cast<double>(s) : 0.0;
    t = std::min(t, 1.0);
    plat::Colour out = 0;
    for (int shift : {0, 8, 16}) {
        const int from = Channel(c[k], shift);
        const int to = Channel(c[k + 1], shift);
        // The step is truncated before it is added, so a falling channel rounds up.
        const int v = from + static_cast<int>(std::trunc(t * (to - from)));
        out |= static_cast<plat::Colour>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

std::vector<QRect> GradientTiles(const QRect& dest, const QRect* clip) {
    std::vector<QRect> tiles;
    if (dest.isEmpty()) return tiles;
    QRect reach = dest;
    if (clip) reach &= *clip;
    if (reach.isEmpty()) return tiles;
    // Walk only the rows and columns that can meet the clip; the grid stays anchored at
    // the destination's top-left.
    const int col0 = (reach.left() - dest.left()) / GRADIENT_TILE;
    const int row0 = (reach.top() - dest.top()) / GRADIENT_TILE;
    for (int ty = dest.top() + row0 * GRADIENT_TILE; ty <= reach.bottom(); ty += GRADIENT_TILE) {
        for (int tx = dest.left() + col0 * GRADIENT_TILE; tx <= reach.right(); tx += GRADIENT_TILE) {
            QRect tile = QRect(tx, ty, GRADIENT_TILE, GRADIENT_TILE) & reach;
            if (!tile.isEmpty()) tiles.push_back(tile);
        }
    }
    return tiles;
}

bool CCtPic::RenderGradient(std::int32_t direction, std::int32_t width, std::int32_t height,
                            const plat::Colour* colours, std::int32_t count, const plat::Rect* sub) {
    if (direction == 0 || direction < -4 || direction > 4 || count < 2 || !colours) return false;
    if (width <= 0 && height <= 0) return false;
    plat::Rect r = sub ? *sub : plat::Rect{0, 0, width, height};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    if (r.IsEmpty()) return false;
    const std::int64_t rw = std::int64_t{r.right} - r.left;
    const std::int64_t rh = std::int64_t{r.bottom} - r.top;
    if (rw * rh > kMaxGradientPixels) return false;

    Clear();
    QImage pixels(static_cast<int>(rw), static_cast<int>(rh), QImage::Format_RGB32);
    if (pixels.isNull()) return false;
    direction_ = direction;
    width_ = width;
    height_ = height;
    colours_.assign(colours, colours + count);
    count_ = count;
    rect_ = r;

    const std::int64_t W = width;
    const std::int64_t H = height;
    const std::int64_t diagonal = 2 * std::min(W, H);
    for (std::int64_t y = r.top; y < r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(static_cast<int>(y - r.top)));
        for (std::int64_t x = r.left; x < r.right; ++x) {
            std::int64_t p = 0;
            std::int64_t extent = 0;
            switch (direction) {
            case 1: p = y; extent = H; break;
            case -1: p = H - 1 - y; extent = H; break;
            case 2: p = x; extent = W; break;
            case -2: p = W - 1 - x; extent = W; break;
            case 3: p = x + y; extent = diagonal; break;
            case -3: p = (W - 1 - x) + (H - 1 - y); extent = diagonal; break;
            case 4: p = (W - 1 - x) + y; extent = diagonal; break;
            default: p = x + (H - 1 - y); extent = diagonal; break;
            }
            const plat::Colour c = GradientColorAt(p, extent, colours_.data(), count_);
            line[x - r.left] = qRgb(Channel(c, 0), Channel(c, 8), Channel(c, 16));
        }
    }
    pixels_ = std::move(pixels);
    return true;
}

void CCtPic::Clear() {
    pixels_ = QImage();
    direction_ = 0;
    width_ = height_ = 0;
    colours_.clear();
    count_ = 0;
    rect_ = plat::Rect{};
}

void CCtPic::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u16(CTPIC_TAG);
        // Without a full set of stops the record could not be read back: say "no gradient".
        const bool full = direction_ != 0 && count_ >= 0 && colours_.size() == static_cast<std::size_t>(count_);
        if (!full) {
            w.u32(0);
            return;
        }
        w.i32(direction_);
        w.i32(width_);
        w.i32(height_);
        w.i32(count_);
        w.i32(rect_.left);
        w.i32(rect_.top);
        w.i32(rect_.right);
        w.i32(rect_.bottom);
        for (plat::Colour c : colours_) w.u32(c);
        return;
    }
    plat::ByteReader& r = ar.reader();
    const std::size_t start = r.position();
    try {
        if (r.u16() != CTPIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic, "not a gradient record");
        const std::int32_t direction = r.i32();
        if (direction == 0) {
            Clear();
            return;
        }
        const std::int32_t width = r.i32();
        const std::int32_t height = r.i32();
        const std::uint32_t count = r.u32();
        plat::Rect rect;
        rect.left = r.i32();
        rect.top = r.i32();
        rect.right = r.i32();
        rect.bottom = r.i32();
        r.requireElements(count, 4);  // before the colour buffer is made
        if (count > 0x7FFFFFFFu) plat::ThrowArchive(plat::ArchiveException::Generic, "too many colours");
        std::vector<plat::Colour> colours(count);
        for (plat::Colour& c : colours) c = r.u32();

        Clear();
        // Rendering may refuse what the record holds; the fields are kept either way so
        // the record is written back as it was read.
        if (!RenderGradient(direction, width, height, colours.data(), static_cast<std::int32_t>(count), &rect)) {
            Clear();
            direction_ = direction;
            width_ = width;
            height_ = height;
            count_ = static_cast<std::int32_t>(count);
            colours_ = std::move(colours);
        }
        rect_ = rect;
    } catch (const plat::ArchiveException&) {
        r.seek(start);
        throw;
    }
}
