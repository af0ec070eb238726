// The popup commands and the canvas commands on a page of 10,000 predefined figures: each
// must stay linear in the figures it touches.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "engine/objects/richgraph.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"

#include <memory>

namespace {

// A canvas unit of the runtime whose current page holds n figures, all selected.
struct Canvas {
    explicit Canvas(int n) {
        rt::UnitPlacement placement;
        placement.rect = QRect(0, 0, 800, 600);
        unit = dynamic_cast<CCanvasWnd*>(runtime.createUnit(CanvasUnitLibrary(), kKey, placement));
        CViewPage* page = unit->View()->CurrentPage();
        for (int i = 0; i < n; ++i) {
            const CRect r{(i % 100) * 40, (i / 100) * 40, (i % 100) * 40 + 30, (i / 100) * 40 + 30};
            page->AppendFigure(3, &r);
        }
        unit->View()->SelectAll();
    }
    ~Canvas() { runtime.destroyUnit(kKey); }
    static constexpr rt::UnitKey kKey{1, 1};
    rt::Runtime runtime;
    CCanvasWnd* unit = nullptr;
};

void BM_PopupCommandOnTheWholePage(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    CViewWnd* view = canvas.unit->View();
    const int id = static_cast<int>(state.range(1));
    for (auto _ : state) {
        view->SelectAll();
        view->RunCommand(id);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PopupCommandOnTheWholePage)
    ->Args({10000, ID_MOVE_RIGHT})
    ->Args({10000, ID_LAYER_TOP})
    ->Args({10000, ID_LAYER_BOTTOM})
    ->Args({10000, ID_ALIGN_TOP})
    ->Args({10000, ID_ROTATE_RIGHT})
    ->Unit(benchmark::kMillisecond);

void BM_GroupAndUngroupTheWholePage(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    CViewWnd* view = canvas.unit->View();
    for (auto _ : state) {
        view->SelectAll();
        view->RunCommand(ID_GROUP);
        view->RunCommand(ID_UNGROUP);
    }
}
BENCHMARK(BM_GroupAndUngroupTheWholePage)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopyAndPasteTheWholePage(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    CViewWnd* view = canvas.unit->View();
    view->CopySelection();
    for (auto _ : state) {
        state.PauseTiming();
        // The pasted figures go again, once the view has let go of them.
        view->RemoveFromSelection(nullptr);
        CViewPage* page = view->CurrentPage();
        while (page->ObjectCount() > static_cast<int>(state.range(0))) page->DetachObject(page->ObjectCount() - 1);
        state.ResumeTiming();
        view->RunCommand(ID_EDIT_PASTE);
    }
}
BENCHMARK(BM_CopyAndPasteTheWholePage)->Arg(10000)->Unit(benchmark::kMillisecond);

// A set of the whole page through the runtime, then commands on it.
void BM_FigureSetOfTheWholePage(benchmark::State& state) {
    Canvas canvas(static_cast<int>(state.range(0)));
    rt::FigureWindow w(canvas.runtime, CanvasUnitLibrary(), Canvas::kKey);
    for (auto _ : state) {
        rt::FigureInterface all = w.GetFigureInterface(-1);
        all.SetBounds(10, 10, 50, 50);
        all.Nudge(4);
        all.SetCustomFigure({0, 0});
        benchmark::DoNotOptimize(w.GetSelectedIndices());
    }
}
BENCHMARK(BM_FigureSetOfTheWholePage)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
