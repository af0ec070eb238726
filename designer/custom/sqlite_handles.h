#pragma once
// Small owners of SQLite's C handles: a connection closes and a statement finalizes on every
// path out of the code that made it. Texts go in and come out as the bytes they are: the
// figure store's names are GBK, and nothing here converts them.

#include "platform/archive.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace custom {

class SqliteDb {
public:
    SqliteDb() = default;
    // Opens path (UTF-8, as SQLite's file names are) with SQLite's open flags. On failure the
    // connection is closed again and the object holds none.
    bool Open(const std::string& path, int flags);
    void Close() { db_.reset(); }
    // For a connection whose schema or statements come from outside: defensive mode, an
    // untrusted schema, no triggers, views or extensions, temporary storage in memory (so
    // nothing is ever written beside the database). False when the last cannot be set.
    bool Harden();
    sqlite3* get() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

class SqliteStatement {
public:
    // Prepares the first statement of sql; the rest of the text is never compiled.
    SqliteStatement(sqlite3* db, std::string_view sql);
    explicit operator bool() const { return stmt_ != nullptr; }
    // What preparing gave: SQLITE_OK, or why the statement is missing (SQLITE_BUSY when the
    // schema could not be read for a lock, for example).
    int prepareCode() const { return prepareCode_; }
    sqlite3_stmt* get() const { return stmt_.get(); }

    // Binding by position (1-based) or by parameter name ("$data"); false when it failed.
    bool BindInt64(int index, std::int64_t value);
    bool BindText(int index, std::string_view bytes);
    // An empty blob is bound as a blob of length 0, never as NULL.
    bool BindBlob(int index, const plat::Bytes& bytes);
    int ParameterIndex(const char* name) const;

    // SQLITE_ROW, SQLITE_DONE or an error code; a statement that did not prepare gives
    // SQLITE_MISUSE.
    int Step();

    // The result column whose name equals name, ASCII letters compared without case; -1 when
    // there is none.
    int ColumnByName(std::string_view name) const;
    std::int64_t ColumnInt64(int column) const;
    std::string ColumnText(int column) const;  // the bytes as stored; NULL gives empty
    plat::Bytes ColumnBlob(int column) const;  // NULL gives empty

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    int prepareCode_ = SQLITE_MISUSE;
};

}  // namespace custom
