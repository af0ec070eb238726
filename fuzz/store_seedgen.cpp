// Writes the committed corpora of the figure-store targets with the store's own writers:
// step-list blobs by SerializeSteps, parameter texts as the designer stores them (GBK).
//   build/fuzz/fuzz_store_seedgen fuzz/corpus
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "designer/custom/step_blob.h"
#include "platform/gbk.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const plat::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The seeds' texts in GBK, as the designer stores them.
std::string ToGbk(const char* utf8) {
    const std::optional<std::string> gbk = plat::QStringToGbk(QString::fromUtf8(utf8));
    if (!gbk) {
        std::fprintf(stderr, "GBK cannot hold the seed text %s\n", utf8);
        std::exit(2);
    }
    return *gbk;
}

custom::DrawStep Step(std::int32_t action, std::initializer_list<const char*> params, const char* remark = "") {
    custom::DrawStep s;
    s.action = action;
    s.remark = ToGbk(remark);
    std::size_t i = 0;
    for (const char* p : params) s.params[i++] = ToGbk(p);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    fs::create_directories(root / "step_blob");
    fs::create_directories(root / "param_eval");

    Write(root / "step_blob" / "line.bin", custom::SerializeSteps({Step(1, {"0", "0", "{宽}", "{高}"})}));
    Write(root / "step_blob" / "mixed.bin",
          custom::SerializeSteps({Step(3, {"{宽}/2", "0"}, "起点"), Step(4, {"{宽}", "{高}"}),
                                  Step(10, {"0", "0", "{宽}", "{高}", "2", "2", "1", "0", "0"}),
                                  Step(21, {"3"}), Step(2, {"0", "{高}", "{宽}*0.75", "0", "3"}),
                                  Step(18, {"0", "0", "{宽}", "{高}", "0", "0", "{宽}", "0", "-1"}),
                                  Step(0, {})}));
    plat::Bytes cut = custom::SerializeSteps({Step(5, {"1", "2", "3", "4", "5", "6"}), Step(7, {"1"})});
    cut.resize(cut.size() - 7);
    Write(root / "step_blob" / "cut.bin", cut);

    const char* texts[] = {"8191/2", "{宽}*0.75-{高}/8", "max(1, min({宽}, 70000))", "'12abc'",
                           "1; drop table 图形", "iif({宽} > 100, round(sqrt(2) * 1000), -1)"};
    int i = 0;
    for (const char* t : texts) {
        std::string g = ToGbk(t);
        Write(root / "param_eval" / ("text-" + std::to_string(i++) + ".txt"), plat::Bytes(g.begin(), g.end()));
    }
    return 0;
}
