// Bitmap copies with a raster operation.
#include "platform/dc.h"

#include <gtest/gtest.h>

// Runs each code through both BitBlt and StretchBlt, since the two must combine pixels alike.
TEST(DcBlitRop, EachOperationCombinesSourceAndDestination) {
    struct Case {
        std::uint32_t rop;
        QRgb expected;
    };
    // In each colour byte S and D pair their bits in all four ways, so two different bitwise
    // operations cannot give the same result in any channel.
    constexpr QRgb S = 0x00F0CC0F;
    constexpr QRgb D = 0x003355AA;
    const Case cases[] = {
        {plat::SRCCOPY, S},
        {plat::SRCPAINT, S | D},
        {plat::SRCAND, S & D},
        {plat::SRCINVERT, S ^ D},
        {plat::SRCERASE, S & ~D},
        {plat::NOTSRCCOPY, ~S},
        {plat::NOTSRCERASE, ~(S | D)},
        {plat::MERGEPAINT, ~S | D},
        {plat::DSTINVERT, ~D},
        {plat::BLACKNESS, 0},
        {plat::WHITENESS, 0xFFFFFF},
        {plat::DSNA, D & ~S},
        {0x00123456, S},  // unknown codes copy
    };
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(0xFF000000 | S);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.rop);
        for (bool stretch : {false, true}) {
            QImage target(8, 8, QImage::Format_RGB32);
            target.fill(0xFF000000 | D);
            plat::Dc dc(target);
            // The stretch doubles 3 x 2 to 6 x 4, covering columns 1..6 and rows 1..4; the plain
            // copy ends at (3, 2). The source has one colour, so scaling cannot blend in another.
            if (stretch)
                ASSERT_TRUE(dc.StretchBlt(1, 1, 6, 4, source, 0, 0, 3, 2, c.rop));
            else
                ASSERT_TRUE(dc.BitBlt(1, 1, 3, 2, source, 0, 0, c.rop));
            // The top byte is masked off because inverted values such as ~S set it.
            EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, c.expected & 0xFFFFFF);
            EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, D);
            EXPECT_EQ(target.pixel(stretch ? 6 : 3, stretch ? 4 : 2) & 0xFFFFFF, c.expected & 0xFFFFFF);
            EXPECT_EQ(target.pixel(stretch ? 7 : 4, 1) & 0xFFFFFF, D);
        }
    }
}
