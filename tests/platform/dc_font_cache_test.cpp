// The fonts and advances a surface keeps between labels, and those kept between paints, must
// tell apart every attribute the device font is made from: a label in a second font drawn
// after one in the first must look as it does on a surface that never saw the first.

#include "platform/dc.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace plat;

constexpr QRgb kWhite = 0xFFFFFFFF;

Font BaseFont() {
    Font f;
    f.height = -20;
    return f;
}

struct Variant {
    const char* name;
    void (*change)(Font&);
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

const Variant kVariants[] = {
    {"italic", [](Font& f) { f.italic = 1; }},
    {"bold", [](Font& f) { f.weight = 700; }},
    {"underlined", [](Font& f) { f.underline = 1; }},
    {"struck out", [](Font& f) { f.strikeOut = 1; }},
    {"taller", [](Font& f) { f.height = -24; }},
    {"as a cell height", [](Font& f) { f.height = 20; }},
    {"narrowed", [](Font& f) { f.width = 5; }},
    {"another face", [](Font& f) { f.faceName = Gbk("WenQuanYi Zen Hei Mono"); }},
};

// Centred, so a kept advance from the wrong font would also misplace the label.
void Label(Dc& dc, const Font& font, int y) {
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(150, y, std::string_view("AWiq \xd3\xc0"));  // "AWiq 永"
}

QImage Blank() {
    QImage img(300, 90, QImage::Format_RGB32);
    img.fill(kWhite);
    return img;
}

class DcFontCache : public ::testing::TestWithParam<Variant> {
protected:
    void TearDown() override { Dc::SetShortcuts(shortcuts_); }
    const bool shortcuts_ = Dc::Shortcuts();
};

TEST_P(DcFontCache, EachFontDrawsAsOnAFreshSurface) {
    Font variant = BaseFont();
    GetParam().change(variant);
    ASSERT_FALSE(variant == BaseFont());

    // Each label on a surface of its own, without anything kept between labels or paints.
    Dc::SetShortcuts(false);
    QImage expected = Blank();
    {
        Dc dc(expected);
        Label(dc, BaseFont(), 5);
    }
    {
        Dc dc(expected);
        Label(dc, variant, 50);
    }
    const QImage baseRow = expected.copy(0, 0, 300, 45);
    const QImage variantRow = expected.copy(0, 45, 300, 45);
    ASSERT_NE(baseRow, variantRow) << "the attribute must show in the pixels";

    Dc::SetShortcuts(true);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass meets what the first kept
        SCOPED_TRACE(pass);
        QImage shared = Blank();
        {
            Dc dc(shared);
            Label(dc, BaseFont(), 5);
            Label(dc, variant, 50);
        }
        EXPECT_EQ(shared, expected);
        QImage reversed = Blank();
        {
            Dc dc(reversed);
            Label(dc, variant, 50);
            Label(dc, BaseFont(), 5);
        }
        EXPECT_EQ(reversed, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, DcFontCache, ::testing::ValuesIn(kVariants),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
