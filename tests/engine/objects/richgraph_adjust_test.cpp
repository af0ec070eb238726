// Reshaping predefined figures through their object messages, and the 3-D shading the
// shaded kinds paint when they are drawn.
#include "tests/engine/objects/pixel_view.h"
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/richgraph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "engine/drawing/geometry.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/dc.h"

namespace {

constexpr int kCurve = 1;        // 曲线
constexpr int kRectangle = 2;    // 矩形
constexpr int kCylinder = 14;    // 圆柱形
constexpr int kCube = 16;        // 立方体
constexpr int kBevel = 17;       // 棱台
constexpr int kFolded = 18;      // 折角形
constexpr int kSmiley = 19;      // 笑脸
constexpr int kEllipse = 10;     // 椭圆
constexpr int kDecision = 30;    // 决策
constexpr int kDisk = 53;        // 磁盘
constexpr int kDirectStore = 54; // 直接访问存贮器
constexpr int kRightArrow = 64;  // 右箭头

// A view whose logical units are its client pixels.
using FakeView = objtest::PixelView;

std::vector<std::uint8_t> Property(const CBaseCom& o, int key) {
    std::uint16_t n = 0;
    const std::uint8_t* p = o.GetProperty(key, &n);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    return ReadDrawWord(&bytes[2 * index]);
}

// The argument arg of action n of the figure's own program.
std::uint16_t ProgramArg(const CBaseCom& o, int n, int arg) {
    const std::vector<std::uint8_t> p = Property(o, PROPKEY_PROGRAM);
    const std::uint8_t* a = SkipDrawActions(p.data(), p.size(), n);
    return ReadDrawWord(a + 2 + 2 * arg);
}

std::uint16_t AdjusterPosOf(const CBaseCom& o, int i, int axis) {
    return Word(Property(o, PROPKEY_ADJUSTERS), static_cast<std::size_t>(2 * i + axis)) & ADJ_POS_MASK;
}

// One adjuster drag as the view runs it: the press, the start and one step of dx, dy
// logical units (client pixels here).
struct AdjusterDrag {
    FakeView view;
    CRect device;
    CPoint point;
    ViewMouseContext press;
    ViewAdjustContext adjust;
    MetafileSlot outline;

    AdjusterDrag(CRichGraph& g, CPoint at) : device(g.rect), point(at), press{&view, &point, &device, &device, HIT_NONE} {
        adjust.press = &press;
        pressAnswer = g.OnMessage(OM_MOUSEDOWN, &press, nullptr);
        if (pressAnswer == OMR_ADJUST) beginAnswer = g.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr);
    }
    int Step(CRichGraph& g, int dx, int dy) {
        adjust.dragX = dx;
        adjust.dragY = dy;
        return g.OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
    }
    int pressAnswer = 0;
    int beginAnswer = -2;
};

class RichGraphAdjust : public FigureLeakTest {};

// A 右箭头 as a page adds it carries its own program and adjusters; dragging its yellow
// square reshapes its own copy and leaves the table alone.
TEST_F(RichGraphAdjust, RightArrowReshapesThroughItsMessages) {
    const std::span<const std::uint8_t> table = PredefinedProgramBytes(g_predefinedFigures[kRightArrow]);
    const std::vector<std::uint8_t> tableBefore(table.begin(), table.end());

    CRichGraph g(kRightArrow);
    g.EnsureOwnProgram();
    g.rect = {100, 100, 1100, 600};  // 1000 x 500
    // The square at (6144, 2047) of the frame.
    AdjusterDrag drag(g, {850, 225});
    ASSERT_EQ(drag.pressAnswer, OMR_ADJUST);
    EXPECT_EQ(drag.press.hitCode, 0);
    ASSERT_EQ(drag.beginAnswer, 0);

    EXPECT_EQ(drag.Step(g, -100, 50), 0);
    ASSERT_TRUE(drag.outline) << "the drag shows the new outline";
    EXPECT_EQ(AdjusterPosOf(g, 0, 0), 6144 - 819);
    EXPECT_EQ(AdjusterPosOf(g, 0, 1), 2047 + 819);
    EXPECT_EQ(ProgramArg(g, 2, 0), 6144 - 819);
    EXPECT_EQ(ProgramArg(g, 2, 1), 8191 - (2047 + 819));
    EXPECT_EQ(Word(Property(g, PROPKEY_ADJUSTERS), 2) >> 13, ADJ_KIND_HIDDEN) << "the type adjuster stays";
    // Every step starts from the start of the drag.
    EXPECT_EQ(drag.Step(g, 0, 0), 0);
    EXPECT_EQ(AdjusterPosOf(g, 0, 0), 6144);
    EXPECT_EQ(ProgramArg(g, 2, 0), 6144);
    EXPECT_EQ(g.OnMessage(OM_ADJUSTEND, nullptr, &drag.adjust), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.end()), tableBefore);
}

// Mirroring, turning and a rectangle with no width change how the view's drag reaches the
// frame, never the stored frame itself.
TEST_F(RichGraphAdjust, DragReachesTheFrameThroughMirrorRotationAndSize) {
    struct Case {
        const char* what;
        std::int32_t flags;
        std::int32_t rotation;
        CRect rect;
        CPoint drag;
        int x;  // adjuster 0's x afterwards
    } cases[] = {
        {"plain", 0, 0, {100, 100, 1100, 600}, {-100, 0}, 6144 - 819},
        {"mirrored left to right", OF_MIRROR_H, 0, {100, 100, 1100, 600}, {-100, 0}, 6144 + 819},
        {"half a turn", 0, 1800, {100, 100, 1100, 600}, {100, 0}, 6144 - 819},
        {"no width: the scale gives -1", 0, 0, {100, 100, 100, 600}, {-100, 0}, 6143},
    };
    for (const Case& c : cases) {
        CRichGraph g(kRightArrow);
        g.EnsureOwnProgram();
        g.flags |= c.flags;
        g.rotation = c.rotation;
        g.rect = c.rect;
        FakeView view;
        const CPoint at{0, 0};
        ViewMouseContext press{&view, &at, &g.rect, &g.rect, 0};  // as if the square was hit
        ViewAdjustContext adjust;
        adjust.press = &press;
        ASSERT_EQ(g.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0) << c.what;
        adjust.dragX = c.drag.x;
        adjust.dragY = c.drag.y;
        MetafileSlot outline;
        EXPECT_EQ(g.OnMessage(OM_ADJUSTDRAG, &adjust, &outline), 0) << c.what;
        EXPECT_TRUE(outline) << c.what;
        EXPECT_EQ(AdjusterPosOf(g, 0, 0), c.x) << c.what;
        g.OnMessage(OM_ADJUSTEND, nullptr, &adjust);
    }
}

// Records from files can hold anything: words that do not fit the kind refuse the drag
// and are left as they were.
TEST_F(RichGraphAdjust, WordsFromAFileThatDoNotFitAreNotAdjusted) {
    const std::span<const std::uint8_t> rectangle = PredefinedProgramBytes(g_predefinedFigures[kRectangle]);
    CRichGraph g(kRightArrow);
    g.EnsureOwnProgram();
    g.rect = {0, 0, 1000, 500};
    g.SetProperty(PROPKEY_PROGRAM, rectangle.data(), static_cast<std::uint16_t>(rectangle.size()));
    const std::vector<std::uint8_t> program = Property(g, PROPKEY_PROGRAM);
    const std::vector<std::uint8_t> adjusters = Property(g, PROPKEY_ADJUSTERS);
    const CPoint at{0, 0};
    ViewMouseContext press{nullptr, &at, &g.rect, &g.rect, 0};
    ViewAdjustContext adjust;
    adjust.press = &press;
    EXPECT_EQ(g.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), -1);
    adjust.dragX = 100;
    MetafileSlot outline = std::make_unique<plat::OutlineRecording>();
    EXPECT_EQ(g.OnMessage(OM_ADJUSTDRAG, &adjust, &outline), 0);
    EXPECT_FALSE(outline) << "a refused drag hands back no outline";
    EXPECT_EQ(Property(g, PROPKEY_PROGRAM), program);
    EXPECT_EQ(Property(g, PROPKEY_ADJUSTERS), adjusters);

    // 磁盘 has no adjusters and is never adjusted.
    CRichGraph disk(kDisk);
    disk.rect = g.rect;
    EXPECT_EQ(disk.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), -1);
}

// Adjusters stored without a program copy: the first drag gives the figure its own copy
// from the table's, and the table is never written.
TEST_F(RichGraphAdjust, AdjustersWithoutAProgramGetTheirOwnCopy) {
    const PredefinedFigure& pf = g_predefinedFigures[kRightArrow];
    std::vector<std::uint8_t> adjusters(static_cast<std::size_t>(pf.adjusterWords) * 2);
    for (int i = 0; i < pf.adjusterWords; ++i) WriteDrawWord(&adjusters[2 * i], pf.adjusterDefaults[i]);
    CRichGraph g(kRightArrow);
    g.rect = {0, 0, 1000, 500};
    g.SetProperty(PROPKEY_ADJUSTERS, adjusters.data(), static_cast<std::uint16_t>(adjusters.size()));
    ASSERT_TRUE(Property(g, PROPKEY_PROGRAM).empty());
    const std::vector<std::uint16_t> tableWords(pf.program, pf.program + pf.programWords);
    const CPoint at{0, 0};
    ViewMouseContext press{nullptr, &at, &g.rect, &g.rect, 0};
    ViewAdjustContext adjust;
    adjust.press = &press;
    ASSERT_EQ(g.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0);
    adjust.dragX = -100;
    MetafileSlot outline;
    g.OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
    EXPECT_EQ(ProgramArg(g, 2, 0), 6144 - 819);
    EXPECT_EQ(std::vector<std::uint16_t>(pf.program, pf.program + pf.programWords), tableWords);
    g.OnMessage(OM_ADJUSTEND, nullptr, &adjust);
}

// Where a frame point of the figure shows on the canvas.
CPoint OnCanvas(const CRichGraph& g, int fx, int fy) {
    CPoint p = g.MapDrawPointToRect({fx, fy}, g.rect);
    const CPoint centre{g.rect.left + static_cast<int>(g.rect.Width() / 2), g.rect.top + static_cast<int>(g.rect.Height() / 2)};
    RotatePoint(centre, p, g.rotation);
    return p;
}

// 曲线 on a turned figure: the dragged point follows the mouse, and the rectangle is refit
// so that the other points stay where they are drawn.
TEST_F(RichGraphAdjust, CurveRefitKeepsTheOtherPointsInPlace) {
    CRichGraph g(kCurve);
    g.EnsureOwnProgram();
    g.rect = {1000, 1000, 2000, 1600};
    g.rotation = 300;
    const CPoint p3 = OnCanvas(g, 8191, 8191);
    const CPoint p2 = OnCanvas(g, 8191, 4095);
    const CPoint at{0, 0};
    ViewMouseContext press{nullptr, &at, &g.rect, &g.rect, 0};
    ViewAdjustContext adjust;
    adjust.press = &press;
    ASSERT_EQ(g.OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr), 0);
    adjust.dragX = -200;
    adjust.dragY = -150;
    MetafileSlot outline;
    g.OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
    EXPECT_NE(g.rect.left, 1000) << "the rectangle grew to hold the point";
    const CPoint q3 = OnCanvas(g, AdjusterPosOf(g, 3, 0), AdjusterPosOf(g, 3, 1));
    const CPoint q2 = OnCanvas(g, AdjusterPosOf(g, 2, 0), AdjusterPosOf(g, 2, 1));
    EXPECT_NEAR(q3.x, p3.x, 2);
    EXPECT_NEAR(q3.y, p3.y, 2);
    EXPECT_NEAR(q2.x, p2.x, 2);
    EXPECT_NEAR(q2.y, p2.y, 2);
    EXPECT_EQ(ProgramArg(g, 0, 0), AdjusterPosOf(g, 0, 0));
    EXPECT_EQ(ProgramArg(g, 1, 4), AdjusterPosOf(g, 3, 0));
    g.OnMessage(OM_ADJUSTEND, nullptr, &adjust);
}

// ---------------------------------------------------------------- shading

// 0x00BBGGRR as the image's pixel.
QRgb Rgb(plat::Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct Canvas {
    QImage image;
    plat::Dc dc;
    explicit Canvas(int w = 400, int h = 300) : image(WhiteImage(w, h)), dc(image) { SetupLogicalMapping(dc); }
    void Draw(CRichGraph& g) {
        ViewDrawContext ctx;
        ctx.dc = &dc;
        ctx.rect = g.rect;
        ctx.update = {-100000, -100000, 100000, 100000};
        ctx.backColor = 0xFFFFFF;
        g.OnMessage(OM_DRAW, &ctx, nullptr);
    }
    // The pixel at a frame point of g.
    QRgb At(const CRichGraph& g, int fx, int fy) {
        const plat::Point d = dc.LPtoDP(g.MapDrawPointToRect({fx, fy}, g.rect));
        return image.pixel(d.x, d.y) & 0xFFFFFF;
    }
};

struct ShadedFace {
    int index;
    plat::Point probe;  // frame point inside the face
    enum { Lighten, Scale, Plain } how;
    int amount;
};

// A point inside each shaded face of the seven kinds, and one on the plain body.
const ShadedFace kFaces[] = {
    {kCylinder, {4095, 400}, ShadedFace::Lighten, 20},   {kCylinder, {4095, 1000}, ShadedFace::Lighten, 20},
    {kCylinder, {4095, 4095}, ShadedFace::Plain, 0},     {kDisk, {4095, 1000}, ShadedFace::Lighten, 20},
    {kDirectStore, {7100, 4095}, ShadedFace::Lighten, 20}, {kDirectStore, {4095, 4095}, ShadedFace::Plain, 0},
    {kCube, {4095, 1023}, ShadedFace::Lighten, 20},      {kCube, {7168, 4095}, ShadedFace::Scale, 205},
    {kCube, {3000, 5000}, ShadedFace::Plain, 0},         {kBevel, {4095, 682}, ShadedFace::Lighten, 20},
    {kBevel, {7509, 4095}, ShadedFace::Scale, 155},      {kBevel, {4095, 7509}, ShadedFace::Scale, 205},
    {kBevel, {682, 4095}, ShadedFace::Lighten, 40},      {kBevel, {4095, 4095}, ShadedFace::Plain, 0},
    {kFolded, {7500, 7600}, ShadedFace::Scale, 205},     {kFolded, {4095, 4095}, ShadedFace::Plain, 0},
    {kSmiley, {2867, 2867}, ShadedFace::Scale, 205},     {kSmiley, {5324, 2867}, ShadedFace::Scale, 205},
    {kSmiley, {4095, 1500}, ShadedFace::Plain, 0},
};

plat::Colour Expected(const ShadedFace& f, plat::Colour base) {
    switch (f.how) {
    case ShadedFace::Lighten: return LightenColour(base, f.amount);
    case ShadedFace::Scale: return ScaleColour(base, f.amount, 255);
    default: return base;
    }
}

// The faces are painted over the fill through the figure's own drawing, from the fill
// colour, the hatch background or white.
TEST_F(RichGraphAdjust, ShadedKindsPaintTheirFacesFromTheBaseColour) {
    struct Fill {
        std::int32_t kind;
        plat::Colour colour, hatchBack, base;
    } fills[] = {
        {FILL_COLOR, 0x0080FF, 0xFFFFFF, 0x0080FF},
        {FILL_DEFAULT, 0x0080FF, 0x00FF00, 0xFFFFFF},
    };
    for (const Fill& fill : fills) {
        for (const ShadedFace& face : kFaces) {
            CRichGraph g(face.index);
            g.EnsureOwnProgram();
            g.rect = {100, 100, 900, 700};
            g.fillKind = fill.kind;
            g.fillColor = fill.colour;
            g.hatchBack = fill.hatchBack;
            Canvas canvas;
            canvas.Draw(g);
            EXPECT_EQ(canvas.At(g, face.probe.x, face.probe.y), Rgb(Expected(face, fill.base)) & 0xFFFFFF)
                << "kind " << face.index + 1 << " at " << face.probe.x << "," << face.probe.y << " fill "
                << fill.kind;
        }
    }
}

// The cylinder's cap with fill colour 0x0080FF is that colour lightened by a fifth.
TEST_F(RichGraphAdjust, CylinderCapIsItsFillLightened) {
    CRichGraph g(kCylinder);
    g.rect = {100, 100, 900, 700};
    g.fillKind = FILL_COLOR;
    g.fillColor = 0x0080FF;
    Canvas canvas;
    canvas.Draw(g);
    EXPECT_EQ(canvas.At(g, 4095, 400), Rgb(LightenColour(0x0080FF, 20)) & 0xFFFFFF);
    EXPECT_NE(LightenColour(0x0080FF, 20), 0x0080FFu);
}

// No fill, or a fill of no colour, paints no faces; nor do words that do not fit the kind.
TEST_F(RichGraphAdjust, NoShadingWithoutAFillOrWithForeignWords) {
    const std::span<const std::uint8_t> rectangle = PredefinedProgramBytes(g_predefinedFigures[kRectangle]);
    struct Case {
        const char* what;
        std::int32_t fillKind;
        plat::Colour fillColour;
        bool foreignProgram;
    } cases[] = {
        {"fill kind 5", FILL_NONE, 0x0080FF, false},
        {"no colour", FILL_COLOR, 0x7FFFFFFF, false},
        {"a rectangle's program", FILL_COLOR, 0x0080FF, true},
    };
    for (const Case& c : cases) {
        CRichGraph g(kCube);
        g.EnsureOwnProgram();
        g.rect = {100, 100, 900, 700};
        g.fillKind = c.fillKind;
        g.fillColor = c.fillColour;
        if (c.foreignProgram)
            g.SetProperty(PROPKEY_PROGRAM, rectangle.data(), static_cast<std::uint16_t>(rectangle.size()));
        Canvas canvas;
        canvas.Draw(g);
        ViewDrawContext ctx;
        ctx.dc = &canvas.dc;
        ctx.rect = g.rect;
        EXPECT_NE(g.OnMessage(OM_PAINTSHADING, &ctx, nullptr), 0) << c.what;
        const QRgb side = canvas.At(g, 7168, 4095);
        EXPECT_NE(side, Rgb(ScaleColour(0x0080FF, 205, 255)) & 0xFFFFFF) << c.what;
    }
}

// A page of mixed figures: each draws exactly as it does alone, so nothing the shading
// selects or leaves behind reaches the next figure.
TEST_F(RichGraphAdjust, BusyPageDrawsEachFigureAsAlone) {
    const int kinds[] = {kCylinder, kRectangle, kCube, kEllipse, kBevel, kDecision,
                         kSmiley,   kFolded,    kDisk, kRightArrow, kDirectStore, kCurve};
    const plat::Colour colours[] = {0x0080FF, 0x00C000, 0xC08040, 0x4040FF};
    std::vector<std::unique_ptr<CRichGraph>> figures;
    int i = 0;
    for (int k : kinds) {
        auto g = std::make_unique<CRichGraph>(k);
        g->EnsureOwnProgram();
        const int col = i % 4, row = i / 4;
        g->rect = {100 + col * 700, 100 + row * 700, 600 + col * 700, 600 + row * 700};
        g->fillKind = i % 3 == 2 ? FILL_DEFAULT : FILL_COLOR;
        g->fillColor = colours[i % 4];
        g->lineWidth = (i % 2) * 10;
        figures.push_back(std::move(g));
        ++i;
    }
    Canvas page(1100, 850);
    for (auto& g : figures) page.Draw(*g);
    for (auto& g : figures) {
        Canvas alone(1100, 850);
        alone.Draw(*g);
        const plat::Point a = alone.dc.LPtoDP(plat::Point{g->rect.left - 50, g->rect.top - 50});
        const plat::Point b = alone.dc.LPtoDP(plat::Point{g->rect.right + 50, g->rect.bottom + 50});
        int differing = 0;
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x)
                if (page.image.pixel(x, y) != alone.image.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "kind " << g->PredefinedIndex + 1;
    }
}

}  // namespace
