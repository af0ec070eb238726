#include "designer/custom/figure_store.h"

#include "platform/gbk.h"

#include <QFile>

namespace custom {

namespace {

// Statement texts go to SQLite in GBK: the table and column names are stored in that code page.
std::string G(plat::Utf8Literal utf8) { return plat::Gbk(utf8); }

const std::string& ColId() {
    static const std::string s = G("编号");
    return s;
}
const std::string& ColName() {
    static const std::string s = G("名称");
    return s;
}
const std::string& ColData() {
    static const std::string s = G("绘图数据");
    return s;
}

}  // namespace

bool FigureStore::TableExists(sqlite3* db, bool* failed) {
    *failed = true;
    SqliteStatement q(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name LIKE ?1");
    if (!q || !q.BindText(1, G("图形"))) return false;
    if (q.Step() != SQLITE_ROW) return false;
    *failed = false;
    return q.ColumnInt64(0) > 0;
}

FigureStore::OpenResult FigureStore::Open(const QString& path, Mode mode) {
    db_.Close();
    int flags = mode == Mode::Create ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
    SqliteDb db;
    if (!db.Open(QFile::encodeName(path).toStdString(), flags)) return OpenResult::CannotOpen;
    bool failed = false;
    bool exists = TableExists(db.get(), &failed);
    if (failed) return OpenResult::NotAStore;
    if (!exists) {
        if (mode == Mode::ReadOnly) return OpenResult::NoTable;
        std::string create = G("CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注)");
        if (sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return OpenResult::NotAStore;
    }
    db_ = std::move(db);
    return OpenResult::Ok;
}

std::optional<std::vector<FigureRow>> FigureStore::List() const {
    SqliteStatement q(db_.get(), G("SELECT * FROM 图形 ORDER BY 编号"));
    if (!q) return std::nullopt;
    int id = q.ColumnByName(ColId());
    int name = q.ColumnByName(ColName());
    std::vector<FigureRow> rows;
    for (;;) {
        int rc = q.Step();
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return std::nullopt;
        rows.push_back(FigureRow{q.ColumnInt64(id), q.ColumnText(name)});
    }
    return rows;
}

std::optional<plat::Bytes> FigureStore::FindFigureData(std::int64_t id) const {
    SqliteStatement q(db_.get(), G("SELECT * FROM 图形 WHERE 编号 = ?1"));
    if (!q || !q.BindInt64(1, id)) return std::nullopt;
    if (q.Step() != SQLITE_ROW) return std::nullopt;
    return q.ColumnBlob(q.ColumnByName(ColData()));
}

bool FigureStore::StoreData(std::int64_t id, const plat::Bytes& blob) {
    SqliteStatement q(db_.get(), G("UPDATE 图形 SET 绘图数据 = $data WHERE 编号 = $id"));
    if (!q || !q.BindBlob(q.ParameterIndex("$data"), blob) || !q.BindInt64(q.ParameterIndex("$id"), id))
        return false;
    // An update that finds no row (the figure was deleted meanwhile) stored nothing.
    return q.Step() == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
}

std::optional<std::int64_t> FigureStore::Create(const std::string& name) {
    SqliteStatement q(db_.get(), G("INSERT INTO 图形(名称) VALUES(?1)"));
    if (!q || !q.BindText(1, name) || q.Step() != SQLITE_DONE) return std::nullopt;
    return sqlite3_last_insert_rowid(db_.get());
}

bool FigureStore::Rename(std::int64_t id, const std::string& name) {
    SqliteStatement q(db_.get(), G("UPDATE 图形 SET 名称 = ?1 WHERE 编号 = ?2"));
    if (!q || !q.BindText(1, name) || !q.BindInt64(2, id)) return false;
    return q.Step() == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
}

bool FigureStore::Delete(std::int64_t id) {
    SqliteStatement q(db_.get(), G("DELETE FROM 图形 WHERE 编号 = ?1"));
    if (!q || !q.BindInt64(1, id)) return false;
    return q.Step() == SQLITE_DONE;
}

}  // namespace custom
