#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "tests/engine/view/view_fixture.h"

#include <new>

#include "platform/ui/clipboard.h"

#include <QScrollBar>
#include <limits>

using namespace viewtest;

namespace {

// ---------------------------------------------------------------- scrolling

TEST_F(ViewTest, EmptyPageAndFiguresInsideTheWindowShowNoBars) {
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    // The extent's right edge gains 400 units: 500 units are 189 pixels, and 189 + 200 fits
    // in 400; 300 units down are 113 pixels, and 113 + 150 fits in 300.
    Add({10, 10, 100, 300});
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    // One pixel more to the right gives a range of one unit.
    Add({10, 10, 130, 300});
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 1);
}

TEST_F(ViewTest, HorizontalRangeFollowsExtentAndZoom) {
    // One metre wide, 1 cm high: only the horizontal bar appears, so the client stays 400 wide.
    // Extent 10000 + 400 units = 3931 pixels at 96 dpi; 3931 + 200 = 4131; 206 - 20 + 1.
    Add({0, 0, 10000, 100});
    EXPECT_EQ(view->viewport()->width(), 400);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 187);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    // At 200 % the same page is 7861 pixels wide: 8061 / 20 - 20 + 1.
    Page().zoomX = Page().zoomY = 2000;
    view->UpdateScrollRanges();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 384);
    // The fixed preview and switched-off bars keep no ranges.
    view->SetFixedTenPercent(true);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    view->SetFixedTenPercent(false);
    view->SetScrollBars(false);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewTest, OnScrollStepsAsTheViewDefines) {
    Add({0, 0, 20000, 20000});
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    ASSERT_GT(h->maximum(), 100);
    ASSERT_GT(v->maximum(), 100);
    const int width = view->viewport()->width();
    const int height = view->viewport()->height();
    struct Case {
        unsigned code;
        int position;
        int h, v;
    };
    const int hMax = h->maximum();
    const int vMax = v->maximum();
    const Case cases[] = {
        {0x01FF, 0, 0, 1},                        // vertical line down
        {0xFF01, 0, 1, 1},                        // horizontal line right
        {0x0303, 0, 1 + width / 20 / 2, 1 + height / 20},  // half a window across, a whole one down
        {0x0202, 0, 1, 1},                        // and back
        {0x0000, 0, 0, 0},
        {0x0000, 0, 0, 0},                        // already at the minimum
        {0x0505, 33, 33, 33},                     // thumb track
        {0x0707, 0, hMax, vMax},
        {0xFF06, 0, 0, vMax},                     // horizontal to the start
        {0xFFFF, 7, 0, vMax},                     // no scrolling at all
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view->OnScroll(c.code, c.position, false));
        EXPECT_EQ(h->value(), c.h) << std::hex << c.code;
        EXPECT_EQ(v->value(), c.v) << std::hex << c.code;
    }
    // The bars' own arrows and troughs follow the same rule.
    view->OnScroll(0x0606, 0, true);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(h->value(), width / 20 / 2);
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v->value(), 1);
    // The scroll origin is the position in steps of 20 pixels.
    EXPECT_EQ(view->GetScrollOrigin(false), (CPoint{20 * (width / 40), 20}));
}

TEST_F(ViewTest, WheelScrollsOneLinePerFullNotch) {
    Add({0, 0, 20000, 20000});
    QScrollBar* v = view->verticalScrollBar();
    view->OnScroll(0x05FF, 10, true);
    ASSERT_EQ(v->value(), 10);
    Wheel(240);  // two notches at once still scroll one line
    EXPECT_EQ(v->value(), 9);
    Wheel(-120);
    EXPECT_EQ(v->value(), 10);
    Wheel(60);  // half a notch: nothing yet
    EXPECT_EQ(v->value(), 10);
    Wheel(30);
    Wheel(30);  // the rest of the notch
    EXPECT_EQ(v->value(), 9);
    Wheel(60);
    Wheel(-60);  // a turn the other way starts afresh
    Wheel(-60);
    EXPECT_EQ(v->value(), 10);
    Wheel(120, Qt::ShiftModifier);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(v->value(), 10);
}

// Over the scroll bars the wheel is the view's too: one line up or down whichever bar is
// under the pointer, and nothing with Shift or Ctrl (the bars' own handling would scroll
// three lines, sideways, or a page).
TEST_F(ViewTest, WheelOverTheScrollBarsScrollsOneLineToo) {
    Add({0, 0, 20000, 20000});
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    view->OnScroll(0x05FF, 10, true);
    view->OnScroll(0xFF05, 10, true);
    ASSERT_EQ(v->value(), 10);
    ASSERT_EQ(h->value(), 10);
    auto wheelOn = [](QWidget* bar, int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(bar, &e);
    };
    wheelOn(v, 120, Qt::NoModifier);
    EXPECT_EQ(v->value(), 9);
    wheelOn(v, -120, Qt::NoModifier);
    EXPECT_EQ(v->value(), 10);
    wheelOn(h, 120, Qt::NoModifier);
    EXPECT_EQ(v->value(), 9);
    EXPECT_EQ(h->value(), 10);
    for (QWidget* bar : {static_cast<QWidget*>(v), static_cast<QWidget*>(h)})
        for (Qt::KeyboardModifiers mods : {Qt::ControlModifier, Qt::ShiftModifier}) wheelOn(bar, -120, mods);
    EXPECT_EQ(v->value(), 9);
    EXPECT_EQ(h->value(), 10);
}

// ---------------------------------------------------------------- finding figures

TEST_F(ViewTest, ObjectFromPointTopDownInLayerOrder) {
    SolidFigure* a = Add({100, 100, 600, 600});
    SolidFigure* b = Add({300, 300, 800, 800});
    const QPoint both = PixelOf({400, 400});
    const QPoint onlyA = PixelOf({150, 150});
    EXPECT_EQ(view->ObjectFromPoint({both.x(), both.y()}), b);  // later in the list is on top
    EXPECT_EQ(view->ObjectFromPoint({onlyA.x(), onlyA.y()}), a);
    a->layer = 1;  // a higher layer is on top whatever the list says
    EXPECT_EQ(view->ObjectFromPoint({both.x(), both.y()}), a);
    a->seeThrough = true;  // a figure that refuses the point lets the one below be found
    EXPECT_EQ(view->ObjectFromPoint({both.x(), both.y()}), b);
    const QPoint empty = PixelOf({1000, 1000});
    EXPECT_EQ(view->ObjectFromPoint({empty.x(), empty.y()}), nullptr);

    CRect rect, bounds;
    b->seeThrough = false;
    ASSERT_EQ(view->ObjectFromPoint({both.x(), both.y()}, &rect, &bounds), b);
    const QPoint tl = PixelOf({300, 300});
    const QPoint br = PixelOf({800, 800});
    EXPECT_EQ(rect, (CRect{tl.x(), tl.y(), br.x(), br.y()}));
}

// A selected figure is also found on its handles, which stand out past its corners; an
// unselected one only on itself.
TEST_F(ViewTest, ObjectFromPointFindsASelectedFigureByItsHandles) {
    SolidFigure* a = Add({300, 300, 600, 600});
    const QPoint corner = PixelOf({300, 300});
    const CPoint outside{corner.x() - 2, corner.y() - 2};
    EXPECT_EQ(view->ObjectFromPoint(outside), nullptr);
    view->AddToSelection(a, false);
    EXPECT_EQ(view->ObjectFromPoint(outside), a);
    const CPoint far{corner.x() - 30, corner.y() - 30};
    EXPECT_EQ(view->ObjectFromPoint(far), nullptr);
}

TEST_F(ViewTest, ObjectFromPointFollowsTheScrollPosition) {
    Add({0, 0, 20000, 20000}, 0, 0xFFFFFF)->seeThrough = true;
    SolidFigure* f = Add({2000, 2000, 2500, 2500});
    const QPoint before = PixelOf({2100, 2100});
    view->OnScroll(0x0505, 5, true);
    const QPoint after = PixelOf({2100, 2100});
    EXPECT_EQ(after, before - QPoint(100, 100));
    EXPECT_EQ(view->ObjectFromPoint({after.x(), after.y()}), f);
}

// Bounds that grow by 100 units when the view asks for them with the handle margin.
class MarginFigure : public SolidFigure {
public:
    int OnMessage(int code, void* param, void* result) override {
        if (code == OM_GETBOUNDS && param) {
            auto* b = static_cast<CRect*>(param);
            *b = rect;
            if (result) *b = {rect.left - 100, rect.top - 100, rect.right + 100, rect.bottom + 100};
            return 0;
        }
        return SolidFigure::OnMessage(code, param, result);
    }
};

TEST_F(ViewTest, DeviceRectIsTheBoundsClippedToTheClientAndGrownByOnePixel) {
    auto add = [this](CRect r) {
        auto f = std::make_unique<MarginFigure>();
        f->rect = r;
        MarginFigure* raw = f.get();
        Page().AddObject(std::move(f));
        return raw;
    };
    auto grown = [](QPoint a, QPoint b) { return CRect{a.x() - 1, a.y() - 1, b.x() + 1, b.y() + 1}; };
    MarginFigure* f = add({300, 300, 600, 500});
    EXPECT_EQ(view->GetObjectDeviceRect(f), grown(PixelOf({300, 300}), PixelOf({600, 500})));
    view->AddToSelection(f, false);  // selected: with the handle margin
    EXPECT_EQ(view->GetObjectDeviceRect(f), grown(PixelOf({200, 200}), PixelOf({700, 600})));

    const QSize client = view->viewport()->size();
    MarginFigure* left = add({-500, 300, 200, 500});  // reaches out of the client area on the left
    EXPECT_EQ(view->GetObjectDeviceRect(left), grown(QPoint(0, PixelOf({0, 300}).y()), PixelOf({200, 500})));
    MarginFigure* far = add({5000, 5000, 6000, 6000});  // entirely outside: nothing
    EXPECT_EQ(view->GetObjectDeviceRect(far), CRect{});
    MarginFigure* huge = add({-5000, -5000, 50000, 50000});
    EXPECT_EQ(view->GetObjectDeviceRect(huge), (CRect{-1, -1, client.width() + 1, client.height() + 1}));

    // Scrolled, the same figure lies further up and to the left.
    view->UpdateScrollRanges();
    view->OnScroll(0x0101, 0, true);
    view->RemoveFromSelection(nullptr);
    EXPECT_EQ(view->GetObjectDeviceRect(f), grown(PixelOf({300, 300}), PixelOf({600, 500})));
    EXPECT_EQ(PixelOf({300, 300}).x(), 113 - 20);
}

TEST_F(ViewTest, ScrollPositionFollowsTheRangeWhenThePageShrinks) {
    SolidFigure* big = Add({0, 0, 20000, 20000});
    view->OnScroll(0x0505, 10, true);
    ASSERT_EQ(view->verticalScrollBar()->value(), 10);
    view->AddToSelection(big, false);
    view->DeleteSelection();
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view->GetScrollOrigin(false), (CPoint{0, 0}));
}

// ---------------------------------------------------------------- hover events

TEST_F(ViewTest, HoverEventsLeaveEnterMove) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    SolidFigure* b = Add({400, 100, 700, 400});
    Move(PixelOf({200, 200}));
    Move(PixelOf({500, 200}));
    // Posted: nothing arrives while the input is being handled.
    EXPECT_TRUE(target.seen.empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(target.seen.size(), 5u);
    EXPECT_EQ(target.seen[0].code, VE_ENTER);
    EXPECT_EQ(target.seen[0].figure, a);
    EXPECT_EQ(target.seen[1].code, VE_MOVE);
    EXPECT_EQ(target.seen[2].code, VE_LEAVE);
    EXPECT_EQ(target.seen[2].figure, a);
    EXPECT_EQ(target.seen[3].code, VE_ENTER);
    EXPECT_EQ(target.seen[3].figure, b);
    EXPECT_EQ(target.seen[3].index, 1);
    EXPECT_EQ(target.seen[4].code, VE_MOVE);
    EXPECT_EQ(target.seen[4].figure, b);

    target.seen.clear();
    Move(PixelOf({510, 210}));
    Move(PixelOf({900, 900}));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(target.seen.size(), 2u);
    EXPECT_EQ(target.seen[0].code, VE_MOVE);
    EXPECT_EQ(target.seen[1].code, VE_LEAVE);
    EXPECT_EQ(target.seen[1].figure, b);
}

TEST_F(ViewTest, NoEventForAFigureDeletedBeforeDelivery) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    Add({500, 100, 800, 400});
    Move(PixelOf({200, 200}));  // enter and move over a, posted
    view->AddToSelection(a, false);
    view->DeleteSelection();
    EXPECT_EQ(view->HoveredObject(), nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(target.seen.empty());
    EXPECT_EQ(Page().ObjectCount(), 1);
}

TEST_F(ViewTest, AReferenceMatchesOnlyTheSameFigure) {
    SolidFigure* a = Add({100, 100, 400, 400});
    const FigureRef ref = FigureRef::Of(a);
    EXPECT_EQ(view->FigureIndexOf(ref), 0);
    // Another figure at the same address carries another serial number.
    EXPECT_EQ(view->FigureIndexOf(FigureRef{a, ref.serial + 1}), -1);
    EXPECT_EQ(view->ResolveFigure(FigureRef{a, ref.serial + 1}), nullptr);
    EXPECT_EQ(view->FigureIndexOf(FigureRef{}), -1);
    view->SelectPage(-1);
    EXPECT_EQ(view->FigureIndexOf(ref), -1);
}

// ---------------------------------------------------------------- selection and pages

TEST_F(ViewTest, SelectionKeepsOrderAndMembersOnce) {
    SolidFigure* a = Add({100, 100, 200, 200});
    SolidFigure* b = Add({300, 100, 400, 200});
    SolidFigure* c = Add({500, 100, 600, 200});
    view->AddToSelection(b, false);
    view->AddToSelection(a, true);
    view->AddToSelection(b, true);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b, a}));
    view->AddToSelection(c, false);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{c}));
    view->AddToSelection(a, true);
    view->AddToSelection(b, true);
    view->RemoveFromSelection(a);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{c, b}));
    EXPECT_FALSE(view->IsSelected(a));
    view->RemoveFromSelection();
    EXPECT_TRUE(view->Selection().empty());
}

TEST_F(ViewTest, DeleteSelectionDeletesOnlySelectedFigures) {
    const std::size_t live = CBaseCom::LiveObjectCount();
    SolidFigure* a = Add({100, 100, 200, 200});
    Add({300, 100, 400, 200});
    SolidFigure* c = Add({500, 100, 600, 200});
    view->AddToSelection(c, false);
    view->AddToSelection(a, true);
    view->SaveSelection();
    view->DeleteSelection();
    EXPECT_TRUE(view->Selection().empty());
    ASSERT_EQ(Page().ObjectCount(), 1);
    EXPECT_EQ(CBaseCom::LiveObjectCount(), live + 1);
    view->RestoreSelection();  // the parked figures are gone
    EXPECT_TRUE(view->Selection().empty());
}

// A parked selection names its figures by address and serial: a new figure that happens to
// get a deleted one's address is not selected by the restore.
TEST_F(ViewTest, RestoringTheSelectionSkipsAFigureThatReusedAnAddress) {
    SolidFigure* a = Add({100, 100, 200, 200});
    SolidFigure* b = Add({300, 100, 400, 200});
    view->AddToSelection(a, false);
    view->AddToSelection(b, true);
    view->SaveSelection();
    view->RemoveFromSelection();
    // a goes, and a new figure is built in its very memory.
    std::unique_ptr<CBaseCom> gone = Page().DetachObject(Page().IndexOfObject(a));
    CBaseCom* memory = gone.release();
    memory->~CBaseCom();
    auto* reborn = new (memory) SolidFigure();
    reborn->rect = {100, 100, 200, 200};
    Page().AddObject(std::unique_ptr<CBaseCom>(reborn));
    ASSERT_EQ(static_cast<CBaseCom*>(reborn), static_cast<CBaseCom*>(a));
    view->RestoreSelection();
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b}));
}

TEST_F(ViewTest, PageChangeForgetsEverythingOfThePageLeft) {
    SolidFigure* a = Add({100, 100, 400, 400});
    view->PageList().AppendPage();
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    Move(PixelOf({200, 200}));
    view->AddToSelection(a, false);
    view->SaveSelection();
    a->mouseDownAnswer = OMR_CAPTURE;
    Press(PixelOf({200, 200}));
    ASSERT_EQ(view->CaptureHolder(), a);

    view->SelectPage(1);
    EXPECT_EQ(view->CurrentPageIndex(), 1);
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_EQ(view->CaptureHolder(), nullptr);
    EXPECT_EQ(a->Count(OM_CAPTURELOST), 1);
    EXPECT_EQ(view->HoveredObject(), nullptr);
    view->RestoreSelection();
    EXPECT_TRUE(view->Selection().empty());
    // Events still on their way for the page left are dropped.
    target.seen.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(target.seen.empty());

    view->SelectPage(7);
    EXPECT_EQ(view->CurrentPageIndex(), -1);
    EXPECT_EQ(view->CurrentPage(), nullptr);
    EXPECT_EQ(view->ObjectFromPoint({10, 10}), nullptr);
}

TEST_F(ViewTest, NewContentForgetsTheOldFigures) {
    SolidFigure* a = Add({100, 100, 400, 400});
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    Move(PixelOf({200, 200}));
    a->mouseDownAnswer = OMR_CAPTURE;
    Press(PixelOf({200, 200}));
    view->SaveSelection();
    ASSERT_EQ(view->CaptureHolder(), a);

    CViewPageList other;
    other.ResetToOnePage()->AddObject(std::make_unique<CBaseCom>());
    other.AppendPage();
    const plat::Bytes doc = WriteDocument(other);
    target.seen.clear();
    // a is freed by the load: nothing may point at it afterwards.
    EXPECT_TRUE(view->LoadPages(doc).complete());
    EXPECT_EQ(view->PageList().Count(), 2);
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(Page().ObjectCount(), 1);
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_EQ(view->CaptureHolder(), nullptr);
    EXPECT_EQ(view->HoveredObject(), nullptr);
    view->RestoreSelection();
    EXPECT_TRUE(view->Selection().empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(target.seen.empty());

    // A stream cut short keeps what was read and still shows page 0.
    plat::Bytes cut(doc.begin(), doc.end() - 10);
    EXPECT_FALSE(view->LoadPages(cut).complete());
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(view->PageList().Count(), 1);
    EXPECT_TRUE(view->LoadPages({}).complete());  // no bytes: one empty page
    EXPECT_EQ(view->PageList().Count(), 1);
}

TEST_F(ViewTest, ClipboardBlocks) {
    const std::uint8_t block[] = {1, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_FALSE(view->SetClipboardObjects(block, 0));
    EXPECT_FALSE(view->SetClipboardObjects(nullptr, 8));
    ASSERT_TRUE(view->SetClipboardObjects(block, 8));
    EXPECT_TRUE(view->ClipboardHasObjects());
    plat::SetClipboardText(QStringLiteral("plain"));
    EXPECT_FALSE(view->ClipboardHasObjects());
}

TEST_F(ViewTest, LinkedPageByExactName) {
    SolidFigure* a = Add({100, 100, 400, 400});
    view->PageList().AppendPage()->pageName = "Page";
    EXPECT_EQ(view->FindLinkedPage(a), nullptr);  // no link
    a->linkName = "page";
    EXPECT_EQ(view->FindLinkedPageIndex(a), -1);  // letter case matters
    a->linkName = "Page";
    EXPECT_EQ(view->FindLinkedPageIndex(a), 1);
    EXPECT_EQ(view->FindLinkedPage(a), view->PageList().PageAt(1));
}

TEST_F(ViewTest, RemovingTheCurrentPageShowsAnother) {
    SolidFigure* a = Add({100, 100, 400, 400});
    view->PageList().AppendPage();
    view->AddToSelection(a, false);
    EXPECT_TRUE(view->RemovePage(0));
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    EXPECT_EQ(view->PageList().Count(), 1);
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_TRUE(view->RemovePage(0));
    EXPECT_EQ(view->CurrentPageIndex(), -1);
    EXPECT_FALSE(view->RemovePage(0));
}

TEST_F(ViewTest, AddFigureToCurrentPage) {
    // The answer is the page's: the new figure's index, or -1 when none could be made.
    const int index = view->AddFigureToCurrentPage(3);
    EXPECT_EQ(index, Page().ObjectCount() - 1);
    EXPECT_TRUE(view->Selection().empty());
    view->SelectPage(-1);
    EXPECT_EQ(view->AddFigureToCurrentPage(3), -1);
}

TEST_F(ViewTest, VisibleRectInPageUnits) {
    Add({0, 0, 20000, 20000});
    const QSize client = view->viewport()->size();
    CPoint br{client.width(), client.height()};
    view->DPtoLP(&br, 1);
    EXPECT_EQ(view->GetVisibleRect(), (CRect{0, 0, br.x, br.y}));
    view->OnScroll(0x0505, 10, true);
    const CPoint o = view->GetScrollOrigin(true);
    EXPECT_EQ(view->GetVisibleRect(), (CRect{o.x, o.y, o.x + br.x, o.y + br.y}));
}

TEST_F(ViewTest, FiguresAtTheEndsOfTheCoordinateRangeAreHandledSafely) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const CRect extremes[] = {{lo, lo, hi, hi}, {lo, lo, lo + 1, lo + 1}, {hi - 1, hi - 1, hi, hi}, {lo, 0, 10, hi}};
    // A stored page may carry any zoom; at a thousandfold every one of these maps beyond
    // the pixel range.
    Page().zoomX = Page().zoomY = 1000000;
    const QSize client = view->viewport()->size();
    const CRect whole{-1, -1, client.width() + 1, client.height() + 1};
    // Whether the figure covers the client area's top-left part at this zoom.
    const bool covers[] = {true, false, false, true};
    for (std::size_t i = 0; i < std::size(extremes); ++i) {
        SCOPED_TRACE(i);
        const CRect& r = extremes[i];
        view->RemoveFromSelection();  // the view lets go of the last case's figure first
        while (Page().ObjectCount() > 0) Page().DetachObject(0);
        view->InvalidateLogical(&r);
        SolidFigure* f = Add(r);
        view->AddToSelection(f, false);
        view->InvalidateObject(f);
        // The bounds in pixels are cut to the client area (plus the pixel the repaint adds
        // round it), never wrapped round: all of it, or nothing when the figure lies outside.
        const CRect px = view->GetObjectDeviceRect(f);
        EXPECT_EQ(px, covers[i] ? whole : CRect{}) << px.left << "," << px.top << "," << px.right << "," << px.bottom;
        EXPECT_EQ(view->ObjectFromPoint({5, 5}), covers[i] ? f : nullptr);
        const QImage shown = view->RenderClientArea();
        EXPECT_EQ(shown.pixel(5, 5) == qRgb(255, 0, 0), covers[i]);
    }
}

// ---------------------------------------------------------------- buttons

TEST_F(ViewTest, LeftPressSelectsAndReportsAtOnce) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    SolidFigure* b = Add({500, 100, 800, 400});
    Press(PixelOf({200, 200}));
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a}));
    ASSERT_EQ(target.seen.size(), 1u);  // sent, not posted
    EXPECT_EQ(target.seen[0].code, VE_LBUTTONDOWN);
    EXPECT_EQ(target.seen[0].index, 0);
    EXPECT_EQ(a->Count(OM_MOUSEDOWN), 1);
    Release(PixelOf({200, 200}));
    ASSERT_EQ(target.seen.size(), 2u);
    EXPECT_EQ(target.seen[1].code, VE_LBUTTONUP);

    Press(PixelOf({600, 200}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a, b}));
    // Shift on a selected figure only deselects it: no event, no figure message.
    target.seen.clear();
    Press(PixelOf({200, 200}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b}));
    EXPECT_TRUE(target.seen.empty());
    EXPECT_EQ(a->Count(OM_MOUSEDOWN), 1);
}

// A host whose handler closes the window that holds the view.
class ClosingTarget : public QObject {
public:
    explicit ClosingTarget(std::unique_ptr<CViewWnd>& v) : view(v) {}
    bool event(QEvent* e) override {
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        view.reset();
        return true;
    }
    std::unique_ptr<CViewWnd>& view;
};

TEST_F(ViewTest, HostMayCloseTheViewWhileHandlingAClick) {
    ClosingTarget target(view);
    view->SetEventTarget(&target);
    Add({100, 100, 400, 400})->mouseDownAnswer = OMR_CAPTURE;
    Press(PixelOf({200, 200}));
    EXPECT_EQ(view, nullptr);
}

// A host that deletes whatever figure a posted move event names.
class DeletingTarget : public QObject {
public:
    explicit DeletingTarget(CViewWnd* v) : view(v) {}
    bool event(QEvent* e) override {
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        if (static_cast<ViewEvent*>(e)->code() != VE_MOVE) return true;
        ++events;
        const int index = view->FigureIndexOf(static_cast<ViewEvent*>(e)->figure());
        if (index >= 0) view->CurrentPage()->DetachObject(index);
        return true;
    }
    CViewWnd* view;
    int events = 0;
};

TEST_F(ViewTest, NoEventReachesTheHostWhileAFigureIsEditedInPlace) {
    DeletingTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    const std::size_t alive = CBaseCom::LiveObjectCount();
    a->onDoubleClick = [&] {
        view->PostViewEvent(VE_MOVE, FigureRef::Of(a));
        QCoreApplication::processEvents();
        EXPECT_EQ(target.events, 0);
        EXPECT_EQ(CBaseCom::LiveObjectCount(), alive);
    };
    DoubleClick(PixelOf({200, 200}));
    EXPECT_EQ(Page().ObjectCount(), 1);
    // Once the editor has closed, events flow again.
    a->onDoubleClick = nullptr;
    view->PostViewEvent(VE_MOVE, FigureRef::Of(a));
    QCoreApplication::processEvents();
    EXPECT_GE(target.events, 1);
    EXPECT_EQ(Page().ObjectCount(), 0);
}

// Events posted while the editor is open are held, not lost: they reach the host once it
// has closed, in order, each checked again for its figure.
TEST_F(ViewTest, EventsPostedDuringInPlaceEditingArriveAfterTheEditorCloses) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    SolidFigure* b = Add({500, 100, 700, 300});
    SolidFigure* c = Add({500, 400, 700, 600});
    std::unique_ptr<CBaseCom> gone;
    a->onDoubleClick = [&] {
        view->PostViewEvent(VE_MOVE, FigureRef::Of(b));
        view->PostViewEvent(VE_MOVE, FigureRef::Of(c));
        view->PostViewEvent(VE_MOVE, FigureRef::Of(a));
        QCoreApplication::processEvents();
        // c leaves the page before its event could be delivered.
        gone = Page().DetachObject(Page().IndexOfObject(c));
    };
    DoubleClick(PixelOf({200, 200}));
    QCoreApplication::processEvents();
    std::vector<CBaseCom*> moved;
    for (const EventTarget::Seen& s : target.seen)
        if (s.code == VE_MOVE) moved.push_back(s.figure);
    EXPECT_EQ(moved, (std::vector<CBaseCom*>{b, a}));
}

// The palette's hidden view shows a page of the view it serves without owning it.
TEST_F(ViewTest, AForeignPageIsShownWithoutBeingOwned) {
    CViewPageList other;
    other.ResetToOnePage();
    CViewPage* page = other.PageAt(0);
    auto f = std::make_unique<SolidFigure>(0x0000FF);
    f->rect = {0, 0, 200, 200};
    page->AddObject(std::move(f));
    Add({300, 300, 500, 500});
    view->SetBackColor(0x00FF00);
    view->ShowForeignPage(page);
    EXPECT_EQ(view->CurrentPage(), page);
    EXPECT_EQ(view->CurrentPageIndex(), -1);
    QImage shown = view->RenderClientArea();
    EXPECT_EQ(shown.pixel(PixelOf({100, 100})), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(PixelOf({400, 400})), qRgb(0, 255, 0));
    view->ShowForeignPage(nullptr);
    EXPECT_EQ(view->CurrentPage(), nullptr);
    view.reset();  // the page stays with its own list
    EXPECT_EQ(page->ObjectCount(), 1);
}

TEST_F(ViewTest, HostMayCloseTheViewWhileThePopupMenuIsOpen) {
    Add({100, 100, 400, 400});
    CViewWnd::SetPopupRunner([this](QMenu&, const QPoint&) {
        view.reset();
        return static_cast<int>(ID_EDIT_CLEAR);
    });
    Press(PixelOf({200, 200}), Qt::RightButton);
    EXPECT_EQ(view, nullptr);
}

TEST_F(ViewTest, ObjectHoldingTheMouseGetsMovesAndTheRelease) {
    SolidFigure* a = Add({100, 100, 400, 400});
    a->mouseDownAnswer = OMR_CAPTURE;
    Press(PixelOf({200, 200}));
    EXPECT_EQ(view->CaptureHolder(), a);
    Move(PixelOf({900, 900}));
    EXPECT_EQ(a->Count(OM_CAPTUREMOUSEMOVE), 1);
    Release(PixelOf({900, 900}));
    EXPECT_EQ(a->Count(OM_CAPTUREBUTTONUP), 1);
    EXPECT_EQ(view->CaptureHolder(), nullptr);
    EXPECT_EQ(a->Count(OM_CAPTURELOST), 0);

    // Losing the capture to another window tells the holder.
    Press(PixelOf({200, 200}));
    QWidget other;
    plat::SetMouseCapture(&other);
    EXPECT_EQ(view->CaptureHolder(), nullptr);
    EXPECT_EQ(a->Count(OM_CAPTURELOST), 1);
    plat::ReleaseMouseCapture();
}

TEST_F(ViewTest, DoubleClickTakesThePlaceOfTheSecondPress) {
    EventTarget target(view.get());
    view->SetEventTarget(&target);
    SolidFigure* a = Add({100, 100, 400, 400});
    DoubleClick(PixelOf({200, 200}));
    EXPECT_EQ(a->Count(OM_MOUSEDOWN), 1);
    EXPECT_EQ(a->Count(OM_DBLCLICK), 1);
    EXPECT_TRUE(a->lastEditAllowed);
    int downs = 0;
    for (const auto& s : target.seen) downs += s.code == VE_LBUTTONDOWN;
    EXPECT_EQ(downs, 1);
    // Two clicks far apart in time are two presses.
    Click(PixelOf({200, 200}));
    EXPECT_EQ(a->Count(OM_MOUSEDOWN), 2);

    view->SetTextEditAllowed(false);
    DoubleClick(PixelOf({200, 200}));
    EXPECT_EQ(a->Count(OM_DBLCLICK), 2);
    EXPECT_FALSE(a->lastEditAllowed);
}

TEST_F(ViewTest, RightButtonSelectsAndOpensThePopupMenu) {
    SolidFigure* a = Add({100, 100, 400, 400});
    SolidFigure* b = Add({500, 100, 800, 400});
    Add({100, 500, 400, 800});
    view->AddToSelection(a, false);
    view->AddToSelection(b, true);
    Click(PixelOf({200, 200}), Qt::RightButton);  // part of the selection: all stay selected
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a, b}));
    EXPECT_EQ(menusShown, 1);
    EXPECT_TRUE(view->PopupShown());
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    // The arrow stays over figures until the next left press.
    Move(PixelOf({200, 200}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    Click(PixelOf({200, 600}), Qt::RightButton);
    EXPECT_EQ(view->Selection().size(), 1u);
    view->SetPopupMenuAllowed(false);
    Click(PixelOf({1500, 1500}), Qt::RightButton);  // empty space clears, also without a menu
    EXPECT_TRUE(view->Selection().empty());
    EXPECT_EQ(menusShown, 2);

    // A press on empty space starts a rubber band, which keeps the cursor until released.
    Press(PixelOf({1500, 1500}));
    EXPECT_FALSE(view->PopupShown());
    Release(PixelOf({1500, 1500}));
    Move(PixelOf({200, 200}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(ViewTest, CursorIsAskedForOnEveryMove) {
    SolidFigure* a = Add({100, 100, 400, 400});
    Move(PixelOf({200, 200}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);
    Move(PixelOf({900, 900}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    a->flags |= OF_LOCKED;  // a locked figure never sets its own cursor
    Move(PixelOf({200, 200}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(a->Count(OM_HITTEST) > 0, true);
}

TEST(ViewMenu, ItemsAndSubmenusInOrder) {
    QMenu menu;
    BuildViewPopupMenu(menu);
    QStringList top;
    for (QAction* a : menu.actions()) top << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QStringList expected = {
        "属性(&E)...", "-", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "全选(&S)", "-",
        "层次(&L)", "对齐(&A)", "位置(&M)", "旋转(&R)", "组合(&O)", "分解(&U)", "锁定(&K)", "解除锁定(&N)", "-",
        "视图比例(&B)", "视图(&V)", "跳转(&J)",
    };
    EXPECT_EQ(top, expected);
    QMenu* position = menu.actions()[10]->menu();
    ASSERT_NE(position, nullptr);
    ASSERT_EQ(position->actions().size(), 9);
    EXPECT_TRUE(position->actions()[4]->isSeparator());
    EXPECT_EQ(position->actions()[5]->text(), QString::fromUtf8("底边上移(&T)\tShift-Up"));
    EXPECT_EQ(position->actions()[5]->data().toInt(), 0xAF);
    for (QAction* a : menu.actions()) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_FALSE(a->isChecked());
    }
    EXPECT_EQ(menu.actions()[0]->data().toInt(), 0x8005);
    EXPECT_EQ(menu.actions()[19]->data().toInt(), 0x801D);
}

// ---------------------------------------------------------------- forwarding

class Recorder : public IViewInputListener {
public:
    void OnViewInput(const ForwardedInput& in) override { kinds.push_back(in.kind); }
    std::vector<ForwardedInput::Kind> kinds;
};

TEST_F(ViewTest, InputIsForwardedExceptTheRightButton) {
    Recorder rec;
    view->SetInputListener(&rec);
    Add({100, 100, 400, 400});
    DoubleClick(PixelOf({200, 200}));
    Click(PixelOf({200, 200}), Qt::RightButton);
    Move(PixelOf({210, 210}));
    using K = ForwardedInput;
    EXPECT_EQ(rec.kinds, (std::vector<ForwardedInput::Kind>{K::LButtonDown, K::LButtonUp, K::LButtonDblClk,
                                                            K::LButtonUp, K::MouseMove}));
    view->SetInputListener(nullptr);
}

}  // namespace
