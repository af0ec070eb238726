/*
 * Builds the application's globals and main window for a test and offers helpers that act on them
 * much as a user would: through the catalogue, through clicks on the document canvas, or by
 * sending events to the runtime. Start has to run before any helper that uses the window, and
 * files the program should find are written before that. TearDown takes the parts down in reverse
 * order and then checks for leaks and unused answers.
 */
#pragma once
// The real main window on a fresh runtime, in a program directory of its own, with every
// question answered from a script. Each test ends with no runtime block left alive.

#include "designer/app_state.h"
#include "designer/main_window.h"
#include "platform/ui/scripted_prompts.h"
#include "runtime/runtime.h"
#include "runtime/window_design.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prompts.SetUnansweredHandler(
            [](const QString& what) { ADD_FAILURE() << "unscripted prompt: " << what.toStdString(); });
    }

    void TearDown() override {
        // The window works on the globals, so it goes first. Blocks are counted only when both are
        // gone, since either may still hold some until then.
        window.reset();
        ds::TearDownGlobals(globals);
        EXPECT_EQ(runtime.allocator().liveBlocks(), 0u) << "runtime blocks leaked";
        EXPECT_TRUE(prompts.AllAnswersUsed());
    }

    // Puts a file beside the program before the window starts.
    void PutProgramFile(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ds::MainWindow& Start() {
        // The globals are kept by the fixture because the window receives only a reference to
        // their contents.
        globals = ds::SetUpGlobals(runtime, rt::FigureLibrary());
        window = std::make_unique<ds::MainWindow>(*globals, dir.path());
        return *window;
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        // A marker instead of empty bytes, so that a missing file cannot pass for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // A document without content also gives empty bytes, so a test cannot tell the two apart here.
    plat::Bytes Content() { return window->documentCanvas().DocumentContent().value_or(plat::Bytes{}); }

    // The catalogue item that carries kind k.
    QTreeWidgetItem* Entry(int k) {
        // Searches the entries below each group, not the groups themselves. The first match wins,
        // and null means that no entry carries k.
        QTreeWidget* tree = window->catalogue();
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c) {
                QTreeWidgetItem* item = tree->topLevelItem(g)->child(c);
                if (item->data(0, Qt::UserRole).toInt() == k)
                    return item;
            }
        return nullptr;
    }

    void Activate(int k) {
        // The handler takes no argument, so the entry has to be made current first.
        window->catalogue()->setCurrentItem(Entry(k));
        window->OnCatalogueActivated();
    }

    // Undo and redo are found by their numbers, 9 and 10, among the standard items.
    bool UndoEnabled() const { return window->standardItem(9)->isEnabled(); }
    bool RedoEnabled() const { return window->standardItem(10)->isEnabled(); }

    // A click of the left button at a point of the document canvas's view.
    void ClickDocument(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        auto* view = window->documentCanvas().widget()->findChild<QAbstractScrollArea*>();
        ASSERT_NE(view, nullptr);
        // A scroll area receives mouse input on its viewport, so the events are sent there and the
        // point is in viewport coordinates.
        QWidget* port = view->viewport();
        const QPointF global = port->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(port, &press);
        // The last button argument is the state after the event: the left button is held after the
        // press and none after the release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(port, &release);
        QApplication::processEvents();
    }

    // The args array always has five entries, so argCount has to say how many of them count.
    // Passing args alone leaves it at 0.
    void Dispatch(rt::UnitKey key, int event, std::array<std::int32_t, 5> args = {}, int argCount = 0) {
        runtime.dispatch(rt::Event{key, event, argCount, args});
    }

    QTemporaryDir dir;
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scoped{prompts};
    // Declared before the globals and the window, so that it outlives both even when a test ends
    // early.
    rt::Runtime runtime;
    std::unique_ptr<ds::AppState> globals;
    std::unique_ptr<ds::MainWindow> window;
};
