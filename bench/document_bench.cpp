// Whole-document costs at the sizes people draw: opening, saving and ordering a page of
// many figures. Nothing here may grow faster than the number of figures.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "engine/view/page.h"

namespace {

// Lays figures out 200 to a row at a 50-unit pitch, each 40 units square: figure 201 gets {50, 50,
// 90, 90}.
void FillPage(CViewPageList& list, int figures) {
    CViewPage* page = list.ResetToOnePage();
    for (int i = 0; i < figures; ++i) {
        auto object = CBaseCom::CreateObject();
        object->rect = {i % 200 * 50, i / 200 * 50, i % 200 * 50 + 40, i / 200 * 50 + 40};
        // Layers cycle through 0 to 6, so insertion order is not layer order and collecting by
        // layer has real ordering to do.
        object->layer = i % 7;
        // The last word varies with the index, so neighbouring figures carry different property
        // data; the cast would wrap from 65536 figures on.
        const std::uint16_t words[4] = {1, 2, 3, static_cast<std::uint16_t>(i)};
        object->SetProperty(3, words, sizeof words);
        page->AddObject(std::move(object));
    }
}

void BM_WriteDocument(benchmark::State& state) {
    CViewPageList list;
    FillPage(list, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WriteDocument(list));
    // Complexity() fits its growth curve against this figure count.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteDocument)->Arg(1000)->Arg(10000)->Complexity();

void BM_ReadDocument(benchmark::State& state) {
    CViewPageList list;
    FillPage(list, static_cast<int>(state.range(0)));
    const plat::Bytes bytes = WriteDocument(list);
    for (auto _ : state) {
        // A fresh list each round keeps reads independent; its construction and destruction are
        // timed too.
        CViewPageList copy;
        benchmark::DoNotOptimize(ReadDocument(copy, bytes));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDocument)->Arg(1000)->Arg(10000)->Complexity();

void BM_CollectByLayer(benchmark::State& state) {
    CViewPageList list;
    FillPage(list, static_cast<int>(state.range(0)));
    // Declared outside the loop so that rounds share one vector.
    std::vector<CBaseCom*> order;
    for (auto _ : state) {
        list.PageAt(0)->CollectByLayer(order);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectByLayer)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin on construction; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
