#pragma once
// The system clipboard as the editor uses it: plain text, and figure blocks under the
// registered format "QVIEWMARK", carried as the MIME type "application/x-qviewmark".
// Putting data on the clipboard replaces everything that was there.

#include "platform/archive.h"

#include <QString>
#include <optional>

namespace plat {

inline constexpr char kViewMarkFormat[] = "QVIEWMARK";
inline constexpr char kViewMarkMime[] = "application/x-qviewmark";

// The MIME type under which a registered clipboard format travels.
QString MimeTypeForFormat(const QString& formatName);

bool SetClipboardText(const QString& text);
QString ClipboardText();

// False for an empty block (nothing is changed then) or without a clipboard.
bool SetClipboardViewMark(const Bytes& block);
bool ClipboardHasViewMark();
// The block as it is on the clipboard; no value when there is none. The bytes come from
// outside: readers must check them like any file.
std::optional<Bytes> ClipboardViewMark();

}  // namespace plat
