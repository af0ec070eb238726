// Figure-store files ("mygraphs.sdb") as anyone may hand them over: opened for inspection,
// listed, each figure's steps read and compiled. Reading never changes the file nor leaves
// anything beside it, and each input is done within the store's bounds whatever its schema
// holds.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "designer/custom/compiler.h"
#include "designer/custom/figure_store.h"
#include "designer/custom/step_blob.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    // A folder of its own for each input, so that what one input left there is seen.
    QTemporaryDir dir;
    if (!dir.isValid()) std::abort();
    const QString path = dir.filePath(QString::fromLatin1(custom::kStoreFileName));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
    }
    {
        custom::StoreBounds bounds;
        bounds.lockWait = std::chrono::milliseconds(0);
        custom::FigureStore store;
        if (store.Open(path, custom::FigureStore::Mode::ReadOnly, bounds) == custom::FigureStore::OpenResult::Ok) {
            if (auto rows = store.List()) {
                std::size_t read = 0;
                for (const custom::FigureRow& r : *rows) {
                    if (++read > 8) break;
                    custom::StepList steps = custom::DeserializeSteps(store.ReadFigureData(r.id));
                    if (steps.size() > 16) steps.resize(16);
                    (void)custom::CompileSteps(steps);
                }
            }
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes) std::abort();  // inspection wrote to the file
    if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{QString::fromLatin1(custom::kStoreFileName)})
        std::abort();  // or left a file beside it
    return 0;
}
