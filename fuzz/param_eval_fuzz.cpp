// Parameter expressions (GBK texts from stored figures) through the hardened evaluator; after
// each, the evaluator's connection must still hold nothing: no table, view or attachment.
#include <cstdlib>
#include <string_view>

#include "designer/custom/compiler.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)custom::EvaluateParam(text);
    if (!custom::DefaultEvaluator().HoldsNothing()) std::abort();
    return 0;
}
