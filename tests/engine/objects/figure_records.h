#pragma once
// Object records of the rectangle branch built byte by byte, independently of the code
// under test: the base part, the attributes of a new rectangle figure, property records.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/coords.h"

namespace figrec {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline Bytes I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}
inline Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes Cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Little-endian 16-bit words, as drawing programs and adjusters are stored.
inline Bytes Words(std::initializer_list<std::uint16_t> words) {
    Bytes out;
    for (std::uint16_t w : words) {
        const Bytes b = U16(w);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// One keyed record of a property list.
inline Bytes Prop(std::uint16_t key, const Bytes& data) {
    return Cat({U16(key), U16(static_cast<std::uint16_t>(data.size())), data});
}

struct Base {
    Base(std::int32_t type_ = 2, std::int32_t flags_ = 0x3F, CRect rect_ = {}, std::int32_t layer_ = 0,
         std::int32_t rotation_ = 0, std::optional<Bytes> props_ = std::nullopt)
        : type(type_), flags(flags_), rect(rect_), layer(layer_), rotation(rotation_), props(std::move(props_)) {}
    std::int32_t type = 2;
    std::int32_t flags = 0x3F;
    CRect rect{};
    std::int32_t layer = 0;
    std::int32_t rotation = 0;
    std::optional<Bytes> props;  // the list's data; none: no list
};

inline Bytes BasePart(const Base& b) {
    const Bytes list = b.props ? Cat({I32(static_cast<std::int32_t>(b.props->size())), U16(0x0008), *b.props})
                               : Cat({I32(-1), U16(0)});
    return Cat({I32(1), I32(b.type), I32(b.flags), I32(b.rect.left), I32(b.rect.top), I32(b.rect.right),
                I32(b.rect.bottom), I32(b.layer), I32(0), I32(b.rotation), I32(0), list});
}

// The attributes of a new rectangle figure: round-capped 0.5-point black line, no shadow,
// default fill, no gradient, no picture, 宋体, black text, default alignment, reserved zeros.
inline Bytes DefaultAttributes() {
    return Cat({Hex("00 00 00 00  01 00 00 00  05 00 00 00  00 00 00 00  00 00 00 00  14 00 00 00  C0 C0 C0 00 "
                    "00 00 00 00  00 00 00 00  00 00 00 00  0A 00 00 00  00 00 00 00"),
                Hex("47 49  00 00 00 00"),
                Hex("E0 FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 01 07 00 02 00 "
                    "CB CE CC E5  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                    "00 00"),
                Hex("00 00 00 00  00 00  00 00"), Bytes(40, 0)});
}

// Base part and default attributes: a whole CRectCom record, or the head of a subclass's.
inline Bytes RectRecord(const Base& b) { return Cat({BasePart(b), DefaultAttributes()}); }

}  // namespace figrec
