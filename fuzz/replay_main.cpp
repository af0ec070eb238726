// Runs a fuzz target over files and directories of inputs (each directory's files in name
// order), so the committed corpus replays under any compiler without libFuzzer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

// Reads each named input whole into memory and hands it to the linked target's
// LLVMFuzzerTestOneInput, whose result is ignored: a finding shows as the target ending the
// process. main expands a directory one level deep, and RunFile reports only whether the input
// could be opened.
static bool RunFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT-OR-DIRECTORY...\n", argv[0]);
        return 2;
    }
    int count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
            // directory_iterator gives no fixed order, so sorting keeps replays repeatable.
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                // RunFile stands left of && so that files after an unreadable one still run.
                ok = RunFile(f) && ok;
                ++count;
            }
        } else {
            ok = RunFile(arg) && ok;
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Replaying nothing, as with an empty directory, counts as failure.
    return ok && count > 0 ? 0 : 1;
}
