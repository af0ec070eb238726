#pragma once
// The figure store: an SQLite file holding the table 图形 (编号, 名称, 绘图数据, 备注). Table
// and column names and the figure names are GBK bytes, so stores made by other installations
// open; every value a statement needs is bound, never spliced into its text.
//
// A store is a file anyone can hand over, so its schema is not trusted: its triggers never
// run, 图形 is read only when it is a plain table whose columns are stored (not a view, a
// virtual table or columns computed on every read), a value may not outgrow a bound, and each
// statement ends when its own work takes longer than a bound. Another program's lock is waited
// for a short while and then reported as such, with the connection kept for later.

#include "designer/custom/sqlite_handles.h"
#include "platform/archive.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace custom {

inline constexpr char kStoreFileName[] = "mygraphs.sdb";

struct FigureRow {
    std::int64_t id = 0;
    std::string name;  // GBK
};

struct StoreBounds {
    // One statement's own work, not counting the time spent waiting for a lock.
    std::chrono::milliseconds work{1000};
    // How long one statement waits for a lock that another connection holds.
    std::chrono::milliseconds lockWait{1500};
};

// No value in a store grows beyond this, whether read or written.
inline constexpr int kMaxStoreValueBytes = 16 * 1024 * 1024;

class FigureStore {
public:
    enum class Mode {
        Create,    // the designer: a missing file and a missing table are made
        ReadOnly,  // inspection: nothing is ever written, a missing table is an error
    };
    enum class OpenResult {
        Ok,
        CannotOpen,
        NotAStore,
        NoTable,
        InUse,       // another connection holds a lock; the connection is kept for later
        Unreadable,  // 图形 cannot be read as a plain table within the bounds; nothing written
    };
    // Why the last operation failed.
    enum class Failure { None, InUse, Unreadable, Other };

    FigureStore();
    ~FigureStore();
    FigureStore(const FigureStore&) = delete;
    FigureStore& operator=(const FigureStore&) = delete;

    OpenResult Open(const QString& path, Mode mode, StoreBounds bounds = {});
    void Close();
    bool IsOpen() const { return static_cast<bool>(db_); }
    sqlite3* connection() const { return db_.get(); }
    Failure lastFailure() const { return failure_; }

    // Every row in ascending 编号; none when the statement fails.
    std::optional<std::vector<FigureRow>> List() const;
    // 绘图数据 of the row (empty for NULL); none when there is no such row or the read fails.
    std::optional<plat::Bytes> FindFigureData(std::int64_t id) const;
    // As the designer reads it: empty for a missing row as for a failure.
    plat::Bytes ReadFigureData(std::int64_t id) const { return FindFigureData(id).value_or(plat::Bytes{}); }
    // False when the statement fails or no row has that 编号.
    bool StoreData(std::int64_t id, const plat::Bytes& blob);
    // The new row's 编号, none on failure.
    std::optional<std::int64_t> Create(const std::string& name);
    bool Rename(std::int64_t id, const std::string& name);
    bool Delete(std::int64_t id);

private:
    class Bounded;

    // Looks at 图形 (and in Create mode makes it when missing) before the first statement that
    // needs it; an opening that found the store locked looks again at the next operation.
    OpenResult Inspect() const;
    bool Ready() const;
    void Note(int rc) const;
    static int Progress(void* self);
    static int Busy(void* self, int count);

    // Reading a store still looks at it first and keeps track of how its statements went;
    // that state is the connection's, not the figures'.
    mutable SqliteDb db_;
    Mode mode_ = Mode::ReadOnly;
    StoreBounds bounds_;
    mutable bool inspected_ = false;
    mutable Failure failure_ = Failure::None;

    // The statement being run, as the progress and busy handlers see it.
    mutable bool bounded_ = false;
    mutable std::chrono::steady_clock::time_point started_;
    mutable std::chrono::steady_clock::duration waited_{};
    mutable std::chrono::steady_clock::time_point waitStarted_;
};

}  // namespace custom
