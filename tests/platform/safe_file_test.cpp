// Writing a user's file: the new bytes replace the old file only once they are all on the
// disk; any failure leaves the old file as it was, no temporary file behind, and names the
// system's reason.
#include "platform/safe_file.h"
#include "tests/support/full_volume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::FullDisk;
using testsupport::FullVolume;

// Expected messages are built from the error number at run time, so the comparisons hold whatever
// wording or language the system uses.
QString Cause(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Byte i is i * 7 + 1 modulo 256, which begins 1, 8, 15 and repeats only after 256 bytes. A lost
// or doubled piece whose length is not a multiple of 256, such as 1000 bytes, therefore shifts
// what follows and shows in a comparison.
QByteArray Pattern(qsizetype size) {
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + 1);
    return b;
}

class SafeFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths under a
    // directory that was never made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QByteArray Read(const QString& name) const {
        QFile f(Path(name));
        // The marker text keeps a missing file apart from an empty one, which matters where a test
        // expects no bytes at all.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void Put(const QString& name, const QByteArray& bytes) {
        // QFile buffers what it is given; the bytes are in the file once f is destroyed at the
        // return, before the test goes on.
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Hidden and system entries are listed so that a leftover temporary file with a leading dot is
    // seen, and so are links whose target does not exist. Sorting by name lets tests compare
    // against a fixed list.
    QStringList Entries(const QString& sub = {}) const {
        return QDir(sub.isEmpty() ? dir.path() : Path(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static mode_t Mode(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions with the set-id and sticky
        // bits. As stat follows links, the mode is that of the file a link leads to.
        return st.st_mode & 07777;
    }

    QTemporaryDir dir;
};

TEST_F(SafeFileTest, NewAndReplacedFilesHoldExactlyTheBytes) {
    const QByteArray bigger = Pattern(300000);
    const struct {
        const char* what;
        QByteArray bytes;
    } writes[] = {{"a new file", "first"}, {"a longer one over it", bigger}, {"a shorter one", "x"}, {"nothing", {}}};
    // The writes build on each other in one file: it is made, grows to 300000 bytes, shrinks to 1
    // and ends empty. The shrinking steps would show a tail of the older contents, and the listing
    // would show a temporary file left behind.
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const plat::WriteOutcome out = plat::WriteFileSafely(Path("doc.tpg"), w.bytes);
        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.error.isEmpty());
        EXPECT_EQ(Read("doc.tpg"), w.bytes);
        EXPECT_EQ(Entries(), QStringList{"doc.tpg"});
    }
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    Put("kept", "old");
    // Mode 0640 is neither the 0600 of a private temporary file nor the 0644 a new file gets
    // below, so it can only have come from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("kept")).constData(), 0640), 0);
    ASSERT_TRUE(plat::WriteFileSafely(Path("kept"), QByteArray("new")).ok);
    EXPECT_EQ(Mode(Path("kept")), mode_t(0640));

    // The umask belongs to the whole process, so the old value is put back after the write. With
    // 022 in force a new file gets 0666 less 022, which is 0644.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(plat::WriteFileSafely(Path("fresh"), QByteArray("new")).ok);
    ::umask(mask);
    EXPECT_EQ(Mode(Path("fresh")), mode_t(0644)) << "not the temporary file's 0600";
}

TEST_F(SafeFileTest, ASymbolicLinkIsWrittenThroughAndStays) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    Put("real/target.tpg", "old");
    // A relative link to a relative link, from another directory.
    ASSERT_EQ(::symlink("real/target.tpg", QFile::encodeName(Path("inner")).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("links"));
    ASSERT_EQ(::symlink("../inner", QFile::encodeName(Path("links/doc.tpg")).constData()), 0);

    // Each relative link counts from the directory that holds it: links/doc.tpg leads to inner one
    // level up, and that leads to real/target.tpg. Renaming a new file over the path as given
    // would replace the first link with a plain file, hence the checks that both links are still
    // links.
    ASSERT_TRUE(plat::WriteFileSafely(Path("links/doc.tpg"), QByteArray("new bytes")).ok);
    EXPECT_TRUE(QFileInfo(Path("links/doc.tpg")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("inner")).isSymLink());
    EXPECT_EQ(Read("real/target.tpg"), "new bytes");
    EXPECT_EQ(Entries("real"), QStringList{"target.tpg"});
    EXPECT_EQ(Entries("links"), QStringList{"doc.tpg"});

    // A link to a file not made yet makes that file.
    ASSERT_EQ(::symlink("real/later.tpg", QFile::encodeName(Path("dangling")).constData()), 0);
    ASSERT_TRUE(plat::WriteFileSafely(Path("dangling"), QByteArray("made")).ok);
    EXPECT_TRUE(QFileInfo(Path("dangling")).isSymLink());
    EXPECT_EQ(Read("real/later.tpg"), "made");
}

TEST_F(SafeFileTest, ShortAndInterruptedWritesAreCarriedOn) {
    int calls = 0;
    bool syncInterrupted = false;
    // The callbacks use calls and syncInterrupted by reference, so both are declared before the
    // device and outlive it. Every third write is interrupted, and the others take at most 1000
    // bytes.
    plat::ScopedFileDeviceCalls device({[&](int fd, const void* data, std::size_t size) -> ssize_t {
                                            if (++calls % 3 == 0) {
                                                errno = EINTR;
                                                return -1;
                                            }
                                            return ::write(fd, data, std::min<std::size_t>(size, 1000));
                                        },
                                        [&](int fd) {
                                            if (!syncInterrupted) {
                                                syncInterrupted = true;
                                                errno = EINTR;
                                                return -1;
                                            }
                                            return ::fsync(fd);
                                        }});
    const QByteArray bytes = Pattern(10500);
    ASSERT_TRUE(plat::WriteFileSafely(Path("doc"), bytes).ok);
    EXPECT_EQ(Read("doc"), bytes);
    // At 1000 bytes a time 10500 bytes need 11 successful writes. With every third call
    // interrupted the eleventh success is call 16, so a count above 11 shows that interruptions
    // were met and passed.
    EXPECT_GT(calls, 11);
}

// Each way a write can fail: the old file stays byte for byte, nothing else is left in its
// directory, and the reason given is the system's.
TEST_F(SafeFileTest, AFailedWriteLeavesTheOldFileAndNamesTheCause) {
    const QByteArray old = Pattern(5000);
    // Taking the last 8000 of 9000 bytes makes the new contents differ from the old at once: the
    // first byte is 89, not 1. Pattern(8000) would begin with the same 5000 bytes as the old file
    // and hide a partial overwrite.
    const QByteArray fresh = Pattern(9000).right(8000);
    for (const FullDisk kind : {FullDisk::Mounted, FullDisk::Injected}) {
        SCOPED_TRACE(testsupport::FullDiskName(kind));
        FullVolume volume(kind);
        volume.Put("doc.tpg", old);
        volume.Fill(100);
        const plat::WriteOutcome out = plat::WriteFileSafely(volume.filePath("doc.tpg"), fresh);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, FullVolume::NoSpace());
        EXPECT_EQ(volume.Read("doc.tpg"), old);
        EXPECT_EQ(volume.Entries(), QStringList{"doc.tpg"});
    }

    const struct {
        const char* what;
        int error;                 // what the device answers; 0: the real device
        const char* target;        // under the test's directory
        int expected;
    } cases[] = {
        {"the device fails at the sync", EIO, "doc.tpg", EIO},
        {"the device fails a write", EFBIG, "doc.tpg", EFBIG},
        {"the directory is missing", 0, "missing/doc.tpg", ENOENT},
        {"the name is a directory", 0, "sub", EISDIR},
        {"the name ends in a slash", 0, "sub/", EISDIR},
        {"a directory on the way is a file", 0, "doc.tpg/x", ENOTDIR},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    Put("doc.tpg", old);
    // The cases share one directory, set up once, because each failure must leave it as it found
    // it. A case that changed something would upset those after it too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int error = c.error;
        // EIO doubles as the sign that the sync is to fail, so in that case the writes go through
        // to the real file first. Another nonzero error fails at the first write, and 0 leaves
        // both calls real.
        const bool atSync = c.error == EIO;
        plat::ScopedFileDeviceCalls device(
            {[&](int fd, const void* data, std::size_t size) -> ssize_t {
                 if (error && !atSync) {
                     errno = error;
                     return -1;
                 }
                 return ::write(fd, data, size);
             },
             [&](int fd) {
                 if (atSync) {
                     errno = error;
                     return -1;
                 }
                 return ::fsync(fd);
             }});
        const plat::WriteOutcome out = plat::WriteFileSafely(Path(c.target), fresh);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, Cause(c.expected));
        EXPECT_EQ(Read("doc.tpg"), old);
        // The list would also show a directory named missing, had the write made one to reach its
        // target.
        EXPECT_EQ(Entries(), (QStringList{"doc.tpg", "sub"}));
        // A target of sub or sub/ could draw a temporary file into that directory, which the
        // listing above does not look into.
        EXPECT_TRUE(Entries("sub").isEmpty());
    }
}

TEST_F(SafeFileTest, ALoopOfLinksIsRefused) {
    // Creating a link does not need its target to exist, so a can point to b before b is made.
    // Following them goes round without end unless the steps are limited.
    ASSERT_EQ(::symlink("b", QFile::encodeName(Path("a")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(Path("b")).constData()), 0);
    const plat::WriteOutcome out = plat::WriteFileSafely(Path("a"), QByteArray("x"));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, Cause(ELOOP));
    EXPECT_EQ(Entries(), (QStringList{"a", "b"}));
}

}  // namespace
