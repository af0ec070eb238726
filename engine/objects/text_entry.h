#pragma once
// The window in which a figure's box text is typed in place. The figures sit below the
// dialogs, so they reach that window only through this seam, which the dialogs fill at
// start-up (InstallTextEntryDialog in engine/dialogs/textbox_dialog.h). With nothing
// installed, a request edits nothing.

#include <QPoint>
#include <QRect>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The open window, as the figure sees it while the text changes.
class ITextEntryWindow {
public:
    virtual QRect EntryFrameOnScreen() const = 0;  // the frame's rectangle in screen pixels
    virtual void MoveEntryOnScreen(QPoint topLeft) = 0;

protected:
    ~ITextEntryWindow() = default;
};

struct TextEntryRequest {
    QPoint screenPos;         // the window's top-left corner in screen pixels
    std::string initialText;  // GBK, CR LF line breaks
    std::size_t textLimit = 0;
    // Every change of the text, at once; linesChanged tells whether the number of CRs differs
    // from the text delivered before.
    void (*onChange)(ITextEntryWindow* window, const std::string& newText, bool linesChanged, void* user) = nullptr;
    void* user = nullptr;
};

using TextEntryRunner = void (*)(const TextEntryRequest& request);

// Installs the window that RunTextEntry opens; null removes it.
void SetTextEntryRunner(TextEntryRunner runner);
// Runs the installed window modally; false when none is installed.
bool RunTextEntry(const TextEntryRequest& request);

// The largest property record holds this many data bytes.
inline constexpr std::size_t kTextEntryRecordMax = 0xFFFC;

// The limit that keeps the texts record within a property record once the box's entry
// (box number, text, zero) is written in front of the other entries: otherEntries are the
// record's bytes without this box's entry and without the final zero.
constexpr std::size_t TextEntryLimitForRecord(std::size_t otherEntries) {
    return otherEntries + 3 >= kTextEntryRecordMax ? 0 : kTextEntryRecordMax - 3 - otherEntries;
}
// The same from the record as it stands (GBK list of entries: box number, text, zero,
// ended by a zero) and this box's entry in it (offset of its box-number byte and its size,
// text length + 2; no offset when the box has no entry yet).
std::size_t TextEntryLimitForRecord(std::string_view record, std::optional<std::size_t> entryOffset,
                                    std::size_t entrySize);
