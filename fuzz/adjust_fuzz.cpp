// Adjuster drags and 3-D shading on figures read from a document: the records carry any
// program, any adjuster words, any rectangle, rotation and mirroring, and every adjuster
// of every figure is dragged and every figure painted.
// Input: four int16 drag offsets (logical units), then the document stream.
#include <QImage>

#include "engine/drawing/geometry.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/richgraph.h"
#include "engine/view/page.h"
#include "fuzz/fuzz_support.h"
#include "platform/dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    fuzzsupport::Input in(data, size);
    CPoint steps[2];
    for (CPoint& s : steps) {
        s.x = static_cast<std::int16_t>(in.u16());
        s.y = static_cast<std::int16_t>(in.u16());
    }
    std::size_t n = 0;
    const std::uint8_t* doc = in.rest(&n);
    CViewPageList list;
    ReadDocument(list, doc, n);

    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    for (int p = 0; p < list.Count() && p < 4; ++p) {
        CViewPage* page = list.PageAt(p);
        for (int i = 0; i < page->ObjectCount() && i < 64; ++i) {
            CBaseCom* object = page->ObjectAt(i);
            auto* figure = dynamic_cast<CRichGraph*>(object);
            if (!figure) continue;
            std::uint16_t words = 0;
            figure->GetProperty(PROPKEY_ADJUSTERS, &words);
            const int adjusters = std::min(words / 4, 8);
            for (int a = 0; a < adjusters; ++a) {
                const CPoint at{0, 0};
                ViewMouseContext press{nullptr, &at, &figure->rect, &figure->rect, a};
                ViewAdjustContext adjust;
                adjust.press = &press;
                if (figure->OnMessage(OM_ADJUSTBEGIN, &adjust, nullptr) == 0) {
                    for (const CPoint& s : steps) {
                        adjust.dragX = s.x;
                        adjust.dragY = s.y;
                        MetafileSlot outline;
                        figure->OnMessage(OM_ADJUSTDRAG, &adjust, &outline);
                    }
                }
                int committed = 1;
                figure->OnMessage(OM_ADJUSTEND, &committed, &adjust);
            }
            ViewDrawContext ctx;
            ctx.dc = &dc;
            ctx.rect = figure->rect;
            ctx.update = {-100000, -100000, 100000, 100000};
            figure->OnMessage(OM_DRAW, &ctx, nullptr);
        }
    }
    return 0;
}
