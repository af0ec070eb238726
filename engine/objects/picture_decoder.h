#pragma once
// Turning picture file bytes into pixels, one format family per decoder. A decoder answers
// two questions: from the header alone, whether the bytes are a picture it can show and
// how large the picture is; and, when a picture is drawn, its pixels at the size drawn.
// Nothing is decoded until a picture is drawn, so a document of a few kilobytes cannot ask
// for gigabytes by naming huge pictures.
//
// A decoder for another family is a class with these operations and one line in
// FindPictureDecoder (picture_decoder.cpp). A drawing format that scales freely leaves
// PictureHeader::pixels empty and renders itself at whatever size Decode is given; one whose
// drawings can read what they are drawn on says so in ReadsDestination.

#include "engine/objects/picture.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <optional>

struct PictureHeader {
    // Natural size in 0.01 mm.
    std::int32_t widthHimetric = 0;
    std::int32_t heightHimetric = 0;
    // The pixels the file holds: decoding at a larger size gains nothing. Empty for drawings.
    QSize pixels;
};

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    virtual bool Handles(PictureFormat format) const = 0;
    // Reads only the header; false when the bytes are not a picture this decoder can show.
    virtual bool Probe(const std::uint8_t* data, std::size_t size, PictureFormat format, PictureHeader* out) const = 0;
    // The whole picture at `size` pixels (both at least 1); a null image when it cannot be
    // decoded. Transparent parts stay transparent; with a ground, the picture is drawn onto an
    // opaque image of that colour instead.
    virtual QImage Decode(const std::uint8_t* data, std::size_t size, PictureFormat format, QSize at,
                          std::optional<QRgb> ground) const = 0;
    // Whether drawing the picture reads what it is drawn on (the raster operations of a
    // drawing), so that only grounds, never transparency, show what it does. May cost a walk
    // through the whole file.
    virtual bool ReadsDestination(const std::uint8_t*, std::size_t, PictureFormat) const { return false; }
};

// The decoder for a format, or null when no decoder takes it.
const PictureDecoder* FindPictureDecoder(PictureFormat format);
