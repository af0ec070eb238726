#pragma once
// Small helpers shared by the picture tests: encoded images made on the spot, the
// committed JPEG fixture, and record bytes.

#include "platform/archive.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <initializer_list>

namespace picture_test {

inline plat::Bytes ToBytes(const QByteArray& a) {
    return plat::Bytes(reinterpret_cast<const std::uint8_t*>(a.constData()),
                       reinterpret_cast<const std::uint8_t*>(a.constData()) + a.size());
}

inline plat::Bytes Encode(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return ToBytes(out);
}

inline QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QString DataPath(const char* name) {
    const char* dir = std::getenv("OSTRAND_TEST_DATA");
    return QString::fromUtf8(dir ? dir : "tests/data") + QLatin1Char('/') + QString::fromUtf8(name);
}

inline plat::Bytes ReadData(const char* name) {
    QFile f(DataPath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ToBytes(f.readAll());
}

// A bitmap file as some programs write it: rows top first, told by a negative height. Qt
// writes them bottom first; the rows are turned over and the height negated.
inline plat::Bytes TopDownBmp(const QImage& image) {
    plat::Bytes bmp = Encode(image, "BMP");
    if (bmp.size() < 54) return {};
    auto le32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bmp[at]) | static_cast<std::uint32_t>(bmp[at + 1]) << 8 |
                                         static_cast<std::uint32_t>(bmp[at + 2]) << 16 |
                                         static_cast<std::uint32_t>(bmp[at + 3]) << 24);
    };
    const std::size_t pixels = static_cast<std::size_t>(le32(10));
    const std::int32_t width = le32(18), height = le32(22);
    const int bits = bmp[28] | bmp[29] << 8;
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    if (height <= 0 || pixels + stride * static_cast<std::size_t>(height) > bmp.size()) return {};
    plat::Bytes out = bmp;
    for (std::int32_t row = 0; row < height; ++row)
        std::copy_n(bmp.begin() + static_cast<std::ptrdiff_t>(pixels + stride * static_cast<std::size_t>(height - 1 - row)),
                    stride, out.begin() + static_cast<std::ptrdiff_t>(pixels + stride * static_cast<std::size_t>(row)));
    const std::uint32_t negated = static_cast<std::uint32_t>(-height);
    for (std::size_t i = 0; i < 4; ++i) out[22 + i] = static_cast<std::uint8_t>(negated >> (8 * i));
    return out;
}

// A GIF of one colour. Qt writes no GIF, so the file is put together here: a clear code
// before every second pixel keeps the codes 3 bits wide and the data uncompressed.
inline plat::Bytes SolidGif(int w, int h, QRgb colour) {
    plat::ByteWriter out;
    out.bytes(std::string_view("GIF89a"));
    out.u16(static_cast<std::uint16_t>(w));
    out.u16(static_cast<std::uint16_t>(h));
    out.u8(0x80);  // a global colour table of two entries
    out.u8(0);
    out.u8(0);
    for (QRgb c : {colour, qRgb(255, 255, 255)}) {
        out.u8(static_cast<std::uint8_t>(qRed(c)));
        out.u8(static_cast<std::uint8_t>(qGreen(c)));
        out.u8(static_cast<std::uint8_t>(qBlue(c)));
    }
    out.u8(0x2C);
    out.u16(0);
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(w));
    out.u16(static_cast<std::uint16_t>(h));
    out.u8(0);
    out.u8(2);  // minimum code size: codes 0-3, clear 4, end 5
    plat::Bytes data;
    std::uint32_t acc = 0;
    int bits = 0;
    auto code = [&](std::uint32_t c) {
        acc |= c << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0) code(4);
        code(0);
    }
    code(5);
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.u8(static_cast<std::uint8_t>(n));
        out.bytes(data.data() + at, n);
    }
    out.u8(0);
    out.u8(0x3B);
    return out.take();
}

// A real JPEG of a few pixels whose frame header is made to say width x height: the decoder
// believes it and finds the rest of the data missing.
inline plat::Bytes HugeJpeg(int width, int height) {
    plat::Bytes jpeg = Encode(Solid(16, 16, qRgb(200, 40, 40)), "JPEG");
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    return {};
}

// A GIF screen and image of side x side with almost no image data.
inline plat::Bytes HugeGif(int side) {
    plat::ByteWriter w;
    w.bytes(std::string_view("GIF89a"));
    w.u16(static_cast<std::uint16_t>(side));
    w.u16(static_cast<std::uint16_t>(side));
    w.u8(0x80);
    w.u8(0);
    w.u8(0);
    for (std::uint8_t c : {0, 0, 0, 255, 255, 255}) w.u8(c);
    w.u8(0x2C);
    w.u16(0);
    w.u16(0);
    w.u16(static_cast<std::uint16_t>(side));
    w.u16(static_cast<std::uint16_t>(side));
    w.u8(0);
    w.u8(2);
    w.u8(2);  // one block: clear, a pixel, end
    w.u8(0x44);
    w.u8(0x01);
    w.u8(0);
    w.u8(0x3B);
    return w.take();
}

// A record: tag word, then 32-bit fields, then raw bytes.
inline plat::Bytes Record(std::uint16_t tag, std::initializer_list<std::uint32_t> fields, const plat::Bytes& tail = {}) {
    plat::ByteWriter w;
    w.u16(tag);
    for (std::uint32_t f : fields) w.u32(f);
    w.bytes(tail);
    return w.take();
}

template <class T>
plat::Bytes Write(T& object) {
    plat::ByteWriter w;
    plat::Archive ar(w);
    object.Serialize(ar);
    return w.take();
}

template <class T>
void Read(T& object, plat::ByteReader& r) {
    plat::Archive ar(r);
    object.Serialize(ar);
}

}  // namespace picture_test
