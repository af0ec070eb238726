// Step-list blobs as the figure store holds them (column 绘图数据): read, written again and read
// back to the same steps, then compiled with the hardened expression evaluator.
#include <cstdlib>

#include "designer/custom/compiler.h"
#include "designer/custom/step_blob.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    plat::Bytes blob(data, data + size);
    custom::StepList steps = custom::DeserializeSteps(blob);
    if (steps.size() > (size + 13) / 14) std::abort();  // more steps than the bytes could begin
    if (custom::DeserializeSteps(custom::SerializeSteps(steps)) != steps) std::abort();
    // The compiler sees what a load hands it; a long list is compiled in part to keep runs short.
    if (steps.size() > 64) steps.resize(64);
    plat::Bytes program = custom::CompileSteps(steps);
    if (program.size() < 2 || program.size() % 2) std::abort();
    (void)custom::FormatByteSetConstant(program);
    return 0;
}
