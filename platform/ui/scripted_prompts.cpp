/*
 * Stands in for the real dialogs by giving back values prepared beforehand. A request is recorded
 * first, then Take pops the front of the queue for its kind, and only an empty queue leads to
 * Unanswered and a cancel-like result. Answers therefore have to be queued before the code under
 * test asks. OpenUrl has no queue: it records the address and reports success.
 */
#include "platform/ui/scripted_prompts.h"

#include <QDialog>

namespace plat {
namespace {

template <typename T>
bool Take(std::deque<T>& q, T& out) {
    // On an empty queue the caller's variable stays as it was, and the false result is what
    // separates a missing answer from a queued one.
    if (q.empty())
        return false;
    out = std::move(q.front());
    q.pop_front();
    return true;
}

}  // namespace

// Looks only at leftovers. Questions that ran out of answers do not show here but in unanswered().
bool ScriptedPrompts::AllAnswersUsed() const {
    return messageAnswers_.empty() && inputAnswers_.empty() && fileAnswers_.empty() && fontAnswers_.empty() &&
           colorAnswers_.empty() && printerAnswers_.empty() && dialogAnswers_.empty();
}

void ScriptedPrompts::Unanswered(const QString& what) {
    ++unanswered_;
    if (onUnanswered_)
        onUnanswered_(what);
}

MessageAnswer ScriptedPrompts::Message(const MessageRequest& request, QWidget*) {
    messages_.push_back(request);
    if (MessageAnswer a = MessageAnswer::Ok; Take(messageAnswers_, a))
        return a;
    Unanswered(QStringLiteral("message box \"%1\": %2").arg(request.caption, request.text));
    switch (request.buttons) {
    // The fallback has to be a button the box really has: a Yes/No box has no Cancel, so it gets
    // No, and YesNoCancel breaks out to the Cancel below.
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::YesNoCancel: break;
    }
    return MessageAnswer::Cancel;
}

std::optional<QString> ScriptedPrompts::Input(const InputRequest& request, QWidget*) {
    inputs_.push_back(request);
    // The queue holds optionals, so a queued nullopt is a scripted cancel and is not reported as
    // unanswered.
    if (std::optional<QString> a; Take(inputAnswers_, a))
        return a;
    Unanswered(QStringLiteral("input box \"%1\"").arg(request.title));
    return std::nullopt;
}

std::optional<QString> ScriptedPrompts::ChooseFile(const FileRequest& request, QWidget*) {
    files_.push_back(request);
    if (std::optional<QString> a; Take(fileAnswers_, a))
        return a;
    Unanswered(QStringLiteral("file dialog \"%1\"").arg(request.title));
    return std::nullopt;
}

std::optional<FontChoice> ScriptedPrompts::ChooseFont(const FontChoice& initial, QWidget*) {
    fonts_.push_back(initial);
    if (std::optional<FontChoice> a; Take(fontAnswers_, a))
        return a;
    Unanswered(QStringLiteral("font dialog"));
    return std::nullopt;
}

std::optional<ColorRef> ScriptedPrompts::ChooseColor(ColorRef initial, QWidget*) {
    colors_.push_back(initial);
    if (std::optional<ColorRef> a; Take(colorAnswers_, a))
        return a;
    Unanswered(QStringLiteral("colour dialog"));
    return std::nullopt;
}

bool ScriptedPrompts::ChoosePrinter(QPrinter&, QWidget*) {
    ++printerRequests_;
    if (bool a = false; Take(printerAnswers_, a))
        return a;
    Unanswered(QStringLiteral("print dialog"));
    return false;
}

bool ScriptedPrompts::OpenUrl(const QString& url) {
    urls_.push_back(url);
    return true;
}

int ScriptedPrompts::RunDialog(QDialog& dialog) {
    dialogs_.push_back(dialog.windowTitle());
    std::function<int(QDialog&)> handler;
    // Take runs first, so an empty handler is used up and then treated as unanswered; calling it
    // would throw std::bad_function_call.
    if (!Take(dialogAnswers_, handler) || !handler) {
        Unanswered(QStringLiteral("dialog \"%1\"").arg(dialog.windowTitle()));
        return QDialog::Rejected;
    }
    dialog.show();
    const int result = handler(dialog);
    if (dialog.isVisible())
        dialog.hide();
    return result;
}

}  // namespace plat
