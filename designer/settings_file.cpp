/*
 * Reads and writes the canvas settings through a line-based INI layer that works on the file's raw
 * bytes. Both directions split the file into lines that remember their own line ends, and decode a
 * line only to recognise it, so untouched lines go back out as the same bytes. WriteSettingsFile
 * runs old bytes through IniWrite and hands the result to the file writer in one piece;
 * ApplySettingsFile looks up each key with IniRead and turns the numeric ones into ints with
 * IniNumber. The INI functions themselves touch no file, which leaves path and read errors to the
 * settings functions.
 */
#include "designer/settings_file.h"

#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <string>

namespace ds {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// One line of the file: its bytes without the line end, and the line end it had.
struct Line {
    QByteArray text;
    // "\r\n" or "\n"; on a last line without LF it is empty or a lone "\r".
    QByteArray end;
};

// Joining text and end of all the lines gives the file back exactly. "a=1\r\nb" becomes {"a=1",
// "\r\n"} and {"b", ""}; an LF at the very end starts no further empty line, and an empty file has
// no lines.
std::vector<Line> SplitLines(const QByteArray& file) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < file.size()) {
        const qsizetype lf = file.indexOf('\n', start);
        const qsizetype stop = lf < 0 ? file.size() : lf;
        qsizetype textEnd = stop;
        if (textEnd > start && file[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({file.mid(start, textEnd - start), file.mid(textEnd, (lf < 0 ? stop : lf + 1) - textEnd)});
        start = lf < 0 ? file.size() : lf + 1;
    }
    return lines;
}

QString Decode(const QByteArray& bytes) { return plat::GbkToQString(std::string_view(bytes.constData(), bytes.size())); }

// The name of a section line "[name]", or none for any other line.
std::optional<QString> SectionName(const QString& decoded) {
    const QString t = decoded.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the first ']' is ignored, so "[a] b" names section "a"; without a ']' the line is
    // no section.
    const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of an entry line "key=value", or none for a comment, blank or other line.
std::optional<QString> EntryKey(const QString& decoded, QString* value = nullptr) {
    const QString t = decoded.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    // The first '=' separates, so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return t.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QByteArray> Encode(const QString& text) {
    const std::optional<std::string> gbk = plat::QStringToGbk(text);
    if (!gbk)
        return std::nullopt;
    return QByteArray(gbk->data(), static_cast<qsizetype>(gbk->size()));
}

// A last line without its LF (perhaps with a lone CR) gets a whole line end before a line is
// put after it; otherwise the new line would join it.
const QByteArray kCrLf("\r\n");

// *failure (if given) receives why a file that is there could not be read.
QByteArray ReadWholeFile(const QString& path, std::optional<QString>* failure = nullptr) {
    // A missing file is not a failure: it reads as empty bytes with *failure unset, which lets the
    // first write create the file.
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = f.errorString();
        return {};
    }
    return f.readAll();
}

// Colours are stored as signed decimals: 0xFFFFFFFF is written as -1, and ApplySettingsFile casts
// it back to the same bits.
std::int32_t AsInt(std::uint32_t color) { return static_cast<std::int32_t>(color); }

}  // namespace

QString IniRead(const QByteArray& file, const QString& section, const QString& key) {
    bool inSection = false;
    for (const Line& line : SplitLines(file)) {
        const QString decoded = Decode(line.text);
        if (const std::optional<QString> name = SectionName(decoded)) {
            // Each section line decides anew, so the entries of a second section with the same
            // name are searched too; the first match in file order wins.
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        QString value;
        const std::optional<QString> k = EntryKey(decoded, &value);
        if (k && SameName(*k, key)) {
            // The length check keeps a value that is a single quote mark, which both starts and
            // ends with one. Blanks inside the quotes survive, since trimming came earlier.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

std::optional<QByteArray> IniWrite(const QByteArray& file, const QString& section,
                                   const std::vector<IniEntry>& entries) {
    std::vector<Line> lines = SplitLines(file);
    const std::optional<QByteArray> header = Encode(QLatin1Char('[') + section + QLatin1Char(']'));
    if (!header)
        return std::nullopt;

    // Each entry searches the lines as the earlier entries left them. New keys therefore line up
    // in the order given, and a section added for the first entry is found by the next. A text
    // that cannot be encoded ends the whole call, so no half-changed file comes back.
    for (const IniEntry& e : entries) {
        const std::optional<QByteArray> entry = Encode(e.key + QLatin1Char('=') + e.value);
        if (!entry)
            return std::nullopt;
        // The first section of the name holds the entry, as the reader finds it there.
        std::optional<std::size_t> sectionAt;
        std::size_t insertAt = lines.size();
        bool replaced = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QString decoded = Decode(lines[i].text);
            if (const std::optional<QString> name = SectionName(decoded)) {
                if (sectionAt)
                    break;
                if (SameName(*name, section)) {
                    sectionAt = i;
                    insertAt = i + 1;
                }
                continue;
            }
            if (!sectionAt)
                continue;
            const std::optional<QString> k = EntryKey(decoded);
            if (k && SameName(*k, e.key)) {
                // The line's own end is kept, so a line ending in a bare LF still does.
                lines[i].text = *entry;
                replaced = true;
                break;
            }
            // Only entry lines move the insertion point, so blank lines and comments at the
            // section's end stay below the new key. With "[s]", "a=1", a blank line and "[t]", a
            // new key b goes in at index 2, directly under "a=1".
            if (k)
                insertAt = i + 1;
        }
        if (replaced)
            continue;
        if (!sectionAt) {
            if (!lines.empty() && !lines.back().end.endsWith('\n'))
                lines.back().end = kCrLf;
            lines.push_back({*header, kCrLf});
            insertAt = lines.size();
        } else if (insertAt > 0 && !lines[insertAt - 1].end.endsWith('\n')) {
            lines[insertAt - 1].end = kCrLf;
        }
        // An insertion shifts the lines behind it, which is harmless as the next entry searches
        // from the start again.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{*entry, kCrLf});
    }

    QByteArray out;
    for (const Line& l : lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

std::int32_t IniNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digit = [&](qsizetype at) { return at < n && t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9'); };
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype digitsFrom = i;
    while (digit(i)) ++i;
    bool any = i > digitsFrom;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fracFrom = i;
        while (digit(i)) ++i;
        any = any || i > fracFrom;
    }
    if (!any)
        return 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        // The exponent counts only if a digit follows: "3e" or "3e+" is read as 3, with i left at
        // the 'e'.
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok || std::isinf(v) ? plat::TruncToInt(v) : 0;
}

QString SettingsFilePath(const QString& programDir) { return QDir(programDir).filePath(U(kSettingsFileName)); }

plat::WriteOutcome WriteSettingsFile(const rt::FigureWindow& canvas, std::uint32_t backColor,
                                     const QString& programDir) {
    const QString path = SettingsFilePath(programDir);
    std::optional<QString> unreadable;
    const QByteArray old = ReadWholeFile(path, &unreadable);
    // Rewriting a file we could not read would throw its other lines away.
    if (unreadable)
        return {false, *unreadable};
    auto flag = [](bool on) { return U(on ? kTrueText : kFalseText); };
    const std::vector<IniEntry> entries{
        {U(kKeyBackColor), QString::number(AsInt(backColor))},
        {U(kKeyBorder), QString::number(canvas.Border())},
        {U(kKeyAllowScroll), flag(canvas.AllowScroll())},
        {U(kKeyDisplayScale), QString::number(canvas.DisplayScale())},
        {U(kKeyAllowPopupMenu), flag(canvas.AllowPopupMenu())},
        {U(kKeyAllowTextEdit), flag(canvas.AllowTextEdit())},
    };
    // For a missing file old is empty, and the result is the section line followed by the six
    // entries.
    const std::optional<QByteArray> bytes = IniWrite(old, U(kSettingsSection), entries);
    if (!bytes)
        return {};
    return plat::WriteFileSafely(path, *bytes);
}

void ApplySettingsFile(rt::FigureWindow& canvas, const QString& programDir) {
    // Read once, so the six values come from the same state of the file.
    const QByteArray file = ReadWholeFile(SettingsFilePath(programDir));
    const QString section = U(kSettingsSection);
    auto text = [&](const char* key) { return IniRead(file, section, U(key)); };
    const std::int32_t scale = IniNumber(text(kKeyDisplayScale));
    const std::int32_t color = IniNumber(text(kKeyBackColor));
    const std::int32_t border = IniNumber(text(kKeyBorder));
    canvas.SetDisplayScale(scale);
    canvas.SetBackColor(static_cast<std::uint32_t>(color));
    canvas.SetBorder(border);
    const QString on = U(kTrueText);
    // The comparison is exact: "1" or "true" counts as off.
    canvas.SetAllowScroll(text(kKeyAllowScroll) == on);
    canvas.SetAllowPopupMenu(text(kKeyAllowPopupMenu) == on);
    canvas.SetAllowTextEdit(text(kKeyAllowTextEdit) == on);
}

}  // namespace ds
