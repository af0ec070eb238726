#include "engine/objects/picture.h"

#include <algorithm>
#include <cstring>

std::int64_t CPCXPic::RowBytes(std::int32_t width) { return (std::int64_t{width} + 15) / 16 * 2; }

bool CPCXPic::BitsCoverSize() const {
    if (width_ < 1 || height_ < 1 || bits_.empty()) return false;
    // Too few bits for the size stated: the record is kept but never shown.
    return RowBytes(width_) * height_ <= static_cast<std::int64_t>(bits_.size());
}

void CPCXPic::SetBits(std::int32_t width, std::int32_t height, plat::Bytes bits) {
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
}

QImage CPCXPic::MakeBitmap() const {
    if (!BitsCoverSize()) return {};
    const std::int64_t stride = RowBytes(width_);
    // As large as the bits it is made from, which are all in the record already.
    QImage image(width_, height_, QImage::Format_Mono);
    if (image.isNull()) return {};
    // The device's mono-to-colour rule: clear bits take the text colour, set bits the
    // background colour; black on white by default.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const std::size_t copy = std::min<std::size_t>((static_cast<std::size_t>(width_) + 7) / 8,
                                                   static_cast<std::size_t>(stride));
    for (int y = 0; y < height_; ++y) {
        uchar* line = image.scanLine(y);
        std::memset(line, 0, static_cast<std::size_t>(image.bytesPerLine()));
        std::memcpy(line, bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), copy);
    }
    return image;
}

void CPCXPic::Clear() {
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = height_ = 0;
}

void CPCXPic::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u16(PCXPIC_TAG);
        w.u32(static_cast<std::uint32_t>(bits_.size()));
        if (bits_.empty()) return;
        w.i32(width_);
        w.i32(height_);
        w.bytes(bits_);
        return;
    }
    plat::ByteReader& r = ar.reader();
    const std::size_t start = r.position();
    try {
        if (r.u16() != PCXPIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic, "not a bitmap record");
        const std::uint32_t n = r.u32();
        if (n == 0) {
            Clear();
            return;
        }
        const std::int32_t width = r.i32();
        const std::int32_t height = r.i32();
        plat::Bytes bits = r.bytes(n);  // checked against what remains before allocating
        SetBits(width, height, std::move(bits));
    } catch (const plat::ArchiveException&) {
        r.seek(start);
        throw;
    }
}
