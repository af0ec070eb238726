// The whole program from start to close: runtime, globals, main window, message loop and
// teardown, with the closing prompt answered.
#include "designer/main_window.h"
#include "platform/ui/scripted_prompts.h"

#include <QApplication>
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
