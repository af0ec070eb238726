#pragma once
// Every modal question the program asks goes through one interface, so that tests can
// answer it from a script and nothing ever waits for a person in front of the screen.
// The program uses the Qt implementation; a test installs a ScriptedPrompts.

#include "platform/ui/colorref.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace plat {

enum class MessageIcon { None, Error, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// Button texts of the message boxes.
inline constexpr char kButtonOk[] = "确定";
inline constexpr char kButtonYes[] = "是";
inline constexpr char kButtonNo[] = "否";
inline constexpr char kButtonCancel[] = "取消";

// Captions of the engine's own boxes: input errors and yes/no questions.
inline constexpr char kCaptionInformation[] = "信息：";
inline constexpr char kCaptionQuestion[] = "询问：";

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // No value: the first button is the default one.
    std::optional<MessageAnswer> defaultButton;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileRequest {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString title;
    // In the "description|patterns|description|patterns||" form the program's texts use.
    QString filter;
    // The name the dialog starts with (may be empty).
    QString fileName;
};

struct FontChoice {
    QFont font;
    ColorRef color = 0;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // Closing a box without choosing answers Cancel (No for yes/no, Ok for a lone OK).
    virtual MessageAnswer Message(const MessageRequest& request, QWidget* parent) = 0;
    // No value when cancelled.
    virtual std::optional<QString> Input(const InputRequest& request, QWidget* parent) = 0;
    virtual std::optional<QString> ChooseFile(const FileRequest& request, QWidget* parent) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial, QWidget* parent) = 0;
    virtual std::optional<ColorRef> ChooseColor(ColorRef initial, QWidget* parent) = 0;
    // The print dialog on printer; true when the user lets the job go ahead.
    virtual bool ChoosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // Opens the address in the desktop's browser; false when that could not be started.
    virtual bool OpenUrl(const QString& url) = 0;
    // Runs one of the program's own dialogs modally and gives its result code.
    virtual int RunDialog(QDialog& dialog) = 0;
};

// The prompts in force: the one installed last, else the Qt implementation.
Prompts& CurrentPrompts();
// Installs p (nullptr: back to the Qt implementation) and gives the one it replaces.
Prompts* SetPrompts(Prompts* p);

// Installs prompts for one scope and puts the previous ones back.
class ScopedPrompts {
public:
    explicit ScopedPrompts(Prompts& p) : previous_(SetPrompts(&p)) {}
    ~ScopedPrompts() { SetPrompts(previous_); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* previous_;
};

// The two boxes the engine's dialogs show: an input error ("信息：", error icon, OK) and a
// question ("询问：", question icon, Yes and No).
void ShowInputError(const QString& text, QWidget* parent);
bool AskYesNo(const QString& text, QWidget* parent, MessageAnswer defaultButton = MessageAnswer::Yes);

// "desc|*.a;*.b|desc2(*.c)|*.c||" becomes {"desc (*.a *.b)", "desc2(*.c)"}: Qt reads the
// patterns, separated by blanks, from the last parentheses of each entry. An unpaired last
// description is dropped.
QStringList FileFilterToQt(const QString& filter);

}  // namespace plat
