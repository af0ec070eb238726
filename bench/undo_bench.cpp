// The undo history's snapshot of a 10,000-figure document against one read of the content,
// which writes the document once: a snapshot may cost no more than that read.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "designer/app_state.h"
#include "designer/undo_history.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"
#include "runtime/window_design.h"

namespace {

struct BigCanvas {
    explicit BigCanvas(int figures) {
        form.resize(800, 600);
        rt::UnitPlacement placement;
        placement.parent = &form;
        placement.rect = QRect(0, 0, 800, 600);
        runtime.createUnit(rt::FigureLibrary(), key, placement, {});
        for (int i = 0; i < figures; ++i)
            canvas.AddFigure(1 + i % 110);
        globals = ds::SetUpGlobals(runtime, rt::FigureLibrary());
        globals->g_startDocument = canvas.DocumentContent().value_or(plat::Bytes{});
        ds::ResetUndoHistory(*globals, {});
    }
    ~BigCanvas() {
        ds::TearDownGlobals(globals);
        runtime.destroyUnit(key);
    }

    QWidget form;
    rt::Runtime runtime;
    const rt::UnitKey key{1, 1};
    rt::FigureWindow canvas{runtime, rt::FigureLibrary(), key};
    std::unique_ptr<ds::AppState> globals;
};

void BM_ReadDocumentContent(benchmark::State& state) {
    BigCanvas big(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto content = big.canvas.DocumentContent();
        bytes = content ? content->size() : 0;
        benchmark::DoNotOptimize(content);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadDocumentContent)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each step turns the first figure, so every recording is a new snapshot; after 28 the
// history is full and each one shifts it.
void BM_RecordUndo(benchmark::State& state) {
    BigCanvas big(static_cast<int>(state.range(0)));
    rt::FigureInterface first = big.canvas.GetFigureInterface(0);
    std::int32_t angle = 0;
    for (auto _ : state) {
        first.SetRotation(angle = (angle + 10) % 3600);
        ds::RecordUndo(*big.globals, big.canvas, {});
    }
    std::size_t held = 0;
    for (const plat::Bytes& snapshot : big.globals->g_undoHistory->snapshots)
        held += snapshot.capacity();
    state.counters["history_bytes"] = static_cast<double>(held);
    state.counters["snapshot_bytes"] = static_cast<double>(big.globals->g_undoHistory->slot(ds::UNDO_SLOTS).size());
}
BENCHMARK(BM_RecordUndo)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same turn and read without the history: what the recording itself adds.
void BM_TurnAndReadContent(benchmark::State& state) {
    BigCanvas big(static_cast<int>(state.range(0)));
    rt::FigureInterface first = big.canvas.GetFigureInterface(0);
    std::int32_t angle = 0;
    for (auto _ : state) {
        first.SetRotation(angle = (angle + 10) % 3600);
        benchmark::DoNotOptimize(big.canvas.DocumentContent());
    }
}
BENCHMARK(BM_TurnAndReadContent)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
