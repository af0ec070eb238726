/*
 * Answers each prompt by building a Qt dialog on the stack, running it modally and translating the
 * outcome into the interface's own types. Cancelling a text, file, font or colour prompt becomes
 * an empty optional, while a message box always yields one of the answers it offered. Nothing is
 * kept from one call to the next.
 */
#include "platform/ui/qt_prompts.h"

#include "platform/ui/font_dialog.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QUrl>
#include <vector>

namespace plat {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString Utf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The buttons carry the program's own texts, so the result of exec does not name an answer. Each
// button is stored beside its answer and compared with clickedButton afterwards.
MessageAnswer QtPrompts::Message(const MessageRequest& request, QWidget* parent) {
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
    struct Entry {
        MessageAnswer answer;
        QAbstractButton* button;
    };
    std::vector<Entry> entries;
    auto add = [&](MessageAnswer a, const char* text, QMessageBox::ButtonRole role) {
        entries.push_back({a, box.addButton(Utf8(text), role)});
    };
    // The answer for a box dismissed without a choice; each case sets it to a button it adds.
    MessageAnswer closed = MessageAnswer::Ok;
    switch (request.buttons) {
    case MessageButtons::Ok:
        add(MessageAnswer::Ok, kButtonOk, QMessageBox::AcceptRole);
        closed = MessageAnswer::Ok;
        break;
    case MessageButtons::YesNo:
        add(MessageAnswer::Yes, kButtonYes, QMessageBox::YesRole);
        add(MessageAnswer::No, kButtonNo, QMessageBox::NoRole);
        closed = MessageAnswer::No;
        break;
    case MessageButtons::YesNoCancel:
        add(MessageAnswer::Yes, kButtonYes, QMessageBox::YesRole);
        add(MessageAnswer::No, kButtonNo, QMessageBox::NoRole);
        add(MessageAnswer::Cancel, kButtonCancel, QMessageBox::RejectRole);
        closed = MessageAnswer::Cancel;
        break;
    }
    // The first button is the fallback, also when the requested answer is not in the box: asking
    // for Cancel in a Yes/No box leaves Yes as the default.
    QAbstractButton* def = entries.front().button;
    if (request.defaultButton)
        for (const Entry& e : entries)
            if (e.answer == *request.defaultButton)
                def = e.button;
    if (auto* push = qobject_cast<QPushButton*>(def))
        box.setDefaultButton(push);
    // Escape and the window's close button now act as this button, so a Yes/No box gives No.
    for (const Entry& e : entries)
        if (e.answer == closed)
            box.setEscapeButton(e.button);
    box.exec();
    for (const Entry& e : entries)
        if (box.clickedButton() == e.button)
            return e.answer;
    return closed;
}

std::optional<QString> QtPrompts::Input(const InputRequest& request, QWidget* parent) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    dialog.setOkButtonText(Utf8(kButtonOk));
    dialog.setCancelButtonText(Utf8(kButtonCancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field gives an empty string, which is different from the missing value of
    // a cancel.
    return dialog.textValue();
}

std::optional<QString> QtPrompts::ChooseFile(const FileRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, request.title);
    const QStringList filters = FileFilterToQt(request.filter);
    // Without filters the dialog keeps Qt's default, which shows all files.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (request.mode == FileRequest::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // The program asks its own overwrite question and adds its own suffix.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Lets the user type a name that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<FontChoice> QtPrompts::ChooseFont(const FontChoice& initial, QWidget* parent) {
    FontDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The controls are still alive after exec, because closing only hides the dialog.
    return dialog.Choice();
}

std::optional<ColorRef> QtPrompts::ChooseColor(ColorRef initial, QWidget* parent) {
    // The default marker names no actual colour, so the picker starts at black.
    const QColor start = initial == kClrDefault ? QColor(Qt::black) : ToQColor(initial);
    const QColor chosen = QColorDialog::getColor(start, parent);
    // getColor reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

bool QtPrompts::ChoosePrinter(QPrinter& printer, QWidget* parent) {
    // The dialog works on the caller's printer, so accepted settings are already in it on return.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

int QtPrompts::RunDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace plat
