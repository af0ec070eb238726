// Writes the committed corpora of the figure-store targets with the store's own writers:
// step-list blobs by SerializeSteps, parameter texts as the designer stores them (GBK), store
// files by FigureStore; and, beside them, stores in the shapes the store refuses to run (a
// view that never ends, triggers that loop, columns computed on every read), made by SQLite.
//   build/fuzz/fuzz_store_seedgen fuzz/corpus
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "designer/custom/figure_store.h"
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"

namespace fs = std::filesystem;

namespace {

// The stream truncates an old file, so a rerun replaces the seed. Binary mode keeps each byte as
// it is on platforms whose text mode would rewrite line ends.
void Write(const fs::path& path, const plat::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The seeds' texts in GBK, as the designer stores them.
std::string ToGbk(const char* utf8) {
    // A character GBK lacks gives no value, and the run ends with status 2 rather than write a
    // damaged seed.
    const std::optional<std::string> gbk = plat::QStringToGbk(QString::fromUtf8(utf8));
    if (!gbk) {
        std::fprintf(stderr, "GBK cannot hold the seed text %s\n", utf8);
        std::exit(2);
    }
    return *gbk;
}

// Parameters fill params from the front, and slots not named keep what DrawStep starts with. The
// count is not checked, so a list must fit params; the longest here have nine.
custom::DrawStep Step(std::int32_t action, std::initializer_list<const char*> params, const char* remark = "") {
    custom::DrawStep s;
    s.action = action;
    s.remark = ToGbk(remark);
    std::size_t i = 0;
    for (const char* p : params) s.params[i++] = ToGbk(p);
    return s;
}

// A store made by the designer's own operations.
bool WriteStore(const fs::path& path) {
    fs::remove(path);
    custom::FigureStore store;
    if (store.Open(QString::fromStdString(path.string()), custom::FigureStore::Mode::Create) !=
        custom::FigureStore::OpenResult::Ok)
        return false;
    auto line = store.Create(plat::Gbk("直线"));
    auto never = store.Create(plat::Gbk("a'b\"c; drop table 图形;--"));
    auto mixed = store.Create(plat::Gbk("混合"));
    // The ids are tested before they are dereferenced. The figure whose name holds quotes and SQL
    // gets no data, so the store also has a figure without steps.
    return line && never && mixed &&
           store.StoreData(*line, custom::SerializeSteps({Step(1, {"0", "0", "{宽}", "{高}"})})) &&
           store.StoreData(*mixed, custom::SerializeSteps({Step(3, {"{宽}/2", "0"}, "起点"), Step(4, {"{宽}", "{高}"}),
                                                           Step(21, {"3"}), Step(0, {})})) &&
           store.Rename(*mixed, plat::Gbk("混合图形"));
}

// A store whose schema SQLite itself writes (sql in UTF-8, kept in GBK as stores are).
bool WriteRawStore(const fs::path& path, const char* sql) {
    // SQLite would open an old file as it stands, and creating 图形 a second time would fail.
    fs::remove(path);
    custom::SqliteDb db;
    if (!db.Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
    std::optional<std::string> gbk = plat::QStringToGbk(QString::fromUtf8(sql));
    // The statements run in order up to the first error, which makes the whole call fail.
    return gbk && sqlite3_exec(db.get(), gbk->c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    // An output stream does not create folders, so they must be there before the first Write.
    fs::create_directories(root / "step_blob");
    fs::create_directories(root / "param_eval");

    Write(root / "step_blob" / "line.bin", custom::SerializeSteps({Step(1, {"0", "0", "{宽}", "{高}"})}));
    // Seven steps with from zero to nine parameters, one with a remark and one with a negative
    // number.
    Write(root / "step_blob" / "mixed.bin",
          custom::SerializeSteps({Step(3, {"{宽}/2", "0"}, "起点"), Step(4, {"{宽}", "{高}"}),
                                  Step(10, {"0", "0", "{宽}", "{高}", "2", "2", "1", "0", "0"}),
                                  Step(21, {"3"}), Step(2, {"0", "{高}", "{宽}*0.75", "0", "3"}),
                                  Step(18, {"0", "0", "{宽}", "{高}", "0", "0", "{宽}", "0", "-1"}),
                                  Step(0, {})}));
    // Seven bytes go from the end, so the blob stops short of what the serializer wrote.
    plat::Bytes cut = custom::SerializeSteps({Step(5, {"1", "2", "3", "4", "5", "6"}), Step(7, {"1"})});
    cut.resize(cut.size() - 7);
    Write(root / "step_blob" / "cut.bin", cut);

    const char* texts[] = {"8191/2", "{宽}*0.75-{高}/8", "max(1, min({宽}, 70000))", "'12abc'",
                           "1; drop table 图形", "iif({宽} > 100, round(sqrt(2) * 1000), -1)"};
    // The index names the file, text-0.txt to text-5.txt; a text added at the end leaves the other
    // names alone.
    int i = 0;
    for (const char* t : texts) {
        std::string g = ToGbk(t);
        Write(root / "param_eval" / ("text-" + std::to_string(i++) + ".txt"), plat::Bytes(g.begin(), g.end()));
    }
    // Expressions that would join, sort or gather rows: refused before they run.
    const std::string ten = "(VALUES(1),(2),(3),(4),(5),(6),(7),(8),(9),(10))";
    // The first text joins 10 * 10 * 10 = 1000 rows and asks for the last, with sort keys that
    // differ only after 200 equal characters. The last two turn into several rows once SELECT
    // stands before them: two and three.
    const std::string rowTexts[] = {
        "(SELECT 1 FROM " + ten + " a, " + ten + " b, " + ten + " c ORDER BY '" + std::string(200, 'x') +
            "' || a.column1 LIMIT 1 OFFSET 999)",
        "1 IN (SELECT a.column1 FROM " + ten + " a)",
        "1 AS v UNION ALL SELECT 2",
        "1 AS v FROM json_each('[1,2,3]')",
    };
    i = 0;
    // These texts are plain ASCII, the same bytes in GBK, so they need no conversion.
    for (const std::string& t : rowTexts)
        Write(root / "param_eval" / ("rows-" + std::to_string(i++) + ".txt"), plat::Bytes(t.begin(), t.end()));

    fs::create_directories(root / "store");
    // The chain stops at the first store that fails. Creating the endless view is quick, as its
    // body runs only when read. Each computed name is a million zero bytes made on reading, so the
    // file stays small while three rows yield three million. The trigger waits for an UPDATE, so
    // the insert before it finishes. Without a primary key, id 3 is stored ahead of id 1. WAL mode
    // is kept in the file itself, so a later opening meets it too.
    bool stored = WriteStore(root / "store" / "figures.sdb") &&
                  WriteRawStore(root / "store" / "endless-view.sdb",
                                "CREATE VIEW 图形 AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                "SELECT x AS 编号, 'n' AS 名称, NULL AS 绘图数据, NULL AS 备注 FROM c") &&
                  WriteRawStore(root / "store" / "computed-names.sdb",
                                "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称 AS (zeroblob(1000000)), 绘图数据, 备注);"
                                "INSERT INTO 图形(编号) VALUES(1), (2), (3)") &&
                  WriteRawStore(root / "store" / "triggers.sdb",
                                "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
                                "INSERT INTO 图形 VALUES(1, 'one', NULL, NULL);"
                                "CREATE TRIGGER spin AFTER UPDATE ON 图形 BEGIN SELECT max(x) FROM (WITH RECURSIVE "
                                "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END") &&
                  WriteRawStore(root / "store" / "unsorted-ids.sdb",
                                "CREATE TABLE 图形(编号, 名称, 绘图数据, 备注);"
                                "INSERT INTO 图形 VALUES(3, 'c', x'0100000001000000', NULL), (1, 'a', NULL, NULL)") &&
                  WriteRawStore(root / "store" / "write-ahead.sdb",
                                "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
                                "INSERT INTO 图形 VALUES(1, 'one', x'0100000001000000', NULL);"
                                "PRAGMA journal_mode=WAL");
    // Seeds written before the failure stay on disk.
    if (!stored) {
        std::fprintf(stderr, "cannot write the store corpus\n");
        return 1;
    }
    return 0;
}
