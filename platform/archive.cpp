/*
 * Grows the write buffer and reads back the wider and variable-length fields of little-endian byte
 * streams. ByteWriter keeps raw pointers into its vector, so reserve and Grow end in Rebase once
 * the vector may have moved. ByteReader's reads call require before they advance, which keeps pos_
 * at or below size_.
 */
#include "platform/archive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace plat {

void ThrowArchive(ArchiveException::Kind kind, const char* what) { throw ArchiveException(kind, what); }

void ByteWriter::reserve(std::size_t n) {
    const std::size_t written = size();
    if (n <= buf_.capacity() - written) return;
    if (n > buf_.max_size() - written) throw std::length_error("ByteWriter");
    Trim();
    buf_.reserve(written + n);
    Rebase(written);
}

void ByteWriter::Grow(std::size_t n) {
    const std::size_t written = size();
    if (n > buf_.max_size() - written) throw std::length_error("ByteWriter");
    const std::size_t needed = written + n;
    if (needed > buf_.capacity()) {
        // Only the written bytes move to the new block, not the zeroed room behind them.
        Trim();
        // Growing by half plus 256 keeps repeated small writes from reallocating each time: a full
        // 1000-byte buffer asks for at least 1756.
        buf_.reserve(std::max(needed, buf_.capacity() + buf_.capacity() / 2 + 256));
    }
    // The reserved capacity is zeroed a slice at a time just ahead of the writes, while it
    // is still in the cache, instead of all at once.
    constexpr std::size_t kSlice = 64 * 1024;
    // Capacity already covers needed here, so the min cannot cut the room below what Advance is
    // about to hand out.
    buf_.resize(std::min(buf_.capacity(), std::max(needed, buf_.size() + kSlice)));
    Rebase(written);
}

void ByteWriter::count(std::uint32_t n) {
    // 0xFFFF marks the long form, so 65534 takes two bytes but 65535 already takes six.
    if (n < 0xFFFF) {
        u16(static_cast<std::uint16_t>(n));
    } else {
        u16(0xFFFF);
        u32(n);
    }
}

void ByteWriter::patchU32(std::size_t at, std::uint32_t v) {
    // Testing at first keeps the subtraction from wrapping; with 10 bytes written, 6 is the last
    // offset accepted.
    if (at > size() || size() - at < 4) ThrowArchive(ArchiveException::Generic, "patch outside the written data");
    Store(base_ + at, v);
}

void ByteReader::ThrowShort() { ThrowArchive(ArchiveException::EndOfFile); }

void ByteReader::requireElements(std::uint64_t count, std::uint64_t elementSize) const {
    // Dividing first rules out a product that wraps to a small number and passes the next check.
    if (elementSize != 0 && count > std::numeric_limits<std::uint64_t>::max() / elementSize)
        ThrowArchive(ArchiveException::EndOfFile);
    if (count * elementSize > remaining()) ThrowArchive(ArchiveException::EndOfFile);
}

std::uint64_t ByteReader::u64() {
    require(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
}

double ByteReader::f64() {
    std::uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void ByteReader::read(void* out, std::size_t n) {
    require(n);
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
}

Bytes ByteReader::bytes(std::size_t n) {
    require(n);
    Bytes b(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return b;
}

std::string ByteReader::string(std::size_t n) {
    require(n);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
}

void ByteReader::skip(std::size_t n) {
    require(n);
    pos_ += n;
}

std::uint32_t ByteReader::count(std::size_t minElementSize) {
    std::uint32_t n = u16();
    if (n == 0xFFFF) n = u32();
    requireElements(n, minElementSize);
    return n;
}

std::string ByteReader::text() {
    std::int32_t n = i32();
    // Tested while still signed, because a negative length cast to size_t would become huge; only
    // the four length bytes are consumed.
    if (n <= 0) return {};
    return string(static_cast<std::size_t>(n));
}

void ByteReader::seek(std::size_t pos) {
    if (pos > size_) ThrowArchive(ArchiveException::Generic, "seek outside the data");
    pos_ = pos;
}

}  // namespace plat
