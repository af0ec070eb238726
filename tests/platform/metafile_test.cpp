#include "platform/metafile.h"

#include "platform/gbk.h"
#include "tests/platform/metafile_fixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace plat;
using mftest::Bytes;
using mftest::Emf;
using mftest::Wmf;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
               kBlack = 0xFF000000;

// 16-bit record functions and a few argument values.
enum : std::uint16_t {
    SETMAPMODE = 0x0103, SETBKMODE = 0x0102, SETWINDOWORG = 0x020B, SETWINDOWEXT = 0x020C,
    SETTEXTCOLOR = 0x0209, SETROP2 = 0x0104, SAVEDC = 0x001E, RESTOREDC = 0x0127,
    CREATEBRUSH = 0x02FC, CREATEPEN = 0x02FA, CREATEFONT = 0x02FB, SELECTOBJECT = 0x012D,
    DELETEOBJECT = 0x01F0, RECTANGLE = 0x041B, ELLIPSE = 0x0418, POLYGON = 0x0324, PIE = 0x081A,
    INTERSECTCLIP = 0x0416, EXTTEXTOUT = 0x0A32, STRETCHDIB = 0x0F43,
};
constexpr int kAnisotropic = 8;

Bytes SolidBrush16(std::uint32_t colour) { return Bytes().u16(0).u32(colour).u16(0); }
Bytes NullPen16() { return Bytes().u16(5).i16(0).i16(0).u32(0); }

// One inch square placeable picture, 1000 units: a red rectangle (100,100)-(500,500) and a
// blue ellipse in (500,500)-(900,900), both without outline.
Wmf RectAndEllipse() {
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
Bytes RectAndEllipseFile() { return RectAndEllipse().Placeable(0, 0, 1000, 1000, 1000); }

// Enhanced records.
enum : std::uint32_t {
    EMR_POLYGON16 = 86, EMR_SETBKMODE = 18, EMR_SETTEXTCOLOR = 24, EMR_SETTEXTALIGN = 22,
    EMR_MOVETOEX = 27, EMR_LINETO = 54, EMR_SELECTOBJECT = 37, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_RECTANGLE = 43, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62, EMR_POLYBEZIERTO = 5, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
    EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
    EMR_INTERSECTCLIPRECT = 30, EMR_STRETCHDIBITS = 81,
};
constexpr std::int32_t kNullPen = std::int32_t(0x80000008u);

Bytes FontW(std::uint32_t handle, int height, const std::u16string& face) {
    Bytes b;
    b.u32(handle).i32(height).i32(0).i32(0).i32(0).i32(400);
    b.u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
    for (std::size_t i = 0; i < 32; ++i) b.u16(i < face.size() ? face[i] : 0);
    return b;
}

Bytes TextW(int x, int y, const std::u16string& text, int advance) {
    Bytes b;
    b.i32(0).i32(0).i32(-1).i32(-1);  // bounds
    b.u32(1).f32(1).f32(1);           // graphics mode, scales
    const std::uint32_t offString = 76, offDx = offString + std::uint32_t((text.size() * 2 + 3) / 4 * 4);
    b.i32(x).i32(y).u32(std::uint32_t(text.size())).u32(offString).u32(0);
    b.i32(0).i32(0).i32(-1).i32(-1).u32(offDx);
    for (char16_t c : text) b.u16(c);
    while ((b.size() + 8) % 4) b.u8(0);
    for (std::size_t i = 0; i < text.size(); ++i) b.i32(advance);
    return b;
}

// 100 x 100 reference pixels over 254 mm: a green shape bounded by a Bezier arch from
// (10,50) over (10,10), (90,10) to (90,50) and closed straight back, filled as a path; below it
// the black text "AB" at (10,60), 20 units high.
Emf BezierAndText() {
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
Bytes BezierAndTextFile() { return BezierAndText().File(0, 0, 25400, 25400, 100, 100, 254, 254); }

QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWhite);
    return img;
}
QRgb Px(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000; }

bool Play(const Bytes& b, QImage& img, QRectF target = QRectF()) {
    if (target.isNull()) target = QRectF(0, 0, img.width(), img.height());
    QPainter p(&img);
    return PlayMetafile(b.data(), b.size(), p, target);
}

int CountNot(const QImage& img, QRgb colour, QRect in) {
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) n += Px(img, x, y) != colour;
    return n;
}

// With OSTRAND_METAFILE_CORPUS set, the fixtures are written there as fuzz seeds.
void Seed(const std::string& name, const Bytes& b) {
    const char* dir = std::getenv("OSTRAND_METAFILE_CORPUS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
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
    EXPECT_EQ(Px(img, 11, 11), kRed);
    EXPECT_EQ(Px(img, 70, 70), kBlue);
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
        QPainter p(&img);
        p.translate(100, 0);
        p.setClipRect(QRect(0, 0, 50, 100));
        p.setPen(QPen(Qt::green, 3));
        p.setBrush(Qt::yellow);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QTransform before = p.transform();
        // Stretched to 100 x 50 at (0, 50) of the translated painter, clipped to its left half.
        ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(0, 50, 100, 50)));
        EXPECT_EQ(p.transform(), before);
        EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 50, 100));
        EXPECT_EQ(p.pen().color(), QColor(Qt::green));
        EXPECT_EQ(p.brush().color(), QColor(Qt::yellow));
    }
    EXPECT_EQ(Px(img, 130, 65), kRed);   // (30, 30) of the picture
    EXPECT_EQ(Px(img, 112, 56), kRed);
    EXPECT_EQ(Px(img, 130, 40), kWhite); // above the target
    EXPECT_EQ(Px(img, 30, 65), kWhite);  // outside the translation
    EXPECT_EQ(Px(img, 170, 85), kWhite); // the ellipse lies in the clipped-off half
}

TEST(Metafile, EnhancedBezierPathAndTextDrawWhereTheyBelong) {
    const Bytes file = BezierAndTextFile();
    Seed("bezier-text.emf", file);
    QImage img = Canvas(200, 200);
    ASSERT_TRUE(Play(file, img));
    // The arch reaches y = 20 at x = 50; the picture is drawn at twice its reference size.
    EXPECT_EQ(Px(img, 100, 70), kGreen);
    EXPECT_EQ(Px(img, 40, 90), kGreen);
    EXPECT_EQ(Px(img, 100, 30), kWhite);
    EXPECT_EQ(Px(img, 100, 110), kWhite);
    EXPECT_EQ(Px(img, 22, 30), kWhite);
    // The text: two 40-pixel characters from (20, 120), nothing of it beyond.
    EXPECT_GT(CountNot(img, kWhite, QRect(20, 120, 48, 40)), 40);
    EXPECT_EQ(CountNot(img, kWhite, QRect(0, 162, 200, 38)), 0);
    EXPECT_EQ(CountNot(img, kWhite, QRect(80, 112, 120, 50)), 0);
    for (int y = 120; y < 160; ++y)
        for (int x = 20; x < 70; ++x) {
            const QRgb c = Px(img, x, y);
            EXPECT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
        }
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    bool ok;
    bool emf;
    int width, height;
};

TEST(Metafile, HeaderGivesKindAndNaturalSizeOrRefusesMalformedBytes) {
    Wmf windowed;
    windowed.Rec(SETMAPMODE, {kAnisotropic}).Rec(SETWINDOWORG, {-10, 20}).Rec(SETWINDOWEXT, {480, 960});
    Wmf drawnOnly;  // no window at all: the box is what it draws, in 96-dpi pixels
    drawnOnly.Rec(RECTANGLE, {144, 192, 48, 96});
    Wmf zeroSize;
    zeroSize.Rec(SETMAPMODE, {kAnisotropic});
    Bytes badRecordSize = RectAndEllipseFile();
    badRecordSize[22 + 18] = 2;  // the first record claims fewer words than its own header
    badRecordSize[22 + 19] = badRecordSize[22 + 20] = badRecordSize[22 + 21] = 0;
    Bytes recordPastEnd = RectAndEllipseFile();
    recordPastEnd[22 + 18] = 0xFF;
    recordPastEnd[22 + 19] = 0x7F;
    Bytes emfBadSignature = BezierAndTextFile();
    emfBadSignature[40] = 'X';
    Bytes emfUnaligned = BezierAndTextFile();
    emfUnaligned[88 + 4] = 0x19;  // first record size 25
    Bytes emfNoFrame = BezierAndText().File(0, 0, 0, 25400, 100, 100, 254, 254);
    const Bytes noInch = RectAndEllipse().Placeable(0, 0, 1000, 1000, 0);
    Bytes junk;
    junk.raw("GIF89a not a metafile at all, not at all");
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
        {"enhanced signature", emfBadSignature, false, false, 0, 0},
        {"enhanced record size", emfUnaligned, false, false, 0, 0},
        {"enhanced empty frame", emfNoFrame, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        MetafileHeader h;
        EXPECT_EQ(ReadMetafileHeader(c.bytes.data(), c.bytes.size(), &h), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(h.emf, c.emf) << c.name;
        EXPECT_EQ(h.widthHimetric, c.width) << c.name;
        EXPECT_EQ(h.heightHimetric, c.height) << c.name;
        EXPECT_TRUE(LooksLikeMetafile(c.bytes.data(), c.bytes.size())) << c.name;
    }
    EXPECT_FALSE(LooksLikeMetafile(junk.data(), junk.size()));
    EXPECT_FALSE(ReadMetafileHeader(nullptr, 0, nullptr));
}

TEST(Metafile, EveryTruncationDrawsNothingAndFails) {
    for (const Bytes& whole : {RectAndEllipseFile(), BezierAndTextFile()}) {
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // A copy of exactly n bytes, so reading past them shows under the sanitizers.
            const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
            QImage img = Canvas(40, 40);
            EXPECT_FALSE(Play(cut, img)) << n;
            EXPECT_FALSE(ReadMetafileHeader(cut.data(), cut.size(), nullptr)) << n;
            ASSERT_EQ(CountNot(img, kWhite, img.rect()), 0) << n;
        }
    }
}

TEST(Metafile, UnknownRecordsAreSkippedBySize) {
    Wmf w;
    w.Rec(0x0999, {1, 2, 3, 4, 5}).Rec(0x0626, {15, 0, 7, 7});  // unknown, an escape
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {0}).Rec(RECTANGLE, {10, 10, 0, 0});
    QImage a = Canvas(20, 20);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), a));
    EXPECT_EQ(Px(a, 5, 5), kRed);

    Emf withUnknown;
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
    w.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(1).i16(1).i16(0).i16(0).i16(20).i16(20).i16(0).i16(0)
                          .u32(40).i32(30000).i32(30000).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0));
    w.Rec(SELECTOBJECT, {9000}).Rec(DELETEOBJECT, {65535});  // no such objects
    w.Rec(RESTOREDC, {-5});                                  // nothing saved
    w.Rec(EXTTEXTOUT, {2, 2, 3000, 0});                      // text longer than the record
    w.Rec(RECTANGLE, {10, 10, 0, 0});
    QImage img = Canvas(20, 20);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96, 65535), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 15, 15), kWhite);
}

TEST(Metafile, ClipRectanglesAndSavedStatesFollowTheDrawing) {
    Wmf w;
    w.Rec(CREATEPEN, NullPen16()).Rec(SELECTOBJECT, {0});
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {1});
    w.Rec(SAVEDC, Bytes());
    w.Rec(INTERSECTCLIP, {10, 10, 0, 0});     // clip to the top-left quarter
    w.Rec(RECTANGLE, {20, 20, 0, 0});
    w.Rec(RESTOREDC, {-1});                   // the clip goes with the state
    w.Rec(CREATEBRUSH, SolidBrush16(0xFF0000)).Rec(SELECTOBJECT, {2});
    w.Rec(RECTANGLE, {20, 20, 15, 15});
    QImage img = Canvas(20, 20);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 12, 5), kWhite);
    EXPECT_EQ(Px(img, 5, 12), kWhite);
    EXPECT_EQ(Px(img, 17, 17), kBlue);
}

TEST(Metafile, WindowsRunningUpwardsAndWorldTransformsPlaceTheShapes) {
    // y up: the window starts at the top (y = 20) and runs down to 0.
    Wmf up;
    up.Rec(SETMAPMODE, {kAnisotropic}).Rec(SETWINDOWORG, {20, 0}).Rec(SETWINDOWEXT, {-20, 20});
    up.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {0}).Rec(RECTANGLE, {10, 10, 0, 0});
    QImage a = Canvas(20, 20);
    ASSERT_TRUE(Play(up.Placeable(0, 0, 20, 20, 96), a));
    EXPECT_EQ(Px(a, 5, 15), kRed);
    EXPECT_EQ(Px(a, 5, 5), kWhite);

    // Halved by the world transform, then moved right by 50 through a left multiply.
    Emf e;
    e.Rec(EMR_SETWORLDTRANSFORM, Bytes().f32(0.5f).f32(0).f32(0).f32(0.5f).f32(0).f32(0));
    e.Rec(EMR_MODIFYWORLDTRANSFORM, Bytes().f32(1).f32(0).f32(0).f32(1).f32(100).f32(0).u32(2));
    e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF, 0}).Rec(EMR_SELECTOBJECT, {1});
    e.Rec(EMR_RECTANGLE, {0, 0, 39, 39});
    QImage b = Canvas(100, 100);
    ASSERT_TRUE(Play(e.File(0, 0, 25400, 25400, 100, 100, 254, 254), b));
    EXPECT_EQ(Px(b, 60, 10), kRed);
    EXPECT_EQ(Px(b, 75, 25), kWhite);
    EXPECT_EQ(Px(b, 10, 10), kWhite);
}

TEST(Metafile, DeviceIndependentBitmapsAreStretchedUprightAndChecked) {
    // 2 x 2, 24 bits, bottom row first: bottom blue, green; top red, white.
    Bytes dib;
    dib.u32(40).i32(2).i32(2).u16(1).u16(24).u32(0).u32(16).i32(0).i32(0).u32(0).u32(0);
    dib.u8(0xFF).u8(0).u8(0).u8(0).u8(0xFF).u8(0).u16(0);        // bottom: blue, green
    dib.u8(0).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u16(0);  // top: red, white
    Wmf w;
    w.Rec(STRETCHDIB, Bytes().u32(0xCC0020).u16(0).i16(2).i16(2).i16(0).i16(0).i16(20).i16(20).i16(0).i16(0).append(dib));
    QImage img = Canvas(20, 20);
    img.fill(kBlack);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 20, 20, 96), img));
    EXPECT_EQ(Px(img, 5, 5), kRed);
    EXPECT_EQ(Px(img, 15, 5), kWhite);
    EXPECT_EQ(Px(img, 5, 15), kBlue);
    EXPECT_EQ(Px(img, 15, 15), kGreen);

    // The same header claiming 4000 x 4000 with 16 bytes of pixels draws nothing.
    Bytes big = dib;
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
    font.i16(-16).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(134).u32(0).raw(Gbk("宋体")).u8(0);
    w.Rec(CREATEFONT, font).Rec(SELECTOBJECT, {0}).Rec(SETBKMODE, {1});
    const std::string text = Gbk("图");
    w.Rec(EXTTEXTOUT, Bytes().i16(2).i16(2).i16(int(text.size())).u16(0).raw(text));
    w.Rec(CREATEPEN, NullPen16()).Rec(SELECTOBJECT, {1});
    w.Rec(CREATEBRUSH, SolidBrush16(0x0000FF)).Rec(SELECTOBJECT, {2});
    // The right half of a circle: anticlockwise from the bottom point to the top point.
    w.Rec(PIE, {20, 60, 60, 60, 60, 100, 20, 20});
    QImage img = Canvas(100, 60);
    ASSERT_TRUE(Play(w.Placeable(0, 0, 100, 60, 96), img));
    EXPECT_GT(CountNot(img, kWhite, QRect(2, 2, 16, 16)), 10);
    EXPECT_EQ(Px(img, 75, 40), kRed);
    EXPECT_EQ(Px(img, 45, 40), kWhite);
}

TEST(Metafile, NothingOfAPictureLeaksIntoWhatThePainterDrawsNext) {
    // A picture that leaves an XOR mix, a clip, a transform and a hatched brush behind.
    Emf e;
    e.Rec(EMR_SETWORLDTRANSFORM, Bytes().f32(2).f32(0).f32(0).f32(2).f32(0).f32(0));
    e.Rec(EMR_INTERSECTCLIPRECT, {0, 0, 10, 10});
    e.Rec(20, {7});  // XOR pen mix
    e.Rec(EMR_CREATEBRUSHINDIRECT, {1, 2, 0x000000, 4}).Rec(EMR_SELECTOBJECT, {1});
    e.Rec(EMR_RECTANGLE, {0, 0, 49, 49});
    e.Rec(EMR_SAVEDC, Bytes());
    const Bytes file = e.File(0, 0, 25400, 25400, 100, 100, 254, 254);
    QImage img = Canvas(200, 100);
    {
        QPainter p(&img);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(0, 0, 100, 100)));
        p.fillRect(QRect(120, 20, 40, 40), Qt::blue);
        ASSERT_TRUE(PlayMetafile(file.data(), file.size(), p, QRectF(100, 0, 100, 100)));
        p.fillRect(QRect(170, 70, 20, 20), Qt::red);
    }
    EXPECT_EQ(Px(img, 140, 40), kBlue);   // outside the picture's clip, untouched by it
    EXPECT_EQ(Px(img, 180, 80), kRed);
    EXPECT_EQ(Px(img, 50, 50), kWhite);   // the pictures' own clip held
}
