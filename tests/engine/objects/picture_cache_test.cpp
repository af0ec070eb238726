// The program-wide cache of decoded pictures, and pictures decoded at the size drawn.
#include "engine/objects/picture.h"
#include "engine/objects/picture_cache.h"
#include "picture_support.h"
#include "platform/dc.h"
#include "tests/platform/metafile_fixtures.h"

#include <gtest/gtest.h>

using namespace picture_test;

namespace {

// A cache of its own budget, emptied before and after, so tests do not see each other.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache_.Clear();
        saved_ = cache_.Budget();
    }
    void TearDown() override {
        cache_.SetBudget(saved_);
        cache_.Clear();
    }
    static QImage Image(int w, int h) { return Solid(w, h, qRgb(1, 2, 3)); }

    PictureCache& cache_ = PictureCache::Instance();
    std::int64_t saved_ = 0;
};

}  // namespace

TEST_F(PictureCacheTest, KeepsTheMostRecentlyDrawnWithinTheBudget) {
    cache_.SetBudget(250);
    int decodes = 0;
    auto get = [&](std::uint64_t key) {
        return cache_.Get(key, QSize(10, 10), [&] {
            ++decodes;
            return Image(10, 10);
        });
    };
    get(1);
    get(2);
    EXPECT_EQ(cache_.HeldPixels(), 200);
    get(1);  // 1 is now the most recent, so the third picture pushes out 2
    get(3);
    EXPECT_EQ(decodes, 3);
    EXPECT_EQ(cache_.HeldPixels(), 200);
    get(1);
    get(3);
    EXPECT_EQ(decodes, 3);
    get(2);
    EXPECT_EQ(decodes, 4);

    // Another size of the same picture is another entry.
    cache_.Get(1, QSize(5, 4), [] { return Image(5, 4); });
    EXPECT_EQ(cache_.HeldPixels(), 220);

    // A smaller budget drops at once; a picture larger than the whole budget is handed out
    // but not kept.
    cache_.SetBudget(100);
    EXPECT_LE(cache_.HeldPixels(), 100);
    EXPECT_EQ(cache_.Get(9, QSize(20, 20), [] { return Image(20, 20); }).size(), QSize(20, 20));
    EXPECT_LE(cache_.HeldPixels(), 100);
}

TEST_F(PictureCacheTest, ABrokenPictureIsDecodedOnlyOnce) {
    int decodes = 0;
    auto fail = [&] {
        ++decodes;
        return QImage();
    };
    EXPECT_TRUE(cache_.Get(7, QSize(3, 3), fail).isNull());
    EXPECT_TRUE(cache_.Get(7, QSize(3, 3), fail).isNull());
    EXPECT_TRUE(cache_.Get(7, QSize(30, 30), fail).isNull());
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(cache_.HeldPixels(), 0);
    // Another picture is not held back by it.
    EXPECT_FALSE(cache_.Get(8, QSize(3, 3), [] { return Image(3, 3); }).isNull());

    // An icon whose directory names an image that is not there is a picture that draws
    // nothing, and is not decoded on every paint.
    plat::ByteWriter icon;
    icon.u16(0);
    icon.u16(1);
    icon.u16(1);
    icon.u8(16);
    icon.u8(16);
    icon.zeros(6);
    icon.u32(40);
    icon.u32(22);
    icon.zeros(8);
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(icon.take()));
    const std::uint64_t before = cache_.Decodes();
    for (int i = 0; i < 3; ++i) {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        plat::Dc dc(image);
        PictureDrawParams p;
        p.dc = &dc;
        p.width = p.height = 10;
        EXPECT_FALSE(pic.Draw(p));
    }
    EXPECT_LE(cache_.Decodes() - before, 1u);
}

TEST_F(PictureCacheTest, PicturesAreDecodedAtTheSizeDrawnAndOnce) {
    QImage picture = Solid(200, 100, qRgb(255, 0, 0));
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(Encode(picture, "BMP")));
    EXPECT_EQ(pic.PixelSize(), QSize(200, 100));
    const CPic copy = pic;

    struct Case {
        const char* what;
        QSize dest;
        std::int32_t placement, zoom;
        QSize decoded;
    };
    const Case cases[] = {
        {"stretched small", QSize(20, 10), PP_STRETCH, 0, QSize(20, 10)},
        {"stretched past its pixels", QSize(400, 300), PP_STRETCH, 0, QSize(200, 100)},
        {"centred at half zoom", QSize(300, 300), PP_MIDDLE, 500, QSize(100, 50)},
        {"fitted", QSize(50, 50), PP_FIT_CENTRE, 0, QSize(50, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache_.Clear();
        const std::uint64_t before = cache_.Decodes();
        for (const CPic* drawn : {static_cast<const CPic*>(&pic), &copy, static_cast<const CPic*>(&pic)}) {
            QImage image(c.dest, QImage::Format_RGB32);
            image.fill(Qt::white);
            plat::Dc dc(image);
            PictureDrawParams p;
            p.dc = &dc;
            p.width = c.dest.width();
            p.height = c.dest.height();
            p.placement = c.placement;
            p.zoomX = p.zoomY = c.zoom;
            ASSERT_TRUE(drawn->Draw(p));
            EXPECT_EQ(image.pixel(c.dest.width() / 2, c.dest.height() / 2) | 0xFF000000, 0xFFFF0000);
        }
        // The copy shares the decoded pixels of the original.
        EXPECT_EQ(cache_.Decodes() - before, 1u);
        EXPECT_EQ(cache_.HeldPixels(), std::int64_t{c.decoded.width()} * c.decoded.height());
    }
}

TEST_F(PictureCacheTest, APictureOffTheTargetIsNotDecoded) {
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(Encode(Solid(20, 20, qRgb(0, 0, 255)), "BMP")));
    QImage image(10, 10, QImage::Format_RGB32);
    plat::Dc dc(image);
    PictureDrawParams p;
    p.dc = &dc;
    p.x = 50;
    p.width = p.height = 20;
    const std::uint64_t before = cache_.Decodes();
    EXPECT_TRUE(pic.Draw(p));
    EXPECT_EQ(cache_.Decodes(), before);
}

// A drawing scales freely, so only the limit on decoded pixels bounds it: drawn larger than
// that, it is decoded at the limit in the shape it is drawn, and the painter scales it up.
TEST_F(PictureCacheTest, ADrawingDrawnPastTheDecodeLimitIsDecodedAtTheLimitInItsShape) {
    mftest::Wmf red;
    red.Rec(0x02FC, mftest::Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {0});  // red brush
    red.Rec(0x041B, {40, 40, 0, 0});                                                // Rectangle
    const mftest::Bytes file = red.Placeable(0, 0, 40, 40, 96);
    CPic pic;
    ASSERT_TRUE(pic.SetFileBytes(plat::Bytes(file.begin(), file.end())));
    ASSERT_FALSE(pic.PixelSize().isValid());
    constexpr std::int64_t kLimit = std::int64_t{16} << 20;

    struct Case {
        QSize drawn;
        std::int64_t decoded;  // pixels
    };
    const Case cases[] = {
        {QSize(4096, 4096), kLimit},                 // exactly the limit
        {QSize(16384, 2048), std::int64_t{11585} * 1448},  // twice the limit, eight times wider than high
        {QSize(1024, 32768), std::int64_t{724} * 23170},   // twice the limit, standing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drawn.width() << "x" << c.drawn.height());
        cache_.Clear();
        QImage image = Solid(60, 40, qRgb(255, 255, 255));
        plat::Dc dc(image);
        PictureDrawParams p;
        p.dc = &dc;
        p.width = c.drawn.width();
        p.height = c.drawn.height();
        p.placement = PP_STRETCH;
        ASSERT_TRUE(pic.Draw(p));
        EXPECT_EQ(image.pixel(30, 20) | 0xFF000000, 0xFFFF0000);
        EXPECT_EQ(cache_.HeldPixels(), c.decoded);
    }
}
