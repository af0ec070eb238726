/*
 * Keeps one picture as the undecoded bytes of its file and turns them into an image only when
 * asked. Loading from disk and reading from an archive both end in SetFileBytes, which stores the
 * bytes and has CreatePictureObject find the format from the leading bytes and take the dimensions
 * from the matching decoder's header probe. Decode and ReadsDestination then go back to the same
 * bytes with that format. Size, format, key and the remembered decoder answer are all derived from
 * the bytes, so they are reset whenever the bytes change.
 */
#include "engine/objects/picture.h"

#include "engine/objects/picture_cache.h"
#include "engine/objects/picture_decoder.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

namespace {

// Names are copied into a buffer of this size, terminator included.
constexpr std::size_t kNameBufferSize = 260;
// Nothing a figure shows comes near this; it keeps a stray huge file out of memory.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;
constexpr int kScreenDpi = 96;
// The side of the trial decode that tells a damaged file from a good one.
constexpr int kTrialSide = 64;

// The caller has to check the length first: neither reader tests that the bytes at this offset
// exist.
std::uint16_t Le16(const plat::Bytes& b, std::size_t at) { return plat::LoadLE16(b.data() + at); }

// Each byte is widened to unsigned before shifting, because a top byte of 0x80 or more shifted by
// 24 as an int would reach the sign bit.
std::uint32_t Le32(const plat::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool EndsWithJpgAnyCase(const std::string& name) {
    // At least one character must precede the extension: "a.JPG" passes, ".jpg" alone does not.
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

// Every test checks the length before it reads, so short or empty input falls through to Unknown.
PictureFormat DetectPictureFormat(const plat::Bytes& b) {
    const std::size_t n = b.size();
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureFormat::Jpeg;
    if (n >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return PictureFormat::Gif;
    // The third word is the image count, so an icon directory with no entries is not taken for a
    // picture: 00 00 01 00 01 00 gives Ico.
    if (n >= 6 && Le16(b, 0) == 0 && Le16(b, 4) > 0) {
        if (Le16(b, 2) == 1) return PictureFormat::Ico;
        if (Le16(b, 2) == 2) return PictureFormat::Cur;
    }
    // A placeable metafile carries its own key; a plain one starts with its header.
    if (n >= 4 && Le32(b, 0) == 0x9AC6CDD7u) return PictureFormat::Wmf;
    // The signature is read at offset 40 and takes four bytes, hence the minimum of 44.
    if (n >= 44 && Le32(b, 0) == 1 && Le32(b, 40) == 0x464D4520u) return PictureFormat::Emf;
    if (n >= 18 && (Le16(b, 0) == 1 || Le16(b, 0) == 2) && Le16(b, 2) == 9 &&
        (Le16(b, 4) == 0x0300 || Le16(b, 4) == 0x0100))
        return PictureFormat::Wmf;
    return PictureFormat::Unknown;
}

QImage DecodePicture(const plat::Bytes& bytes, PictureFormat format) {
    const PictureDecoder* decoder = FindPictureDecoder(format);
    PictureHeader header;
    if (!decoder || !decoder->Probe(bytes.data(), bytes.size(), format, &header)) return {};
    QSize size = header.pixels;
    // A header without a pixel size falls back to the physical one: 2540 by 1270 himetric gives 96
    // by 48 pixels.
    if (!size.isValid()) size = QSize(HimetricToPixels(header.widthHimetric), HimetricToPixels(header.heightHimetric));
    if (size.width() < 1 || size.height() < 1) return {};
    return decoder->Decode(bytes.data(), bytes.size(), format, size, std::nullopt);
}

std::int32_t PixelsToHimetric(std::int32_t pixels) { return plat::MulDiv(pixels, 2540, kScreenDpi); }
std::int32_t HimetricToPixels(std::int32_t himetric) { return plat::MulDiv(himetric, kScreenDpi, 2540); }

// Returns false on any failure, and the current picture is replaced only after the new one has
// been read, probed and decoded once.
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
    // Checked after the extension is added, so the longest accepted name is 259 bytes, ".jpg"
    // included.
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
    QSize trial = loaded.pixels_.isValid() ? loaded.pixels_ : QSize(kTrialSide, kTrialSide);
    // Limits each side separately: 1000 by 40 is tried at 64 by 40, and 30 by 20 at its own size.
    trial = trial.boundedTo(QSize(kTrialSide, kTrialSide));
    if (loaded.Decode(trial).isNull()) return false;
    *this = std::move(loaded);
    return true;
}

// On failure the dimensions stay 0 but bytes_ is kept, which lets Serialize store the data
// unchanged.
bool CPic::CreatePictureObject() {
    width_ = height_ = 0;
    pixels_ = QSize();
    readsDestination_.reset();
    // Drawn before the early returns, so unreadable bytes get a new key too.
    key_ = PictureCache::NewKey();
    format_ = DetectPictureFormat(bytes_);
    if (bytes_.empty()) return false;
    const PictureDecoder* decoder = FindPictureDecoder(format_);
    PictureHeader header;
    if (!decoder || !decoder->Probe(bytes_.data(), bytes_.size(), format_, &header)) return false;
    if (header.widthHimetric < 1 || header.heightHimetric < 1) return false;
    width_ = header.widthHimetric;
    height_ = header.heightHimetric;
    pixels_ = header.pixels;
    return true;
}

QImage CPic::Decode(QSize size) const { return Decode(size, std::nullopt); }

QImage CPic::Decode(QSize size, std::optional<QRgb> ground) const {
    if (!HasPicture()) return {};
    // Only an invalid (negative) size means the natural size; 0 by 0 is valid to Qt and gives an
    // empty image below.
    if (!size.isValid()) size = pixels_.isValid() ? pixels_ : QSize(HimetricToPixels(width_), HimetricToPixels(height_));
    if (size.width() < 1 || size.height() < 1) return {};
    const PictureDecoder* decoder = FindPictureDecoder(format_);
    return decoder ? decoder->Decode(bytes_.data(), bytes_.size(), format_, size, ground) : QImage();
}

bool CPic::ReadsDestination() const {
    if (!HasPicture()) return false;
    // The decoder is asked once per set of bytes; a missing decoder is remembered as false.
    if (!readsDestination_) {
        const PictureDecoder* decoder = FindPictureDecoder(format_);
        readsDestination_ = decoder && decoder->ReadsDestination(bytes_.data(), bytes_.size(), format_);
    }
    return *readsDestination_;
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
    key_ = 0;
    readsDestination_.reset();
    pixels_ = QSize();
    width_ = height_ = 0;
}

void CPic::Serialize(plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u16(PIC_TAG);
        // Bytes this program cannot decode are written back as they came.
        if (bytes_.size() > 0xFFFFFFFFu) {
            // A length that does not fit the 32-bit field is stored as an empty record, so what
            // follows can still be read.
            w.u32(0);
            return;
        }
        w.u32(static_cast<std::uint32_t>(bytes_.size()));
        w.bytes(bytes_);
        return;
    }
    plat::ByteReader& r = ar.reader();
    // Taken before the tag, so that a failed read goes back to the start of the whole record.
    const std::size_t start = r.position();
    try {
        if (r.u16() != PIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic, "not a picture record");
        const std::uint32_t n = r.u32();
        plat::Bytes bytes = r.bytes(n);  // checked against what remains before allocating
        // The result is ignored on purpose of the format: undecodable or zero-length data is still
        // a complete record. Coming after every read, this call is not reached when one of them
        // throws.
        SetFileBytes(std::move(bytes));
    } catch (const plat::ArchiveException&) {
        // A failed record consumes nothing and leaves the picture as it was.
        r.seek(start);
        throw;
    }
}
