// sdbtool: looks into a figure store ("mygraphs.sdb") without changing it.
//   sdbtool list FILE          编号<TAB>名称 per row
//   sdbtool compile FILE ID    the figure's drawing program in hexadecimal
//   sdbtool export FILE ID     the figure's byte-set text constant
// Exit codes: 0 done, 1 no figure with that 编号, 2 usage, or a file that is not a store or
// cannot be read, 3 a store that another program holds locked (worth trying again later).

#include "designer/custom/compiler.h"
#include "designer/custom/figure_store.h"
#include "designer/custom/step_blob.h"
#include "platform/gbk.h"

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kInUse = 3;

// Prints the message and hands back the exit code, so that main can report and leave in one return
// statement.
int InUse(const char* file) {
    std::fprintf(stderr, "sdbtool: %s is in use by another program; try again later\n", file);
    return kInUse;
}

int Unreadable(const char* file) {
    std::fprintf(stderr, "sdbtool: cannot read the figures of %s\n", file);
    return 2;
}

int Usage() {
    std::fputs("usage: sdbtool list FILE\n"
               "       sdbtool compile FILE ID\n"
               "       sdbtool export FILE ID\n",
               stderr);
    return 2;
}

// Accepts a whole decimal number and nothing after it: "12x" stops at the x and is refused. The
// empty string needs its own check, because strtoll would leave end on the terminating zero and
// the result would pass as 0. A sign or leading blanks are accepted, as strtoll skips them. *id is
// written only on success.
bool ParseId(const char* text, std::int64_t* id) {
    if (!*text) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail. 9223372036854775808 sets ERANGE and is refused.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end) return false;
    *id = v;
    return true;
}

std::string Hex(const plat::Bytes& bytes) {
    std::string out;
    // Holds a space, two digits and the terminating zero.
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The space goes before each byte but the first, so 0x15 0x00 becomes "15 00" with nothing
        // trailing. No bytes give an empty string.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return Usage();
    std::string command = argv[1];
    bool list = command == "list";
    // The argument count must match the command exactly. This and the ID are checked before the
    // store is opened, so a mistyped call does not reach the file.
    if (!(list && argc == 3) && !((command == "compile" || command == "export") && argc == 4)) return Usage();
    std::int64_t id = 0;
    if (!list && !ParseId(argv[3], &id)) return Usage();

    const char* file = argv[2];
    custom::FigureStore store;
    // Every listed result but Ok returns from inside the switch, so the code below it works on an
    // opened store.
    switch (store.Open(QString::fromLocal8Bit(file), custom::FigureStore::Mode::ReadOnly)) {
    case custom::FigureStore::OpenResult::Ok: break;
    case custom::FigureStore::OpenResult::CannotOpen:
        std::fprintf(stderr, "sdbtool: cannot open %s\n", file);
        return 2;
    case custom::FigureStore::OpenResult::NotAStore:
        std::fprintf(stderr, "sdbtool: %s is not a figure store\n", file);
        return 2;
    case custom::FigureStore::OpenResult::NoTable:
        std::fprintf(stderr, "sdbtool: %s has no table %s\n", file, "图形");
        return 2;
    case custom::FigureStore::OpenResult::InUse: return InUse(file);
    case custom::FigureStore::OpenResult::Unreadable: return Unreadable(file);
    }

    if (list) {
        auto rows = store.List();
        // The store can also become locked after Open succeeded, so the reason is asked again
        // here: a lock ends in 3, any other failure in 2.
        if (!rows) return store.lastFailure() == custom::FigureStore::Failure::InUse ? InUse(file) : Unreadable(file);
        for (const custom::FigureRow& r : *rows)
            std::printf("%lld\t%s\n", static_cast<long long>(r.id), plat::GbkToQString(r.name).toUtf8().constData());
        return 0;
    }

    auto data = store.FindFigureData(id);
    // A missing result has three meanings, told apart by lastFailure: locked gives 3, another
    // failure gives 2, and None means the read worked but no figure has this ID, which gives 1.
    // The last case must stay last, or a failed read would be reported as an absent figure.
    if (!data && store.lastFailure() == custom::FigureStore::Failure::InUse) return InUse(file);
    if (!data && store.lastFailure() != custom::FigureStore::Failure::None) return Unreadable(file);
    if (!data) {
        std::fprintf(stderr, "sdbtool: no figure %lld in %s\n", static_cast<long long>(id), file);
        return 1;
    }
    // Both commands compile the stored steps afresh and differ only in how they print the bytes. A
    // step with action 21 shows up in the hexadecimal form as a leading 15.
    plat::Bytes program = custom::CompileSteps(custom::DeserializeSteps(*data));
    if (command == "compile")
        std::printf("%s\n", Hex(program).c_str());
    else
        std::printf("%s\n", custom::FormatByteSetConstant(program).c_str());
    return 0;
}
