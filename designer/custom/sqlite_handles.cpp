/*
 * Wraps SQLite's C calls for opening a connection, preparing a statement, binding its values and
 * reading its result columns. A connection is opened, optionally hardened, and its raw pointer is
 * then given to statements, which bind, step and read in that order. Failures come back as false,
 * a code, -1 or an empty value, and a statement that did not prepare can still be called, since
 * its methods test for it first. Bound bytes and column values are copied, so neither side depends
 * on the other's buffers.
 */
#include "designer/custom/sqlite_handles.h"

#include <climits>

namespace custom {

bool SqliteDb::Open(const std::string& path, int flags) {
    // The old connection goes first, so a failed open leaves the object empty and not on the
    // previous file.
    db_.reset();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite hands back a connection even when the open failed; it must be closed too.
    std::unique_ptr<sqlite3, Closer> owned(raw);
    if (rc != SQLITE_OK) return false;
    db_ = std::move(owned);
    return true;
}

bool SqliteDb::Harden() {
    sqlite3* db = db_.get();
    if (!db) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    return sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    // Both refusals leave prepareCode_ at its initial SQLITE_MISUSE. The size test comes before
    // the cast to int, which could otherwise turn a huge length negative.
    if (!db || sql.size() > static_cast<std::size_t>(INT_MAX)) return;
    sqlite3_stmt* raw = nullptr;
    prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    if (prepareCode_ == SQLITE_OK && raw) {
        stmt_.reset(raw);
    } else {
        sqlite3_finalize(raw);
        // An empty text prepares to no statement at all.
        if (prepareCode_ == SQLITE_OK) prepareCode_ = SQLITE_MISUSE;
    }
}

bool SqliteStatement::BindInt64(int index, std::int64_t value) {
    return stmt_ && sqlite3_bind_int64(stmt_.get(), index, value) == SQLITE_OK;
}

bool SqliteStatement::BindText(int index, std::string_view bytes) {
    if (!stmt_ || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // An empty name is a text of length 0, not NULL: a non-null pointer says so.
    static const char empty = 0;
    const char* data = bytes.empty() ? &empty : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // before Step.
    return sqlite3_bind_text(stmt_.get(), index, data, static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, const plat::Bytes& bytes) {
    if (!stmt_ || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // An empty vector may have a null data pointer, which sqlite3_bind_blob would bind as NULL.
    if (bytes.empty()) return sqlite3_bind_zeroblob(stmt_.get(), index, 0) == SQLITE_OK;
    return sqlite3_bind_blob(stmt_.get(), index, bytes.data(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

int SqliteStatement::ParameterIndex(const char* name) const {
    return stmt_ ? sqlite3_bind_parameter_index(stmt_.get(), name) : 0;
}

int SqliteStatement::Step() { return stmt_ ? sqlite3_step(stmt_.get()) : SQLITE_MISUSE; }

namespace {
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

int SqliteStatement::ColumnByName(std::string_view name) const {
    if (!stmt_) return -1;
    int n = sqlite3_column_count(stmt_.get());
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_.get(), i);
        if (!c) continue;
        std::string_view have(c);
        if (have.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < have.size() && same; ++k)
            same = AsciiLower(have[k]) == AsciiLower(name[k]);
        // When two columns share a name, the leftmost wins.
        if (same) return i;
    }
    return -1;
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
    return stmt_ && column >= 0 ? sqlite3_column_int64(stmt_.get(), column) : 0;
}

std::string SqliteStatement::ColumnText(int column) const {
    if (!stmt_ || column < 0) return {};
    const unsigned char* p = sqlite3_column_text(stmt_.get(), column);
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size. Using this length keeps zero bytes inside the text.
    int n = sqlite3_column_bytes(stmt_.get(), column);
    if (!p || n <= 0) return {};
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

plat::Bytes SqliteStatement::ColumnBlob(int column) const {
    if (!stmt_ || column < 0) return {};
    const void* p = sqlite3_column_blob(stmt_.get(), column);
    int n = sqlite3_column_bytes(stmt_.get(), column);
    if (!p || n <= 0) return {};
    const auto* b = static_cast<const std::uint8_t*>(p);
    // SQLite's pointer lasts at most until the next step or finalize, so the bytes are copied out.
    return plat::Bytes(b, b + n);
}

}  // namespace custom
