/*
 * Checks the figure store against real SQLite files in a temporary folder: what opening makes of a
 * missing, foreign, unreadable or locked file, and how later reads and changes behave. Create mode
 * may make the file and its table, while ReadOnly must leave the file as it was, which is checked
 * by comparing bytes. Prepared files come from MakeStore or from a raw connection that is gone
 * before the store opens them. Open reports trouble as an OpenResult; the other calls return an
 * empty or false result, and lastFailure gives the reason.
 */
#include "designer/custom/figure_store.h"
#include "designer/custom/compiler.h"
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"
#include "tests/designer/custom/hostile_stores.h"
#include "tests/designer/custom/sqlite_bounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using custom::FigureStore;

// dir is declared before store and so destroyed after it: the store is gone before its folder is
// removed. The store starts out closed, so a test can prepare the file first.
class FigureStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(custom::kStoreFileName); }
    void open() { ASSERT_EQ(store.Open(path(), FigureStore::Mode::Create), FigureStore::OpenResult::Ok); }
    QTemporaryDir dir;
    FigureStore store;
};

TEST_F(FigureStoreTest, AMissingFileIsCreatedWithTheTableInGbk) {
    open();
    EXPECT_TRUE(QFile::exists(path()));
    auto rows = store.List();
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
    custom::SqliteStatement q(store.connection(), "SELECT sql FROM sqlite_master WHERE type = 'table'");
    ASSERT_EQ(q.Step(), SQLITE_ROW);
    EXPECT_EQ(q.ColumnText(0), plat::Gbk("CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注)"));
}

// A store another program keeps in write-ahead mode is read as it is on disk, and its
// reading leaves no write-ahead or shared-memory file beside it; the designer's own opening
// cleans up after itself too.
TEST_F(FigureStoreTest, AStoreInWriteAheadModeIsReadWithoutLeavingFilesBesideIt) {
    // Also in a folder whose name a URI would read otherwise.
    for (const QString& folder : {dir.path(), dir.filePath(QString::fromUtf8("a?b#c%25 d&图"))}) {
        // In a URI the ? would start a query, the # a fragment, and %25 would decode to %, so a
        // path passed on without escaping would name another file.
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder));
        // This store is a path and hides the fixture's member of the same name; s is the store
        // under test.
        const QString store = QDir(folder).filePath(custom::kStoreFileName);
        ASSERT_TRUE(hostilestores::MakeStore(store, "CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注);"
                                                    "INSERT INTO 图形(名称) VALUES('kept');"
                                                    "PRAGMA journal_mode=WAL"));
        const QStringList alone{QString::fromLatin1(custom::kStoreFileName)};
        ASSERT_EQ(QDir(folder).entryList(QDir::Files), alone);
        ASSERT_EQ(hostilestores::FileBytes(store).at(18), 2) << "the file is in write-ahead mode";
        const QByteArray before = hostilestores::FileBytes(store);
        for (FigureStore::Mode mode : {FigureStore::Mode::ReadOnly, FigureStore::Mode::Create}) {
            FigureStore s;
            ASSERT_EQ(s.Open(store, mode), FigureStore::OpenResult::Ok);
            auto rows = s.List();
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 1u);
            EXPECT_EQ((*rows)[0].name, "kept");
            // Closed before the folder is listed, since SQLite can keep its extra files beside a
            // database for as long as a connection is open.
            s.Close();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), alone)
                << (mode == FigureStore::Mode::ReadOnly ? "read" : "opened");
        }
        EXPECT_EQ(hostilestores::FileBytes(store), before);
    }
}

TEST_F(FigureStoreTest, NamesWithSqlInThemAreStoredAndListedExactly) {
    open();
    const std::string names[] = {plat::Gbk("a'b\"c; drop table 图形;--"), plat::Gbk("名称"), "", "%_*"};
    std::vector<std::int64_t> ids;
    for (const std::string& n : names) {
        auto id = store.Create(n);
        ASSERT_TRUE(id);
        ids.push_back(*id);
    }
    auto rows = store.List();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    // Comparing by position also fixes the order of List(): ascending ids, which here is the order
    // of creation.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*rows)[i].id, ids[i]);
        EXPECT_EQ((*rows)[i].name, names[i]);
    }
    // The store still opens: the table was never touched by a name.
    store.Close();
    open();
    EXPECT_EQ(store.List()->size(), 4u);
}

TEST_F(FigureStoreTest, DataIsStoredAsABlobAndAnEmptyListAsAZeroLengthOne) {
    open();
    auto id = store.Create("x");
    ASSERT_TRUE(id);
    ASSERT_TRUE(store.FindFigureData(*id));
    EXPECT_TRUE(store.FindFigureData(*id)->empty()) << "a figure never stored has NULL data";
    plat::Bytes blob = {1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(store.StoreData(*id, blob));
    EXPECT_EQ(store.ReadFigureData(*id), blob);
    ASSERT_TRUE(store.StoreData(*id, {}));
    // SQLite binds a blob with a null data pointer as NULL, which an empty vector can easily lead
    // to. typeof tells NULL from a zero-length blob; reading the length alone would give 0 for
    // both.
    custom::SqliteStatement q(store.connection(), plat::Gbk("SELECT typeof(绘图数据), length(绘图数据) FROM 图形"));
    ASSERT_EQ(q.Step(), SQLITE_ROW);
    EXPECT_EQ(q.ColumnText(0), "blob");
    EXPECT_EQ(q.ColumnInt64(1), 0);
}

TEST_F(FigureStoreTest, ChangesToARowThatIsGoneFail) {
    open();
    auto id = store.Create("x");
    ASSERT_TRUE(id);
    ASSERT_TRUE(store.Delete(*id));
    // To SQLite an UPDATE that matches no row is a success, so the store has to notice for itself
    // that nothing changed. FindFigureData tells a missing row from one without data, while
    // ReadFigureData gives empty bytes for both.
    EXPECT_FALSE(store.StoreData(*id, {1, 2}));
    EXPECT_FALSE(store.Rename(*id, "y"));
    EXPECT_FALSE(store.FindFigureData(*id));
    EXPECT_TRUE(store.ReadFigureData(*id).empty());
}

TEST_F(FigureStoreTest, ColumnsAreFoundByNameWhateverTheirOrderAndCase) {
    {
        custom::SqliteDb db;
        ASSERT_TRUE(db.Open(QFile::encodeName(path()).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        // The columns stand in the reverse of the usual order and the INSERT goes by position, so
        // reading by column number would take 'r' for the id.
        std::string sql = plat::Gbk("CREATE TABLE 图形(备注, 绘图数据, 名称, 编号 INTEGER PRIMARY KEY);"
                                    "INSERT INTO 图形 VALUES('r', x'0102', 'n', 5)");
        ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    open();
    auto rows = store.List();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].id, 5);
    EXPECT_EQ((*rows)[0].name, "n");
    EXPECT_EQ(store.ReadFigureData(5), (plat::Bytes{1, 2}));
}

// One attempt at opening. name is both the file's name in the temporary folder and the label of a
// failure. A null content means no file is written, whereas an empty but non-null one would give
// an empty file.
struct OpenCase {
    const char* name;
    QByteArray content;  // none: no file
    FigureStore::Mode mode;
    FigureStore::OpenResult result;
};

TEST_F(FigureStoreTest, WhatOpensAndWhatDoesNot) {
    const OpenCase cases[] = {
        {"text file, designer", "this is not a database at all, it is only text\n", FigureStore::Mode::Create,
         FigureStore::OpenResult::NotAStore},
        {"text file, inspection", "this is not a database at all, it is only text\n", FigureStore::Mode::ReadOnly,
         FigureStore::OpenResult::NotAStore},
        {"missing file, inspection", QByteArray(), FigureStore::Mode::ReadOnly, FigureStore::OpenResult::CannotOpen},
    };
    for (const OpenCase& c : cases) {
        QString p = dir.filePath(QString::fromUtf8(c.name));
        if (!c.content.isNull()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        FigureStore s;
        EXPECT_EQ(s.Open(p, c.mode), c.result) << c.name;
        EXPECT_FALSE(s.IsOpen()) << c.name;
        if (!c.content.isNull()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content) << c.name << ": the file is left as it was";
        }
    }
    // A directory where the file should be cannot be opened either.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    FigureStore s;
    EXPECT_NE(s.Open(dir.filePath("sub"), FigureStore::Mode::Create), FigureStore::OpenResult::Ok);
}

TEST_F(FigureStoreTest, AStoreWithoutTheTableIsNotChangedByInspection) {
    {
        custom::SqliteDb db;
        ASSERT_TRUE(db.Open(QFile::encodeName(path()).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE other(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray before = f.readAll();
    f.close();
    EXPECT_EQ(store.Open(path(), FigureStore::Mode::ReadOnly), FigureStore::OpenResult::NoTable);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(FigureStoreTest, AnExpressionCannotReachTheStore) {
    open();
    ASSERT_TRUE(store.Create("x"));
    // One expression tries to append a second statement, the other to read the table through a
    // subquery. Both come to 0, although a count that did reach the store would be 1.
    EXPECT_EQ(custom::EvaluateParam(plat::Gbk("1; drop table 图形")), 0);
    EXPECT_EQ(custom::EvaluateParam(plat::Gbk("(select count(*) from 图形)")), 0);
    // The table and its row are still there.
    EXPECT_EQ(store.List()->size(), 1u);
}

using hostilestores::FileBytes;
using hostilestores::MakeStore;
using sqlitebounds::kMegabyte;

TEST_F(FigureStoreTest, AStoreWhoseFiguresCannotBeReadAsATableIsUnreadableAndLeftAlone) {
    // The watch must be running before a store is opened; otherwise a count of no temporary files
    // would prove nothing.
    sqlitebounds::TempFileWatch watch;
    ASSERT_TRUE(watch.watching());
    for (const hostilestores::StoreCase& c : hostilestores::kUnreadable) {
        const QString p = dir.filePath(QString::fromUtf8(c.name) + ".sdb");
        std::string error;
        ASSERT_TRUE(MakeStore(p, c.sql, &error)) << c.name << ": " << error;
        const QByteArray before = FileBytes(p);
        for (FigureStore::Mode mode : {FigureStore::Mode::Create, FigureStore::Mode::ReadOnly}) {
            FigureStore s;
            FigureStore::OpenResult r{};
            std::optional<std::vector<custom::FigureRow>> rows;
            sqlitebounds::Cost cost = sqlitebounds::Measure(watch, [&] {
                r = s.Open(p, mode);
                // Were it opened, the designer would list its figures next.
                if (r == FigureStore::OpenResult::Ok) rows = s.List();
            });
            EXPECT_EQ(r, FigureStore::OpenResult::Unreadable) << c.name;
            EXPECT_FALSE(s.IsOpen()) << c.name;
            EXPECT_LT(cost.peakBytes, 16 * kMegabyte) << c.name;
            EXPECT_EQ(cost.tempFiles, 0) << c.name;
        }
        EXPECT_EQ(FileBytes(p), before) << c.name << ": the file is left as it was";
    }
}

TEST_F(FigureStoreTest, TriggersOfAStoreDoNotRun) {
    ASSERT_TRUE(MakeStore(path(), hostilestores::kTriggerStore));
    open();
    EXPECT_TRUE(store.StoreData(1, {1, 0, 0, 0}));
    EXPECT_TRUE(store.Rename(1, "uno"));
    auto id = store.Create("four");
    EXPECT_TRUE(id);
    EXPECT_TRUE(store.Delete(3));
    // Renaming 1, adding “four” and deleting 3 must leave uno, two and four. A trigger that added
    // or removed a row on the way would show in the count or in the names.
    auto rows = store.List();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u) << "nothing deleted behind the operations";
    EXPECT_EQ((*rows)[0].name, "uno");
    EXPECT_EQ((*rows)[1].name, "two");
    EXPECT_EQ((*rows)[2].name, "four");
    EXPECT_EQ(store.ReadFigureData(1), (plat::Bytes{1, 0, 0, 0}));
    custom::SqliteStatement spun(store.connection(), "SELECT count(*) FROM spin");
    ASSERT_EQ(spun.Step(), SQLITE_ROW);
    EXPECT_EQ(spun.ColumnInt64(0), 0);
}

TEST_F(FigureStoreTest, ADefaultThatWouldFillTheDiskFailsTheInsert) {
    ASSERT_TRUE(MakeStore(path(), hostilestores::kHugeDefaultStore));
    open();
    // Read after opening, so the comparison covers the failed insert alone, which must leave no
    // trace in the file.
    const QByteArray before = FileBytes(path());
    sqlitebounds::TempFileWatch watch;
    std::optional<std::int64_t> id;
    sqlitebounds::Cost cost = sqlitebounds::Measure(watch, [&] { id = store.Create("x"); });
    EXPECT_FALSE(id);
    EXPECT_LT(cost.peakBytes, 64 * kMegabyte);
    EXPECT_EQ(FileBytes(path()), before);
    EXPECT_TRUE(store.List()) << "the store stays usable";
}

TEST_F(FigureStoreTest, AValueLongerThanAnyAStoreMayHoldMakesItUnreadable) {
    ASSERT_TRUE(MakeStore(path(), hostilestores::kOverlongNameStore));
    const QByteArray before = FileBytes(path());
    sqlitebounds::TempFileWatch watch;
    // Opening succeeds, as the overlong name is met only when List() fetches the names. That
    // failure does not close the store, and the data of figure 1 can still be fetched by itself.
    ASSERT_EQ(store.Open(path(), FigureStore::Mode::Create), FigureStore::OpenResult::Ok);
    std::optional<std::vector<custom::FigureRow>> rows;
    sqlitebounds::Cost cost = sqlitebounds::Measure(watch, [&] { rows = store.List(); });
    EXPECT_FALSE(rows);
    EXPECT_EQ(store.lastFailure(), FigureStore::Failure::Unreadable);
    EXPECT_LT(cost.peakBytes, 16 * kMegabyte);
    EXPECT_TRUE(store.FindFigureData(1)) << "the other figures can still be read";
    store.Close();
    EXPECT_EQ(FileBytes(path()), before);
}

TEST_F(FigureStoreTest, AStatementThatWorksTooLongIsEndedAndTheStoreCalledUnreadable) {
    // Plenty of figures whose 编号 is no row id, so listing them sorts them all.
    ASSERT_TRUE(MakeStore(path(),
                          "CREATE TABLE 图形(编号, 名称, 绘图数据, 备注);"
                          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                          "INSERT INTO 图形(编号, 名称) SELECT 20000 - x, 'f' || x FROM c"));
    // A work bound of zero ends the listing almost at once. The ids run from 19999 for x = 1 down
    // to 0 for x = 20000, so the rows lie in the opposite of id order and there is real sorting to
    // interrupt.
    custom::StoreBounds none;
    none.work = std::chrono::milliseconds(0);
    ASSERT_EQ(store.Open(path(), FigureStore::Mode::ReadOnly, none), FigureStore::OpenResult::Ok);
    EXPECT_FALSE(store.List());
    EXPECT_EQ(store.lastFailure(), FigureStore::Failure::Unreadable);
    // Opening again without Close() replaces the zero bound with the default one, and the List()
    // that succeeds sets lastFailure back to None.
    ASSERT_EQ(store.Open(path(), FigureStore::Mode::ReadOnly), FigureStore::OpenResult::Ok);
    auto rows = store.List();
    ASSERT_TRUE(rows) << "the same store is read within the usual bound";
    EXPECT_EQ(rows->size(), 20000u);
    EXPECT_EQ(store.lastFailure(), FigureStore::Failure::None);
}

TEST_F(FigureStoreTest, AStoreLockedByAnotherProgramIsInUseAndUsableOnceReleased) {
    open();
    ASSERT_TRUE(store.Create("kept"));
    store.Close();
    custom::StoreBounds quick;
    quick.lockWait = std::chrono::milliseconds(200);
    for (FigureStore::Mode mode : {FigureStore::Mode::Create, FigureStore::Mode::ReadOnly}) {
        hostilestores::StoreLock lock(path());
        ASSERT_TRUE(lock.held());
        FigureStore s;
        EXPECT_EQ(s.Open(path(), mode, quick), FigureStore::OpenResult::InUse);
        // A locked store stays open, unlike a file that is no store, so List() can be repeated on
        // s after Release() without another Open().
        EXPECT_TRUE(s.IsOpen()) << "the connection is kept for when the lock ends";
        EXPECT_FALSE(s.List());
        EXPECT_EQ(s.lastFailure(), FigureStore::Failure::InUse);
        lock.Release();
        auto rows = s.List();
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ((*rows)[0].name, "kept");
        // The new row gets id 2, one above the highest, and is deleted again so that the ReadOnly
        // pass, which comes second, also finds a single row.
        if (mode == FigureStore::Mode::Create) {
            EXPECT_TRUE(s.Create("new"));
            EXPECT_TRUE(s.Delete(2));
        }
    }
    // A lock taken after the opening makes a change fail as in use, not as missing.
    ASSERT_EQ(store.Open(path(), FigureStore::Mode::Create, quick), FigureStore::OpenResult::Ok);
    {
        hostilestores::StoreLock lock(path());
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(store.Rename(1, "other"));
        EXPECT_EQ(store.lastFailure(), FigureStore::Failure::InUse);
    }
    // The row already has this name, but SQLite counts it as updated all the same, so the call
    // succeeds.
    EXPECT_TRUE(store.Rename(1, "kept"));
}

TEST_F(FigureStoreTest, AShortLockIsWaitedFor) {
    open();
    ASSERT_TRUE(store.Create("kept"));
    store.Close();
    // Three states, so that the main thread neither opens the store before the lock is taken nor
    // waits for ever when taking it has failed.
    enum { kPending, kHeld, kFailed };
    std::atomic<int> lockState{kPending};
    // Another thread holds the lock because Open() blocks this one while it waits. The lock goes
    // after about 300 ms, which the default wait has to outlast for Ok to come back.
    std::thread other([&] {
        hostilestores::StoreLock lock(path());
        lockState = lock.held() ? kHeld : kFailed;
        if (lock.held()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    while (lockState == kPending) std::this_thread::yield();
    // FAIL() returns from the test, and destroying a thread that is still joinable ends the whole
    // program, so the join comes first.
    if (lockState != kHeld) {
        other.join();
        FAIL() << "the lock was not taken";
    }
    EXPECT_EQ(store.Open(path(), FigureStore::Mode::ReadOnly), FigureStore::OpenResult::Ok);
    other.join();
    ASSERT_TRUE(store.List());
}

}  // namespace
