#pragma once
// Windows metafiles, both the 16-bit kind (with or without the placeable header) and the
// enhanced kind, played onto a QPainter. Qt reads neither, and pictures in documents may be
// either, so the player is ours: it keeps a GDI-like drawing state (mapping, objects, colours,
// modes, clip region, path, save stack) and turns the common records into Qt painting.
//
// Everything here reads outside bytes: every read is bounded by the bytes given, every
// allocation is checked against the bytes present, and the work of one picture is bounded.

#include <QRectF>

#include <cstddef>
#include <cstdint>

class QPainter;

namespace plat {

struct MetafileHeader {
    bool emf = false;
    int widthHimetric = 0;   // natural size in 0.01 mm
    int heightHimetric = 0;
};

// A cheap look at the first bytes: a placeable or plain 16-bit metafile header, or an
// enhanced metafile header. True does not promise the rest is well formed.
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size);

// False when the bytes are not a well-formed WMF (placeable or plain) or EMF, or when the
// picture has no size: a truncated record stream, a record size below its header or past the
// bytes, a header the format does not allow, an empty frame.
bool ReadMetafileHeader(const std::uint8_t* data, std::size_t size, MetafileHeader* out);

// Whether the picture draws with raster operations that read what they are drawn on: XOR
// and inverting pens, inverted regions, bitmaps ANDed or ORed onto the destination. Played
// onto a transparent image, such operations find nothing there; the picture has to be played
// onto what it is shown on. False for malformed bytes.
bool MetafileReadsDestination(const std::uint8_t* data, std::size_t size);

// Draws the whole picture scaled into target (in the painter's coordinates, through its
// transform and inside its clip); false, and nothing drawn, when the bytes are malformed as
// above. The painter's state is as it was afterwards.
bool PlayMetafile(const std::uint8_t* data, std::size_t size, QPainter& painter, const QRectF& target);

}  // namespace plat
