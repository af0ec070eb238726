#include "engine/objects/picture_decoder.h"

#include "platform/metafile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <limits>

namespace {

// Nothing a figure shows comes near this; it keeps a stray huge file out of the readers.
constexpr std::size_t kMaxPictureFileBytes = 256 * 1024 * 1024;
// Megabytes the image readers may allocate while decoding one picture, before it is
// scaled to the size it is drawn at.
constexpr int kDecodeAllocationLimitMb = 256;
// The most pixels a picture may have: what that allocation holds at 32 bits. Most readers
// refuse more by themselves; the JPEG reader, decoding scaled, would take any size and
// spend seconds on a few hundred bytes that claim gigapixels.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{kDecodeAllocationLimitMb} * 1024 * 1024 / 4;

// Bitmaps, JPEG, GIF, icons and cursors, through Qt's image readers.
class QtImageDecoder final : public PictureDecoder {
public:
    bool Handles(PictureFormat format) const override { return QtFormat(format) != nullptr; }

    bool Probe(const std::uint8_t* data, std::size_t size, PictureFormat format, PictureHeader* out) const override {
        QSize pixels;
        if (!WithReader(data, size, format, [&](QImageReader& reader) {
                pixels = NaturalSize(reader);
                return true;
            }))
            return false;
        if (pixels.width() < 1 || pixels.height() < 1) return false;
        if (std::int64_t{pixels.width()} * pixels.height() > kMaxPicturePixels) return false;
        out->pixels = pixels;
        out->widthHimetric = PixelsToHimetric(pixels.width());
        out->heightHimetric = PixelsToHimetric(pixels.height());
        return true;
    }

    QImage Decode(const std::uint8_t* data, std::size_t size, PictureFormat format, QSize at,
                  std::optional<QRgb> ground) const override {
        QImage image;
        if (!WithReader(data, size, format, [&](QImageReader& reader) {
                const QSize natural = NaturalSize(reader);
                // The JPEG reader scales while it decodes, which is what makes a huge
                // photograph in a small box cheap; the others decode whole and scale after.
                if (at.isValid() && at != natural) reader.setScaledSize(at);
                return reader.read(&image);
            }))
            return {};
        if (image.isNull()) return {};
        if (ground) {
            QImage onto(image.size(), QImage::Format_RGB32);
            if (onto.isNull()) return {};
            onto.fill(*ground);
            QPainter(&onto).drawImage(0, 0, image);
            return onto;
        }
        // The reader shared our bytes; make sure nothing of them outlives this call.
        image.detach();
        return image;
    }

private:
    // The size the reader decodes at. A bitmap stored top row first says so with a negative
    // height, which the reader hands on as the size while it decodes the rows upright.
    static QSize NaturalSize(QImageReader& reader) {
        const QSize size = reader.size();
        if (size.height() < 0 && size.height() > std::numeric_limits<int>::min())
            return QSize(size.width(), -size.height());
        return size;
    }

    static const char* QtFormat(PictureFormat format) {
        switch (format) {
        case PictureFormat::Bmp: return "bmp";
        case PictureFormat::Jpeg: return "jpeg";
        case PictureFormat::Gif: return "gif";
        // The icon reader takes cursors as well: both share one directory layout.
        case PictureFormat::Ico:
        case PictureFormat::Cur: return "ico";
        default: return nullptr;
        }
    }

    template <class Use>
    static bool WithReader(const std::uint8_t* data, std::size_t size, PictureFormat format, Use use) {
        const char* qtFormat = QtFormat(format);
        if (!qtFormat || !data || size == 0 || size > kMaxPictureFileBytes) return false;
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly)) return false;
        QImageReader reader(&buffer, qtFormat);
        reader.setDecideFormatFromContent(false);
        reader.setAutoTransform(false);
        reader.setAllocationLimit(kDecodeAllocationLimitMb);
        return use(reader);
    }
};

// Windows metafiles, 16-bit and enhanced, through the platform's own player: drawings that
// render at whatever size they are drawn, with what they leave unpainted transparent.
class MetafileDecoder final : public PictureDecoder {
public:
    bool Handles(PictureFormat format) const override {
        return format == PictureFormat::Wmf || format == PictureFormat::Emf;
    }

    bool Probe(const std::uint8_t* data, std::size_t size, PictureFormat format, PictureHeader* out) const override {
        plat::MetafileHeader header;
        if (!data || size > kMaxPictureFileBytes || !plat::ReadMetafileHeader(data, size, &header)) return false;
        if (header.emf != (format == PictureFormat::Emf)) return false;
        out->widthHimetric = header.widthHimetric;
        out->heightHimetric = header.heightHimetric;
        out->pixels = QSize();
        return true;
    }

    QImage Decode(const std::uint8_t* data, std::size_t size, PictureFormat format, QSize at,
                  std::optional<QRgb> ground) const override {
        if (!Handles(format) || !data || size > kMaxPictureFileBytes || at.width() < 1 || at.height() < 1) return {};
        QImage image(at, ground ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return {};
        if (ground) image.fill(*ground);
        else image.fill(Qt::transparent);
        QPainter painter(&image);
        if (!plat::PlayMetafile(data, size, painter, QRectF(0, 0, at.width(), at.height()))) return {};
        return image;
    }

    bool ReadsDestination(const std::uint8_t* data, std::size_t size, PictureFormat format) const override {
        return Handles(format) && data && size <= kMaxPictureFileBytes && plat::MetafileReadsDestination(data, size);
    }
};

}  // namespace

const PictureDecoder* FindPictureDecoder(PictureFormat format) {
    static const QtImageDecoder qtImages;
    static const MetafileDecoder metafiles;
    static const PictureDecoder* const decoders[] = {&qtImages, &metafiles};
    for (const PictureDecoder* decoder : decoders)
        if (decoder->Handles(format)) return decoder;
    return nullptr;
}
