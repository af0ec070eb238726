#pragma once
// The texts of a figure's text boxes as its texts record keeps them: entries of one box
// number byte (1..255), the text and a zero byte, the list ended by a zero byte. More zero
// bytes may follow the end. Records come from files, so the walk never leaves the bytes:
// an entry that runs to the end without its zero ends there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct BoxTextEntry {
    std::size_t offset = 0;  // of the box-number byte
    std::size_t size = 0;    // text length + 2: number, text, zero
    std::string_view text;   // inside the record
};

// The first entry of box number `box`, or none (box 0 is never found: it ends the list).
std::optional<BoxTextEntry> FindBoxTextEntry(std::span<const std::uint8_t> record, std::uint8_t box);

// The record after the text of `box` has become `text`: the box's old entry (at entryOffset,
// entrySize bytes; none when it had no entry) taken out, one of two closing zeros dropped, and
// the new entry put first: box, text, zero, the other entries, a final zero. The box's entry
// is then at offset 0 with size text length + 2.
std::string RewriteBoxTexts(std::string_view record, std::optional<std::size_t> entryOffset, std::size_t entrySize,
                            std::uint8_t box, std::string_view text);
