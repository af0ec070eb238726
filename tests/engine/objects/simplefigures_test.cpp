/*
 * Checks four figure classes in two ways. The record tests write an object to bytes, read it back
 * and compare, with RoundTrip as the shared path, and they also damage records to see that the
 * reader gives nothing. The drawing tests put a 100 by 100 image behind a device context in
 * Canvas, send OM_DRAW to an object and probe single pixels. Other messages, such as the creation
 * drag and the region queries, go through the same OnMessage entry. Objects are set up by writing
 * their fields directly before they are written or drawn.
 */
#include "tests/engine/objects/pixel_view.h"
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/simplefigures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "picture_support.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "tests/support/gbk_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using figuretest::Write;

using figuretest::Read;

// Writes the object, reads the record back through the object reader, and gives the copy.
std::unique_ptr<CBaseCom> RoundTrip(CBaseCom& object, Bytes* record) {
    *record = Write(object);
    // The reader must use up exactly the bytes the writer made, or a record following this one
    // would be read from the wrong place. A failed read comes back as null, so callers assert the
    // result before using it.
    std::size_t consumed = 0;
    auto back = Read(*record, &consumed);
    EXPECT_EQ(consumed, record->size());
    return back;
}

// Adds nothing of its own; the class gives these tests their suite name and runs each of them
// under the base fixture.
class SimpleFiguresTest : public FigureLeakTest {};

TEST_F(SimpleFiguresTest, NewObjectsAndTheirRecords) {
    struct Case {
        int code;
        std::size_t size;
        std::int32_t flags;
        const char* name;
    };
    // The sizes add up from the parts checked in the next test. The outline shape is 50 base bytes
    // plus a 4-byte kind, 54. The other three share 212 bytes and add 10, 6 and 18, which gives
    // 222, 218 and 230.
    const Case cases[] = {
        {4, 54, 0, "简单图形框"},
        {5, 222, 0x35, "图像框"},
        {6, 218, 0x3E, "PCX图像框"},
        {7, 230, 0x3E, "简单文本框"},
    };
    for (const Case& c : cases) {
        // Objects are made through the class table rather than by constructor, so a class that is
        // not registered under its type code fails here.
        const RuntimeClassRecord* cls = FindClassByTypeCode(c.code);
        ASSERT_TRUE(cls) << c.code;
        auto object = cls->CreateObject();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->flags, c.flags) << c.code;
        EXPECT_EQ(std::string(GetTypeName(*object)), testtext::GbkOf(c.name)) << c.code;
        const Bytes bytes = Write(*object);
        EXPECT_EQ(bytes.size(), c.size) << c.code;
        EXPECT_EQ(bytes[4], c.code);
        Bytes again;
        auto back = RoundTrip(*object, &again);
        ASSERT_TRUE(back) << c.code;
        EXPECT_EQ(back->GetRuntimeClass(), cls);
        // All fields still hold their defaults here, so a reader that dropped one could pass
        // unnoticed. The test with filled records covers that case.
        EXPECT_EQ(Write(*back), bytes) << c.code;
    }
    EXPECT_EQ(CNPTextBox().rect, (CRect{10, 10, 10, 10}));
    EXPECT_EQ(CGraphCom().kind, GRAPH_RECTANGLE);
}

TEST_F(SimpleFiguresTest, TheFieldsAfterTheRectangleFigure) {
    // A picture box: the placement, then its own picture record.
    CPictureBox box;
    Bytes bytes = Write(box);
    // Four bytes of placement come first, then the two-byte tag and four zero bytes for a box
    // without a picture.
    EXPECT_EQ(Bytes(bytes.end() - 10, bytes.end()), (Bytes{0, 0, 0, 0, 0x47, 0x49, 0, 0, 0, 0}));
    // A monochrome box: the bitmap record.
    CPCXPictureBox mono;
    bytes = Write(mono);
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{0x58, 0x50, 0, 0, 0, 0}));
    // A text box: the 16 bytes, then the lines.
    CNPTextBox text;
    bytes = Write(text);
    // Sixteen zero bytes of extra are followed by a two-byte line count of zero.
    EXPECT_EQ(Bytes(bytes.end() - 18, bytes.end()), Bytes(18, 0));
    // The outline shape has no rectangle-figure part: its kind follows the base part.
    CGraphCom graph;
    graph.kind = 3;
    bytes = Write(graph);
    EXPECT_EQ(Bytes(bytes.begin() + 50, bytes.end()), (Bytes{3, 0, 0, 0}));
}

TEST_F(SimpleFiguresTest, FilledRecordsWriteBackByteForByte) {
    CGraphCom graph;
    graph.kind = 4;
    graph.rotation = 900;
    graph.rect = {10, 20, 170, 100};

    CPictureBox box;
    box.placement = 5;
    box.shadowDir = 3;
    // The box's own picture hides the one inherited from CRectCom, so each has to be set
    // separately and the inherited one needs its qualified name.
    ASSERT_TRUE(box.picture.SetFileBytes(picture_test::Encode(picture_test::Solid(3, 2, 0xFF00FF00), "BMP")));
    // A fill picture the box carries but never paints, even one this program cannot decode.
    box.CRectCom::picture.SetFileBytes(Bytes{1, 2, 3});

    CPCXPictureBox mono;
    // A row of nine pixels needs two bytes, so the two rows are FF 80 and 12 34.
    mono.pcx.SetBits(9, 2, Bytes{0xFF, 0x80, 0x12, 0x34});

    CNPTextBox text;
    // The empty line in the middle must keep its place, and the first line holds bytes outside
    // ASCII.
    text.lines = {plat::Gbk("第一行"), "", "third"};
    for (std::size_t i = 0; i < text.extra.size(); ++i) text.extra[i] = static_cast<std::uint8_t>(0xF0 + i);

    // The list type is spelled out because the four pointers have different types and a plain
    // braced list could not be deduced.
    for (CBaseCom* object : std::initializer_list<CBaseCom*>{&graph, &box, &mono, &text}) {
        Bytes record;
        auto back = RoundTrip(*object, &record);
        ASSERT_TRUE(back) << object->TypeCode();
        EXPECT_EQ(Write(*back), record) << object->TypeCode();
        auto clone = CloneObject(*object);
        ASSERT_TRUE(clone);
        EXPECT_EQ(Write(*clone), record) << object->TypeCode();
    }
    // Equal bytes are not enough: a field the writer leaves out would be missing from both records
    // and still compare equal. The fields themselves are therefore compared as well.
    Bytes record;
    auto back = RoundTrip(text, &record);
    ASSERT_TRUE(back);
    auto& t = dynamic_cast<CNPTextBox&>(*back);
    EXPECT_EQ(t.lines, text.lines);
    EXPECT_EQ(t.extra, text.extra);
    auto graphBack = RoundTrip(graph, &record);
    ASSERT_TRUE(graphBack);
    auto& g = dynamic_cast<CGraphCom&>(*graphBack);
    EXPECT_EQ(g.kind, 4);
    EXPECT_EQ(g.rotation, 900);
}

TEST_F(SimpleFiguresTest, ManyLinesUseTheLongCount) {
    CNPTextBox text;
    // 70000 does not fit in 16 bits. The count is then written as the marker FF FF followed by a
    // 32-bit value, low byte first: 70000 is 0x11170, hence 70 11 01 00.
    text.lines.assign(70000, "");
    const Bytes bytes = Write(text);
    const std::size_t at = 212 + 16;
    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    // Each empty line still takes four bytes, so the record is 228 + 6 + 280000 bytes long.
    EXPECT_EQ(bytes.size(), at + 6 + 70000 * 4);
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(dynamic_cast<CNPTextBox&>(*back).lines.size(), 70000u);
}

TEST_F(SimpleFiguresTest, BrokenRecordsGiveNoObject) {
    CPictureBox box;
    Bytes bytes = Write(box);
    bytes[bytes.size() - 6] = 'X';  // the picture's tag
    EXPECT_FALSE(Read(bytes));
    CNPTextBox text;
    bytes = Write(text);
    // The last two bytes are the line count, low byte first, so this changes it from 0 to 5 with
    // no data behind it.
    bytes[bytes.size() - 2] = 5;  // five lines that are not there
    EXPECT_FALSE(Read(bytes));
    CGraphCom graph;
    bytes = Write(graph);
    // The kind is left with three of its four bytes.
    bytes.pop_back();
    EXPECT_FALSE(Read(bytes));
}

// ---------------------------------------------------------------------------------------
// Drawing

using FakeWindow = objtest::PixelView;

constexpr QRgb kBackground = 0xFF3060A0;
constexpr QRgb kBlack = 0xFF000000;

// The members are built in the order they are declared, so the image must stay ahead of the device
// context that draws on it. The context points at this object's own window and dc, so a Canvas
// must not be copied or moved.
struct Canvas {
    QImage image{100, 100, QImage::Format_RGB32};
    plat::Dc dc{image};
    FakeWindow window;
    ViewDrawContext ctx;
    explicit Canvas(CRect rect) {
        image.fill(kBackground);
        ctx.window = &window;
        ctx.dc = &dc;
        ctx.rect = rect;
        ctx.update = {0, 0, 100, 100};
        ctx.backColor = 0xFFFFFF;
    }
    // The top byte of an RGB32 pixel carries no colour, so it is set to opaque to match the
    // constants.
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
};

TEST_F(SimpleFiguresTest, ShapesAreOutlinedWithoutFill) {
    struct Case {
        int kind;
        CPoint onOutline;
        CPoint off;
    };
    // The rectangle (10, 10)-(90, 50): centre (50, 30).
    const Case cases[] = {
        {GRAPH_RECTANGLE, {10, 30}, {12, 12}},
        {GRAPH_ROUNDRECT, {50, 10}, {12, 12}},
        {GRAPH_DIAMOND, {10, 30}, {12, 12}},
        {GRAPH_ELLIPSE, {50, 10}, {12, 12}},
    };
    for (const Case& c : cases) {
        // The shape's own rectangle is left unset: drawing takes its position from the context.
        Canvas canvas({10, 10, 90, 50});
        CGraphCom graph;
        graph.kind = c.kind;
        EXPECT_EQ(graph.OnMessage(OM_DRAW, &canvas.ctx, nullptr), 0);
        EXPECT_EQ(canvas.At(c.onOutline.x, c.onOutline.y), kBlack) << c.kind;
        EXPECT_EQ(canvas.At(c.off.x, c.off.y), kBackground) << c.kind;
        EXPECT_EQ(canvas.At(50, 30), kBackground) << c.kind;  // hollow
        EXPECT_EQ(canvas.dc.GetBrush().kind, plat::BRUSH_SOLID) << c.kind;  // brush put back
    }
}

// Every outline shape keeps to the box rule of the rectangle: its right and bottom edges
// are drawn on the last pixel inside the rectangle.
TEST_F(SimpleFiguresTest, ShapesStayInsideTheirRightAndBottomEdges) {
    for (int kind : {GRAPH_RECTANGLE, GRAPH_ROUNDRECT}) {
        Canvas canvas({10, 10, 90, 50});
        CGraphCom graph;
        graph.kind = kind;
        graph.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        // A right edge of 90 puts the line in column 89 and a bottom edge of 50 puts it in row 49,
        // while the left and top lines lie on 10 itself.
        EXPECT_EQ(canvas.At(89, 30), kBlack) << kind;
        EXPECT_EQ(canvas.At(50, 49), kBlack) << kind;
        EXPECT_EQ(canvas.At(10, 30), kBlack) << kind;
        EXPECT_EQ(canvas.At(50, 10), kBlack) << kind;
        EXPECT_EQ(canvas.At(90, 30), kBackground) << kind;
        EXPECT_EQ(canvas.At(50, 50), kBackground) << kind;
    }
}

TEST_F(SimpleFiguresTest, RoundedCornersAreASixteenthOfTheSize) {
    CGraphCom graph;
    graph.kind = GRAPH_ROUNDRECT;
    // Outline points are relative to the rectangle's corner, so 1000 drops out. Half of the 10 by
    // 5 ellipse is 5 by 2.5: the top line runs from 5 to 160 - 5 = 155, and the arc ends 2.5 down
    // the right side.
    graph.rect = {1000, 1000, 1160, 1080};  // corner ellipses 10 x 5
    auto outline = graph.MakeMetafile();
    ASSERT_TRUE(outline);
    const auto& r = outline->Records();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0].kind, plat::OutlineRecord::Move);
    EXPECT_EQ(r[0].points[0], (CPoint{5, 0}));
    EXPECT_EQ(r[1].points[0], (CPoint{155, 0}));
    ASSERT_EQ(r[2].kind, plat::OutlineRecord::Bezier);
    EXPECT_EQ(r[2].points.back(), (CPoint{160, 3}));  // 2.5 rounds up
}

TEST_F(SimpleFiguresTest, UnknownKindsDrawNothingButAreStillHit) {
    for (int kind : {0, 5}) {
        CGraphCom graph;
        graph.kind = kind;
        graph.rect = {0, 0, 40, 20};
        // An unknown kind still gives a metafile, only without records, so callers need not expect
        // null for it.
        auto outline = graph.MakeMetafile();
        ASSERT_TRUE(outline);
        EXPECT_TRUE(outline->IsEmpty()) << kind;
        const CRect device{0, 0, 40, 20};
        EXPECT_EQ(graph.HitTest(nullptr, device, device, {20, 10}, nullptr, nullptr), HIT_BODY) << kind;
        Canvas canvas({10, 10, 50, 30});
        graph.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        EXPECT_EQ(canvas.At(10, 10), kBackground) << kind;
    }
}

TEST_F(SimpleFiguresTest, TheOutlineShapeStaysUpright) {
    Canvas canvas({10, 40, 90, 60});
    CGraphCom graph;
    // Drawing uses the context's rectangle and the outline message uses the object's, so both get
    // the same values.
    graph.rect = {10, 40, 90, 60};
    graph.rotation = 900;
    graph.flags = OF_MIRROR_H | OF_MIRROR_V;
    graph.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
    EXPECT_EQ(canvas.At(10, 50), kBlack);
    EXPECT_EQ(canvas.At(80, 40), kBlack);
    EXPECT_EQ(canvas.At(50, 20), kBackground);  // where a turned rectangle would lie
    MetafileSlot slot;
    EXPECT_EQ(graph.OnMessage(OM_GETOUTLINE, &slot, nullptr), 0);
    ASSERT_TRUE(slot);
    // The outline still starts at the top left, and its third record reaches the opposite corner
    // at (80, 20), the width and height. Turning or mirroring would move these points.
    EXPECT_EQ(slot->Records()[0].points[0], (CPoint{0, 0}));
    EXPECT_EQ(slot->Records()[2].points[0], (CPoint{80, 20}));
}

TEST_F(SimpleFiguresTest, TheOutlineShapeIsCreatedLikeARectangle) {
    CGraphCom graph;
    CPoint start{100, 200};
    EXPECT_EQ(graph.OnMessage(OM_CREATEBEGIN, &start, nullptr), 0);
    // The point is an offset from the start, not a position. Moving by (4, -30) gives a height of
    // 30 upwards, from 170 to 200, while the width of 4 is raised to the minimum of 15.
    CreateDragMessage move{WM_MOUSEMOVE, {4, -30}};
    MetafileSlot slot;
    EXPECT_EQ(graph.OnMessage(OM_CREATEDRAG, &move, &slot), OMR_CREATECONTINUE);
    EXPECT_EQ(graph.rect, (CRect{100, 170, 115, 200}));
    ASSERT_TRUE(slot);
    // Offsets do not add up over the drag: (0, 0) returns to the start point, where both sides get
    // the minimum of 15. The release ends the drag with 0 instead of asking for more.
    CreateDragMessage up{WM_LBUTTONUP, {0, 0}};
    EXPECT_EQ(graph.OnMessage(OM_CREATEDRAG, &up, &slot), 0);
    EXPECT_EQ(graph.rect, (CRect{100, 200, 115, 215}));
    CreateDragMessage other{WM_LBUTTONDBLCLK, {0, 0}};
    EXPECT_EQ(graph.OnMessage(OM_CREATEDRAG, &other, &slot), OMR_CREATESKIP);
    EXPECT_EQ(graph.OnMessage(OM_CREATEEND, nullptr, nullptr), 0);
}

TEST_F(SimpleFiguresTest, APictureBoxDrawsItsShadowAndPicture) {
    for (int placement : {0, 5}) {
        Canvas canvas({20, 20, 60, 60});
        CPictureBox box;
        box.placement = placement;
        box.shadowDir = 5;
        box.shadowWidth = 10;
        box.shadowColor = 0x808080;
        box.fillKind = FILL_COLOR;
        // Object colours keep red in the low byte, so this is red and would show up as 0xFFFF0000
        // in the image.
        box.fillColor = 0x0000FF;  // carried, never painted
        ASSERT_TRUE(box.picture.SetFileBytes(picture_test::Encode(picture_test::Solid(4, 4, 0xFF00FF00), "BMP")));
        box.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        EXPECT_EQ(canvas.At(40, 40), 0xFF00FF00u) << placement;
        EXPECT_EQ(canvas.At(65, 65), 0xFF808080u) << placement;
        // With placement 0 the picture reaches the box's corner; with 5 the 4-pixel picture sits
        // in the middle and leaves the corner free.
        EXPECT_EQ(canvas.At(21, 21) == 0xFF00FF00u, placement == 0) << placement;
        EXPECT_NE(canvas.At(21, 21), 0xFFFF0000u);
    }
    Canvas canvas({20, 20, 60, 60});
    CPictureBox box;
    QRegion region;
    EXPECT_EQ(box.OnMessage(OM_GETREGION, &canvas.ctx, &region), 0);
    EXPECT_EQ(region, QRegion(20, 20, 40, 40));
    // Without a shadow this region is the same as the box itself.
    EXPECT_EQ(box.OnMessage(OM_GETSHADOWREGION, &canvas.ctx, &region), 0);
    EXPECT_EQ(region, QRegion(20, 20, 40, 40));
    EXPECT_EQ(box.OnMessage(OM_GETREGION, nullptr, &region), -1);
}

TEST_F(SimpleFiguresTest, ACentredPictureKeepsItsNaturalSizeTimesTheZoom) {
    // Four pixels at 96 dpi, drawn at twice the zoom: eight pixels centred in the 40-pixel
    // box, whatever the box's size.
    struct Case {
        int zoom;
        int first, last;  // of the picture's pixels on screen, both axes
    };
    // A zoom of 1000 is natural size. The box runs from 20 to 60 with its centre at 40, so 4
    // pixels cover 38 to 41 and 8 pixels cover 36 to 43.
    for (const Case c : {Case{1000, 38, 41}, Case{2000, 36, 43}}) {
        Canvas canvas({20, 20, 60, 60});
        canvas.ctx.zoomX = canvas.ctx.zoomY = c.zoom;
        CPictureBox box;
        box.placement = 5;
        ASSERT_TRUE(box.picture.SetFileBytes(picture_test::Encode(picture_test::Solid(4, 4, 0xFF00FF00), "BMP")));
        box.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        const QRgb green = 0xFF00FF00;
        EXPECT_EQ(canvas.At(c.first, c.first), green) << c.zoom;
        EXPECT_EQ(canvas.At(c.last, c.last), green) << c.zoom;
        EXPECT_NE(canvas.At(c.first - 1, 40), green) << c.zoom;
        EXPECT_NE(canvas.At(c.last + 1, 40), green) << c.zoom;
        EXPECT_NE(canvas.At(40, c.first - 1), green) << c.zoom;
        EXPECT_NE(canvas.At(40, c.last + 1), green) << c.zoom;
    }
}

TEST_F(SimpleFiguresTest, AMonochromeBoxCopiesItsBitsAtTheTopLeft) {
    struct Case {
        int zoom;
        int width;  // of the set row on screen
    };
    for (const Case c : {Case{1000, 8}, Case{2000, 16}}) {
        Canvas canvas({20, 20, 90, 90});
        canvas.dc.SetTextColor(0);
        canvas.dc.SetBkColor(0xFFFFFF);
        canvas.ctx.zoomX = canvas.ctx.zoomY = c.zoom;
        CPCXPictureBox mono;
        mono.shadowDir = 5;  // a monochrome box has no shadow
        // Eight pixels fit in one byte, but a row is still given as two, the second being padding.
        mono.pcx.SetBits(8, 1, Bytes{0xFF, 0x00});
        mono.OnMessage(OM_DRAW, &canvas.ctx, nullptr);
        EXPECT_EQ(canvas.At(20, 20), kBlack) << c.zoom;
        EXPECT_EQ(canvas.At(20 + c.width - 1, 20), kBlack) << c.zoom;
        EXPECT_EQ(canvas.At(20 + c.width, 20), kBackground) << c.zoom;
        // This point is inside the box but beyond the bitmap, so it shows that the box paints no
        // ground of its own.
        EXPECT_EQ(canvas.At(50, 50), kBackground) << c.zoom;
        QRegion region;
        // Unlike the picture box, this class does not answer the region query with 0.
        EXPECT_NE(mono.OnMessage(OM_GETREGION, &canvas.ctx, &region), 0);
    }
}

}  // namespace
