#pragma once
// What every fuzz target shares: the one application object that Qt's painting, fonts and
// widgets need, made on the first input on the offscreen platform.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzsupport {

// Creates the application on the offscreen platform once; later calls do nothing.
void EnsureApplication();

// Cuts an input into parts: reads little-endian values from the front and hands out the
// rest, so one input can carry both a few parameters and a byte block.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t u8() { return size_ ? (--size_, *data_++) : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    std::int32_t i32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // The next n bytes (fewer at the end).
    const std::uint8_t* take(std::size_t n, std::size_t* got) {
        *got = n < size_ ? n : size_;
        const std::uint8_t* p = data_;
        data_ += *got;
        size_ -= *got;
        return p;
    }
    const std::uint8_t* rest(std::size_t* got) { return take(size_, got); }
    std::size_t remaining() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace fuzzsupport
