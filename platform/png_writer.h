#pragma once
// A PNG writer made for speed: whole pages of diagram are mostly flat colour, and the
// general encoder spends most of a render's fixed cost trying filters and compressing
// hard. This one writes 8-bit RGB rows unfiltered and deflates them at the fastest level
// with run-length matching, which still shrinks flat areas to almost nothing. The file is
// an ordinary PNG.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace plat {

// The image's colours (alpha dropped) as PNG bytes; empty when the image is null.
std::vector<std::uint8_t> EncodePngFast(const QImage& image);
// Writes EncodePngFast's bytes to path; false when the image is null or the file cannot
// be written completely.
bool SavePngFast(const QImage& image, const QString& path);

}  // namespace plat
