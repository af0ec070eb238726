#include "engine/objects/picture.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <cstring>

namespace {

// Names are copied into a buffer of this size, terminator included.
constexpr std::size_t kNameBufferSize = 260;
// Nothing a figure shows comes near this; it keeps a stray huge file out of memory.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;
// Megabytes the image readers may allocate for one decoded picture.
constexpr int kDecodeAllocationLimitMb = 256;
constexpr int kScreenDpi = 96;

std::uint16_t Le16(const plat::Bytes& b, std::size_t at) { return plat::LoadLE16(b.data() + at); }

std::uint32_t Le32(const plat::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool EndsWithJpgAnyCase(const std::string& name) {
    if (name.size() < 5) return false;
    const char* tail = name.c_str() + name.size() - 4;
    static const char kJpg[] = ".jpg";
    for (int i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kJpg[i]) return false;
    }
    return true;
}

}  // namespace

PictureFormat DetectPictureFormat(const plat::Bytes& b) {
    const std::size_t n = b.size();
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureFormat::Jpeg;
    if (n >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return PictureFormat::Gif;
    if (n >= 6 && Le16(b, 0) == 0 && Le16(b, 4) > 0) {
        if (Le16(b, 2) == 1) return PictureFormat::Ico;
        if (Le16(b, 2) == 2) return PictureFormat::Cur;
    }
    // A placeable metafile carries its own key; a plain one starts with its header.
    if (n >= 4 && Le32(b, 0) == 0x9AC6CDD7u) return PictureFormat::Wmf;
    if (n >= 44 && Le32(b, 0) == 1 && Le32(b, 40) == 0x464D4520u) return PictureFormat::Emf;
    if (n >= 18 && (Le16(b, 0) == 1 || Le16(b, 0) == 2) && Le16(b, 2) == 9 &&
        (Le16(b, 4) == 0x0300 || Le16(b, 4) == 0x0100))
        return PictureFormat::Wmf;
    return PictureFormat::Unknown;
}

QImage DecodePicture(const plat::Bytes& bytes, PictureFormat format) {
    const char* qtFormat = nullptr;
    switch (format) {
    case PictureFormat::Bmp: qtFormat = "bmp"; break;
    case PictureFormat::Jpeg: qtFormat = "jpeg"; break;
    case PictureFormat::Gif: qtFormat = "gif"; break;
    // The icon reader takes cursors as well: both share one directory layout.
    case PictureFormat::Ico:
    case PictureFormat::Cur: qtFormat = "ico"; break;
    default: return {};
    }
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxPictureFileBytes)) return {};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, qtFormat);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kDecodeAllocationLimitMb);
    QImage image;
    if (!reader.read(&image)) return {};
    // fromRawData shares our buffer; make sure nothing of it outlives this call.
    image.detach();
    return image;
}

std::int32_t PixelsToHimetric(std::int32_t pixels) { return plat::MulDiv(pixels, 2540, kScreenDpi); }
std::int32_t HimetricToPixels(std::int32_t himetric) { return plat::MulDiv(himetric, kScreenDpi, 2540); }

bool CPic::LoadFile(const std::string& fileName) {
    if (fileName.empty()) return false;
    std::string name = fileName;
    bool jpeg;
    if (name.find('.') == std::string::npos) {
        name += ".jpg";
        jpeg = true;
    } else {
        jpeg = EndsWithJpgAnyCase(name);
    }
    if (name.size() + 1 > kNameBufferSize) return false;
    if (std::memchr(name.data(), 0, name.size())) return false;
    if (jpeg) {
        // Pictures of this kind are not shown on displays with fewer than 256 colours.
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 8)
            return false;
    }

    QFile file(plat::GbkToQString(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxPictureFileBytes) return false;
    plat::Bytes bytes(static_cast<std::size_t>(size));
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size) return false;

    // Load beside the current picture, so a bad file leaves what the figure showed.
    CPic loaded;
    if (!loaded.SetFileBytes(std::move(bytes)) || !loaded.HasPicture()) return false;
    *this = std::move(loaded);
    return true;
}

bool CPic::CreatePictureObject() {
    image_ = QImage();
    width_ = height_ = 0;
    format_ = DetectPictureFormat(bytes_);
    if (bytes_.empty()) return false;
    QImage image = DecodePicture(bytes_, format_);
    if (image.isNull() || image.width() < 1 || image.height() < 1) return false;
    image_ = std::move(image);
    width_ = PixelsToHimetric(image_.width());
    height_ = PixelsToHimetric(image_.height());
    return true;
}

bool CPic::SetFileBytes(plat::Bytes bytes) {
    Clear();
    bytes_ = std::move(bytes);
    return CreatePictureObject();
}

void CPic::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    format_ = PictureFormat::Unknown;
    image_ = QImage();
    width_ = height_ = 0;
}

void CPic::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u16(PIC_TAG);
        // Bytes this program cannot decode are written back as they came.
        if (bytes_.size() > 0xFFFFFFFFu) {
            w.u32(0);
            return;
        }
        w.u32(static_cast<std::uint32_t>(bytes_.size()));
        w.bytes(bytes_);
        return;
    }
    plat::ByteReader& r = ar.reader();
    const std::size_t start = r.position();
    try {
        if (r.u16() != PIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic, "not a picture record");
        const std::uint32_t n = r.u32();
        plat::Bytes bytes = r.bytes(n);  // checked against what remains before allocating
        SetFileBytes(std::move(bytes));
    } catch (const plat::ArchiveException&) {
        // A failed record consumes nothing and leaves the picture as it was.
        r.seek(start);
        throw;
    }
}
