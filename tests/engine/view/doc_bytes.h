/*
 * Builds, byte by byte, the page and page-list streams that the tests read back. Small helpers
 * turn numbers and strings into byte vectors, and Cat joins them in stream order, so nesting the
 * calls mirrors the nesting of the format: properties in a record, records in a page, pages in a
 * list. The raw forms take the count or the name field from the caller, while the plain forms
 * derive them from what is passed. Fixtures combines these into a set of named sample files, with
 * a flag for those that survive a round trip.
 */
#pragma once
// Hand-made document streams for the page tests and the fixture files under tests/data.

#include <optional>
#include <string>
#include <vector>

#include "engine/view/page.h"
#include "platform/archive.h"

namespace docbytes {

using plat::Bytes;

inline Bytes U32(std::uint32_t v) {
    plat::ByteWriter w;
    w.u32(v);
    return w.take();
}
inline Bytes I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
// Low byte first, so 0x0008 becomes 08 00.
inline Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
inline Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The length counts bytes, not characters, and no terminator follows; an empty string is just a
// zero length.
inline Bytes Text(const std::string& s) { return Cat({I32(static_cast<std::int32_t>(s.size())), Str(s)}); }

// The base part of an object record; a record of class 1 is nothing more.
struct Record {
    std::int32_t version = 1;
    std::int32_t type = 1;
    std::int32_t flags = 0;
    CRect rect{};
    std::int32_t layer = 0;
    std::int32_t reserved = 0;
    std::int32_t rotation = 0;
    std::string link;
    std::optional<Bytes> props;  // property-list data; none writes the "no list" form

    // The setters return the record itself, so a temporary can be filled in one expression and
    // handed straight to BaseRecord, which copies everything out before the temporary ends.
    Record& Version(std::int32_t v) { version = v; return *this; }
    Record& Type(std::int32_t v) { type = v; return *this; }
    Record& Flags(std::int32_t v) { flags = v; return *this; }
    Record& Rect(CRect v) { rect = v; return *this; }
    Record& Layer(std::int32_t v) { layer = v; return *this; }
    Record& Reserved(std::int32_t v) { reserved = v; return *this; }
    Record& Rotation(std::int32_t v) { rotation = v; return *this; }
    Record& Link(std::string v) { link = std::move(v); return *this; }
    Record& Props(Bytes v) { props = std::move(v); return *this; }
};

inline Bytes BaseRecord(const Record& r) {
    // The length covers the property data but not the 16-bit word between them. A list that is
    // present but empty therefore writes length 0 and 0x0008, which differs from the absent form
    // with length -1 and word 0.
    Bytes props = r.props ? Cat({I32(static_cast<std::int32_t>(r.props->size())), U16(0x0008), *r.props})
                          : Cat({I32(-1), U16(0)});
    return Cat({I32(r.version), I32(r.type), I32(r.flags), I32(r.rect.left), I32(r.rect.top), I32(r.rect.right),
                I32(r.rect.bottom), I32(r.layer), I32(r.reserved), I32(r.rotation), Text(r.link), props});
}

// One keyed record of a property list.
inline Bytes Prop(std::uint16_t key, const Bytes& data) {
    // The size field has 16 bits, so the data must stay below 65536 bytes or the length written
    // would wrap.
    return Cat({U16(key), U16(static_cast<std::uint16_t>(data.size())), data});
}

// The count is written as given and not compared with the records, so a test can announce more or
// fewer than really follow.
inline Bytes PageFull(const Bytes& nameField, std::int32_t count, const std::vector<Bytes>& records,
                      std::int32_t version = 1, std::int32_t zoomX = 1000, std::int32_t zoomY = 1000) {
    return Cat({U32(DOC_MAGIC), I32(version), I32(zoomX), I32(zoomY), nameField, I32(count), Cat(records)});
}
inline Bytes Page(const std::string& name, const std::vector<Bytes>& records, std::int32_t version = 1) {
    return PageFull(Text(name), static_cast<std::int32_t>(records.size()), records, version);
}
inline Bytes PageRaw(const std::string& name, std::int32_t count, const std::vector<Bytes>& records) {
    return PageFull(Text(name), count, records);
}
inline Bytes PageName(const Bytes& nameField, const std::vector<Bytes>& records) {
    return PageFull(nameField, static_cast<std::int32_t>(records.size()), records);
}

inline Bytes ListRaw(std::int32_t count, const std::vector<Bytes>& pages, std::int32_t version = 1) {
    return Cat({U32(DOCLIST_MAGIC), I32(version), I32(count), Cat(pages)});
}
inline Bytes List(const std::vector<Bytes>& pages, std::int32_t version = 1) {
    return ListRaw(static_cast<std::int32_t>(pages.size()), pages, version);
}

struct Fixture {
    const char* file;
    Bytes bytes;
    bool complete;  // reads completely, and so writes back byte for byte
};

inline std::vector<Fixture> Fixtures() {
    // The literals are split before the digit because a hex escape takes in every hex digit after
    // it: "\xB51" would be read as one escape.
    const std::string doc1 = "\xCE\xC4\xB5\xB5" "1", doc2 = "\xCE\xC4\xB5\xB5" "2";
    const Bytes program = {1, 0, 0x10, 0, 0x20, 0, 2, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0};
    const Bytes texts = {'a', 'b', 0, 0xC4, 0xFA};
    const std::vector<Bytes> firstPage = {
        BaseRecord(Record().Rect({10, 10, 110, 110})),
        BaseRecord(Record().Flags(0x10000140).Rect({200, 150, 900, 700}).Layer(2).Rotation(450).Link(doc2)),
        BaseRecord(Record().Flags(0x0C000000).Rect({-40, 30, 60, 90}).Layer(-1).Reserved(7).Props(Cat({Prop(3, program), Prop(4, texts), Prop(5, {})}))),
        BaseRecord(Record().Rect({0, 0, 0, 50})),
    };
    // The count 4 for two-pages.tpg is given by hand and has to follow the size of firstPage.
    return {
        {"new-canvas.tpg", List({Page(doc1, {})}), true},
        {"no-pages.tpg", List({}), true},
        {"two-pages.tpg",
         List({PageFull(Text(doc1), 4, firstPage, 1, 1500, 800), Page(doc2, {BaseRecord(Record().Rect({5, 5, 6, 6}))})}),
         true},
        {"odd-zoom.tpg", List({PageFull(Text("Zoom"), 1, {BaseRecord(Record().Rect({1, 1, 2, 2}))}, 1, 0, -100)}), true},
        {"partial.tpg",
         List({Page(doc1, {BaseRecord(Record().Rect({1, 1, 2, 2})), BaseRecord(Record().Type(12)), BaseRecord(Record())}),
               Page(doc2, {})}),
         false},
    };
}

}  // namespace docbytes
