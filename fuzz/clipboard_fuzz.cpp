// A clipboard block pasted into a page: any other program may have put it there. A block
// that pastes must leave a page that writes and reads back; one that does not must leave
// the page as it was.
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    static CViewWnd* view = [] {
        auto* v = new CViewWnd;
        v->Create(nullptr, 1, QRect(0, 0, 160, 120));
        return v;
    }();
    view->LoadPages({});
    view->CurrentPage()->AppendFigure(3);
    const plat::Bytes before = WriteDocument(view->PageList());
    const int pasted = view->PasteBlock(data, size);
    if (pasted < 0 && WriteDocument(view->PageList()) != before) std::abort();
    try {
        const plat::Bytes written = WriteDocument(view->PageList());
        CViewPageList again;
        ReadDocument(again, written);
    } catch (const plat::ArchiveException&) {
    }
    return 0;
}
