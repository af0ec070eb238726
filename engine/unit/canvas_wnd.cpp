#include "engine/unit/canvas_wnd.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <limits>

#include "engine/dialogs/engine_dialog_port.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/unit_input.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/numbers.h"

namespace {

constexpr int kViewControlId = 1;

// The unit's events for the view's codes; -1 for a code that raises none.
int EventForViewCode(int code) {
    switch (code) {
    case VE_MOVE: return static_cast<int>(CanvasEvent::FigureMouseMove);
    case VE_ENTER: return static_cast<int>(CanvasEvent::FigureMouseEnter);
    case VE_LEAVE: return static_cast<int>(CanvasEvent::FigureMouseLeave);
    case VE_LBUTTONDOWN: return static_cast<int>(CanvasEvent::FigureLeftClick);
    case VE_LBUTTONUP: return static_cast<int>(CanvasEvent::FigureLeftRelease);
    default: return -1;
    }
}

// One ring of an edge, one pixel wide, just inside r.
void DrawRing(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

bool HasClientEdge(std::int32_t border) { return border == kBorderSunken || border == kBorderFramed; }
bool HasModalFrame(std::int32_t border) { return border == kBorderRaised || border == kBorderFramed; }

}  // namespace

CCanvasWnd::CCanvasWnd(std::uint32_t formId, std::uint32_t unitId, bool designMode, QWidget* parent)
    : QWidget(parent), formId_(formId), unitId_(unitId), designMode_(designMode) {
    setFocusPolicy(Qt::TabFocus);
}

CCanvasWnd::~CCanvasWnd() {
    // The view goes first, while this window is still whole: its teardown may still report
    // input, and its pages and figures must be gone before the runtime hears of the end.
    if (view_) {
        view_->SetInputListener(nullptr);
        view_->SetEventTarget(nullptr);
        delete view_;
        view_ = nullptr;
    }
    if (formId_ != 0 || unitId_ != 0)
        NotifyRuntime(kServiceUnitDestroyed, formId_, unitId_);
}

bool CCanvasWnd::Create(QWidget* parent, int controlId, const QRect& rect) {
    if (view_)
        return false;
    controlId_ = controlId;
    if (parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    view_ = new CViewWnd(this);
    if (!view_->Create(this, kViewControlId, QRect(QPoint(0, 0), rect.size()))) {
        delete view_;
        view_ = nullptr;
        return false;
    }
    view_->SetInputListener(this);
    view_->SetDialogPort(&EngineDialogs());
    PlaceView();
    return true;
}

void CCanvasWnd::LoadStoredBlock(const std::uint8_t* data, std::size_t size) {
    canvasProps_.LoadStoredBlock(data, size);
}

void CCanvasWnd::ApplyAllProperties() {
    if (!view_)
        return;
    if (!designMode_)
        view_->SetEventTarget(this);
    // A block whose content bytes end early carries no usable content: it starts with the
    // empty page and says so. Any other stored content is read as it is, without the magic
    // check of a content that is set: content that is no document gives no pages, and the
    // cached bytes stay as they were stored, so the block is written back unchanged.
    if (canvasProps_.ContentCutShort()) {
        LoadContentIntoView({});
        lastContentIncomplete_ = true;
    } else {
        LoadContentIntoView(canvasProps_.DocumentContent);
    }
    view_->SelectPage(canvasProps_.CurrentPage);
    ApplyBackColor();
    ApplyBorder();
    view_->SetScrollBars(canvasProps_.AllowScroll != 0);
    ApplyDisplayScale();
    view_->SetTextEditAllowed(canvasProps_.AllowTextEdit != 0);
    view_->SetPopupMenuAllowed(canvasProps_.AllowPopupMenu != 0);
}

// ---------------------------------------------------------------------------------------
// Properties

bool CCanvasWnd::GetProperty(int n, UnitPropertyValue* out) {
    if (!out || n < 0 || n >= kCanvasPropertyCount)
        return false;
    *out = UnitPropertyValue{};
    const CViewPage* page = view_ ? view_->CurrentPage() : nullptr;
    switch (static_cast<CanvasProperty>(n)) {
    case CanvasProperty::DocumentContent: {
        const plat::Bytes& content = ReadContent();
        if (!content.empty() && content.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            out->data = content.data();
            out->size = static_cast<std::int32_t>(content.size());
        }
        break;
    }
    case CanvasProperty::CurrentPage: out->number = view_ ? view_->CurrentPageIndex() : -1; break;
    case CanvasProperty::PageCount: out->number = view_ ? view_->PageList().Count() : 0; break;
    case CanvasProperty::FigureCount: out->number = page ? page->ObjectCount() : 0; break;
    case CanvasProperty::BackColor: out->number = static_cast<std::int32_t>(canvasProps_.BackColor); break;
    case CanvasProperty::Border: out->number = canvasProps_.Border; break;
    case CanvasProperty::AllowScroll: out->number = canvasProps_.AllowScroll; break;
    case CanvasProperty::DisplayScale: out->number = canvasProps_.DisplayScale; break;
    case CanvasProperty::ReservedProperty: break;
    case CanvasProperty::AllowTextEdit: out->number = canvasProps_.AllowTextEdit; break;
    case CanvasProperty::AllowPopupMenu: out->number = canvasProps_.AllowPopupMenu; break;
    }
    return true;
}

void CCanvasWnd::SetProperty(int n, const UnitPropertyValue& value) {
    if (!view_ || n < 0 || n >= kCanvasPropertyCount)
        return;
    const bool on = value.number != 0;
    switch (static_cast<CanvasProperty>(n)) {
    case CanvasProperty::DocumentContent: SetContent(value.data, value.size); break;
    case CanvasProperty::CurrentPage:
        view_->SelectPage(value.number);
        canvasProps_.CurrentPage = view_->CurrentPageIndex();
        break;
    case CanvasProperty::PageCount:
    case CanvasProperty::FigureCount:
    case CanvasProperty::ReservedProperty: break;
    case CanvasProperty::BackColor:
        canvasProps_.BackColor = static_cast<std::uint32_t>(value.number);
        ApplyBackColor();
        break;
    case CanvasProperty::Border:
        canvasProps_.Border = value.number;
        ApplyBorder();
        break;
    case CanvasProperty::AllowScroll:
        canvasProps_.AllowScroll = on ? 1 : 0;
        view_->SetScrollBars(on);
        break;
    case CanvasProperty::DisplayScale:
        // 0 or less keeps the stored percent and shows the page at it again.
        if (value.number > 0)
            canvasProps_.DisplayScale = value.number;
        ApplyDisplayScale();
        break;
    case CanvasProperty::AllowTextEdit:
        canvasProps_.AllowTextEdit = on ? 1 : 0;
        view_->SetTextEditAllowed(on);
        break;
    case CanvasProperty::AllowPopupMenu:
        canvasProps_.AllowPopupMenu = on ? 1 : 0;
        view_->SetPopupMenuAllowed(on);
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Content

void CCanvasWnd::SetContent(const std::uint8_t* data, std::int32_t size) {
    if (!view_)
        return;
    plat::Bytes content;
    if (data && size >= 1) {
        if (!LooksLikeDocument(data, static_cast<std::size_t>(size)))
            return;  // not a document: the canvas keeps what it has
        content.assign(data, data + size);
    }
    canvasProps_.DocumentContent = std::move(content);
    LoadContentIntoView(canvasProps_.DocumentContent);
}

const plat::Bytes& CCanvasWnd::ReadContent() {
    if (view_) {
        try {
            // Written into the spare buffer, so that a write that fails leaves the content
            // as it was.
            plat::Bytes written = WriteDocument(view_->PageList(), std::move(spareContent_));
            spareContent_ = std::move(canvasProps_.DocumentContent);
            canvasProps_.DocumentContent = std::move(written);
        } catch (const plat::ArchiveException&) {
            // The cache keeps the last document that could be written.
        }
    }
    return canvasProps_.DocumentContent;
}

void CCanvasWnd::ForgetShownPage() {
    // Leaving the page drops the selection, the parked selection, the hovered figure and
    // the figure holding the mouse; with no page shown nothing can point into the list.
    view_->SelectPage(-1);
}

void CCanvasWnd::LoadContentIntoView(const plat::Bytes& content) {
    ForgetShownPage();
    bool complete = true;
    if (content.empty())
        view_->PageList().ResetToOnePage();
    else
        complete = ReadDocument(view_->PageList(), content).complete();
    // A read that broke off keeps the pages read before it; the view shows the first of
    // them, or none when there is none.
    view_->SelectPage(0);
    view_->UpdateScrollRanges();
    view_->RemoveFromSelection(nullptr);
    lastContentIncomplete_ = !complete;
    update();
}

bool CCanvasWnd::CopyPagesFrom(CCanvasWnd* other) {
    if (!other || !view_ || !other->view_)
        return false;
    plat::Bytes bytes;
    try {
        bytes = WriteDocument(other->view_->PageList());
    } catch (const plat::ArchiveException&) {
        return false;  // nothing was changed here
    }
    const int index = other->view_->CurrentPageIndex();
    const bool otherIncomplete = other->lastContentIncomplete_;
    ForgetShownPage();
    const bool complete = ReadDocument(view_->PageList(), bytes).complete();
    view_->SelectPage(index);
    view_->UpdateScrollRanges();
    // A copy of a document that was itself read only in part is just as incomplete.
    lastContentIncomplete_ = !complete || otherIncomplete;
    update();
    return true;
}

// ---------------------------------------------------------------------------------------
// Applying the settings

std::uint32_t CCanvasWnd::ResolvedBackColor() const {
    if (canvasProps_.BackColor == plat::kClrDefault)
        return plat::FromQColor(palette().color(QPalette::Button));
    return canvasProps_.BackColor & 0x00FFFFFFu;
}

void CCanvasWnd::ApplyBackColor() {
    view_->SetBackColor(ResolvedBackColor());
    view_->viewport()->update();
}

QMargins CCanvasWnd::BorderMargins(std::int32_t border) {
    int width = 0;
    if (border == kBorderShallow || border == kBorderSingleLine)
        width = 1;
    if (HasClientEdge(border))
        width += 2;
    if (HasModalFrame(border))
        width += 3;
    return QMargins(width, width, width, width);
}

void CCanvasWnd::ApplyBorder() {
    setContentsMargins(BorderMargins(canvasProps_.Border));
    PlaceView();
    update();
}

void CCanvasWnd::ApplyDisplayScale() {
    CViewPage* page = view_->CurrentPage();
    if (!page)
        return;
    const std::int32_t zoom = plat::SaturateInt(std::int64_t{canvasProps_.DisplayScale} * 10);
    page->zoomX = zoom;
    page->zoomY = zoom;
    view_->viewport()->update();
    view_->UpdateScrollRanges();
}

void CCanvasWnd::PlaceView() {
    const QRect inner = contentsRect();
    if (view_ && inner.width() > 0 && inner.height() > 0)
        view_->setGeometry(inner);
}

// ---------------------------------------------------------------------------------------
// Window events

bool CCanvasWnd::event(QEvent* e) {
    if (e->type() == ViewEvent::EventType()) {
        auto* ve = static_cast<ViewEvent*>(e);
        ve->result = 0;
        const int code = ve->code();
        const FigureRef figure = ve->figure();
        // The last thing done: the application's handler may end this unit.
        OnViewEvent(code, figure);
        return true;
    }
    // Copies of the view's input end here: the runtime has seen them already, and the form
    // must not take them for its own.
    if (IsForwardedUnitInput(e->type())) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void CCanvasWnd::OnViewEvent(int code, FigureRef figure) {
    if (designMode_ || !view_)
        return;
    const int event = EventForViewCode(code);
    if (event < 0)
        return;
    // By address and serial number: a figure that was deleted since, or another figure at
    // its address, is not on the page and raises nothing.
    const int index = view_->FigureIndexOf(figure);
    if (index < 0)
        return;
    UnitEventRecord record;
    record.formId = formId_;
    record.unitId = unitId_;
    record.event = event;
    record.argCount = 1;
    record.args[0] = index;
    NotifyRuntime(kServiceRaiseEvent, reinterpret_cast<std::intptr_t>(&record), 0);
}

void CCanvasWnd::OnViewInput(const ForwardedInput& input) {
    if (input.event && IsForwardedUnitInput(input.event->type()))
        QCoreApplication::postEvent(this, input.event->clone());
}

void CCanvasWnd::paintEvent(QPaintEvent*) {
    const std::int32_t border = canvasProps_.Border;
    if (BorderMargins(border).isNull())
        return;
    QPainter p(this);
    const QPalette& pal = palette();
    QRect r = rect();
    auto inset = [&r] { r.adjust(1, 1, -1, -1); };
    if (border == kBorderSingleLine) {
        DrawRing(p, r, pal.color(QPalette::WindowText), pal.color(QPalette::WindowText));
        return;
    }
    if (border == kBorderShallow) {
        DrawRing(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        return;
    }
    if (HasModalFrame(border)) {
        DrawRing(p, r, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
        inset();
        DrawRing(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
        inset();
        DrawRing(p, r, pal.color(QPalette::Button), pal.color(QPalette::Button));
        inset();
    }
    if (HasClientEdge(border)) {
        DrawRing(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        inset();
        DrawRing(p, r, pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    }
}

void CCanvasWnd::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceView();
}

void CCanvasWnd::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (view_)
        view_->setFocus(e->reason());
}
