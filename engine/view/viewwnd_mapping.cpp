// How the view maps page units to its client pixels at the page's zoom and scroll origin,
// and what rests on that mapping: repainting part of the page, screen points, the cursor.
#include "engine/drawing/geometry.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_internal.h"
#include "platform/dc.h"
#include "platform/ui/cursors.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <optional>

using viewwnd_internal::MapRect;
using viewwnd_internal::ToQRect;

// ---------------------------------------------------------------- mapping

int CViewWnd::EffectiveZoomX() const {
    if (fixedTenPercent_) return 100;
    return currentPage_ ? currentPage_->EffectiveZoomX() : DOC_DEFAULT_ZOOM;
}

int CViewWnd::EffectiveZoomY() const {
    if (fixedTenPercent_) return 100;
    return currentPage_ ? currentPage_->EffectiveZoomY() : DOC_DEFAULT_ZOOM;
}

void CViewWnd::PrepareDC(plat::Dc& dc) const {
    if (!currentPage_) return;
    const QPalette pal = QApplication::palette();
    dc.SetTextColor(plat::FromQColor(pal.color(QPalette::WindowText)));
    dc.SetBkColor(plat::FromQColor(pal.color(QPalette::Base)));
    SetupLogicalMapping(dc);
    dc.ScaleWindowExt(1000, EffectiveZoomX(), 1000, EffectiveZoomY());
}

plat::Mapping CViewWnd::ClientMapping() const {
    plat::Mapping m;
    if (!currentPage_) return m;
    m.SetMapMode(plat::MM_LOMETRIC);
    m.SetMapMode(plat::MM_ANISOTROPIC);
    const plat::Size ext = m.GetWindowExt();
    m.SetWindowExt({ext.cx, -ext.cy});
    m.SetViewportOrg({0, 0});
    m.SetWindowOrg({0, 0});
    m.ScaleWindowExt(1000, EffectiveZoomX(), 1000, EffectiveZoomY());
    return m;
}

CPoint CViewWnd::GetScrollOrigin(bool logical) const {
    const CPoint px{plat::SaturateInt(std::int64_t{horizontalScrollBar()->value()} * scrollStepX_),
                    plat::SaturateInt(std::int64_t{verticalScrollBar()->value()} * scrollStepY_)};
    if (!logical) return px;
    const plat::Point lp = ClientMapping().DPtoLP(plat::Point{px.x, px.y});
    return {lp.x, lp.y};
}

void CViewWnd::LPtoDP(CPoint* points, int count) const {
    const plat::Mapping m = ClientMapping();
    for (int i = 0; i < count; ++i) {
        const plat::Point p = m.LPtoDP(plat::Point{points[i].x, points[i].y});
        points[i] = {p.x, p.y};
    }
}

void CViewWnd::DPtoLP(CPoint* points, int count) const {
    const plat::Mapping m = ClientMapping();
    for (int i = 0; i < count; ++i) {
        const plat::Point p = m.DPtoLP(plat::Point{points[i].x, points[i].y});
        points[i] = {p.x, p.y};
    }
}

CSize CViewWnd::LPtoDP(CSize size) const {
    const plat::Size s = ClientMapping().LPtoDP(plat::Size{size.cx, size.cy});
    return {s.cx, s.cy};
}

CSize CViewWnd::DPtoLP(CSize size) const {
    const plat::Size s = ClientMapping().DPtoLP(plat::Size{size.cx, size.cy});
    return {s.cx, s.cy};
}

void CViewWnd::InvalidateLogical(const CRect* rect) {
    if (!rect) {
        viewport()->update();
        return;
    }
    // Rectangles from stored figures can map to the ends of the int range; only the part in
    // the client area can be repainted, and growing it by a pixel must not overflow.
    CRect px = MapRect(ClientMapping(), *rect, true);
    const QSize client = viewport()->size();
    px = {std::max(px.left, -1), std::max(px.top, -1), std::min(px.right, client.width() + 1),
          std::min(px.bottom, client.height() + 1)};
    if (px.right < px.left || px.bottom < px.top) return;
    px = {px.left - 1, px.top - 1, px.right + 1, px.bottom + 1};
    viewport()->update(ToQRect(px));
}

CPoint CViewWnd::ClientToScreen(CPoint client) const {
    const QPoint g = viewport()->mapToGlobal(QPoint(client.x, client.y));
    return {g.x(), g.y()};
}

void CViewWnd::SetViewCursor(ViewCursor cursor) {
    std::optional<QCursor> c;
    switch (cursor) {
    case ViewCursor::Arrow: c = plat::GetSystemCursor(plat::SystemCursor::Arrow); break;
    case ViewCursor::Cross: c = plat::GetSystemCursor(plat::SystemCursor::Cross); break;
    case ViewCursor::SizeAll: c = plat::GetSystemCursor(plat::SystemCursor::SizeAll); break;
    case ViewCursor::SizeWE: c = plat::GetSystemCursor(plat::SystemCursor::SizeWE); break;
    case ViewCursor::SizeNS: c = plat::GetSystemCursor(plat::SystemCursor::SizeNS); break;
    case ViewCursor::SizeNWSE: c = plat::GetSystemCursor(plat::SystemCursor::SizeNWSE); break;
    case ViewCursor::SizeNESW: c = plat::GetSystemCursor(plat::SystemCursor::SizeNESW); break;
    case ViewCursor::MoveResizer: c = plat::LoadResourceCursor("quadrel_IDC_MOVERESIZER"); break;
    case ViewCursor::MoveHandler: c = plat::LoadResourceCursor("quadrel_IDC_MOVEHANDLER"); break;
    case ViewCursor::HandCursor: c = plat::LoadResourceCursor("quadrel_IDC_HANDCURSOR"); break;
    case ViewCursor::RotateCursor: c = plat::LoadResourceCursor("quadrel_IDC_ROTATECURSOR"); break;
    case ViewCursor::TextBoxCursor: c = plat::LoadResourceCursor("quadrel_IDC_INOBJ_TEXTBOX_CUR"); break;
    }
    // A cursor image that does not load leaves the cursor as it was.
    if (c) viewport()->setCursor(*c);
}
