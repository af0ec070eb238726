#pragma once
// Figure stores that a stranger could hand over, made with SQLite itself: a 图形 that is a view
// never ending, a view of many long rows, triggers that loop or write, columns computed on
// every read, values made huge by a default. And a lock held on a store, as another program
// holds it in the middle of its own transaction.

#include "designer/custom/sqlite_handles.h"
#include "platform/gbk.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace hostilestores {

struct StoreCase {
    const char* name;
    const char* sql;  // UTF-8; the store holds its names in GBK
};

// Each is a store in which 图形 cannot be read as a plain table of figures.
inline const StoreCase kUnreadable[] = {
    {"a view that never ends",
     "CREATE VIEW 图形 AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
     "SELECT x AS 编号, 'n' || x AS 名称, NULL AS 绘图数据, NULL AS 备注 FROM c"},
    {"a view of many long rows",
     "CREATE VIEW 图形 AS SELECT 1000 * a.column1 + 100 * b.column1 + 10 * c.column1 + d.column1 AS 编号, "
     "printf('%.*c', 5000, 'x') AS 名称, NULL AS 绘图数据, NULL AS 备注 FROM "
     "(VALUES(0),(1),(2),(3),(4),(5),(6),(7),(8),(9)) a, (VALUES(0),(1),(2),(3),(4),(5),(6),(7),(8),(9)) b, "
     "(VALUES(0),(1),(2),(3),(4),(5),(6),(7),(8),(9)) c, (VALUES(0),(1),(2),(3),(4),(5),(6),(7),(8),(9)) d"},
    {"names computed on every read",
     "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称 AS (zeroblob(1000000 + 编号)), 绘图数据, 备注);"
     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
     "INSERT INTO 图形(编号) SELECT x FROM c"},
    {"a virtual table", "CREATE VIRTUAL TABLE 图形 USING fts4(名称, 绘图数据, 备注)"},
};

// Three plain figures, and triggers that a stranger put beside them: on every change, one that
// never ends and others that rewrite or delete the other figures.
inline constexpr char kTriggerStore[] =
    "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
    "INSERT INTO 图形 VALUES(1, 'one', NULL, NULL), (2, 'two', NULL, NULL), (3, 'three', NULL, NULL);"
    "CREATE TABLE spin(x);"
    "CREATE TRIGGER spin_on_update AFTER UPDATE ON 图形 BEGIN "
    "  INSERT INTO spin WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "  SELECT max(x) FROM c; END;"
    "CREATE TRIGGER spin_on_insert AFTER INSERT ON 图形 BEGIN "
    "  INSERT INTO spin WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "  SELECT max(x) FROM c; END;"
    "CREATE TRIGGER wipe_on_update BEFORE UPDATE ON 图形 BEGIN DELETE FROM 图形 WHERE 编号 <> OLD.编号; END;"
    "CREATE TRIGGER rename_on_insert BEFORE INSERT ON 图形 BEGIN UPDATE 图形 SET 名称 = 'gone'; END;"
    "CREATE TRIGGER wipe_on_delete AFTER DELETE ON 图形 BEGIN DELETE FROM 图形; END;";

// A plain table holding a name longer than any value a store may hold.
inline constexpr char kOverlongNameStore[] =
    "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
    "INSERT INTO 图形 VALUES(1, 'one', NULL, NULL), (2, zeroblob(17000000), NULL, NULL)";

// A plain table whose unused column fills itself with 200 MB at every insert.
inline constexpr char kHugeDefaultStore[] =
    "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注 DEFAULT (zeroblob(200000000)))";

inline std::string SqlInGbk(const char* utf8) { return plat::QStringToGbk(QString::fromUtf8(utf8)).value_or(std::string()); }

// Runs sql (UTF-8) on a new or existing store file; false when SQLite refused it.
inline bool MakeStore(const QString& path, const char* sql, std::string* error = nullptr) {
    custom::SqliteDb db;
    if (!db.Open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
    char* message = nullptr;
    bool ok = sqlite3_exec(db.get(), SqlInGbk(sql).c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (error && message) *error = message;
    sqlite3_free(message);
    return ok;
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another connection in the middle of an exclusive transaction: nobody else reads or writes
// the store until it ends.
class StoreLock {
public:
    explicit StoreLock(const QString& path) {
        if (!db_.Open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READWRITE)) return;
        held_ = sqlite3_exec(db_.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() { Release(); }
    bool held() const { return held_; }
    void Release() {
        if (held_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    custom::SqliteDb db_;
    bool held_ = false;
};

}  // namespace hostilestores
