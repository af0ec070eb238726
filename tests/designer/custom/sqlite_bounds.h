#pragma once
// What a hostile expression or store may cost, seen from outside: the time a call takes, the
// memory SQLite holds at its peak, and the temporary files it makes.
//
// SQLite unlinks a temporary file as soon as it has opened it, so a folder that "stays empty"
// proves nothing; the watch sees the file being made instead. SQLite reads its temporary folder
// from sqlite3_temp_directory before anything else and the environment only once per process,
// so the watch points that variable at a fresh folder of its own.

#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>

namespace sqlitebounds {

class TempFileWatch {
public:
    TempFileWatch() {
        previous_ = sqlite3_temp_directory;
        const std::string path = dir_.path().toStdString();
        sqlite3_temp_directory = sqlite3_mprintf("%s", path.c_str());
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.c_str(), IN_CREATE);
    }
    ~TempFileWatch() {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = previous_;
        if (fd_ >= 0) close(fd_);
    }
    TempFileWatch(const TempFileWatch&) = delete;
    TempFileWatch& operator=(const TempFileWatch&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    // Files made in the folder since the last call.
    int FilesMade() {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t got = read(fd_, buf, sizeof buf);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + at);
                if (e->mask & IN_CREATE) ++n;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return n;
    }
    std::string path() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
    char* previous_ = nullptr;
    int fd_ = -1;
    int watch_ = -1;
};

// What one call cost: SQLite's peak memory above what it held before, and the temporary
// files made. A call that never ends is ctest's timeout to report.
struct Cost {
    std::int64_t peakBytes = 0;
    int tempFiles = 0;
};

template <typename F>
Cost Measure(TempFileWatch& watch, F&& call) {
    watch.FilesMade();
    const sqlite3_int64 before = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    call();
    Cost c;
    c.peakBytes = sqlite3_memory_highwater(0) - before;
    c.tempFiles = watch.FilesMade();
    return c;
}

inline constexpr std::int64_t kMegabyte = 1024 * 1024;

}  // namespace sqlitebounds
