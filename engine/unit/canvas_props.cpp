#include "engine/unit/canvas_props.h"

#include <limits>

void CCanvasProps::ResetToDefaults() {
    versionRead = 0;
    versionWritten = kVersion;
    DocumentContent.clear();
    BackColor = plat::kClrDefault;
    CurrentPage = 0;
    Border = kDefaultBorder;
    AllowScroll = 1;
    DisplayScale = kDefaultScale;
    ReservedProperty = 1;
    AllowTextEdit = 1;
    AllowPopupMenu = 1;
    contentCutShort_ = false;
}

void CCanvasProps::Serialize(plat::Archive& ar) {
    if (ar.IsLoading()) {
        Load(ar.reader());
        return;
    }
    Store(ar.writer());
}

void CCanvasProps::Store(plat::ByteWriter& w) const {
    w.i32(versionWritten);
    // A document beyond what the length field can say cannot be stored; it is left out
    // rather than written with a length that lies.
    const bool fits = DocumentContent.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    w.i32(fits ? static_cast<std::int32_t>(DocumentContent.size()) : 0);
    if (fits)
        w.bytes(DocumentContent);
    w.u32(BackColor);
    w.i32(CurrentPage);
    w.i32(Border);
    w.i32(AllowScroll);
    w.i32(DisplayScale);
    w.i32(ReservedProperty);
    w.i32(AllowTextEdit);
    w.i32(AllowPopupMenu);
}

void CCanvasProps::Load(plat::ByteReader& r) {
    // Each field is taken only when all of its bytes are there.
    auto field = [&r](std::int32_t& out) {
        if (r.remaining() < 4)
            return false;
        out = r.i32();
        return true;
    };
    if (!field(versionRead))
        return;
    std::int32_t length = 0;
    if (!field(length))
        return;
    if (length > 0) {
        if (r.remaining() < static_cast<std::size_t>(length)) {
            // Whatever follows the content lies beyond the data as well.
            contentCutShort_ = true;
            return;
        }
        DocumentContent = r.bytes(static_cast<std::size_t>(length));
    }
    std::int32_t colour = 0;
    if (!field(colour))
        return;
    BackColor = static_cast<std::uint32_t>(colour);
    field(CurrentPage) && field(Border) && field(AllowScroll) && field(DisplayScale) &&
        field(ReservedProperty) && field(AllowTextEdit) && field(AllowPopupMenu);
}

plat::Bytes CCanvasProps::StoredBlock() const {
    plat::ByteWriter w;
    Store(w);
    return w.take();
}

void CCanvasProps::LoadStoredBlock(const std::uint8_t* data, std::size_t size) {
    ResetToDefaults();
    if (!data || size < 1)
        return;
    plat::ByteReader r(data, size);
    plat::Archive ar(r);
    Serialize(ar);
}
