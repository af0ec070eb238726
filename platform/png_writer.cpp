#include "platform/png_writer.h"

#include "platform/safe_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The deflate stream is our own, made for pages of diagram: most rows are the row above
// again, most of the rest is runs of one colour, and what is left (labels, outlines) mostly
// repeats a figure a few dozen pixels to the left or a few rows up. So the encoder looks for
// three kinds of match only, all by comparing 32-bit pixels straight from the image: the
// previous pixel (distance 3), the pixel above (distance one row), and the place where the
// same pair of pixels was last seen (one hash table lookup, only where a literal would go).
// It never searches the window further. What is left is written as literal bytes under a
// Huffman code fitted to each block. The bytes the stream stands for are filter type 0 and
// the pixels' red, green and blue, as before.

namespace plat {
namespace {

static_assert(std::endian::native == std::endian::little, "the bit writer stores words as little-endian bytes");

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
constexpr std::uint32_t kNoPixel = 0xFFFFFFFFu;  // never equal to a masked pixel
constexpr std::size_t kWindow = 32768;           // deflate's farthest distance
constexpr int kMaxMatch = 258;
constexpr int kMinUpRun = 3;  // a reference to the row above costs about as much as two literal pixels
constexpr std::size_t kBlockTokens = std::size_t(1) << 16;
constexpr std::size_t kMaxTokenBytes = 6;  // a token takes at most 48 bits
constexpr std::size_t kMaxHeaderBytes = 1024;

// ---- tokens ----------------------------------------------------------------------------------
// A block's tokens are gathered first, so that its Huffman code can be fitted to it.
// 0x00RRGGBB is a literal pixel (three literal bytes), kByteToken | b one literal byte, and
// kMatchToken | distance symbol << 24 | (distance - 1) << 9 | length a back-reference.
constexpr std::uint32_t kByteToken = 1u << 30;
constexpr std::uint32_t kMatchToken = 2u << 30;

constexpr int kLitCodes = 286, kDistCodes = 30, kLenCodeCodes = 19;
constexpr int kFixedLitCodes = 288;  // the fixed code is made over two more, never used
constexpr int kEndOfBlock = 256;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code lengths of its code-length code.
constexpr std::array<std::uint8_t, kLenCodeCodes> kLenCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

struct LengthSymbols {
    std::array<std::uint8_t, kMaxMatch + 1> of{};  // length 3..258 -> index into kLengthBase
    constexpr LengthSymbols() {
        for (int len = 3; len <= kMaxMatch; ++len) {
            int s = 0;
            while (s + 1 < 29 && kLengthBase[std::size_t(s) + 1] <= len) ++s;
            of[std::size_t(len)] = std::uint8_t(s);
        }
    }
};
constexpr LengthSymbols kLengthSymbols;

inline int DistSymbol(unsigned distance) {
    const unsigned v = distance - 1;
    if (v < 4) return int(v);
    const int top = std::bit_width(v) - 1;
    return 2 * top + int((v >> (top - 1)) & 1);
}

// ---- Huffman codes --------------------------------------------------------------------------

// Code lengths of at most maxBits for the symbols with a nonzero count. When the best code is
// too deep the counts are halved (keeping them nonzero) and the code made again: the code is
// a little worse only for blocks that were that skewed anyway.
void HuffmanLengths(const std::uint32_t* counts, int n, int maxBits, std::uint8_t* lengths) {
    std::array<std::uint32_t, kLitCodes> weight{};
    std::array<std::uint16_t, kLitCodes> symbol{};
    int m = 0;
    for (int s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (counts[s]) {
            weight[std::size_t(m)] = counts[s];
            symbol[std::size_t(m++)] = std::uint16_t(s);
        }
    }
    if (m == 0) return;
    if (m == 1) {
        lengths[symbol[0]] = 1;
        return;
    }
    std::array<std::uint64_t, 2 * kLitCodes> node{};  // weight; leaves first in weight order, then internal nodes
    std::array<std::uint16_t, 2 * kLitCodes> parent{};
    std::array<std::uint16_t, 2 * kLitCodes> depth{};
    for (;;) {
        std::array<std::uint16_t, kLitCodes> order{};
        for (int i = 0; i < m; ++i) order[std::size_t(i)] = std::uint16_t(i);
        std::sort(order.begin(), order.begin() + m, [&](std::uint16_t a, std::uint16_t b) {
            return weight[a] != weight[b] ? weight[a] < weight[b] : symbol[a] < symbol[b];
        });
        for (int i = 0; i < m; ++i) node[std::size_t(i)] = weight[order[std::size_t(i)]];
        // Two queues: the sorted leaves and the internal nodes, which are made in weight order.
        int leaf = 0, inner = m, made = m;
        auto take = [&]() {
            if (leaf < m && (inner == made || node[std::size_t(leaf)] <= node[std::size_t(inner)])) return leaf++;
            return inner++;
        };
        for (int k = 0; k < m - 1; ++k) {
            const int a = take(), b = take();
            node[std::size_t(made)] = node[std::size_t(a)] + node[std::size_t(b)];
            parent[std::size_t(a)] = parent[std::size_t(b)] = std::uint16_t(made);
            ++made;
        }
        depth[std::size_t(made - 1)] = 0;
        int deepest = 0;
        for (int i = made - 2; i >= 0; --i) {
            depth[std::size_t(i)] = std::uint16_t(depth[parent[std::size_t(i)]] + 1);
            if (i < m) deepest = std::max<int>(deepest, depth[std::size_t(i)]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < m; ++i) lengths[symbol[order[std::size_t(i)]]] = std::uint8_t(depth[std::size_t(i)]);
            return;
        }
        for (int i = 0; i < m; ++i) weight[std::size_t(i)] = (weight[std::size_t(i)] >> 1) | 1;
    }
}

// Canonical codes for the lengths, bit-reversed, since deflate sends Huffman codes from
// their first bit while the bit writer fills bytes from the lowest bit.
void CanonicalCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
    std::array<int, 16> count{};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    std::array<int, 16> next{};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[std::size_t(bits) - 1]) << 1;
        next[std::size_t(bits)] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) {
            codes[s] = 0;
            continue;
        }
        const unsigned c = unsigned(next[std::size_t(len)]++);
        unsigned r = 0;
        for (int i = 0; i < len; ++i) r |= ((c >> i) & 1u) << (len - 1 - i);
        codes[s] = std::uint16_t(r);
    }
}

// ---- bits ------------------------------------------------------------------------------------

// Writes bits from the lowest up. Flush stores 8 bytes and advances by the whole ones, so the
// buffer must have 8 bytes to spare, and at most 56 bits may be put between flushes.
struct BitWriter {
    std::uint8_t* out = nullptr;
    std::uint64_t bits = 0;
    unsigned count = 0;
    void Put(std::uint64_t value, unsigned n) {
        bits |= value << count;
        count += n;
    }
    void Flush() {
        std::memcpy(out, &bits, 8);
        const unsigned bytes = count >> 3;
        out += bytes;
        bits >>= bytes * 8;  // bytes <= 7, since count < 64
        count &= 7;
    }
    void PutFlush(std::uint64_t value, unsigned n) {
        Put(value, n);
        Flush();
    }
};

// ---- Adler-32 --------------------------------------------------------------------------------
// The checksum is of the filtered rows, which are never laid out as bytes. A row's share of it
// depends only on the row's own bytes: with a and b the sums before the row's n bytes d1..dn,
//   a' = a + sum(d),  b' = b + n a + sum((n - i + 1) di),
// so a row equal to the one above costs nothing, and the others are summed from the pixels.

constexpr std::uint32_t kAdlerModulus = 65521;

struct RowSums {
    std::uint32_t sum = 0;       // sum of the row's bytes, mod 65521
    std::uint32_t weighted = 0;  // sum of (n - i + 1) di, mod 65521
};

// Of a run of at most 2^16 pixels: the sum of their red, green and blue bytes, and the
// same bytes weighted by their place in the run's bytes: 3x for red, 3x + 1 for green and
// 3x + 2 for blue of pixel x.
struct PixelSums {
    std::uint64_t sum = 0, placed = 0;
};
constexpr std::size_t kSumPixels = std::size_t(1) << 16;

PixelSums SumPixels(const std::uint32_t* p, std::size_t count) {
    PixelSums s;
    std::size_t x = 0;
#if defined(__SSE2__)
    // Eight pixels a step. psadbw adds up the bytes of each half of a register, pmaddwd
    // weights the bytes (alpha by 0) with their places within the step, 3k + 2, 3k + 1 and 3k
    // for blue, green and red of pixel k; the step's own place, 24 j for step j, comes from
    // the steps' sums c_j as sum(j c_j) = J sum(c) - sum of the running totals.
    const __m128i rgbMask = _mm_set1_epi32(std::int32_t(kRgbMask));
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_setr_epi16(2, 1, 0, 0, 5, 4, 3, 0), w1 = _mm_setr_epi16(8, 7, 6, 0, 11, 10, 9, 0);
    const __m128i w2 = _mm_setr_epi16(14, 13, 12, 0, 17, 16, 15, 0), w3 = _mm_setr_epi16(20, 19, 18, 0, 23, 22, 21, 0);
    __m128i total = zero, running = zero, placed = zero;  // 64-bit lanes, 64-bit lanes, 32-bit lanes
    const std::size_t steps = count / 8;
    for (std::size_t j = 0; j < steps; ++j) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * j + 4));
        const __m128i sums = _mm_add_epi64(_mm_sad_epu8(_mm_and_si128(a, rgbMask), zero),
                                           _mm_sad_epu8(_mm_and_si128(b, rgbMask), zero));
        total = _mm_add_epi64(total, sums);
        running = _mm_add_epi64(running, total);
        const __m128i pa = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), w1));
        const __m128i pb = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), w2),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), w3));
        placed = _mm_add_epi32(placed, _mm_add_epi32(pa, pb));  // at most 2^13 steps of 4 x 2 x 255 x 23
    }
    alignas(16) std::uint64_t t[2], r[2];
    alignas(16) std::uint32_t q[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), total);
    _mm_store_si128(reinterpret_cast<__m128i*>(r), running);
    _mm_store_si128(reinterpret_cast<__m128i*>(q), placed);
    s.sum = t[0] + t[1];
    s.placed = 24 * (steps * s.sum - (r[0] + r[1])) + std::uint64_t(q[0]) + q[1] + q[2] + q[3];
    x = steps * 8;
#endif
    for (; x < count; ++x) {
        const std::uint32_t v = p[x];
        const std::uint64_t red = (v >> 16) & 0xFF, green = (v >> 8) & 0xFF, blue = v & 0xFF;
        s.sum += red + green + blue;
        s.placed += 3 * x * (red + green + blue) + green + 2 * blue;
    }
    return s;
}

RowSums SumRow(const std::uint32_t* p, std::size_t w) {
    // Row bytes: filter byte 0 at i = 1, then red, green and blue of pixel x at 2 + 3x, 3 + 3x
    // and 4 + 3x, whose weights n - i + 1 are n - 1 less their place as PixelSums counts it.
    const std::uint64_t m = kAdlerModulus;
    std::uint64_t sum = 0, placed = 0;
    for (std::size_t x0 = 0; x0 < w; x0 += kSumPixels) {
        const PixelSums s = SumPixels(p + x0, std::min(kSumPixels, w - x0));
        placed = (placed + s.placed % m + (3 * x0 % m) * (s.sum % m)) % m;
        sum = (sum + s.sum) % m;
    }
    const std::uint64_t n1 = (std::uint64_t(w) * 3) % m;  // n - 1
    RowSums r;
    r.sum = std::uint32_t(sum);
    r.weighted = std::uint32_t((n1 * sum + m - placed) % m);
    return r;
}

// ---- pixel runs ------------------------------------------------------------------------------

// Both compare whole pixels first, alpha included, and look again without alpha only where
// that fails: opaque images, which are most, never need the second look.

// How many pixels from p[0] on, at most count, have the colour c (alpha dropped).
inline std::size_t RunOf(const std::uint32_t* p, std::size_t count, std::uint32_t c) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(std::int32_t(kRgbMask));
    const __m128i opaque = _mm_set1_epi32(std::int32_t(c | ~kRgbMask));
    const __m128i colour = _mm_set1_epi32(std::int32_t(c));
    for (; i + 8 <= count; i += 8) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
        const __m128i e = _mm_and_si128(_mm_cmpeq_epi32(v0, opaque), _mm_cmpeq_epi32(v1, opaque));
        if (_mm_movemask_ps(_mm_castsi128_ps(e)) == 0xF) continue;
        const unsigned s0 = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(v0, mask), colour))));
        const unsigned s1 = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(v1, mask), colour))));
        const unsigned same = s0 | s1 << 4;
        if (same != 0xFF) return i + unsigned(std::countr_one(same));
    }
#endif
    for (; i < count && (p[i] & kRgbMask) == c; ++i) {
    }
    return i;
}

// How many pixels from the start, at most count, have the same colour in a and b.
inline std::size_t SameRun(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(std::int32_t(kRgbMask));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 4));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 4));
        const __m128i e = _mm_and_si128(_mm_cmpeq_epi32(a0, b0), _mm_cmpeq_epi32(a1, b1));
        if (_mm_movemask_ps(_mm_castsi128_ps(e)) == 0xF) continue;
        const __m128i d0 = _mm_and_si128(_mm_xor_si128(a0, b0), mask), d1 = _mm_and_si128(_mm_xor_si128(a1, b1), mask);
        const unsigned s0 = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(d0, zero))));
        const unsigned s1 = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(d1, zero))));
        const unsigned same = s0 | s1 << 4;
        if (same != 0xFF) return i + unsigned(std::countr_one(same));
    }
#endif
    for (; i < count && ((a[i] ^ b[i]) & kRgbMask) == 0; ++i) {
    }
    return i;
}

// ---- the deflate stream ----------------------------------------------------------------------

// Where an earlier pair of pixels was last seen, by a hash of the pair: labels and figures
// repeat from one cell of a diagram to the next, a few dozen pixels to the left or in the
// last few rows, and are found here when neither the previous pixel nor the pixel above is a
// match. Only positions that were about to become literals are looked up and recorded.
constexpr int kHashBits = 12;
constexpr int kMinHashRun = 2;  // pixels; a reference that far back costs about two literal pixels
constexpr std::uint64_t kNoPlace = ~std::uint64_t(0);

inline std::uint32_t PairHash(std::uint32_t a, std::uint32_t b) {
    return ((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u)) >> (32 - kHashBits);
}

class Deflater {
public:
    // The rows of pixels start at first and lie stride bytes apart.
    Deflater(std::vector<std::uint8_t>& out, const std::uint8_t* first, std::size_t stride, std::size_t w)
        : out_(out),
          first_(first),
          stride_(stride),
          w_(w),
          rowBytes_(3 * w + 1),
          rowTokens_(w + w / 64 + 4),
          tokens_(kBlockTokens + rowTokens_) {
        at_ = out_.size();
        places_.fill(kNoPlace);
    }

    // Row y, whose first `lead` pixels are the same as the row above's.
    void Row(std::size_t y, std::size_t lead);
    void Finish();

private:
    const std::uint32_t* Pixels(std::size_t y) const {
        return reinterpret_cast<const std::uint32_t*>(first_ + y * stride_);
    }
    // Writes length bytes (at least 3) at distance (within the window) as deflate's longest
    // matches, no piece shorter than 3.
    std::uint32_t* Match(std::uint32_t* t, std::size_t length, std::size_t distance) {
        const int ds = DistSymbol(unsigned(distance));
        const std::uint32_t d = kMatchToken | std::uint32_t(ds) << 24 | std::uint32_t(distance - 1) << 9;
        while (length > std::size_t(kMaxMatch)) {
            const std::size_t piece = length - kMaxMatch < 3 ? length - 3 : kMaxMatch;
            *t++ = d | std::uint32_t(piece);
            ++lit_[257 + kLengthSymbols.of[piece]];
            ++dist_[std::size_t(ds)];
            length -= piece;
        }
        *t++ = d | std::uint32_t(length);
        ++lit_[257 + kLengthSymbols.of[length]];
        ++dist_[std::size_t(ds)];
        return t;
    }
    void Block(bool final);
    BitWriter Writer(std::size_t reserve);
    // out_'s size is what has been made room for; at_ is how much of it is written.
    void Done(const BitWriter& w) {
        at_ = std::size_t(w.out - out_.data());
        bits_ = w.bits;
        bitCount_ = w.count;
    }

    std::vector<std::uint8_t>& out_;
    const std::uint8_t* first_;
    std::size_t stride_, w_, rowBytes_;
    std::size_t rowTokens_;  // the most tokens one row can make
    std::vector<std::uint32_t> tokens_;
    std::size_t count_ = 0;
    std::array<std::uint32_t, kLitCodes> lit_{};
    std::array<std::uint32_t, kDistCodes> dist_{};
    std::array<std::uint64_t, std::size_t(1) << kHashBits> places_{};  // row << 32 | column
    std::size_t at_;  // where the next whole byte goes
    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
};

void Deflater::Row(std::size_t y, std::size_t lead) {
    if (count_ >= kBlockTokens) Block(false);
    std::uint32_t* t = tokens_.data() + count_;
    const std::size_t w = w_;
    const std::uint32_t* p = Pixels(y);
    // The row above, unless this is the first row or the row above is beyond deflate's reach.
    const std::uint32_t* above = y && rowBytes_ <= kWindow ? Pixels(y - 1) : nullptr;
    std::size_t x = 0;
    if (above && lead) {
        x = lead;
        t = Match(t, 1 + 3 * x, rowBytes_);  // the filter byte is the one above's too
    } else {
        *t++ = kByteToken;  // filter type 0
        ++lit_[0];
    }
    std::uint32_t previous = x ? p[x - 1] & kRgbMask : kNoPixel;
    while (x < w) {
        const std::uint32_t c = p[x] & kRgbMask;
        const bool up = above && ((above[x] & kRgbMask) == c);
        if (c == previous) {
            const std::size_t run = RunOf(p + x, w - x, c);
            const std::size_t upRun = up ? SameRun(p + x, above + x, w - x) : 0;
            if (upRun > run) {
                t = Match(t, 3 * upRun, rowBytes_);
                x += upRun;
                previous = p[x - 1] & kRgbMask;
            } else {
                t = Match(t, 3 * run, 3);
                x += run;
            }
            continue;
        }
        if (up) {
            const std::size_t upRun = SameRun(p + x, above + x, w - x);
            if (upRun >= kMinUpRun) {
                t = Match(t, 3 * upRun, rowBytes_);
                x += upRun;
                previous = p[x - 1] & kRgbMask;
                continue;
            }
        }
        if (x + 1 < w) {
            std::uint64_t& slot = places_[PairHash(c, p[x + 1] & kRgbMask)];
            const std::uint64_t place = slot;
            slot = std::uint64_t(y) << 32 | x;
            const std::uint64_t rowsBack = std::uint64_t(y) - (place >> 32);  // huge for an empty slot
            if (rowsBack <= kWindow) {
                const std::size_t px = std::uint32_t(place);
                const std::int64_t distance = std::int64_t(rowsBack * rowBytes_) + 3 * (std::int64_t(x) - std::int64_t(px));
                if (distance > 0 && distance <= std::int64_t(kWindow)) {
                    const std::size_t run = SameRun(p + x, Pixels(y - rowsBack) + px, w - std::max(x, px));
                    if (run >= kMinHashRun) {
                        t = Match(t, 3 * run, std::size_t(distance));
                        x += run;
                        previous = p[x - 1] & kRgbMask;
                        continue;
                    }
                }
            }
        }
        *t++ = c;
        ++lit_[c >> 16];
        ++lit_[(c >> 8) & 0xFF];
        ++lit_[c & 0xFF];
        previous = c;
        ++x;
    }
    count_ = std::size_t(t - tokens_.data());
}

BitWriter Deflater::Writer(std::size_t reserve) {
    // 8 more for the bit writer's whole-word stores; the vector grows its capacity by doubling.
    if (out_.size() < at_ + reserve + 8) out_.resize(at_ + reserve + 8);
    BitWriter w;
    w.out = out_.data() + at_;
    w.bits = bits_;
    w.count = bitCount_;
    return w;
}

void Deflater::Block(bool final) {
    ++lit_[kEndOfBlock];
    // At least two codes in each tree: decoders refuse a tree of one code, or of none.
    for (int s = 0; std::count_if(dist_.begin(), dist_.end(), [](std::uint32_t n) { return n != 0; }) < 2; ++s)
        dist_[std::size_t(s)] |= 1;
    if (std::count_if(lit_.begin(), lit_.end(), [](std::uint32_t n) { return n != 0; }) < 2) lit_[0] |= 1;
    std::array<std::uint8_t, kFixedLitCodes> litLengthsArray{};
    std::uint8_t* litLengths = litLengthsArray.data();
    std::array<std::uint8_t, kDistCodes> distLengths{};
    HuffmanLengths(lit_.data(), kLitCodes, 15, litLengths);
    HuffmanLengths(dist_.data(), kDistCodes, 15, distLengths.data());

    int hlit = kLitCodes;
    while (hlit > 257 && !litLengths[hlit - 1]) --hlit;
    int hdist = kDistCodes;
    while (hdist > 1 && !distLengths[std::size_t(hdist) - 1]) --hdist;
    // The two lists of lengths are sent as one, and runs may cross from one into the other.
    std::array<std::uint8_t, kLitCodes + kDistCodes> lengths{};
    std::copy(litLengths, litLengths + hlit, lengths.begin());
    std::copy(distLengths.begin(), distLengths.begin() + hdist, lengths.begin() + hlit);

    // The code lengths, run-length coded: 16 repeats the last length 3-6 times, 17 and 18 give
    // 3-10 and 11-138 zeros.
    struct LenCode {
        std::uint8_t symbol, extra;
    };
    std::array<LenCode, kLitCodes + kDistCodes> seq{};
    int seqCount = 0;
    std::array<std::uint32_t, kLenCodeCodes> lenFreq{};
    const int total = hlit + hdist;
    for (int i = 0; i < total;) {
        const std::uint8_t len = lengths[std::size_t(i)];
        int run = 1;
        while (i + run < total && lengths[std::size_t(i + run)] == len) ++run;
        i += run;
        if (len == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                seq[std::size_t(seqCount++)] = {18, std::uint8_t(r - 11)};
                run -= r;
            }
            if (run >= 3) {
                seq[std::size_t(seqCount++)] = {17, std::uint8_t(run - 3)};
                run = 0;
            }
        } else {
            seq[std::size_t(seqCount++)] = {len, 0};
            --run;
            while (run >= 3) {
                const int r = std::min(run, 6);
                seq[std::size_t(seqCount++)] = {16, std::uint8_t(r - 3)};
                run -= r;
            }
        }
        while (run-- > 0) seq[std::size_t(seqCount++)] = {len, 0};
    }
    for (int i = 0; i < seqCount; ++i) ++lenFreq[seq[std::size_t(i)].symbol];
    if (std::count_if(lenFreq.begin(), lenFreq.end(), [](std::uint32_t n) { return n != 0; }) < 2)
        ++lenFreq[lenFreq[0] ? 1 : 0];
    std::array<std::uint8_t, kLenCodeCodes> lenLengths{};
    HuffmanLengths(lenFreq.data(), kLenCodeCodes, 7, lenLengths.data());
    std::array<std::uint16_t, kLenCodeCodes> lenCodes{};
    CanonicalCodes(lenLengths.data(), kLenCodeCodes, lenCodes.data());
    int hclen = kLenCodeCodes;
    while (hclen > 4 && !lenLengths[kLenCodeOrder[std::size_t(hclen) - 1]]) --hclen;

    // Fixed codes when they come out smaller (small blocks: the table would cost more).
    std::uint64_t dynamicBits = 17 + 3 * std::uint64_t(hclen), fixedBits = 3;
    for (int i = 0; i < seqCount; ++i) {
        const LenCode& c = seq[std::size_t(i)];
        dynamicBits += lenLengths[c.symbol] + (c.symbol == 16 ? 2 : c.symbol == 17 ? 3 : c.symbol == 18 ? 7 : 0);
    }
    for (int s = 0; s < kLitCodes; ++s) {
        const std::uint64_t extra = s > 256 ? kLengthExtra[std::size_t(s) - 257] : 0;
        const std::uint64_t fixedLen = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        dynamicBits += lit_[std::size_t(s)] * (litLengths[s] + extra);
        fixedBits += lit_[std::size_t(s)] * (fixedLen + extra);
    }
    for (int s = 0; s < kDistCodes; ++s) {
        dynamicBits += dist_[std::size_t(s)] * (distLengths[std::size_t(s)] + kDistExtra[std::size_t(s)]);
        fixedBits += dist_[std::size_t(s)] * (5 + kDistExtra[std::size_t(s)]);
    }
    const bool fixed = fixedBits <= dynamicBits;
    if (fixed) {
        for (int s = 0; s < kFixedLitCodes; ++s) litLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        distLengths.fill(5);
    }
    std::array<std::uint16_t, kFixedLitCodes> litCodes{};
    std::array<std::uint16_t, kDistCodes> distCodes{};
    CanonicalCodes(litLengths, fixed ? kFixedLitCodes : kLitCodes, litCodes.data());
    CanonicalCodes(distLengths.data(), kDistCodes, distCodes.data());

    BitWriter w = Writer(kMaxHeaderBytes + count_ * kMaxTokenBytes);
    w.PutFlush(final ? 1 : 0, 1);
    if (fixed) {
        w.PutFlush(1, 2);
    } else {
        w.PutFlush(2, 2);
        w.Put(unsigned(hlit - 257), 5);
        w.Put(unsigned(hdist - 1), 5);
        w.PutFlush(unsigned(hclen - 4), 4);
        for (int i = 0; i < hclen; ++i) w.PutFlush(lenLengths[kLenCodeOrder[std::size_t(i)]], 3);
        for (int i = 0; i < seqCount; ++i) {
            const LenCode& c = seq[std::size_t(i)];
            w.Put(lenCodes[c.symbol], lenLengths[c.symbol]);
            if (c.symbol >= 16) w.Put(c.extra, c.symbol == 16 ? 2 : c.symbol == 17 ? 3 : 7);
            w.Flush();
        }
    }

    // A literal's code and length in one word: code in the low 16 bits, length above.
    std::array<std::uint32_t, 256> literal{};
    for (int s = 0; s < 256; ++s) literal[std::size_t(s)] = litCodes[std::size_t(s)] | std::uint32_t(litLengths[s]) << 16;
    // A length's code with its extra bits, and their count in the top byte.
    std::array<std::uint64_t, kMaxMatch + 1> lengthCode{};
    for (int len = 3; len <= kMaxMatch; ++len) {
        const int ls = kLengthSymbols.of[std::size_t(len)];
        const unsigned n = litLengths[257 + ls];
        lengthCode[std::size_t(len)] = litCodes[std::size_t(257 + ls)] |
                                       std::uint64_t(len - kLengthBase[std::size_t(ls)]) << n |
                                       std::uint64_t(n + kLengthExtra[std::size_t(ls)]) << 56;
    }
    std::array<std::uint32_t, kDistCodes> distCode{};
    for (int s = 0; s < kDistCodes; ++s)
        distCode[std::size_t(s)] = distCodes[std::size_t(s)] | std::uint32_t(distLengths[std::size_t(s)]) << 16;
    // Held in locals: the bit writer's byte stores could otherwise be the members' bytes.
    const std::uint32_t* const tokens = tokens_.data();
    const std::size_t count = count_;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t t = tokens[i];
        if (t < kByteToken) {
            const std::uint32_t r = literal[t >> 16], g = literal[(t >> 8) & 0xFF], b = literal[t & 0xFF];
            const unsigned rn = r >> 16, gn = g >> 16;
            w.PutFlush(std::uint64_t(r & 0xFFFF) | std::uint64_t(g & 0xFFFF) << rn | std::uint64_t(b & 0xFFFF) << (rn + gn),
                       rn + gn + (b >> 16));
        } else if (t < kMatchToken) {
            const std::uint32_t c = literal[t & 0xFF];
            w.PutFlush(c & 0xFFFF, c >> 16);
        } else {
            const std::uint64_t len = lengthCode[t & 0x1FF];
            const std::uint32_t ds = (t >> 24) & 31, dist = distCode[ds];
            const unsigned ln = unsigned(len >> 56), dn = dist >> 16;
            const std::uint64_t extra = ((t >> 9) & 0x7FFF) + 1 - kDistBase[ds];
            w.PutFlush((len & 0xFFFFFFFFFFFFFFull) | std::uint64_t(dist & 0xFFFF) << ln | extra << (ln + dn),
                       ln + dn + kDistExtra[ds]);
        }
    }
    w.PutFlush(litCodes[kEndOfBlock], litLengths[kEndOfBlock]);
    Done(w);
    count_ = 0;
    lit_.fill(0);
    dist_.fill(0);
}

void Deflater::Finish() {
    Block(true);
    BitWriter w = Writer(8);
    w.Put(0, (8 - w.count) & 7);  // to a whole byte
    w.Flush();
    Done(w);
    out_.resize(at_);
}

// ---- chunks ----------------------------------------------------------------------------------

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

void Set32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v >> 24);
    at[1] = std::uint8_t(v >> 16);
    at[2] = std::uint8_t(v >> 8);
    at[3] = std::uint8_t(v);
}

std::uint32_t Crc(const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(crc32_z(crc32(0, nullptr, 0), p, n));
}

// Appends a chunk of the given type whose data already sits at out[typeAt + 4..): the length
// goes before it and the checksum of type and data after it.
void CloseChunk(std::vector<std::uint8_t>& out, std::size_t typeAt) {
    Set32(out.data() + typeAt - 4, std::uint32_t(out.size() - typeAt - 4));
    Put32(out, Crc(out.data() + typeAt, out.size() - typeAt));
}

std::size_t OpenChunk(std::vector<std::uint8_t>& out, const char* type) {
    Put32(out, 0);  // length, filled in by CloseChunk
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    return at;
}

}  // namespace

std::vector<std::uint8_t> EncodePngFast(const QImage& source, std::size_t maxIdatBytes) {
    if (source.isNull() || maxIdatBytes == 0) return {};
    maxIdatBytes = std::min<std::size_t>(maxIdatBytes, std::numeric_limits<std::int32_t>::max());
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return {};
    const std::size_t w = std::size_t(image.width()), h = std::size_t(image.height());
    const std::size_t rowBytes = w * 3 + 1;
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(h * rowBytes / 8, std::size_t(1) << 26) + 4096);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);

    std::size_t at = OpenChunk(out, "IHDR");
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h));
    const std::uint8_t header[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter method, no interlace
    out.insert(out.end(), header, header + 5);
    CloseChunk(out, at);

    at = OpenChunk(out, "IDAT");
    const std::size_t streamAt = at + 4;
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest compression; makes the header a multiple of 31
    std::uint32_t adlerA = 1, adlerB = 0;
    {
        const std::uint8_t* first = image.constBits();
        const std::size_t stride = std::size_t(image.bytesPerLine());
        Deflater deflater(out, first, stride, w);
        RowSums sums;
        for (std::size_t y = 0; y < h; ++y) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(first + y * stride);
            std::size_t lead = 0;
            if (y) {
                const auto* above = reinterpret_cast<const std::uint32_t*>(first + (y - 1) * stride);
                lead = std::memcmp(p, above, 4 * w) == 0 ? w : SameRun(p, above, w);
            }
            if (lead != w) sums = SumRow(p, w);
            deflater.Row(y, lead);
            adlerB = std::uint32_t((adlerB + (rowBytes % kAdlerModulus) * adlerA + sums.weighted) % kAdlerModulus);
            adlerA = (adlerA + sums.sum) % kAdlerModulus;
        }
        deflater.Finish();
    }
    Put32(out, adlerB << 16 | adlerA);

    // Split the stream into chunks of at most maxIdatBytes: each further chunk needs 12 bytes
    // of frame (checksum, length, type) in between, so the pieces move up from the last one.
    const std::size_t stream = out.size() - streamAt;
    const std::size_t chunks = stream ? (stream - 1) / maxIdatBytes + 1 : 1;
    out.resize(out.size() + 12 * (chunks - 1) + 4);
    for (std::size_t k = chunks; k-- > 0;) {
        const std::size_t from = streamAt + k * maxIdatBytes;
        const std::size_t length = std::min(maxIdatBytes, stream - std::min(stream, k * maxIdatBytes));
        std::uint8_t* data = out.data() + streamAt + k * (maxIdatBytes + 12);
        if (k) std::memmove(data, out.data() + from, length);
        Set32(data - 8, std::uint32_t(length));
        std::memcpy(data - 4, "IDAT", 4);
        Set32(data + length, Crc(data - 4, length + 4));
    }
    at = OpenChunk(out, "IEND");
    CloseChunk(out, at);
    return out;
}

std::vector<std::uint8_t> EncodePngFast(const QImage& image) { return EncodePngFast(image, std::size_t(1) << 20); }

bool SavePngFast(const QImage& image, const QString& path) {
    const std::vector<std::uint8_t> bytes = EncodePngFast(image);
    if (bytes.empty()) return false;
    // A picture written over one the user had is written as every file of theirs is.
    return WriteFileSafely(path, std::span<const std::uint8_t>(bytes.data(), bytes.size())).ok;
}

}  // namespace plat
