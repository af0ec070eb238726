// Reading and writing documents of 10,000, 100,000 and 1,000,000 predefined figures (a third
// labelled), beside their floors: creating the same figures without reading anything, and
// copying the same bytes. The rates are bytes of document per second; the time per figure
// must stay flat from 10,000 to 1,000,000.
#include <benchmark/benchmark.h>

#include "bench/min_statistic.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void FillFigures(CViewPageList& list, int figures) {
    CViewPage* page = list.ResetToOnePage();
    for (int i = 0; i < figures; ++i) {
        const CRect r{i % 300 * 80, i / 300 * 80, i % 300 * 80 + 70, i / 300 * 80 + 70};
        CBaseCom* o = page->ObjectAt(page->AppendFigure(1 + i % 100, &r));
        if (i % 3 == 0) {
            const std::string record = "\x01" "A" + std::to_string(i % 1000) + std::string("\0\0", 2);
            o->SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
        }
    }
}

struct Document {
    explicit Document(int figures) {
        FillFigures(list, figures);
        bytes = WriteDocument(list);
    }
    CViewPageList list;
    plat::Bytes bytes;
};

// The document written as the canvas writes it for every read of its content (the undo
// history reads it after every edit): into the buffer of the content before the last, the
// two buffers taking turns.
void BM_WriteFigures(benchmark::State& state) {
    Document doc(int(state.range(0)));
    plat::Bytes content, spare;
    for (auto _ : state) {
        plat::Bytes written = WriteDocument(doc.list, std::move(spare));
        spare = std::move(content);
        content = std::move(written);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.bytes.size()));
    state.counters["bytes"] = double(doc.bytes.size());
}
BENCHMARK(BM_WriteFigures)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// A write into a buffer of its own, as a one-off write (a save, a copy) makes it: at 1M
// figures the system's fresh pages for the 250 MB are a third of the time.
void BM_WriteFiguresFreshBuffer(benchmark::State& state) {
    Document doc(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WriteDocument(doc.list));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.bytes.size()));
}
BENCHMARK(BM_WriteFiguresFreshBuffer)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

void BM_ReadFigures(benchmark::State& state) {
    Document doc(int(state.range(0)));
    doc.list.ResetToOnePage();
    for (auto _ : state) {
        CViewPageList copy;
        benchmark::DoNotOptimize(ReadDocument(copy, doc.bytes));
        state.PauseTiming();
        copy.ResetToOnePage();  // giving the figures back is not part of reading
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.bytes.size()));
}
BENCHMARK(BM_ReadFigures)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// The floor under reading: making the same figures (their default state, kinds set) and
// nothing else, counted against the bytes the read would take in.
void BM_ReadFloorCreateFigures(benchmark::State& state) {
    const int n = int(state.range(0));
    std::size_t size;
    {
        Document doc(n);
        size = doc.bytes.size();
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<CBaseCom>> figures;
        figures.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) figures.push_back(std::make_unique<CRichGraph>(1 + i % 100));
        benchmark::DoNotOptimize(figures.data());
        state.PauseTiming();
        figures.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_ReadFloorCreateFigures)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// The floors under writing: putting the same bytes into buffers kept as BM_WriteFigures
// keeps them, and into a new buffer each time.
void BM_WriteFloorCopyBytes(benchmark::State& state) {
    const Document doc(int(state.range(0)));
    plat::Bytes content, spare;
    for (auto _ : state) {
        spare.resize(doc.bytes.size());
        std::memcpy(spare.data(), doc.bytes.data(), spare.size());
        std::swap(spare, content);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.bytes.size()));
}
BENCHMARK(BM_WriteFloorCopyBytes)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

void BM_WriteFloorCopyBytesFreshBuffer(benchmark::State& state) {
    const Document doc(int(state.range(0)));
    for (auto _ : state) {
        plat::Bytes out(doc.bytes.size());
        std::memcpy(out.data(), doc.bytes.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.bytes.size()));
}
BENCHMARK(BM_WriteFloorCopyBytesFreshBuffer)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", MinOfRepetitions);

// Start-up to the first paint: a view made, the example document read and the window shown
// and painted, beside a bare Qt window shown and painted.
void BM_StartupToFirstPaint(benchmark::State& state) {
    QFile f(QStringLiteral(OSTRAND_RESOURCES "/") + QString::fromUtf8("示例.tpg"));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no example document");
        return;
    }
    const QByteArray data = f.readAll();
    const plat::Bytes bytes(data.begin(), data.end());
    for (auto _ : state) {
        CViewWnd view;
        view.Create(nullptr, 1, QRect(0, 0, 800, 600));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.LoadPages(bytes);
        view.show();
        view.repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_StartupBareQtWindow(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 600);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartupBareQtWindow)->Unit(benchmark::kMillisecond);

}  // namespace
