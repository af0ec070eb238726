#pragma once
// Writers of small hand-made metafiles for the tests: records are given field by field in
// the order the file stores them, and the writers add the headers, sizes and the end record.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mftest {

struct Bytes : std::vector<std::uint8_t> {
    using std::vector<std::uint8_t>::vector;
    Bytes& u8(unsigned v) {
        push_back(std::uint8_t(v));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& i16(int v) { return u16(unsigned(std::uint16_t(std::int16_t(v)))); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    Bytes& f32(float v) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        __builtin_memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    Bytes& raw(const std::string& s) {
        insert(end(), s.begin(), s.end());
        return *this;
    }
    Bytes& append(const Bytes& b) {
        insert(end(), b.begin(), b.end());
        return *this;
    }
};

// A 16-bit metafile. Word arguments are written as given (most records store theirs last
// argument first, so a Rectangle's words are bottom, right, top, left).
class Wmf {
public:
    Wmf& Rec(std::uint16_t func, std::initializer_list<int> words) {
        Bytes p;
        for (int w : words) p.i16(w);
        return Rec(func, p);
    }
    Wmf& Rec(std::uint16_t func, Bytes params) {
        if (params.size() % 2) params.u8(0);
        const std::uint32_t words = 3 + std::uint32_t(params.size() / 2);
        body_.u32(words).u16(func).append(params);
        if (words > maxRecord_) maxRecord_ = words;
        return *this;
    }
    // Whole file: optional placeable header with its box and units per inch.
    Bytes Placeable(int left, int top, int right, int bottom, int inch, int objects = 8) const {
        Bytes b;
        b.u32(0x9AC6CDD7).u16(0).i16(left).i16(top).i16(right).i16(bottom).u16(unsigned(inch)).u32(0);
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < b.size(); i += 2) sum ^= std::uint16_t(b[i] | (b[i + 1] << 8));
        b.u16(sum);
        return b.append(Plain(objects));
    }
    // The same file as some drawing programs write it: the size in the 16-bit header counts
    // the 22 bytes of the placeable header as well.
    Bytes PlaceableSizedWithItsHeader(int left, int top, int right, int bottom, int inch, int objects = 8) const {
        Bytes b = Placeable(left, top, right, bottom, inch, objects);
        constexpr std::size_t kSize = 22 + 6;
        std::uint32_t words = std::uint32_t(b[kSize]) | std::uint32_t(b[kSize + 1]) << 8 |
                              std::uint32_t(b[kSize + 2]) << 16 | std::uint32_t(b[kSize + 3]) << 24;
        words += 11;
        for (std::size_t i = 0; i < 4; ++i) b[kSize + i] = std::uint8_t(words >> (8 * i));
        return b;
    }
    Bytes Plain(int objects = 8) const {
        Bytes records = body_;
        records.u32(3).u16(0);  // end of file
        Bytes b;
        const std::uint32_t words = 9 + std::uint32_t(records.size() / 2);
        b.u16(1).u16(9).u16(0x0300).u32(words).u16(unsigned(objects)).u32(maxRecord_).u16(0);
        return b.append(records);
    }

private:
    Bytes body_;
    std::uint32_t maxRecord_ = 3;
};

// A 24-bit device-independent bitmap (header and rows, bottom row first) of w x h pixels,
// given top row first as 0x00RRGGBB.
inline Bytes Dib24(int w, int h, std::initializer_list<std::uint32_t> topDown) {
    const int stride = (w * 3 + 3) / 4 * 4;
    Bytes b;
    b.u32(40).i32(w).i32(h).u16(1).u16(24).u32(0).u32(std::uint32_t(stride * h)).i32(0).i32(0).u32(0).u32(0);
    const std::vector<std::uint32_t> px(topDown);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = px[std::size_t(y * w + x)];
            b.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
        }
        for (int pad = w * 3; pad < stride; ++pad) b.u8(0);
    }
    return b;
}

// A 40-unit square picture at 96 units per inch drawn with raster operations that read what
// is under them, one per quadrant: top left, a red square put in through a mask the usual
// way (the mask ANDed in, then the image ORed); top right, a red fill with an XOR pen; bottom
// left, the destination inverted; bottom right, nothing. On a destination D it shows red,
// D ^ red, ~D and D.
inline Wmf RasterOpQuadrants() {
    constexpr std::uint32_t kSrcAnd = 0x008800C6, kSrcPaint = 0x00EE0086, kDstInvert = 0x00550009;
    auto stretch = [](std::uint32_t rop, const Bytes& dib) {
        return Bytes().u32(rop).u16(0).i16(2).i16(2).i16(0).i16(0).i16(40).i16(40).i16(0).i16(0).append(dib);
    };
    Wmf w;
    w.Rec(0x0F43, stretch(kSrcAnd, Dib24(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF})));    // StretchDIBits
    w.Rec(0x0F43, stretch(kSrcPaint, Dib24(2, 2, {0xFF0000, 0x000000, 0x000000, 0x000000})));
    w.Rec(0x061D, Bytes().u32(kDstInvert).i16(20).i16(20).i16(20).i16(0));                      // PatBlt
    w.Rec(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0)).Rec(0x012D, {0});                         // null pen
    w.Rec(0x02FC, Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {1});                         // red brush
    w.Rec(0x0104, {7}).Rec(0x041B, {20, 40, 0, 20});                                             // XOR, Rectangle
    return w;
}

// An enhanced metafile: records are type and payload (everything after type and size).
class Emf {
public:
    Emf& Rec(std::uint32_t type, Bytes payload) {
        while (payload.size() % 4) payload.u8(0);
        body_.u32(type).u32(8 + std::uint32_t(payload.size())).append(payload);
        ++records_;
        return *this;
    }
    Emf& Rec(std::uint32_t type, std::initializer_list<std::int32_t> dwords) {
        Bytes p;
        for (std::int32_t d : dwords) p.i32(d);
        return Rec(type, p);
    }
    // frame in 0.01 mm; the reference device is devW x devH pixels over mmW x mmH mm.
    Bytes File(int l, int t, int r, int b, int devW, int devH, int mmW, int mmH, int handles = 8) const {
        Bytes records = body_;
        records.u32(14).u32(20).u32(0).u32(16).u32(20);  // end of file
        Bytes h;
        const std::uint32_t total = 88 + std::uint32_t(records.size());
        h.u32(1).u32(88);
        h.i32(0).i32(0).i32(devW - 1).i32(devH - 1);  // bounds
        h.i32(l).i32(t).i32(r).i32(b);                 // frame
        h.u32(0x464D4520).u32(0x10000).u32(total).u32(std::uint32_t(records_ + 2));
        h.u16(unsigned(handles)).u16(0).u32(0).u32(0).u32(0);
        h.i32(devW).i32(devH).i32(mmW).i32(mmH);
        return h.append(records);
    }

private:
    Bytes body_;
    int records_ = 0;
};

}  // namespace mftest
