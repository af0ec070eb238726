/*
 * Holds the pointer through which figures open the text window, and works out how much text still
 * fits a record.
 */
#include "engine/objects/text_entry.h"

#include <algorithm>

namespace {
TextEntryRunner g_runner = nullptr;
}  // namespace

void SetTextEntryRunner(TextEntryRunner runner) { g_runner = runner; }

bool RunTextEntry(const TextEntryRequest& request) {
    if (!g_runner) return false;
    g_runner(request);
    return true;
}

std::size_t TextEntryLimitForRecord(std::string_view record, std::optional<std::size_t> entryOffset,
                                    std::size_t entrySize) {
    std::string rest(record);
    if (entryOffset && *entryOffset < rest.size())
        rest.erase(*entryOffset, std::min(entrySize, rest.size() - *entryOffset));
    // Two zeros at the end are the last entry's and the list's. Ten bytes less a 5-byte entry
    // leave 5, here 4, so the limit is 65525.
    if (rest.size() >= 2 && rest[rest.size() - 1] == '\0' && rest[rest.size() - 2] == '\0')
        rest.pop_back();
    return TextEntryLimitForRecord(rest.size());
}
