/*
 * Each record opens with a 16-bit tag and a 32-bit byte count, and a wrong tag on load throws an
 * archive exception before the object changes. Storing and loading walk the same fields in the
 * same order, so a change to one side needs its match on the other. The drawing calls return
 * false.
 */
#pragma once
// PLACEHOLDER until the picture classes arrive: the records of CPic and CPCXPic kept byte
// for byte, nothing drawn. Remove this file when engine/objects/picture.h is in.

#include "platform/archive.h"
#include "platform/dc.h"
#include "platform/gditypes.h"

#include <cstdint>

constexpr std::uint16_t PIC_TAG = 0x4947;
constexpr std::uint16_t PCXPIC_TAG = 0x5058;

struct PictureDrawParams {
    plat::Dc* dc = nullptr;
    plat::Colour background = 0x7FFFFFFF;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    plat::Rect clip;
    std::int32_t srcX = 0, srcY = 0;
    std::int32_t srcWidth = 0, srcHeight = 0;
    std::int32_t zoomX = 0, zoomY = 0;
    std::int32_t placement = 0;
    std::uint32_t rop = 0;
};

class CPic {
public:
    void Clear() { bytes_.clear(); }
    bool HasBytes() const { return !bytes_.empty(); }
    bool Draw(const PictureDrawParams&) const { return false; }
    void Serialize(plat::Archive& ar) {
        if (ar.IsStoring()) {
            ar.writer().u16(PIC_TAG);
            ar.writer().u32(static_cast<std::uint32_t>(bytes_.size()));
            // With three bytes held, the record is 2 + 4 + 3 = 9 bytes long.
            ar.writer().bytes(bytes_);
            return;
        }
        if (ar.reader().u16() != PIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic);
        const std::uint32_t n = ar.reader().u32();
        bytes_ = ar.reader().bytes(n);
    }

private:
    plat::Bytes bytes_;
};

class CPCXPic {
public:
    void Clear() { bits_.clear(); }
    bool Draw(plat::Dc&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) const { return false; }
    void Serialize(plat::Archive& ar) {
        if (ar.IsStoring()) {
            ar.writer().u16(PCXPIC_TAG);
            ar.writer().u32(static_cast<std::uint32_t>(bits_.size()));
            // Without bits the record ends at its zero count; the size is left out too, which the
            // early return on loading relies on.
            if (!bits_.empty()) {
                ar.writer().i32(width_);
                ar.writer().i32(height_);
                ar.writer().bytes(bits_);
            }
            return;
        }
        if (ar.reader().u16() != PCXPIC_TAG) plat::ThrowArchive(plat::ArchiveException::Generic);
        const std::uint32_t n = ar.reader().u32();
        bits_.clear();
        // width_ and height_ keep their earlier values here. Storing skips them as long as bits_
        // is empty.
        if (n == 0) return;
        width_ = ar.reader().i32();
        height_ = ar.reader().i32();
        bits_ = ar.reader().bytes(n);
    }

private:
    plat::Bytes bits_;
    std::int32_t width_ = 0, height_ = 0;
};

class CCtPic {
public:
    bool DrawGradient(plat::Dc&, const plat::Rect&, const plat::Rect*, std::int32_t, const plat::Colour*,
                      std::int32_t, std::uint32_t) {
        return false;
    }
};
