#include "engine/view/viewwnd.h"

#include "engine/objects/basecom.h"
#include "engine/view/drag_controller.h"
#include "engine/view/viewwnd_internal.h"
#include "engine/view/viewwnd_menu.h"
#include "engine/view/viewwnd_scroll.h"
#include "engine/view/page.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/mouse_capture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

using viewwnd_internal::KeyFlags;
using viewwnd_internal::MapRect;
using viewwnd_internal::Offset;
using viewwnd_internal::PageObjectAt;
using viewwnd_internal::PageObjectCount;
using viewwnd_internal::ToQRect;

namespace {

// ---- the page list as the view uses it

int PageCount(const CViewPageList& list) { return list.Count(); }
CViewPage* PageAt(CViewPageList& list, int index) { return list.PageAt(index); }

// ---- small geometry

bool Contains(const CRect& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

CPoint PointOf(const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}


// A view event on its way to the target: it is checked again when it arrives.
class PendingViewEvent : public QEvent {
public:
    PendingViewEvent(int code, FigureRef figure) : QEvent(EventType()), code(code), figure(figure) {}
    static QEvent::Type EventType() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    int code;
    FigureRef figure;
};

CViewWnd::PopupRunner& CurrentPopupRunner() {
    static CViewWnd::PopupRunner runner = [](QMenu& menu, const QPoint& at) {
        QAction* chosen = menu.exec(at);
        return chosen ? chosen->data().toInt() : 0;
    };
    return runner;
}

}  // namespace

// ---------------------------------------------------------------- construction

CViewWnd::CViewWnd(QWidget* parent)
    : QAbstractScrollArea(parent),
      pageList_(std::make_unique<CViewPageList>()),
      scrollStepX_(kViewScrollStep),
      scrollStepY_(kViewScrollStep) {
    // The unit window draws the border; the view's client area starts at its own origin.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyScrollBarPolicy();
    drag_ = std::make_unique<DragController>(*this);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, o](int action) { OnScrollBarAction(o, action); });
        // The wheel over a bar is the view's wheel, not the bar's own.
        bar->installEventFilter(this);
    }
}

bool CViewWnd::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPointF at = viewport()->mapFromGlobal(we->globalPosition());
        QWheelEvent own(at, we->globalPosition(), we->pixelDelta(), we->angleDelta(), we->buttons(),
                        we->modifiers(), we->phase(), we->inverted(), we->source());
        own.setTimestamp(we->timestamp());
        wheelEvent(&own);
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

CViewWnd::~CViewWnd() {
    // A drag still running gives back what it holds while the figures are there.
    drag_->Cancel(DragController::CancelReason::PageGone);
    drag_.reset();
    // Nothing may reach the figures while the pages go.
    if (plat::HasMouseCapture(this)) plat::ReleaseMouseCapture();
    captureHolder_ = nullptr;
    selection_.clear();
    selectedSet_.clear();
    savedSelection_.clear();
    hovered_ = {};
    currentPage_ = nullptr;
    pageList_.reset();
}

bool CViewWnd::Create(QWidget* parent, int id, const QRect& rect) {
    if (parent != parentWidget()) setParent(parent);
    controlId_ = id;
    setGeometry(rect);
    ForgetPageObjects();
    currentPage_ = nullptr;
    currentPageIndex_ = -1;
    pageList_->ResetToOnePage();
    SelectPage(0);
    return true;
}

// ---------------------------------------------------------------- pages

void CViewWnd::ForgetPageObjects() {
    // A drag belongs to the page it started on; it ends while its figures still exist.
    drag_->Cancel(DragController::CancelReason::PageGone);
    ReleaseObjectCapture();
    // The palette may be previewing a page that is about to go.
    if (palette_) palette_->ShowLinkedPage(nullptr);
    // The whole client area is repainted with the page that follows.
    viewport()->update();
    selection_.clear();
    selectedSet_.clear();
    savedSelection_.clear();
    hovered_ = {};
}

void CViewWnd::SelectPage(int index) {
    CViewPage* page = PageAt(*pageList_, index);
    if (page != currentPage_) ForgetPageObjects();
    currentPage_ = page;
    currentPageIndex_ = page ? index : -1;
    viewport()->update();
    UpdateScrollRanges();
}

void CViewWnd::ShowForeignPage(CViewPage* page) {
    if (page != currentPage_) ForgetPageObjects();
    currentPage_ = page;
    currentPageIndex_ = -1;
    viewport()->update();
    UpdateScrollRanges();
}

bool CViewWnd::RemovePage(int index) {
    CViewPage* page = PageAt(*pageList_, index);
    if (!page) return false;
    const bool wasCurrent = page == currentPage_;
    // The palette's preview may show this page.
    if (palette_) palette_->ShowLinkedPage(nullptr);
    if (wasCurrent) {
        ForgetPageObjects();
        currentPage_ = nullptr;
        currentPageIndex_ = -1;
    }
    if (!pageList_->RemovePage(index)) return false;
    if (wasCurrent) {
        SelectPage(std::min(index, PageCount(*pageList_) - 1));
    } else if (currentPageIndex_ > index) {
        --currentPageIndex_;
    }
    return true;
}

DocumentReadResult CViewWnd::LoadPages(const plat::Bytes& bytes) {
    // Every figure the view points at is about to be freed.
    ForgetPageObjects();
    currentPage_ = nullptr;
    currentPageIndex_ = -1;
    DocumentReadResult result;
    if (bytes.empty()) {
        pageList_->ResetToOnePage();
    } else {
        result = ReadDocument(*pageList_, bytes);
    }
    SelectPage(0);
    viewport()->update();
    return result;
}

// ---------------------------------------------------------------- services

int CViewWnd::PostViewEvent(int code, FigureRef figure) {
    if (!eventTarget_) return 0;
    QCoreApplication::postEvent(this, new PendingViewEvent(code, figure));
    return 1;
}

int CViewWnd::SendViewEvent(int code, const ViewEventRecord& record) {
    if (!eventTarget_) return 0;
    ViewEvent e(code, record);
    QCoreApplication::sendEvent(eventTarget_, &e);
    return e.result;
}

int CViewWnd::FigureIndexOf(FigureRef figure) const {
    if (!figure || !currentPage_) return -1;
    const int n = PageObjectCount(*currentPage_);
    for (int i = 0; i < n; ++i) {
        CBaseCom* o = PageObjectAt(*currentPage_, i);
        // The address is compared first: only a live figure is ever asked for its serial.
        if (o == figure.object) return o->SerialNumber() == figure.serial ? i : -1;
    }
    return -1;
}

int CViewWnd::FigureIndexOf(const CBaseCom* figure) const {
    if (!figure || !currentPage_) return -1;
    const int n = PageObjectCount(*currentPage_);
    for (int i = 0; i < n; ++i)
        if (PageObjectAt(*currentPage_, i) == figure) return i;
    return -1;
}

CBaseCom* CViewWnd::ResolveFigure(FigureRef ref) const {
    const int i = FigureIndexOf(ref);
    return i >= 0 ? PageObjectAt(*currentPage_, i) : nullptr;
}

int CViewWnd::AddFigureToCurrentPage(int predefinedIndex) {
    if (!currentPage_) return -1;
    const int index = currentPage_->AppendFigure(predefinedIndex, nullptr);
    if (index >= 0) {
        InvalidateObject(PageObjectAt(*currentPage_, index));
        UpdateScrollRangesAfterAppend();
    }
    return index;
}

CRect CViewWnd::GetVisibleRect() const {
    const QSize client = viewport()->size();
    const CRect px{0, 0, client.width(), client.height()};
    return Offset(MapRect(ClientMapping(), px, false), GetScrollOrigin(true));
}

void CViewWnd::SetScrollBars(bool on) {
    scrollBarsOn_ = on;
    ApplyScrollBarPolicy();
    UpdateScrollRanges();
}

void CViewWnd::ApplyScrollBarPolicy() {
    const Qt::ScrollBarPolicy policy = scrollBarsOn_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void CViewWnd::SetBackColor(std::uint32_t colour) {
    backColor_ = colour;
    viewport()->update();
}

void CViewWnd::SetFixedTenPercent(bool on) {
    fixedTenPercent_ = on;
    viewport()->update();
    UpdateScrollRanges();
}

// ---------------------------------------------------------------- figures

const std::vector<CBaseCom*>& CViewWnd::ObjectsByLayer() const {
    static const std::vector<CBaseCom*> none;
    if (!currentPage_) return none;
    return currentPage_->ByLayer();
}

CBaseCom* CViewWnd::ObjectFromPoint(CPoint point, CRect* deviceRect, CRect* deviceBounds) const {
    if (!currentPage_) return nullptr;
    const std::vector<CBaseCom*>& order = ObjectsByLayer();
    const plat::Mapping m = ClientMapping();
    const CPoint origin = GetScrollOrigin(true);
    const CPoint back{-origin.x, -origin.y};
    auto* self = const_cast<CViewWnd*>(this);
    // The point is mapped into page units once: a figure whose bounds do not come within a
    // pixel of it is passed over without mapping its bounds. The pixel's margin covers the
    // rounding of the exact test below.
    const CRect probe = Offset(MapRect(m, CRect{point.x - 1, point.y - 1, point.x + 2, point.y + 2}, false), origin);
    const bool anySelected = !selection_.empty();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CBaseCom* o = *it;
        CRect bounds = o->rect;
        o->OnMessage(OM_GETBOUNDS, &bounds, anySelected && IsSelected(o) ? static_cast<IObjectView*>(self) : nullptr);
        const CRect nb = bounds.Normalized();
        if (nb.right < probe.left || nb.left > probe.right || nb.bottom < probe.top || nb.top > probe.bottom) continue;
        const CRect bpx = MapRect(m, Offset(bounds, back), true);
        if (!Contains(bpx, point)) continue;
        const CRect rpx = MapRect(m, Offset(o->rect, back), true);
        ViewHitContext hit{self, &rpx, &bpx, &point, nullptr, HITMODE_TEST};
        if (o->OnMessage(OM_HITTEST, &hit, nullptr) != 0) continue;
        if (deviceRect) *deviceRect = rpx;
        if (deviceBounds) *deviceBounds = bpx;
        return o;
    }
    return nullptr;
}

CRect CViewWnd::GetObjectDeviceRect(CBaseCom* object) const {
    if (!object) return {};
    CRect bounds = object->rect;
    object->OnMessage(OM_GETBOUNDS, &bounds,
                      IsSelected(object) ? static_cast<IObjectView*>(const_cast<CViewWnd*>(this)) : nullptr);
    const CPoint origin = GetScrollOrigin(true);
    CRect px = MapRect(ClientMapping(), Offset(bounds, {-origin.x, -origin.y}), true);
    const QSize client = viewport()->size();
    px = {std::max(px.left, 0), std::max(px.top, 0), std::min(px.right, client.width()),
          std::min(px.bottom, client.height())};
    if (px.right <= px.left || px.bottom <= px.top) return {};
    return {px.left - 1, px.top - 1, px.right + 1, px.bottom + 1};
}

void CViewWnd::InvalidateObject(CBaseCom* object) {
    const CRect px = GetObjectDeviceRect(object);
    if (px.right > px.left && px.bottom > px.top) viewport()->update(ToQRect(px));
}

void CViewWnd::InvalidateDeviceRect(const CRect& px) {
    if (px.right > px.left && px.bottom > px.top) viewport()->update(ToQRect(px));
}

void CViewWnd::SetObjectRect(CBaseCom* object, const CRect& r) {
    if (!object || object->rect == r) return;
    InvalidateObject(object);
    object->rect = r;
    InvalidateObject(object);
}

// ---------------------------------------------------------------- linked pages

int CViewWnd::FindLinkedPageIndex(const CBaseCom* object) const {
    if (!object || object->linkName.empty()) return -1;
    return pageList_->FindPageByName(object->linkName);
}

CViewPage* CViewWnd::FindLinkedPage(const CBaseCom* object) const {
    const int i = FindLinkedPageIndex(object);
    return i >= 0 ? PageAt(*pageList_, i) : nullptr;
}

// ---------------------------------------------------------------- clipboard

bool CViewWnd::RegisterViewFormat() {
    // The platform names the format by its MIME type: there is nothing to register and
    // nothing can fail.
    return true;
}

bool CViewWnd::ClipboardHasObjects() {
    RegisterViewFormat();
    return plat::ClipboardHasViewMark();
}

bool CViewWnd::SetClipboardObjects(const std::uint8_t* bytes, int length) {
    if (!bytes || length <= 0) return false;
    RegisterViewFormat();
    return plat::SetClipboardViewMark(plat::Bytes(bytes, bytes + length));
}

// ---------------------------------------------------------------- events

bool CViewWnd::event(QEvent* e) {
    if (e->type() == PendingViewEvent::EventType()) {
        auto* pending = static_cast<PendingViewEvent*>(e);
        // The figure may have been deleted, or its address reused, since the event was posted.
        // While a figure's text is edited in place nothing reaches the host, which could
        // otherwise delete the figure under the open editor: the event is held until the
        // editor closes and then checked like any other.
        if (inPlaceEditing_) {
            heldEvents_.push_back({pending->code, pending->figure});
            return true;
        }
        if (eventTarget_ && ResolveFigure(pending->figure)) {
            ViewEventRecord record;
            record.figure = pending->figure;
            ViewEvent out(pending->code, record);
            QCoreApplication::sendEvent(eventTarget_, &out);
        }
        return true;
    }
    if (e->type() == plat::CaptureChangedEvent::EventType()) {
        if (InDrag() && static_cast<plat::CaptureChangedEvent*>(e)->newHolder() != this)
            drag_->Cancel(DragController::CancelReason::CaptureLost);
        ReleaseObjectCapture();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void CViewWnd::Forward(const ForwardedInput& input) {
    if (inputListener_) inputListener_->OnViewInput(input);
}

void CViewWnd::ForwardMouse(ForwardedInput::Kind kind, const QMouseEvent* e) {
    if (!inputListener_) return;
    ForwardedInput in;
    in.kind = kind;
    in.keyFlags = KeyFlags(e->buttons(), e->modifiers());
    in.modifiers = e->modifiers();
    const CPoint p = PointOf(e);
    in.x = p.x;
    in.y = p.y;
    in.event.reset(e->clone());
    Forward(in);
}

bool CViewWnd::DoubleClickMapper::IsSecondPress(Qt::MouseButton b, std::uint64_t timestamp, QPoint pos) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool second = pending && b == button && timestamp >= time &&
                        timestamp - time < static_cast<std::uint64_t>(hints->mouseDoubleClickInterval()) &&
                        std::abs(pos.x() - at.x()) <= hints->mouseDoubleClickDistance() &&
                        std::abs(pos.y() - at.y()) <= hints->mouseDoubleClickDistance();
    // A third press starts the count again.
    pending = !second;
    button = b;
    time = timestamp;
    at = pos;
    return second;
}

void CViewWnd::DoubleClickMapper::Moved(QPoint pos) {
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (pending && (std::abs(pos.x() - at.x()) > d || std::abs(pos.y() - at.y()) > d)) pending = false;
}

void CViewWnd::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const bool second = doubleClicks_.IsSecondPress(e->button(), e->timestamp(), e->position().toPoint());
    const CPoint p = PointOf(e);
    const int flags = KeyFlags(e->buttons(), e->modifiers());
    if (InDrag()) {
        // The drag takes every press; the double-click event stands for a second one.
        if (e->button() == Qt::RightButton) {
            drag_->RightButtonDown();
        } else if (e->button() == Qt::LeftButton && !second) {
            drag_->LeftButtonDown(p, flags);
        }
        return;
    }
    switch (e->button()) {
    case Qt::LeftButton:
        // The double-click event that follows stands for this press.
        if (second) return;
        ForwardMouse(ForwardedInput::LButtonDown, e);
        OnLeftButtonDown(p, flags);
        break;
    case Qt::MiddleButton:
        if (second) return;
        ForwardMouse(ForwardedInput::MButtonDown, e);
        break;
    case Qt::RightButton:
        if (second) return;
        OnRightButtonDown(p);
        break;
    default:
        break;
    }
}

void CViewWnd::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    const CPoint p = PointOf(e);
    const int flags = KeyFlags(e->buttons(), e->modifiers());
    if (InDrag()) {
        if (e->button() == Qt::LeftButton) drag_->LeftButtonDblClk(p, flags);
        return;
    }
    switch (e->button()) {
    case Qt::LeftButton:
        ForwardMouse(ForwardedInput::LButtonDblClk, e);
        OnLeftButtonDblClk(p, flags);
        break;
    case Qt::MiddleButton:
        ForwardMouse(ForwardedInput::MButtonDblClk, e);
        break;
    default:
        break;
    }
}

void CViewWnd::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    const CPoint p = PointOf(e);
    const int flags = KeyFlags(e->buttons(), e->modifiers());
    if (InDrag()) {
        if (e->button() == Qt::LeftButton) drag_->LeftButtonUp(p, flags);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        ForwardMouse(ForwardedInput::LButtonUp, e);
        OnLeftButtonUp(p, flags);
    } else if (e->button() == Qt::MiddleButton) {
        ForwardMouse(ForwardedInput::MButtonUp, e);
    }
}

void CViewWnd::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    doubleClicks_.Moved(e->position().toPoint());
    if (InDrag()) {
        drag_->MouseMove(PointOf(e), KeyFlags(e->buttons(), e->modifiers()));
        return;
    }
    ForwardMouse(ForwardedInput::MouseMove, e);
    OnMouseMove(PointOf(e), KeyFlags(e->buttons(), e->modifiers()));
}

void CViewWnd::keyPressEvent(QKeyEvent* e) {
    // The view has no keys of its own: they are the canvas's, which hears of them through
    // the copies, so the originals stop here.
    e->accept();
    // During a drag the keys are the drag's: Esc and the arrows act, the others are
    // swallowed, so the host cannot delete a figure that the drag still holds.
    if (InDrag()) {
        drag_->KeyDown(e->key());
        return;
    }
    ForwardKey(ForwardedInput::KeyDown, e);
    if (!e->text().isEmpty()) ForwardKey(ForwardedInput::Char, e);
}

void CViewWnd::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    if (InDrag()) return;
    ForwardKey(ForwardedInput::KeyUp, e);
}

// The character that follows a key press carries no event copy of its own.
void CViewWnd::ForwardKey(ForwardedInput::Kind kind, const QKeyEvent* e) {
    ForwardedInput in;
    in.kind = kind;
    in.key = e->key();
    in.nativeVirtualKey = e->nativeVirtualKey();
    in.modifiers = e->modifiers();
    in.autoRepeat = e->isAutoRepeat();
    in.text = e->text();
    if (kind != ForwardedInput::Char) in.event.reset(e->clone());
    Forward(in);
}

void CViewWnd::focusInEvent(QFocusEvent* e) {
    ForwardedInput in;
    in.kind = ForwardedInput::SetFocus;
    in.event.reset(e->clone());
    Forward(in);
    QAbstractScrollArea::focusInEvent(e);
}

void CViewWnd::focusOutEvent(QFocusEvent* e) {
    ForwardedInput in;
    in.kind = ForwardedInput::KillFocus;
    in.event.reset(e->clone());
    Forward(in);
    QAbstractScrollArea::focusOutEvent(e);
    if (palette_) palette_->ShowLinkedPage(nullptr);
}

void CViewWnd::contextMenuEvent(QContextMenuEvent* e) {
    // The right button's press opens the view's own menu; nothing else may open one.
    e->accept();
}

// ---------------------------------------------------------------- mouse handling

void CViewWnd::UpdateCursor(CPoint point, CBaseCom* under, const CRect& rpx, const CRect& bpx) {
    if (popupShown_) {
        SetViewCursor(ViewCursor::Arrow);
        return;
    }
    if (figureSource_ && figureSource_->PaletteHasSelection()) {
        SetViewCursor(ViewCursor::Cross);
        return;
    }
    if (under && !(under->flags & OF_LOCKED)) {
        ViewHitContext hit{this, &rpx, &bpx, &point, nullptr, HITMODE_CURSOR};
        if (under->OnMessage(OM_HITTEST, &hit, nullptr) == 0) return;
    }
    SetViewCursor(ViewCursor::Arrow);
}

void CViewWnd::OnMouseMove(CPoint point, int /*keyFlags*/) {
    if (InDrag()) return;
    if (captureHolder_) {
        if (plat::HasMouseCapture(this)) {
            captureHolder_->OnMessage(OM_CAPTUREMOUSEMOVE, static_cast<IObjectView*>(this), &point);
        } else {
            ReleaseObjectCapture();
        }
        return;
    }
    CRect rpx;
    CRect bpx;
    CBaseCom* h = ObjectFromPoint(point, &rpx, &bpx);
    // The cursor is asked for again on every move, as the figure under it may want another.
    UpdateCursor(point, h, rpx, bpx);
    if (palette_) palette_->ShowLinkedPage(FindLinkedPage(h));
    const FigureRef now = FigureRef::Of(h);
    if (eventTarget_)
        for (const HoverEvent& ev : HoverEvents(hovered_, now)) PostViewEvent(ev.code, ev.figure);
    hovered_ = now;
}

void CViewWnd::OnLeftButtonDown(CPoint point, int keyFlags) {
    popupShown_ = false;
    setFocus(Qt::MouseFocusReason);
    if (!currentPage_) return;
    if (figureSource_) {
        if (std::unique_ptr<CBaseCom> created = figureSource_->CreatePaletteFigure()) {
            CreateDrag(std::move(created), point);
            return;
        }
    }
    CRect rpx;
    CRect bpx;
    CBaseCom* h = ObjectFromPoint(point, &rpx, &bpx);
    if (!h) {
        RubberBandSelect(point);
        return;
    }
    const bool shift = (keyFlags & MK_SHIFT) != 0;
    if (shift && IsSelected(h)) {
        RemoveFromSelection(h);
        return;
    }
    AddToSelection(h, shift);
    UpdateWindowNow();
    const FigureRef ref = FigureRef::Of(h);
    const QPointer<CViewWnd> alive(this);
    SendViewEvent(VE_LBUTTONDOWN, {ref, keyFlags, point.x, point.y});
    // The host handled the click at once and may have deleted the figure, changed page or
    // even closed the window that holds this view.
    if (!alive) return;
    h = ResolveFigure(ref);
    if (!h) return;
    const CRect old = GetObjectDeviceRect(h);
    ViewMouseContext mouse{this, &point, &rpx, &bpx, HIT_NONE};
    const int r = h->OnMessage(OM_MOUSEDOWN, &mouse, nullptr);
    if (r == 0) {
        if (old.right > old.left) viewport()->update(ToQRect(old));
        InvalidateObject(h);
        return;
    }
    if (h->flags & OF_LOCKED) return;
    if (r == OMR_MOVE) {
        MoveDrag(point);
    } else if (r == OMR_ADJUST) {
        // The adjustment works on the figure itself; the copy only serves to undo a cancel.
        std::unique_ptr<CBaseCom> before = CloneObject(*h);
        if (!before) return;
        AdjustDrag(h, mouse, std::move(before), old);
    } else if (r == OMR_CAPTURE) {
        captureHolder_ = h;
        plat::SetMouseCapture(this);
    }
}

void CViewWnd::OnLeftButtonUp(CPoint point, int keyFlags) {
    if (plat::HasMouseCapture(this)) {
        if (CBaseCom* holder = captureHolder_) {
            captureHolder_ = nullptr;
            holder->OnMessage(OM_CAPTUREBUTTONUP, static_cast<IObjectView*>(this), &point);
        }
        plat::ReleaseMouseCapture();
    }
    CBaseCom* h = ObjectFromPoint(point);
    if (h && eventTarget_) SendViewEvent(VE_LBUTTONUP, {FigureRef::Of(h), keyFlags, point.x, point.y});
}

void CViewWnd::OnLeftButtonDblClk(CPoint point, int /*keyFlags*/) {
    if (!currentPage_) return;
    CRect rpx;
    CRect bpx;
    CBaseCom* h = ObjectFromPoint(point, &rpx, &bpx);
    if (!h) return;
    const CRect old = GetObjectDeviceRect(h);
    ViewMouseContext mouse{this, &point, &rpx, &bpx, HIT_NONE};
    bool allowEdit = textEditAllowed_;
    const FigureRef ref = FigureRef::Of(h);
    QPointer<CViewWnd> alive(this);
    // The in-place editor runs its own modal loop; view events wait until it has closed.
    inPlaceEditing_ = true;
    const int answer = h->OnMessage(OM_DBLCLICK, &mouse, &allowEdit);
    if (!alive) return;
    inPlaceEditing_ = false;
    // Posted again in the order they came, ahead of anything posted from now on.
    std::vector<HeldViewEvent> held;
    held.swap(heldEvents_);
    for (const HeldViewEvent& ev : held) QCoreApplication::postEvent(this, new PendingViewEvent(ev.code, ev.figure));
    if (answer == 0) {
        if (old.right > old.left) viewport()->update(ToQRect(old));
        if (CBaseCom* still = ResolveFigure(ref)) InvalidateObject(still);
    }
}

void CViewWnd::OnRightButtonDown(CPoint point) {
    if (!currentPage_) return;
    ReleaseObjectCapture();
    if (CBaseCom* h = ObjectFromPoint(point)) {
        AddToSelection(h, false);
    } else {
        RemoveFromSelection(nullptr);
    }
    UpdateWindowNow();
    if (!popupMenuAllowed_) return;
    popupShown_ = true;
    SetViewCursor(ViewCursor::Arrow);
    // The menu runs its own event loop, in which the host may close the window that holds
    // this view; the menu therefore belongs to no widget of the view, and nothing of the
    // view is touched afterwards unless it is still there.
    QMenu menu;
    BuildViewPopupMenu(menu);
    const QPointer<CViewWnd> alive(this);
    const int chosen = CurrentPopupRunner()(menu, viewport()->mapToGlobal(QPoint(point.x, point.y)));
    if (alive && chosen != 0) OnCommand(chosen);
}

CViewWnd::PopupRunner CViewWnd::SetPopupRunner(PopupRunner runner) {
    PopupRunner previous = std::move(CurrentPopupRunner());
    CurrentPopupRunner() = std::move(runner);
    return previous;
}
