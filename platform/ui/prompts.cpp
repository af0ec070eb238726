/*
 * Keeps the one pointer that decides who answers the program's prompts, and builds the two
 * standard message boxes on it. Both helpers fill a request and pass it to CurrentPrompts, so an
 * installed replacement sees them too. The filter conversion is a separate text function.
 */
#include "platform/ui/prompts.h"

#include "platform/ui/qt_prompts.h"

namespace plat {
namespace {

// Not owned: an installed object must outlive its installation.
Prompts* g_installed = nullptr;

}  // namespace

Prompts& CurrentPrompts() {
    if (g_installed)
        return *g_installed;
    // Built at the first prompt that finds nothing installed.
    static QtPrompts qtPrompts;
    return qtPrompts;
}

Prompts* SetPrompts(Prompts* p) {
    Prompts* previous = g_installed;
    g_installed = p;
    return previous;
}

void ShowInputError(const QString& text, QWidget* parent) {
    MessageRequest r;
    r.caption = QString::fromUtf8(kCaptionInformation);
    r.text = text;
    r.icon = MessageIcon::Error;
    r.buttons = MessageButtons::Ok;
    CurrentPrompts().Message(r, parent);
}

bool AskYesNo(const QString& text, QWidget* parent, MessageAnswer defaultButton) {
    MessageRequest r;
    r.caption = QString::fromUtf8(kCaptionQuestion);
    r.text = text;
    r.icon = MessageIcon::Question;
    r.buttons = MessageButtons::YesNo;
    r.defaultButton = defaultButton;
    return CurrentPrompts().Message(r, parent) == MessageAnswer::Yes;
}

QStringList FileFilterToQt(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Walks description and pattern pairs; the bound drops a description without a partner.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        if (description.isEmpty() && patterns.isEmpty())
            break;  // the "||" that closes the list
        // A description that already shows its patterns, the usual way, keeps its look; Qt
        // reads blank-separated patterns from the last parentheses.
        const QString shown = QLatin1Char('(') + patterns.join(QLatin1Char(';')) + QLatin1Char(')');
        const QString qtPatterns = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // The match is exact: "Pics (*.a, *.b)" with "*.a;*.b" does not end in "(*.a;*.b)", so it
        // becomes "Pics (*.a, *.b) (*.a *.b)".
        if (description.endsWith(shown))
            out << description.left(description.size() - shown.size()) + qtPatterns;
        else
            out << description + QLatin1Char(' ') + qtPatterns;
    }
    return out;
}

}  // namespace plat
