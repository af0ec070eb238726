// "efl.ini": the INI layer on GBK bytes, and the six canvas settings written and applied.

#include "settings_fixture.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A character whose second GBK byte is ']' and one whose second byte is '['.
const QByteArray kTrailClose("\x81\x5D", 2);
// GBK trail bytes can fall in the ASCII range, so these two look like brackets to code that
// searches bytes. The length is given explicitly and covers both bytes of the one character.
const QByteArray kTrailOpen("\x81\x5B", 2);

}  // namespace

TEST_F(CanvasSettingsTest, WriterPutsTheSixKeysInOrderUnderAGbkHeader) {
    rt::FigureWindow c = canvas();
    c.SetBorder(5);
    c.SetAllowScroll(false);
    c.SetDisplayScale(150);
    // The colour is a separate argument and is what gets written, not the canvas's own: 0x00FF8000
    // is 255 * 65536 + 128 * 256 = 16744448.
    ASSERT_TRUE(ds::WriteSettingsFile(c, 0x00FF8000u, dir.path()));
    const QByteArray bytes = iniBytes();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5BCAF4D0D45D0D0A")));
    const QByteArray expected = G("[属性]\r\n背景颜色=16744448\r\n边框=5\r\n允许滚动=假\r\n显示比例=150\r\n"
                                  "允许右键菜单=真\r\n允许编辑文本=真\r\n");
    EXPECT_EQ(bytes, expected);
}

TEST_F(CanvasSettingsTest, RewritingReplacesKeysInPlaceAndKeepsEveryOtherLine) {
    // A comment, an undecodable byte, a bare LF, another section and a key in a different case.
    const QByteArray before = G("; 注释\r\n[其它]\r\n边框=9\n") + QByteArray("junk\xFF\r\n") +
                              G("[属性]\r\n显示比例=70\r\n额外=1\r\n[末节]\r\nx=y");
    writeIni(before);
    rt::FigureWindow c = canvas();
    c.SetBorder(2);
    ASSERT_TRUE(ds::WriteSettingsFile(c, 0xFF000000u, dir.path()));
    // The existing zoom key changes on its own line. The five missing keys go in at the end of
    // their section, before the next header, in the writer's order. The border key of the other
    // section stays 9, and the bad byte, the bare LF and the unfinished last line come through
    // unchanged.
    const QByteArray expected = G("; 注释\r\n[其它]\r\n边框=9\n") + QByteArray("junk\xFF\r\n") +
                                G("[属性]\r\n显示比例=100\r\n额外=1\r\n背景颜色=-16777216\r\n边框=2\r\n"
                                  "允许滚动=真\r\n允许右键菜单=真\r\n允许编辑文本=真\r\n[末节]\r\nx=y");
    EXPECT_EQ(iniBytes(), expected);
}

TEST_F(CanvasSettingsTest, ReaderParsesDecodedTextNotBytes) {
    // Byte for byte the first header would end at its trail byte and the key line would not
    // start where its '[' seems to be.
    const QByteArray file = "[" + kTrailClose + "]\r\nk=1\r\n" + kTrailOpen + "=2\r\n[" + kTrailOpen + "]\r\nk=3\r\n";
    const QString close = plat::GbkToQString(std::string_view(kTrailClose.constData(), 2));
    const QString open = plat::GbkToQString(std::string_view(kTrailOpen.constData(), 2));
    EXPECT_EQ(ds::IniRead(file, close, U("k")), U("1"));
    EXPECT_EQ(ds::IniRead(file, close, open), U("2"));
    EXPECT_EQ(ds::IniRead(file, open, U("k")), U("3"));
    // A null and an empty QString compare equal, so this accepts either for a section that does
    // not exist.
    EXPECT_EQ(ds::IniRead(file, U("nothing"), U("k")), QString());
    // Blanks around key and value are dropped, and so is the pair of quotes.
    EXPECT_EQ(ds::IniRead(G("[属性]\r\n 显示比例 = \"150\" \r\n"), U("属性"), U("显示比例")), U("150"));
}

// A line whose trimmed text starts with '[' and has a ']' after it starts a section, even with
// nothing between the brackets or something after them; it ends ours, for reading and for
// writing. Any other line belongs to the section it is in.
TEST_F(CanvasSettingsTest, EverySectionLineEndsTheSectionBeforeIt) {
    struct Case {
        const char* line;
        bool startsASection;
    };
    const Case cases[] = {
        {"[]", true},          {"[ ]", true},    {"[其它]", true},    {"  [其它]  ", true},
        {"[其它]注释", true},  {"[a]b]", true},  {"[未完", false},    {"x[其它]", false},
        {"; [其它]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray file = G("[属性]\r\n") + G(c.line) + G("\r\n显示比例=5\r\n");
        EXPECT_EQ(ds::IniRead(file, U("属性"), U("显示比例")), c.startsASection ? QString() : U("5"));
        const std::optional<QByteArray> written = ds::IniWrite(file, U("属性"), {{U("显示比例"), U("7")}});
        ASSERT_TRUE(written);
        const QByteArray expected = c.startsASection
                                        ? G("[属性]\r\n显示比例=7\r\n") + G(c.line) + G("\r\n显示比例=5\r\n")
                                        : G("[属性]\r\n") + G(c.line) + G("\r\n显示比例=7\r\n");
        EXPECT_EQ(*written, expected);
    }
}

TEST_F(CanvasSettingsTest, NumbersAreTruncatedLeadingDecimals) {
    // The longest numeric start counts and the rest is dropped: " 12.9x" gives 12.9 and then 12,
    // and "1e" has no exponent digits, so it gives 1. Fractions are cut towards zero, so "-7.5"
    // gives -7. Values too large stop at INT32_MAX, and text without a number gives 0.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"150", 150}, {"abc", 0}, {"", 0}, {"-16777216", -16777216}, {" 12.9x", 12},
                 {"-7.5", -7}, {"1e3", 1000}, {"1e", 1}, {"99999999999", INT32_MAX}, {"1e999", INT32_MAX},
                 {"+", 0}, {".5", 0}};
    for (const auto& c : cases) EXPECT_EQ(ds::IniNumber(U(c.text)), c.value) << c.text;
}

TEST_F(CanvasSettingsTest, ApplyingTheFileSetsTheSixProperties) {
    writeIni(G("[属性]\r\n背景颜色=255\r\n边框=4\r\n允许滚动=真\r\n显示比例=150\r\n允许右键菜单=假\r\n允许编辑文本=真\r\n"));
    rt::FigureWindow c = canvas();
    ds::ApplySettingsFile(c, dir.path());
    EXPECT_EQ(c.BackColor(), 255u);
    EXPECT_EQ(c.Border(), 4);
    EXPECT_TRUE(c.AllowScroll());
    EXPECT_EQ(c.DisplayScale(), 150);
    EXPECT_FALSE(c.AllowPopupMenu());
    EXPECT_TRUE(c.AllowTextEdit());
}

TEST_F(CanvasSettingsTest, OnlyTheExactTrueTextTurnsAFlagOn) {
    writeIni(G("[属性]\r\n允许滚动=true\r\n允许右键菜单=1\r\n允许编辑文本=真 \r\n"));
    rt::FigureWindow c = canvas();
    ds::ApplySettingsFile(c, dir.path());
    // A new canvas allows scrolling, so this shows that the file's text turned the flag off.
    EXPECT_FALSE(c.AllowScroll());
    EXPECT_FALSE(c.AllowPopupMenu());
    EXPECT_TRUE(c.AllowTextEdit());  // surrounding blanks are no part of a value
}

TEST_F(CanvasSettingsTest, MinusSixteenMillionIsTheDefaultColour) {
    rt::FigureWindow c = canvas();
    // A different colour first, so the value checked below can only have come from the file.
    c.SetBackColor(0x00FF00);
    writeIni(G("[属性]\r\n背景颜色=-16777216\r\n"));
    ds::ApplySettingsFile(c, dir.path());
    // The signed number keeps its bit pattern: -16777216 as 32 bits is 0xFF000000.
    EXPECT_EQ(c.BackColor(), 0xFF000000u);
}

TEST_F(CanvasSettingsTest, AMissingFileGivesBlackNoBorderAndEverythingOff) {
    rt::FigureWindow c = canvas();
    // Missing keys count as empty text, which is 0 as a number and false as a flag. The colour
    // thus becomes 0, which is not the default 0xFF000000.
    ds::ApplySettingsFile(c, dir.path());
    EXPECT_EQ(c.BackColor(), 0u);
    EXPECT_EQ(c.Border(), 0);
    EXPECT_EQ(c.DisplayScale(), 100);  // zoom 0 is ignored
    EXPECT_FALSE(c.AllowScroll());
    EXPECT_FALSE(c.AllowPopupMenu());
    EXPECT_FALSE(c.AllowTextEdit());
}

TEST_F(CanvasSettingsTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
    // The program directory is a plain file: nothing can be made inside it.
    const QString notADir = dir.filePath("plain");
    {
        QFile f(notADir);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    rt::FigureWindow c = canvas();
    const plat::WriteOutcome out = ds::WriteSettingsFile(c, 0, notADir);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    // An unreadable file is not replaced, since its other lines would be lost.
    writeIni(G("[属性]\r\n边框=1\r\n"));
    QFile::setPermissions(iniPath(), QFileDevice::WriteOwner);
    if (QFile f(iniPath()); !f.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(ds::WriteSettingsFile(c, 0, dir.path()));
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(iniBytes(), G("[属性]\r\n边框=1\r\n"));
    }
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(CanvasSettingsTest, ANewLineNeverJoinsAnUnfinishedLastLine) {
    // A last line without an ending gets CR LF, and one ending in a lone CR gets just the missing
    // LF. The section header is added only where it is absent, and empty input gains no blank line
    // in front.
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {G("x=1\r"), G("x=1\r\n[属性]\r\n边框=7\r\n")},
        {G("x=1"), G("x=1\r\n[属性]\r\n边框=7\r\n")},
        {G("[属性]\r\nx=1\r"), G("[属性]\r\nx=1\r\n边框=7\r\n")},
        {G("[属性]"), G("[属性]\r\n边框=7\r\n")},
        {QByteArray(), G("[属性]\r\n边框=7\r\n")},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> out = ds::IniWrite(c.before, U("属性"), {{U("边框"), U("7")}});
        // Printed as hex because the GBK bytes would not be readable in the test output.
        ASSERT_TRUE(out) << c.before.toHex().constData();
        EXPECT_EQ(*out, c.after) << c.before.toHex().constData();
        EXPECT_EQ(ds::IniRead(*out, U("属性"), U("边框")), U("7"));
    }
}
