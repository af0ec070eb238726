// The fast PNG writer must give a file any reader decodes to the same colours.
#include "platform/png_writer.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QImage Decode(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    image.loadFromData(bytes.data(), int(bytes.size()), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(PngWriterTest, DecodesToTheSameColours) {
    struct Case {
        const char* name;
        int w, h;
        int pattern;  // 0 flat, 1 gradient, 2 noise (incompressible: many output blocks)
    };
    const Case cases[] = {{"one pixel", 1, 1, 1}, {"flat page", 640, 480, 0}, {"gradient", 257, 93, 1},
                          {"noise", 400, 300, 2}, {"one column", 1, 500, 2}};
    for (const Case& c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                image.setPixel(x, y,
                               c.pattern == 0   ? qRgb(250, 250, 240)
                               : c.pattern == 1 ? qRgb(x % 256, y % 256, (x * y) % 256)
                                                : random.generate() | 0xFF000000u);
        const std::vector<std::uint8_t> bytes = plat::EncodePngFast(image);
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(Decode(bytes), image) << c.name;
    }
}

TEST(PngWriterTest, AlphaIsDroppedAndOtherFormatsAreConverted) {
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 40));
    QImage expected(3, 2, QImage::Format_RGB32);
    expected.fill(qRgb(10, 20, 30));
    EXPECT_EQ(Decode(plat::EncodePngFast(argb)), expected);

    QImage indexed = expected.convertToFormat(QImage::Format_Indexed8);
    EXPECT_EQ(Decode(plat::EncodePngFast(indexed)), expected);
}

TEST(PngWriterTest, NullImageAndUnwritablePathFail) {
    EXPECT_TRUE(plat::EncodePngFast(QImage()).empty());
    EXPECT_FALSE(plat::SavePngFast(QImage(), QStringLiteral("/tmp/never.png")));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(plat::SavePngFast(image, QStringLiteral("/nonexistent-dir/x.png")));
}

}  // namespace
