// The scroll arithmetic, then the view's bars and wheel, which move by it.
#include "engine/view/viewwnd_scroll.h"

#include "engine/drawing/geometry.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_internal.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

using viewwnd_internal::KeyFlags;

int ScrollRangeMax(std::int64_t extentPixels, int clientPixels, int step) {
    if (step <= 0) return 0;
    // Each size is divided on its own, dropping partial units: extent 1000, client 410 and step 20
    // give 50 - 20 + 1 = 31.
    const std::int64_t n = extentPixels / step - clientPixels / step + 1;
    if (n < 1) return 0;
    // Qt's bars hold an int; a range that large is far beyond any page a person draws.
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max() / 2));
}

int ScrollPageUnits(int clientPixels, int step, bool horizontal) {
    if (step <= 0) return 1;
    const int units = horizontal ? clientPixels / step / 2 : clientPixels / step;
    return std::max(units, 1);
}

int NextScrollPosition(int code, int position, int max, int page, int thumb) {
    const int min = 0;
    switch (code) {
    case SB_LINEUP:
        return position > min ? position - 1 : position;
    case SB_LINEDOWN:
        return position < max ? position + 1 : position;
    case SB_PAGEUP:
        return std::max(min, position - page);
    case SB_PAGEDOWN:
        return std::min(max, position + page);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position is returned as given, without limiting it to 0..max; the other codes
        // never step past the end they move towards.
        return thumb;
    case SB_TOP:
        return min;
    case SB_BOTTOM:
        return max;
    default:
        return position;
    }
}

// ---------------------------------------------------------------- scrolling

void CViewWnd::UpdateScrollRanges() { SetScrollRanges(currentPage_ ? currentPage_->GetPageExtent() : CRect{}); }

void CViewWnd::UpdateScrollRangesAfterAppend() {
    SetScrollRanges(currentPage_ ? currentPage_->KeptPageExtent() : CRect{});
}

void CViewWnd::SetScrollRanges(const CRect& extent) {
    // Bars that appear or vanish resize the client area, which asks for new ranges again;
    // the outer call repeats until the client size holds still.
    if (updatingRanges_) return;
    updatingRanges_ = true;
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    const int oldH = hbar->value();
    const int oldV = vbar->value();
    for (int round = 0; round < 3; ++round) {
        const QSize client = viewport()->size();
        int maxH = 0;
        int maxV = 0;
        if (currentPage_ && scrollBarsOn_ && !fixedTenPercent_) {
            const plat::Size px = ClientMapping().LPtoDP(plat::Size{extent.right, extent.bottom});
            const std::int64_t cx = std::int64_t{px.cx} + client.width() / 2;
            const std::int64_t cy = std::int64_t{px.cy} + client.height() / 2;
            maxV = ScrollRangeMax(cy, client.height(), kViewScrollStep);
            scrollStepY_ = kViewScrollStep;
            maxH = ScrollRangeMax(cx, client.width(), kViewScrollStep);
            scrollStepX_ = kViewScrollStep;
        }
        vbar->setRange(0, maxV);
        hbar->setRange(0, maxH);
        vbar->setPageStep(ScrollPageUnits(client.height(), scrollStepY_, false));
        hbar->setPageStep(ScrollPageUnits(client.width(), scrollStepX_, true));
        // The bars clamp the old positions into the new ranges.
        hbar->setValue(oldH);
        vbar->setValue(oldV);
        if (viewport()->size() == client) break;
    }
    if (hbar->value() != oldH || vbar->value() != oldV) viewport()->update();
    updatingRanges_ = false;
}

bool CViewWnd::OnScroll(unsigned code, int position, bool /*doScroll*/) {
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    const QSize client = viewport()->size();
    const int oldH = hbar->value();
    const int oldV = vbar->value();
    const int newH = NextScrollPosition(static_cast<int>(code & 0xFF), oldH, hbar->maximum(),
                                        ScrollPageUnits(client.width(), scrollStepX_, true), position);
    const int newV = NextScrollPosition(static_cast<int>((code >> 8) & 0xFF), oldV, vbar->maximum(),
                                        ScrollPageUnits(client.height(), scrollStepY_, false), position);
    if (newH == oldH && newV == oldV) return true;
    if (newH != oldH) hbar->setValue(newH);
    if (newV != oldV) vbar->setValue(newV);
    viewport()->update();
    UpdateWindowNow();
    return true;
}

void CViewWnd::OnScrollBarAction(Qt::Orientation orientation, int action) {
    int code = SB_NOSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: break;
    }
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The bar has already moved its slider by its own rule; the view's rule decides instead.
    const int thumb = bar->sliderPosition();
    const QSize client = viewport()->size();
    const bool horizontal = orientation == Qt::Horizontal;
    const int page = horizontal ? ScrollPageUnits(client.width(), scrollStepX_, true)
                                : ScrollPageUnits(client.height(), scrollStepY_, false);
    bar->setSliderPosition(NextScrollPosition(code, bar->value(), bar->maximum(), page, thumb));
}

void CViewWnd::scrollContentsBy(int, int) { viewport()->update(); }

void CViewWnd::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRanges();
}

void CViewWnd::wheelEvent(QWheelEvent* e) {
    // A scroll under a drag would move the page away from the outlines it shows.
    if (InDrag()) {
        e->accept();
        return;
    }
    const int flags = KeyFlags(e->buttons(), e->modifiers());
    const QPoint at = e->position().toPoint();
    ForwardedInput in;
    in.kind = ForwardedInput::MouseWheel;
    in.keyFlags = flags;
    in.x = at.x();
    in.y = at.y();
    in.wheelDelta = e->angleDelta().y();
    in.modifiers = e->modifiers();
    in.event = std::shared_ptr<const QEvent>(e->clone());
    Forward(in);
    // The host hears of the wheel through the copy, so the original stops here in any case.
    e->accept();
    if (flags & (MK_SHIFT | MK_CONTROL)) return;
    const int delta = e->angleDelta().y();
    if (delta == 0) return;
    // Fine-grained wheels and touchpads send small steps: they add up to the notches a
    // classic wheel sends at once. A turn the other way starts afresh.
    if ((delta > 0) != (wheelRemainder_ > 0) && wheelRemainder_ != 0) wheelRemainder_ = 0;
    const int total = wheelRemainder_ + delta;
    const int n = total / 120;
    wheelRemainder_ = total - n * 120;
    if (n == 0) return;
    // However many notches arrive together, one message scrolls one line.
    OnScroll(0xFFu | (static_cast<unsigned>(n > 0 ? SB_LINEUP : SB_LINEDOWN) << 8), 0, true);
}

void CViewWnd::UpdateWindowNow() { PumpPaintMessages(); }
