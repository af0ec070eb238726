#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QFont>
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

// Qt scales and converts large images on the threads of its global pool, which stay alive
// for half a minute after their last task. The application object here is never destroyed,
// so nothing stops them before exit, and the leak checker's look at exit has to suspend
// them: when one of them ends its idle wait at that moment, the checker faults ("Tracer
// caught signal 11 ... LeakSanitizer has encountered a fatal error", with no "ERROR:" line),
// and libFuzzer files it as a crash of the current input, the empty one between inputs.
// Stopping the pool first leaves the checker only threads that stay put. Registered after
// the sanitizer's own exit handler, it runs before it.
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
        std::atexit(StopImageThreads);
        return a;
    }();
    (void)app;
}

}  // namespace fuzzsupport
