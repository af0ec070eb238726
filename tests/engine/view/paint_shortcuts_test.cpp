// The paint's shortcuts (regions filled by their rectangles, each figure's regions built
// once per paint) must give exactly the pixels of the plain routes, on a busy page of every
// closed figure kind with labels, fills, shadows, turns, pictures and lines, at several
// zooms and with a selection showing its handles.
#include "tests/engine/view/view_fixture.h"

#include <QScrollBar>

#include <atomic>
#include <functional>
#include <span>
#include <thread>
#include <string>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/drawing/predefined.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "engine/view/page.h"
#include "platform/parallel.h"
#include "tests/engine/objects/picture_support.h"

using namespace viewtest;
using namespace std::string_literals;

namespace {

constexpr int kRoundRect = 6;        // 圆角矩形
constexpr int kEllipse = 10;         // 椭圆
constexpr int kRightArrowLine = 82;  // 右箭头横线

std::vector<int> ClosedKinds() {
    std::vector<int> kinds;
    for (int i = 1; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure* f = GetPredefinedFigure(i);
        if (f && f->program && !(f->categoryFlags & (PF_OPENLINE | PF_CURVE))) kinds.push_back(i);
    }
    return kinds;
}

std::vector<int> OpenKinds() {
    std::vector<int> kinds;
    for (int i = 1; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure* f = GetPredefinedFigure(i);
        if (f && f->program && (f->categoryFlags & PF_OPENLINE)) kinds.push_back(i);
    }
    return kinds;
}

void Label(CRichGraph& g, const std::string& text) {
    const std::string record = "\x01"s + text + "\0\0"s;
    g.SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
}

// Figure i of the mixed page: the kinds in turn, a third labelled, and every few figures
// another fill, pen, shadow or turn, so that no two neighbours leave the same state behind.
template <class Graph = CRichGraph>
std::unique_ptr<CBaseCom> MixedFigure(int i, const std::vector<int>& closed, const std::vector<int>& open, CRect r) {
    int kind = closed[std::size_t(i) % closed.size()];
    if (i % 11 == 4) kind = kEllipse;
    if (i % 11 == 7) kind = kRoundRect;
    if (i % 13 == 5) kind = open[std::size_t(i / 13) % open.size()];
    auto g = std::make_unique<Graph>(kind);
    g->rect = r;
    g->layer = i % 3;
    if (i % 3 == 0) Label(*g, "L" + std::to_string(i));
    switch (i % 9) {
    case 1: g->fillKind = FILL_COLOR; g->fillColor = 0x00A0C0E0u + std::uint32_t(i); break;
    case 2: g->fillKind = FILL_HATCH; g->hatchIndex = i % 6; g->fillColor = 0x00FF00; g->hatchBack = 0xFFFFFF; break;
    case 3: g->shadowDir = 1 + i % 4; break;
    case 4: g->lineStyle = 2; g->lineWidth = 10; break;
    case 5: g->rotation = 300 + i; g->flags |= OF_ROTATE; break;
    case 6: g->lineWidth = 40; g->lineColor = 0xFF0000; break;
    case 7: g->fillKind = FILL_NONE; break;
    case 8:
        g->fillKind = FILL_PICTURE;
        g->picPlacement = 10;
        (void)g->picture.SetFileBytes(picture_test::SolidGif(8, 8, qRgb(0, 0, 255)));
        break;
    default: break;
    }
    return g;
}

// A figure that counts the regions it built away from the paint's thread.
class WatchedGraph : public CRichGraph {
public:
    using CRichGraph::CRichGraph;
    void BuildRegionAside(ViewDrawContext& ctx) const override {
        if (std::this_thread::get_id() != paintThread) {
            elsewhere.fetch_add(1);
            builtElsewhere = true;
        }
        CRichGraph::BuildRegionAside(ctx);
    }
    mutable std::atomic<bool> builtElsewhere{false};
    static inline std::thread::id paintThread = std::this_thread::get_id();
    static inline std::atomic<int> elsewhere{0};
};

class PaintShortcutsTest : public ViewTest {
protected:
    void TearDown() override {
        plat::Dc::SetShortcuts(true);
        plat::SetParallelThreads(threads_);
        ViewTest::TearDown();
    }
    const int threads_ = plat::ParallelThreads();

    template <class Graph = CRichGraph>
    void FillMixedPage(int columns, int rows, int cell) {
        const std::vector<int> closed = ClosedKinds(), open = OpenKinds();
        ASSERT_GE(closed.size(), 70u);
        ASSERT_FALSE(open.empty());
        for (int i = 0; i < columns * rows; ++i) {
            const int x = 10 + i % columns * cell, y = 10 + i / columns * cell;
            Page().AddObject(MixedFigure<Graph>(i, closed, open, CRect{x, y, x + cell * 3 / 4, y + cell * 3 / 4}));
        }
        // A row of wide lines across the figures, and a few selected figures with handles.
        for (int i = 0; i < 4; ++i)
            Page().AddObject(MixedFigure(13 * i + 5, closed, open,
                                         CRect{0, 40 + i * cell * 3, columns * cell, 60 + i * cell * 3}));
        for (int i = 0; i < Page().ObjectCount(); i += 17) view->AddToSelection(Page().ObjectAt(i), true);
        view->UpdateScrollRanges();
    }

    QImage Render(bool shortcuts) {
        plat::Dc::SetShortcuts(shortcuts);
        return view->RenderClientArea();
    }
};

TEST_F(PaintShortcutsTest, MixedPageHasThePixelsOfThePlainRoutes) {
    view->resize(800, 600);
    FillMixedPage(16, 12, 130);
    for (int zoom : {100, 37, 150}) {
        view->SetZoom(zoom);
        const QImage plain = Render(false);
        const QImage fast = Render(true);
        ASSERT_FALSE(plain.isNull());
        ASSERT_EQ(plain.size(), fast.size());
        // Something was painted: a good part of the window is not background.
        int painted = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) painted += plain.pixel(x, y) != plain.pixel(0, 0);
        EXPECT_GT(painted, plain.width() * plain.height() / 40) << "zoom " << zoom;
        int differing = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) differing += plain.pixel(x, y) != fast.pixel(x, y);
        EXPECT_EQ(differing, 0) << "zoom " << zoom;
    }
}

// A first paint of many figures has their regions built on other threads while it goes on,
// and takes each back to build itself when no thread has come to it yet: whatever the
// number of threads, and in a scrolled view, the pixels are the plain routes'.
TEST_F(PaintShortcutsTest, FirstPaintsWithRegionsBuiltOnOtherThreadsHaveThePixelsOfThePlainRoutes) {
    view->resize(800, 600);
    // Not white, so that a region left out of the background's cut shows.
    view->SetBackColor(0xD0E8F8);
    FillMixedPage<WatchedGraph>(16, 12, 130);
    WatchedGraph::paintThread = std::this_thread::get_id();
    for (int threads : {1, 2, 8}) {
        plat::SetParallelThreads(threads);
        WatchedGraph::elsewhere = 0;
        // Each shortcut paint is the first under its mapping: the figures keep the last one.
        for (int zoom : {100, 37, 150, 37}) {
            view->SetZoom(zoom);
            if (zoom == 150) view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
            const QImage plain = Render(false);
            const QImage fast = Render(true);
            ASSERT_EQ(plain.size(), fast.size());
            int differing = 0;
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x) differing += plain.pixel(x, y) != fast.pixel(x, y);
            EXPECT_EQ(differing, 0) << threads << " threads, zoom " << zoom;
            // And the repaint after it.
            EXPECT_EQ(Render(true), plain) << threads << " threads, zoom " << zoom;
        }
        if (threads == 1) {
            EXPECT_EQ(WatchedGraph::elsewhere.load(), 0);
            continue;
        }
        // On a busy machine the other threads may not have come in time: more first paints.
        for (int more = 0; more < 50 && WatchedGraph::elsewhere.load() == 0; ++more) {
            view->SetZoom(more % 2 ? 40 : 45);
            Render(true);
        }
        EXPECT_GT(WatchedGraph::elsewhere.load(), 0) << threads << " threads";
    }
}

// Remembered points pass from one figure's run to the next in paint order: a figure whose
// program leaves one, or reads one, is built where it is painted, never on another thread.
TEST_F(PaintShortcutsTest, FiguresSharingRememberedPointsAreBuiltWhereTheyArePainted) {
    auto words = [](std::initializer_list<int> w) {
        std::vector<std::uint8_t> bytes;
        for (int v : w) {
            bytes.push_back(std::uint8_t(v & 0xFF));
            bytes.push_back(std::uint8_t((v >> 8) & 0xFF));
        }
        return bytes;
    };
    const int m = DRAW_COORD_MAX;
    const std::vector<std::uint8_t> plain =
        words({DA_MOVETO, 0, 0, DA_LINETO, m, 0, DA_LINETO, m, m, DA_LINETO, 0, m, DA_LINETO, 0, 0, 0});
    const std::vector<std::uint8_t> leaves = words(
        {DA_MOVETO, 0, 0, DA_REMEMBERPOINT, 3, DA_LINETO, m, 0, DA_LINETO, m, m, DA_LINETO, 0, m, DA_LINETO, 0, 0, 0});
    view->resize(800, 600);
    std::vector<WatchedGraph*> sharing;
    for (int i = 0; i < 160; ++i) {
        auto g = std::make_unique<WatchedGraph>(3);  // 矩形, with a program of its own
        const int x = 10 + i % 16 * 120, y = 10 + i / 16 * 120;
        g->rect = CRect{x, y, x + 90, y + 90};
        const std::vector<std::uint8_t>& program = i % 4 == 1 ? leaves : plain;
        g->SetProperty(PROPKEY_PROGRAM, program.data(), std::uint16_t(program.size()));
        if (i % 4 == 1) sharing.push_back(g.get());
        Page().AddObject(std::move(g));
    }
    view->UpdateScrollRanges();
    WatchedGraph::paintThread = std::this_thread::get_id();
    WatchedGraph::elsewhere = 0;
    plat::SetParallelThreads(8);
    for (int more = 0; more < 50 && WatchedGraph::elsewhere.load() == 0; ++more) {
        view->SetZoom(more % 2 ? 40 : 45);
        Render(true);
    }
    EXPECT_GT(WatchedGraph::elsewhere.load(), 0) << "the others were built on other threads";
    for (const WatchedGraph* g : sharing) EXPECT_FALSE(g->builtElsewhere.load());
    EXPECT_EQ(Render(true), Render(false));
}

// A repaint of part of the window, as an exposed strip is painted.
TEST_F(PaintShortcutsTest, PartialPaintHasThePixelsOfThePlainRoutes) {
    view->resize(600, 400);
    FillMixedPage(10, 8, 120);
    auto paintStrip = [this](bool shortcuts) {
        plat::Dc::SetShortcuts(shortcuts);
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        plat::Dc dc(image);
        view->PaintClient(dc, QRect(37, 21, 301, 163));
        return image;
    };
    EXPECT_EQ(paintStrip(false), paintStrip(true));
}

// Labels in fonts that change from figure to figure: the same text at two sizes side by side,
// bold, italic, underlined, narrowed, in another face, turned with the figure (by quarter
// turns too), on two lines. The window is tall, as a page is, so that labels far from its top
// and bottom take the short way.
TEST_F(PaintShortcutsTest, LabelsInChangingFontsHaveThePixelsOfThePlainRoutes) {
    view->resize(640, 1300);
    const std::vector<int> closed = ClosedKinds();
    const char* const texts[] = {"L1", "L1", "Ab\r\nCdE", "L1", "\xca\xc7"};
    const int turns[] = {450, 900, 1800, 2700, 3600};
    const int cell = 220;
    for (int i = 0; i < 96; ++i) {
        const int x = 10 + i % 8 * cell, y = 10 + i / 8 * cell;
        auto g = std::make_unique<CRichGraph>(closed[std::size_t(i * 5) % closed.size()]);
        g->rect = CRect{x, y, x + cell * 4 / 5, y + cell * 4 / 5};
        Label(*g, texts[i % 5]);
        g->font.lfHeight = i % 2 ? -32 : -48 - i;
        switch (i / 2 % 7) {  // neighbours in pairs that differ in size only
        case 1: g->font.lfWeight = 700; break;
        case 2: g->font.lfItalic = 1; break;
        case 3: g->font.lfUnderline = 1; g->font.lfStrikeOut = 1; break;
        case 4: g->font.lfWidth = 9; break;
        case 5: SetLogFontFaceName(g->font, "Sans"); break;
        case 6: g->font.lfHeight = 40; break;
        default: break;
        }
        if (i % 3 == 1) {
            g->rotation = i % 2 ? turns[i / 3 % 5] : 450 + i * 30;
            g->flags |= OF_ROTATE;
        }
        Page().AddObject(std::move(g));
    }
    view->UpdateScrollRanges();
    for (int zoom : {100, 150, 260}) {
        view->SetZoom(zoom);
        const QImage plain = Render(false);
        EXPECT_EQ(plain, Render(true)) << "zoom " << zoom;
    }
}

// Figures keep the regions built for them from one paint to the next; a change to anything
// a region is built from must show on the next paint.
TEST_F(PaintShortcutsTest, RepaintsAfterChangesHaveThePixelsOfThePlainRoutes) {
    view->resize(600, 400);
    FillMixedPage(10, 8, 120);
    // Figures 1, 10, 19 and 28 have a coloured fill, so a region left behind shows.
    auto figure = [this](int i) { return dynamic_cast<CRichGraph*>(Page().ObjectAt(i)); };
    ASSERT_TRUE(figure(1) && figure(10) && figure(19));
    constexpr int kRectangle = 2;  // 矩形: one 画矩形 and its text box
    auto* reshaped = figure(28);
    ASSERT_TRUE(reshaped);
    ASSERT_EQ(reshaped->SetPredefined(kRectangle, nullptr, 0), 1);
    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"moved",
         [&] {
             CRect& r = figure(1)->rect;
             r = CRect{r.left + 7, r.top + 3, r.right + 7, r.bottom + 3};
         }},
        {"turned", [&] { figure(10)->rotation = 450; figure(10)->flags |= OF_ROTATE; }},
        {"mirrored", [&] { figure(19)->flags ^= OF_MIRROR_V; }},
        {"reshaped",
         [&] {
             const std::span<const std::uint8_t> now = reshaped->RunProgram();
             std::vector<std::uint8_t> bytes(now.begin(), now.end());
             ASSERT_GE(bytes.size(), 10u);
             bytes[6] = 0x00;  // the right edge moves to a quarter of the width
             bytes[7] = 0x08;
             reshaped->SetProperty(PROPKEY_PROGRAM, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
         }},
        {"zoomed", [&] { view->SetZoom(150); }},
        {"scrolled", [&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 37); }},
        {"zoomed back", [&] { view->SetZoom(100); }},
    };
    for (const Change& c : changes) {
        Render(true);  // the regions as they are now are kept
        c.apply();
        const QImage fast = Render(true);
        const QImage plain = Render(false);
        EXPECT_EQ(fast, plain) << c.what;
    }
}

// Edits as the editor makes them, each painted over by the window as a whole and by the
// strip over the figure's old and new place, against a view that reads the page as it now
// stands and has never painted it: nothing the page or its figures keep from the paints
// before may show.
TEST_F(PaintShortcutsTest, EditedFiguresPaintAsInAFreshView) {
    view->resize(600, 400);
    FillMixedPage(10, 8, 120);
    view->RemoveFromSelection();
    auto figure = [this](int i) { return dynamic_cast<CRichGraph*>(Page().ObjectAt(i)); };
    for (int i : {1, 3, 11, 12, 13, 21, 22}) ASSERT_TRUE(figure(i)) << i;
    const plat::Bytes original = WriteDocument(view->PageList());
    auto fresh = [this] {
        CViewWnd other;
        other.Create(nullptr, 1, QRect(0, 0, 600, 400));
        other.setAttribute(Qt::WA_DontShowOnScreen);
        other.show();
        other.resize(view->size());
        EXPECT_TRUE(other.LoadPages(WriteDocument(view->PageList())).complete());
        other.UpdateScrollRanges();
        return other.RenderClientArea();
    };
    auto device = [this](CRect r) {
        CPoint p[2] = {{r.left, r.top}, {r.right, r.bottom}};
        view->LPtoDP(p, 2);
        return QRect(QPoint(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)),
                     QPoint(std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)));
    };
    const struct Edit {
        const char* what;
        int index;  // the figure edited, -1 for the whole document
        std::function<void(CRichGraph&)> apply;
    } edits[] = {
        {"moved", 1, [](CRichGraph& g) { g.rect = CRect{g.rect.left + 45, g.rect.top + 30, g.rect.right + 45, g.rect.bottom + 30}; }},
        {"resized", 3, [](CRichGraph& g) { g.rect.right += 60; g.rect.bottom -= 20; }},
        {"turned", 11, [](CRichGraph& g) { g.rotation = 600; g.flags |= OF_ROTATE; }},
        {"wider line", 12, [](CRichGraph& g) { g.lineWidth = 30; }},
        {"shadowed", 13, [](CRichGraph& g) { g.shadowDir = 2; }},
        {"raised", 21, [](CRichGraph& g) { g.layer = 5; g.rect.right += 120; }},
        {"own program, shadowed", 22,
         [](CRichGraph& g) {
             g.shadowDir = 3;
             const std::span<const std::uint8_t> now = g.RunProgram();
             std::vector<std::uint8_t> bytes(now.begin(), now.end());
             ASSERT_GE(bytes.size(), 10u);
             bytes[6] = 0x00;
             bytes[7] = 0x08;
             g.SetProperty(PROPKEY_PROGRAM, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
         }},
        {"undone by the document read back", -1, nullptr},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        view->RenderClientArea();  // what the figures keep is built for the page as it was
        QRect strip;
        if (e.index >= 0) {
            CRichGraph& g = *figure(e.index);
            strip = device(g.rect);
            e.apply(g);
            strip = strip.united(device(g.rect)).adjusted(-12, -12, 12, 12);
        } else {
            ASSERT_TRUE(view->LoadPages(original).complete());
            view->UpdateScrollRanges();
            strip = QRect(40, 30, 300, 200);
        }
        const QImage expected = fresh();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(view->RenderClientArea(), expected);
        view->RenderClientArea();
        // The strip alone, as an exposed part of the window is painted: the view is not
        // clipped to it here, so only its own pixels are compared.
        QImage part(expected.size(), QImage::Format_RGB32);
        part.fill(Qt::white);
        plat::Dc dc(part);
        view->PaintClient(dc, strip);
        strip = strip.intersected(expected.rect());
        EXPECT_EQ(part.copy(strip), expected.copy(strip));
    }
}

}  // namespace
