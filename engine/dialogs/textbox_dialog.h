#pragma once
// The small window in which the text of a figure's text box is typed in place. It has no
// buttons: every change of the text goes at once to the caller's callback, which stores it in
// the figure and repaints, so the figure follows the typing. Esc or the close box ends it.

#include <QDialog>
#include <QPoint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/text_entry.h"

class QPlainTextEdit;

class CTextBoxDialog : public QDialog, public ITextEntryWindow {
    Q_OBJECT
public:
    // newText is GBK with CR LF line breaks; linesChanged tells whether the number of CRs
    // differs from the text delivered before.
    using ChangeCallback = void (*)(CTextBoxDialog* dialog, const std::string& newText, bool linesChanged,
                                    void* user);

    // The largest property record holds this many data bytes.
    static constexpr std::size_t kPropRecordMax = kTextEntryRecordMax;

    // screenPos: the top-left corner in screen pixels; initialText: GBK, none for an empty
    // box; callback may be null.
    CTextBoxDialog(QPoint screenPos, std::optional<std::string> initialText, ChangeCallback callback, void* user,
                   QWidget* parent = nullptr);

    // Runs the dialog modally through the current prompts; the result is not used.
    int DoModal();

    // At most this many GBK bytes of text are accepted; a change that would go beyond it is
    // undone in the edit and not delivered, unless it shortens the text.
    void SetTextLimit(std::size_t maxBytes) { limit_ = maxBytes; }
    std::size_t TextLimit() const { return limit_; }

    // The limit that keeps the texts record within a property record once the box's entry
    // (box number, text, zero) is written in front of the other entries: otherEntries are the
    // record's bytes without this box's entry and without the final zero.
    static constexpr std::size_t TextLimitForRecord(std::size_t otherEntries) {
        return TextEntryLimitForRecord(otherEntries);
    }
    // The same from the record as it stands (GBK list of entries: box number, text, zero,
    // ended by a zero) and this box's entry in it (offset of its box-number byte and its
    // size, text length + 2; no offset when the box has no entry yet).
    static std::size_t TextLimitForRecord(std::string_view record, std::optional<std::size_t> entryOffset,
                                          std::size_t entrySize) {
        return TextEntryLimitForRecord(record, entryOffset, entrySize);
    }

    // The text delivered last (the initial text before the first change).
    const std::string& LastText() const { return lastText_; }
    QPlainTextEdit* Edit() const { return edit_; }

    // ITextEntryWindow
    QRect EntryFrameOnScreen() const override { return frameGeometry(); }
    void MoveEntryOnScreen(QPoint topLeft) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEditChange();

    QPlainTextEdit* edit_;
    QPoint screenPos_;
    std::string lastText_;
    QString lastShown_;                    // lastText_ as the edit shows it
    std::vector<std::string> shownBytes_;  // the bytes of lastText_ behind each character shown
    ChangeCallback callback_;
    void* user_;
    std::size_t limit_ = TextLimitForRecord(0);
    bool restoring_ = false;
    int changePosition_ = 0;  // where the edit's last change began
};

// Makes the figures' in-place text editing open this dialog (engine/objects/text_entry.h).
// Called at the unit's start-up; safe to call again.
void InstallTextEntryDialog();
