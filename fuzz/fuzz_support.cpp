#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QFont>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdlib>

#include "engine/objects/runtime_class.h"

// The font library keeps caches for the life of the process that nobody frees, and now and
// then one of them is no longer reachable when the leak checker looks at exit. Under
// libFuzzer that report ends the process with a "crash" of whatever input is current, which
// between inputs is the empty one: a crash file that replays clean. The tests suppress the
// same library (tests/lsan.supp); the targets carry it themselves so that every way of
// running them agrees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzzsupport {

namespace {

// Qt scales and converts large images on the threads of its global pool, made when work
// comes and ended after half a minute idle. The leak checker suspends every thread when it
// looks, after an input that kept memory and at exit; when a thread is being made or is
// ending at that moment, the checker faults ("Tracer caught signal 11 ... LeakSanitizer has
// encountered a fatal error", with no "ERROR:" line) and libFuzzer files it as a crash of
// the current input, the empty one between inputs: a crash file that replays clean. So the
// pool gets one thread, made here and never ended while fuzzing, and is stopped at exit
// before the checker's last look (registered after the sanitizer's exit handler, this runs
// before it).
void KeepImageThreadsStill() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    QSemaphore started;
    pool->start([&started] { started.release(); });
    started.acquire();
}

void StopImageThreads() { QThreadPool::globalInstance()->waitForDone(); }

}  // namespace

void EnsureApplication() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
        RegisterFigureClasses();
        KeepImageThreadsStill();
        std::atexit(StopImageThreads);
        return a;
    }();
    (void)app;
}

}  // namespace fuzzsupport
