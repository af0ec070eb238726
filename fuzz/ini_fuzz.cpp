// "efl.ini" as anyone may have edited it: the six settings read and converted, then the
// settings written into it and read back, which must give exactly what was written.
#include "designer/settings_file.h"
#include "fuzz/fuzz_support.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString section = QString::fromUtf8(ds::kSettingsSection);
    const char* const keys[] = {ds::kKeyBackColor,   ds::kKeyBorder,         ds::kKeyAllowScroll,
                                ds::kKeyDisplayScale, ds::kKeyAllowPopupMenu, ds::kKeyAllowTextEdit};
    std::vector<ds::IniEntry> entries;
    for (const char* k : keys) {
        const QString key = QString::fromUtf8(k);
        const QString text = ds::IniRead(file, section, key);
        entries.push_back({key, QString::number(ds::IniNumber(text))});
    }
    const std::optional<QByteArray> written = ds::IniWrite(file, section, entries);
    if (!written)
        __builtin_trap();  // every value written here has a GBK form
    for (const ds::IniEntry& e : entries)
        if (ds::IniRead(*written, section, e.key) != e.value)
            __builtin_trap();
    return 0;
}
