#pragma once
// Qt's own texts in the program's language. The standard dialogs (file, print, colour, the
// buttons of message boxes) take their captions and labels from Qt's translations; without
// them a Chinese program shows English ones.

#include <QString>
#include <QTranslator>

namespace plat {

class QtTranslations {
public:
    // Loads Qt's Simplified Chinese texts from dir and gives them to the application. A
    // folder without them leaves Qt's English texts, and the program runs on as before.
    explicit QtTranslations(const QString& dir);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool installed() const { return installed_; }

    // Where the system keeps Qt's translations.
    static QString SystemDirectory();

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace plat
