// A figure outline's polygon made into a region by our scan (plat::PolygonToRegion) beside
// Qt's (QRegion(QPolygon)), which gives the same rectangles: the outline of a 7 mm ellipse
// at 100 %, flattened as the view flattens curves, 26 scanlines and 2 crossings each.
#include <benchmark/benchmark.h>

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include "platform/polygon_region.h"

namespace {

QPolygon FigureOutline() {
    QPainterPath path;
    path.addEllipse(100, 200, 26, 26);
    QPolygon p = path.toSubpathPolygons().at(0).toPolygon();
    p << p.first();
    return p;
}

void BM_PolygonRegionOurs(benchmark::State& state) {
    const QPolygon p = FigureOutline();
    for (auto _ : state) benchmark::DoNotOptimize(plat::PolygonToRegion(p.constData(), std::size_t(p.size()), true));
}
BENCHMARK(BM_PolygonRegionOurs);

void BM_PolygonRegionQt(benchmark::State& state) {
    const QPolygon p = FigureOutline();
    for (auto _ : state) benchmark::DoNotOptimize(QRegion(p, Qt::OddEvenFill));
}
BENCHMARK(BM_PolygonRegionQt);

}  // namespace
