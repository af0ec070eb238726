/*
 * Turns device-independent bitmaps held in memory into QImages. The header is parsed and checked
 * first, giving the size, depth, colour table position and the offset where the table ends; pixel
 * decoding then relies on those checked values and tests only that the pixel bytes are long
 * enough. Depths up to 8 bits become indexed images, deeper ones RGB32. For a packed bitmap,
 * header, table and pixels lie in one span, and the computed offset separates them.
 */
#include "platform/metafile/dib.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <limits>

namespace plat::mf {

// Accepts the 12-byte core header or one of 40 to 1024 bytes, and gives nothing for sizes, depths
// or compressions the decoder doesn't handle. With usage 1 the table holds 2-byte palette indices
// instead of colours.
std::optional<DibInfo> ReadDibInfo(Span info, int usage) {
    DibInfo d;
    const std::uint32_t hs = info.U32(0);
    if (hs == 12) {
        if (!info.Has(0, 12)) return std::nullopt;
        d.core = true;
        d.width = info.U16(4);
        d.height = info.U16(6);
        d.bpp = info.U16(10);
        d.colours = d.bpp <= 8 ? 1 << d.bpp : 0;
        d.entryBytes = usage == 1 ? 2 : 3;
        d.tableOff = 12;
    } else if (hs >= 40 && hs <= 1024) {
        if (!info.Has(0, hs)) return std::nullopt;
        d.width = info.I32(4);
        const std::int32_t h = info.I32(8);
        // The smallest 32-bit integer has no positive counterpart, so negating it below would
        // overflow.
        if (h == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
        d.topDown = h < 0;
        d.height = h < 0 ? -h : h;
        d.bpp = info.U16(14);
        d.compression = info.U32(16);
        const std::uint32_t used = info.U32(32);
        if (d.bpp <= 8) {
            // More entries than the depth can index is refused; zero means a full table, such as
            // 16 entries at 4 bits.
            if (used > std::uint32_t(1u << d.bpp)) return std::nullopt;
            d.colours = used ? int(used) : 1 << d.bpp;
        } else {
            if (used > 256) return std::nullopt;
            d.colours = int(used);  // an optional table that true-colour pixels ignore
        }
        std::size_t maskBytes = 0;
        if (d.compression == 3) {
            // A 40-byte header is followed by its three masks, which push the colour table to
            // offset 52. Longer headers contain them at the same offset 40, so the read below
            // serves both.
            if (hs == 40) maskBytes = 12;
            if (!info.Has(0, 52)) return std::nullopt;
            for (int i = 0; i < 3; ++i) d.masks[i] = info.U32(40 + 4 * std::size_t(i));
        }
        d.entryBytes = usage == 1 ? 2 : 4;
        d.tableOff = hs + maskBytes;
    } else {
        return std::nullopt;
    }
    const bool known = d.bpp == 1 || d.bpp == 4 || d.bpp == 8 || d.bpp == 16 || d.bpp == 24 || d.bpp == 32;
    if (!known || d.width < 1 || d.height < 1) return std::nullopt;
    if (!(d.compression == 0 || (d.compression == 3 && (d.bpp == 16 || d.bpp == 32)))) return std::nullopt;
    // Multiplied in 64 bits, since two large 32-bit dimensions would overflow an int.
    if (std::uint64_t(d.width) * std::uint64_t(d.height) > kMaxBitmapPixels) return std::nullopt;
    // Also where the pixels of a packed bitmap start.
    d.infoSize = d.tableOff + std::size_t(d.colours) * std::size_t(d.entryBytes);
    if (!info.Has(0, d.infoSize)) return std::nullopt;
    return d;
}

namespace {

// Bytes per row, padded to a multiple of four: 5 pixels at 24 bits are 120 bits, which gives 16
// bytes.
std::uint64_t DibStride(const DibInfo& d) { return (std::uint64_t(d.width) * std::uint64_t(d.bpp) + 31) / 32 * 4; }

int MaskShift(std::uint32_t m) { return m ? std::countr_zero(m) : 0; }
int MaskBits(std::uint32_t m) { return m ? std::popcount(m >> MaskShift(m)) : 0; }
// Extracts one channel and scales it to 0..255 with rounding. With mask 0x7C00 a field of 16 out
// of 31 gives (16 * 255 + 15) / 31 = 132. The 16-bit cap keeps the product within 32 bits, and the
// min keeps a mask with gaps from exceeding 255.
int MaskValue(std::uint32_t v, std::uint32_t m) {
    if (!m) return 0;
    const int bits = std::min(MaskBits(m), 16);
    const std::uint32_t x = (v & m) >> MaskShift(m);
    const std::uint32_t maxv = (std::uint32_t{1} << bits) - 1;
    return int((std::min(x, maxv) * 255 + maxv / 2) / maxv);
}

}  // namespace

std::optional<QImage> DecodeDib(const DibInfo& d, Span info, Span bits, const std::vector<Colour>& palette) {
    const std::uint64_t stride = DibStride(d);
    // The row reads below have no checks of their own; this one covers them all.
    if (stride * std::uint64_t(d.height) > bits.Size()) return std::nullopt;
    const std::uint8_t* base = bits.Data();
    if (d.bpp <= 8) {
        QImage img(d.width, d.height, QImage::Format_Indexed8);
        if (img.isNull()) return std::nullopt;
        // Sized for every index the depth can express, so a pixel beyond the stored entries shows
        // black instead of pointing outside the table.
        QList<QRgb> table(1 << d.bpp, qRgb(0, 0, 0));
        for (int i = 0; i < d.colours && i < int(table.size()); ++i) {
            const std::size_t e = d.tableOff + std::size_t(i) * std::size_t(d.entryBytes);
            if (d.entryBytes == 2) {
                const std::uint16_t k = info.U16(e);
                // An index past the end of the palette gives black.
                table[i] = k < palette.size() ? ToQColor(palette[k]).rgb() : qRgb(0, 0, 0);
            } else {
                // Stored entries run blue, green, red.
                table[i] = qRgb(info.U8(e + 2), info.U8(e + 1), info.U8(e));
            }
        }
        img.setColorTable(table);
        const int perByte = 8 / d.bpp;
        const int mask = (1 << d.bpp) - 1;
        for (int y = 0; y < d.height; ++y) {
            // Unless marked top-down, the first stored row is the bottom of the picture, so rows
            // are taken in reverse.
            const std::uint8_t* row = base + std::size_t(stride) * std::size_t(d.topDown ? y : d.height - 1 - y);
            uchar* out = img.scanLine(y);
            for (int x = 0; x < d.width; ++x) {
                const int byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - d.bpp * (x % perByte + 1);
                out[x] = uchar((byte >> shift) & mask);
            }
        }
        return img;
    }
    QImage img(d.width, d.height, QImage::Format_RGB32);
    if (img.isNull()) return std::nullopt;
    std::uint32_t masks[3] = {d.masks[0], d.masks[1], d.masks[2]};
    // Uncompressed 16-bit pixels carry no masks and use five bits per channel.
    if (d.compression == 0 && d.bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    for (int y = 0; y < d.height; ++y) {
        const std::uint8_t* row = base + std::size_t(stride) * std::size_t(d.topDown ? y : d.height - 1 - y);
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < d.width; ++x) {
            if (d.bpp == 24) {
                const std::uint8_t* p = row + 3 * std::size_t(x);
                out[x] = qRgb(p[2], p[1], p[0]);
            } else if (d.bpp == 32 && d.compression == 0) {
                // The fourth byte is ignored, so the result is opaque.
                const std::uint8_t* p = row + 4 * std::size_t(x);
                out[x] = qRgb(p[2], p[1], p[0]);
            } else {
                // Left here are 16-bit pixels and 32-bit ones with masks; the value is assembled
                // byte by byte, little-endian, which needs no alignment of the row.
                std::uint32_t v;
                if (d.bpp == 16) {
                    const std::uint8_t* p = row + 2 * std::size_t(x);
                    v = std::uint32_t(p[0] | (p[1] << 8));
                } else {
                    const std::uint8_t* p = row + 4 * std::size_t(x);
                    v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24);
                }
                out[x] = qRgb(MaskValue(v, masks[0]), MaskValue(v, masks[1]), MaskValue(v, masks[2]));
            }
        }
    }
    return img;
}

// infoOut is filled once the header passes, even if decoding the pixels then fails; a rejected
// header leaves it untouched.
std::optional<QImage> DecodePackedDib(Span packed, int usage, const std::vector<Colour>& palette, DibInfo* infoOut) {
    const auto d = ReadDibInfo(packed, usage);
    if (!d) return std::nullopt;
    if (infoOut) *infoOut = *d;
    return DecodeDib(*d, packed, packed.Sub(d->infoSize), palette);
}

}  // namespace plat::mf
