// A document read from outside painted the way a canvas shows it, at a small size: figures
// from a file carry any rectangle, rotation, zoom, line width, font and pattern.
#include "engine/view/render_page.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    const plat::Bytes document(data, data + size);
    PageRenderRequest request;
    request.size = QSize(64, 48);
    RenderDocumentPage(document, request);
    return 0;
}
