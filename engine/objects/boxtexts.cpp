/*
 * Finds one box's text in a packed list of entries and puts a new text in its place; the offset
 * and size the lookup returns are what the rewrite takes to cut the old entry out of the same
 * record.
 */
#include "engine/objects/boxtexts.h"

#include <algorithm>

std::optional<BoxTextEntry> FindBoxTextEntry(std::span<const std::uint8_t> record, std::uint8_t box) {
    const char* data = reinterpret_cast<const char*>(record.data());
    std::size_t at = 0;
    while (at < record.size() && record[at] != 0) {
        const std::size_t start = at;
        const std::uint8_t number = record[at++];
        std::size_t end = at;
        while (end < record.size() && record[end] != 0) ++end;
        // For the bytes 2, H, i, 0 the size is 3 - 1 + 2 = 4. The text points into the caller's
        // record, so it is valid only while those bytes are.
        if (number == box && box != 0) return BoxTextEntry{start, end - at + 2, std::string_view(data + at, end - at)};
        // After an unterminated entry this is one past the record's size, which ends the loop.
        at = end + 1;
    }
    return std::nullopt;
}

std::string RewriteBoxTexts(std::string_view record, std::optional<std::size_t> entryOffset, std::size_t entrySize,
                            std::uint8_t box, std::string_view text) {
    std::string rest(record);
    // An entry cut off by the end of a record from elsewhere is shorter than its size says.
    if (entryOffset && *entryOffset < rest.size())
        rest.erase(*entryOffset, std::min(entrySize, rest.size() - *entryOffset));
    // The final zero is appended again below, so without this each rewrite would lengthen the
    // record by a byte. A lone zero, left when the only entry was cut out, stays and the result
    // then ends in three zeros.
    if (rest.size() >= 2 && rest[rest.size() - 1] == '\0' && rest[rest.size() - 2] == '\0') rest.pop_back();
    std::string out;
    out.reserve(text.size() + rest.size() + 3);
    out.push_back(static_cast<char>(box));
    out.append(text);
    out.push_back('\0');
    out.append(rest);
    out.push_back('\0');
    return out;
}
