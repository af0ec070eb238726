/*
 * Runs one mouse drag at a time over the view: creating a figure, selecting with a rubber band,
 * moving the selection or adjusting one figure. A Begin method checks its conditions, records the
 * starting state and calls Start, which captures the mouse and takes a picture of the page. Input
 * then goes to the running kind's method, which rebuilds what is shown, and RenderFrame draws that
 * over the picture. An End method calls Finish first and then applies or drops the result.
 * Starting points are kept in page coordinates, so they stay put while the drag scrolls the view.
 */
#include "engine/view/drag_controller.h"

#include "engine/drawing/geometry.h"
#include "engine/drawing/shapes.h"
#include "engine/objects/basecom.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_scroll.h"
#include "platform/dc.h"
#include "platform/ui/mouse_capture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScrollBar>

#include <cstdlib>
#include <unordered_set>

namespace {

// The sum is taken in 64 bits, where two int coordinates cannot overflow, and then brought back
// into the range of int.
CPoint Add(CPoint a, CPoint b) {
    return {plat::SaturateInt(std::int64_t{a.x} + b.x), plat::SaturateInt(std::int64_t{a.y} + b.y)};
}
CPoint Sub(CPoint a, CPoint b) {
    return {plat::SaturateInt(std::int64_t{a.x} - b.x), plat::SaturateInt(std::int64_t{a.y} - b.y)};
}
CSize SizeOf(CPoint p) { return {p.x, p.y}; }
CPoint PointOf(CSize s) { return {s.cx, s.cy}; }
CPoint TopLeft(const CRect& r) { return {r.left, r.top}; }

CRect Moved(const CRect& r, CPoint by) {
    return {plat::SaturateInt(std::int64_t{r.left} + by.x), plat::SaturateInt(std::int64_t{r.top} + by.y),
            plat::SaturateInt(std::int64_t{r.right} + by.x), plat::SaturateInt(std::int64_t{r.bottom} + by.y)};
}

// The right and bottom edges count as outside: with left 0 and right 10, x = 9 is inside and x =
// 10 is not.
bool Inside(CPoint p, const CRect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A move made with the arrow keys has no mouse event to take flags from, so they are read from the
// current button and modifier state.
int KeyStateFlags() {
    int flags = 0;
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    if (b & Qt::LeftButton) flags |= MK_LBUTTON;
    if (b & Qt::RightButton) flags |= MK_RBUTTON;
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    if (m & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (m & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

DragController::DragController(CViewWnd& view) : view_(view) {
    timer_.setInterval(AUTOSCROLL_PERIOD_MS);
    connect(&timer_, &QTimer::timeout, this, &DragController::TimerTick);
    // Quitting ends a drag as a cancel, as the end of any other loop would.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { Cancel(CancelReason::Quit); });
}

DragController::~DragController() = default;

// ---------------------------------------------------------------- common

bool DragController::CanStart() const {
    // A capture held by any widget blocks a new drag, since Start would take the mouse away from
    // it.
    return !Active() && view_.CurrentPage() && !plat::MouseCaptureHolder();
}

// Adding the scroll origin makes the result independent of scrolling: a logical x of 40 with the
// origin at 100 is page x 140.
CPoint DragController::PageAt(CPoint client) const {
    CPoint p = client;
    view_.DPtoLP(&p, 1);
    return Add(p, view_.GetScrollOrigin(true));
}

void DragController::Start(Kind kind, bool withTimer) {
    // A repaint still waiting would otherwise land after the page image is taken.
    PumpPaintMessages();
    plat::SetMouseCapture(&view_);
    kind_ = kind;
    // An empty cache forces RenderFrame to take a new picture even if the size and scroll position
    // match those of the last drag.
    cache_ = QImage();
    shown_.clear();
    focusShown_ = false;
    if (withTimer) SetTimer();
    // The page image is taken now: an adjustment changes its figure as the drag goes, and
    // the page under the outlines must stay the one the drag started on.
    RenderFrame();
}

// Each End method calls this before it sends messages or changes the page, so the drag is already
// inactive when that code runs. The kind is reset before the capture is released, so a Cancel
// arriving because of the release does nothing. Capture is released only if the view still holds
// it.
void DragController::Finish() {
    kind_ = Kind::None;
    timerSet_ = false;
    timer_.stop();
    shown_.clear();
    focusShown_ = false;
    cache_ = QImage();
    if (plat::HasMouseCapture(&view_)) plat::ReleaseMouseCapture();
    view_.viewport()->update();
}

// The entries of shown_ point at outlines owned elsewhere, so this must run before an owner resets
// or replaces its outline.
void DragController::ClearShown() {
    if (shown_.empty() && !focusShown_) return;
    shown_.clear();
    focusShown_ = false;
    view_.viewport()->update();
}

void DragController::ShowChanged() { view_.viewport()->update(); }

void DragController::MouseMove(CPoint point, int /*keyFlags*/) {
    // Kept for input that brings no position of its own: the timer repeats this point and the
    // arrow keys step from it.
    pointer_ = point;
    switch (kind_) {
    case Kind::Create: CreateInput(WM_MOUSEMOVE, point); break;
    case Kind::RubberBand: RubberInput(point); break;
    case Kind::Move: MoveInput(point); break;
    case Kind::Adjust: AdjustInput(point); break;
    case Kind::None: break;
    }
}

void DragController::LeftButtonDown(CPoint point, int /*keyFlags*/) {
    pointer_ = point;
    // A creation passes further presses to the figure, which decides what they mean. A rubber band
    // treats one as a move; a move or an adjustment ignores it.
    if (kind_ == Kind::Create) CreateInput(WM_LBUTTONDOWN, point);
    else if (kind_ == Kind::RubberBand) RubberInput(point);
}

void DragController::LeftButtonUp(CPoint point, int keyFlags) {
    pointer_ = point;
    switch (kind_) {
    // Here the release does not end the drag by itself: the figure's answer in CreateInput does.
    // The other three kinds end on it.
    case Kind::Create: CreateInput(WM_LBUTTONUP, point); break;
    case Kind::RubberBand: EndRubber(true, point, keyFlags); break;
    case Kind::Move: EndMove(true, point); break;
    case Kind::Adjust: EndAdjust(1); break;
    case Kind::None: break;
    }
}

void DragController::LeftButtonDblClk(CPoint point, int /*keyFlags*/) {
    pointer_ = point;
    if (kind_ == Kind::Create) CreateInput(WM_LBUTTONDBLCLK, point);
    else if (kind_ == Kind::RubberBand) RubberInput(point);
}

void DragController::RightButtonDown() { Cancel(CancelReason::RightButton); }

void DragController::KeyDown(int qtKey) {
    if (!Active()) return;
    switch (qtKey) {
    case Qt::Key_Escape: Cancel(CancelReason::Escape); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: MoveCursorByKey(qtKey); break;
    default: break;
    }
}

void DragController::MoveCursorByKey(int qtKey) {
    CPoint p = pointer_;
    switch (qtKey) {
    case Qt::Key_Left: p.x -= 1; break;
    case Qt::Key_Right: p.x += 1; break;
    case Qt::Key_Up: p.y -= 1; break;
    case Qt::Key_Down: p.y += 1; break;
    default: return;
    }
    QCursor::setPos(view_.viewport()->mapToGlobal(QPoint(p.x, p.y)));
    // The platform may or may not report the move the cursor made; the drag follows it
    // here in either case, and a second move to the same point changes nothing.
    MouseMove(p, KeyStateFlags());
}

// Stopping the live timer leaves timerSet_ alone. TimerTick tests only that flag, so ticks can
// still be made by calling it directly, and switching back to live restarts the timer for a drag
// that wants one.
void DragController::SetLiveTimer(bool live) {
    liveTimer_ = live;
    if (!live) timer_.stop();
    else if (timerSet_) timer_.start();
}

void DragController::SetTimer() {
    timerSet_ = true;
    if (liveTimer_) timer_.start();
}

void DragController::TimerTick() {
    if (!timerSet_) return;
    if (kind_ != Kind::Create && kind_ != Kind::RubberBand && kind_ != Kind::Move) return;
    const QSize client = view_.viewport()->size();
    const CPoint p = pointer_;
    // The edge itself counts as outside. In a client area 300 wide and 200 high, the pointer at
    // (300, 50) scrolls one line right and not vertically.
    const unsigned h = p.x <= 0 ? SB_LINEUP : p.x >= client.width() ? SB_LINEDOWN : SB_NOSCROLL;
    const unsigned v = p.y <= 0 ? SB_LINEUP : p.y >= client.height() ? SB_LINEDOWN : SB_NOSCROLL;
    if (h == SB_NOSCROLL && v == SB_NOSCROLL) return;
    ClearShown();
    // The horizontal code goes in the low byte and the vertical code in the next one.
    view_.OnScroll(h | (v << 8), 0, true);
    // The drag may have ended during the scroll. If it has not, the same client point is fed in
    // again, because another part of the page now lies under it.
    if (!Active()) return;
    switch (kind_) {
    case Kind::Create: CreateInput(WM_TIMER, p); break;
    case Kind::RubberBand: RubberInput(p); break;
    case Kind::Move: MoveInput(p); break;
    default: break;
    }
}

// The reason is not used: each kind ends the same way whatever caused the cancel.
void DragController::Cancel(CancelReason) {
    switch (kind_) {
    case Kind::Create: EndCreate(false, false); break;
    case Kind::RubberBand: EndRubber(false, {}, 0); break;
    case Kind::Move: EndMove(false, {}); break;
    case Kind::Adjust: EndAdjust(0); break;
    case Kind::None: break;
    }
}

// ---------------------------------------------------------------- the overlay

QImage DragController::RenderFrame() {
    const QSize size = view_.viewport()->size();
    const int sx = view_.horizontalScrollBar()->value();
    const int sy = view_.verticalScrollBar()->value();
    // The page image follows the scrolling the drag itself does.
    if (cache_.isNull() || cache_.size() != size || sx != cacheScrollX_ || sy != cacheScrollY_) {
        cache_ = QImage(size, QImage::Format_RGB32);
        cache_.fill(Qt::white);
        if (!cache_.isNull()) {
            plat::Dc dc(cache_);
            view_.PaintClient(dc, cache_.rect());
        }
        cacheScrollX_ = sx;
        cacheScrollY_ = sy;
    }
    // QImage shares its pixels until one copy is written to, so drawing the outlines on frame
    // leaves the page picture in cache_ without them.
    QImage frame = cache_;
    if (frame.isNull() || (shown_.empty() && !focusShown_)) return frame;
    plat::Dc dc(frame);
    view_.PrepareDC(dc);
    // White XOR inverts what lies under the pen; dotted and transparent, so the gaps
    // leave the page as it is.
    const plat::Pen previousPen = dc.SelectPen(plat::Pen::Make(plat::PS_DOT, 1, 0xFFFFFF));
    const plat::Brush previousBrush = dc.SelectBrush(plat::Brush::Null());
    const int previousRop = dc.SetROP2(plat::R2_XORPEN);
    const int previousMode = dc.SetBkMode(plat::TRANSPARENT);
    const plat::Point viewportOrg = dc.GetViewportOrg();
    const plat::Point windowOrg = dc.GetWindowOrg();
    for (const Placed& p : shown_) {
        // Each outline carries its own placement. A move or an adjustment places it by the
        // viewport origin in pixels, a creation by the window origin in logical units.
        dc.SetViewportOrg(p.viewportOrg.x, p.viewportOrg.y);
        dc.SetWindowOrg(p.windowOrg.x, p.windowOrg.y);
        PlayOutlineMetafile(dc, *p.outline);
    }
    dc.SetViewportOrg(viewportOrg.x, viewportOrg.y);
    dc.SetWindowOrg(windowOrg.x, windowOrg.y);
    if (focusShown_) {
        dc.SaveDC();
        // focusRect_ is in client pixels, so the view's scale must not apply to it; the save and
        // restore around it bring the mapping back.
        dc.UseDeviceUnits();
        dc.Rectangle(focusRect_);
        dc.RestoreDC(-1);
    }
    dc.SetBkMode(previousMode);
    dc.SetROP2(previousRop);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
    return frame;
}

// ---------------------------------------------------------------- creation

bool DragController::BeginCreate(std::unique_ptr<CBaseCom> object, CPoint point) {
    // The object is owned from the call on, so a refusal deletes it.
    if (!object || !CanStart()) return false;
    creating_ = std::move(object);
    createPress_ = point;
    pointer_ = point;
    lastMessagePoint_ = point;
    // The timer waits until OM_CREATEBEGIN has been sent; a tick before that could send the figure
    // OM_CREATEDRAG first.
    Start(Kind::Create, false);
    createStart_ = PageAt(point);
    creating_->OnMessage(OM_CREATEBEGIN, &createStart_, nullptr);
    SetTimer();
    return true;
}

void DragController::CreateInput(std::uint32_t message, CPoint client) {
    lastMessagePoint_ = client;
    // The figure receives the offset from the creation start in page units: a start at 140 and a
    // pointer at page x 200 give 60.
    CreateDragMessage msg{message, Sub(PageAt(client), createStart_)};
    ClearShown();
    createOutline_.reset();
    MetafileSlot slot;
    const int answer = creating_->OnMessage(OM_CREATEDRAG, &msg, &slot);
    if (slot) {
        // The window origin is the scroll origin minus the corner. With scrolling at 100 and the
        // corner at 140 it is -40, so the outline's 0 lands at logical 40, where the page shows
        // that corner.
        createOutline_ = std::move(slot);
        // The outline was recorded at the origin; it goes on the figure's corner.
        shown_.push_back({createOutline_.get(), {0, 0}, Sub(view_.GetScrollOrigin(true), TopLeft(creating_->rect))});
        ShowChanged();
    }
    // An answer of 0 finishes with a figure, OMR_CREATESKIP finishes without one, and any other
    // answer keeps the drag going.
    if (answer == 0)
        EndCreate(true, true);
    else if (answer == OMR_CREATESKIP)
        EndCreate(true, false);
}

void DragController::EndCreate(bool endedByObject, bool created) {
    Finish();
    std::unique_ptr<CBaseCom> o = std::move(creating_);
    createOutline_.reset();
    if (!o) return;
    int createdFlag = created ? 1 : 0;
    bool ended = endedByObject;
    // Both flags go by address and createdFlag is tested afterwards, so the figure can still turn
    // its creation down here. It is then deleted with o.
    o->OnMessage(OM_CREATEEND, &createdFlag, &ended);
    CViewPage* page = view_.CurrentPage();
    if (createdFlag == 0 || !page) return;
    if (!o->SizesItselfInCreation()) {
        // A plain click gives the figure a default size. The axes are judged separately and in
        // pixels, so a purely horizontal drag keeps its width and gets the default height, at any
        // display scale.
        if (std::abs(std::int64_t{lastMessagePoint_.x} - createPress_.x) <= CLICK_SLOP_PIXELS)
            o->rect.right = plat::SaturateInt(std::int64_t{o->rect.left} + CLICK_CREATE_WIDTH);
        if (std::abs(std::int64_t{lastMessagePoint_.y} - createPress_.y) <= CLICK_SLOP_PIXELS)
            o->rect.bottom = plat::SaturateInt(std::int64_t{o->rect.top} + CLICK_CREATE_HEIGHT);
    }
    // The page takes ownership on the next line, and the selection still needs the pointer.
    CBaseCom* raw = o.get();
    page->AddObject(std::move(o));
    view_.AddToSelection(raw, false);
    view_.UpdateScrollRangesAfterAppend();
    if (IFigureSource* source = view_.FigureSource()) source->ClearPaletteSelection();
}

// ---------------------------------------------------------------- rubber band

bool DragController::BeginRubberBand(CPoint point) {
    if (!CanStart()) return false;
    pointer_ = point;
    Start(Kind::RubberBand, true);
    bandStart_ = PageAt(point);
    return true;
}

void DragController::RubberInput(CPoint client) {
    // The start is turned back from page to client coordinates on each move, so that corner
    // travels with the page while the other follows the pointer. A start at page x 140 lies at
    // logical 40 with scrolling at 100, and at 20 once it reaches 120.
    CPoint s = Sub(bandStart_, view_.GetScrollOrigin(true));
    view_.LPtoDP(&s, 1);
    focusRect_ = CRect{s.x, s.y, client.x, client.y}.Normalized();
    focusShown_ = true;
    ShowChanged();
}

void DragController::EndRubber(bool done, CPoint end, int keyFlags) {
    Finish();
    if (!done) return;
    CViewPage* page = view_.CurrentPage();
    if (!page) return;
    const bool shift = (keyFlags & MK_SHIFT) != 0;
    // This comes before the test for an empty band, so a click on bare page without Shift clears
    // the selection.
    if (!shift) view_.RemoveFromSelection(nullptr);
    const CRect r = CRect{bandStart_.x, bandStart_.y, PageAt(end).x, PageAt(end).y}.Normalized();
    if (r.IsEmpty()) return;
    for (int i = 0; i < page->ObjectCount(); ++i) {
        CBaseCom* o = page->ObjectAt(i);
        CPoint corners[4];
        // The whole bounding box of the rotated figure must lie in the band; touching it is not
        // enough. With Shift, a figure inside that is already selected is taken out instead.
        GetRotatedCorners(o->rect, corners[0], corners[1], corners[2], corners[3], o->rotation);
        CRect box;
        GetPointsBounds(corners, 4, box);
        if (!Inside(TopLeft(box), r) || !Inside({box.right, box.bottom}, r)) continue;
        if (shift && view_.IsSelected(o))
            view_.RemoveFromSelection(o);
        else
            view_.AddToSelection(o, true);
    }
}

// ---------------------------------------------------------------- move

bool DragController::BeginMove(CPoint point) {
    if (!CanStart()) return false;
    moveStart_ = PageAt(point);
    moving_.clear();
    for (CBaseCom* o : view_.Selection()) {
        // Locked figures, and those that give no outline, stay where they are while the rest move.
        // If none remain, the drag is refused before the mouse is captured.
        if (o->flags & OF_LOCKED) continue;
        MetafileSlot slot;
        if (o->OnMessage(OM_GETOUTLINE, &slot, nullptr) != 0 || !slot) continue;
        Moving m;
        m.figure = FigureRef::Of(o);
        m.outline = std::move(slot);
        // The distance from the figure's corner to the grab point, kept in pixels because
        // MoveInput places outlines in pixels. Grabbed 15 pixels from the corner, a figure shows
        // its corner at 185 when the pointer is at 200.
        m.grabPixels = view_.LPtoDP(SizeOf(Sub(moveStart_, TopLeft(o->rect))));
        m.rect = o->rect;
        moving_.push_back(std::move(m));
    }
    if (moving_.empty()) return false;
    pointer_ = point;
    Start(Kind::Move, true);
    return true;
}

void DragController::MoveInput(CPoint client) {
    shown_.clear();
    shown_.reserve(moving_.size());
    for (const Moving& m : moving_) shown_.push_back({m.outline.get(), Sub(client, PointOf(m.grabPixels)), {0, 0}});
    ShowChanged();
}

void DragController::EndMove(bool done, CPoint end) {
    Finish();
    std::vector<Moving> moving = std::move(moving_);
    moving_.clear();
    CViewPage* page = view_.CurrentPage();
    if (!done || !page) return;
    // Both ends are page positions, so scrolling during the drag is included: from page x 140 to
    // logical 60 with scrolling at 200, which is page x 260, the move is 120.
    const CPoint by = Sub(PageAt(end), moveStart_);
    // The host may have deleted figures while the drag ran; only those still on the page,
    // with the address and serial number they had, are moved.
    std::unordered_set<const CBaseCom*> live;
    live.reserve(static_cast<std::size_t>(page->ObjectCount()));
    for (const auto& o : page->Objects()) live.insert(o.get());
    for (const Moving& m : moving) {
        // The address is looked up first, because reading the serial number of a deleted figure
        // would touch freed memory. The number then catches a new figure placed at the old
        // address.
        if (!live.count(m.figure.object) || m.figure.object->SerialNumber() != m.figure.serial) continue;
        view_.SetObjectRect(m.figure.object, Moved(m.figure.object->rect, by));
    }
    view_.UpdateScrollRanges();
}

// ---------------------------------------------------------------- adjustment

ViewAdjustContext DragController::AdjustContextAt(CPoint client) const {
    ViewAdjustContext c;
    c.press = const_cast<ViewMouseContext*>(&press_);
    // The pointer is given in three ways: within the figure's drawing frame, as an offset from its
    // corner in logical units, and as the distance from the press in logical units.
    const CSize fromCorner = SizeOf(Sub(client, outlineOrigin_));
    // The drawing frame spans the figure's size in pixels at the start of the drag.
    plat::Dc frame;
    // The frame keeps the starting size, not the current one, so its scale does not change under
    // the pointer while the figure grows or shrinks.
    SetDrawMapping(frame, CRect{outlineOrigin_.x, outlineOrigin_.y,
                                plat::SaturateInt(std::int64_t{outlineOrigin_.x} + startPixels_.cx),
                                plat::SaturateInt(std::int64_t{outlineOrigin_.y} + startPixels_.cy)});
    const plat::Size inFrame = frame.DPtoLP(plat::Size{fromCorner.cx, fromCorner.cy});
    c.pointerX = inFrame.cx;
    c.pointerY = inFrame.cy;
    const CSize offset = view_.DPtoLP(fromCorner);
    c.offsetX = offset.cx;
    c.offsetY = offset.cy;
    const CSize drag = view_.DPtoLP(SizeOf(Sub(client, pressPoint_)));
    c.dragX = drag.cx;
    c.dragY = drag.cy;
    return c;
}

CBaseCom* DragController::HeldAdjustObject() const { return view_.ResolveFigure(adjusting_); }

bool DragController::BeginAdjust(CBaseCom* object, const ViewMouseContext& press, std::unique_ptr<CBaseCom> before,
                                 const CRect& oldDevice) {
    if (!object || !before || !CanStart() || !press.point || !press.objectRect || !press.bounds) return false;
    adjusting_ = FigureRef::Of(object);
    pressPoint_ = *press.point;
    pressRect_ = *press.objectRect;
    pressBounds_ = *press.bounds;
    // The caller's point and rectangles are copied into members and the stored context points at
    // those copies, as it is used long after this call.
    press_ = ViewMouseContext{press.view, &pressPoint_, &pressRect_, &pressBounds_, press.hitCode};
    before_ = std::move(before);
    oldDevice_ = oldDevice;
    startRect_ = object->rect;
    outlineOrigin_ = TopLeft(pressRect_);
    startPixels_ = {plat::SaturateInt(pressRect_.Width()), plat::SaturateInt(pressRect_.Height())};
    ViewAdjustContext begin = AdjustContextAt(pressPoint_);
    begin.dragX = 0;
    begin.dragY = 0;
    // Any answer but 0 refuses the adjustment. This is asked before Start, so a refusal has no
    // capture or page picture to undo.
    if (object->OnMessage(OM_ADJUSTBEGIN, &begin, nullptr) != 0) {
        // A refusal leaves the figure as it was before the press.
        CopyObjectState(*object, *before_);
        before_.reset();
        adjusting_ = {};
        return false;
    }
    lastContext_ = begin;
    pointer_ = pressPoint_;
    Start(Kind::Adjust, false);
    // Measured again, because the figure may have changed its rectangle in OM_ADJUSTBEGIN.
    // startRect_ keeps the rectangle from before that message, for the comparison in EndAdjust.
    startCorner_ = TopLeft(object->rect);
    const CSize px = view_.LPtoDP(CSize{plat::SaturateInt(object->rect.Width()), plat::SaturateInt(object->rect.Height())});
    startPixels_ = {std::abs(px.cx), std::abs(px.cy)};
    outlineOrigin_ = TopLeft(pressRect_);
    return true;
}

void DragController::AdjustInput(CPoint client) {
    CBaseCom* o = HeldAdjustObject();
    if (!o) {
        // The figure is gone: there is nothing left to adjust or to restore.
        adjusting_ = {};
        // With adjusting_ cleared, EndAdjust finds no figure, so it just finishes the drag and
        // drops the saved state.
        EndAdjust(0);
        return;
    }
    ClearShown();
    adjustOutline_.reset();
    // This uses the origin left by the previous move; the new one is known only after the figure
    // has answered.
    ViewAdjustContext c = AdjustContextAt(client);
    MetafileSlot slot;
    o->OnMessage(OM_ADJUSTDRAG, &c, &slot);
    lastContext_ = c;
    // The outline's corner follows the figure's: pressed at pixel 50, with the figure's corner
    // moved from 100 to 110 at two pixels a unit, it is drawn at 70.
    outlineOrigin_ = Add(TopLeft(pressRect_), PointOf(view_.LPtoDP(SizeOf(Sub(TopLeft(o->rect), startCorner_)))));
    if (slot) {
        adjustOutline_ = std::move(slot);
        shown_.push_back({adjustOutline_.get(), outlineOrigin_, {0, 0}});
        ShowChanged();
    }
}

void DragController::EndAdjust(int result) {
    Finish();
    adjustOutline_.reset();
    std::unique_ptr<CBaseCom> before = std::move(before_);
    CBaseCom* o = HeldAdjustObject();
    adjusting_ = {};
    if (!o || !before) return;
    // The result goes by address and is tested afterwards, so the figure can turn an accepted
    // adjustment into a restored one.
    o->OnMessage(OM_ADJUSTEND, &result, &lastContext_);
    if (result == 1) {
        view_.InvalidateDeviceRect(oldDevice_);
        // With the rectangle unchanged, a repaint in place is enough and SetObjectRect is not
        // needed.
        if (o->rect == startRect_) {
            view_.InvalidateObject(o);
        } else {
            // Set back first, so that both the old and the new area are repainted.
            const CRect now = o->rect;
            o->rect = startRect_;
            view_.SetObjectRect(o, now);
        }
    } else {
        // Any result but 1 puts back the state saved before the press, then repaints both the area
        // it covered then and the figure's own.
        CopyObjectState(*o, *before);
        view_.InvalidateDeviceRect(oldDevice_);
        view_.InvalidateObject(o);
    }
}
