// One QApplication for every test program, on the offscreen platform with a fixed DPI,
// so pixel and mapping results do not depend on the machine the tests run on.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include "platform/ui/scripted_prompts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
    // No test may wait on a real modal window: a question that a test did not script fails
    // that test and gets the answer of a cancelled dialog.
    plat::ScriptedPrompts unscripted;
    unscripted.SetUnansweredHandler(
        [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
    plat::SetPrompts(&unscripted);
    return RUN_ALL_TESTS();
}
