/*
 * Checks the SQLite store of figures against real files in a temporary directory. Most tests open
 * it in Create mode, change it through FigureStore, then read it back either through the same
 * object or by plain SQL on its connection. Others prepare the file by hand first, to see how
 * foreign or incomplete files are received. Names and SQL with Chinese identifiers are GBK bytes
 * throughout, so a literal that skips plat::Gbk would not match the table.
 */
#include "designer/custom/figure_store.h"
#include "designer/custom/compiler.h"
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using custom::FigureStore;

class FigureStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(custom::kStoreFileName); }
    // A failing ASSERT leaves only this helper, not the test that called it.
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
    // SQLite keeps the text of a CREATE statement as it was given, so this comparison pins the
    // column names, their order and the encoding of the file.
    custom::SqliteStatement q(store.connection(), "SELECT sql FROM sqlite_master WHERE type = 'table'");
    ASSERT_EQ(q.Step(), SQLITE_ROW);
    EXPECT_EQ(q.ColumnText(0), plat::Gbk("CREATE TABLE 图形(编号 INTEGER PRIMARY KEY, 名称, 绘图数据, 备注)"));
}

TEST_F(FigureStoreTest, NamesWithSqlInThemAreStoredAndListedExactly) {
    open();
    // A name with SQL in it, a GBK name, an empty one and one made of pattern characters: the
    // store accepts each and changes none.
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
    for (std::size_t i = 0; i < 4; ++i) {
        // Rows are listed in the order they were created.
        EXPECT_EQ((*rows)[i].id, ids[i]);
        EXPECT_EQ((*rows)[i].name, names[i]);
    }
    // The store still opens: the table was never touched by a name.
    store.Close();
    // Create mode on an existing file has to keep the table and its four rows.
    open();
    EXPECT_EQ(store.List()->size(), 4u);
}

TEST_F(FigureStoreTest, DataIsStoredAsABlobAndAnEmptyListAsAZeroLengthOne) {
    open();
    auto id = store.Create("x");
    ASSERT_TRUE(id);
    // Two levels of absence: the optional is empty when the row does not exist, while a row whose
    // data is NULL gives empty bytes.
    ASSERT_TRUE(store.FindFigureData(*id));
    EXPECT_TRUE(store.FindFigureData(*id)->empty()) << "a figure never stored has NULL data";
    plat::Bytes blob = {1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(store.StoreData(*id, blob));
    EXPECT_EQ(store.ReadFigureData(*id), blob);
    ASSERT_TRUE(store.StoreData(*id, {}));
    // An empty vector may have a null data pointer, which sqlite3_bind_blob would store as NULL.
    // Only typeof tells the two apart here, because the length of NULL also reads as 0 through
    // ColumnInt64.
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
    // To SQLite an UPDATE that matches no row is a success, so the failure has to come from
    // noticing that no row changed.
    EXPECT_FALSE(store.StoreData(*id, {1, 2}));
    EXPECT_FALSE(store.Rename(*id, "y"));
    EXPECT_FALSE(store.FindFigureData(*id));
    // ReadFigureData turns the missing row into empty bytes, so a caller that must know the
    // difference needs FindFigureData.
    EXPECT_TRUE(store.ReadFigureData(*id).empty());
}

TEST_F(FigureStoreTest, ColumnsAreFoundByNameWhateverTheirOrderAndCase) {
    {
        // This connection closes at the end of the block, before the store opens the same file.
        custom::SqliteDb db;
        ASSERT_TRUE(db.Open(QFile::encodeName(path()).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        // The columns stand in reverse order, and the id is 5 rather than 1, so reading by
        // position or by row number would give wrong values.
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
        // isNull, not isEmpty: a null array means that no file is made, whereas an empty one would
        // still make a file.
        if (!c.content.isNull()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        FigureStore s;
        EXPECT_EQ(s.Open(p, c.mode), c.result) << c.name;
        EXPECT_FALSE(s.IsOpen()) << c.name;
        if (!c.content.isNull()) {
            // A refused file must not be altered, not even in Create mode, where the store is
            // allowed to write.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content) << c.name << ": the file is left as it was";
        }
    }
    // A directory where the file should be cannot be opened either.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    FigureStore s;
    // Any result but Ok will do, since the test does not fix how a directory is reported.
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
    // Comparing the whole file catches every write, including a table quietly added on opening.
    QByteArray before = f.readAll();
    f.close();
    EXPECT_EQ(store.Open(path(), FigureStore::Mode::ReadOnly), FigureStore::OpenResult::NoTable);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(FigureStoreTest, AnExpressionCannotReachTheStore) {
    open();
    ASSERT_TRUE(store.Create("x"));
    // Anything that would need the store's table evaluates to 0, and the one row is still listed
    // afterwards.
    EXPECT_EQ(custom::EvaluateParam(plat::Gbk("1; drop table 图形")), 0);
    EXPECT_EQ(custom::EvaluateParam(plat::Gbk("(select count(*) from 图形)")), 0);
    bool failed = true;
    EXPECT_TRUE(FigureStore::TableExists(store.connection(), &failed));
    EXPECT_EQ(store.List()->size(), 1u);
}

}  // namespace
