// Picture, gradient and monochrome records, decoding and loading picture files.
#include "engine/objects/picture.h"
#include "picture_support.h"
#include "platform/gbk.h"
#include "tests/support/gbk_text.h"
#include "tests/platform/metafile_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace picture_test;
using plat::ArchiveException;
using plat::ByteReader;
using plat::Bytes;

namespace {

// Runs Read on the bytes and returns the kind of the exception it throws. If nothing is thrown,
// ADD_FAILURE marks the test as failed, so returning Generic cannot pass for the expected
// wrong-tag error. In that case position is left untouched, which is why callers start it at 99
// rather than 0.
ArchiveException::Kind ReadFails(auto& object, const Bytes& bytes, std::size_t* position = nullptr) {
    ByteReader r(bytes);
    try {
        Read(object, r);
    } catch (const ArchiveException& e) {
        // Taken after the throw, so it shows where the failed read left the reader, not how far it
        // got.
        if (position) *position = r.position();
        return e.kind();
    }
    ADD_FAILURE() << "record read without an exception";
    return ArchiveException::Generic;
}

// An icon file with one directory entry per image, in the order given.
Bytes IconFile(std::uint16_t type, const std::vector<QImage>& images) {
    std::vector<Bytes> bodies;
    for (const QImage& image : images) {
        Bytes one = Encode(image, "ico");
        // 22 is the 6-byte file header plus one 16-byte directory entry. What remains is the image
        // data alone, which can be placed behind a longer directory.
        bodies.emplace_back(one.begin() + 22, one.end());  // the image after the single directory entry
    }
    plat::ByteWriter w;
    w.u16(0);
    w.u16(type);
    w.u16(static_cast<std::uint16_t>(images.size()));
    // The first image starts right behind the directory: with two images that is 6 + 2 * 16 = 38.
    // The loop then moves the offset on by the size of each body.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // One byte per dimension, so this holds up to 255. A width of 256 wraps to 0, which is how
        // the icon format spells 256.
        w.u8(static_cast<std::uint8_t>(images[i].width()));
        w.u8(static_cast<std::uint8_t>(images[i].height()));
        w.u8(0);
        w.u8(0);
        // Cursors keep their hot spot where icons keep planes and bit count.
        w.u16(type == 2 ? 2 : 1);
        // Together with the word before it, a cursor gets the hot spot (2, 1), and an icon gets 1
        // plane and 32 bits per pixel.
        w.u16(type == 2 ? 1 : 32);
        w.u32(static_cast<std::uint32_t>(bodies[i].size()));
        w.u32(offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    // The bodies must follow in directory order with nothing between them, or the offsets written
    // above would point into the wrong image.
    for (const Bytes& b : bodies) w.bytes(b);
    return w.take();
}

}  // namespace

// Covers full signatures and inputs that stop just short of one: "GIF" without its version, two
// JPEG bytes without the third, and no bytes at all must give Unknown rather than read past the
// end. Metafiles are known both by the placeable key and by the plain 18-byte header.
TEST(PictureFormat, IsToldFromTheFirstBytes) {
    struct Case {
        Bytes bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {{'B', 'M', 0, 0}, PictureFormat::Bmp},
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::Jpeg},
        {{'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::Gif},
        {{'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::Gif},
        {{0, 0, 1, 0, 1, 0}, PictureFormat::Ico},
        {{0, 0, 2, 0, 1, 0}, PictureFormat::Cur},
        {{0, 0, 1, 0, 0, 0}, PictureFormat::Unknown},  // an icon directory with no images
        {{0xD7, 0xCD, 0xC6, 0x9A}, PictureFormat::Wmf},
        {{1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, PictureFormat::Wmf},
        {{'G', 'I', 'F'}, PictureFormat::Unknown},
        {{0xFF, 0xD8}, PictureFormat::Unknown},
        {{}, PictureFormat::Unknown},
    };
    // The cases have no names, so the bytes themselves are printed to tell which one failed.
    for (const Case& c : cases) EXPECT_EQ(DetectPictureFormat(c.bytes), c.format) << ::testing::PrintToString(c.bytes);

    // An enhanced metafile needs more than its first bytes: the record type 1 at the start is
    // shared with other data, and the signature " EMF" sits at offset 40. The other header bytes
    // stay zero, so detection must not depend on them.
    Bytes emf(88, 0);
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    EXPECT_EQ(DetectPictureFormat(emf), PictureFormat::Emf);
}

// Puts the same 8 x 4 picture through SetFileBytes in five formats and expects the same size from
// each, both in pixels and in 0.01 mm.
TEST(PictureDecode, ReadsEachFormatAndTakesTheNaturalSize) {
    struct Case {
        const char* what;
        Bytes bytes;
        PictureFormat format;
    };
    const QImage image = Solid(8, 4, qRgb(0, 128, 255));
    const Case cases[] = {
        {"bmp", Encode(image, "BMP"), PictureFormat::Bmp},
        {"jpeg fixture", ReadData("picture_8x4.jpg"), PictureFormat::Jpeg},
        {"gif", SolidGif(8, 4, qRgb(0, 128, 255)), PictureFormat::Gif},
        {"ico", IconFile(1, {image}), PictureFormat::Ico},
        {"cur", IconFile(2, {image}), PictureFormat::Cur},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPic pic;
        // An encoder or fixture that yields nothing stops the test here, instead of showing up as
        // a decoding error.
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_TRUE(pic.SetFileBytes(c.bytes));
        EXPECT_TRUE(pic.HasPicture());
        EXPECT_EQ(pic.Format(), c.format);
        EXPECT_EQ(pic.Decode().size(), QSize(8, 4));
        // JPEG is lossy, so an exact colour is asked of the other formats alone.
        if (c.format != PictureFormat::Jpeg) {
            // The far corner (7, 3) is read, so a picture decoded short or shifted is noticed. The
            // mask drops the alpha byte, which may differ between formats.
            EXPECT_EQ(pic.Decode().pixel(7, 3) & 0xFFFFFF, 0x0080FFu);
        }
        // 8 and 4 pixels at 96 dpi, in 0.01 mm.
        EXPECT_EQ(pic.Width(), 212);
        // An inch is 2540 units, so 4 * 2540 / 96 = 105.83 becomes 106, and 8 pixels give 211.67,
        // which becomes 212. Cutting off the fraction would give 105 and 211.
        EXPECT_EQ(pic.Height(), 106);
    }
}

// Files in forms that other programs write: a bitmap stored top row first, and a placeable
// metafile whose header's size counts the placeable header too.
class ForeignPictures : public ::testing::Test {
protected:
    struct Case {
        const char* what;
        Bytes bytes;
        PictureFormat format;
        QSize natural;  // pixels at 96 dpi
    };
    static std::vector<Case> Cases() {
        QImage image = Solid(8, 4, qRgb(0, 128, 255));
        // One red pixel marks the top-left corner. If the rows were taken bottom first, it would
        // turn up at (0, 3) instead.
        image.setPixel(0, 0, qRgb(255, 0, 0));
        // A red square over the top-left quarter of a 96-unit inch.
        mftest::Wmf wmf;
        // Objects are numbered in the order they are created, so the pen is selected as 0 and the
        // brush below as 1. Adding another object before them would shift both numbers.
        wmf.Rec(0x02FA, mftest::Bytes().u16(5).i16(0).i16(0).u32(0)).Rec(0x012D, {0});
        // Metafile colours keep red in the low byte, so 0x0000FF is red here, while the decoded
        // QImage pixel reads 0xFF0000.
        wmf.Rec(0x02FC, mftest::Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {1});
        // 48 is half of 96, so the square covers a quarter of the picture and leaves the
        // bottom-right corner unpainted for the test to compare with.
        wmf.Rec(0x041B, {48, 48, 0, 0});
        // 96 units at 96 units per inch make one inch, which is 96 pixels at 96 dpi, the natural
        // size given below.
        const mftest::Bytes foreignWmf = wmf.PlaceableSizedWithItsHeader(0, 0, 96, 96, 96);
        return {
            {"top-down bitmap", TopDownBmp(image), PictureFormat::Bmp, QSize(8, 4)},
            {"metafile sized with its placeable header", Bytes(foreignWmf.begin(), foreignWmf.end()),
             PictureFormat::Wmf, QSize(96, 96)},
        };
    }
};

TEST_F(ForeignPictures, AreReadWithTheirNaturalSizeAndDecodedUpright) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        CPic pic;
        EXPECT_TRUE(pic.SetFileBytes(c.bytes));
        ASSERT_TRUE(pic.HasPicture());
        EXPECT_EQ(pic.Format(), c.format);
        EXPECT_EQ(pic.Width(), PixelsToHimetric(c.natural.width()));
        EXPECT_EQ(pic.Height(), PixelsToHimetric(c.natural.height()));
        const QImage decoded = pic.Decode();
        ASSERT_EQ(decoded.size(), c.natural);
        EXPECT_EQ(decoded.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        // The opposite corner must not be red. Without this check, a decoder that filled the whole
        // image with red would pass.
        EXPECT_NE(decoded.pixel(c.natural.width() - 1, c.natural.height() - 1) & 0xFFFFFF, 0xFF0000u);
        // Drawn larger than it is, too.
        const QImage large = pic.Decode(c.natural * 2);
        // The requested size is met exactly: 16 x 8 for the bitmap and 192 x 192 for the metafile.
        ASSERT_EQ(large.size(), c.natural * 2);
        EXPECT_EQ(large.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    }
}

TEST(PictureDecode, TakesTheFirstImageOfAnIcon) {
    // The second image is larger and blue, so a decoder that picks the biggest entry would return
    // 16 x 16 and fail on both size and colour.
    Bytes icon = IconFile(1, {Solid(5, 3, qRgb(255, 0, 0)), Solid(16, 16, qRgb(0, 0, 255))});
    QImage image = DecodePicture(icon, PictureFormat::Ico);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(QColor(image.pixel(0, 0)).rgb() & 0xFFFFFF, 0xFF0000u);
}

TEST(PictureDecode, IgnoresTheExifOrientation) {
    Bytes jpeg = ReadData("picture_8x4.jpg");
    // The block goes in at offset 2, so the two bytes of the start marker must be there.
    ASSERT_GT(jpeg.size(), 2u);
    // An APP1 block saying "rotate 90 degrees" right after the start marker.
    const Bytes exif = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0,
                        0,    1,    0,    0x12, 0x01, 3,  0,   1,   0,   0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    // The block's length field, 0x0022 = 34, counts itself and what follows, but not the two
    // marker bytes, which makes 36 bytes in the array. If bytes are added or removed, the length
    // must change too, or the decoder loses its place in the file.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    // A decoder that obeyed the orientation would return 4 x 8.
    EXPECT_EQ(DecodePicture(jpeg, PictureFormat::Jpeg).size(), QSize(8, 4));
}

TEST(PictureDecode, RefusesAHeaderAskingForTooMuchMemory) {
    // A bitmap file header claiming 60000 x 60000 pixels at 32 bits, with no pixels behind it.
    plat::ByteWriter w;
    w.u8('B');
    w.u8('M');
    w.u32(54);
    w.u32(0);
    w.u32(54);
    w.u32(40);
    w.i32(60000);
    w.i32(60000);
    w.u16(1);
    w.u16(32);
    // Fills up the 40-byte info header: 16 bytes of it are written above, 24 are left. The file
    // thus ends at byte 54, exactly where the pixels should begin. Decoding it would take 60000 *
    // 60000 * 4 = 14.4 billion bytes.
    w.zeros(24);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The JPEG reader would decode any size scaled down, slowly: past 64 Mi pixels the
    // header alone says no.
    const Case cases[] = {
        {"bitmap", w.data()},
        {"jpeg of 2312 x 64509", HugeJpeg(2312, 64509)},
        {"jpeg of 9000 x 9000", HugeJpeg(9000, 9000)},
        {"gif of 65535 x 65535", HugeGif(65535)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        CPic pic;
        EXPECT_FALSE(pic.SetFileBytes(c.bytes));
        EXPECT_FALSE(pic.HasPicture());
        // A refused picture still has its bytes stored: SetFileBytes returns false, yet FileBytes
        // gives back what was passed in. LoadFile differs, as a failed load leaves the old bytes
        // in place.
        EXPECT_EQ(pic.FileBytes(), c.bytes);
    }
    // Just inside the limit is a picture.
    CPic pic;
    // 8192 * 8192 = 67,108,864 is exactly 64 Mi, so the limit itself is allowed. The refused 9000
    // x 9000 has 81,000,000 pixels.
    EXPECT_TRUE(pic.SetFileBytes(HugeJpeg(8192, 8192)));
}

// The six bytes are a two-byte tag and a four-byte length of zero, with no file behind them.
TEST(PictureRecord, EmptyRecordIsSixBytesBothWays) {
    const Bytes empty = {0x47, 0x49, 0, 0, 0, 0};
    CPic pic;
    EXPECT_EQ(Write(pic), empty);
    // The object is filled first, so the read has to clear the picture, its bytes and its size
    // rather than merely leave an empty object empty.
    ASSERT_TRUE(pic.SetFileBytes(ReadData("picture_8x4.jpg")));
    ByteReader r(empty);
    Read(pic, r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(pic.HasPicture());
    EXPECT_FALSE(pic.HasBytes());
    EXPECT_EQ(pic.Width(), 0);
    EXPECT_EQ(Write(pic), empty);
}

// A file that cannot be decoded is still carried through unchanged, so saving after loading loses
// nothing. Such a picture has bytes but no size and reports HasPicture as false.
TEST(PictureRecord, RoundTripsByteForByte) {
    const Bytes jpeg = ReadData("picture_8x4.jpg");
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* what;
        Bytes file;
        bool decodable;
    };
    const Case cases[] = {
        {"jpeg", jpeg, true},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}, false},
        {"cut-off jpeg", Bytes(jpeg.begin(), jpeg.begin() + 40), false},
        {"metafile", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stream = Record(PIC_TAG, {static_cast<std::uint32_t>(c.file.size())}, c.file);
        const Bytes first = stream;
        // A second record behind the first shows the reader stays in step.
        const Bytes second = Record(PIC_TAG, {0});
        // If the first read took one byte too many or too few, the second would not find its tag
        // and would throw, or atEnd would be false below.
        stream.insert(stream.end(), second.begin(), second.end());

        CPic pic;
        CPic after;
        ByteReader r(stream);
        Read(pic, r);
        Read(after, r);
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(pic.HasPicture(), c.decodable);
        EXPECT_EQ(pic.FileBytes(), c.file);
        EXPECT_EQ(Write(pic), first);
        if (!c.decodable) {
            EXPECT_EQ(pic.Width(), 0);
            EXPECT_EQ(pic.Height(), 0);
        }
    }
}

// Reading is all or nothing: on any of these errors the object keeps its old picture and the
// reader is back at the start of the record. A wrong tag gives Generic, a record that runs out of
// bytes gives EndOfFile.
TEST(PictureRecord, MalformedRecordsFailAndKeepThePicture) {
    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveException::Kind kind;
    };
    const Case cases[] = {
        {"wrong tag", Record(CTPIC_TAG, {0}), ArchiveException::Generic},
        {"length past the end", Record(PIC_TAG, {5}, {1, 2, 3}), ArchiveException::EndOfFile},
        {"length near 4 GiB", Record(PIC_TAG, {0xFFFFFFFFu}, {1, 2, 3}), ArchiveException::EndOfFile},
        {"cut in the length", {0x47, 0x49, 0x01}, ArchiveException::EndOfFile},
    };
    const Bytes jpeg = ReadData("picture_8x4.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPic pic;
        ASSERT_TRUE(pic.SetFileBytes(jpeg));
        // Any value but 0 will do. The check below then proves that ReadFails has set it.
        std::size_t position = 99;
        EXPECT_EQ(ReadFails(pic, c.bytes, &position), c.kind);
        EXPECT_EQ(position, 0u);
        EXPECT_TRUE(pic.HasPicture());
        EXPECT_EQ(pic.FileBytes(), jpeg);
    }
}

// With direction 0 the record ends after the tag and the four-byte direction. No size, colour
// count or rectangle follows, and a reader that expected them would run past the end.
TEST(GradientRecord, DirectionZeroIsTheTagAndAZero) {
    const Bytes none = {0x54, 0x43, 0, 0, 0, 0};
    CCtPic pic;
    EXPECT_EQ(Write(pic), none);
    ByteReader r(none);
    Read(pic, r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(pic.Direction(), 0);
}

TEST(GradientRecord, RoundTripsAndRendersTheStoredPart) {
    // The values are the direction, the width and height of the whole area, the number of colours,
    // the part as left, top, right and bottom, and then the colours, red first and blue second.
    const Bytes record = Record(CTPIC_TAG, {2, 100, 10, 2, 40, 0, 60, 10, 0x0000FF, 0xFF0000});
    CCtPic pic;
    ByteReader r(record);
    Read(pic, r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(Write(pic), record);
    QImage pixels = pic.MakeBitmap();
    // Just the part is rendered, 60 - 40 = 20 wide and 10 - 0 = 10 high, but its colours are those
    // of the full 100-wide area. Halfway across that, red has dropped to 128 and blue has risen to
    // 127.
    ASSERT_EQ(pixels.size(), QSize(20, 10));
    // Column 10 of the part is x = 50 of the whole area.
    EXPECT_EQ(QColor(pixels.pixel(10, 5)), QColor(128, 0, 127));

    // A gradient rendered here writes the same record.
    CCtPic made;
    const plat::Colour stops[] = {0x0000FF, 0xFF0000};
    const plat::Rect part{40, 0, 60, 10};
    // The same area, stops and part as in the record above, so writing must give identical bytes
    // whether the gradient was read or rendered.
    ASSERT_TRUE(made.RenderGradient(2, 100, 10, stops, 2, &part));
    EXPECT_EQ(Write(made), record);
}

// Values that cannot be drawn are no read error. The record is consumed in full, the bitmap is
// null, and writing returns the stored values unchanged, so nothing may be corrected or clamped on
// the way in.
TEST(GradientRecord, OddValuesAreKeptEvenWhenNothingCanBeRendered) {
    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"direction 7", Record(CTPIC_TAG, {7, 10, 10, 2, 0, 0, 10, 10, 1, 2})},
        {"one stop", Record(CTPIC_TAG, {2, 10, 10, 1, 0, 0, 10, 10, 1})},
        {"no stops", Record(CTPIC_TAG, {-2u, 10, 10, 0, 0, 0, 10, 10})},
        {"empty part", Record(CTPIC_TAG, {1, 10, 10, 2, 5, 5, 5, 5, 1, 2})},
        {"huge area", Record(CTPIC_TAG, {3, 0x7FFFFFFF, 0x7FFFFFFF, 2, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 1, 2})},
        // Reading renders the named part at once: a million pixels per record is too much.
        {"a million pixels", Record(CTPIC_TAG, {3, 1024, 1024, 2, 0, 0, 1024, 1024, 1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCtPic pic;
        ByteReader r(c.record);
        Read(pic, r);
        EXPECT_TRUE(r.atEnd());
        EXPECT_TRUE(pic.MakeBitmap().isNull());
        EXPECT_EQ(Write(pic), c.record);
    }
}

// The colour count comes from the record, so it must be checked against the bytes left without
// overflowing. With 3 colours named and 2 present, the read has to end in EndOfFile.
TEST(GradientRecord, MalformedRecordsFail) {
    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveException::Kind kind;
    };
    const Case cases[] = {
        {"wrong tag", Record(PIC_TAG, {0}), ArchiveException::Generic},
        {"more colours than bytes", Record(CTPIC_TAG, {2, 10, 10, 3, 0, 0, 10, 10, 1, 2}), ArchiveException::EndOfFile},
        // count * 4 wraps to 4 in 32 bits.
        {"count wrapping", Record(CTPIC_TAG, {2, 10, 10, 0x40000001u, 0, 0, 10, 10, 1}), ArchiveException::EndOfFile},
        {"count near 4 GiB", Record(CTPIC_TAG, {2, 10, 10, 0xFFFFFFFFu, 0, 0, 10, 10}), ArchiveException::EndOfFile},
        {"cut in the rectangle", Record(CTPIC_TAG, {2, 10, 10, 2, 0, 0}), ArchiveException::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCtPic pic;
        std::size_t position = 99;
        EXPECT_EQ(ReadFails(pic, c.bytes, &position), c.kind);
        EXPECT_EQ(position, 0u);
    }
}

// The values before the bits are their size in bytes, the width and the height. Ten pixels need
// two bytes per row, with the highest bit leftmost and the top row first.
TEST(MonoRecord, RoundTripsAndMakesTheBitmap) {
    // 10 x 2 pixels: rows of 2 bytes; the top row has its leftmost pixel set.
    const Bytes record = Record(PCXPIC_TAG, {4, 10, 2}, {0x80, 0x00, 0x00, 0x40});
    CPCXPic pcx;
    ByteReader r(record);
    Read(pcx, r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(Write(pcx), record);
    QImage bitmap = pcx.MakeBitmap();
    ASSERT_EQ(bitmap.size(), QSize(10, 2));
    EXPECT_EQ(bitmap.pixelIndex(0, 0), 1);
    EXPECT_EQ(bitmap.pixelIndex(1, 0), 0);
    // The last byte, 0x40, has its second-highest bit set. It is the second byte of row 1, so the
    // pixel is x = 8 + 1 = 9, and its neighbour at 8 stays 0.
    EXPECT_EQ(bitmap.pixelIndex(9, 1), 1);
    EXPECT_EQ(bitmap.pixelIndex(8, 1), 0);

    const Bytes none = {0x58, 0x50, 0, 0, 0, 0};
    ByteReader rn(none);
    // Read into the object that still holds the bitmap from above, so the empty record must also
    // clear it.
    Read(pcx, rn);
    EXPECT_TRUE(rn.atEnd());
    EXPECT_TRUE(pcx.MakeBitmap().isNull());
    EXPECT_EQ(Write(pcx), none);
}

// Comparing byte counts is not enough here. A zero width needs 0 bytes and a height of -1 gives a
// negative count, so both would pass as covered by the 2 bytes present. The huge size needs a
// product far beyond 32 bits. The 10 x 2 case simply needs 4 bytes and has 2.
TEST(MonoRecord, TooFewBitsAreKeptButNeverShown) {
    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"one row short", Record(PCXPIC_TAG, {2, 10, 2}, {0xFF, 0xFF})},
        {"huge size", Record(PCXPIC_TAG, {2, 0x7FFFFFFF, 0x7FFFFFFF}, {0xFF, 0xFF})},
        {"zero width", Record(PCXPIC_TAG, {2, 0, 1}, {0xFF, 0xFF})},
        {"negative height", Record(PCXPIC_TAG, {2, 16, 0xFFFFFFFFu}, {0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPCXPic pcx;
        ByteReader r(c.record);
        Read(pcx, r);
        EXPECT_TRUE(pcx.MakeBitmap().isNull());
        EXPECT_EQ(Write(pcx), c.record);
    }
}

TEST(MonoRecord, MalformedRecordsFail) {
    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveException::Kind kind;
    };
    const Case cases[] = {
        {"wrong tag", Record(PIC_TAG, {0}), ArchiveException::Generic},
        {"bits past the end", Record(PCXPIC_TAG, {8, 16, 4}, {1, 2}), ArchiveException::EndOfFile},
        {"size near 4 GiB", Record(PCXPIC_TAG, {0xFFFFFFFFu, 16, 4}), ArchiveException::EndOfFile},
        {"cut in the size", Record(PCXPIC_TAG, {2, 16}), ArchiveException::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPCXPic pcx;
        // Gives the object one row of 16 pixels, so the check at the end can tell that a failed
        // read has not replaced the bits.
        pcx.SetBits(16, 1, {0xAA, 0x55});
        std::size_t position = 99;
        EXPECT_EQ(ReadFails(pcx, c.bytes, &position), c.kind);
        EXPECT_EQ(position, 0u);
        EXPECT_EQ(pcx.Bits(), (Bytes{0xAA, 0x55}));
    }
}

class PictureFiles : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on the
    // folder and on jpeg_ having content.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        jpeg_ = ReadData("picture_8x4.jpg");
        ASSERT_FALSE(jpeg_.empty());
    }
    // Writes a file below the temporary folder and returns its path in GBK, the form the tests
    // hand to LoadFile. The QFile is closed when this returns, so the content is on disk before
    // the loader opens it.
    std::string Put(const QString& name, const Bytes& bytes) {
        QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return testtext::GbkOf(path);
    }
    // Gives the path without creating anything, for names that are missing or lack their suffix.
    std::string Path(const QString& name) const { return testtext::GbkOf(dir_.filePath(name)); }

    // The folder is deleted with the fixture. Each test has a fixture of its own, so files from
    // one are not seen by another.
    QTemporaryDir dir_;
    Bytes jpeg_;
};

TEST_F(PictureFiles, LoadsAFileWholeAndKeepsItsBytes) {
    CPic pic;
    // The name has Chinese characters and a suffix in mixed case, so both the GBK path and the
    // content must survive the trip through the loader.
    EXPECT_TRUE(pic.LoadFile(Put(QString::fromUtf8("图片.JpG"), jpeg_)));
    EXPECT_TRUE(pic.HasPicture());
    EXPECT_EQ(pic.FileBytes(), jpeg_);
    EXPECT_EQ(pic.Width(), 212);

    // The content decides the format, not the name.
    const Bytes bmp = Encode(Solid(3, 3, qRgb(1, 2, 3)), "BMP");
    EXPECT_TRUE(pic.LoadFile(Put("picture.jpg", bmp)));
    EXPECT_EQ(pic.Format(), PictureFormat::Bmp);
}

TEST_F(PictureFiles, FilesInTheFormsOtherProgramsWriteAreLoaded) {
    const Bytes bmp = TopDownBmp(Solid(5, 3, qRgb(10, 20, 30)));
    ASSERT_FALSE(bmp.empty());
    mftest::Wmf wmf;
    wmf.Rec(0x041B, {48, 48, 0, 0});
    const mftest::Bytes foreign = wmf.PlaceableSizedWithItsHeader(0, 0, 96, 96, 96);
    // The names match the content here. What is tested is that the unusual headers do not make
    // LoadFile refuse the file, and that the bytes are kept as they were, not rewritten in a
    // common form.
    for (const auto& [name, bytes] : {std::pair{"top-down.bmp", bmp}, std::pair{"drawing.wmf", Bytes(foreign.begin(), foreign.end())}}) {
        SCOPED_TRACE(name);
        CPic pic;
        EXPECT_TRUE(pic.LoadFile(Put(name, bytes)));
        EXPECT_TRUE(pic.HasPicture());
        EXPECT_EQ(pic.FileBytes(), bytes);
    }
}

TEST_F(PictureFiles, ANameWithoutAnyDotGetsTheJpegSuffix) {
    const std::string folder = Path("");
    // A dot anywhere in the path stops the suffix from being added, so in such a folder "photo"
    // could not be found.
    if (folder.find('.') != std::string::npos) GTEST_SKIP() << "temporary folder has a dot in its name";
    Put("photo.jpg", jpeg_);
    CPic pic;
    EXPECT_TRUE(pic.LoadFile(Path("photo")));
    EXPECT_EQ(pic.FileBytes(), jpeg_);
    // A dot in a folder name counts: the name is taken as it is.
    Put("a.b/photo.jpg", jpeg_);
    // The file a.b/photo.jpg exists, so this fails only because no suffix was added to the name.
    EXPECT_FALSE(pic.LoadFile(Path("a.b/photo")));
}

TEST_F(PictureFiles, AFailedLoadKeepsThePictureHeld) {
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(jpeg_));
    // Longer than any name the loader takes, though the file is there.
    const std::string tooLong = Put(QString(200, QLatin1Char('a')) + "/" + QString(100, QLatin1Char('b')) + ".jpg", jpeg_);
    // The Put calls run while the array is built, so these files are on disk before the first
    // load. They fail for different reasons: no name, no file, no content, unknown content, a
    // metafile cut off after its key, and a path that is too long.
    const std::string names[] = {
        "",
        Path("missing.jpg"),
        Put("empty.bmp", {}),
        Put("text.bmp", {'n', 'o', 't'}),
        Put("drawing.wmf", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}),
        tooLong,
    };
    // One object goes through the whole list, so a failure that damaged the picture would also
    // show in the cases after it.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pic.LoadFile(name));
        EXPECT_TRUE(pic.HasPicture());
        EXPECT_EQ(pic.FileBytes(), jpeg_);
    }
}
