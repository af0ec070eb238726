#pragma once
// Little-endian byte streams for every stored format: document streams, object records,
// clipboard blocks, drawing programs and property blocks. Fields are written one by one;
// nothing is ever copied as a struct.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using Bytes = std::vector<std::uint8_t>;

class ArchiveException : public std::exception {
public:
    enum Kind { EndOfFile, Generic };
    explicit ArchiveException(Kind kind, const char* what = nullptr)
        : kind_(kind), what_(what ? what : (kind == EndOfFile ? "unexpected end of data" : "malformed data")) {}
    Kind kind() const { return kind_; }
    const char* what() const noexcept override { return what_; }

private:
    Kind kind_;
    const char* what_;
};

// 16-bit little-endian words inside byte data, at any offset (property data may put them
// at odd ones).
inline std::uint16_t LoadLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void StoreLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

[[noreturn]] void ThrowArchive(ArchiveException::Kind kind, const char* what = nullptr);

class ByteWriter {
public:
    ByteWriter() = default;
    // Writes into the room `reuse` already has (what it held is dropped): a buffer that is
    // written again and again, like a document after every edit, then takes no fresh pages
    // from the system each time, which for a large document costs more than the writing.
    explicit ByteWriter(Bytes&& reuse) : buf_(std::move(reuse)) {
        buf_.clear();
        Rebase(0);
    }
    ByteWriter(const ByteWriter& other) : buf_(other.base_, other.cur_) { Rebase(buf_.size()); }
    ByteWriter(ByteWriter&& other) noexcept { *this = std::move(other); }
    ByteWriter& operator=(const ByteWriter& other) {
        if (this != &other) *this = ByteWriter(other);
        return *this;
    }
    ByteWriter& operator=(ByteWriter&& other) noexcept {
        if (this != &other) {
            const std::size_t n = other.size();
            buf_ = std::move(other.buf_);
            Rebase(n);
            other.buf_.clear();
            other.Rebase(0);
        }
        return *this;
    }

    // Room for n more bytes without growing on the way.
    void reserve(std::size_t n);

    // The field writers are inline, each with one look at the room left: a document is
    // written a few bytes at a time, and these run for every field of every figure.
    void u8(std::uint8_t v) { *Advance(1) = v; }
    void u16(std::uint16_t v) { Store(Advance(2), v); }
    void u32(std::uint32_t v) { Store(Advance(4), v); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v) { Store(Advance(8), v); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const void* data, std::size_t n) {
        if (n == 0) return;
        std::memcpy(Advance(n), data, n);
    }
    void bytes(const Bytes& b) { bytes(b.data(), b.size()); }
    void bytes(std::string_view s) { bytes(s.data(), s.size()); }
    void zeros(std::size_t n) {
        if (n == 0) return;
        std::memset(Advance(n), 0, n);
    }
    // The count form of text lists: a 16-bit word, or 0xFFFF and a 32-bit count.
    void count(std::uint32_t n);
    // An int32 byte count followed by the bytes, no terminator.
    void text(std::string_view s) {
        std::uint8_t* p = Advance(4 + s.size());
        Store(p, static_cast<std::uint32_t>(s.size()));
        if (!s.empty()) std::memcpy(p + 4, s.data(), s.size());
    }

    // Overwrites a 32-bit field written earlier (lengths known only afterwards).
    void patchU32(std::size_t at, std::uint32_t v);

    std::size_t size() const { return static_cast<std::size_t>(cur_ - base_); }
    // The bytes written so far.
    const Bytes& data() {
        Trim();
        return buf_;
    }
    Bytes take() {
        Trim();
        Bytes out = std::move(buf_);
        buf_.clear();
        Rebase(0);
        return out;
    }

private:
    // buf_ holds the written bytes and, behind them up to end_, zeroed room made ready for
    // the next fields; base_, cur_ and end_ point into it.
    std::uint8_t* Advance(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) Grow(n);
        std::uint8_t* p = cur_;
        cur_ += n;
        return p;
    }
    template <typename T>
    static void Store(std::uint8_t* p, T v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, sizeof v);
        } else {
            for (std::size_t i = 0; i < sizeof v; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    void Grow(std::size_t n);
    // Cuts buf_ to the written bytes (the capacity stays).
    void Trim() {
        const std::size_t n = size();
        buf_.resize(n);
        Rebase(n);
    }
    void Rebase(std::size_t written) {
        base_ = buf_.data();
        cur_ = base_ + written;
        end_ = base_ + buf_.size();
    }

    Bytes buf_;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* cur_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const Bytes& b) : data_(b.data()), size_(b.size()) {}
    explicit ByteReader(std::string_view s)
        : data_(reinterpret_cast<const std::uint8_t*>(s.data())), size_(s.size()) {}

    // The small reads are inline: a document is read a few bytes at a time.
    std::uint8_t u8() {
        require(1);
        return data_[pos_++];
    }
    std::uint16_t u16() {
        require(2);
        const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        require(4);
        const std::uint8_t* p = data_ + pos_;
        pos_ += 4;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    double f64();
    // Reads n bytes; throws before allocating when fewer remain.
    Bytes bytes(std::size_t n);
    std::string string(std::size_t n);
    void read(void* out, std::size_t n);
    void skip(std::size_t n);
    // The count form of text lists (see ByteWriter::count), checked against what remains:
    // every counted element takes at least minElementSize bytes.
    std::uint32_t count(std::size_t minElementSize);
    // An int32 length and that many bytes; a length of 0 or below is empty.
    std::string text();

    // Throws the end-of-file exception unless n more bytes are there.
    void require(std::size_t n) const {
        if (n > size_ - pos_) ThrowShort();
    }
    // Checks count * elementSize against the remaining bytes without overflow.
    void requireElements(std::uint64_t count, std::uint64_t elementSize) const;

    std::size_t position() const { return pos_; }
    void seek(std::size_t pos);
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    const std::uint8_t* current() const { return data_ + pos_; }

private:
    [[noreturn]] static void ThrowShort();

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One object for both directions, so a class writes and reads its record in one routine,
// field by field in the same order.
class Archive {
public:
    explicit Archive(ByteWriter& w) : writer_(&w) {}
    explicit Archive(ByteReader& r) : reader_(&r) {}

    bool IsStoring() const { return writer_ != nullptr; }
    bool IsLoading() const { return reader_ != nullptr; }
    ByteWriter& writer() { return *writer_; }
    ByteReader& reader() { return *reader_; }

    // Loading only: the logical read position, a seek back to it, and a forward skip.
    std::size_t GetReadPosition() const { return reader_->position(); }
    void Seek(std::size_t pos) { reader_->seek(pos); }
    void Skip(std::int64_t n) {
        if (n > 0) reader_->skip(static_cast<std::size_t>(n));
    }

private:
    ByteWriter* writer_ = nullptr;
    ByteReader* reader_ = nullptr;
};

}  // namespace plat
