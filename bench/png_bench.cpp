// Writing a painted page as PNG: plat::EncodePngFast beside Qt's own PNG writer on the same
// image. The pages are the ones bench/compare-peers converts: a 100 x 100 grid of 7 mm
// labelled rectangles, or of circles, painted by the view at 3030 x 3030 pixels.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "engine/objects/datamanager.h"
#include "engine/view/page.h"
#include "engine/view/render_page.h"
#include "platform/png_writer.h"

#include <string>

namespace {

constexpr int kGrid = 100, kCell = 80, kShape = 70, kMargin = 10;  // 0.1 mm
constexpr int kPagePixels = 3030;

// page 0: labelled rectangles, page 1: circles.
const QImage& Page(int page) {
    static QImage pages[2];
    QImage& image = pages[page];
    if (image.isNull()) {
        CViewPageList list;
        CViewPage* p = list.ResetToOnePage();
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const int x = kMargin + i % kGrid * kCell, y = kMargin + i / kGrid * kCell;
            const CRect r{x, y, x + kShape, y + kShape};
            CBaseCom* o = p->ObjectAt(p->AppendFigure(page == 0 ? 2 : 10, &r));
            if (page == 0 && o) {
                const std::string record = "\x01" "N" + std::to_string(i) + std::string("\0\0", 2);
                o->SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
            }
        }
        PageRenderRequest request;
        request.size = QSize(kPagePixels, kPagePixels);
        image = RenderDocumentPage(WriteDocument(list), request).image;
    }
    return image;
}

// Out of line and named, so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*EncodeTimed*').
[[gnu::noinline]] std::vector<std::uint8_t> EncodeTimed(const QImage& image) { return plat::EncodePngFast(image); }

void BM_EncodePng(benchmark::State& state) {
    const QImage& image = Page(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = EncodeTimed(image);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["file_bytes"] = double(bytes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * image.width() * image.height() * 3);
}
BENCHMARK(BM_EncodePng)->ArgName("page")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_EncodePngQImageSave(benchmark::State& state) {
    const QImage& image = Page(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes = std::size_t(png.size());
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["file_bytes"] = double(bytes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * image.width() * image.height() * 3);
}
BENCHMARK(BM_EncodePngQImageSave)->ArgName("page")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
