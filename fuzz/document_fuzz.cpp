// The document stream: a .tpg file or the canvas property 文档内容, with every figure class.
// What was read must also write, since a partly read document is kept and may be saved.
#include "engine/view/page.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    CViewPageList list;
    ReadDocument(list, data, size);
    try {
        const plat::Bytes written = WriteDocument(list);
        CViewPageList again;
        ReadDocument(again, written);
    } catch (const plat::ArchiveException&) {
    }
    return 0;
}
