#include "platform/png_writer.h"

#include <QFile>

#include <zlib.h>

#include <limits>

namespace plat {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// Appends a chunk of the given type whose data already sits at out[start..): the length
// goes before it and the checksum of type and data after it.
void CloseChunk(std::vector<std::uint8_t>& out, std::size_t typeAt) {
    const std::size_t dataLength = out.size() - typeAt - 4;
    const std::uint8_t b[4] = {std::uint8_t(dataLength >> 24), std::uint8_t(dataLength >> 16),
                               std::uint8_t(dataLength >> 8), std::uint8_t(dataLength)};
    std::copy(b, b + 4, out.begin() + std::ptrdiff_t(typeAt) - 4);
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32_z(crc, out.data() + typeAt, out.size() - typeAt);
    Put32(out, std::uint32_t(crc));
}

std::size_t OpenChunk(std::vector<std::uint8_t>& out, const char* type) {
    Put32(out, 0);  // length, filled in by CloseChunk
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    return at;
}

}  // namespace

std::vector<std::uint8_t> EncodePngFast(const QImage& source) {
    if (source.isNull()) return {};
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = std::uint32_t(image.width()), h = std::uint32_t(image.height());
    std::vector<std::uint8_t> out;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);

    std::size_t at = OpenChunk(out, "IHDR");
    Put32(out, w);
    Put32(out, h);
    const std::uint8_t header[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter method, no interlace
    out.insert(out.end(), header, header + 5);
    CloseChunk(out, at);

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    at = OpenChunk(out, "IDAT");
    const std::size_t rowBytes = std::size_t(w) * 3 + 1;
    std::vector<std::uint8_t> row(rowBytes);
    std::vector<std::uint8_t> chunk(std::size_t(1) << 17);
    bool ok = true;
    for (std::uint32_t y = 0; y < h && ok; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
        row[0] = 0;  // filter type None
        std::uint8_t* o = row.data() + 1;
        for (std::uint32_t x = 0; x < w; ++x, o += 3) {
            o[0] = std::uint8_t(qRed(px[x]));
            o[1] = std::uint8_t(qGreen(px[x]));
            o[2] = std::uint8_t(qBlue(px[x]));
        }
        z.next_in = row.data();
        z.avail_in = uInt(rowBytes);
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    // A PNG chunk holds at most 2^31 - 1 bytes; a bigger page would not be a valid file.
    if (!ok || out.size() - at - 4 > std::size_t(std::numeric_limits<std::int32_t>::max())) return {};
    CloseChunk(out, at);
    at = OpenChunk(out, "IEND");
    CloseChunk(out, at);
    return out;
}

bool SavePngFast(const QImage& image, const QString& path) {
    const std::vector<std::uint8_t> bytes = EncodePngFast(image);
    if (bytes.empty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size()) &&
           f.flush();
}

}  // namespace plat
