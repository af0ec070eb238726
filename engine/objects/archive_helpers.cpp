#include "engine/objects/archive_helpers.h"

#include "platform/archive.h"

std::size_t GetArchiveReadPosition(plat::Archive& ar) { return ar.GetReadPosition(); }

void SeekArchive(plat::Archive& ar, std::size_t position) { ar.Seek(position); }

void SkipArchiveBytes(plat::Archive& ar, std::int64_t n) { ar.Skip(n); }

void SerializeStringArray(std::vector<std::string>& texts, plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.count(static_cast<std::uint32_t>(texts.size()));
        for (const std::string& s : texts) w.text(s);
        return;
    }
    plat::ByteReader& r = ar.reader();
    // Every text takes at least its 4-byte length, so a count the data cannot hold fails
    // before the list is sized by it.
    const std::uint32_t n = r.count(4);
    std::vector<std::string> read(n);
    for (std::string& s : read) s = r.text();
    texts = std::move(read);
}
