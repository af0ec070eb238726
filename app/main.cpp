// Start-up: the application object, the font that stands in for 宋体, then the program.
#include <QApplication>
#include <QFont>

#include "designer/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
    return ds::StartProgram();
}
