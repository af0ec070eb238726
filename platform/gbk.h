#pragma once
// The editor keeps every text as raw GBK (code page 936) bytes so stored files round-trip
// byte for byte; conversion to Unicode happens only at widgets and file paths.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Undecodable bytes become U+FFFD; the bytes themselves stay untouched in the caller's data.
QString GbkToQString(std::string_view gbk);

// Gives no value when a character has no GBK form; *firstUnmappable (if given) receives
// the index of the first such character in text.
std::optional<std::string> QStringToGbk(const QString& text, qsizetype* firstUnmappable = nullptr);

// A string literal of the program, in UTF-8. Its constructor runs at compile time, so only a
// literal (or another constant array) can become one; a QString, a pointer or a buffer filled
// at run time does not compile.
class Utf8Literal {
public:
    template <std::size_t N>
    consteval Utf8Literal(const char (&utf8)[N])
        : text_(utf8, std::char_traits<char>::length(utf8)) {}
    std::string_view View() const { return text_; }

private:
    std::string_view text_;
};

// The program's own texts in GBK. A character GBK lacks aborts, so that a mistyped literal
// fails at its first run rather than storing something else. That is right only for texts
// the program wrote itself, hence literals only: whatever a person typed or picked, or a file
// held, goes through QStringToGbk, and a text it cannot convert is refused with a message.
std::string Gbk(Utf8Literal utf8);

}  // namespace plat
