// Parameter expressions (GBK texts from stored figures) through the hardened evaluator; after
// each, the evaluator's connection must still hold nothing: no table, view or attachment; and
// no expression may have made SQLite hold 16 MB.
#include <cstdlib>
#include <string_view>

#include "designer/custom/compiler.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    custom::DefaultEvaluator();
    const sqlite3_int64 before = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    (void)custom::EvaluateParam(text);
    if (sqlite3_memory_highwater(0) - before >= 16 * 1024 * 1024) std::abort();
    if (!custom::DefaultEvaluator().HoldsNothing()) std::abort();
    return 0;
}
