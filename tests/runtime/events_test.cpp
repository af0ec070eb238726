/*
 * Checks how events raised by canvas units, and keys and double clicks sent to widgets, reach
 * handlers registered on the runtime. A test registers handlers, then raises a figure event on the
 * fake unit or sends Qt input to its view, and compares what the handlers noted in `seen` with an
 * exact list. Figure events that are raised directly arrive at once, while posted events and input
 * forwarded by the view wait in Qt's queue, so those tests call sendPostedEvents before comparing.
 * Some tests bypass the unit and hand a hand-built record to Runtime::Notify, which gives control
 * over its argument count and result flag.
 */
#include "tests/runtime/runtime_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One handler call as the tests compare it: {1, {5}} is event number 1 with the single argument 5.
// The defaulted equality lets whole sequences be compared, so a missing, extra or reordered call
// fails the test.
struct Seen {
    int event;
    std::vector<std::int32_t> args;
    friend bool operator==(const Seen&, const Seen&) = default;
};

class EventsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        unit = makeCanvas();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use `unit`
        // without a null check.
        ASSERT_NE(unit, nullptr);
    }

    void record(rt::UnitKey key, int event) {
        runtime.on(key, event, [this](const rt::Event& e) {
            // Copies just the first argCount arguments, so unused slots of the event do not affect
            // the comparison.
            seen.push_back({e.number, std::vector<std::int32_t>(e.args.begin(), e.args.begin() + e.argCount)});
        });
    }

    void recordCanvasEvents() {
        for (int e = 0; e <= 4; ++e)
            record(kCanvas, e);
        record(kCanvas, rt::kEventKeyDown);
        record(kCanvas, rt::kEventDoubleClick);
    }

    // Delivers a full press and release straight to the widget. The release matters because the
    // tests expect a single key-down entry per stroke, so an event raised for the release too
    // would show up as an extra entry.
    static void sendKey(QWidget* to, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(to, &release);
    }

    static void sendDoubleClick(QWidget* to, Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), to->mapToGlobal(QPointF(5, 5)), button,
                      button, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    }

    fake::FakeUnit* unit = nullptr;
    std::vector<Seen> seen;
};

TEST_F(EventsTest, SentFigureEventsReachTheHandlersInOrderWithTheirIndex) {
    recordCanvasEvents();
    unit->raiseFigureEvent(CanvasEvent::FigureMouseEnter, 5);
    unit->raiseFigureEvent(CanvasEvent::FigureMouseMove, 5);
    unit->raiseFigureEvent(CanvasEvent::FigureMouseLeave, 5);
    unit->raiseFigureEvent(CanvasEvent::FigureLeftClick, 0);
    unit->raiseFigureEvent(CanvasEvent::FigureLeftRelease, 2);
    // The event numbers are not in the order of raising: entering is 1, moving is 0 and leaving is
    // 2. Figure index 0 must still arrive as an argument, not as an empty list.
    EXPECT_EQ(seen, (std::vector<Seen>{{1, {5}}, {0, {5}}, {2, {5}}, {3, {0}}, {4, {2}}}));
}

TEST_F(EventsTest, HandlersAreKeptApartByUnitAndEvent) {
    fake::FakeUnit* other = makeCanvas({1, 8});
    std::vector<std::string> log;
    runtime.on(kCanvas, 3, [&](const rt::Event& e) { log.push_back("canvas " + std::to_string(e.args[0])); });
    runtime.on({1, 8}, 3, [&](const rt::Event& e) { log.push_back("other " + std::to_string(e.args[0])); });
    other->raiseFigureEvent(CanvasEvent::FigureLeftClick, 4);
    unit->raiseFigureEvent(CanvasEvent::FigureLeftClick, 1);
    unit->raiseFigureEvent(CanvasEvent::FigureMouseMove, 1);  // nobody listens
    // Removes the handler of one unit and event pair. The click with index 6 must then leave no
    // entry in the log.
    runtime.clearHandler({1, 8}, 3);
    other->raiseFigureEvent(CanvasEvent::FigureLeftClick, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"other 4", "canvas 1"}));
}

TEST_F(EventsTest, PostedEventsAndForwardedKeysArriveInTheOrderTheyWereMade) {
    recordCanvasEvents();
    unit->postFigureEvent(CanvasEvent::FigureMouseEnter, 1);
    sendKey(unit->view, Qt::Key_Delete, Qt::NoModifier);
    // This event is posted after the key was forwarded. Both wait in the same queue for the same
    // unit, so the expected list has the key between enter and leave.
    unit->postFigureEvent(CanvasEvent::FigureMouseLeave, 1);
    EXPECT_TRUE(seen.empty()) << "posted work waits for the event loop";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, (std::vector<Seen>{{1, {1}}, {rt::kEventKeyDown, {0x2E, 0}}, {2, {1}}}));
}

TEST_F(EventsTest, ForwardedKeysBecomeKeyDownWithVirtualKeyAndModifierState) {
    recordCanvasEvents();
    sendKey(unit->view, Qt::Key_Left, Qt::ControlModifier);
    // Modifiers arrive combined in one number: Control alone gives 1, and Shift with Alt gives 6.
    sendKey(unit->view, Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier);
    sendKey(unit->view, Qt::Key_A, Qt::NoModifier);
    sendKey(unit->view, Qt::Key_VolumeUp, Qt::NoModifier);  // no key code: no event
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, (std::vector<Seen>{{rt::kEventKeyDown, {0x25, 1}},
                                       {rt::kEventKeyDown, {0x26, 6}},
                                       {rt::kEventKeyDown, {0x41, 0}}}));
}

TEST_F(EventsTest, LeftDoubleClickBecomesTheDoubleClickEvent) {
    recordCanvasEvents();
    // The right button goes first and must leave no trace, so the expected list holds one entry,
    // without arguments.
    sendDoubleClick(unit->view, Qt::RightButton);
    sendDoubleClick(unit->view, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, (std::vector<Seen>{{rt::kEventDoubleClick, {}}}));
}

// Watches what reaches the form, to show that forwarded input ends at the unit.
class InputSpy : public QObject {
public:
    // Returning false lets every event carry on to its receiver, so counting does not change what
    // is being tested.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
    int count = 0;
};

TEST_F(EventsTest, ForwardedInputEndsAtTheHostedUnit) {
    recordCanvasEvents();
    InputSpy spy;
    form->installEventFilter(&spy);
    sendKey(unit->view, Qt::Key_Escape, Qt::NoModifier);
    sendDoubleClick(unit->view, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    // Both inputs must arrive as unit events while the form sees neither. Qt passes input that a
    // widget does not accept on to its parent, which is how a leak would reach the spy.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(spy.count, 0);
}

class KeyWidget : public QWidget {
public:
    using QWidget::QWidget;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++keys;
        e->accept();
    }
};

TEST_F(EventsTest, PlainWidgetUnitsRaiseKeyDownAndStillSeeTheirKeys) {
    auto* tree = new KeyWidget(form.get());
    ASSERT_TRUE(runtime.addWidgetUnit({1, 20}, tree));
    record({1, 20}, rt::kEventKeyDown);
    // This widget has no forwarding view that posts a copy, so the event is expected without
    // running the posted events. The key count of 1 shows that raising the event did not take the
    // key from the widget.
    sendKey(tree, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(seen, (std::vector<Seen>{{rt::kEventKeyDown, {0x74, 0}}}));
    EXPECT_EQ(tree->keys, 1);
}

TEST_F(EventsTest, HandlerResultReachesARaiserThatAsksForIt) {
    // The handler returns ten times its argument, so argument 4 gives 40 in the record that asks
    // for a result.
    runtime.on(kCanvas, 3, [](const rt::Event& e) { return e.args[0] * 10; });
    UnitEventRecord asking;
    asking.formId = kCanvas.formId;
    asking.unitId = kCanvas.unitId;
    asking.event = 3;
    asking.argCount = 1;
    asking.args[0] = 4;
    asking.hasResult = 1;
    UnitEventRecord silent = asking;
    silent.hasResult = 0;
    rt::Runtime::Notify(kServiceRaiseEvent, reinterpret_cast<std::intptr_t>(&asking), 0);
    rt::Runtime::Notify(kServiceRaiseEvent, reinterpret_cast<std::intptr_t>(&silent), 0);
    rt::Runtime::Notify(kServiceRaiseEvent, 0, 0);  // no record: nothing happens
    EXPECT_EQ(asking.result, 40);
    EXPECT_EQ(silent.result, 0);
}

TEST_F(EventsTest, ArgumentCountIsKeptWithinTheRecord) {
    std::vector<int> counts;
    runtime.on(kCanvas, 1, [&](const rt::Event& e) { counts.push_back(e.argCount); });
    // Counts are clamped to 0 through 5: -3 becomes 0, and 99 becomes 5.
    for (int n : {-3, 0, 5, 99}) {
        UnitEventRecord r;
        r.formId = kCanvas.formId;
        r.unitId = kCanvas.unitId;
        r.event = 1;
        r.argCount = n;
        rt::Runtime::Notify(kServiceRaiseEvent, reinterpret_cast<std::intptr_t>(&r), 0);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 5, 5}));
}

TEST_F(EventsTest, HandlerMayReplaceItselfAndAFailingHandlerStopsAtTheRuntime) {
    int first = 0, second = 0;
    runtime.on(kCanvas, 0, [&](const rt::Event&) {
        ++first;
        // Replaces the handler while it is still running. The second move must reach the
        // replacement, which leaves both counters at 1.
        runtime.on(kCanvas, 0, [&](const rt::Event&) { ++second; });
    });
    runtime.on(kCanvas, 1, [](const rt::Event&) -> int { throw std::runtime_error("handler failed"); });
    unit->raiseFigureEvent(CanvasEvent::FigureMouseMove, 0);
    unit->raiseFigureEvent(CanvasEvent::FigureMouseMove, 0);
    // Triggers the throwing handler. The checks below are reached only if the exception does not
    // come out of raiseFigureEvent.
    unit->raiseFigureEvent(CanvasEvent::FigureMouseEnter, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
