// sdbtool on figure stores that are not its own, run as a user runs it: a process of its own,
// its exit code and what it says, the time it takes (against a bound far above the real one,
// to show it does not hang), the temporary files it makes and the store left as it was.
#include "designer/custom/figure_store.h"
#include "designer/custom/step_blob.h"
#include "tests/designer/custom/hostile_stores.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

using hostilestores::FileBytes;
using hostilestores::MakeStore;

struct ToolRun {
    int exit = -1;
    QString output;
    bool finished = false;
};

// A fresh temporary folder for the tool, watched for files made in it (SQLite unlinks its
// temporary files at once, so only their making shows).
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && tmp.isValid());
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, tmp.path().toLocal8Bit().constData(), IN_CREATE), 0);
    }
    void TearDown() override { close(watch); }

    ToolRun sdbtool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SQLITE_TMPDIR", tmp.path());
        env.insert("TMPDIR", tmp.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        ToolRun r;
        p.start(QStringLiteral(OSTRAND_SDBTOOL), args);
        r.finished = p.waitForFinished(30000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.exit = p.exitCode();
        r.output = QString::fromUtf8(p.readAll());
        return r;
    }
    bool tempFilesMade() {
        char buf[4096];
        return read(watch, buf, sizeof buf) > 0;
    }
    QString storePath() const { return dir.filePath(custom::kStoreFileName); }

    QTemporaryDir dir;
    QTemporaryDir tmp;
    int watch = -1;
};

TEST_F(ToolTest, StoresThatCannotBeReadAreReportedQuicklyAndLeftAlone) {
    for (const hostilestores::StoreCase& c : hostilestores::kUnreadable) {
        const QString p = dir.filePath(QString::fromUtf8(c.name) + ".sdb");
        ASSERT_TRUE(MakeStore(p, c.sql)) << c.name;
        const QByteArray before = FileBytes(p);
        for (const QStringList& args : {QStringList{"list", p}, QStringList{"compile", p, "1"}}) {
            ToolRun r = sdbtool(args);
            EXPECT_TRUE(r.finished) << c.name << ": no hang";
            EXPECT_EQ(r.exit, 2) << c.name << "\n" << r.output.toStdString();
            EXPECT_TRUE(r.output.contains("cannot read the figures of " + p)) << r.output.toStdString();
            EXPECT_FALSE(tempFilesMade()) << c.name;
        }
        EXPECT_EQ(FileBytes(p), before) << c.name;
    }
}

TEST_F(ToolTest, AStoreLockedByAnotherProgramIsInUse) {
    {
        custom::FigureStore store;
        ASSERT_EQ(store.Open(storePath(), custom::FigureStore::Mode::Create), custom::FigureStore::OpenResult::Ok);
        ASSERT_TRUE(store.Create("kept"));
    }
    const QByteArray before = FileBytes(storePath());
    hostilestores::StoreLock lock(storePath());
    ASSERT_TRUE(lock.held());
    for (const QStringList& args : {QStringList{"list", storePath()}, QStringList{"export", storePath(), "1"}}) {
        ToolRun r = sdbtool(args);
        EXPECT_TRUE(r.finished) << "no hang";
        EXPECT_EQ(r.exit, 3) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(storePath() + " is in use by another program")) << r.output.toStdString();
    }
    lock.Release();
    ToolRun r = sdbtool({"list", storePath()});
    EXPECT_EQ(r.exit, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, "1\tkept\n");
    EXPECT_EQ(FileBytes(storePath()), before);
}

TEST_F(ToolTest, AFigureWithAHostileExpressionCompilesQuicklyWithoutTemporaryFiles) {
    // The parameter sorts a join of many VALUES rows by a long text: a file's worth of
    // temporary data for SQLite, were the expression allowed to run.
    const std::string ten = "(VALUES(1),(2),(3),(4),(5),(6),(7),(8),(9),(10))";
    const std::string sorted = "(SELECT 1 FROM " + ten + " a, " + ten + " b, " + ten + " c, " + ten + " d, " + ten +
                               " e ORDER BY '" + std::string(560, 'x') + "' || a.column1 LIMIT 1 OFFSET 99999)";
    custom::DrawStep s;
    s.action = 21;
    s.params[0] = sorted;
    {
        custom::FigureStore store;
        ASSERT_EQ(store.Open(storePath(), custom::FigureStore::Mode::Create), custom::FigureStore::OpenResult::Ok);
        auto id = store.Create("sorter");
        ASSERT_TRUE(id);
        ASSERT_TRUE(store.StoreData(*id, custom::SerializeSteps({s})));
    }
    const QByteArray before = FileBytes(storePath());
    ToolRun r = sdbtool({"compile", storePath(), "1"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exit, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, "15 00 00 00 00 00\n");
    EXPECT_FALSE(tempFilesMade());
    EXPECT_EQ(FileBytes(storePath()), before);
}

}  // namespace
