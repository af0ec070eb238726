/*
 * Checks CRectCom from its stored bytes up to its painted pixels. The record tests build a
 * 212-byte record out of hex parts, read it into a figure, and write it again to compare every
 * byte. The message tests drive creation, bounds, outline and hit testing through OnMessage or
 * direct calls. The painting tests send OM_DRAW to FilledFigure, which answers the region queries
 * that the inherited PaintShadow and PaintFill need, and then probe single pixels of an 80 x 80
 * Canvas. The record helpers and the painting helpers share nothing, so either group can change
 * without the other.
 */
#include "tests/engine/objects/pixel_view.h"
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/rectcom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "engine/drawing/geometry.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "picture_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits on white space, so the spacing in the constants is only for the reader. A token that is
// not hexadecimal makes std::stoul throw, which fails the test; a token above FF would be cut to
// its low byte by the cast.
Bytes Hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

using figuretest::Write;

using figuretest::Read;

// The base part of a type-2 record with no link and no property list.
const std::string kBasePart =
    "01 00 00 00  02 00 00 00  3F 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 "
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  FF FF FF FF  00 00";
// borders .. picture placement of a new rectangle figure.
const std::string kAttributesHead =
    "00 00 00 00  01 00 00 00  05 00 00 00  00 00 00 00  00 00 00 00  14 00 00 00  C0 C0 C0 00 "
    "00 00 00 00  00 00 00 00  00 00 00 00  0A 00 00 00";
// The colour count is stored only after a direction other than 0, so this part is 4 bytes here and
// grows to 8 plus 4 per colour in the gradient tests.
const std::string kNoGradient = "00 00 00 00";  // direction 0, no count
// The two-byte tag is followed by a 4-byte length and then that many bytes of picture data. A
// length of 0 ends the part after 6 bytes.
const std::string kNoPicture = "47 49  00 00 00 00";
// Five 4-byte values, eight single bytes and a fixed 32-byte face name, 60 bytes in all. The
// unused end of the name is part of the record and is compared too.
const std::string kDefaultFont =
    "E0 FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 01 07 00 02 00 "
    "CB CE CC E5  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
// A 4-byte text colour, then the horizontal and the vertical alignment as 16-bit values.
const std::string kTextTail = "00 00 00 00  00 00  00 00";

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The record ends in 40 reserved bytes, zero except for what lead puts at their start. lead must
// not be longer than 40 bytes, because std::copy does not check the room in r.
Bytes Reserved(const Bytes& lead = {}) {
    Bytes r(40, 0);
    std::copy(lead.begin(), lead.end(), r.begin());
    return r;
}

// The order is the order of the file: 50 base + 44 attributes + 4 gradient + 6 picture + 60 font +
// 8 text + 40 reserved = 212 bytes. Several tests index into this record by those sizes, so a
// change in one part moves their offsets.
Bytes DefaultRecord() {
    return Concat({Hex(kBasePart), Hex(kAttributesHead), Hex(kNoGradient), Hex(kNoPicture), Hex(kDefaultFont),
                   Hex(kTextTail), Reserved()});
}

class RectComTest : public FigureLeakTest {};

// Pins the defaults of the constructor and the layout of the writer together: changing either one
// breaks the comparison. The size is asserted first so that a missing or extra field shows as a
// length and not as a long byte dump.
TEST_F(RectComTest, ANewFigureWritesTheGoldenRecord) {
    CRectCom object;
    const Bytes bytes = Write(object);
    ASSERT_EQ(bytes.size(), 212u);
    EXPECT_EQ(bytes, DefaultRecord());
    EXPECT_EQ(object.flags, 0x3F);
    EXPECT_EQ(std::string(GetTypeName(object)), plat::Gbk("矩形对象"));
}

// Almost every stored field gets a value other than its default, so a field that is skipped,
// swapped or reset on reading shows up either in the field checks or in the final byte comparison.
TEST_F(RectComTest, RecordsReadBackAndWriteAgainByteForByte) {
    plat::ByteWriter gradient;
    gradient.i32(3);
    gradient.i32(3);
    for (plat::Colour c : {0x0000FFu, 0x00FF00u, 0xFF0000u}) gradient.u32(c);
    plat::ByteWriter font;
    for (std::int32_t v : {-50, 7, 900, 450, 700}) font.i32(v);
    for (std::uint8_t v : {1, 1, 0, 134, 3, 2, 1, 0x31}) font.u8(v);
    Bytes face(32, 0);
    const std::string kai = plat::Gbk("楷体");
    std::copy(kai.begin(), kai.end(), face.begin());
    face[20] = 0x5A;  // junk after the terminator stays
    font.bytes(face);

    const Bytes head = Hex(
        "0F 00 00 00  03 00 00 00  64 00 00 00  11 22 33 00  05 00 00 00  1E 00 00 00  44 55 66 00 "
        "04 00 00 00  77 88 99 00  2F 00 00 00  05 00 00 00");
    // Length 5 and five arbitrary bytes: the record must carry picture data through unchanged even
    // when it does not form an image.
    const Bytes picture = Hex("47 49  05 00 00 00  01 02 03 04 05");
    const Bytes tail = Hex("AB CD EF 00  02 00  03 00");
    const Bytes record = Concat({Hex(kBasePart), head, gradient.data(), picture, font.data(), tail, Reserved()});

    std::size_t consumed = 0;
    auto object = Read(record, &consumed);
    ASSERT_TRUE(object);
    // The reader has to stop exactly at the end of the reserved bytes, since whatever follows a
    // record in a stream starts there.
    EXPECT_EQ(consumed, record.size());
    auto* rc = dynamic_cast<CRectCom*>(object.get());
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->borders, 15);
    EXPECT_EQ(rc->lineStyle, 3);
    EXPECT_EQ(rc->lineWidth, 100);
    // Colours are stored low byte first, so the bytes 11 22 33 00 read as 0x332211.
    EXPECT_EQ(rc->lineColor, 0x332211u);
    EXPECT_EQ(rc->shadowDir, 5);
    EXPECT_EQ(rc->shadowWidth, 30);
    EXPECT_EQ(rc->fillKind, 4);
    EXPECT_EQ(rc->hatchIndex, 47);
    EXPECT_EQ(rc->picPlacement, 5);
    EXPECT_EQ(rc->gradDir, 3);
    EXPECT_EQ(rc->gradCount, 3);
    EXPECT_EQ(rc->gradColors[2], 0xFF0000u);
    EXPECT_EQ(rc->font.lfHeight, -50);
    EXPECT_EQ(rc->font.lfCharSet, 134);
    EXPECT_EQ(LogFontFaceName(rc->font), kai);
    EXPECT_EQ(rc->textColor, 0xEFCDABu);
    EXPECT_EQ(rc->hAlign, 2);
    EXPECT_EQ(rc->vAlign, 3);
    EXPECT_EQ(rc->hatchBack, DEFAULT_HATCH_BACK);
    EXPECT_EQ(Write(*object), record);
}

TEST_F(RectComTest, TypeCodesCompareInSixteenBits) {
    Bytes record = DefaultRecord();
    // The type code fills bytes 4 to 7, low byte first. Setting byte 6 turns 2 into 0x00010002,
    // whose low 16 bits are still 2 and still select CRectCom.
    record[6] = 0x01;  // type code 0x00010002
    auto object = Read(record);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetRuntimeClass(), &CRectCom::classRecord);
    // The high half is not kept: writing puts the plain type code back, so this is a record that
    // does not return byte for byte.
    EXPECT_EQ(Write(*object), DefaultRecord());
}

TEST_F(RectComTest, WithoutAGradientThePictureFollowsTheDirection) {
    // A direction of 0 carries no count: the next word is the picture's tag.
    const Bytes record = DefaultRecord();
    // 50 base bytes, 44 of attributes and 4 of direction put the picture tag at offset 98. A
    // reader that expected a count there would take the tag for a number.
    ASSERT_EQ(record[50 + 48], 0x47);
    ASSERT_EQ(record[50 + 49], 0x49);
    CRectCom object;
    // Preset values show whether loading touches the gradient. A freshly constructed object could
    // not tell "left alone" from "reset".
    object.gradCount = 2;
    object.gradColors[0] = 0x123456;
    plat::ByteReader r(record);
    plat::Archive ar(r);
    object.Serialize(ar);
    // ...and leaves the colours held before as they were.
    EXPECT_EQ(object.gradCount, 2);
    EXPECT_EQ(object.gradColors[0], 0x123456u);
}

// The stored count and the painted count are separate. gradCount stays 12 so that the record can
// be written back whole, while GradientColorsInUse caps it at 8 for painting; the colours past the
// eighth must also survive CloneObject.
TEST_F(RectComTest, TwelveGradientColoursRoundTripAndEightArePainted) {
    plat::ByteWriter gradient;
    gradient.i32(2);
    gradient.i32(12);
    for (plat::Colour c = 1; c <= 12; ++c) gradient.u32(c * 0x10);
    const Bytes record = Concat({Hex(kBasePart), Hex(kAttributesHead), gradient.data(), Hex(kNoPicture),
                                 Hex(kDefaultFont), Hex(kTextTail), Reserved()});
    auto object = Read(record);
    ASSERT_TRUE(object);
    auto& rc = dynamic_cast<CRectCom&>(*object);
    EXPECT_EQ(rc.gradCount, 12);
    EXPECT_EQ(rc.GradientColorsInUse(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rc.gradColors[i], plat::Colour(i + 1) * 0x10);
    EXPECT_EQ(Write(rc), record);
    auto clone = CloneObject(rc);
    ASSERT_TRUE(clone);
    EXPECT_EQ(Write(*clone), record);
}

TEST_F(RectComTest, AGradientCountTheDataCannotHoldFailsTheRecord) {
    plat::ByteWriter gradient;
    gradient.i32(2);
    // At 4 bytes per colour this count asks for 0x100000000 bytes, which wraps to 0 in 32 bits. A
    // size check done in 32-bit arithmetic would let it pass, although only 66 bytes follow.
    gradient.i32(0x40000000);
    const Bytes record =
        Concat({Hex(kBasePart), Hex(kAttributesHead), gradient.data(), Hex(kNoPicture), Hex(kDefaultFont)});
    EXPECT_FALSE(Read(record));
}

TEST_F(RectComTest, AHatchBackgroundSurvivesTheRecord) {
    CRectCom object;
    object.fillKind = FILL_HATCH;
    object.hatchBack = 0x00FF00;
    const Bytes bytes = Write(object);
    ASSERT_EQ(bytes.size(), 212u);
    // A background other than the default goes into the reserved bytes as a four-character tag and
    // the colour, low byte first: 0x00FF00 becomes 00 FF 00 00. The record keeps its 212 bytes.
    EXPECT_EQ(Bytes(bytes.end() - 40, bytes.end()), Reserved({'H', 'B', 'K', '1', 0x00, 0xFF, 0x00, 0x00}));

    auto back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(dynamic_cast<CRectCom&>(*back).hatchBack, 0x00FF00u);
    EXPECT_EQ(Write(*back), bytes);
    auto clone = CloneObject(object);
    ASSERT_TRUE(clone);
    EXPECT_EQ(dynamic_cast<CRectCom&>(*clone).hatchBack, 0x00FF00u);

    // Zero reserved bytes mean the white default, also over an object that had another.
    CRectCom target;
    target.hatchBack = 0x0000FF;
    CRectCom white;
    ASSERT_TRUE(CopyObjectState(target, white));
    EXPECT_EQ(target.hatchBack, DEFAULT_HATCH_BACK);
}

TEST_F(RectComTest, AFaceNameWithoutTerminatorStopsAtItsField) {
    Bytes record = DefaultRecord();
    // The face name starts after the base part (50), the attributes and direction (48), the empty
    // picture (6) and the numeric font fields (28), at offset 132.
    const std::size_t face = 50 + 48 + 6 + 28;
    for (std::size_t i = 0; i < 32; ++i) record[face + i] = static_cast<std::uint8_t>('A' + i % 26);
    auto object = Read(record);
    ASSERT_TRUE(object);
    auto& rc = dynamic_cast<CRectCom&>(*object);
    const std::string name = LogFontFaceName(rc.font);
    // All 32 bytes are name here, so the length must come from the field size and not from a
    // search for a zero, which would run on into the text colour.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.substr(0, 3), "ABC");
    EXPECT_EQ(ToDcFont(rc.font).faceName, name);
    EXPECT_EQ(Write(rc), record);

    // Setting a name is stricter than reading one: 31 bytes at most, so that a terminator still
    // fits in the field.
    SetLogFontFaceName(rc.font, std::string(40, 'x'));
    EXPECT_EQ(LogFontFaceName(rc.font), std::string(31, 'x'));
    // Sixteen two-byte characters do not fit in 31 bytes: the sixteenth is left out whole.
    std::string chinese;
    for (int i = 0; i < 16; ++i) chinese += "\xCB\xCE";
    SetLogFontFaceName(rc.font, chinese);
    EXPECT_EQ(LogFontFaceName(rc.font), chinese.substr(0, 30));
    // One single byte and fifteen pairs fill the 31 bytes exactly. The cut therefore has to follow
    // the characters from the start; rounding the length down to an even number would split the
    // last pair.
    SetLogFontFaceName(rc.font, "a" + chinese);
    EXPECT_EQ(LogFontFaceName(rc.font), "a" + chinese.substr(0, 30));
}

TEST_F(RectComTest, ACutRecordGivesNoObject) {
    const Bytes record = DefaultRecord();
    // The cuts fall in the attributes (60), just before the picture tag (98), in the font (110),
    // in the text part (170) and one byte before the end (211). Even missing reserved bytes must
    // fail the record.
    for (std::size_t cut : {60u, 98u, 110u, 170u, 211u}) {
        EXPECT_FALSE(Read(Bytes(record.begin(), record.begin() + cut))) << cut;
    }
}

// ---------------------------------------------------------------------------------------
// Creation, bounds, outline

TEST_F(RectComTest, TheCreationDragKeepsFifteenUnits) {
    struct Case {
        CPoint offset;
        std::uint32_t message;
        CRect expected;
        int answer;
    };
    const CPoint start{100, 200};
    // A side shorter than 15 grows away from the start point in the direction of the drag. Offset
    // (4, -30) ends at (104, 170), so the right edge moves to 115 and the height of 30 stays; (-3,
    // -3) grows left and up to (85, 185). An offset of 0 counts as right and down. Releasing the
    // left button ends the drag with 0, and the other two messages continue it.
    const Case cases[] = {
        {{4, -30}, WM_MOUSEMOVE, {100, 170, 115, 200}, OMR_CREATECONTINUE},
        {{0, 0}, WM_LBUTTONUP, {100, 200, 115, 215}, 0},
        {{-40, 20}, WM_TIMER, {60, 200, 100, 220}, OMR_CREATECONTINUE},
        {{-3, -3}, WM_LBUTTONUP, {85, 185, 100, 200}, 0},
    };
    for (const Case& c : cases) {
        CRectCom object;
        CPoint s = start;
        EXPECT_EQ(object.OnMessage(OM_CREATEBEGIN, &s, nullptr), 0);
        CreateDragMessage msg{c.message, c.offset};
        MetafileSlot outline;
        EXPECT_EQ(object.OnMessage(OM_CREATEDRAG, &msg, &outline), c.answer);
        EXPECT_EQ(object.rect, c.expected) << c.offset.x << "," << c.offset.y;
        ASSERT_TRUE(outline);
        // One move and four lines, the last of them back to the start.
        EXPECT_EQ(outline->Records().size(), 5u);
    }
    CRectCom object;
    CreateDragMessage press{WM_RBUTTONDOWN, {50, 50}};
    // No OM_CREATEBEGIN was sent, and a right press is not a drag step: the answer is a skip and
    // the rectangle stays untouched.
    EXPECT_EQ(object.OnMessage(OM_CREATEDRAG, &press, nullptr), OMR_CREATESKIP);
    EXPECT_EQ(object.rect, CRect{});
    int created = 1;
    EXPECT_EQ(object.OnMessage(OM_CREATEEND, &created, nullptr), 0);
}

TEST_F(RectComTest, BoundsAddTheLineAndTheShadow) {
    struct Case {
        int lineStyle;
        int lineWidth;
        int shadowDir;
        CRect expected;
    };
    // Styles 1 and 2 widen each side by half the width plus 1, so 30 gives 16; styles 0 and 3 add
    // nothing. The shadow then moves only the sides it points to, by the default shadow width of
    // 20: for direction 5 the right edge is 100 + 3 + 20 = 123.
    const Case cases[] = {
        {1, 5, 0, {-3, -3, 103, 53}},    // 5 / 2 + 1
        {2, 30, 0, {-16, -16, 116, 66}},
        {0, 30, 0, {0, 0, 100, 50}},
        {3, 30, 0, {0, 0, 100, 50}},
        {1, 5, 5, {-3, -3, 123, 73}},    // 2 mm right and down
        {0, 5, 1, {-20, -20, 100, 50}},
        {0, 5, 8, {-20, 0, 100, 50}},
        {0, 5, 9, {0, 0, 100, 50}},       // counts as a shadow, moves nothing
    };
    for (const Case& c : cases) {
        CRectCom object;
        object.rect = {0, 0, 100, 50};
        object.lineStyle = c.lineStyle;
        object.lineWidth = c.lineWidth;
        object.shadowDir = c.shadowDir;
        CRect b;
        EXPECT_EQ(object.OnMessage(OM_GETBOUNDS, &b, nullptr), 0);
        EXPECT_EQ(b, c.expected) << c.lineStyle << " " << c.lineWidth << " " << c.shadowDir;
    }
}

TEST_F(RectComTest, BoundsOfATurnedFigureWidenTheTurnedBox) {
    CRectCom object;
    object.rect = {0, 0, 100, 50};
    object.rotation = 900;
    object.shadowDir = 6;
    CRect turned;
    // The qualified call gets the turned box from the base class without line or shadow, so the
    // test checks only what CRectCom adds to it.
    object.CBaseCom::OnMessage(OM_GETBOUNDS, &turned, nullptr);
    CRect b;
    object.OnMessage(OM_GETBOUNDS, &b, nullptr);
    // The shadow offset is not turned with the figure: direction 6 still adds its 20 units at the
    // bottom after a quarter turn. Turning 100 x 50 about (50, 25) gives a box from (25, -25) to
    // (75, 75), within rounding.
    EXPECT_EQ(b, (CRect{turned.left - 3, turned.top - 3, turned.right + 3, turned.bottom + 3 + 20}));
    EXPECT_NEAR(turned.left, 25, 1);
    EXPECT_NEAR(turned.bottom, 75, 1);
}

TEST_F(RectComTest, TheOutlineIsTheTurnedRectangleAtTheOrigin) {
    CRectCom object;
    object.rect = {500, 500, 540, 520};
    auto outline = object.MakeMetafile();
    ASSERT_TRUE(outline);
    const auto& r = outline->Records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, plat::OutlineRecord::Move);
    // The rectangle lies at (500, 500), but its outline starts at (0, 0): only the size of 40 x 20
    // enters the records, and whoever shows the outline has to place it.
    EXPECT_EQ(r[0].points[0], (CPoint{0, 0}));
    EXPECT_EQ(r[2].points[0], (CPoint{40, 20}));
    EXPECT_EQ(r[4].points[0], (CPoint{0, 0}));

    object.rotation = 900;
    MetafileSlot slot;
    EXPECT_EQ(object.OnMessage(OM_GETOUTLINE, &slot, nullptr), 0);
    ASSERT_TRUE(slot);
    // A quarter turn clockwise about (20, 10) takes the top-left corner to about (30, -10),
    // by the one rotation routine of the engine.
    CPoint turned{0, 0};
    RotatePoint({20, 10}, turned, 900);
    EXPECT_EQ(slot->Records()[0].points[0], turned);
    EXPECT_EQ(turned.x, 30);
    EXPECT_NEAR(turned.y, -10, 1);
}

TEST_F(RectComTest, LineWidthInLogicalUnits) {
    // The factor is about 0.35 and the result is rounded: 100 gives 35 and 5 gives 2. A width of
    // 100000 would come to more than 35000 and is held at 32767, the largest signed 16-bit value.
    const std::pair<int, int> cases[] = {{5, 2}, {100, 35}, {0, 0}, {100000, 32767}};
    for (auto [width, logical] : cases) {
        CRectCom object;
        object.lineWidth = width;
        EXPECT_EQ(object.LineWidthLogical(), logical) << width;
    }
}

TEST_F(RectComTest, SegmentHitWidensToHalfTheLine) {
    struct Case {
        int lineStyle;
        int tolerance;
        CPoint p;
        bool hit;
    };
    // The reach is the larger of the tolerance and half the logical line width, 17 for a width of
    // 100. The last row tells pointed ends from round ones: (110, 12) is about 15.6 from the end
    // point, so a round end of radius 17 would count it as a hit.
    const Case cases[] = {
        {1, 2, {50, 16}, true},    // half of 35 units is 17
        {1, 2, {50, -16}, true},
        {1, 2, {50, 19}, false},
        {2, 2, {50, 16}, true},
        {3, 2, {50, 16}, false},   // dashed lines are one pixel wide
        {3, 2, {50, 1}, true},
        {1, 30, {50, 28}, true},   // a larger tolerance wins
        {1, 2, {114, 0}, true},    // the point reaches 17 beyond each end
        {1, 2, {-14, 0}, true},
        {1, 2, {120, 0}, false},
        {1, 2, {110, 12}, false},  // pointed ends: off the tip's flanks
    };
    for (const Case& c : cases) {
        CRectCom object;
        object.lineStyle = c.lineStyle;
        object.lineWidth = 100;
        EXPECT_EQ(object.SegmentHit({0, 0}, {100, 0}, c.p, c.tolerance), c.hit)
            << c.lineStyle << " " << c.tolerance << " (" << c.p.x << "," << c.p.y << ")";
    }
}

// ---------------------------------------------------------------------------------------
// Painting

using FakeWindow = objtest::PixelView;

// A rectangle figure with a region and a closed outline of its own, drawn the way the
// figures of the branch draw: shadow, then fill.
class FilledFigure : public CRectCom {
public:
    bool hasRegion = true;
    bool hasOutline = true;
    int outlineMargin = 4;  // the closed outline reaches this far beyond the region
    int shadingSent = 0;

    int OnMessage(int code, void* param, void* result) override {
        // param is a draw context only for the codes handled here. For other messages it points to
        // something else, so ctx must not be used in the default branch.
        auto* ctx = static_cast<ViewDrawContext*>(param);
        switch (code) {
        case OM_GETREGION:
            // A negative answer means there is no region, and the result is left unwritten.
            if (!hasRegion) return -1;
            *static_cast<QRegion*>(result) = plat::Dc::RectRegion(ctx->dc->LPtoDP(ctx->rect));
            return 0;
        case OM_GETSHADOWREGION: {
            if (!hasOutline) return -1;
            const CRect d = ctx->dc->LPtoDP(ctx->rect);
            // The margin is added after the conversion to device units, so it is in pixels
            // whatever mapping the device context has.
            const int m = outlineMargin;
            *static_cast<QRegion*>(result) = plat::Dc::RectRegion({d.left - m, d.top - m, d.right + m, d.bottom + m});
            return 0;
        }
        case OM_PAINTSHADING:
            ++shadingSent;
            // The shading has to arrive with no pen selected, otherwise its faces would get edge
            // lines.
            EXPECT_EQ(ctx->dc->GetPen().style, plat::PS_NULL);
            return 0;
        case OM_DRAW:
            // The order matters: the fill must cover the part of the shadow under the figure, and
            // the base class draws the borders last, over both.
            PaintShadow(*ctx);
            PaintFill(*ctx);
            return CRectCom::OnMessage(code, param, result);
        default:
            return CRectCom::OnMessage(code, param, result);
        }
    }
};

// Differs from white, black and the fill colours used below, so a pixel nobody painted can be told
// from a painted one.
constexpr QRgb kBackground = 0xFF3060A0;

// image has to stay declared before dc, which is built on it. ctx points at the window and dc of
// the same object, so a copied Canvas would still draw through the first one. No mapping is set
// up, so logical units are pixels here.
struct Canvas {
    QImage image{80, 80, QImage::Format_RGB32};
    plat::Dc dc{image};
    FakeWindow window;
    ViewDrawContext ctx;
    explicit Canvas(CRect rect = {20, 20, 40, 40}) {
        image.fill(kBackground);
        ctx.window = &window;
        ctx.dc = &dc;
        ctx.rect = rect;
        ctx.update = {0, 0, 80, 80};
        ctx.backColor = 0xFFFFFF;
    }
    // The alpha byte is forced to FF so that results compare equal to Rgb() and to the opaque
    // constants.
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
};

QRgb Rgb(plat::Colour c) { return plat::ToQColor(c).rgb() | 0xFF000000; }

TEST_F(RectComTest, FillKindsAndTheWhiteUnderlay) {
    struct Case {
        int fillKind;
        QRgb inside;    // the region
        QRgb outlineOnly;  // inside the closed outline, outside the region
        int shading;
    };
    const QRgb white = 0xFFFFFFFF;
    // The region covers pixels 20 to 39 and the closed outline 16 to 43, so (30, 30) lies in the
    // region and (17, 17) only in the outline. The gradient row shows that the underlay leaves the
    // region out, since its inside keeps the background. FILL_NONE drops the underlay and the
    // shading message as well.
    const Case cases[] = {
        {FILL_DEFAULT, white, white, 1},
        {FILL_COLOR, Rgb(0x0000FF), white, 1},
        {FILL_GRADIENT, kBackground, white, 1},  // direction 0: no fill, but the underlay
        {FILL_NONE, kBackground, kBackground, 0},
        {9, white, white, 1},                      // unknown kinds: the whole outline white
    };
    for (const Case& c : cases) {
        Canvas canvas;
        FilledFigure figure;
        figure.fillKind = c.fillKind;
        figure.fillColor = 0x0000FF;
        figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        EXPECT_EQ(canvas.At(30, 30), c.inside) << c.fillKind;
        EXPECT_EQ(canvas.At(17, 17), c.outlineOnly) << c.fillKind;
        EXPECT_EQ(canvas.At(10, 10), kBackground) << c.fillKind;
        EXPECT_EQ(figure.shadingSent, c.shading) << c.fillKind;
    }
}

TEST_F(RectComTest, WithoutARegionNothingIsFilled) {
    Canvas canvas;
    FilledFigure figure;
    figure.fillKind = FILL_COLOR;
    figure.fillColor = 0x0000FF;
    figure.hasRegion = false;
    figure.hasOutline = false;
    figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
    EXPECT_EQ(canvas.At(30, 30), kBackground);
    // The shading message depends on the fill kind and not on a region: it is still sent when
    // there was nothing to fill.
    EXPECT_EQ(figure.shadingSent, 1);
}

TEST_F(RectComTest, AHatchPaintsForegroundOnTheHatchBackground) {
    Canvas canvas;
    FilledFigure figure;
    figure.fillKind = FILL_HATCH;
    figure.hatchIndex = 4;  // horizontal lines
    figure.fillColor = 0x0000FF;
    figure.hatchBack = 0x00FF00;
    figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
    int fore = 0, back = 0, other = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x) {
            const QRgb p = canvas.At(x, y);
            if (p == Rgb(0x0000FF))
                ++fore;
            else if (p == Rgb(0x00FF00))
                ++back;
            else
                ++other;
        }
    EXPECT_GT(fore, 0);
    EXPECT_GT(back, fore);
    // Every pixel must be exactly one of the two colours, so a smoothed line or a gap showing the
    // underlay would fail.
    EXPECT_EQ(other, 0);

    // An index outside the patterns makes no brush and paints nothing.
    Canvas none;
    figure.hatchIndex = 54;
    figure.OnMessage(OM_DRAW, &none.ctx, nullptr);
    EXPECT_EQ(none.At(30, 30), kBackground);
}

TEST_F(RectComTest, APlacedPictureShowsTheHatchUnderIt) {
    struct Case {
        int placement;
        bool hatchShows;
    };
    // At placement 5 the picture covers the centre but not the whole region, so the hatch stays
    // visible around it. Placements 0 and 10 must cover all 20 x 20 = 400 pixels.
    for (const Case c : {Case{5, true}, Case{0, false}, Case{10, false}}) {
        Canvas canvas;
        FilledFigure figure;
        figure.fillKind = FILL_PICTURE;
        figure.picPlacement = c.placement;
        figure.hatchIndex = 0;
        figure.fillColor = 0x0000FF;
        ASSERT_TRUE(figure.picture.SetFileBytes(picture_test::Encode(picture_test::Solid(4, 4, 0xFF00FF00), "BMP")));
        figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        int red = 0, green = 0;
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 40; ++x) {
                red += canvas.At(x, y) == Rgb(0x0000FF);
                green += canvas.At(x, y) == 0xFF00FF00;
            }
        EXPECT_EQ(red > 0, c.hatchShows) << c.placement;
        EXPECT_EQ(canvas.At(30, 30), 0xFF00FF00u) << c.placement;
        EXPECT_EQ(green == 400, !c.hatchShows) << c.placement;
        // The picture never leaves the figure's region.
        EXPECT_EQ(canvas.At(19, 30), 0xFFFFFFFFu) << c.placement;
    }
}

TEST_F(RectComTest, AGradientFillsTheRegionWithAtMostEightColours) {
    Canvas canvas({5, 20, 75, 40});  // 70 pixels across
    FilledFigure figure;
    figure.outlineMargin = 0;
    figure.fillKind = FILL_GRADIENT;
    figure.gradDir = 2;  // left to right
    // Twelve stops: the first eight red, the rest blue. With eight in use no blue shows.
    figure.gradCount = 12;
    // The fixed array holds the first eight colours and gradExtraColors the rest, which is why
    // four more make up the count of 12.
    figure.gradColors.fill(0x0000FF);
    figure.gradExtraColors.assign(4, 0xFF0000);
    figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
    for (int x : {5, 40, 74}) EXPECT_EQ(canvas.At(x, 30), Rgb(0x0000FF)) << x;
    EXPECT_EQ(canvas.At(4, 30), kBackground);

    Canvas two({5, 20, 75, 40});
    figure.gradCount = 2;
    figure.gradColors[1] = 0xFF0000;
    // The four extra colours are still held, but a count of 2 must ignore them. The region spans
    // pixels 5 to 74, so the last pixel is step 69 of 70 and does not quite reach the second
    // colour.
    figure.OnMessage(OM_DRAW, &two.ctx, nullptr);
    EXPECT_EQ(two.At(5, 30), Rgb(0x0000FF));
    EXPECT_EQ(qBlue(two.At(74, 30)), 251);  // 255 * 69 / 70, truncated
}

// A figure whose region is an L: the box (20, 20)-(40, 40) less its lower right quarter.
class LShapedFigure : public FilledFigure {
public:
    int OnMessage(int code, void* param, void* result) override {
        if (code != OM_GETREGION) return FilledFigure::OnMessage(code, param, result);
        *static_cast<QRegion*>(result) = QRegion(20, 20, 20, 10) + QRegion(20, 30, 10, 10);
        return 0;
    }
};

TEST_F(RectComTest, PictureAndGradientStayInsideTheRegionAndGiveTheClipBack) {
    for (bool picture : {true, false}) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << (picture ? "picture" : "gradient") << (clipped ? " clipped" : ""));
            Canvas canvas;
            // Having no clip and having a clip region are different states, and both must come
            // back unchanged. The clip of 60 x 60 contains the whole figure, so the expected
            // pixels are the same in both runs.
            const std::optional<QRegion> before =
                clipped ? std::optional<QRegion>(QRegion(0, 0, 60, 60)) : std::nullopt;
            canvas.dc.SelectClipRgn(before);
            LShapedFigure figure;
            // Without a closed outline there is no white underlay, so the missing quarter of the L
            // keeps the background and any paint spilled there shows.
            figure.hasOutline = false;
            QRgb expected = 0;
            if (picture) {
                figure.fillKind = FILL_PICTURE;
                figure.picPlacement = 0;
                ASSERT_TRUE(
                    figure.picture.SetFileBytes(picture_test::Encode(picture_test::Solid(4, 4, 0xFF00FF00), "BMP")));
                expected = 0xFF00FF00;
            } else {
                figure.fillKind = FILL_GRADIENT;
                figure.gradDir = 2;
                figure.gradCount = 2;
                figure.gradColors[0] = figure.gradColors[1] = 0x0000FF;
                expected = Rgb(0x0000FF);
            }
            figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
            EXPECT_EQ(canvas.At(25, 25), expected);
            EXPECT_EQ(canvas.At(35, 25), expected);
            EXPECT_EQ(canvas.At(25, 35), expected);
            EXPECT_EQ(canvas.At(35, 35), kBackground);  // in the box, not in the region
            EXPECT_EQ(canvas.dc.GetClipRgn(), before);
        }
    }
}

TEST_F(RectComTest, TheShadowLiesAtItsOffset) {
    for (bool outline : {true, false}) {
        Canvas canvas;
        FilledFigure figure;
        // With no closed outline OM_GETSHADOWREGION answers -1, and the shadow has to be made in
        // another way. Both ways must give the same pixels.
        figure.hasOutline = outline;
        figure.outlineMargin = 0;
        figure.fillKind = FILL_COLOR;
        figure.fillColor = 0x0000FF;
        figure.lineColor = 0x112233;
        figure.shadowDir = 5;
        figure.shadowWidth = 10;
        figure.shadowColor = 0x808080;
        figure.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        EXPECT_EQ(canvas.At(30, 30), Rgb(0x0000FF)) << outline;   // the figure on top
        // The figure covers pixels 20 to 39 and the shadow 30 to 49. That leaves (45, 45) and (49,
        // 31) in the shadow alone, (50, 50) just past its corner and (25, 45) to the left of it.
        EXPECT_EQ(canvas.At(45, 45), Rgb(0x808080)) << outline;   // shadow only
        EXPECT_EQ(canvas.At(49, 31), Rgb(0x808080)) << outline;
        EXPECT_EQ(canvas.At(50, 50), kBackground) << outline;
        EXPECT_EQ(canvas.At(25, 45), kBackground) << outline;
        // The offset copy borrows the colours and gives them back.
        EXPECT_EQ(figure.fillKind, FILL_COLOR);
        EXPECT_EQ(figure.fillColor, 0x0000FFu);
        EXPECT_EQ(figure.lineColor, 0x112233u);
        EXPECT_EQ(canvas.ctx.rect, (CRect{20, 20, 40, 40}));
    }
}

TEST_F(RectComTest, TheShadowOffsetOfEveryDirection) {
    struct Case {
        int dir;
        CSize offset;
    };
    // Directions 1 to 8 run clockwise from the upper left. Anything outside that range, such as -1
    // or 9, gives no offset and must not be used to index a table.
    const Case cases[] = {{0, {0, 0}},    {1, {-30, -30}}, {2, {0, -30}}, {3, {30, -30}}, {4, {30, 0}},
                          {5, {30, 30}},  {6, {0, 30}},    {7, {-30, 30}}, {8, {-30, 0}}, {9, {0, 0}},
                          {-1, {0, 0}}};
    CRectCom figure;
    figure.shadowWidth = 30;
    for (const Case& c : cases) {
        figure.shadowDir = c.dir;
        EXPECT_EQ(figure.ShadowOffset(), c.offset) << c.dir;
    }
}

TEST_F(RectComTest, TheShadowOffsetIsConvertedToPixels) {
    // 0.1 mm units at 96 dpi: 20 units (2 mm) are about 8 pixels right and down.
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(kBackground);
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    FakeWindow window;
    ViewDrawContext ctx;
    ctx.window = &window;
    ctx.dc = &dc;
    ctx.rect = {0, 0, 100, 100};  // 38 pixels
    FilledFigure figure;
    figure.outlineMargin = 0;
    figure.shadowDir = 5;
    figure.shadowColor = 0x808080;
    figure.OnMessage(OM_DRAW, &ctx, nullptr);
    // The figure ends near pixel 38 and the shadow near 46, so 42 hits the shadow alone. An offset
    // of 20 taken as pixels would still cover this point, but one left out would not.
    EXPECT_EQ(image.pixel(42, 42) | 0xFF000000, Rgb(0x808080));
    EXPECT_EQ(image.pixel(5, 42) | 0xFF000000, kBackground);
    EXPECT_EQ(image.pixel(20, 20) | 0xFF000000, 0xFFFFFFFFu);
}

TEST_F(RectComTest, BordersAreDrawnOnlyWhereTheirBitsAreSet) {
    // Comparing equality both ways also catches a border drawn without its bit. The right and
    // bottom lines lie on coordinate 40 itself, one pixel past the area a fill covers.
    for (int borders : {0, BORDER_TOP | BORDER_BOTTOM, BORDER_LEFT, 15}) {
        Canvas canvas;
        CRectCom object;
        object.borders = borders;
        object.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        const QRgb black = 0xFF000000;
        EXPECT_EQ(canvas.At(30, 20) == black, (borders & BORDER_TOP) != 0) << borders;
        EXPECT_EQ(canvas.At(40, 30) == black, (borders & BORDER_RIGHT) != 0) << borders;
        EXPECT_EQ(canvas.At(30, 40) == black, (borders & BORDER_BOTTOM) != 0) << borders;
        EXPECT_EQ(canvas.At(20, 30) == black, (borders & BORDER_LEFT) != 0) << borders;
        EXPECT_EQ(canvas.At(30, 30), kBackground);
    }
    // Without a window there are no borders.
    Canvas canvas;
    canvas.ctx.window = nullptr;
    CRectCom object;
    object.borders = 15;
    object.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
    EXPECT_EQ(canvas.At(30, 20), kBackground);
}

}  // namespace
