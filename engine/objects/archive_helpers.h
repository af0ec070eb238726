#pragma once
// Small archive steps of the figure records: where a loading archive stands, going back to
// it, skipping reserved bytes, and the text-list record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class Archive;
}

std::size_t GetArchiveReadPosition(plat::Archive& ar);
void SeekArchive(plat::Archive& ar, std::size_t position);
// n <= 0 does nothing.
void SkipArchiveBytes(plat::Archive& ar, std::int64_t n);

// A count in the count form, then each text as an int32 byte length and its bytes.
// Loading replaces texts only when the whole list was read.
void SerializeStringArray(std::vector<std::string>& texts, plat::Archive& ar);
