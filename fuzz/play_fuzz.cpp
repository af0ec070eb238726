// A script of tpgtool play, parsed and replayed on a new canvas: every drag, cancel and
// figure message that mouse and key input can reach.
#include "fuzz/fuzz_support.h"
#include "tools/tpgtool/play.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    tpgplay::Script script = tpgplay::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!script.error.empty()) return 0;
    // Big canvases only make every paint slower, not the replay more interesting.
    constexpr std::size_t kMostCommands = 200;
    if (script.commands.size() > kMostCommands) script.commands.resize(kMostCommands);
    for (const tpgplay::Command& c : script.commands)
        if (std::strcmp(tpgplay::CommandName(c.row), "size") == 0 && c.numbers[0] * c.numbers[1] > 1024 * 768)
            return 0;
    tpgplay::Play({}, script, nullptr);
    return 0;
}
