#include "engine/view/render_page.h"

#include <QCoreApplication>

#include "engine/view/viewwnd.h"

PageRenderResult RenderDocumentPage(const plat::Bytes& document, const PageRenderRequest& request) {
    PageRenderResult result;
    if (request.size.isEmpty()) {
        result.error = QStringLiteral("the image size is empty");
        return result;
    }
    CViewWnd view;
    view.Create(nullptr, 1, QRect(QPoint(0, 0), request.size));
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
    QCoreApplication::processEvents();
    result.image = view.RenderClientArea();
    result.zoomX = view.EffectiveZoomX();
    result.zoomY = view.EffectiveZoomY();
    return result;
}
