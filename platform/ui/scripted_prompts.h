#pragma once
// Prompts answered from a script, for tests: each kind of question takes the next answer
// queued for it, and every question asked is recorded. A question with no answer queued gets
// the answer of a closed or cancelled dialog and is reported to the unanswered handler.

#include "platform/ui/prompts.h"

#include <deque>
#include <functional>
#include <vector>

namespace plat {

class ScriptedPrompts : public Prompts {
public:
    // Queued answers, taken first in, first out, one queue per kind of question.
    void AnswerMessage(MessageAnswer a) { messageAnswers_.push_back(a); }
    void AnswerInput(std::optional<QString> a) { inputAnswers_.push_back(std::move(a)); }
    void AnswerFile(std::optional<QString> a) { fileAnswers_.push_back(std::move(a)); }
    void AnswerFont(std::optional<FontChoice> a) { fontAnswers_.push_back(std::move(a)); }
    void AnswerColor(std::optional<ColorRef> a) { colorAnswers_.push_back(a); }
    void AnswerPrinter(bool a) { printerAnswers_.push_back(a); }
    // The handler gets the dialog already shown (not modal), drives it, and gives the result
    // code; the dialog is hidden afterwards if the handler left it open.
    void AnswerDialog(std::function<int(QDialog&)> handler) { dialogAnswers_.push_back(std::move(handler)); }

    // Called with a short description of every question that found no answer queued.
    void SetUnansweredHandler(std::function<void(const QString&)> handler) { onUnanswered_ = std::move(handler); }

    // What was asked, in the order asked.
    const std::vector<MessageRequest>& messages() const { return messages_; }
    const std::vector<InputRequest>& inputs() const { return inputs_; }
    const std::vector<FileRequest>& files() const { return files_; }
    const std::vector<FontChoice>& fonts() const { return fonts_; }
    const std::vector<ColorRef>& colors() const { return colors_; }
    int printerRequests() const { return printerRequests_; }
    const std::vector<QString>& urls() const { return urls_; }
    const std::vector<QString>& dialogs() const { return dialogs_; }  // window titles
    int unanswered() const { return unanswered_; }
    // True when every queued answer was used.
    bool AllAnswersUsed() const;

    MessageAnswer Message(const MessageRequest& request, QWidget* parent) override;
    std::optional<QString> Input(const InputRequest& request, QWidget* parent) override;
    std::optional<QString> ChooseFile(const FileRequest& request, QWidget* parent) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial, QWidget* parent) override;
    std::optional<ColorRef> ChooseColor(ColorRef initial, QWidget* parent) override;
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;
    bool OpenUrl(const QString& url) override;
    int RunDialog(QDialog& dialog) override;

private:
    void Unanswered(const QString& what);

    std::deque<MessageAnswer> messageAnswers_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<std::optional<QString>> fileAnswers_;
    std::deque<std::optional<FontChoice>> fontAnswers_;
    std::deque<std::optional<ColorRef>> colorAnswers_;
    std::deque<bool> printerAnswers_;
    std::deque<std::function<int(QDialog&)>> dialogAnswers_;
    std::function<void(const QString&)> onUnanswered_;

    std::vector<MessageRequest> messages_;
    std::vector<InputRequest> inputs_;
    std::vector<FileRequest> files_;
    std::vector<FontChoice> fonts_;
    std::vector<ColorRef> colors_;
    int printerRequests_ = 0;
    std::vector<QString> urls_;
    std::vector<QString> dialogs_;
    int unanswered_ = 0;
};

}  // namespace plat
