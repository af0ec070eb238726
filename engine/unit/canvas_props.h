#pragma once
// The configuration of one canvas unit and its stored form, the block the runtime keeps in
// the window design data and hands back when it creates the unit again.

#include <cstddef>
#include <cstdint>

#include "platform/archive.h"
#include "platform/ui/colorref.h"

class CCanvasProps {
public:
    CCanvasProps() { ResetToDefaults(); }

    void ResetToDefaults();
    // Storing writes the block; loading reads it over the defaults and stops quietly where
    // the data ends, so a short or damaged block never fails: whatever was not read whole
    // keeps its default.
    void Serialize(plat::Archive& ar);

    // The stored form, sized exactly.
    plat::Bytes StoredBlock() const;
    // Defaults, then the block when there is one (none or size < 1: defaults only).
    void LoadStoredBlock(const std::uint8_t* data, std::size_t size);

    // True after a load whose block announced content bytes that it did not hold; the
    // content is then left empty, since a cut document is not one the unit can show.
    bool ContentCutShort() const { return contentCutShort_; }

    static constexpr std::int32_t kVersion = 1;
    static constexpr std::int32_t kDefaultBorder = 3;
    static constexpr std::int32_t kDefaultScale = 100;

    std::int32_t versionRead = 0;  // kept as read, never used
    std::int32_t versionWritten = kVersion;
    plat::Bytes DocumentContent;
    std::uint32_t BackColor = plat::kClrDefault;
    std::int32_t CurrentPage = 0;
    std::int32_t Border = kDefaultBorder;
    std::int32_t AllowScroll = 1;
    std::int32_t DisplayScale = kDefaultScale;
    std::int32_t ReservedProperty = 1;
    std::int32_t AllowTextEdit = 1;
    std::int32_t AllowPopupMenu = 1;

private:
    void Store(plat::ByteWriter& w) const;
    void Load(plat::ByteReader& r);

    bool contentCutShort_ = false;
};
