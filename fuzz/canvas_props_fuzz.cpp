// The canvas unit's stored property block, as the runtime hands it back from design data.
#include "engine/unit/canvas_props.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCanvasProps props;
    props.LoadStoredBlock(data, size);
    const plat::Bytes block = props.StoredBlock();
    CCanvasProps again;
    again.LoadStoredBlock(block.data(), block.size());
    return 0;
}
