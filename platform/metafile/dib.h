#pragma once
// Device-independent bitmaps as metafile records carry them, turned into images.

#include "platform/gditypes.h"
#include "platform/metafile/records.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plat::mf {

// ================================================================ bitmaps

struct DibInfo {
    int width = 0;
    int height = 0;  // rows, positive
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    int colours = 0;           // entries of the colour table
    std::size_t tableOff = 0;  // where the table starts in the info block
    int entryBytes = 4;
    bool core = false;
    std::size_t infoSize = 0;  // header, masks and table
};

// The bitmap header of a device-independent bitmap: only sizes and layouts we can turn into
// pixels, with the table present in info.
std::optional<DibInfo> ReadDibInfo(Span info, int usage);

// The pixels, top row first: indexed (with its table) up to 8 bits per pixel, RGB32 above.
// No value when the bits are fewer than the header says.
std::optional<QImage> DecodeDib(const DibInfo& d, Span info, Span bits, const std::vector<Colour>& palette);

// A bitmap packed as header, table and bits in one block, as 16-bit records carry it.
std::optional<QImage> DecodePackedDib(Span packed, int usage, const std::vector<Colour>& palette, DibInfo* infoOut = nullptr);

}  // namespace plat::mf
