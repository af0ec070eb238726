#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QFont>

#include "engine/objects/runtime_class.h"

// The font library keeps caches for the life of the process that nobody frees, and now and
// then one of them is no longer reachable when the leak checker looks at exit. Under
// libFuzzer that report ends the process with a "crash" of whatever input is current, which
// between inputs is the empty one: a crash file that replays clean. The tests suppress the
// same library (tests/lsan.supp); the targets carry it themselves so that every way of
// running them agrees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The leak checker looks after every input that kept memory, and at exit. With this
// compiler's sanitizer runtime on this C library, its walk over the threads' dynamic TLS
// blocks now and then faults in its tracer ("Tracer caught signal 11 ... LeakSanitizer has
// encountered a fatal error", with no "ERROR:" line); libFuzzer files that as a crash of the
// current input, which at those moments is the empty one: a crash file that replays clean,
// about one in a hundred fuzzing processes. Not following __tls_get_addr leaves that walk
// out; nothing of ours keeps memory in another library's dynamic TLS.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace fuzzsupport {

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
        return a;
    }();
    (void)app;
}

}  // namespace fuzzsupport
