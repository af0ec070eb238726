// Painting whole diagrams through the view's own paint path, beside raw QPainter painting the
// same outlines (recorded from the figures' drawing programs), fills, pen and labels: the
// floor the paint is measured against. The page is a 100 x 100 grid of 7 mm figures, 3030 x
// 3030 pixels at 100 %; the window is 800 x 600 pixels onto the top left of it.
#include <benchmark/benchmark.h>

#include "bench/min_statistic.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "engine/drawing/predefined.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/dc.h"
#include "platform/parallel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 100;
constexpr int kCell = 80;   // logical units (0.1 mm): 8 mm
constexpr int kShape = 70;  // 7 mm
constexpr int kPagePixels = 3030;

enum PageKind { kMixed = 0, kEllipses = 1 };

std::vector<int> ClosedKinds() {
    std::vector<int> kinds;
    for (int i = 1; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure* f = GetPredefinedFigure(i);
        if (f && f->program && !(f->categoryFlags & (PF_OPENLINE | PF_CURVE))) kinds.push_back(i);
    }
    return kinds;
}

void Label(CRichGraph& g, const std::string& text) {
    const std::string record = "\x01" + text + std::string("\0\0", 2);
    g.SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
}

// One figure per cell: the 73 closed kinds in turn with a third labelled, or ellipses and
// rounded rectangles by turns.
std::unique_ptr<CRichGraph> GridFigure(int i, PageKind kind, const std::vector<int>& closed) {
    const int k = kind == kMixed ? closed[std::size_t(i) % closed.size()] : (i % 2 ? 10 : 6);
    auto g = std::make_unique<CRichGraph>(k);
    const int x = 10 + i % kGrid * kCell, y = 10 + i / kGrid * kCell;
    g->rect = CRect{x, y, x + kShape, y + kShape};
    if (kind == kMixed && i % 3 == 0) Label(*g, "A" + std::to_string(i % 100));
    return g;
}

struct GridView {
    GridView(PageKind kind, int width, int height) {
        view.Create(nullptr, 1, QRect(0, 0, width, height));
        view.SetScrollBars(false);
        view.SetBackColor(0xFFFFFF);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.setUpdatesEnabled(false);
        view.show();
        QCoreApplication::processEvents();
        const std::vector<int> closed = ClosedKinds();
        CViewPage* page = view.CurrentPage();
        for (int i = 0; i < kGrid * kGrid; ++i) page->AddObject(GridFigure(i, kind, closed));
        view.UpdateScrollRanges();
    }
    CViewWnd view;
};

// What raw QPainter paints for the same page: each figure's recorded outline in device
// pixels, filled white and stroked with a one-pixel black pen, and the labels in the figure
// font's face and size.
struct RawPage {
    RawPage(CViewWnd& view, int width, int height) : size(width, height) {
        const CViewPage* page = view.CurrentPage();
        for (const auto& o : page->Objects()) {
            auto* g = dynamic_cast<CRichGraph*>(o.get());
            if (!g) continue;
            const std::unique_ptr<plat::OutlineRecording> outline = g->MakeMetafile();
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            auto dev = [&](CPoint p) {
                p.x += g->rect.left;
                p.y += g->rect.top;
                view.LPtoDP(&p, 1);
                return QPointF(p.x, p.y);
            };
            for (const plat::OutlineRecord& r : outline->Records()) {
                switch (r.kind) {
                case plat::OutlineRecord::Move: path.moveTo(dev(r.points[0])); break;
                case plat::OutlineRecord::Line: path.lineTo(dev(r.points[0])); break;
                case plat::OutlineRecord::Bezier:
                    for (std::size_t i = 0; i + 2 < r.points.size(); i += 3)
                        path.cubicTo(dev(r.points[i]), dev(r.points[i + 1]), dev(r.points[i + 2]));
                    break;
                case plat::OutlineRecord::Polygon: {
                    QPolygonF poly;
                    for (const CPoint& p : r.points) poly << dev(p);
                    if (!poly.isEmpty()) path.addPolygon(poly << poly.first());
                    break;
                }
                }
            }
            CPoint a{g->rect.left, g->rect.top}, b{g->rect.right, g->rect.bottom};
            view.LPtoDP(&a, 1);
            view.LPtoDP(&b, 1);
            std::uint16_t textLength = 0;
            const bool labelled = g->GetProperty(PROPKEY_TEXTS, &textLength) && textLength > 0;
            figures.push_back({path, QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)), labelled});
        }
        font = QFont(QStringLiteral("WenQuanYi Zen Hei"));
        font.setPixelSize(12);
    }
    QImage Paint() const;
    struct Figure {
        QPainterPath path;
        QRect box;
        bool labelled;
    };
    QSize size;
    std::vector<Figure> figures;
    QFont font;
};

// Out of line and named, so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*PaintRaw*').
[[gnu::noinline]] QImage PaintRaw(const RawPage& raw) { return raw.Paint(); }

QImage RawPage::Paint() const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    p.setFont(font);
    const QRect visible(QPoint(0, 0), size);
    for (const Figure& f : figures) {
        if (!f.box.intersects(visible)) continue;
        p.fillPath(f.path, Qt::white);
        p.strokePath(f.path, pen);
        if (f.labelled) {
            p.setPen(Qt::black);
            p.drawText(f.box, Qt::AlignCenter, QStringLiteral("A12"));
        }
    }
    return image;
}

void Dimensions(int page, int& w, int& h) {
    w = page == 2 ? 800 : kPagePixels;
    h = page == 2 ? 600 : kPagePixels;
}

// Out of line and named for the same reason: the timed paints alone
// (--toggle-collect='*PaintTimed*'), without the warm-up paint before them.
[[gnu::noinline]] QImage PaintTimed(CViewWnd& view) { return view.RenderClientArea(); }

// page: 0 the mixed page, 1 the ellipse page, 2 the window onto the mixed page. A repaint
// of the page as it stands, as after a scroll back or a change elsewhere: figures keep
// what they built for the paint before.
void BM_PaintPage(benchmark::State& state) {
    const int which = int(state.range(0));
    int w, h;
    Dimensions(which, w, h);
    GridView grid(which == 1 ? kEllipses : kMixed, w, h);
    grid.view.RenderClientArea();
    for (auto _ : state) {
        QImage image = PaintTimed(grid.view);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintPage)->ArgName("page")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// The first paint of figures just made or read, as when a document opens in the running
// editor: the figures are new, but the process has painted before (Qt's font database and
// the fonts are set up once per process), as the floor has too.
void BM_PaintPageFirst(benchmark::State& state) {
    const int which = int(state.range(0));
    int w, h;
    Dimensions(which, w, h);
    GridView(which == 1 ? kEllipses : kMixed, w, h).view.RenderClientArea();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<GridView>(which == 1 ? kEllipses : kMixed, w, h);
        state.ResumeTiming();
        QImage image = PaintTimed(grid->view);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintPageFirst)->ArgName("page")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// The same on one thread: the figures' regions built where they are painted, as on a machine
// of one processor.
void BM_PaintPageFirstOneThread(benchmark::State& state) {
    const int threads = plat::ParallelThreads();
    plat::SetParallelThreads(1);
    BM_PaintPageFirst(state);
    plat::SetParallelThreads(threads);
}
BENCHMARK(BM_PaintPageFirstOneThread)->ArgName("page")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

void BM_PaintPageRawQPainter(benchmark::State& state) {
    const int which = int(state.range(0));
    int w, h;
    Dimensions(which, w, h);
    GridView grid(which == 1 ? kEllipses : kMixed, w, h);
    const RawPage raw(grid.view, w, h);
    // Warmed up as the view's paints are, outside what is counted: the first paint in the
    // process sets up Qt's font database, most of a small window's paint.
    raw.Paint();
    for (auto _ : state) {
        QImage image = PaintRaw(raw);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintPageRawQPainter)->ArgName("page")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

}  // namespace
