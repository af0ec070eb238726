#include "platform/safe_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

namespace {

const FileDeviceCalls* g_calls = nullptr;

// Links are followed as far as the kernel itself would follow them.
constexpr int kMaxLinkHops = 40;
// The temporary name is the file's own name with a dot before and six letters after; a
// long name is shortened for it so that the temporary one still fits a directory entry.
constexpr qsizetype kMaxTempStem = 200;
// Each write asks for at most this much, well inside what one write(2) can report.
constexpr std::size_t kMaxChunk = std::size_t(1) << 30;

WriteOutcome Failed(int error) { return {false, QString::fromLocal8Bit(std::strerror(error))}; }

ssize_t DeviceWrite(int fd, const void* data, std::size_t size) {
    if (g_calls && g_calls->write) return g_calls->write(fd, data, size);
    return ::write(fd, data, size);
}

int DeviceSync(int fd) {
    if (g_calls && g_calls->sync) return g_calls->sync(fd);
    return ::fsync(fd);
}

// The directory part of a path and its last name.
QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArray(".");
    if (slash == 0) return QByteArray("/");
    return path.left(slash);
}

QByteArray LastNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Follows path through its symbolic links to the file a write should replace; a path
// that names nothing yet is its own target. Gives 0 or the errno that stopped it.
int FollowLinks(QByteArray& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= sizeof buffer) return ENAMETOOLONG;
        QByteArray target(buffer, n);
        if (target.isEmpty()) return ENOENT;
        if (!target.startsWith('/')) target = DirectoryOf(path) + '/' + target;
        path = target;
    }
    return ELOOP;
}

// The rename is only lasting once the directory's entry is on the device. The new file
// already stands under its name by then, so a failure here is no failure of the write.
void SyncDirectory(const QByteArray& dir) {
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// The temporary file takes the old file's permission bits and owner, so that replacing
// the file does not change who may read it. Where that is not allowed the file keeps
// what the process gives new files; that is no reason to refuse the write.
void TakeOwnerAndMode(int fd, const struct stat* old) {
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
        return;
    }
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Only the superuser may give a file away; anyone else keeps it as their own.
        }
    }
    (void)::fchmod(fd, old->st_mode & 07777);
}

}  // namespace

WriteOutcome WriteFileSafely(const QString& path, std::span<const std::uint8_t> bytes) {
    if (path.isEmpty()) return Failed(ENOENT);
    QByteArray target = QFile::encodeName(path);
    if (const int error = FollowLinks(target)) return Failed(error);
    const QByteArray dir = DirectoryOf(target);
    const QByteArray name = LastNameOf(target);
    if (name.isEmpty() || name == "." || name == "..") return Failed(EISDIR);

    struct stat old {};
    bool exists = false;
    if (::stat(target.constData(), &old) == 0) {
        exists = true;
        if (S_ISDIR(old.st_mode)) return Failed(EISDIR);
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return Failed(errno);
    } else if (errno != ENOENT) {
        return Failed(errno);
    }

    QByteArray temp = dir + "/." + name.left(kMaxTempStem) + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Failed(errno);
    // Every failure from here on takes its errno first; closing and removing the
    // temporary file would overwrite it.
    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.constData());
        return Failed(error);
    };

    TakeOwnerAndMode(fd, exists ? &old : nullptr);

    const auto* data = reinterpret_cast<const char*>(bytes.data());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = DeviceWrite(fd, data + done, std::min(bytes.size() - done, kMaxChunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        // A regular file that takes nothing of a write has no room left for it.
        if (n == 0) return abandon(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    while (DeviceSync(fd) != 0) {
        if (errno != EINTR) return abandon(errno);
    }
    const int closing = ::close(fd);
    fd = -1;
    // Linux releases the descriptor even when close is interrupted, and the data was
    // synced already.
    if (closing != 0 && errno != EINTR) return abandon(errno);
    if (::rename(temp.constData(), target.constData()) != 0) return abandon(errno);
    SyncDirectory(dir);
    return {true, {}};
}

WriteOutcome WriteFileSafely(const QString& path, const QByteArray& bytes) {
    return WriteFileSafely(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                              static_cast<std::size_t>(bytes.size())));
}

ScopedFileDeviceCalls::ScopedFileDeviceCalls(FileDeviceCalls calls) : calls_(std::move(calls)), previous_(g_calls) {
    g_calls = &calls_;
}

ScopedFileDeviceCalls::~ScopedFileDeviceCalls() { g_calls = previous_; }

}  // namespace plat
