// gridgen: writes the benchmark diagram as a document: a grid of predefined figures, one per
// cell, in the order bench/compare-peers writes the same shapes for the peers.
//   gridgen OUT.tpg KIND COLUMNS ROWS CELL SHAPE MARGIN [LABELS]
// KIND is a predefined figure index, CELL, SHAPE and MARGIN are in 0.1 mm, and LABELS (1)
// puts "Nn" (the figure's number) in every figure.
//   gridgen check IMAGE.png COLUMNS ROWS CELL SHAPE
// counts the grid's shapes that show in a converted image: the drawn part of the image is
// taken as the grid's extent, and a shape shows when the line through its middle meets dark
// pixels near both of its sides. Prints the count and fails unless every shape shows.
#include <QFile>
#include <QImage>

#include "engine/objects/datamanager.h"
#include "engine/view/page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Dark(QRgb c) { return qAlpha(c) > 128 && qGray(c) < 160; }

int Check(int argc, char** argv) {
    if (argc < 7) return 2;
    QImage image(QString::fromLocal8Bit(argv[2]));
    const int columns = std::atoi(argv[3]), rows = std::atoi(argv[4]), cell = std::atoi(argv[5]),
              shape = std::atoi(argv[6]);
    if (image.isNull() || columns <= 0 || rows <= 0 || cell <= 0 || shape <= 0 || shape > cell) {
        std::fprintf(stderr, "gridgen check: no image or sizes out of range\n");
        return 2;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (Dark(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0) {
        std::printf("0\n");
        return 1;
    }
    // The grid spans (columns - 1) cells and one shape across.
    const double spanX = double(columns - 1) * cell + shape, spanY = double(rows - 1) * cell + shape;
    const double sx = (right - left + 1) / spanX, sy = (bottom - top + 1) / spanY;
    int shown = 0;
    for (int i = 0; i < columns * rows; ++i) {
        const double x0 = left + (i % columns) * cell * sx, y0 = top + (i / columns) * cell * sy;
        const int y = std::clamp(int(y0 + shape * sy / 2), 0, image.height() - 1);
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const double w = shape * sx, band = std::max(2.0, w * 0.2);
        auto dark = [&](double from, double to) {
            for (int x = std::max(0, int(from)); x <= std::min(image.width() - 1, int(to)); ++x)
                if (Dark(row[x])) return true;
            return false;
        };
        if (dark(x0 - band, x0 + band) && dark(x0 + w - band, x0 + w + band)) ++shown;
    }
    std::printf("%d\n", shown);
    return shown == columns * rows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "check") return Check(argc, argv);
    if (argc < 8) {
        std::fprintf(stderr, "usage: gridgen OUT.tpg KIND COLUMNS ROWS CELL SHAPE MARGIN [LABELS]\n");
        return 2;
    }
    const int kind = std::atoi(argv[2]), columns = std::atoi(argv[3]), rows = std::atoi(argv[4]),
              cell = std::atoi(argv[5]), shape = std::atoi(argv[6]), margin = std::atoi(argv[7]);
    const bool labels = argc > 8 && std::atoi(argv[8]) != 0;
    if (columns <= 0 || rows <= 0 || columns > 2000 || rows > 2000 || cell <= 0 || shape <= 0 || cell > 10000 ||
        shape > cell || margin < 0 || margin > 10000) {
        std::fprintf(stderr, "gridgen: sizes out of range\n");
        return 2;
    }
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    for (int i = 0; i < columns * rows; ++i) {
        const int x = margin + i % columns * cell, y = margin + i / columns * cell;
        const CRect r{x, y, x + shape, y + shape};
        CBaseCom* o = page->ObjectAt(page->AppendFigure(kind, &r));
        if (labels && o) {
            const std::string record = "\x01" "N" + std::to_string(i) + std::string("\0\0", 2);
            o->SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size()));
        }
    }
    const plat::Bytes bytes = WriteDocument(list);
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "gridgen: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
