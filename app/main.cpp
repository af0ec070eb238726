// Start-up. The editor's main window is not built yet; until it is, the program opens the
// engine's canvas on its own, with the example document beside the program when there is one.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMainWindow>
#include <QStatusBar>

#include "engine/unit/canvas_unit.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));

    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Ostrand图形绘制设计器"));
    window.resize(1000, 700);
    auto* form = new QWidget(&window);
    window.setCentralWidget(form);
    window.statusBar()->showMessage(QString::fromUtf8("The editor's main window is not built yet: this is the engine's canvas."));

    rt::Runtime runtime;
    const rt::UnitKey key{1, 1};
    rt::UnitPlacement placement;
    placement.parent = form;
    placement.rect = QRect(0, 0, 1000, 660);
    runtime.createUnit(CanvasUnitLibrary(), key, placement, {});
    rt::FigureWindow canvas(runtime, CanvasUnitLibrary(), key);

    QFile example(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8("示例.tpg")));
    if (example.open(QIODevice::ReadOnly)) {
        const QByteArray data = example.readAll();
        canvas.SetDocumentContent(plat::Bytes(data.begin(), data.end()));
    }

    window.show();
    const int rc = app.exec();
    runtime.destroyUnit(key);
    return rc;
}
