// Pictures: reading them reads only their headers, and drawing one again is a cache hit,
// not a decode. A photograph drawn small decodes small.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "engine/objects/picture.h"
#include "engine/objects/picture_cache.h"
#include "platform/dc.h"
#include "tests/platform/metafile_fixtures.h"

namespace {

plat::Bytes Jpeg(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return plat::Bytes(out.begin(), out.end());
}

const plat::Bytes& Photo() {
    static const plat::Bytes photo = Jpeg(2400, 1600);
    return photo;
}

void Draw(const CPic& pic, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    plat::Dc dc(image);
    PictureDrawParams p;
    p.dc = &dc;
    p.width = p.height = size;
    pic.Draw(p);
}

void BM_ReadPicture(benchmark::State& state) {
    for (auto _ : state) {
        CPic pic;
        benchmark::DoNotOptimize(pic.SetFileBytes(Photo()));
    }
}
BENCHMARK(BM_ReadPicture);

void BM_DrawPictureAgain(benchmark::State& state) {
    CPic pic;
    pic.SetFileBytes(Photo());
    Draw(pic, 200);
    for (auto _ : state) Draw(pic, 200);
}
BENCHMARK(BM_DrawPictureAgain);

// A drawing drawn again, stretched onto the destination: one of plain shapes, and one whose
// raster operations read the destination and is drawn from its two cached layers.
void BM_DrawDrawingAgain(benchmark::State& state) {
    mftest::Wmf shapes;
    shapes.Rec(0x02FC, mftest::Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {0});
    shapes.Rec(0x041B, {20, 40, 0, 20}).Rec(0x0418, {40, 20, 20, 0});
    const mftest::Bytes file =
        state.range(0) ? mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96) : shapes.Placeable(0, 0, 40, 40, 96);
    CPic pic;
    pic.SetFileBytes(plat::Bytes(file.begin(), file.end()));
    Draw(pic, 200);
    for (auto _ : state) Draw(pic, 200);
    state.SetLabel(pic.ReadsDestination() ? "reads the destination" : "plain");
}
BENCHMARK(BM_DrawDrawingAgain)->Arg(0)->Arg(1);

// The cache emptied each round, so each round decodes: small sizes take a fraction of the time.
void BM_DecodePictureAtSize(benchmark::State& state) {
    CPic pic;
    pic.SetFileBytes(Photo());
    int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PictureCache::Instance().Clear();
        Draw(pic, size);
    }
}
BENCHMARK(BM_DecodePictureAtSize)->Arg(100)->Arg(400)->Arg(1600);

}  // namespace
