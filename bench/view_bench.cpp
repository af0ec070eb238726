// The view's costs on a full page: painting the whole client area, finding the figure under
// the mouse and selecting everything. A page of 10,000 figures must stay without a pause.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegion>

#include "engine/objects/basecom.h"
#include "engine/objects/messages.h"
#include "engine/view/drag_controller.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/dc.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

// A filled rectangle that claims its area from the background, as every opaque figure does.
class OpaqueFigure : public CBaseCom {
public:
    int OnMessage(int code, void* param, void* result) override {
        switch (code) {
        case OM_DRAW: {
            auto* ctx = static_cast<ViewDrawContext*>(param);
            ctx->dc->FillRect(ctx->rect, plat::Brush::Solid(0x00C08040));
            return 0;
        }
        case OM_GETREGION: {
            auto* ctx = static_cast<ViewDrawContext*>(param);
            *static_cast<QRegion*>(result) = plat::Dc::RectRegion(ctx->dc->LPtoDP(ctx->rect).Normalized());
            return 0;
        }
        default:
            return CBaseCom::OnMessage(code, param, result);
        }
    }
};

// What the page is made of: plain base figures (no region, no drawing), filled rectangles
// that claim their area, or the program's own predefined rectangle figures.
enum FigureKind { kBase = 0, kOpaque = 1, kPredefined = 2 };

// A shown (off-screen) view whose page is a grid of figures covering the whole client area.
struct FullPage {
    FullPage(int figures, int kind) {
        view.Create(nullptr, 1, QRect(0, 0, kClientWidth, kClientHeight));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QCoreApplication::processEvents();
        CPoint corner{view.viewport()->width(), view.viewport()->height()};
        view.DPtoLP(&corner, 1);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(figures))));
        const int cellX = corner.x / side;
        const int cellY = corner.y / side;
        CViewPage* page = view.CurrentPage();
        for (int i = 0; i < figures; ++i) {
            const int x = i % side * cellX;
            const int y = i / side * cellY;
            const CRect r{x, y, x + cellX * 3 / 4 + 1, y + cellY * 3 / 4 + 1};
            if (kind == kPredefined) {
                page->ObjectAt(page->AppendFigure(0, &r))->layer = i % 5;
                continue;
            }
            std::unique_ptr<CBaseCom> f =
                kind == kOpaque ? std::make_unique<OpaqueFigure>() : CBaseCom::CreateObject();
            f->rect = r;
            f->layer = i % 5;
            page->AddObject(std::move(f));
        }
        view.UpdateScrollRanges();
        QCoreApplication::processEvents();
        // A point between the figures of the last row and column: every figure is tried.
        CPoint gap{(side - 1) * cellX + cellX * 7 / 8, (side - 1) * cellY + cellY * 7 / 8};
        view.LPtoDP(&gap, 1);
        miss = gap;
    }
    CViewWnd view;
    CPoint miss;
};

void BM_RenderClientArea(benchmark::State& state) {
    FullPage page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        QImage image = page.view.RenderClientArea();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderClientArea)
    ->ArgNames({"figures", "kind"})
    ->ArgsProduct({{1000, 10000}, {kBase, kOpaque, kPredefined}})
    ->Unit(benchmark::kMillisecond);

void BM_ObjectFromPointMiss(benchmark::State& state) {
    FullPage page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(page.view.ObjectFromPoint(page.miss));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ObjectFromPointMiss)
    ->ArgNames({"figures", "kind"})
    ->ArgsProduct({{1000, 10000}, {kBase, kPredefined}})
    ->Unit(benchmark::kMicrosecond);

// What ObjectFromPoint's miss is measured against: one look at every figure's bounds.
void BM_PlainBoundsScan(benchmark::State& state) {
    FullPage page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CPoint probe = page.miss;
    page.view.DPtoLP(&probe, 1);
    const CViewPage* p = page.view.CurrentPage();
    for (auto _ : state) {
        CBaseCom* found = nullptr;
        for (const auto& o : p->Objects()) {
            CRect b = o->rect;
            o->OnMessage(OM_GETBOUNDS, &b, nullptr);
            if (probe.x >= b.left && probe.x < b.right && probe.y >= b.top && probe.y < b.bottom) found = o.get();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainBoundsScan)
    ->ArgNames({"figures", "kind"})
    ->ArgsProduct({{1000, 10000}, {kBase, kPredefined}})
    ->Unit(benchmark::kMicrosecond);

// Adding figures one call at a time, as the canvas command does: each append updates the
// scroll ranges, which must not walk the page.
void BM_AppendFiguresOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CViewWnd view;
        view.Create(nullptr, 1, QRect(0, 0, kClientWidth, kClientHeight));
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) view.AddFigureToCurrentPage(i % 100);
        state.PauseTiming();
        view.CurrentPage()->ResetPage();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendFiguresOneByOne)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

// One frame of a move drag of 1,000 selected figures on a page of 10,000: the pointer moves,
// and the view shows the page image kept from the drag's start with every outline inverted
// over it. The page itself is not painted again.
void BM_MoveDragOverlayFrame(benchmark::State& state) {
    FullPage page(10000, kPredefined);
    CViewPage* p = page.view.CurrentPage();
    const int selected = static_cast<int>(state.range(0));
    for (int i = 0; i < selected; ++i) page.view.AddToSelection(p->ObjectAt(i * (p->ObjectCount() / selected)), true);
    QCoreApplication::processEvents();
    DragController& drag = page.view.Drags();
    drag.SetLiveTimer(false);
    const CPoint start{kClientWidth / 2, kClientHeight / 2};
    if (!page.view.MoveDrag(start)) {
        state.SkipWithError("no move drag");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        drag.MouseMove({start.x + step % 40, start.y + step % 30}, 0);
        QImage frame = drag.RenderFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["outlines"] = drag.ShownOutlineCount();
    drag.Cancel(DragController::CancelReason::Escape);
}
BENCHMARK(BM_MoveDragOverlayFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// Selecting every figure one after another and clearing again, each figure invalidated on
// the way, then the paint that follows.
void BM_SelectAllAndClear(benchmark::State& state) {
    FullPage page(static_cast<int>(state.range(0)), kPredefined);
    CViewPage* p = page.view.CurrentPage();
    for (auto _ : state) {
        for (int i = 0; i < p->ObjectCount(); ++i) page.view.AddToSelection(p->ObjectAt(i), true);
        page.view.RemoveFromSelection(nullptr);
        QCoreApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAllAndClear)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
