#pragma once
// A PNG writer made for speed: whole pages of diagram are mostly flat colour, and the
// general encoder spends most of a render's fixed cost trying filters and compressing
// hard. This one writes 8-bit RGB rows unfiltered and compresses them with its own deflate
// coder, which only refers back to the previous pixel, the pixel above, or the last place
// an earlier pair of pixels was seen (found by comparing pixels, never by searching), and
// codes the rest as literals under a Huffman code made for each block. The file is an
// ordinary PNG.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace plat {

// The image's colours (alpha dropped) as PNG bytes; empty when the image is null.
std::vector<std::uint8_t> EncodePngFast(const QImage& image);
// The same, with the image data split into chunks of at most maxIdatBytes (at most 2^31 - 1;
// the one above uses 1 MiB); empty also when maxIdatBytes is 0.
std::vector<std::uint8_t> EncodePngFast(const QImage& image, std::size_t maxIdatBytes);
// Writes EncodePngFast's bytes to path; false when the image is null or the file cannot
// be written completely.
bool SavePngFast(const QImage& image, const QString& path);

}  // namespace plat
