// The whole program from start to close: runtime, globals, main window, message loop and
// teardown, with the closing prompt answered.
#include "designer/main_window.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(StartProgram, RunsFromStartToClose) {
    plat::ScriptedPrompts prompts;
    // A prompt nobody scripted becomes a test failure.
    prompts.SetUnansweredHandler(
        [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
    plat::ScopedPrompts scoped(prompts);
    // Answers the question asked on closing; Cancel still closes the window but opens no address.
    prompts.AnswerMessage(plat::MessageAnswer::Cancel);
    bool found = false;
    // StartProgram does not return until the window closes, so the steps are queued beforehand and
    // run from its message loop.
    QTimer::singleShot(0, [&found] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<ds::MainWindow*>(w); main && main->isVisible()) {
                found = true;
                main->catalogue()->setCurrentItem(main->catalogue()->topLevelItem(0)->child(3));
                main->OnCatalogueActivated();
                // Ends the message loop, which lets StartProgram return its exit code.
                main->close();
            }
    });
    EXPECT_EQ(ds::StartProgram(), 0);
    // Shows that the queued steps really met a visible main window.
    EXPECT_TRUE(found);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].caption, QString::fromUtf8("访问官网"));
    EXPECT_TRUE(prompts.urls().empty());
}

}  // namespace

namespace {

// Qt's own texts as the program shows them while it runs: a standard button and the file
// dialog's folder label.
struct QtTexts {
    QString cancel, lookIn;
    static QtTexts Now() {
        return {QCoreApplication::translate("QPlatformTheme", "Cancel"),
                QCoreApplication::translate("QFileDialog", "Look in:")};
    }
};

// Runs the program until its main window shows, reads Qt's texts, and closes it.
QtTexts TextsWhileRunning(const QString& translationsDir, int* rc) {
    plat::ScriptedPrompts prompts;
    prompts.SetUnansweredHandler(
        [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
    plat::ScopedPrompts scoped(prompts);
    prompts.AnswerMessage(plat::MessageAnswer::Cancel);
    QtTexts seen;
    QTimer::singleShot(0, [&seen] {
        seen = QtTexts::Now();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<ds::MainWindow*>(w); main && main->isVisible())
                main->close();
    });
    *rc = ds::StartProgram(translationsDir);
    return seen;
}

}  // namespace

// Qt's standard dialogs speak the program's language: Qt's Chinese texts are loaded at start
// and given back at the end; a system without them still runs the program, in English.
TEST(StartProgram, QtsOwnTextsAreChineseWhileItRuns) {
    const QString system = plat::QtTranslations::SystemDirectory();
    if (!QFile::exists(QDir(system).filePath(QStringLiteral("qtbase_zh_CN.qm"))))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (scripts/setup installs them)";
    int rc = -1;
    const QtTexts running = TextsWhileRunning(system, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(running.cancel, QString::fromUtf8("取消"));
    EXPECT_EQ(running.lookIn, QString::fromUtf8("查找范围："));
    const QtTexts after = QtTexts::Now();
    EXPECT_EQ(after.cancel, QStringLiteral("Cancel")) << "the texts go with the program";
}

TEST(StartProgram, RunsInEnglishWithoutQtsTranslations) {
    QTemporaryDir empty;
    int rc = -1;
    const QtTexts running = TextsWhileRunning(empty.path(), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(running.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(running.lookIn, QStringLiteral("Look in:"));
}
