#pragma once
// A directory with no room left on its disk, for tests of what a write does when it is
// refused for lack of space.
//
// Where the test may mount file systems (as root, here and in CI) a tmpfs of 64 KiB is
// mounted on the directory and a filler file takes all of its space. Where it may not, the
// directory is an ordinary one and the device under the program's file writes is replaced
// by one that takes a few bytes more and then answers ENOSPC, as a full disk does. Either
// way the case is covered; the log says when the stand-in was used.

#include "platform/safe_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

enum class FullDisk {
    Mounted,   // a real tmpfs, filled up
    Injected,  // an ordinary directory, with a device that runs out of room
};

inline const char* FullDiskName(FullDisk kind) { return kind == FullDisk::Mounted ? "tmpfs" : "injected device"; }

class FullVolume {
public:
    static constexpr const char* kFillerName = "filler";

    explicit FullVolume(FullDisk wanted) {
        EXPECT_TRUE(dir_.isValid());
        if (wanted != FullDisk::Mounted) return;
        const QByteArray at = QFile::encodeName(dir_.path());
        if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0) {
            mounted_ = true;
        } else {
            std::cout << "[   NOTE   ] no tmpfs can be mounted here (" << std::strerror(errno)
                      << "); a device that runs out of room stands in for it\n";
        }
    }

    ~FullVolume() {
        device_.reset();
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }

    FullVolume(const FullVolume&) = delete;
    FullVolume& operator=(const FullVolume&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // A file that is there before the disk fills up.
    void Put(const QString& name, const QByteArray& bytes) {
        QFile f(filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        ASSERT_TRUE(f.flush());
    }

    // Takes the room that is left: on the tmpfs every free block; otherwise the device
    // takes `room` bytes more in all and then refuses.
    void Fill(std::size_t room = 3) {
        if (!mounted_) {
            room_ = room;
            device_.emplace(plat::FileDeviceCalls{
                [this](int fd, const void* data, std::size_t size) -> ssize_t {
                    if (room_ == 0) {
                        errno = ENOSPC;
                        return -1;
                    }
                    const ssize_t n = ::write(fd, data, std::min(size, room_));
                    if (n > 0) room_ -= static_cast<std::size_t>(n);
                    return n;
                },
                {}});
            return;
        }
        const QByteArray filler = QFile::encodeName(filePath(kFillerName));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string block(4096, 'f');
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n >= 0) continue;
            const int error = errno;
            if (error == EINTR) continue;
            ::close(fd);
            ASSERT_EQ(error, ENOSPC) << std::strerror(error);
            return;
        }
    }

    // The directory's entries, hidden ones too, without the filler.
    QStringList Entries() const {
        QStringList names = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                        QDir::Name);
        names.removeAll(QString::fromLatin1(kFillerName));
        return names;
    }

    QByteArray Read(const QString& name) const {
        QFile f(filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // What the system calls the lack of room, as the user is to be told.
    static QString NoSpace() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::size_t room_ = 0;
    std::optional<plat::ScopedFileDeviceCalls> device_;
};

}  // namespace testsupport
