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

// The edit shows one line per block; the figure keeps CR LF as its texts always had.
QString ToShown(const std::string& gbk) {
    QString s = plat::GbkToQString(gbk);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString ToStored(QString shown) {
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return shown;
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

    lastShown_ = ToShown(lastText_);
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
    const std::optional<std::string> gbk = plat::QStringToGbk(ToStored(shown));
    // A text that cannot be kept as it is typed is refused: a character without a GBK form,
    // a zero byte (it would end the entry early and break the record), or one more byte than
    // the texts record can hold.
    const bool refused = !gbk || gbk->find('\0') != std::string::npos ||
                         (gbk->size() > limit_ && gbk->size() >= lastText_.size());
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
    if (*gbk == lastText_)
        return;
    const bool linesChanged = CountCr(*gbk) != CountCr(lastText_);
    lastText_ = *gbk;
    lastShown_ = shown;
    callback_(this, lastText_, linesChanged, user_);
}
