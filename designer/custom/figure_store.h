#pragma once
// The figure store: an SQLite file holding the table 图形 (编号, 名称, 绘图数据, 备注). Table
// and column names and the figure names are GBK bytes, so stores made by other installations
// open; every value a statement needs is bound, never spliced into its text.

#include "designer/custom/sqlite_handles.h"
#include "platform/archive.h"

#include <QString>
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

class FigureStore {
public:
    enum class Mode {
        Create,    // the designer: a missing file and a missing table are made
        ReadOnly,  // inspection: nothing is ever written, a missing table is an error
    };
    enum class OpenResult { Ok, CannotOpen, NotAStore, NoTable };

    OpenResult Open(const QString& path, Mode mode);
    void Close() { db_.Close(); }
    bool IsOpen() const { return static_cast<bool>(db_); }
    sqlite3* connection() const { return db_.get(); }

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

    static bool TableExists(sqlite3* db, bool* failed);

private:
    SqliteDb db_;
};

}  // namespace custom
