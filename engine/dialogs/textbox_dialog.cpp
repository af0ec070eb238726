#include "engine/dialogs/textbox_dialog.h"

#include "platform/gbk.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompts.h"
#include "platform/ui/window_place.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The edit shows one line per block. What the figure stored stays as it was wherever the
// user does not type: each character shown keeps the bytes it came from, so lone LF or CR
// line breaks and bytes without a Unicode form survive an edit elsewhere in the text. Only
// what the user types is encoded anew, line breaks as CR LF as the multi-line edit makes them.
struct ShownText {
    QString shown;
    std::vector<std::string> bytes;  // one entry per character of shown
};

ShownText Segment(const std::string& gbk) {
    ShownText out;
    out.bytes.reserve(gbk.size());
    auto add = [&](QChar ch, std::size_t at, std::size_t n) {
        out.shown.append(ch);
        out.bytes.emplace_back(gbk, at, n);
    };
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c == '\r') {
            const std::size_t n = i + 1 < gbk.size() && gbk[i + 1] == '\n' ? 2 : 1;
            add(QLatin1Char('\n'), i, n);
            i += n;
            continue;
        }
        if (c < 0x80) {
            add(QLatin1Char(static_cast<char>(c)), i, 1);
            ++i;
            continue;
        }
        if (i + 1 < gbk.size()) {
            const auto t = static_cast<unsigned char>(gbk[i + 1]);
            if (c >= 0x81 && c <= 0xFE && t >= 0x40 && t <= 0xFE && t != 0x7F) {
                const QString pair = plat::GbkToQString(std::string_view(gbk).substr(i, 2));
                if (pair.size() == 1 && pair[0] != QChar(0xFFFD)) {
                    add(pair[0], i, 2);
                    i += 2;
                    continue;
                }
            }
        }
        // A byte of its own, shown as the decoder shows it (U+FFFD when it has no form).
        const QString one = plat::GbkToQString(std::string_view(gbk).substr(i, 1));
        add(one.size() == 1 ? one[0] : QChar(0xFFFD), i, 1);
        ++i;
    }
    return out;
}

// The bytes of characters the user typed; none when one cannot be kept: it has no GBK form,
// or it is a zero byte, which would end the box's entry early and break the record.
std::optional<std::vector<std::string>> EncodeTyped(QStringView typed) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(typed.size()));
    for (QChar ch : typed) {
        if (ch == QLatin1Char('\n')) {
            out.emplace_back("\r\n");
            continue;
        }
        if (ch.isNull()) return std::nullopt;
        std::optional<std::string> b = plat::QStringToGbk(QString(ch));
        if (!b || b->empty()) return std::nullopt;
        out.push_back(std::move(*b));
    }
    return out;
}

std::size_t CountCr(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\r')); }

}  // namespace

CTextBoxDialog::CTextBoxDialog(QPoint screenPos, std::optional<std::string> initialText, ChangeCallback callback,
                               void* user, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      screenPos_(screenPos),
      lastText_(initialText ? std::move(*initialText) : std::string()),
      callback_(callback),
      user_(user) {
    setObjectName(QStringLiteral("quadrel_IDD_TEXTBOXDIALOG"));
    setWindowTitle(QStringLiteral("请输入文本(Esc键退出):"));
    setFont(plat::DialogFont());
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    setFixedSize(du.Size(225, 56));

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("edit141"));
    edit_->setFrameShape(QFrame::StyledPanel);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);  // scrolls sideways instead of wrapping
    edit_->setTabChangesFocus(true);
    // With no other control to go to, Qt would type the Tab into the text instead.
    edit_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);

    ShownText start = Segment(lastText_);
    lastShown_ = std::move(start.shown);
    shownBytes_ = std::move(start.bytes);
    edit_->setPlainText(lastShown_);
    // No selection, caret at the end: typing adds to what the box already says.
    QTextCursor c = edit_->textCursor();
    c.movePosition(QTextCursor::End);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
    edit_->setFocus();

    connect(edit_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { changePosition_ = position; });
    connect(edit_, &QPlainTextEdit::textChanged, this, &CTextBoxDialog::OnEditChange);

    plat::MoveWindowOnScreen(this, screenPos);
}

void CTextBoxDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window's frame is known only once it is shown: place the outer corner again.
    plat::MoveWindowOnScreen(this, screenPos_);
}

bool CTextBoxDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int CTextBoxDialog::DoModal() { return plat::CurrentPrompts().RunDialog(*this); }

void CTextBoxDialog::MoveEntryOnScreen(QPoint topLeft) { plat::MoveWindowOnScreen(this, topLeft); }

namespace {

void RunTextBoxDialog(const TextEntryRequest& request) {
    auto forward = [](CTextBoxDialog* dialog, const std::string& newText, bool linesChanged, void* user) {
        const auto* r = static_cast<const TextEntryRequest*>(user);
        if (r->onChange) r->onChange(dialog, newText, linesChanged, r->user);
    };
    TextEntryRequest r = request;
    CTextBoxDialog dialog(r.screenPos, r.initialText, forward, &r);
    dialog.SetTextLimit(request.textLimit);
    dialog.DoModal();
}

}  // namespace

void InstallTextEntryDialog() { SetTextEntryRunner(&RunTextBoxDialog); }

void CTextBoxDialog::OnEditChange() {
    if (restoring_ || !callback_)
        return;
    const QString shown = edit_->toPlainText();
    // What changed: the characters between the common start and the common end.
    const qsizetype oldLen = lastShown_.size(), newLen = shown.size();
    qsizetype head = 0;
    while (head < oldLen && head < newLen && lastShown_[head] == shown[head]) ++head;
    qsizetype tail = 0;
    while (tail < oldLen - head && tail < newLen - head && lastShown_[oldLen - 1 - tail] == shown[newLen - 1 - tail])
        ++tail;
    std::optional<std::vector<std::string>> typed = EncodeTyped(QStringView(shown).mid(head, newLen - head - tail));
    std::string gbk;
    if (typed) {
        std::size_t size = 0;
        for (qsizetype i = 0; i < head; ++i) size += shownBytes_[static_cast<std::size_t>(i)].size();
        for (const std::string& b : *typed) size += b.size();
        for (qsizetype i = oldLen - tail; i < oldLen; ++i) size += shownBytes_[static_cast<std::size_t>(i)].size();
        gbk.reserve(size);
        for (qsizetype i = 0; i < head; ++i) gbk += shownBytes_[static_cast<std::size_t>(i)];
        for (const std::string& b : *typed) gbk += b;
        for (qsizetype i = oldLen - tail; i < oldLen; ++i) gbk += shownBytes_[static_cast<std::size_t>(i)];
    }
    // A text that cannot be kept as it is typed is refused, and so is one more byte than the
    // texts record can hold.
    const bool refused = !typed || (gbk.size() > limit_ && gbk.size() >= lastText_.size());
    if (refused) {
        const int caret = changePosition_;
        restoring_ = true;
        edit_->setPlainText(lastShown_);
        QTextCursor c = edit_->textCursor();
        c.setPosition(std::clamp(caret, 0, static_cast<int>(lastShown_.size())));
        edit_->setTextCursor(c);
        restoring_ = false;
        return;
    }
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(newLen));
    bytes.insert(bytes.end(), std::make_move_iterator(shownBytes_.begin()),
                 std::make_move_iterator(shownBytes_.begin() + head));
    bytes.insert(bytes.end(), std::make_move_iterator(typed->begin()), std::make_move_iterator(typed->end()));
    bytes.insert(bytes.end(), std::make_move_iterator(shownBytes_.end() - tail),
                 std::make_move_iterator(shownBytes_.end()));
    shownBytes_ = std::move(bytes);
    lastShown_ = shown;
    if (gbk == lastText_)
        return;
    const bool linesChanged = CountCr(gbk) != CountCr(lastText_);
    lastText_ = std::move(gbk);
    callback_(this, lastText_, linesChanged, user_);
}
