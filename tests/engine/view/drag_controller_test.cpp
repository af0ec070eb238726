/*
 * Drives the view's drags with synthetic mouse, wheel and key input and checks the outcome in the
 * page's figures, the selection and the pixels on screen. What lies under a press decides the kind
 * of drag: with a palette entry chosen it creates, otherwise a handle adjusts, a figure moves and
 * empty page opens a rubber band. Moves then show the drag over the page, the release commits it
 * and a cancel has to leave no trace. Page units become client pixels through PixelOf, and pixel
 * distances become page distances through Logical, so expected rectangles use the view's own
 * scale. Auto-scroll ticks are fired by hand, because the fixture switches the live timer off.
 */
#include "engine/view/drag_controller.h"
#include "engine/view/figure_source.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_scroll.h"
#include "tests/engine/objects/figure_fixture.h"
#include "tests/engine/view/view_fixture.h"
#include "tests/support/synthetic_input.h"

#include "engine/objects/datamanager.h"
#include "engine/objects/linegraph.h"
#include "engine/objects/richgraph.h"

#include <QScrollBar>

using namespace viewtest;

namespace {

// AppendFigure takes this index as it stands, while the palette source counts one higher:
// Choose(3) yields a figure whose PredefinedIndex is 2.
constexpr int kRectangleIndex = 2;  // 矩形 in the table

// A figure that collects points as a polyline does: a press fixes a corner, the last point
// follows the pointer, and the double click ends the creation. It sizes itself.
class CornerCollector : public CBaseCom {
public:
    // What param and result point to depends on the code: a CPoint at the beginning, a
    // CreateDragMessage during the drag, an int and a bool at the end. Each case must cast to its
    // own type.
    int OnMessage(int code, void* param, void* result) override {
        switch (code) {
        case OM_CREATEBEGIN:
            start = *static_cast<CPoint*>(param);
            // Two equal points from the start: the first is the fixed corner, the second is the
            // one that follows the pointer. The drag cases rely on points.back() being that loose
            // end.
            points = {start, start};
            return 0;
        case OM_CREATEDRAG: {
            const auto* msg = static_cast<const CreateDragMessage*>(param);
            messages.push_back(msg->message);
            // The message carries the distance from the starting point, not a position, so the
            // start is added back to get page coordinates.
            const CPoint q{start.x + msg->offset.x, start.y + msg->offset.y};
            switch (msg->message) {
            // Returning 0 rather than OMR_CREATECONTINUE ends the creation. The points stay
            // untouched, since the first press of the double click has already fixed the last
            // corner; the message itself was recorded above.
            case WM_LBUTTONDBLCLK: return 0;
            case WM_LBUTTONDOWN:
                // The press pins the loose end where it is and adds a new loose end on top of it.
                // From {a, b} a press at b gives {a, b, b}, and the next move carries off the last
                // one.
                points.back() = q;
                points.push_back(q);
                break;
            case WM_MOUSEMOVE:
            case WM_TIMER:
            case WM_LBUTTONUP:
                points.back() = q;
                break;
            default: return OMR_CREATESKIP;
            }
            // A fixed 15 by 15 box, whatever the points are, so a test can tell whether the view
            // has put its own size in place of the figure's.
            rect = {start.x, start.y, start.x + 15, start.y + 15};
            return OMR_CREATECONTINUE;
        }
        case OM_CREATEEND:
            // Here the pointers swap their usual directions: result brings a flag in, and param
            // takes the answer out, 1 if a corner was added to the two starting points and 0 if
            // not.
            endedByObject = *static_cast<bool*>(result);
            *static_cast<int*>(param) = points.size() > 2 ? 1 : 0;
            return 0;
        default:
            return CBaseCom::OnMessage(code, param, result);
        }
    }
    // Tells the view to keep the figure's own rectangle instead of applying the click size to a
    // creation that hardly moved.
    bool SizesItselfInCreation() const override { return true; }

    CPoint start;
    std::vector<CPoint> points;
    std::vector<std::uint32_t> messages;
    bool endedByObject = false;
};

// Hands out one prepared figure, as a palette with one entry chosen would.
class OneFigureSource : public IFigureSource {
public:
    // Ownership passes to the caller and next becomes null, so the source has a figure to give
    // just once and PaletteHasSelection turns false by itself.
    std::unique_ptr<CBaseCom> CreatePaletteFigure() override { return std::move(next); }
    bool PaletteHasSelection() const override { return next != nullptr; }
    // Counts the calls and leaves next alone; the count lets a test check that a finished creation
    // clears the palette exactly once.
    void ClearPaletteSelection() override { ++cleared; }
    std::unique_ptr<CBaseCom> next;
    int cleared = 0;
};

// The base SetUp has to run first, because the timer is switched off on the view it makes.
class DragTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RegisterFigureClasses();
        // Only the test's own ticks scroll, however slowly it runs.
        view->Drags().SetLiveTimer(false);
    }
    // A failed ASSERT leaves a test in the middle of a drag with the mouse still captured. The
    // capture is let go before the base class tears down, so that it does not carry over into the
    // next test.
    void TearDown() override {
        if (plat::MouseCaptureHolder()) plat::ReleaseMouseCapture();
        ViewTest::TearDown();
    }

    // The cast holds because the rectangle's table entry makes a CRichGraph. The page keeps the
    // figure, so the pointer is good until the figure is detached or deleted. The scroll ranges
    // are refreshed here because appending to the page goes past the view.
    CRichGraph* AddRect(CRect r) {
        const int i = Page().AppendFigure(kRectangleIndex, &r);
        view->UpdateScrollRanges();
        return static_cast<CRichGraph*>(Page().ObjectAt(i));
    }
    // The distance a drag of px pixels covers on the page.
    CSize Logical(int dx, int dy) { return view->DPtoLP(CSize{dx, dy}); }
    static CRect Shifted(CRect r, CSize by) { return {r.left + by.cx, r.top + by.cy, r.right + by.cx, r.bottom + by.cy}; }
    // Grabs what the viewport shows, drag outlines included, whereas RenderClientArea gives the
    // page without them. Equal images therefore mean that no outline is left. Both need one pixel
    // format to compare equal.
    QImage Screen() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    DragController& Drags() { return view->Drags(); }
};

// ---------------------------------------------------------------- cancelling

enum class Drag { Create, RubberBand, Move, Adjust };
// The values of both enums serve as array indices, in the expected kinds and in the name tables of
// CancelName, so a new or moved enumerator needs the same change there.
enum class Stop { Escape, RightButton, CaptureLost, Quit };

struct CancelCase {
    Drag drag;
    Stop stop;
};

class DragCancelTest : public DragTest, public ::testing::WithParamInterface<CancelCase> {};

// Starts each kind of drag, moves it twice, stops it in one of the four ways, and then compares
// figures, selection, live objects and screen with their state before the press.
TEST_P(DragCancelTest, CancelLeavesEverythingAsItWas) {
    const CancelCase c = GetParam();
    CRichGraph* a = AddRect({100, 100, 400, 400});
    CRichGraph* b = AddRect({500, 100, 800, 400});
    view->AddToSelection(a, false);
    // The true keeps a selected as well. The selection then lists a before b, the order the check
    // at the end expects.
    view->AddToSelection(b, true);
    const std::vector<std::uint8_t> recordA = figuretest::Write(*a);
    const std::vector<std::uint8_t> recordB = figuretest::Write(*b);
    // A cancelled creation must destroy its half-made figure. The page's object count would not
    // show one that was left over outside the page, but the count of live objects does.
    const std::size_t figuresAlive = CBaseCom::LiveObjectCount();
    PredefinedFigureSource source;
    view->SetFigureSource(&source);

    QPoint from;
    // The place picks the drag: (1000, 500) and (1000, 600) are empty page, told apart by the
    // palette choice; (200, 200) lies inside a; (400, 400) is the bottom-right corner of a, where
    // a selected figure has a handle.
    switch (c.drag) {
    case Drag::Create:
        source.Choose(3);
        from = PixelOf({1000, 500});
        break;
    case Drag::RubberBand: from = PixelOf({1000, 600}); break;
    case Drag::Move: from = PixelOf({200, 200}); break;
    case Drag::Adjust: from = PixelOf({400, 400}); break;
    }
    Press(from);
    ASSERT_TRUE(view->InDrag());
    const DragController::Kind expected[] = {DragController::Kind::Create, DragController::Kind::RubberBand,
                                             DragController::Kind::Move, DragController::Kind::Adjust};
    EXPECT_EQ(Drags().kind(), expected[static_cast<int>(c.drag)]);
    Mouse(QEvent::MouseMove, from + QPoint(-60, 30), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, from + QPoint(-90, 40), Qt::NoButton, Qt::LeftButton);
    if (c.drag == Drag::Move || c.drag == Drag::Adjust) {
        EXPECT_GT(Drags().ShownOutlineCount(), 0);
    }

    // Declared outside the switch so that it still exists while it holds the capture; it is let go
    // further down, before this widget is destroyed.
    QWidget thief;
    switch (c.stop) {
    case Stop::Escape: testinput::PressEscape(view.get()); break;
    case Stop::RightButton: Press(from, Qt::RightButton); break;
    case Stop::CaptureLost: plat::SetMouseCapture(&thief); break;
    case Stop::Quit: Drags().Cancel(DragController::CancelReason::Quit); break;
    }
    EXPECT_FALSE(view->InDrag());
    EXPECT_FALSE(Drags().TimerRunning());
    EXPECT_FALSE(plat::HasMouseCapture(view.get()));
    // After CaptureLost the other widget still holds the mouse. It has to give it up before the
    // late button release below is sent.
    plat::ReleaseMouseCapture();
    // The release that follows finds no drag.
    Release(from + QPoint(-90, 40));

    EXPECT_EQ(Page().ObjectCount(), 2);
    EXPECT_EQ(CBaseCom::LiveObjectCount(), figuresAlive);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a, b}));
    EXPECT_EQ(figuretest::Write(*a), recordA);
    EXPECT_EQ(figuretest::Write(*b), recordB);
    // The page is shown again as it is, without outlines.
    EXPECT_EQ(Screen(), view->RenderClientArea());
    // The source is a local while the view belongs to the fixture and outlives it, so the view
    // must forget the pointer before the test returns.
    view->SetFigureSource(nullptr);
}

// Four drags times four stops give 16 cases, each run as a test of its own.
std::vector<CancelCase> AllCancels() {
    std::vector<CancelCase> out;
    for (Drag d : {Drag::Create, Drag::RubberBand, Drag::Move, Drag::Adjust})
        for (Stop s : {Stop::Escape, Stop::RightButton, Stop::CaptureLost, Stop::Quit}) out.push_back({d, s});
    return out;
}

// Builds names such as "CreateByEscape" or "MoveByQuit". GoogleTest wants them unique and free of
// spaces and punctuation.
std::string CancelName(const ::testing::TestParamInfo<CancelCase>& info) {
    const char* drags[] = {"Create", "RubberBand", "Move", "Adjust"};
    const char* stops[] = {"Escape", "RightButton", "CaptureLost", "Quit"};
    return std::string(drags[static_cast<int>(info.param.drag)]) + "By" + stops[static_cast<int>(info.param.stop)];
}

INSTANTIATE_TEST_SUITE_P(EveryDragEveryCancel, DragCancelTest, ::testing::ValuesIn(AllCancels()), CancelName);

// ---------------------------------------------------------------- moving

TEST_F(DragTest, ClickOnASelectedFigureChangesNothingAndReportsOnlyThePress) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    CRichGraph* a = AddRect({100, 100, 400, 400});
    view->AddToSelection(a, false);
    const std::vector<std::uint8_t> record = figuretest::Write(*a);
    Click(PixelOf({200, 200}));
    // Delivers whatever is still queued, so that a late second report would be counted below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->InDrag());
    EXPECT_EQ(figuretest::Write(*a), record);
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0].code, VE_LBUTTONDOWN);
}

TEST_F(DragTest, MoveByFortyPixelsShowsInvertedOutlinesUntilTheRelease) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    const CRect start = a->rect;
    const QPoint from = PixelOf({200, 200});
    Press(from);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Move);
    // Taken after the press, not before it: the press selects the figure, and what the selection
    // draws must be in both images for the difference to be the outlines alone.
    const QImage before = Screen();
    Mouse(QEvent::MouseMove, from + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    const QImage during = Screen();
    // Every pixel that changed is the page's pixel inverted, and some did.
    int inverted = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            // The mask drops the alpha byte, which says nothing about the colour shown.
            const QRgb was = before.pixel(x, y) & 0xFFFFFF;
            const QRgb now = during.pixel(x, y) & 0xFFFFFF;
            if (was == now) continue;
            // Inverting flips every colour bit: white 0xFFFFFF turns into 0x000000, green 0x00FF00
            // into 0xFF00FF. Any other change means that something besides an inverted outline was
            // drawn.
            ASSERT_EQ(now, was ^ 0xFFFFFFu) << x << "," << y;
            ++inverted;
        }
    // The loop above also passes when nothing changed at all; this lower bound makes sure an
    // outline was really there.
    EXPECT_GT(inverted, 100);
    EXPECT_EQ(a->rect, start);  // nothing moves before the release

    Release(from + QPoint(40, 0));
    EXPECT_EQ(a->rect, Shifted(start, Logical(40, 0)));
    QCoreApplication::processEvents();
    const QImage after = Screen();
    EXPECT_EQ(after, view->RenderClientArea());
    EXPECT_NE(after, before);
}

TEST_F(DragTest, OutlinesOverABusyPageInvertOnlyWhereTheyLie) {
    // Mixed figures over each other: filled, predefined with text and shading, turned ones.
    Add({50, 50, 700, 500}, 0, 0x00FF00);
    CRichGraph* a = AddRect({100, 100, 400, 400});
    const CRect arrowAt{300, 200, 900, 500};
    const int arrow = Page().AppendFigure(64, &arrowAt);
    // Rotation counts tenths of a degree (a quarter turn is 900), so the arrow is turned by 30
    // degrees and b below by 45.
    Page().ObjectAt(arrow)->rotation = 300;
    Add({600, 50, 1000, 300}, 2, 0x0000FF);
    CRichGraph* b = AddRect({200, 450, 800, 700});
    b->rotation = 450;
    // AddRect refreshed the ranges before b was turned, and the figures from AppendFigure and Add
    // came in beside it, so they are worked out once more for the finished page.
    view->UpdateScrollRanges();
    view->AddToSelection(a, false);
    view->AddToSelection(b, true);
    view->AddToSelection(Page().ObjectAt(arrow), true);
    QCoreApplication::processEvents();
    const QPoint from = PixelOf({200, 200});
    Press(from);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Move);
    const QImage before = Screen();
    Mouse(QEvent::MouseMove, from + QPoint(25, 35), Qt::NoButton, Qt::LeftButton);
    // One outline for each selected figure; the two filled figures from Add are not selected and
    // get none.
    EXPECT_EQ(Drags().ShownOutlineCount(), 3);
    const QImage during = Screen();
    int inverted = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y) & 0xFFFFFF;
            const QRgb now = during.pixel(x, y) & 0xFFFFFF;
            if (was == now) continue;
            ASSERT_EQ(now, was ^ 0xFFFFFFu) << x << "," << y;
            ++inverted;
        }
    EXPECT_GT(inverted, 300);
    // Moving away and back shows the same frame: the outlines left behind are gone.
    Mouse(QEvent::MouseMove, from + QPoint(-30, 10), Qt::NoButton, Qt::LeftButton);
    // Makes sure the second position really looks different, since otherwise the comparison after
    // moving back would prove nothing.
    EXPECT_NE(Screen(), during);
    Mouse(QEvent::MouseMove, from + QPoint(25, 35), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Screen(), during);
    testinput::PressEscape(view.get());
    EXPECT_EQ(Screen(), view->RenderClientArea());
}

TEST_F(DragTest, LockedFiguresAreSelectedButStayInPlace) {
    CRichGraph* locked = AddRect({100, 100, 400, 400});
    CRichGraph* free = AddRect({500, 100, 800, 400});
    // The flag is set on the finished figure, so the view has to look at it on the press and
    // cannot rely on what it knew when the figure was added.
    locked->flags |= OF_LOCKED;
    const CRect lockedAt = locked->rect;
    const CRect freeAt = free->rect;

    const QPoint onLocked = PixelOf({200, 200});
    Press(onLocked);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{locked}));
    EXPECT_FALSE(view->InDrag());
    Mouse(QEvent::MouseMove, onLocked + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
    Release(onLocked + QPoint(30, 30));
    EXPECT_EQ(locked->rect, lockedAt);

    // A mixed selection moves only its unlocked members.
    const QPoint onFree = PixelOf({600, 200});
    // A single press with Shift both adds the second figure to the selection and starts the move,
    // without a click in between.
    Press(onFree, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{locked, free}));
    ASSERT_EQ(Drags().kind(), DragController::Kind::Move);
    Mouse(QEvent::MouseMove, onFree + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    // Two figures are selected but one outline shows: the locked one takes no part in the drag,
    // not even visibly.
    EXPECT_EQ(Drags().ShownOutlineCount(), 1);
    Release(onFree + QPoint(30, 20));
    EXPECT_EQ(locked->rect, lockedAt);
    EXPECT_EQ(free->rect, Shifted(freeAt, Logical(30, 20)));
}

TEST_F(DragTest, ThreeTicksRightOfTheWindowScrollThreeLines) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    AddRect({20000, 100, 20100, 200});  // room to scroll to the right
    // With a shorter range the bar would stop early and three ticks could not be told from fewer.
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 3);
    const CRect start = a->rect;
    const QPoint from = PixelOf({200, 200});
    Press(from);
    ASSERT_TRUE(Drags().TimerRunning());
    // Beyond the right edge but level with the press, so that the ticks scroll sideways and the
    // vertical bar stays at 0.
    const QPoint outside(view->viewport()->width() + 20, from.y());
    Mouse(QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) Drags().TimerTick();
    EXPECT_EQ(view->horizontalScrollBar()->value(), 3);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    // The figure ends up farther by the scrolled distance.
    Release(outside);
    // The figure stays under the pointer while the page slides beneath it, so its way is the
    // pointer's own distance plus three scroll steps, added in pixels and converted once. The
    // tolerance of 1 below allows for rounding in the conversion.
    const CSize moved = Logical(outside.x() - from.x() + 3 * kViewScrollStep, 0);
    EXPECT_NEAR(a->rect.left, start.left + moved.cx, 1);
    EXPECT_EQ(a->rect.top, start.top);

    // Inside the window the timer does nothing.
    Press(PixelOf({200, 200}));
    for (int i = 0; i < 2; ++i) Drags().TimerTick();
    Release(PixelOf({200, 200}));
    EXPECT_EQ(view->horizontalScrollBar()->value(), 3);
}

TEST_F(DragTest, ArrowKeysMoveThePointerByOnePixel) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    const CRect start = a->rect;
    const QPoint from = PixelOf({200, 200});
    Press(from);
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) testinput::PressKey(view.get(), key);
    // The pointer is kept in client pixels, not page units: three steps right and one down from
    // the press.
    EXPECT_EQ(Drags().Pointer(), (CPoint{from.x() + 3, from.y() + 1}));
    // Released where the keys have brought the pointer, so the release adds no movement of its own
    // to the commit.
    Release(from + QPoint(3, 1));
    EXPECT_EQ(a->rect, Shifted(start, Logical(3, 1)));
}

// ---------------------------------------------------------------- faults that drags must survive

class DeletingListener : public IViewInputListener {
public:
    // Counts the key presses that the view passes on to its host and does nothing else with them.
    void OnViewInput(const ForwardedInput& in) override {
        if (in.kind == ForwardedInput::KeyDown) ++keys;
    }
    int keys = 0;
};

TEST_F(DragTest, KeysOtherThanEscAndArrowsAreSwallowedDuringADrag) {
    DeletingListener host;
    view->SetInputListener(&host);
    AddRect({100, 100, 400, 400});
    testinput::PressKey(view.get(), Qt::Key_Delete);
    // The count of 1 outside a drag shows that the listener is connected; without it, an unchanged
    // count during the drag would mean nothing.
    EXPECT_EQ(host.keys, 1);
    Press(PixelOf({200, 200}));
    ASSERT_TRUE(view->InDrag());
    testinput::PressKey(view.get(), Qt::Key_Delete);
    testinput::PressKey(view.get(), Qt::Key_A);
    EXPECT_EQ(host.keys, 1);
    EXPECT_TRUE(view->InDrag());
    Release(PixelOf({200, 200}));
    view->SetInputListener(nullptr);
}

// The drag holds on to its figures from press to release, so at the commit it has to find out
// which of them are still on the page. From the detach on, the pointer a must not be used.
TEST_F(DragTest, FiguresDeletedDuringAMoveAreLeftOutOfTheCommit) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    CRichGraph* b = AddRect({500, 100, 800, 400});
    view->AddToSelection(a, false);
    view->AddToSelection(b, true);
    const CRect bAt = b->rect;
    const QPoint from = PixelOf({200, 200});
    Press(from);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Move);
    Mouse(QEvent::MouseMove, from + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    // Whatever the host does meanwhile (here it frees the first figure) ...
    Page().DetachObject(0);
    Release(from + QPoint(20, 0));
    ASSERT_EQ(Page().ObjectCount(), 1);
    // Detaching a moved b from index 1 to index 0, yet b still gets its full 20 pixels: the commit
    // must not go by the index a figure had at the press.
    EXPECT_EQ(b->rect, Shifted(bAt, Logical(20, 0)));
}

TEST_F(DragTest, AFigureDeletedDuringAnAdjustmentEndsIt) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    view->AddToSelection(a, false);
    const QPoint from = PixelOf({400, 400});
    Press(from);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Adjust);
    Page().DetachObject(0);
    // An adjustment has a single figure, so with that gone the next move already ends the drag;
    // the release after it finds nothing to commit.
    Mouse(QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(view->InDrag());
    Release(from + QPoint(20, 20));
    EXPECT_EQ(Page().ObjectCount(), 0);
}

// A host that deletes the figure it is told was pressed.
class DeleteOnPress : public QObject {
public:
    explicit DeleteOnPress(CViewWnd* v) : view(v) {}
    bool event(QEvent* e) override {
        // Everything that is not a view event goes on to QObject, which still has its own events
        // to handle.
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        auto* ve = static_cast<ViewEvent*>(e);
        if (ve->code() == VE_LBUTTONDOWN) {
            // The event names the figure by pointer while detaching goes by index. A negative
            // index means that the figure is not on the page, and then there is nothing to detach.
            const int i = view->FigureIndexOf(ve->figure());
            if (i >= 0) view->CurrentPage()->DetachObject(i);
        }
        return true;
    }
    CViewWnd* view;
};

// The view finds a figure under the press and reports it, and the host frees it in answer. The
// view must look again before it selects or drags the figure, as its pointer may be stale by then.
TEST_F(DragTest, AFigureTheHostDeletesOnThePressGetsNoFurtherMessage) {
    DeleteOnPress host(view.get());
    view->SetEventTarget(&host);
    AddRect({100, 100, 400, 400});
    Press(PixelOf({200, 200}));
    EXPECT_FALSE(view->InDrag());
    EXPECT_EQ(Page().ObjectCount(), 0);
    Release(PixelOf({200, 200}));
    view->SetEventTarget(nullptr);
}

TEST_F(DragTest, TheWheelDoesNotScrollDuringADrag) {
    AddRect({100, 3000, 400, 3400});
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    Press(PixelOf({1200, 300}));
    ASSERT_EQ(Drags().kind(), DragController::Kind::RubberBand);
    // 120 is one notch of a wheel in Qt, and the negative sign turns it towards the user, which
    // scrolls down.
    Wheel(-120);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    Release(PixelOf({1200, 300}));
    Wheel(-120);
    // The value is 1 and not 2: the notch turned during the drag was dropped, not saved up for
    // later.
    EXPECT_EQ(view->verticalScrollBar()->value(), 1);
}

// ---------------------------------------------------------------- rubber band

TEST_F(DragTest, RubberBandSelectsTheSameInEitherDirection) {
    CRichGraph* a = AddRect({100, 100, 300, 300});
    CRichGraph* b = AddRect({400, 100, 600, 300});
    // Unturned it would fit, as its right edge at 900 is below the band's 920. Turned by 45
    // degrees about (800, 200), its half width grows from 100 to about 141, so it reaches about
    // 941 and sticks out of the band.
    CRichGraph* turned = AddRect({700, 100, 900, 300});
    turned->rotation = 450;  // its turned box crosses the band's edge
    AddRect({100, 600, 300, 800});
    struct Band {
        CPoint from, to;
    };
    // The same area dragged from top-left, from bottom-right and from top-right, so the band's
    // corners have to be put in order before anything is compared with them.
    const Band bands[] = {{{50, 50}, {920, 400}}, {{920, 400}, {50, 50}}, {{920, 50}, {50, 400}}};
    for (const Band& band : bands) {
        view->RemoveFromSelection(nullptr);
        const QImage page = Screen();
        Press(PixelOf(band.from));
        ASSERT_EQ(Drags().kind(), DragController::Kind::RubberBand);
        Mouse(QEvent::MouseMove, PixelOf(band.to), Qt::NoButton, Qt::LeftButton);
        EXPECT_NE(Screen(), page);  // the band shows
        Release(PixelOf(band.to));
        // The order is a, b for each direction; it does not depend on the corner the drag started
        // from.
        EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a, b}));
    }
    // A click on empty space clears the selection, with Shift it changes nothing.
    Click(PixelOf({1200, 1000}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection().size(), 2u);
    Click(PixelOf({1200, 1000}));
    EXPECT_TRUE(view->Selection().empty());
    // With Shift a band toggles what it encloses.
    view->AddToSelection(a, false);
    // a is selected and inside the band, so it drops out; b is inside and not selected, so it
    // comes in. The right edge at 650 stays short of the turned figure.
    Press(PixelOf({50, 50}), Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseMove, PixelOf({650, 400}), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    Release(PixelOf({650, 400}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b}));
}

TEST_F(DragTest, TheBandTakesItsLeftAndTopEdgesButNotItsRightAndBottom) {
    // Given in pixels and converted to page units, so that the cases can be laid to the exact unit
    // along the edges the view will compute for the same two pixels.
    const QPoint from(40, 30), to(300, 200);
    CPoint s{from.x(), from.y()}, e{to.x(), to.y()};
    view->DPtoLP(&s, 1);
    view->DPtoLP(&e, 1);
    const CRect band = CRect{s.x, s.y, e.x, e.y}.Normalized();
    struct Case {
        const char* name;
        CRect rect;
        bool selected;
    };
    // None lies at the band's top-right corner, where the band is pressed.
    const int midX = (band.left + band.right) / 2, midY = (band.top + band.bottom) / 2;
    // A figure is taken if its left and top are at or beyond the band's and its right and bottom
    // are strictly below them. With right - 1 it is in, with right it is out; with left it is in,
    // with left - 1 it is out.
    const Case cases[] = {
        {"on the left and top edges", {band.left, band.top, band.left + 100, band.top + 100}, true},
        {"one unit inside the right and bottom", {band.right - 101, band.bottom - 101, band.right - 1, band.bottom - 1},
         true},
        {"touching the right edge", {band.right - 100, midY, band.right, midY + 100}, false},
        {"touching the bottom edge", {midX, band.bottom - 100, midX + 100, band.bottom}, false},
        {"one unit left of the band", {band.left - 1, midY, band.left + 99, midY + 100}, false},
        {"one unit above the band", {midX - 150, band.top - 1, midX - 50, band.top + 99}, false},
    };
    std::vector<CRichGraph*> figures;
    for (const Case& c : cases) figures.push_back(AddRect(c.rect));
    const QPoint topRight(to.x(), from.y()), bottomLeft(from.x(), to.y());
    // Pressed at one corner and dragged to the opposite one, right to left, so the edge rules are
    // tried on a band whose start is not its top-left corner.
    Press(topRight);
    ASSERT_EQ(Drags().kind(), DragController::Kind::RubberBand);
    Mouse(QEvent::MouseMove, bottomLeft, Qt::NoButton, Qt::LeftButton);
    Release(bottomLeft);
    for (std::size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(view->IsSelected(figures[i]), cases[i].selected) << cases[i].name;
}

TEST_F(DragTest, AutoScrollStartsOnTheWindowsEdges) {
    // Room to scroll every way, and the view scrolled away from the top-left corner.
    AddRect({100, 100, 400, 400});
    AddRect({30000, 30000, 30100, 30100});
    // At 0 the bars could not go back, and a tick to the left or up would look like no scrolling.
    // From 5 there is room in both directions.
    view->horizontalScrollBar()->setValue(5);
    view->verticalScrollBar()->setValue(5);
    const QSize client = view->viewport()->size();
    struct Case {
        QPoint at;
        int dx, dy;  // lines scrolled by one tick
    };
    const int w = client.width(), h = client.height();
    // The edges are not symmetric. Across the window, x = 0 already scrolls left although it is
    // the first column inside, x = 1 to w - 1 does nothing, and x = w, the first column outside,
    // scrolls right. The same holds for y, and a corner scrolls both ways at once.
    const Case cases[] = {
        {{0, h / 2}, -1, 0},     {{1, h / 2}, 0, 0},      {{w - 1, h / 2}, 0, 0},  {{w, h / 2}, 1, 0},
        {{w / 2, 0}, 0, -1},     {{w / 2, 1}, 0, 0},      {{w / 2, h - 1}, 0, 0}, {{w / 2, h}, 0, 1},
        {{-5, -5}, -1, -1},      {{w + 5, h + 5}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x() << "," << c.at.y());
        const QPoint start(w / 2 + 7, h / 2 + 9);  // empty space: a rubber band
        Press(start);
        ASSERT_EQ(Drags().kind(), DragController::Kind::RubberBand);
        Mouse(QEvent::MouseMove, c.at, Qt::NoButton, Qt::LeftButton);
        // Read after the move and just before the tick, so the difference is the work of that one
        // tick.
        const int x = view->horizontalScrollBar()->value(), y = view->verticalScrollBar()->value();
        Drags().TimerTick();
        EXPECT_EQ(view->horizontalScrollBar()->value() - x, c.dx);
        EXPECT_EQ(view->verticalScrollBar()->value() - y, c.dy);
        testinput::PressEscape(view.get());
        plat::ReleaseMouseCapture();
        Release(c.at);
        // Each case starts from the same scroll position, so that one case's scrolling does not
        // use up the room of the next.
        view->horizontalScrollBar()->setValue(5);
        view->verticalScrollBar()->setValue(5);
    }
}

// ---------------------------------------------------------------- creation

TEST_F(DragTest, APlainClickCreatesTheClickSizeAndADragItsExtent) {
    PredefinedFigureSource source;
    view->SetFigureSource(&source);
    source.Choose(3);
    const QPoint at = PixelOf({1000, 500});
    Click(at);
    ASSERT_EQ(Page().ObjectCount(), 1);
    CBaseCom* clicked = Page().ObjectAt(0);
    EXPECT_EQ(clicked->rect.Width(), CLICK_CREATE_WIDTH);
    EXPECT_EQ(clicked->rect.Height(), CLICK_CREATE_HEIGHT);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{clicked}));
    EXPECT_FALSE(source.PaletteHasSelection());  // the choice is used up

    // Dragged only sideways: the dragged width, the click height.
    source.Choose(3);
    Press(at + QPoint(0, 80));
    // The press was 80 pixels below the first one, so this is 60 pixels across and 1 down. One
    // pixel counts as no drag in height, which is why the click height applies.
    Mouse(QEvent::MouseMove, at + QPoint(60, 81), Qt::NoButton, Qt::LeftButton);
    Release(at + QPoint(60, 81));
    ASSERT_EQ(Page().ObjectCount(), 2);
    CBaseCom* dragged = Page().ObjectAt(1);
    EXPECT_NEAR(dragged->rect.Width(), Logical(60, 0).cx, 1);
    EXPECT_EQ(dragged->rect.Height(), CLICK_CREATE_HEIGHT);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{dragged}));
    const auto* graph = dynamic_cast<CRichGraph*>(dragged);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->PredefinedIndex, 2);
    view->SetFigureSource(nullptr);
}

TEST_F(DragTest, AClickWithinThreePixelsGivesTheClickSize) {
    PredefinedFigureSource source;
    view->SetFigureSource(&source);
    struct Case {
        int dx, dy;
        bool clickWidth, clickHeight;
    };
    // Width and height are judged apart and without regard to sign: up to 3 pixels give the click
    // size, 4 or more the dragged one. So (4, 0) has a dragged width with the click height, and
    // (-3, 3) has the click size both ways.
    const Case cases[] = {
        {0, 0, true, true},   {3, 0, true, true},   {-3, 3, true, true},  {4, 0, false, true},
        {0, 4, true, false},  {-4, -4, false, false}, {3, 4, true, false}, {40, 2, false, true},
    };
    const QPoint at = PixelOf({1000, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        const int before = Page().ObjectCount();
        // The choice is used up by each creation and has to be made anew. From the second case on
        // the press falls where earlier figures already start, and the choice still makes it a
        // creation and not a move or an adjustment.
        source.Choose(3);
        Press(at);
        Mouse(QEvent::MouseMove, at + QPoint(c.dx, c.dy), Qt::NoButton, Qt::LeftButton);
        Release(at + QPoint(c.dx, c.dy));
        ASSERT_EQ(Page().ObjectCount(), before + 1);
        const CBaseCom* made = Page().ObjectAt(before);
        // A few pixels dragged give a small figure (no smaller than the least size).
        if (c.clickWidth)
            EXPECT_EQ(made->rect.Width(), CLICK_CREATE_WIDTH);
        else
            EXPECT_LT(made->rect.Width(), std::max(20, 2 * std::abs(Logical(c.dx, 0).cx)));
        // The bound for a dragged size is loose on purpose: twice the dragged distance or 20
        // units, whichever is larger, leaves room for the least size while it still tells a
        // dragged size from the click size.
        if (c.clickHeight)
            EXPECT_EQ(made->rect.Height(), CLICK_CREATE_HEIGHT);
        else
            EXPECT_LT(made->rect.Height(), std::max(20, 2 * std::abs(Logical(0, c.dy).cy)));
    }
    view->SetFigureSource(nullptr);
}

TEST_F(DragTest, TheSecondPressOfADoubleClickReachesTheCreationAsTheDoubleClick) {
    OneFigureSource source;
    auto collector = std::make_unique<CornerCollector>();
    // Kept as a plain pointer because ownership goes to the source, then to the drag and at last
    // to the page, where the test finds the same object again.
    CornerCollector* c = collector.get();
    source.next = std::move(collector);
    view->SetFigureSource(&source);
    const QPoint a(50, 50), b(150, 60), cc(160, 150);
    Press(a);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Create);
    // The release does not end this creation: the figure answers it with OMR_CREATECONTINUE, so
    // the drag goes on with the button up.
    Release(a);
    Move(b);
    Click(b);
    Move(cc);
    DoubleClick(cc);
    EXPECT_FALSE(view->InDrag());
    ASSERT_EQ(Page().ObjectCount(), 1);
    ASSERT_EQ(Page().ObjectAt(0), c);
    auto page = [&](QPoint p) {
        CPoint q{p.x(), p.y()};
        view->DPtoLP(&q, 1);
        return q;
    };
    // {a, a} after the first press, {a, b} after the move, {a, b, b} after the click and {a, b,
    // cc} after the next move. The first press of the double click makes it {a, b, cc, cc}, and
    // its second press adds nothing.
    EXPECT_EQ(c->points, (std::vector<CPoint>{page(a), page(b), page(cc), page(cc)}));
    EXPECT_EQ(c->messages.back(), WM_LBUTTONDBLCLK);
    // The click at b and the first press of the double click. The press at a arrived as
    // OM_CREATEBEGIN, and the last press as WM_LBUTTONDBLCLK.
    EXPECT_EQ(std::count(c->messages.begin(), c->messages.end(), WM_LBUTTONDOWN), 2);
    EXPECT_TRUE(c->endedByObject);
    // It sizes itself: no click size although the creation ended where it started.
    EXPECT_EQ(c->rect.Width(), 15);
    EXPECT_EQ(source.cleared, 1);
    view->SetFigureSource(nullptr);
}

TEST_F(DragTest, APolylineDrawnWithClicksEndsAtTheDoubleClick) {
    // Answers for the state of the primary button in place of the real mouse, which synthetic
    // events do not change: the button counts as up while the line is being drawn.
    SetPrimaryButtonProbe([] { return false; });
    OneFigureSource source;
    auto line = std::make_unique<CLineGraph>();
    CLineGraph* polyline = line.get();
    source.next = std::move(line);
    view->SetFigureSource(&source);
    const QPoint a(50, 50), b(150, 60), c(160, 150);
    Press(a);
    Release(a);
    Move(b);
    Click(b);
    Move(c);
    DoubleClick(c);
    // The probe is set outside the fixture and would outlast the test. It is reset before the
    // first ASSERT, which could otherwise return with it still in place.
    SetPrimaryButtonProbe(nullptr);
    EXPECT_FALSE(view->InDrag());
    ASSERT_EQ(Page().ObjectCount(), 1);
    ASSERT_EQ(Page().ObjectAt(0), polyline);
    auto page = [&](QPoint p) {
        CPoint q{p.x(), p.y()};
        view->DPtoLP(&q, 1);
        // The polyline stores its points relative to the top-left of its rectangle, so that corner
        // is taken off after the conversion. The rectangle has to be final by then.
        return CPoint{q.x - polyline->rect.left, q.y - polyline->rect.top};
    };
    EXPECT_EQ(polyline->Points(), (std::vector<CPoint>{page(a), page(b), page(c), page(c)}));
    view->SetFigureSource(nullptr);
}

TEST_F(DragTest, NoCreationWhileAnotherWidgetHoldsTheMouse) {
    PredefinedFigureSource source;
    view->SetFigureSource(&source);
    source.Choose(3);
    // Shows that the refused creation leaves no figure behind, whether one was made and destroyed
    // or none was made at all.
    const std::size_t alive = CBaseCom::LiveObjectCount();
    QWidget other;
    plat::SetMouseCapture(&other);
    Click(PixelOf({1000, 500}));
    EXPECT_FALSE(view->InDrag());
    EXPECT_EQ(Page().ObjectCount(), 0);
    EXPECT_EQ(CBaseCom::LiveObjectCount(), alive);
    // The other widget must let go before it is destroyed at the end of the test.
    plat::ReleaseMouseCapture();
    view->SetFigureSource(nullptr);
}

// ---------------------------------------------------------------- adjusting

TEST_F(DragTest, DraggingACornerHandleResizesTheFigure) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    view->AddToSelection(a, false);
    const QPoint from = PixelOf({400, 400});
    Press(from);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Adjust);
    Mouse(QEvent::MouseMove, from + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Drags().ShownOutlineCount(), 1);
    Release(from + QPoint(30, 20));
    const CSize grown = Logical(30, 20);
    // The two dragged sides move and the other two stay. Each may be off by one unit, because the
    // pixel under the press need not fall exactly on the corner in page units.
    EXPECT_NEAR(a->rect.right, 400 + grown.cx, 1);
    EXPECT_NEAR(a->rect.bottom, 400 + grown.cy, 1);
    EXPECT_NEAR(a->rect.left, 100, 1);
    EXPECT_NEAR(a->rect.top, 100, 1);
}

TEST_F(DragTest, DraggingTheRotateHandleTurnsTheFigure) {
    CRichGraph* a = AddRect({100, 100, 400, 400});
    view->AddToSelection(a, false);
    // The rotate handle sits three handle sizes left of the bottom-left corner.
    const QPoint corner = PixelOf({100, 400});
    const QPoint handle = corner - QPoint(12, 0);
    Press(handle);
    ASSERT_EQ(Drags().kind(), DragController::Kind::Adjust);
    // The angle is read off the corner the handle stands for: moved by what takes the
    // corner a quarter turn clockwise about the centre.
    const QPoint centre = PixelOf({250, 250});
    // With y pointing down, (dx, dy) to (-dy, dx) is a quarter turn clockwise. In page units the
    // corner lies at (-150, 150) from the centre and goes to (-150, -150), the top-left corner.
    // The handle is moved by that same way, not turned about the centre itself.
    const QPoint d = corner - centre;
    const QPoint turned = handle + (centre + QPoint(-d.y(), d.x()) - corner);
    Mouse(QEvent::MouseMove, turned, Qt::NoButton, Qt::LeftButton);
    Release(turned);
    // Tenths of a degree: 900 is the quarter turn, and the tolerance of 10 allows one degree for
    // whole-pixel positions.
    EXPECT_NEAR(a->rotation, 900, 10);
}

TEST_F(DragTest, TheYellowSquareOfARightArrowReshapesItAndEscRestoresIt) {
    constexpr int kRightArrow = 64;  // 右箭头
    const CRect at{200, 200, 1000, 600};
    CBaseCom* arrow = Page().ObjectAt(Page().AppendFigure(kRightArrow, &at));
    view->UpdateScrollRanges();
    view->AddToSelection(arrow, false);
    std::uint16_t n = 0;
    const std::uint8_t* words = arrow->GetProperty(PROPKEY_ADJUSTERS, &n);
    ASSERT_NE(words, nullptr);  // its own adjusters, as every added figure has
    const AdjusterFields yellow = DecodeAdjusterWords(words);
    ASSERT_EQ(yellow.kind, ADJ_KIND_YELLOW);
    // The adjuster's position is in the figure's own drawing coordinates. It is mapped into the
    // rectangle on the page first and then to a pixel, where the press has to land.
    const QPoint square = PixelOf(arrow->MapDrawPointToRect(yellow.pos, arrow->rect));
    const std::vector<std::uint8_t> record = figuretest::Write(*arrow);

    // The cancelled pass comes first: it must bring back the very record, so that the second pass
    // finds the square in the same place and compares with the same start.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Esc" : "release");
        Press(square);
        ASSERT_EQ(Drags().kind(), DragController::Kind::Adjust);
        Mouse(QEvent::MouseMove, square + QPoint(-40, 15), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(Drags().ShownOutlineCount(), 1);
        // The figure follows the drag itself.
        EXPECT_NE(figuretest::Write(*arrow), record);
        if (cancel) {
            testinput::PressEscape(view.get());
            Release(square + QPoint(-40, 15));
            EXPECT_EQ(figuretest::Write(*arrow), record);
        } else {
            Release(square + QPoint(-40, 15));
            EXPECT_NE(figuretest::Write(*arrow), record);
            // Fetched again rather than read through the earlier pointer, which was obtained
            // before the drag changed the adjusters.
            const AdjusterFields moved = DecodeAdjusterWords(arrow->GetProperty(PROPKEY_ADJUSTERS, &n));
            EXPECT_LT(moved.pos.x, yellow.pos.x);
            EXPECT_GT(moved.pos.y, yellow.pos.y);
            // The yellow square changes the shape inside the rectangle and leaves the rectangle
            // alone, unlike a corner handle.
            EXPECT_EQ(arrow->rect, at);
        }
    }
}

// ---------------------------------------------------------------- kept orders

TEST_F(DragTest, HitTestingFollowsALayerChangedInPlace) {
    CRichGraph* low = AddRect({100, 100, 400, 400});
    CRichGraph* high = AddRect({100, 100, 400, 400});
    const QPoint p = PixelOf({200, 200});
    EXPECT_EQ(view->ObjectFromPoint(CPoint{p.x(), p.y()}), high);
    // Written straight into the field, without telling the page or the view. Any stacking order
    // they keep must therefore be checked against the layers when a point is looked up. Before
    // this, the figure added later was hit.
    low->layer = 5;
    EXPECT_EQ(view->ObjectFromPoint(CPoint{p.x(), p.y()}), low);
    low->layer = 0;
    EXPECT_EQ(view->ObjectFromPoint(CPoint{p.x(), p.y()}), high);
}

TEST_F(DragTest, AppendedFiguresWidenTheScrollRangeAndRemovalsNarrowIt) {
    for (int i = 0; i < 5; ++i) view->AddFigureToCurrentPage(kRectangleIndex);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    const CRect far{30000, 100, 30100, 200};
    Page().AppendFigure(kRectangleIndex, &far);
    // Appending to the page directly does not go through the view, so the ranges are brought up to
    // date by this call. The full computation below must arrive at the same maximum.
    view->UpdateScrollRangesAfterAppend();
    const int wide = view->horizontalScrollBar()->maximum();
    EXPECT_GT(wide, 0);
    view->UpdateScrollRanges();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), wide);
    // Index 5 is the far figure, behind the five added first. Without it everything fits the
    // window again and the maximum must drop back to 0, which a range that can only grow would
    // miss.
    view->AddToSelection(Page().ObjectAt(5), false);
    view->DeleteSelection();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
