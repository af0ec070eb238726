#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace plat {

QtTranslations::QtTranslations(const QString& dir) {
    // qtbase holds every text of the Qt modules the program uses (widgets, print support);
    // the catalogue "qt_zh_CN" would only pull it in together with modules it never loads.
    if (translator_.load(QStringLiteral("qtbase_zh_CN"), dir))
        installed_ = QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations() {
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
}

QString QtTranslations::SystemDirectory() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

}  // namespace plat
