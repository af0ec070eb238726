// A figure must draw the same on a busy page as alone: nothing one figure leaves in the
// drawing surface (a clip, a pen, a mapping) may change the next one.
#include "tests/engine/view/view_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "tests/engine/objects/picture_support.h"

using namespace viewtest;
using namespace std::string_literals;

namespace {

constexpr int kSimpleTextBox = 0;  // 简单文本框
constexpr int kRectangle = 2;      // 矩形
constexpr int kEllipse = 10;       // 椭圆
constexpr int kDecision = 30;      // 决策
constexpr int kStar = 62;          // 五角星
constexpr int kRightArrowLine = 82;  // 右箭头横线

using Make = std::function<std::unique_ptr<CBaseCom>()>;

std::unique_ptr<CBaseCom> Figure(int kind, CRect r, const std::function<void(CRichGraph&)>& set = {}) {
    auto g = std::make_unique<CRichGraph>(kind);
    g->rect = r;
    if (set) set(*g);
    return g;
}

void Text(CRichGraph& g, const std::string& text) {
    const std::string record = "\x01"s + text + "\0\0"s;
    g.SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
}

void PictureFill(CRichGraph& g) {
    g.fillKind = FILL_PICTURE;
    g.picPlacement = 10;  // stretched over the figure
    ASSERT_TRUE(g.picture.SetFileBytes(picture_test::SolidGif(8, 8, qRgb(0, 0, 255))));
}

void WideLine(CRichGraph& g) { g.lineWidth = 120; }  // 12 pt

class BusyPageTest : public ViewTest {
protected:
    QImage Render(const std::vector<Make>& figures) {
        view = std::make_unique<CViewWnd>();
        view->Create(nullptr, 1, QRect(0, 0, 400, 300));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        for (const Make& m : figures) Page().AddObject(m());
        return view->RenderClientArea();
    }
    QRect Pixels(CRect r) {
        const QPoint a = PixelOf({r.left, r.top}), b = PixelOf({r.right, r.bottom});
        return QRect(a, b - QPoint(1, 1));
    }
};

const CRect kTextRect{20, 20, 300, 200};
const CRect kStarRect{350, 20, 750, 420};
const CRect kArrowRect{20, 450, 700, 600};

TEST_F(BusyPageTest, AClipBeforeShapedClipsLeavesThemInForce) {
    const Make text = [] { return Figure(kSimpleTextBox, kTextRect, [](CRichGraph& g) { Text(g, "clip me"); }); };
    const Make star = [] { return Figure(kStar, kStarRect, PictureFill); };
    const Make arrow = [] { return Figure(kRightArrowLine, kArrowRect, WideLine); };
    const QImage busy = Render({text, arrow, star, Make(arrow)});

    // Outside the star, inside its rectangle: the corners stay white.
    const QRect s = Pixels(kStarRect);
    for (QPoint p : {s.topLeft() + QPoint(3, 3), s.topRight() + QPoint(-3, 3), s.bottomLeft() + QPoint(3, -3),
                     s.bottomRight() + QPoint(-3, -3)})
        EXPECT_EQ(busy.pixel(p) | 0xFF000000, 0xFFFFFFFFu) << "star corner " << p.x() << "," << p.y();
    EXPECT_EQ(busy.pixel(s.center()), qRgb(0, 0, 255));

    // The wide shaft ends in the head's point: just before the point, above and below the
    // line's middle, nothing of the shaft shows.
    const QRect a = Pixels(kArrowRect);
    const int mid = a.center().y();
    for (int dy : {-5, -4, 4, 5})
        EXPECT_EQ(busy.pixel(a.right() - 1, mid + dy) | 0xFF000000, 0xFFFFFFFFu) << "past the point " << dy;

    // And the whole page as each figure draws alone.
    EXPECT_EQ(busy.copy(s), Render({star}).copy(s));
    EXPECT_EQ(busy.copy(a), Render({arrow}).copy(a));
}

// Many figures of several kinds, fills and pens in a grid: each cell as its figure alone.
TEST_F(BusyPageTest, EachFigureOfAMixedPageDrawsAsItDoesAlone) {
    struct Kind {
        int kind;
        std::function<void(CRichGraph&)> set;
    };
    const std::vector<Kind> kinds = {
        {kSimpleTextBox, [](CRichGraph& g) { Text(g, "text"); }},
        {kStar, PictureFill},
        {kRightArrowLine, WideLine},
        {kEllipse, [](CRichGraph& g) { g.fillKind = FILL_HATCH; g.hatchIndex = 3; g.fillColor = 0x00FF00; }},
        {kDecision, [](CRichGraph& g) { g.lineStyle = 2; g.rotation = 300; g.flags |= OF_ROTATE; }},
        {kRectangle, [](CRichGraph& g) { g.shadowDir = 3; g.fillKind = FILL_COLOR; g.fillColor = 0x0000FF; }},
        {kEllipse, [](CRichGraph& g) { WideLine(g); g.lineColor = 0xFF0000; }},
        {kStar, [](CRichGraph& g) { Text(g, "star"); g.fillKind = FILL_NONE; }},
    };
    constexpr int kCell = 250;
    std::vector<Make> all;
    std::vector<CRect> cells;
    for (int i = 0; i < 16; ++i) {
        const Kind& k = kinds[i % kinds.size()];
        const CRect r{20 + (i % 4) * kCell, 20 + (i / 4) * kCell, 20 + (i % 4) * kCell + 200,
                      20 + (i / 4) * kCell + 180};
        cells.push_back(r);
        all.push_back([k, r] { return Figure(k.kind, r, k.set); });
    }
    const QImage busy = Render(all);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QRect cell = Pixels(cells[i]).adjusted(-6, -6, 6, 6) & busy.rect();
        EXPECT_EQ(busy.copy(cell), Render({all[i]}).copy(cell)) << "figure " << i;
    }
}

// At the default line width the ellipse's outline is closed all round, also at its lowest
// and rightmost points, and its fill stays inside the outline in every row and column.
TEST_F(BusyPageTest, TheEllipseOutlineIsClosedAndHoldsItsFill) {
    const CRect r{100, 100, 400, 300};
    const QImage img = Render({[&] {
        return Figure(kEllipse, r, [](CRichGraph& g) {
            g.fillKind = FILL_COLOR;
            g.fillColor = 0x00FF00;
        });
    }});
    const QRect box = Pixels(r).adjusted(-3, -3, 3, 3);
    const QRgb ink = qRgb(0, 0, 0), fill = qRgb(0, 255, 0);
    auto at = [&](int x, int y) { return img.pixel(x, y) | 0xFF000000; };
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 0;
        const int lines = rows ? box.height() : box.width(), along = rows ? box.width() : box.height();
        for (int i = 0; i < lines; ++i) {
            int firstInk = -1, lastInk = -1, firstFill = -1, lastFill = -1;
            for (int j = 0; j < along; ++j) {
                const QRgb p = rows ? at(box.left() + j, box.top() + i) : at(box.left() + i, box.top() + j);
                if (p == ink) {
                    if (firstInk < 0) firstInk = j;
                    lastInk = j;
                } else if (p == fill) {
                    if (firstFill < 0) firstFill = j;
                    lastFill = j;
                }
            }
            if (firstFill < 0) continue;
            EXPECT_TRUE(firstInk >= 0 && firstInk < firstFill && lastFill < lastInk)
                << (rows ? "row " : "column ") << i << ": fill " << firstFill << ".." << lastFill << ", outline "
                << firstInk << ".." << lastInk;
        }
    }
    // The lowest point: the outline runs through the bottom centre, with nothing below it.
    const QRect e = Pixels(r);
    const int cx = (e.left() + e.right()) / 2;
    int bottom = -1;
    for (int y = e.top(); y <= box.bottom(); ++y)
        if (at(cx, y) == ink) bottom = y;
    ASSERT_GE(bottom, 0);
    EXPECT_EQ(at(cx, bottom - 1), fill);
    for (int x = cx - 10; x <= cx + 10; ++x) {
        bool inked = false;
        for (int y = bottom - 1; y <= bottom; ++y) inked = inked || at(x, y) == ink;
        EXPECT_TRUE(inked) << "gap at " << x;
        EXPECT_NE(at(x, bottom + 1), ink) << "stray pixel at " << x;
    }
}

}  // namespace
