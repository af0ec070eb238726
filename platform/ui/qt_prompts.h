/*
 * Implements the prompt interface with Qt dialogs and holds no state of its own, so one instance
 * can serve the whole program; apart from OpenUrl, each call runs a nested event loop until the
 * user answers.
 */
#pragma once
// The prompts of the running program: real Qt dialogs, shown modally.

#include "platform/ui/prompts.h"

namespace plat {

class QtPrompts : public Prompts {
public:
    MessageAnswer Message(const MessageRequest& request, QWidget* parent) override;
    std::optional<QString> Input(const InputRequest& request, QWidget* parent) override;
    std::optional<QString> ChooseFile(const FileRequest& request, QWidget* parent) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial, QWidget* parent) override;
    std::optional<ColorRef> ChooseColor(ColorRef initial, QWidget* parent) override;
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;
    bool OpenUrl(const QString& url) override;
    int RunDialog(QDialog& dialog) override;
};

}  // namespace plat
