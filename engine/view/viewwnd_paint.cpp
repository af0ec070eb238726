// Painting the view: the background where no figure claims it, the figures lowest layer
// first, then every selection handle above them; during a drag, the frame the drag keeps.
#include "engine/objects/basecom.h"
#include "engine/objects/region_memo.h"
#include "engine/view/drag_controller.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_internal.h"
#include "platform/dc.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <cstddef>
#include <utility>
#include <vector>

using viewwnd_internal::Offset;

namespace {

bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Taking the regions away one by one costs as much as the background has pieces each time,
// and a page of many figures cuts it into as many pieces. Merging them pairwise first keeps
// a page of thousands of figures at n log n.
QRegion UniteRegions(std::vector<QRegion> regions) {
    if (regions.empty()) return {};
    while (regions.size() > 1) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < regions.size(); i += 2) {
            if (i + 1 < regions.size())
                regions[out++] = regions[i].united(regions[i + 1]);
            else
                regions[out++] = std::move(regions[i]);
        }
        regions.resize(out);
    }
    return std::move(regions.front());
}

}  // namespace

// ---------------------------------------------------------------- painting

void CViewWnd::PaintClient(plat::Dc& dc, const QRect& clip) {
    const CRect clipPx = FromQRect(clip);
    if (!currentPage_) {
        dc.FillRgn(plat::Dc::RectRegion(clipPx), plat::Brush::Solid(backColor_));
        return;
    }
    PrepareDC(dc);
    const CRect update = dc.DPtoLP(clipPx).Normalized();
    const CPoint origin = GetScrollOrigin(true);
    const CPoint back{-origin.x, -origin.y};
    const CRect area = Offset(update, origin);

    QRegion background = plat::Dc::RectRegion(clipPx);
    ViewDrawContext ctx;
    ctx.window = this;
    ctx.dc = &dc;
    ctx.zoomX = EffectiveZoomX();
    ctx.zoomY = EffectiveZoomY();
    ctx.update = update;
    ctx.backColor = backColor_;
    RegionMemo regions;
    // Only figures that keep no regions of their own are answered from here, and those are
    // few: the memo grows as they come rather than being sized for every figure.
    if (plat::Dc::Shortcuts()) ctx.regions = &regions;

    // Pass 0: the figures in the update area claim their regions from the background. A
    // figure that fills all of its region in a solid colour claims nothing: the background
    // laid under it is painted over, and cutting thousands of regions out costs more than
    // the paint itself.
    std::vector<CBaseCom*> shown;
    std::vector<QRegion> claimed;
    for (CBaseCom* o : ObjectsByLayer()) {
        CRect bounds = o->rect;
        o->OnMessage(OM_GETBOUNDS, &bounds, nullptr);
        if (!Meets(bounds.Normalized(), area)) continue;
        shown.push_back(o);
        ctx.rect = Offset(o->rect, back);
        QRegion region;
        const bool answered = o->OnMessage(OM_GETREGION, &ctx, &region) == 0;
        if (ctx.regions && !o->KeepsItsRegions())
            ctx.regions->Keep(o, OM_GETREGION, &dc, ctx.rect, dc.LPtoDP(ctx.rect),
                              answered ? std::optional<QRegion>(region) : std::nullopt);
        if (answered && !region.isEmpty() && !(ctx.regions && o->CoversItsRegion())) claimed.push_back(std::move(region));
    }
    background -= UniteRegions(std::move(claimed));
    dc.SaveDC();
    dc.UseDeviceUnits();
    dc.FillRgn(background, plat::Brush::Solid(backColor_));
    dc.RestoreDC(-1);

    // Pass 1: the figures, lowest layer first.
    for (CBaseCom* o : shown) {
        ctx.rect = Offset(o->rect, back);
        o->OnMessage(OM_DRAW, &ctx, nullptr);
    }
    // Pass 2: every selection handle above every figure.
    for (CBaseCom* o : shown) {
        if (!IsSelected(o)) continue;
        ctx.rect = Offset(o->rect, back);
        o->OnMessage(OM_DRAWHANDLES, &ctx, nullptr);
    }
}

void CViewWnd::paintEvent(QPaintEvent* e) {
    if (InDrag()) {
        // The page as the drag found it, with the outlines inverted over it.
        const QImage frame = drag_->RenderFrame();
        QPainter painter(viewport());
        painter.drawImage(e->rect(), frame, e->rect());
        return;
    }
    plat::Dc dc(viewport());
    PaintClient(dc, e->rect());
}

QImage CViewWnd::RenderClientArea() {
    // A view that was never shown has not laid out its client area yet.
    if (!isVisible()) {
        QResizeEvent re(size(), size());
        QCoreApplication::sendEvent(this, &re);
    }
    if (InDrag()) return drag_->RenderFrame();
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (image.isNull()) return image;
    plat::Dc dc(image);
    PaintClient(dc, image.rect());
    return image;
}
