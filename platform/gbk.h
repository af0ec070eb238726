#pragma once
// The editor keeps every text as raw GBK (code page 936) bytes so stored files round-trip
// byte for byte; conversion to Unicode happens only at widgets and file paths.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Undecodable bytes become U+FFFD; the bytes themselves stay untouched in the caller's data.
QString GbkToQString(std::string_view gbk);

// Gives no value when a character has no GBK form; *firstUnmappable (if given) receives
// the index of the first such character in text.
std::optional<std::string> QStringToGbk(const QString& text, qsizetype* firstUnmappable = nullptr);

// For texts known to be representable (literals of the program): unmappable characters abort.
std::string Gbk(const QString& text);
std::string Gbk(const char* utf8);

}  // namespace plat
