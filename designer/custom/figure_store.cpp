#include "designer/custom/figure_store.h"

#include "platform/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace custom {

namespace {

// Statement texts go to SQLite in GBK: the table and column names are stored in that code page.
const std::string& ColId() {
    static const std::string s = plat::Gbk("编号");
    return s;
}
const std::string& ColName() {
    static const std::string s = plat::Gbk("名称");
    return s;
}
const std::string& ColData() {
    static const std::string s = plat::Gbk("绘图数据");
    return s;
}

// A read-only connection to a store in write-ahead mode makes that mode's two side files and,
// not being allowed to take them away, leaves them beside the store. With no write-ahead file
// there, nothing but the store itself holds the figures, and SQLite is told to read it as it
// stands (a store another program has open keeps its write-ahead file, and is read as usual).
bool WriteAheadWithNoLog(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(20);
    return head.size() == 20 && head.startsWith(QByteArray("SQLite format 3\0", 16)) &&
           (head[18] == 2 || head[19] == 2) && !QFile::exists(path + QStringLiteral("-wal"));
}

// The store as a URI that reads it as it stands; every byte of the name that a URI could take
// for something else is escaped.
std::string AsItStandsUri(const QString& path) {
    std::string uri = "file:";
    for (const char ch : QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

// Each statement the store runs is bounded from its start to its end.
class FigureStore::Bounded {
public:
    explicit Bounded(const FigureStore& store) : store_(store) {
        store_.bounded_ = true;
        store_.started_ = std::chrono::steady_clock::now();
        store_.waited_ = {};
    }
    ~Bounded() { store_.bounded_ = false; }
    Bounded(const Bounded&) = delete;
    Bounded& operator=(const Bounded&) = delete;

private:
    const FigureStore& store_;
};

namespace {

// How often, in virtual machine steps, the clock is looked at.
constexpr int kProgressPeriod = 1000;

bool IsLock(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }
bool IsBound(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_INTERRUPT || primary == SQLITE_TOOBIG || primary == SQLITE_NOMEM;
}

}  // namespace

FigureStore::FigureStore() = default;
FigureStore::~FigureStore() { Close(); }

void FigureStore::Close() {
    db_.Close();
    inspected_ = false;
}

int FigureStore::Progress(void* self) {
    const auto* s = static_cast<const FigureStore*>(self);
    if (!s->bounded_) return 0;
    auto worked = std::chrono::steady_clock::now() - s->started_ - s->waited_;
    return worked > s->bounds_.work ? 1 : 0;
}

int FigureStore::Busy(void* self, int count) {
    const auto* s = static_cast<const FigureStore*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) s->waitStarted_ = now;
    const auto left = s->bounds_.lockWait - (now - s->waitStarted_);
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto nap = std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10));
    std::this_thread::sleep_for(nap);
    // Waiting for another program is not work of the statement's own.
    s->waited_ += std::chrono::steady_clock::now() - now;
    return 1;
}

void FigureStore::Note(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        failure_ = Failure::None;
    else if (IsLock(rc))
        failure_ = Failure::InUse;
    else if (IsBound(rc))
        failure_ = Failure::Unreadable;
    else
        failure_ = Failure::Other;
}

FigureStore::OpenResult FigureStore::Inspect() const {
    sqlite3* db = db_.get();
    auto failed = [](int rc) {
        if (IsLock(rc)) return OpenResult::InUse;
        if (IsBound(rc)) return OpenResult::Unreadable;
        return OpenResult::NotAStore;
    };
    Bounded bounded(*this);
    // Views have no pages of their own and neither have virtual tables: a plain table has.
    SqliteStatement q(db, "SELECT type = 'table' AND rootpage > 0, name FROM sqlite_master "
                          "WHERE type IN ('table','view') AND name LIKE ?1");
    if (!q) return failed(q.prepareCode());
    if (!q.BindText(1, plat::Gbk("图形"))) return OpenResult::NotAStore;
    int rc = q.Step();
    if (rc == SQLITE_ROW) {
        if (q.ColumnInt64(0) == 0) return OpenResult::Unreadable;
        // A column computed on every read could make each row as long as it likes.
        SqliteStatement computed(db, "SELECT count(*) FROM pragma_table_xinfo(?1) WHERE hidden = 2");
        if (!computed) return failed(computed.prepareCode());
        if (!computed.BindText(1, q.ColumnText(1))) return OpenResult::NotAStore;
        rc = computed.Step();
        if (rc != SQLITE_ROW) return failed(rc);
        return computed.ColumnInt64(0) == 0 ? OpenResult::Ok : OpenResult::Unreadable;
    }
    if (rc != SQLITE_DONE) return failed(rc);
    if (mode_ == Mode::ReadOnly) return OpenResult::NoTable;
    std::string create = plat::Gbk("CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注)");
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? OpenResult::Ok : failed(rc);
}

bool FigureStore::Ready() const {
    if (!db_) {
        failure_ = Failure::Other;
        return false;
    }
    if (!inspected_) {
        switch (Inspect()) {
        case OpenResult::Ok: inspected_ = true; break;
        case OpenResult::InUse: failure_ = Failure::InUse; return false;
        case OpenResult::Unreadable:
            failure_ = Failure::Unreadable;
            db_.Close();
            return false;
        default:
            failure_ = Failure::Other;
            db_.Close();
            return false;
        }
    }
    failure_ = Failure::None;
    return true;
}

FigureStore::OpenResult FigureStore::Open(const QString& path, Mode mode, StoreBounds bounds) {
    Close();
    mode_ = mode;
    bounds_ = bounds;
    failure_ = Failure::None;
    int flags = mode == Mode::Create ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
    std::string name = QFile::encodeName(path).toStdString();
    if (mode == Mode::ReadOnly && WriteAheadWithNoLog(path)) {
        name = AsItStandsUri(path);
        flags |= SQLITE_OPEN_URI;
    }
    SqliteDb db;
    if (!db.Open(name, flags)) return OpenResult::CannotOpen;
    sqlite3* raw = db.get();
    // The schema is the stranger's: nothing in it runs with more than it needs, its triggers
    // and views not at all, the store's own files cannot be written around SQLite, and a sort
    // of the figures stays in memory.
    if (!db.Harden()) return OpenResult::NotAStore;
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, kMaxStoreValueBytes);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_progress_handler(raw, kProgressPeriod, &FigureStore::Progress, this);
    sqlite3_busy_handler(raw, &FigureStore::Busy, this);
    db_ = std::move(db);
    switch (OpenResult r = Inspect()) {
    case OpenResult::Ok: inspected_ = true; return r;
    case OpenResult::InUse: failure_ = Failure::InUse; return r;
    default: Close(); return r;
    }
}

std::optional<std::vector<FigureRow>> FigureStore::List() const {
    if (!Ready()) return std::nullopt;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("SELECT * FROM 图形 ORDER BY 编号"));
    if (!q) {
        Note(q.prepareCode());
        return std::nullopt;
    }
    int id = q.ColumnByName(ColId());
    int name = q.ColumnByName(ColName());
    std::vector<FigureRow> rows;
    for (;;) {
        int rc = q.Step();
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            Note(rc);
            return std::nullopt;
        }
        rows.push_back(FigureRow{q.ColumnInt64(id), q.ColumnText(name)});
    }
    return rows;
}

std::optional<plat::Bytes> FigureStore::FindFigureData(std::int64_t id) const {
    if (!Ready()) return std::nullopt;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("SELECT * FROM 图形 WHERE 编号 = ?1"));
    if (!q || !q.BindInt64(1, id)) {
        Note(q ? SQLITE_ERROR : q.prepareCode());
        return std::nullopt;
    }
    int rc = q.Step();
    Note(rc);
    if (rc != SQLITE_ROW) return std::nullopt;
    return q.ColumnBlob(q.ColumnByName(ColData()));
}

bool FigureStore::StoreData(std::int64_t id, const plat::Bytes& blob) {
    if (!Ready()) return false;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("UPDATE 图形 SET 绘图数据 = $data WHERE 编号 = $id"));
    if (!q || !q.BindBlob(q.ParameterIndex("$data"), blob) || !q.BindInt64(q.ParameterIndex("$id"), id)) {
        Note(q ? SQLITE_ERROR : q.prepareCode());
        return false;
    }
    int rc = q.Step();
    Note(rc);
    // An update that finds no row (the figure was deleted meanwhile) stored nothing.
    return rc == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
}

std::optional<std::int64_t> FigureStore::Create(const std::string& name) {
    if (!Ready()) return std::nullopt;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("INSERT INTO 图形(名称) VALUES(?1)"));
    if (!q || !q.BindText(1, name)) {
        Note(q ? SQLITE_ERROR : q.prepareCode());
        return std::nullopt;
    }
    int rc = q.Step();
    Note(rc);
    if (rc != SQLITE_DONE) return std::nullopt;
    return sqlite3_last_insert_rowid(db_.get());
}

bool FigureStore::Rename(std::int64_t id, const std::string& name) {
    if (!Ready()) return false;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("UPDATE 图形 SET 名称 = ?1 WHERE 编号 = ?2"));
    if (!q || !q.BindText(1, name) || !q.BindInt64(2, id)) {
        Note(q ? SQLITE_ERROR : q.prepareCode());
        return false;
    }
    int rc = q.Step();
    Note(rc);
    return rc == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
}

bool FigureStore::Delete(std::int64_t id) {
    if (!Ready()) return false;
    Bounded bounded(*this);
    SqliteStatement q(db_.get(), plat::Gbk("DELETE FROM 图形 WHERE 编号 = ?1"));
    if (!q || !q.BindInt64(1, id)) {
        Note(q ? SQLITE_ERROR : q.prepareCode());
        return false;
    }
    int rc = q.Step();
    Note(rc);
    return rc == SQLITE_DONE;
}

}  // namespace custom
