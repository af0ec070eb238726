#include "engine/view/render_page.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>

#include "engine/view/viewwnd.h"

namespace {
// A fitted image leaves this many pixels beyond the extent, so the lines on its right and
// bottom edges show whole, and stays within these sizes.
constexpr int kFitMargin = 10;
constexpr int kFitMinimum = 16;
constexpr int kFitMaximum = 16384;
}  // namespace

PageRenderResult RenderDocumentPage(const plat::Bytes& document, const PageRenderRequest& request) {
    PageRenderResult result;
    if (request.size && request.size->isEmpty()) {
        result.error = QStringLiteral("the image size is empty");
        return result;
    }
    CViewWnd view;
    view.Create(nullptr, 1, QRect(QPoint(0, 0), request.size.value_or(QSize(kFitMinimum, kFitMinimum))));
    // Without scroll bars the client area is the whole requested size.
    view.SetScrollBars(false);
    view.SetBackColor(0xFFFFFF);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // The page is painted once, by RenderClientArea below; a paint event on showing would
    // paint it all a second time for nothing.
    view.setUpdatesEnabled(false);
    view.show();
    result.read = view.LoadPages(document);
    if (request.page < 0 || request.page >= view.PageList().Count()) {
        result.error = QStringLiteral("the document has %1 pages; there is no page %2")
                           .arg(view.PageList().Count())
                           .arg(request.page);
        return result;
    }
    CViewPage* page = view.PageList().PageAt(request.page);
    if (request.zoom) page->zoomX = page->zoomY = *request.zoom;
    view.SelectPage(request.page);
    if (!request.size) {
        const CRect extent = page->GetPageExtent();
        const plat::Size px = view.ClientMapping().LPtoDP(plat::Size{extent.right, extent.bottom});
        auto fit = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v + kFitMargin, kFitMinimum, kFitMaximum));
        };
        view.resize(fit(px.cx), fit(px.cy));
        view.UpdateScrollRanges();
    }
    QCoreApplication::processEvents();
    result.image = view.RenderClientArea();
    result.zoomX = view.EffectiveZoomX();
    result.zoomY = view.EffectiveZoomY();
    return result;
}
