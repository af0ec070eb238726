#pragma once
// Writing a file the user owns (a document, the settings, an exported program) so that a
// failure never costs the file it was meant to replace. The bytes go to a temporary file
// in the same directory, with no buffer in between, every count checked, and are synced
// to the device; only then does the temporary file take the old one's name. On any
// failure the temporary file is removed, the old file is left exactly as it was, and the
// caller learns the system's own reason ("No space left on device"), read before anything
// else can overwrite it.
//
// A symbolic link is written through: the file it names is replaced and the link stays.
// A file that exists keeps its permission bits (and, where the process may, its owner).
// One the process may not write is refused rather than replaced behind its owner's back.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <sys/types.h>

namespace plat {

struct WriteOutcome {
    bool ok = false;
    // Why the write failed, in the system's words; empty after a success.
    QString error;

    explicit operator bool() const { return ok; }
};

WriteOutcome WriteFileSafely(const QString& path, std::span<const std::uint8_t> bytes);
WriteOutcome WriteFileSafely(const QString& path, const QByteArray& bytes);

// The two calls that move the bytes onto the device, with the meaning (and errno) of
// write(2) and fsync(2). A test puts in calls of its own to stand for a disk that is full
// or fails, where it cannot make one.
struct FileDeviceCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
};

// Installs calls for one scope; the real ones (or the ones installed before) come back
// after it. A call left empty is the real one.
class ScopedFileDeviceCalls {
public:
    explicit ScopedFileDeviceCalls(FileDeviceCalls calls);
    ~ScopedFileDeviceCalls();
    ScopedFileDeviceCalls(const ScopedFileDeviceCalls&) = delete;
    ScopedFileDeviceCalls& operator=(const ScopedFileDeviceCalls&) = delete;

private:
    FileDeviceCalls calls_;
    const FileDeviceCalls* previous_;
};

}  // namespace plat
