/*
 * Checks the metafile reader and player by building small 16-bit and enhanced pictures in memory,
 * playing them onto a QImage and comparing single pixels or counts of changed pixels. The picture
 * builders return either a writer, which a test can still extend or wrap in a different header, or
 * the finished bytes. Play runs those bytes through a painter, and Px and CountNot read the image
 * afterwards; the header tests hand the bytes to ReadMetafileHeader directly. Expected positions
 * follow from the scale between picture and canvas, so changing a frame, box or canvas size moves
 * the points to check. The tests share nothing but the optional seed directory, where each fixture
 * has its own name.
 */
#include "platform/metafile.h"

#include "platform/gbk.h"
#include "tests/platform/metafile_fixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

using namespace plat;
using mftest::Bytes;
using mftest::Emf;
using mftest::Wmf;

namespace {

// Qt's order, 0xAARRGGBB. Colours inside the metafile records are 0x00BBGGRR, so a brush written
// with 0x0000FF has to come out as kRed and one with 0xFF0000 as kBlue.
constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
               kBlack = 0xFF000000;

// 16-bit record functions and a few argument values.
enum : std::uint16_t {
    // The writer puts these values in a record's function word unchanged. Several tests also use
    // bare numbers for records that are not listed here.
    SETMAPMODE = 0x0103, SETBKMODE = 0x0102, SETWINDOWORG = 0x020B, SETWINDOWEXT = 0x020C,
    SETTEXTCOLOR = 0x0209, SETROP2 = 0x0104, SAVEDC = 0x001E, RESTOREDC = 0x0127,
    CREATEBRUSH = 0x02FC, CREATEPEN = 0x02FA, CREATEFONT = 0x02FB, SELECTOBJECT = 0x012D,
    DELETEOBJECT = 0x01F0, RECTANGLE = 0x041B, ELLIPSE = 0x0418, POLYGON = 0x0324, PIE = 0x081A,
    INTERSECTCLIP = 0x0416, EXTTEXTOUT = 0x0A32, STRETCHDIB = 0x0F43,
};
constexpr int kAnisotropic = 8;

// Style 0 (solid), the colour, then a hatch word that a solid brush does not use: 8 bytes, which
// makes a record of 7 words with its header.
Bytes SolidBrush16(std::uint32_t colour) { return Bytes().u16(0).u32(colour).u16(0); }
// Style 5 draws no outline. The width is stored as a point, hence two words, of which the second
// carries no meaning.
Bytes NullPen16() { return Bytes().u16(5).i16(0).i16(0).u32(0); }

// One inch square placeable picture, 1000 units: a red rectangle (100,100)-(500,500) and a
// blue ellipse in (500,500)-(900,900), both without outline.
Wmf RectAndEllipse() {
    // Creation records in a 16-bit metafile name no slot: an object goes into the lowest free one.
    // Here the pen gets 0, the red brush 1 and the blue brush 2, and the SELECTOBJECT numbers
    // depend on that order. Inserting another creation record shifts the slots after it.
    Wmf w;
    w.Rec(SETMAPMODE, {kAnisotropic})
        .Rec(SETWINDOWORG, {0, 0})
        .Rec(SETWINDOWEXT, {1000, 1000})
        .Rec(CREATEPEN, NullPen16())
        .Rec(SELECTOBJECT, {0})
        .Rec(CREATEBRUSH, SolidBrush16(0x0000FF))
        .Rec(SELECTOBJECT, {1})
        .Rec(RECTANGLE, {500, 500, 100, 100})
        .Rec(CREATEBRUSH, SolidBrush16(0xFF0000))
        .Rec(SELECTOBJECT, {2})
        .Rec(ELLIPSE, {900, 900, 500, 500});
    return w;
}
// At 1000 units per inch the box is one inch, or 2540 hundredths of a millimetre, on each side.
// Played on a 100 x 100 canvas, ten units make one pixel.
Bytes RectAndEllipseFile() { return RectAndEllipse().Placeable(0, 0, 1000, 1000, 1000); }

// Enhanced records.
enum : std::uint32_t {
    // Record types of the enhanced format. Unlike the 16-bit records, those that create an object
    // carry its handle as their first field.
    EMR_POLYGON16 = 86, EMR_SETBKMODE = 18, EMR_SETTEXTCOLOR = 24, EMR_SETTEXTALIGN = 22,
    EMR_MOVETOEX = 27, EMR_LINETO = 54, EMR_SELECTOBJECT = 37, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_RECTANGLE = 43, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62, EMR_POLYBEZIERTO = 5, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
    EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
    EMR_INTERSECTCLIPRECT = 30, EMR_STRETCHDIBITS = 81,
};
// A set high bit selects a stock object instead of a table entry; number 8 is the null pen, so no
// creation record is needed.
constexpr std::int32_t kNullPen = std::int32_t(0x80000008u);

// The handle is followed by the font description: height, width, escapement, orientation and
// weight. That places the escapement at byte 12 of the payload, where two tests patch it in after
// the call. The face takes a fixed 32 UTF-16 units, filled up with zeros; a longer name is cut off
// and then has no terminator.
Bytes FontW(std::uint32_t handle, int height, const std::u16string& face) {
    Bytes b;
    b.u32(handle).i32(height).i32(0).i32(0).i32(0).i32(400);
    b.u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
    for (std::size_t i = 0; i < 32; ++i) b.u16(i < face.size() ? face[i] : 0);
    return b;
}

// Builds the payload for an EMR_EXTTEXTOUTW record. The string comes straight after the fixed
// fields and the advances follow it at a multiple of four bytes.
Bytes TextW(int x, int y, const std::u16string& text, int advance) {
    Bytes b;
    b.i32(0).i32(0).i32(-1).i32(-1);  // bounds
    b.u32(1).f32(1).f32(1);           // graphics mode, scales
    // Offsets count from the start of the record, including the 8 bytes of type and size that the
    // writer adds later: 8 + 68 bytes of fixed fields = 76. For "AB" the string takes 4 bytes, so
    // the advances start at 80. Adding a fixed field means changing 76 as well.
    const std::uint32_t offString = 76, offDx = offString + std::uint32_t((text.size() * 2 + 3) / 4 * 4);
    b.i32(x).i32(y).u32(std::uint32_t(text.size())).u32(offString).u32(0);
    b.i32(0).i32(0).i32(-1).i32(-1).u32(offDx);
    for (char16_t c : text) b.u16(c);
    while ((b.size() + 8) % 4) b.u8(0);
    // One advance per UTF-16 unit, in the picture's units.
    for (std::size_t i = 0; i < text.size(); ++i) b.i32(advance);
    return b;
}

// 100 x 100 reference pixels over 254 mm: a green shape bounded by a Bezier arch from
// (10,50) over (10,10), (90,10) to (90,50) and closed straight back, filled as a path; below it
// the black text "AB" at (10,60), 20 units high.
Emf BezierAndText() {
    // Handle 1 is the brush and 2 the font; handle 0 stands for the metafile itself and is not
    // given to objects. The Bezier record holds three points only, because the curve starts at the
    // current position set by EMR_MOVETOEX. Its first four numbers are bounds and the fifth the
    // point count.
    Emf e;
    e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x00FF00, 0})
        .Rec(EMR_SELECTOBJECT, {1})
        .Rec(EMR_SELECTOBJECT, {kNullPen})
        .Rec(EMR_BEGINPATH, Bytes())
        .Rec(EMR_MOVETOEX, {10, 50})
        .Rec(EMR_POLYBEZIERTO, {0, 0, 100, 100, 3, 10, 10, 90, 10, 90, 50})
        .Rec(EMR_CLOSEFIGURE, Bytes())
        .Rec(EMR_ENDPATH, Bytes())
        .Rec(EMR_FILLPATH, {0, 0, 100, 100})
        .Rec(EMR_EXTCREATEFONTINDIRECTW, FontW(2, -20, u"宋体"))
        .Rec(EMR_SELECTOBJECT, {2})
        .Rec(EMR_SETTEXTCOLOR, {0})
        .Rec(EMR_SETBKMODE, {1})
        .Rec(EMR_EXTTEXTOUTW, TextW(10, 60, u"AB", 12));
    return e;
}
// The frame of 25400 hundredths of a millimetre is 254 mm, just the size of the reference device
// with its 100 pixels, so one unit in the records is one hundredth of the picture's width.
Bytes BezierAndTextFile() { return BezierAndText().File(0, 0, 25400, 25400, 100, 100, 254, 254); }

// The white ground lets CountNot with kWhite tell how many pixels a picture touched visibly;
// anything drawn in white goes uncounted.
QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWhite);
    return img;
}
// Setting the alpha byte leaves only the three colour bytes to decide a comparison with the
// constants above.
QRgb Px(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000; }

// Without a target the picture fills the image. The painter is a local, so it has ended by the
// time the caller reads pixels.
bool Play(const Bytes& b, QImage& img, QRectF target = QRectF()) {
    if (target.isNull()) target = QRectF(0, 0, img.width(), img.height());
    QPainter p(&img);
    return PlayMetafile(b.data(), b.size(), p, target);
}

// QRect's bottom() and right() are the last row and column inside it, hence <=. A QRect(0, 162,
// 200, 38) covers rows 162 to 199, so on a 200-pixel image it ends at the last row.
int CountNot(const QImage& img, QRgb colour, QRect in) {
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) n += Px(img, x, y) != colour;
    return n;
}

// With OSTRAND_METAFILE_CORPUS set, the fixtures are written there as fuzz seeds.
void Seed(const std::string& name, const Bytes& b) {
    // An unset or empty variable makes this a no-op, so ordinary test runs write no files.
    const char* dir = std::getenv("OSTRAND_METAFILE_CORPUS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    // Binary mode keeps the stream from translating bytes that happen to look like line ends.
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace

TEST(Metafile, PlaceableWmfDrawsItsFilledRectangleAndEllipse) {
    const Bytes file = RectAndEllipseFile();
    Seed("placeable-rect-ellipse.wmf", file);
    QImage img = Canvas(100, 100);
    ASSERT_TRUE(Play(file, img));
    EXPECT_EQ(Px(img, 30, 30), kRed);
    // The rectangle's edge lies at unit 100, pixel 10, so this point is just inside the corner.
    EXPECT_EQ(Px(img, 11, 11), kRed);
    EXPECT_EQ(Px(img, 70, 70), kBlue);
    // The ellipse is centred on pixel (70, 70) with a radius of 20 and ends at x = 90. The corner
    // point (52, 52) below is about 25 pixels from that centre.
    EXPECT_EQ(Px(img, 88, 70), kBlue);
    EXPECT_EQ(Px(img, 52, 52), kWhite);  // inside the ellipse's box, outside the ellipse
    EXPECT_EQ(Px(img, 5, 5), kWhite);
    EXPECT_EQ(Px(img, 30, 70), kWhite);
    EXPECT_EQ(Px(img, 95, 95), kWhite);
}

TEST(Metafile, PictureFillsTheTargetThroughThePaintersTransformAndLeavesItsStateAlone) {
    QImage img = Canvas(200, 100);
    const Bytes file = RectAndEllipseFile();
    {
        // The inner block ends this painter before the pixels are read.
        QPainter p(&img);
        p.translate(100, 0);
        // Set after the translation, so the clip covers x = 100 to 150 on the image. The player
        // has to narrow this clip and not replace it.
        p.setClipRect(QRect(0, 0, 50, 100));
        p.setPen(QPen(Qt::green, 3));
        p.setBrush(Qt::yellow);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Compared after the call together with the clip, pen and brush: the player changes all of
        // these while it draws and must put the caller's values back.
        const QTransform before = p.transform();
        // Stretched to 100 x 50 at (0, 50) of the translated painter, clipped to its left half.
        ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(0, 50, 100, 50)));
        EXPECT_EQ(p.transform(), before);
        EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 50, 100));
        EXPECT_EQ(p.pen().color(), QColor(Qt::green));
        EXPECT_EQ(p.brush().color(), QColor(Qt::yellow));
    }
    // Back through the mapping: 130 - 100 = 30 across, and (65 - 50) * 2 = 30 down, since the
    // target is half as high as it is wide.
    EXPECT_EQ(Px(img, 130, 65), kRed);   // (30, 30) of the picture
    EXPECT_EQ(Px(img, 112, 56), kRed);
    EXPECT_EQ(Px(img, 130, 40), kWhite); // above the target
    EXPECT_EQ(Px(img, 30, 65), kWhite);  // outside the translation
    // This is the ellipse's centre, (70, 70) of the picture, which would be blue if the clip were
    // lost.
    EXPECT_EQ(Px(img, 170, 85), kWhite); // the ellipse lies in the clipped-off half
}

TEST(Metafile, EnhancedBezierPathAndTextDrawWhereTheyBelong) {
    const Bytes file = BezierAndTextFile();
    Seed("bezier-text.emf", file);
    QImage img = Canvas(200, 200);
    ASSERT_TRUE(Play(file, img));
    // The arch reaches y = 20 at x = 50; the picture is drawn at twice its reference size.
    EXPECT_EQ(Px(img, 100, 70), kGreen);
    // (20, 45) of the picture. The arch passes x = 20 at about y = 29, so the point lies between
    // the curve and its closing line at y = 50.
    EXPECT_EQ(Px(img, 40, 90), kGreen);
    // At y = 15 this is above the top of the curve but below its control points at y = 10; filling
    // the control polygon instead of the curve would colour it. The point (22, 30) further down
    // tests the same at the left shoulder.
    EXPECT_EQ(Px(img, 100, 30), kWhite);
    EXPECT_EQ(Px(img, 100, 110), kWhite);
    EXPECT_EQ(Px(img, 22, 30), kWhite);
    // The text: two 40-pixel characters from (20, 120), nothing of it beyond.
    EXPECT_GT(CountNot(img, kWhite, QRect(20, 120, 48, 40)), 40);
    // Height 20 at twice the size ends the text at row 160; the two rows up to 162 are slack.
    EXPECT_EQ(CountNot(img, kWhite, QRect(0, 162, 200, 38)), 0);
    EXPECT_EQ(CountNot(img, kWhite, QRect(80, 112, 120, 50)), 0);
    for (int y = 120; y < 160; ++y)
        for (int x = 20; x < 70; ++x) {
            // Text has to be drawn without smoothing: a single grey or coloured edge pixel fails
            // here.
            const QRgb c = Px(img, x, y);
            EXPECT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
        }
}

// One input and what the reader should report for it. The kind and the size, in hundredths of a
// millimetre, are compared only where ok is true.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    bool ok;
    bool emf;
    int width, height;
};

TEST(Metafile, HeaderGivesKindAndNaturalSizeOrRefusesMalformedBytes) {
    Wmf windowed;
    // Origin and extent are stored y first, so the window is 960 wide and 480 high. At 96 units
    // per inch that is 10 x 5 inches, or 25400 x 12700; the origin does not enter into the size.
    windowed.Rec(SETMAPMODE, {kAnisotropic}).Rec(SETWINDOWORG, {-10, 20}).Rec(SETWINDOWEXT, {480, 960});
    Wmf drawnOnly;  // no window at all: the box is what it draws, in 96-dpi pixels
    // Bottom 144, right 192, top 48, left 96: a box of 96 x 96, one inch each way, although it
    // does not start at zero.
    drawnOnly.Rec(RECTANGLE, {144, 192, 48, 96});
    Wmf zeroSize;
    zeroSize.Rec(SETMAPMODE, {kAnisotropic});
    Bytes badRecordSize = RectAndEllipseFile();
    // The placeable header takes 22 bytes and the 16-bit header 18, so the first record's size
    // field is at byte 40. Three words is the smallest possible record.
    badRecordSize[22 + 18] = 2;  // the first record claims fewer words than its own header
    badRecordSize[22 + 19] = badRecordSize[22 + 20] = badRecordSize[22 + 21] = 0;
    Bytes recordPastEnd = RectAndEllipseFile();
    // Claims 0x7FFF words, or 65534 bytes, far more than the file holds.
    recordPastEnd[22 + 18] = 0xFF;
    recordPastEnd[22 + 19] = 0x7F;
    Bytes emfBadSignature = BezierAndTextFile();
    // The signature follows type, size, bounds and frame: 8 + 16 + 16 = 40.
    emfBadSignature[40] = 'X';
    Bytes emfUnaligned = BezierAndTextFile();
    // The first record is a brush of 24 bytes. Enhanced records have to be multiples of four long,
    // so 25 must be refused.
    emfUnaligned[88 + 4] = 0x19;  // first record size 25
    // Left and right are both 0, which leaves the picture without a width.
    Bytes emfNoFrame = BezierAndText().File(0, 0, 0, 25400, 100, 100, 254, 254);
    const Bytes noInch = RectAndEllipse().Placeable(0, 0, 1000, 1000, 0);
    // A size past the bytes is what some writers give; records that stop before their end
    // record are a file cut short, even when they stop at a record's edge.
    const Bytes sizedWithHeader = RectAndEllipse().PlaceableSizedWithItsHeader(0, 0, 1000, 1000, 1000);
    // The end record is 3 words, so dropping 6 bytes removes exactly that and leaves the earlier
    // records whole.
    const Bytes sizedWithHeaderNoEnd(sizedWithHeader.begin(), sizedWithHeader.end() - 6);
    Bytes junk;
    junk.raw("GIF89a not a metafile at all, not at all");
    // The expected sizes are worked out by hand: 2880 x 1440 units at 1440 per inch are 2 x 1
    // inches, hence 5080 x 2540.
    const HeaderCase cases[] = {
        {"placeable", RectAndEllipseFile(), true, false, 2540, 2540},
        {"placeable 1440 per inch", RectAndEllipse().Placeable(0, 0, 2880, 1440, 1440), true, false, 5080, 2540},
        {"enhanced", BezierAndTextFile(), true, true, 25400, 25400},
        {"plain with a window", windowed.Plain(), true, false, 25400, 12700},
        {"plain drawing only", drawnOnly.Plain(), true, false, 2540, 2540},
        {"plain without size", zeroSize.Plain(), false, false, 0, 0},
        {"empty", Bytes(), false, false, 0, 0},
        {"junk", junk, false, false, 0, 0},
        {"record below its header", badRecordSize, false, false, 0, 0},
        {"record past the end", recordPastEnd, false, false, 0, 0},
        {"placeable without units", noInch, false, false, 0, 0},
        {"placeable sized with its header", sizedWithHeader, true, false, 2540, 2540},
        {"sized with its header and no end record", sizedWithHeaderNoEnd, false, false, 0, 0},
        {"enhanced signature", emfBadSignature, false, false, 0, 0},
        {"enhanced record size", emfUnaligned, false, false, 0, 0},
        {"enhanced empty frame", emfNoFrame, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string seed = c.name;
        std::replace(seed.begin(), seed.end(), ' ', '-');
        // The two skipped cases hold the same bytes that the drawing tests already write under
        // other names. The accepted cases that remain are all 16-bit files, so the fixed extension
        // fits.
        if (c.ok && seed != "placeable" && seed != "enhanced") Seed("header-" + seed + ".wmf", c.bytes);
        MetafileHeader h;
        EXPECT_EQ(ReadMetafileHeader(c.bytes.data(), c.bytes.size(), &h), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(h.emf, c.emf) << c.name;
        EXPECT_EQ(h.widthHimetric, c.width) << c.name;
        EXPECT_EQ(h.heightHimetric, c.height) << c.name;
        EXPECT_TRUE(LooksLikeMetafile(c.bytes.data(), c.bytes.size())) << c.name;
    }
    EXPECT_FALSE(LooksLikeMetafile(junk.data(), junk.size()));
    // A null output pointer is allowed as well, which other tests use to ask only whether the
    // bytes are accepted.
    EXPECT_FALSE(ReadMetafileHeader(nullptr, 0, nullptr));
}

TEST(Metafile, APlaceableFileSizedWithItsHeaderDrawsAsTheOrdinaryOne) {
    // Its size field is 11 words larger than the bytes that follow, the 22 bytes of the placeable
    // header. The player has to accept that and still give the same image, pixel for pixel.
    const Bytes foreign = RectAndEllipse().PlaceableSizedWithItsHeader(0, 0, 1000, 1000, 1000);
    QImage ordinary = Canvas(100, 100), img = Canvas(100, 100);
    ASSERT_TRUE(Play(RectAndEllipseFile(), ordinary));
    ASSERT_TRUE(Play(foreign, img));
    EXPECT_EQ(img, ordinary);
    EXPECT_EQ(Px(img, 30, 30), kRed);
}

TEST(Metafile, EveryTruncationDrawsNothingAndFails) {
    // The last of the three already claims more words than it holds, so comparing that field with
    // the length cannot reveal a cut; only the absent end record does.
    for (const Bytes& whole : {RectAndEllipseFile(), BezierAndTextFile(),
                               RectAndEllipse().PlaceableSizedWithItsHeader(0, 0, 1000, 1000, 1000)}) {
        // Stops one short of the full size, so even losing the last byte has to be noticed.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // A copy of exactly n bytes, so reading past them shows under the sanitizers.
            const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
            QImage img = Canvas(40, 40);
            EXPECT_FALSE(Play(cut, img)) << n;
            EXPECT_FALSE(ReadMetafileHeader(cut.data(), cut.size(), nullptr)) << n;
            // An early record may be complete while a later one is cut, so the player must check
            // the whole file before it draws the first shape. ASSERT stops at the first bad length
            // instead of reporting hundreds.
            ASSERT_EQ(CountNot(img, kWhite, img.rect()), 0) << n;
        }
    }
}

TEST(Metafile, UnknownRecordsAreSkippedBySize) {
    Wmf w;
    // A wrong step over either record would start reading the next one in the middle of its
    // arguments, and the red brush would be lost.
    w.Rec(0x0999, {1, 2, 3, 4, 5}).Rec(0x0626, {15, 0, 7, 7});  // unknown, an escape
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {0}).Rec(RECTANGLE, {10, 10, 0, 0});
    QImage a = Canvas(20, 20);
    Seed("unknown-records.wmf", w.Placeable(0, 0, 20, 20, 96));
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), a));
    EXPECT_EQ(Px(a, 5, 5), kRed);

    Emf withUnknown;
    // The comment record has its data length first, then the identifier that marks EMF+ data, here
    // with nothing behind it.
    withUnknown.Rec(200, {1, 2, 3}).Rec(70, Bytes().u32(4).raw("EMF+"));  // unknown, a comment
    withUnknown.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
    withUnknown.Rec(EMR_RECTANGLE, {0, 0, 49, 49});
    QImage b = Canvas(100, 100);
    ASSERT_TRUE(Play(withUnknown.File(0, 0, 25400, 25400, 100, 100, 254, 254), b));
    EXPECT_EQ(Px(b, 25, 25), kRed);
    EXPECT_EQ(Px(b, 75, 75), kWhite);
}

TEST(Metafile, RecordsWhoseFieldsDoNotFitAreIgnoredAndTheRestDraws) {
    Wmf w;
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {0});
    w.Rec(POLYGON, {32767, 0, 0, 10, 0});        // 32767 points declared, two present
    // The header promises 30000 rows of 90000 bytes and no pixel data follows. The product,
    // 2,700,000,000, does not fit a signed 32-bit integer, so the size check needs wider
    // arithmetic.
    w.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(1).i16(1).i16(0).i16(0).i16(20).i16(20).i16(0).i16(0)
                          .u32(40).i32(30000).i32(30000).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0));
    // The file declares 65535 objects, so slot 9000 lies within the table but is empty, while
    // 65535 is one past its last slot. Neither record may disturb the red brush in use.
    w.Rec(SELECTOBJECT, {9000}).Rec(DELETEOBJECT, {65535});  // no such objects
    w.Rec(RESTOREDC, {-5});                                  // nothing saved
    // y, x, a count of 3000 bytes and the options, with no text behind them.
    w.Rec(EXTTEXTOUT, {2, 2, 3000, 0});                      // text longer than the record
    w.Rec(RECTANGLE, {10, 10, 0, 0});
    QImage img = Canvas(20, 20);
    // 65535 is the largest object count the 16-bit header field can hold.
    Seed("fields-do-not-fit.wmf", w.Placeable(0, 0, 20, 20, 96, 65535));
    // A record with bad fields is not a malformed file: the record sizes are right, so playing
    // still succeeds.
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96, 65535), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 15, 15), kWhite);
}

TEST(Metafile, ClipRectanglesAndSavedStatesFollowTheDrawing) {
    Wmf w;
    w.Rec(CREATEPEN, NullPen16()).Rec(SELECTOBJECT, {0});
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {1});
    // Saved with the red brush selected and no clip set, which is the state the RESTOREDC below
    // returns to.
    w.Rec(SAVEDC, Bytes());
    w.Rec(INTERSECTCLIP, {10, 10, 0, 0});     // clip to the top-left quarter
    // Covers the whole picture, so the clip alone decides that only the top-left quarter turns
    // red.
    w.Rec(RECTANGLE, {20, 20, 0, 0});
    w.Rec(RESTOREDC, {-1});                   // the clip goes with the state
    w.Rec(CREATEBRUSH, SolidBrush16(0xFF0000)).Rec(SELECTOBJECT, {2});
    // Lies wholly outside the earlier clip: blue at (17, 17) shows that the restore removed it.
    w.Rec(RECTANGLE, {20, 20, 15, 15});
    QImage img = Canvas(20, 20);
    Seed("clip-save.wmf", w.Placeable(0, 0, 20, 20, 96));
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 12, 5), kWhite);
    EXPECT_EQ(Px(img, 5, 12), kWhite);
    EXPECT_EQ(Px(img, 17, 17), kBlue);
}

TEST(Metafile, WindowsRunningUpwardsAndWorldTransformsPlaceTheShapes) {
    // y up: the window starts at the top (y = 20) and runs down to 0.
    Wmf up;
    // Origin y = 20 and height -20 put a unit y at row 20 - y. The rectangle from y = 0 to 10
    // therefore fills the lower rows, 10 to 20.
    up.Rec(SETMAPMODE, {kAnisotropic}).Rec(SETWINDOWORG, {20, 0}).Rec(SETWINDOWEXT, {-20, 20});
    up.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {0}).Rec(RECTANGLE, {10, 10, 0, 0});
    QImage a = Canvas(20, 20);
    ASSERT_TRUE(Play(up.Placeable(0, 0, 20, 20, 96), a));
    EXPECT_EQ(Px(a, 5, 15), kRed);
    EXPECT_EQ(Px(a, 5, 5), kWhite);

    // Halved by the world transform, then moved right by 50 through a left multiply.
    Emf e;
    e.Rec(EMR_SETWORLDTRANSFORM, Bytes().f32(0.5f).f32(0).f32(0).f32(0.5f).f32(0).f32(0));
    // Mode 2 applies the new matrix before the one already set: x becomes (x + 100) / 2, so the
    // rectangle from 0 to 39 lands at 50 to about 70. In the other order it would start at 100 and
    // miss the frame.
    e.Rec(EMR_MODIFYWORLDTRANSFORM, Bytes().f32(1).f32(0).f32(0).f32(1).f32(100).f32(0).u32(2));
    e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
    e.Rec(EMR_RECTANGLE, {0, 0, 39, 39});
    QImage b = Canvas(100, 100);
    Seed("y-up.wmf", up.Placeable(0, 0, 20, 20, 96));
    Seed("world-transform.emf", e.File(0, 0, 25400, 25400, 100, 100, 254, 254));
    ASSERT_TRUE(Play(e.File(0, 0, 25400, 25400, 100, 100, 254, 254), b));
    EXPECT_EQ(Px(b, 60, 10), kRed);
    EXPECT_EQ(Px(b, 75, 25), kWhite);
    EXPECT_EQ(Px(b, 10, 10), kWhite);
}

TEST(Metafile, DeviceIndependentBitmapsAreStretchedUprightAndChecked) {
    // 2 x 2, 24 bits, bottom row first: bottom blue, green; top red, white.
    Bytes dib;
    // Two 24-bit pixels are 6 bytes, padded to 8 per row, which gives the image size of 16.
    dib.u32(40).i32(2).i32(2).u16(1).u16(24).u32(0).u32(16).i32(0).i32(0).u32(0).u32(0);
    dib.u8(0xFF).u8(0).u8(0).u8(0).u8(0xFF).u8(0).u16(0);        // bottom: blue, green
    dib.u8(0).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u16(0);  // top: red, white
    Wmf w;
    // After the raster operation and colour usage come source height, width, y and x, then the
    // same four for the destination, and the bitmap last.
    w.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(2).i16(2).i16(0).i16(0).i16(20).i16(20).i16(0).i16(0).append(dib));
    QImage img = Canvas(20, 20);
    // On a white ground the bitmap's white pixel could not be told from one that was not drawn.
    img.fill(kBlack);
    Seed("stretchdib.wmf", w.Placeable(0, 0, 20, 20, 96));
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 15, 5), kWhite);
    EXPECT_EQ(Px(img, 5, 15), kBlue);
    EXPECT_EQ(Px(img, 15, 15), kGreen);

    // The same header claiming 4000 x 4000 with 16 bytes of pixels draws nothing.
    Bytes big = dib;
    // Width and height are at bytes 4 and 8, low byte first, and 0x0FA0 is 4000. Such a bitmap
    // would need 48,000,000 bytes.
    big[4] = 0xA0, big[5] = 0x0F, big[8] = 0xA0, big[9] = 0x0F;
    Wmf bad;
    bad.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(2).i16(2).i16(0).i16(0).i16(20).i16(20).i16(0).i16(0).append(big));
    QImage none = Canvas(20, 20);
    ASSERT_TRUE(Play(bad.Placeable(0, 0, 20, 20, 96), none));
    EXPECT_EQ(CountNot(none, kWhite, none.rect()), 0);
}

TEST(Metafile, GbkTextAndPiesOfTheWmfDraw) {
    Wmf w;
    Bytes font;
    // The 16-bit font has five words, then single bytes; 134 is the GB2312 character set, which
    // decides how the text and face bytes are decoded. The face is a zero-terminated string, not a
    // fixed field.
    font.i16(-16).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(134).u32(0).raw(Gbk("宋体")).u8(0);
    w.Rec(CREATEFONT, font).Rec(SELECTOBJECT, {0}).Rec(SETBKMODE, {1});
    const std::string text = Gbk("图");
    // y, x, count and options. The count is in bytes of the encoded text, not in characters.
    w.Rec(EXTTEXTOUT, Bytes().i16(2).i16(2).i16(int(text.size())).u16(0).raw(text));
    w.Rec(CREATEPEN, NullPen16()).Rec(SELECTOBJECT, {1});
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {2});
    // The right half of a circle: anticlockwise from the bottom point to the top point.
    w.Rec(PIE, {20, 60, 60, 60, 60, 100, 20, 20});
    QImage img = Canvas(100, 60);
    Seed("gbk-text-pie.wmf", w.Placeable(0, 0, 100, 60, 96));
    ASSERT_TRUE(Play(w.Placeable(0, 0, 100, 60, 96), img));
    // Only a lower bound within the 16-pixel cell at (2, 2), so the exact shape of the glyph is
    // left open.
    EXPECT_GT(CountNot(img, kWhite, QRect(2, 2, 16, 16)), 10);
    // The pie's box is (20, 20)-(100, 60) with its centre at (60, 40). The two points lie 15
    // pixels to either side, so drawing the arc the wrong way round swaps the colours.
    EXPECT_EQ(Px(img, 75, 40), kRed);
    EXPECT_EQ(Px(img, 45, 40), kWhite);
}

TEST(Metafile, NothingOfAPictureLeaksIntoWhatThePainterDrawsNext) {
    // A picture that leaves an XOR mix, a clip, a transform and a hatched brush behind.
    Emf e;
    e.Rec(EMR_SETWORLDTRANSFORM, Bytes().f32(2).f32(0).f32(0).f32(2).f32(0).f32(0));
    // Doubled by the world transform, this clip covers 20 x 20 pixels of the target.
    e.Rec(EMR_INTERSECTCLIPRECT, {0, 0, 10, 10});
    e.Rec(20, {7});  // XOR pen mix
    e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 2, 0x000000, 4}).Rec(EMR_SELECTOBJECT, {1});
    e.Rec(EMR_RECTANGLE, {0, 0, 49, 49});
    // Saved and not restored, so the player has to unwind it when the picture ends.
    e.Rec(EMR_SAVEDC, Bytes());
    const Bytes file = e.File(0, 0, 25400, 25400, 100, 100, 254, 254);
    Seed("xor-clip-hatch.emf", file);
    QImage img = Canvas(200, 100);
    {
        QPainter p(&img);
        // Repeated so that anything a playback leaves on the painter would add up before the fills
        // that follow.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(0, 0, 100, 100)));
        // With the XOR mix still active, blue on white would come out yellow; with the picture's
        // clip still set, nothing would appear here.
        p.fillRect(QRect(120, 20, 40, 40), Qt::blue);
        ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(100, 0, 100, 100)));
        p.fillRect(QRect(170, 70, 20, 20), Qt::red);
    }
    EXPECT_EQ(Px(img, 140, 40), kBlue);   // outside the picture's clip, untouched by it
    EXPECT_EQ(Px(img, 180, 80), kRed);
    EXPECT_EQ(Px(img, 50, 50), kWhite);   // the pictures' own clip held
}

namespace {

// A bitmap of w x h, 24 bits, bottom row first, every pixel the given colour (B, G, R order).
Bytes Dib24(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    // Separate from the function of the same name in mftest, which takes a list of pixels; calls
    // to that one need the namespace in front.
    Bytes d;
    const int stride = (w * 3 + 3) / 4 * 4;
    d.u32(40).i32(w).i32(h).u16(1).u16(24).u32(0).u32(std::uint32_t(stride * h)).i32(0).i32(0).u32(0).u32(0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) d.u8(b).u8(g).u8(r);
        for (int k = w * 3; k < stride; ++k) d.u8(0);
    }
    return d;
}
// 8 x 8, one bit per pixel, black and white table, checkered rows.
Bytes Dib1() {
    // The header gives two colours, so 8 bytes of table stand between it and the pixels. Each row
    // is one byte of pixels and three of padding, 32 bytes in all.
    Bytes d;
    d.u32(40).i32(8).i32(8).u16(1).u16(1).u32(0).u32(32).i32(0).i32(0).u32(2).u32(0);
    d.u32(0x000000).u32(0xFFFFFF);
    for (int y = 0; y < 8; ++y) d.u8(y % 2 ? 0xAA : 0x55).u8(0).u16(0);
    return d;
}

// Goes through many 16-bit record types in one picture. Slots fill in order: palette 0, hatched
// brush 1, region 2, pattern brush 3, pen 4. Later records use these numbers, so a creation record
// must not be added or moved without adjusting them.
Bytes MixedWmf() {
    Wmf w;
    w.Rec(0x00F7, Bytes().u16(0x300).u16(2).u32(0x00FF0000).u32(0x0000FF00));  // palette, slot 0
    w.Rec(0x0234, {0}).Rec(0x0035, Bytes());
    w.Rec(CREATEBRUSH, Bytes().u16(2).u32(0x000000).u16(4)).Rec(SELECTOBJECT, {1});  // cross hatch
    w.Rec(0x0102, {2}).Rec(0x0201, Bytes().u32(0x00FFFF));
    w.Rec(RECTANGLE, {40, 40, 0, 0});
    Bytes region;
    // The region header ends with its bounding box, (50, 0)-(90, 40). The single scan on the next
    // line repeats it: a count of 2, rows 0 to 40, the x pair 50 and 90, and the count again.
    region.u16(0).i16(6).u32(0).i16(0).i16(1).i16(40).i16(50).i16(0).i16(90).i16(40);
    region.u16(2).u16(0).u16(40).u16(50).u16(90).u16(2);
    w.Rec(0x06FF, region);                                                    // slot 2
    // Fills, frames, paints and inverts the region in slot 2.
    w.Rec(0x0228, {2, 1}).Rec(0x0429, {2, 1, 2, 2}).Rec(0x012B, {2}).Rec(0x012A, {2});
    w.Rec(SAVEDC, Bytes()).Rec(0x012C, {2}).Rec(RECTANGLE, {200, 200, 0, 0}).Rec(0x0220, {5, 5});
    // A positive argument to RESTOREDC names a saved state by its number, here the first; a
    // negative one, as in the clip test, counts back from the latest.
    w.Rec(0x0415, {20, 80, 10, 60}).Rec(RECTANGLE, {200, 200, 0, 0}).Rec(RESTOREDC, {1});
    w.Rec(0x0142, Bytes().u16(3).u16(0).append(Dib1())).Rec(SELECTOBJECT, {3});
    w.Rec(0x061C, {10, 10, 40, 140, 0, 100});                                // round rect
    w.Rec(CREATEPEN, Bytes().u16(1).i16(1).i16(0).u32(0x0000FF)).Rec(SELECTOBJECT, {4});
    w.Rec(0x0817, {50, 0, 90, 20, 90, 40, 50, 0});                            // arc
    w.Rec(0x0830, {50, 90, 90, 50, 90, 90, 50, 50});                          // chord
    w.Rec(0x0325, {3, 100, 50, 140, 60, 100, 90});                            // polyline
    // Two polygons of three points each: number of polygons, the point counts, then the points.
    // Point lists are stored x before y, unlike most arguments.
    w.Rec(0x0538, {2, 3, 3, 150, 50, 190, 50, 170, 90, 150, 60, 190, 60, 170, 70});
    w.Rec(0x0214, {100, 0}).Rec(0x0213, {120, 40});
    w.Rec(0x061D, Bytes().u32(0x00F00021).i16(30).i16(30).i16(0).i16(150));   // PatBlt
    w.Rec(0x041F, Bytes().u32(0x0000FF).i16(199).i16(199));
    w.Rec(SETTEXTCOLOR, Bytes().u32(0x800000));
    // Options 6 means opaque and clipped, so a rectangle, left to bottom, comes between the
    // options and the text. The zero byte after the three letters brings the advances to a word
    // boundary.
    w.Rec(EXTTEXTOUT, Bytes().i16(100).i16(0).i16(3).u16(6).i16(0).i16(100).i16(60).i16(120).raw("abc").u8(0).i16(8).i16(8).i16(8));
    const std::string hanzi = Gbk("图元");
    w.Rec(0x0521, Bytes().i16(int(hanzi.size())).raw(hanzi).i16(100).i16(60));
    w.Rec(0x0940, Bytes().u32(0xCC0020).i16(0).i16(0).i16(2).i16(2).i16(150).i16(0).append(Dib24(2, 2, 0, 0, 255)));
    w.Rec(0x0B41, Bytes().u32(0x008800C6).i16(8).i16(8).i16(0).i16(0).i16(20).i16(20).i16(150).i16(20).append(Dib1()));
    // Without a bitmap this record has one more, unused word before the height, so the player must
    // tell the two layouts apart before it reads the destination.
    w.Rec(0x0940, Bytes().u32(0x005A0049).i16(0).i16(0).i16(0).i16(10).i16(10).i16(150).i16(50));  // no bitmap
    w.Rec(0x0D33, Bytes().u16(0).u16(2).u16(0).i16(0).i16(0).u16(2).u16(2).i16(150).i16(80).append(Dib24(2, 2, 255, 0, 0)));
    w.Rec(SETROP2, {7}).Rec(RECTANGLE, {190, 190, 170, 170}).Rec(SETROP2, {13});
    // The text colour has 1 in its top byte, which makes it an index into the selected palette and
    // not an RGB value. The last record does the same for the background.
    w.Rec(0x0106, {2}).Rec(0x012E, Bytes().u16(6 | 24)).Rec(0x0209, Bytes().u32(0x01000001));
    w.Rec(DELETEOBJECT, {4}).Rec(DELETEOBJECT, {1});
    // Slots 1 and 4 have just been freed, and the new pen takes the lower one. A player that kept
    // appending would select the wrong object here.
    w.Rec(CREATEPEN, Bytes().u16(0).i16(6).i16(0).u32(0x00FF00)).Rec(SELECTOBJECT, {1});
    w.Rec(0x0410, {1, 2, 1, 2}).Rec(0x020F, {-10, -10}).Rec(0x020D, {5, 5}).Rec(0x0211, {1, 1});
    w.Rec(0x020E, {100, 100}).Rec(0x0412, {2, 1, 2, 1}).Rec(ELLIPSE, {150, 150, 120, 120});
    // Mode 2 measures in 0.1 mm with y upwards, so the ellipse reaches down to a bottom of -50.
    w.Rec(SETMAPMODE, {7}).Rec(SETWINDOWEXT, {100, 50}).Rec(SETMAPMODE, {2}).Rec(ELLIPSE, {-50, 50, 0, 0});
    w.Rec(SETMAPMODE, {1}).Rec(0x0201, Bytes().u32(0x01000000));
    return w.Placeable(0, 0, 200, 200, 96);
}

// Appends the four offset and size fields that point a record at its bitmap. The caller adds the
// bitmap itself and must pass the offset at which it will lie, counted with the 8 bytes of type
// and size: for the pattern brush, 8 + 8 + 16 = 32.
Bytes Ptrs(Bytes b, const Bytes& dib, std::uint32_t at) {
    // offBmi, cbBmi, offBits, cbBits for a DIB placed at offset at of the record.
    const std::uint32_t info = 40 + (dib[14] == 1 ? 8 : 0);
    return b.u32(at).u32(info).u32(at + info).u32(std::uint32_t(dib.size()) - info);
}

// The counterpart for enhanced records, most given by number. The file declares 8 handles, so
// objects can use 1 to 7.
Bytes MixedEmf() {
    Emf e;
    const Bytes dib24 = Dib24(2, 2, 0, 255, 0), dib1 = Dib1();
    e.Rec(49, Bytes().u32(5).u16(0x300).u16(2).u32(0x000000FF).u32(0x0000FF00)).Rec(48, {5});
    e.Rec(95, Bytes().u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x00010201).u32(3).u32(0).u32(0x0000FF).u32(0).u32(0));
    e.Rec(EMR_SELECTOBJECT, {1});
    e.Rec(2, {0, 0, 0, 0, 4, 0, 0, 10, 30, 30, 30, 40, 0});                  // PolyBezier
    e.Rec(87, Bytes().i32(0).i32(0).i32(0).i32(0).u32(3).i16(50).i16(0).i16(60).i16(10).i16(50).i16(20));
    // Two lines and four points in total, then two points for each line; the 16-bit points follow
    // all the counts.
    e.Rec(90, Bytes().i32(0).i32(0).i32(0).i32(0).u32(2).u32(4).u32(2).u32(2).i16(70).i16(0).i16(80).i16(10).i16(70).i16(20).i16(80).i16(30));
    e.Rec(3, {0, 0, 0, 0, 3, 0, 60, 20, 60, 10, 80});
    e.Rec(91, Bytes().i32(0).i32(0).i32(0).i32(0).u32(2).u32(6).u32(3).u32(3).i16(30).i16(60).i16(50).i16(60).i16(40).i16(80).i16(30).i16(70).i16(50).i16(70).i16(40).i16(65));
    e.Rec(EMR_MOVETOEX, {60, 60}).Rec(41, Bytes().i32(70).i32(70).u32(10).f32(0).f32(270));
    e.Rec(55, {80, 60, 99, 80, 99, 70, 80, 70}).Rec(57, {2});
    e.Rec(45, {0, 80, 20, 99, 0, 90, 10, 80}).Rec(46, {20, 80, 40, 99, 20, 90, 30, 80}).Rec(47, {40, 80, 60, 99, 40, 90, 50, 80});
    e.Rec(44, {60, 80, 80, 99, 6, 6}).Rec(42, {80, 80, 99, 99});
    e.Rec(94, Ptrs(Bytes().u32(2).u32(0), dib24, 32).append(dib24)).Rec(EMR_SELECTOBJECT, {2});
    e.Rec(EMR_RECTANGLE, {0, 40, 10, 50});
    e.Rec(93, Ptrs(Bytes().u32(3).u32(0), dib1, 32).append(dib1)).Rec(EMR_SELECTOBJECT, {3});
    e.Rec(EMR_RECTANGLE, {10, 40, 20, 50});
    e.Rec(EMR_CREATEBRUSHINDIRECT, {4, 2, 0x00FF00, 5}).Rec(EMR_SELECTOBJECT, {4}).Rec(19, {2});
    e.Rec(EMR_BEGINPATH, Bytes()).Rec(EMR_RECTANGLE, {20, 40, 40, 50}).Rec(42, {40, 40, 50, 50});
    e.Rec(EMR_MOVETOEX, {50, 40}).Rec(EMR_LINETO, {60, 50}).Rec(6, {0, 0, 0, 0, 2, 55, 40, 50, 45});
    // The path is widened to the outline of its stroke before it is stroked and filled.
    e.Rec(EMR_ENDPATH, Bytes()).Rec(66, Bytes()).Rec(63, {0, 0, 0, 0});
    e.Rec(EMR_BEGINPATH, Bytes()).Rec(EMR_POLYGON16, Bytes().i32(0).i32(0).i32(0).i32(0).u32(3).i16(0).i16(0).i16(99).i16(0).i16(50).i16(99));
    // The triangle becomes part of the clip and stays there until the region record with mode 5
    // replaces it.
    e.Rec(EMR_ENDPATH, Bytes()).Rec(65, Bytes()).Rec(67, {1});
    e.Rec(EMR_SAVEDC, Bytes()).Rec(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50}).Rec(29, {10, 10, 20, 20});
    e.Rec(EMR_RECTANGLE, {0, 0, 99, 99}).Rec(EMR_RESTOREDC, {-1}).Rec(26, {3, 3});
    e.Rec(75, Bytes().u32(48).u32(5).u32(32).u32(1).u32(1).u32(16).i32(0).i32(0).i32(50).i32(50).i32(0).i32(0).i32(50).i32(50));
    // 48 bytes: a 32-byte header that ends with the bounds, then one rectangle equal to them.
    const Bytes rgn = Bytes().u32(32).u32(1).u32(1).u32(16).i32(60).i32(0).i32(90).i32(30).i32(60).i32(0).i32(90).i32(30);
    e.Rec(71, Bytes().i32(0).i32(0).i32(0).i32(0).u32(48).u32(4).append(rgn));
    e.Rec(72, Bytes().i32(0).i32(0).i32(0).i32(0).u32(48).u32(4).i32(2).i32(2).append(rgn));
    e.Rec(73, Bytes().i32(0).i32(0).i32(0).i32(0).u32(48).append(rgn)).Rec(74, Bytes().i32(0).i32(0).i32(0).i32(0).u32(48).append(rgn));
    // Mode 5 with no region data removes the picture's clip, so the transfers below are not
    // limited to the square set before.
    e.Rec(75, Bytes().u32(0).u32(5));
    Bytes blt;
    blt.i32(0).i32(0).i32(0).i32(0).i32(0).i32(90).i32(10).i32(10).u32(0xCC0020).i32(0).i32(0);
    blt.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
    e.Rec(76, Ptrs(blt, dib24, 100).append(dib24));
    Bytes pat;
    pat.i32(0).i32(0).i32(0).i32(0).i32(10).i32(90).i32(10).i32(10).u32(0x005A0049).i32(0).i32(0);
    pat.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    e.Rec(76, pat);
    Bytes sblt = blt;
    // Byte 20 is the low byte of the destination's y, after 16 bytes of bounds and 4 of x; it
    // moves the copy from row 90 to row 20.
    sblt[20] = 20;
    e.Rec(77, Ptrs(sblt, dib24, 108).i32(2).i32(2).append(dib24));
    Bytes sdib;
    sdib.i32(0).i32(0).i32(0).i32(0).i32(30).i32(90).i32(0).i32(0).i32(2).i32(2);
    // The negative destination height runs the bitmap upwards from y = 90, so it is drawn
    // mirrored.
    e.Rec(81, Ptrs(sdib, dib1, 80).u32(0).u32(0x00CC0020).i32(10).i32(-10).append(dib1));
    Bytes todev;
    todev.i32(0).i32(0).i32(0).i32(0).i32(40).i32(90).i32(0).i32(0).i32(2).i32(2);
    e.Rec(80, Ptrs(todev, dib24, 76).u32(0).u32(0).u32(2).append(dib24));
    Bytes font = FontW(6, 12, u"SimSun");
    // 0x0384 is 900, in tenths of a degree.
    font[12] = 0x84, font[13] = 0x03;  // escapement 90 degrees
    e.Rec(EMR_EXTCREATEFONTINDIRECTW, font).Rec(EMR_SELECTOBJECT, {6});
    // Flag 1 makes text start from the current position instead of the point in its record; 2
    // aligns it right and 24 on the baseline.
    e.Rec(EMR_SETTEXTALIGN, {1 | 2 | 24}).Rec(EMR_SETBKMODE, {2});
    Bytes ansi;
    const std::string gbk = Gbk("图片");
    // The advances' offset of 80, written on the next line, leaves exactly four bytes after 76:
    // two characters of two bytes each. Another text length needs another offset. Count and
    // advances are per byte.
    ansi.i32(0).i32(0).i32(-1).i32(-1).u32(2).f32(1).f32(1).i32(50).i32(95).u32(std::uint32_t(gbk.size())).u32(76).u32(6);
    ansi.i32(50).i32(90).i32(70).i32(99).u32(80).raw(gbk);
    for (std::size_t i = 0; i < gbk.size(); ++i) ansi.i32(5);
    e.Rec(83, ansi).Rec(EMR_EXTTEXTOUTW, TextW(70, 90, u"wide", 4));
    e.Rec(15, {99, 99, 0x0000FF}).Rec(36, Bytes().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(1));
    e.Rec(17, {2}).Rec(10, {0, 0}).Rec(EMR_RECTANGLE, {0, 0, 100, -100});
    e.Rec(17, {7}).Rec(9, {100, 50}).Rec(11, {100, 100}).Rec(31, {2, 1, 2, 1}).Rec(32, {1, 2, 1, 2}).Rec(12, {1, 1});
    e.Rec(EMR_RECTANGLE, {0, 0, 10, 10}).Rec(40, {1}).Rec(40, {2}).Rec(37, {std::int32_t(0x80000000u) | 4});
    // Abandons, closes and fills a path when none is open; the picture still has to play to its
    // end.
    e.Rec(68, Bytes()).Rec(61, Bytes()).Rec(62, {0, 0, 0, 0});
    return e.File(0, 0, 25400, 25400, 100, 100, 254, 254, 8);
}

}  // namespace

TEST(Metafile, MixedPicturesOfEveryKindOfRecordDrawAndAgreeWithTheirHeaders) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"mixed.wmf", MixedWmf()}, {"mixed.emf", MixedEmf()}};
    for (const auto& c : cases) {
        Seed(c.name, c.bytes);
        ASSERT_TRUE(ReadMetafileHeader(c.bytes.data(), c.bytes.size(), nullptr)) << c.name;
        QImage img = Canvas(200, 200);
        ASSERT_TRUE(Play(c.bytes, img)) << c.name;
        // Low limits on the inked pixels, so the test asks that much was drawn but fixes no exact
        // image.
        EXPECT_GT(CountNot(img, kWhite, img.rect()), 2000) << c.name;
        // Played again into a quarter, it stays inside that quarter.
        QImage small = Canvas(200, 200);
        // Both pictures set and reset clips of their own. The limit to the target has to survive
        // that, or the first three quarters would be marked.
        ASSERT_TRUE(Play(c.bytes, small, QRectF(100, 100, 100, 100))) << c.name;
        EXPECT_EQ(CountNot(small, kWhite, QRect(0, 0, 200, 100)), 0) << c.name;
        EXPECT_EQ(CountNot(small, kWhite, QRect(0, 100, 100, 100)), 0) << c.name;
        EXPECT_GT(CountNot(small, kWhite, QRect(100, 100, 100, 100)), 500) << c.name;
    }
}

TEST(Metafile, EnhancedClipRegionsClipPathsAndMetricModesPlaceTheFill) {
    // Each picture ends by filling its whole frame red: what the clip or mapping leaves is
    // the one quarter of the 100 x 100 frame that must come out red.
    const Bytes region = Bytes().u32(32).u32(1).u32(1).u32(16).i32(50).i32(0).i32(100).i32(50)
                              .i32(50).i32(0).i32(100).i32(50);
    // The records go between a common start, which selects a red brush without a pen, and a common
    // fill of the frame; red is the centre of the quarter expected to stay visible.
    struct Case {
        const char* name;
        std::function<void(Emf&)> records;
        QPoint red;
    };
    const Case cases[] = {
        {"device region", [&](Emf& e) { e.Rec(75, Bytes().u32(48).u32(5).append(region)); }, {75, 25}},
        {"clip path",
         [](Emf& e) {
             // The rectangle goes into the path and is not drawn; mode 5 then makes the path the
             // whole clip.
             e.Rec(EMR_BEGINPATH, Bytes()).Rec(EMR_RECTANGLE, {0, 50, 50, 100}).Rec(EMR_ENDPATH, Bytes());
             e.Rec(67, {5});
         },
         {25, 75}},
        {"region then reset, then excluded",
         [&](Emf& e) {
             e.Rec(75, Bytes().u32(48).u32(5).append(region)).Rec(75, Bytes().u32(0).u32(5));
             // Takes away the top half, then the bottom left, leaving the bottom right. Had the
             // reset failed, the region in the top right would leave nothing at all.
             e.Rec(29, {0, 0, 100, 50}).Rec(29, {0, 50, 50, 100});
         },
         {75, 75}},
        {"0.1 mm upwards",
         [](Emf& e) {
             // 10 reference pixels per inch: 1270 units are 50 pixels, y grows upwards.
             e.Rec(17, {2}).Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
             e.Rec(EMR_RECTANGLE, {0, 0, 1270, -1270}).Rec(17, {1});
             // Reuses handle 1, so the common ending selects this hollow brush and leaves the
             // square just drawn alone.
             e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 1, 0, 0});  // from here the frame fill is hollow
         },
         {25, 25}},
    };
    for (const auto& c : cases) {
        Emf e;
        e.Rec(EMR_SELECTOBJECT, {kNullPen}).Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
        c.records(e);
        e.Rec(EMR_SELECTOBJECT, {1}).Rec(EMR_RECTANGLE, {0, 0, 100, 100});
        QImage img = Canvas(100, 100);
        ASSERT_TRUE(Play(e.File(0, 0, 25400, 25400, 100, 100, 254, 254), img)) << c.name;
        for (const QPoint q : {QPoint(25, 25), QPoint(75, 25), QPoint(25, 75), QPoint(75, 75)})
            EXPECT_EQ(Px(img, q.x(), q.y()), q == c.red ? kRed : kWhite) << c.name << " at " << q.x() << "," << q.y();
    }
}

TEST(Metafile, HatchedBrushesKeepTheirPixelGridWhateverTheScale) {
    Wmf w;
    w.Rec(CREATEPEN, NullPen16()).Rec(SELECTOBJECT, {0});
    // Four pixels go to a unit here. If the pattern were scaled with the picture, its lines would
    // be 32 pixels apart and 4 thick.
    w.Rec(CREATEBRUSH, Bytes().u16(2).u32(0x0000FF).u16(0)).Rec(SELECTOBJECT, {1});  // horizontal
    w.Rec(SETBKMODE, {1}).Rec(RECTANGLE, {10, 10, 0, 0});
    QImage img = Canvas(40, 40);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 10, 10, 96), img));
    // One red row every eight device pixels, the gaps left alone in transparent mode.
    for (int y = 0; y < 40; ++y) EXPECT_EQ(Px(img, 20, y), y % 8 == 0 ? kRed : kWhite) << y;
}

TEST(Metafile, LargeAndHugeTextIsFilledFromOutlinesOnlyWhereItLands) {
    struct Case {
        const char* name;
        int height;
        int escapement;
        QPoint at;
    };
    // In a 100-unit frame drawn 400 pixels wide: letters of 320 and 400 pixels, upright and
    // turned, and letters of 30000 units (as large as glyphs get), on and far off the picture.
    const Case cases[] = {
        {"large", -80, 0, {0, 0}}, {"huge", -30000, 0, {-2000, -2000}}, {"large turned", -100, 300, {0, 60}},
        {"off the picture", -30000, 0, {0, 60000}},
    };
    for (const auto& c : cases) {
        Emf e;
        Bytes font = FontW(1, c.height, u"宋体");
        // Overwrites the low two bytes of the escapement that FontW set to zero: 300, or 30
        // degrees, becomes 0x2C and 0x01.
        font[12] = std::uint8_t(c.escapement & 0xFF);
        font[13] = std::uint8_t(c.escapement >> 8);
        e.Rec(EMR_EXTCREATEFONTINDIRECTW, font).Rec(EMR_SELECTOBJECT, {1}).Rec(EMR_SETBKMODE, {1});
        e.Rec(EMR_EXTTEXTOUTW, TextW(c.at.x(), c.at.y(), u"AW", 40));
        const Bytes file = e.File(0, 0, 25400, 25400, 100, 100, 254, 254);
        if (c.height == -80) Seed("large-text.emf", file);
        QImage img = Canvas(400, 400);
        ASSERT_TRUE(Play(file, img)) << c.name;
        const int inked = CountNot(img, kWhite, img.rect());
        // A y of 60000 puts the text far below the frame, so nothing may be inked; the other cases
        // must leave visible strokes.
        if (c.at.y() > 1000) EXPECT_EQ(inked, 0) << c.name;
        else EXPECT_GT(inked, 1000) << c.name;
    }
}

TEST(Metafile, PensWiderThanQtStrokesStillCoverWhatTheyCross) {
    // A 100-unit frame drawn 48 pixels wide: a pen of 60,000 units is some 29,000 pixels
    // wide, one of 100,000 units more than Qt will stroke.
    for (int width : {60000, 100000, 2000000000}) {
        Emf e;
        e.Rec(38, {1, 0, width, 0, 0x0000FF}).Rec(EMR_SELECTOBJECT, {1});  // a solid red pen
        e.Rec(EMR_MOVETOEX, {0, 50}).Rec(EMR_LINETO, {100, 50});
        QImage img = Canvas(48, 48);
        ASSERT_TRUE(Play(e.File(0, 0, 25400, 25400, 100, 100, 254, 254), img)) << width;
        // The line runs through the middle and half of even the narrowest pen is some 14,000
        // pixels, so no pixel may keep the ground colour.
        EXPECT_EQ(CountNot(img, kRed, img.rect()), 0) << width;
    }
}

TEST(Metafile, RasterOperationsThatReadTheDestinationAreFoundWithoutDrawing) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool reads;
    };
    Wmf xorFill, xorUnused, copies;
    xorFill.Rec(SETROP2, {7}).Rec(RECTANGLE, {10, 10, 0, 0});
    // The answer has to depend on what is drawn, not on the mode alone.
    xorUnused.Rec(SETROP2, {7});  // set, and nothing drawn with it
    copies.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(1).i16(1).i16(0).i16(0).i16(10).i16(10).i16(0).i16(0)
                               .append(mftest::Dib24(1, 1, {0xFF0000})));
    copies.Rec(0x061D, Bytes().u32(0x00F00021).i16(5).i16(5).i16(0).i16(0));  // a pattern copy
    Emf invert;
    invert.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
    invert.Rec(20, {6}).Rec(EMR_RECTANGLE, {0, 0, 50, 50});  // SetROP2(R2_NOT)
    Bytes cut = mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96);
    // The records that read the destination are still complete, but the end record is cut, so the
    // answer for the refused file is false.
    cut.resize(cut.size() - 2);
    const Case cases[] = {
        {"quadrants", mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96), true},
        {"xor fill", xorFill.Placeable(0, 0, 20, 20, 96), true},
        {"enhanced inversion", invert.File(0, 0, 25400, 25400, 100, 100, 254, 254), true},
        {"xor set, nothing drawn", xorUnused.Placeable(0, 0, 20, 20, 96), false},
        {"copies", copies.Placeable(0, 0, 20, 20, 96), false},
        {"plain shapes", RectAndEllipseFile(), false},
        {"path and text", BezierAndTextFile(), false},
        {"cut short", cut, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MetafileReadsDestination(c.bytes.data(), c.bytes.size()), c.reads) << c.name;
}

TEST(Metafile, RasterOperationsActOnWhatThePictureIsPlayedOnto) {
    const Bytes file = mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96);
    Seed("raster-op-quadrants.wmf", file);
    // Three grounds are needed because one could hide a mistake: on white, for example, inverting
    // the destination gives the same black as painting it black.
    for (QRgb ground : {qRgb(255, 255, 0), kWhite, qRgb(0x12, 0x34, 0x56)}) {
        // Two pixels per unit, so each quadrant is 40 pixels wide and its centre lies at 20 or 60.
        QImage img(80, 80, QImage::Format_RGB32);
        img.fill(ground);
        ASSERT_TRUE(Play(file, img));
        // Drops the alpha so that XOR and inversion work on the colour bytes only. For the ground
        // 0x123456 the XOR with red gives 0xED3456 and the inversion 0xEDCBA9.
        const QRgb d = ground & 0xFFFFFF;
        EXPECT_EQ(Px(img, 20, 20), kRed);
        EXPECT_EQ(Px(img, 60, 20), (d ^ 0xFF0000) | 0xFF000000);
        EXPECT_EQ(Px(img, 20, 60), (~d & 0xFFFFFF) | 0xFF000000);
        EXPECT_EQ(Px(img, 60, 60), ground);
    }
}
