#pragma once
// The canvas settings kept in "efl.ini" beside the program, and the small INI layer that
// reads and writes that file the way the settings have always been stored: GBK text, CRLF
// line ends, every other line of the file kept byte for byte, a key replaced where it
// stands. Lines are split on raw bytes (CR and LF never occur inside a GBK character) and
// each line is parsed only after decoding, because a GBK trail byte may be '[', ']' or '='.

#include "platform/safe_file.h"
#include "runtime/figure_window.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace ds {

inline constexpr char kSettingsFileName[] = "efl.ini";
inline constexpr char kSettingsSection[] = "属性";
inline constexpr char kKeyBackColor[] = "背景颜色";
inline constexpr char kKeyBorder[] = "边框";
inline constexpr char kKeyAllowScroll[] = "允许滚动";
inline constexpr char kKeyDisplayScale[] = "显示比例";
inline constexpr char kKeyAllowPopupMenu[] = "允许右键菜单";
inline constexpr char kKeyAllowTextEdit[] = "允许编辑文本";
inline constexpr char kTrueText[] = "真";
inline constexpr char kFalseText[] = "假";

// --- The INI layer --------------------------------------------------------------------------

// The value of key in section of the file's bytes; empty text when either is missing.
// Section and key names compare without regard to case and surrounding blanks; the value
// loses its surrounding blanks and one pair of enclosing double quotes.
QString IniRead(const QByteArray& file, const QString& section, const QString& key);

struct IniEntry {
    QString key;
    QString value;
};

// The file's bytes with each entry written into section: an existing key's line is replaced
// in place, a new key goes after the section's last entry, a missing section is added at the
// end. Every other line stays as it was. No value when a text has no GBK form.
std::optional<QByteArray> IniWrite(const QByteArray& file, const QString& section,
                                   const std::vector<IniEntry>& entries);

// The text as a number, truncated to an int, as the settings are read back: a leading
// decimal number (sign, digits, fraction, exponent) and nothing for a text that is none.
std::int32_t IniNumber(const QString& text);

// --- The settings --------------------------------------------------------------------------

// Path of the settings file in programDir.
QString SettingsFilePath(const QString& programDir);

// Writes the six keys of "属性", in their order: "背景颜色" from backColor (the dialog's
// colour), the other five from the canvas as it now stands. The file is replaced only once
// the new one is whole on the disk; otherwise it stays as it was. Fails when the file could
// not be read first or not be written, with the reason where there is one.
plat::WriteOutcome WriteSettingsFile(const rt::FigureWindow& canvas, std::uint32_t backColor,
                                     const QString& programDir);

// Reads "efl.ini" in programDir and applies it to the document canvas: zoom, background and
// border as numbers, then scrolling, popup menu and text editing, each on exactly when its
// text is "真". A missing file or key reads as empty text (0 or off).
void ApplySettingsFile(rt::FigureWindow& canvas, const QString& programDir);

}  // namespace ds
