#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QFont>

#include "engine/objects/runtime_class.h"

namespace fuzzsupport {

void EnsureApplication() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
        RegisterFigureClasses();
        return a;
    }();
    (void)app;
}

}  // namespace fuzzsupport
