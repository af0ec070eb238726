// contentedit: opens a canvas document, or the 文档内容 of a canvas unit's stored block, in the
// design-time content editor, and writes it back when the editor is closed with OK. The
// program has no form designer of its own; this is how its maintainers edit such content.
//   contentedit FILE.tpg
//   contentedit --block FILE
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/unit/vgc_design_dialog.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/safe_file.h"

namespace {

// Larger files are no document of ours; they are refused before anything is allocated.
constexpr qint64 kMaxInput = qint64(256) << 20;

bool ReadAll(const QString& path, plat::Bytes& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "contentedit: cannot open %s\n", qPrintable(path));
        return false;
    }
    if (file.size() > kMaxInput) {
        std::fprintf(stderr, "contentedit: %s is too large\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.read(kMaxInput + 1);
    if (bytes.size() > kMaxInput) {
        std::fprintf(stderr, "contentedit: %s is too large\n", qPrintable(path));
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The new bytes replace the file only once all of them are on the disk.
bool WriteAll(const QString& path, const plat::Bytes& bytes) {
    const plat::WriteOutcome written = plat::WriteFileSafely(path, bytes);
    if (!written) {
        std::fprintf(stderr, "contentedit: cannot write %s: %s\n", qPrintable(path), qPrintable(written.error));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool block = argc == 3 && std::strcmp(argv[1], "--block") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !block) {
        std::fprintf(stderr, "usage: contentedit FILE.tpg | contentedit --block FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    plat::Bytes input;
    if (!ReadAll(path, input)) return 1;

    StartCanvasUnit();
    CCanvasWnd unit(0, 0, true);
    if (block) unit.LoadStoredBlock(input.data(), input.size());
    if (!unit.Create(nullptr, 1, QRect(0, 0, 400, 300))) {
        std::fprintf(stderr, "contentedit: cannot make a canvas\n");
        return 1;
    }
    if (block) {
        unit.ApplyAllProperties();
    } else {
        if (!input.empty() && !LooksLikeDocument(input)) {
            std::fprintf(stderr, "contentedit: %s is not a canvas document\n", qPrintable(path));
            return 1;
        }
        unit.SetContent(input.data(), static_cast<std::int32_t>(input.size()));
    }
    // Writing back pages that were read only in part would lose the rest of the file.
    if (unit.LastContentIncomplete() || (block && unit.Props().ContentCutShort())) {
        std::fprintf(stderr, "contentedit: %s could be read only in part; it is left alone\n", qPrintable(path));
        return 1;
    }
    if (!EditCanvasContent(unit)) return 0;  // cancelled: the file is untouched
    plat::Bytes output;
    if (block) {
        output = unit.StoredBlock();
    } else {
        try {
            output = WriteDocument(unit.View()->PageList());
        } catch (const plat::ArchiveException&) {
            std::fprintf(stderr, "contentedit: a figure could not be written; %s is left alone\n", qPrintable(path));
            return 1;
        }
    }
    return WriteAll(path, output) ? 0 : 1;
}
