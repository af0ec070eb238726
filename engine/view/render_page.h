#pragma once
// A page of a document painted the way a canvas shows it, into an image: what tools and
// tests look at when they want to see a document without a window on screen.

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "engine/view/page.h"

struct PageRenderRequest {
    int page = 0;
    std::optional<int> zoom;  // per mille for both axes; none keeps the page's own
    // The client area in pixels; none fits the page's extent (its figures from the page's
    // origin) at the zoom, with a small margin.
    std::optional<QSize> size;
};

struct PageRenderResult {
    QImage image;          // null when nothing could be painted
    QString error;         // why, when the image is null
    DocumentReadResult read;
    int zoomX = 0, zoomY = 0;  // the zoom the page was painted at
};

// Reads the document into a view of its own, shows the page on white with the view's client
// area at the image's top-left, and paints it through the view's paint path.
PageRenderResult RenderDocumentPage(const plat::Bytes& document, const PageRenderRequest& request);
