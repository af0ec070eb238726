// The fast PNG writer must give a file any reader decodes to the same colours: Qt's reader
// for the image, and zlib itself for the compressed stream and its checksums. The cases are
// the shapes its coder treats specially: runs of one colour, rows equal to the row above
// (in whole or in part), pixels repeated from further back, rows too long to refer to the
// row above, and noise, which leaves only literals.
#include "platform/png_writer.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

QImage Decode(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    image.loadFromData(bytes.data(), int(bytes.size()), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// The colours a PNG of the image must show: its red, green and blue, whatever its alpha.
QImage Opaque(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
            out.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    return out;
}

// The filtered rows the stream must hold: filter type 0, then red, green and blue.
std::vector<std::uint8_t> Rows(const QImage& opaque) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < opaque.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb c = opaque.pixel(x, y);
            raw.push_back(std::uint8_t(qRed(c)));
            raw.push_back(std::uint8_t(qGreen(c)));
            raw.push_back(std::uint8_t(qBlue(c)));
        }
    }
    return raw;
}

std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// The file's chunks, each checked against its CRC-32; a failure is reported through gtest.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& png, const char* name) {
    std::vector<Chunk> chunks;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) {
        ADD_FAILURE() << name << ": no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = Get32(png.data() + at);
        if (length > png.size() - at - 12) {
            ADD_FAILURE() << name << ": chunk at " << at << " runs past the end";
            return chunks;
        }
        const std::uint8_t* type = png.data() + at + 4;
        const std::uint32_t crc = std::uint32_t(crc32(crc32(0, nullptr, 0), type, uInt(length + 4)));
        EXPECT_EQ(Get32(type + 4 + length), crc) << name << ": CRC-32 of chunk at " << at;
        chunks.push_back({std::string(reinterpret_cast<const char*>(type), 4),
                          std::vector<std::uint8_t>(type + 4, type + 4 + length)});
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << name << ": bytes after the last chunk";
    return chunks;
}

// Everything a reader checks: the chunks in order, the header, the stream inflated by zlib
// to exactly the rows, its Adler-32, and Qt's decoding of the whole file.
void ExpectFaithful(const std::vector<std::uint8_t>& png, const QImage& source, const char* name) {
    ASSERT_FALSE(png.empty()) << name;
    const QImage opaque = Opaque(source);
    const std::vector<Chunk> chunks = Chunks(png, name);
    ASSERT_GE(chunks.size(), 3u) << name;
    EXPECT_EQ(chunks.front().type, "IHDR") << name;
    ASSERT_EQ(chunks.front().data.size(), 13u) << name;
    EXPECT_EQ(Get32(chunks.front().data.data()), std::uint32_t(source.width())) << name;
    EXPECT_EQ(Get32(chunks.front().data.data() + 4), std::uint32_t(source.height())) << name;
    EXPECT_EQ(chunks.back().type, "IEND") << name;
    EXPECT_TRUE(chunks.back().data.empty()) << name;
    std::vector<std::uint8_t> stream;
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT") << name << ": chunk " << i;
        stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
    }
    const std::vector<std::uint8_t> rows = Rows(opaque);
    std::vector<std::uint8_t> inflated(rows.size() + 1);
    uLongf length = uLongf(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), uLong(stream.size())), Z_OK) << name;
    inflated.resize(length);
    EXPECT_TRUE(inflated == rows) << name << ": inflated stream differs from the rows";
    ASSERT_GE(stream.size(), 6u) << name;
    const std::uint32_t adler = std::uint32_t(adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size())));
    EXPECT_EQ(Get32(stream.data() + stream.size() - 4), adler) << name << ": Adler-32";
    EXPECT_EQ(Decode(png), opaque) << name;
}

QRgb Random(QRandomGenerator& random) { return random.generate() | 0xFF000000u; }

QImage Filled(int w, int h, const std::function<QRgb(int, int)>& colour,
              QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, colour(x, y));
    return image;
}

QImage Noise(int w, int h, unsigned seed = 7) {
    QRandomGenerator random(seed);
    return Filled(w, h, [&](int, int) { return Random(random); });
}

QImage Gradient(int w, int h) {
    return Filled(w, h, [](int x, int y) { return qRgb(x % 256, y % 256, (x * y) % 256); });
}

// Every row the first one again.
QImage RepeatedRows(int w, int h, unsigned seed) {
    const QImage row = Noise(w, 1, seed);
    return Filled(w, h, [&](int x, int) { return row.pixel(x, 0); });
}

// Rows equal to the row above in their first `same` pixels only.
QImage SamePrefix(int w, int h, int same) {
    QImage image = Noise(w, h, 5);
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < same; ++x) image.setPixel(x, y, image.pixel(x, y - 1));
    return image;
}

// Horizontal runs of random colours and random lengths up to 700 pixels.
QImage LongRuns(int w, int h) {
    QRandomGenerator random(3);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w;) {
            const int n = std::min(w - x, 1 + int(random.bounded(700)));
            std::fill(row + x, row + x + n, Random(random));
            x += n;
        }
    }
    return image;
}

// Each row is the row above moved right by `shift` pixels: pixels repeated from the row above
// but not straight above.
QImage ShiftedRows(int w, int h, int shift) {
    const QImage row = Noise(w + h * shift, 1, 9);
    return Filled(w, h, [&](int x, int y) { return row.pixel(x + (h - y) * shift, 0); });
}

// A random 7 x 5 tile repeated.
QImage Tiles(int w, int h) {
    const QImage tile = Noise(7, 5, 13);
    return Filled(w, h, [&](int x, int y) { return tile.pixel(x % 7, y % 5); });
}

// A small diagram: outlined figures with labels on a grid, as a page is drawn.
QImage Diagram(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font;
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0, y = 4; y + 26 < h; y += 31)
        for (int x = 4; x + 26 < w; x += 31, ++i) {
            p.setPen(QColor::fromRgb(QRgb(0xFF000000u | (i * 0x3F1D17u))));
            p.setBrush(i % 3 ? QColor(Qt::white) : QColor(200, 220, 255));
            if (i % 2) p.drawEllipse(x, y, 26, 26);
            else p.drawRect(x, y, 26, 26);
            p.drawText(QRect(x, y, 26, 26), Qt::AlignCenter, QString::number(i % 100));
        }
    return image;
}

// Bytes from a steep distribution (each value half again as frequent as the next), so that
// the best Huffman code for them would be deeper than deflate allows.
QImage SkewedNoise(int w, int h) {
    QRandomGenerator random(17);
    auto byte = [&]() {
        int v = 0;
        while (v < 40 && random.bounded(5) < 2) ++v;  // each next value 2/5 as likely
        return v;
    };
    return Filled(w, h, [&](int, int) { return qRgb(byte(), byte(), byte()); });
}

// Colours repeated in red, green and blue while alpha changes at random: alpha must neither
// reach the file nor stop the repeats from being found.
QImage RandomAlpha(int w, int h) {
    QRandomGenerator random(19);
    const QImage base = Tiles(w, h);
    return Filled(
        w, h, [&](int x, int y) { return (base.pixel(x, y) & 0x00FFFFFFu) | random.generate() << 24; },
        QImage::Format_ARGB32);
}

TEST(PngWriterTest, DecodesToTheSameColours) {
    struct Case {
        const char* name;
        std::function<QImage()> make;
    };
    const Case cases[] = {
        {"one pixel", [] { return Gradient(1, 1); }},
        {"one row", [] { return Noise(1000, 1); }},
        {"one column", [] { return Noise(1, 500); }},
        {"one flat column", [] { return Filled(1, 300, [](int, int) { return qRgb(1, 2, 3); }); }},
        {"odd sizes", [] { return Gradient(3, 7); }},
        {"odd sizes 17x9", [] { return Noise(17, 9); }},
        {"flat page", [] { return Filled(640, 480, [](int, int) { return qRgb(250, 250, 240); }); }},
        {"gradient", [] { return Gradient(257, 93); }},
        {"noise", [] { return Noise(400, 300); }},
        {"repeated rows", [] { return RepeatedRows(301, 200, 1); }},
        // A row of 86 or 172 pixels is 259 or 517 bytes with its filter byte: one more than
        // a whole number of the longest matches.
        {"repeated rows of 259 bytes", [] { return RepeatedRows(86, 40, 2); }},
        {"repeated rows of 517 bytes", [] { return RepeatedRows(172, 40, 3); }},
        {"rows equal above for 86 pixels", [] { return SamePrefix(300, 30, 86); }},
        {"rows equal above for 172 pixels", [] { return SamePrefix(300, 30, 172); }},
        {"rows that differ in the last pixel only",
         [] {
             QImage image = RepeatedRows(123, 50, 4);
             for (int y = 0; y < image.height(); ++y) image.setPixel(122, y, qRgb(y, 255 - y, 7));
             return image;
         }},
        {"runs longer than 258 bytes", [] { return LongRuns(900, 60); }},
        {"rows moved one pixel right", [] { return ShiftedRows(200, 80, 1); }},
        {"rows moved 40 pixels right", [] { return ShiftedRows(500, 40, 40); }},
        {"repeated tiles", [] { return Tiles(200, 100); }},
        {"diagram", [] { return Diagram(640, 400); }},
        {"skewed noise", [] { return SkewedNoise(300, 300); }},
        {"random alpha", [] { return RandomAlpha(150, 90); }},
        // Rows of 32,767 bytes can still refer to the row above; rows of 32,770 cannot.
        {"rows of 10922 pixels", [] { return RepeatedRows(10922, 4, 5); }},
        {"rows of 10923 pixels", [] { return RepeatedRows(10923, 4, 6); }},
        {"rows of 11000 pixels",
         [] {
             QImage image = LongRuns(11000, 3);
             const QImage noise = Noise(11000, 3, 8);
             for (int x = 5000; x < 6000; ++x)
                 for (int y = 0; y < 3; ++y) image.setPixel(x, y, noise.pixel(x, y));
             return image;
         }},
        {"rows of 11000 pixels moved right", [] { return ShiftedRows(11000, 3, 100); }},
        // The checksum sums a row in pieces of 65,536 pixels.
        {"rows of 70000 pixels", [] { return Noise(70000, 2, 29); }},
    };
    for (const Case& c : cases) {
        const QImage image = c.make();
        ExpectFaithful(plat::EncodePngFast(image), image, c.name);
    }
}

TEST(PngWriterTest, LargeStreamsAreSplitIntoSeveralDataChunks) {
    // Noise does not compress: 700 x 700 pixels make more than the 1 MiB of one chunk.
    const QImage noise = Noise(700, 700, 23);
    const std::vector<std::uint8_t> png = plat::EncodePngFast(noise);
    ExpectFaithful(png, noise, "noise in 1 MiB chunks");
    int chunks = 0;
    for (const Chunk& c : Chunks(png, "noise in 1 MiB chunks"))
        if (c.type == "IDAT") {
            ++chunks;
            EXPECT_LE(c.data.size(), std::size_t(1) << 20);
        }
    EXPECT_EQ(chunks, 2);

    struct Case {
        std::size_t limit;
        QImage image;
    };
    const Case cases[] = {{1000, Noise(100, 100)}, {1, Diagram(100, 60)}, {7, Gradient(3, 3)}};
    for (const Case& c : cases) {
        const std::string name = "chunks of " + std::to_string(c.limit);
        const std::vector<std::uint8_t> bytes = plat::EncodePngFast(c.image, c.limit);
        ExpectFaithful(bytes, c.image, name.c_str());
        std::size_t data = 0, count = 0;
        for (const Chunk& chunk : Chunks(bytes, name.c_str()))
            if (chunk.type == "IDAT") {
                EXPECT_LE(chunk.data.size(), c.limit) << name;
                EXPECT_FALSE(chunk.data.empty()) << name;
                data += chunk.data.size();
                ++count;
            }
        EXPECT_EQ(count, (data + c.limit - 1) / c.limit) << name << ": all chunks but the last are full";
    }
    EXPECT_TRUE(plat::EncodePngFast(noise, 0).empty());
}

TEST(PngWriterTest, AlphaIsDroppedAndOtherFormatsAreConverted) {
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 40));
    QImage expected(3, 2, QImage::Format_RGB32);
    expected.fill(qRgb(10, 20, 30));
    EXPECT_EQ(Decode(plat::EncodePngFast(argb)), expected);

    QImage indexed = expected.convertToFormat(QImage::Format_Indexed8);
    EXPECT_EQ(Decode(plat::EncodePngFast(indexed)), expected);

    const QImage diagram = Diagram(200, 120);
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB16, QImage::Format_ARGB32_Premultiplied}) {
        const QImage converted = diagram.convertToFormat(format);
        EXPECT_EQ(Decode(plat::EncodePngFast(converted)), converted.convertToFormat(QImage::Format_RGB32))
            << "format " << int(format);
    }
}

TEST(PngWriterTest, NullImageAndUnwritablePathFail) {
    EXPECT_TRUE(plat::EncodePngFast(QImage()).empty());
    EXPECT_FALSE(plat::SavePngFast(QImage(), QStringLiteral("/tmp/never.png")));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(plat::SavePngFast(image, QStringLiteral("/nonexistent-dir/x.png")));
}

}  // namespace
