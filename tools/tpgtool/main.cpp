// tpgtool: looks into .tpg documents from the command line.
//   tpgtool dump FILE       pages, zooms and every object's base fields and adjusters
//   tpgtool roundtrip FILE  reads and writes the document; exit 0 when the bytes are identical
//   tpgtool render FILE OUT.png [--page N] [--zoom PERMILLE] [--size WxH]
//                           paints a page through the view's own paint path, on white;
//                           without --size the image fits the page's figures at the zoom
//   tpgtool play DOC SCRIPT OUT.tpg [--png OUT.png]
//                           replays mouse and key input on a canvas holding DOC (- for a
//                           new one), prints what the host sees, writes the document after
// Exit codes: 0 success, 1 a partly read document (dump) or different bytes (roundtrip),
// 2 a file that cannot be read or is no document, a bad script line, or a wrong command line.

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>

#include <cerrno>
#include <cstdlib>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/objects/datamanager.h"
#include "engine/view/page.h"
#include "engine/view/render_page.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "platform/safe_file.h"
#include "tools/tpgtool/play.h"

namespace {

// Success also covers a dump or render whose page reading was complete; bytes left over after the
// last page do not change it.
constexpr int kOk = 0;
// Render returns this too when the picture was saved but the document was read only partly, and
// roundtrip returns it when writing back throws.
constexpr int kDiffers = 1;
// Despite the name, this is also the code for an output that cannot be written and for a canvas
// that cannot be made, so a caller sees one code for all the hard failures.
constexpr int kCannotRead = 2;

// Gives back the exit code itself, so a command can end with "return Usage()" at the first bad
// argument. The script commands are listed from the player's own table, which keeps this help in
// step with what the parser accepts.
int Usage() {
    std::fprintf(stderr,
                 "usage: tpgtool dump FILE\n"
                 "       tpgtool roundtrip FILE\n"
                 "       tpgtool render FILE OUT.png [--page N] [--zoom PERMILLE] [--size WxH]\n"
                 "       tpgtool play DOC SCRIPT OUT.tpg [--png OUT.png]\n"
                 "script commands, one a line:\n%s",
                 tpgplay::CommandUsage().c_str());
    return kCannotRead;
}

// errno tells why when this gives nothing (a directory opens but fails to read).
std::optional<plat::Bytes> ReadFile(const char* path) {
    // Binary mode matters because roundtrip compares the bytes exactly. An empty file is a success
    // with no bytes; only a failed open or read gives nullopt.
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return std::nullopt;
    plat::Bytes bytes;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so the stream's error flag has
    // to tell the two apart once the loop is over.
    const bool failed = std::ferror(f);
    // fclose may overwrite errno, so the reason is saved before it and put back for the caller's
    // strerror message.
    const int err = errno;
    std::fclose(f);
    if (failed) {
        errno = err;
        return std::nullopt;
    }
    return bytes;
}

// Names inside a document are GBK while the output is UTF-8, so page and link names pass through
// here before they are printed.
std::string Printable(const std::string& gbk) { return plat::GbkToQString(gbk).toUtf8().toStdString(); }

// Reads FILE into list; on failure prints why and gives false.
bool Load(const char* path, plat::Bytes& bytes, CViewPageList& list, DocumentReadResult& res) {
    std::optional<plat::Bytes> data = ReadFile(path);
    if (!data) {
        std::fprintf(stderr, "tpgtool: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    // The raw bytes stay with the caller beside the parsed list: dump compares their size with the
    // end position, roundtrip compares them whole, and render passes them on.
    bytes = std::move(*data);
    if (!LooksLikeDocument(bytes)) {
        std::fprintf(stderr, "tpgtool: %s is not a document (it does not open with the page list magic)\n", path);
        return false;
    }
    // True from Load means only that the file was read and opens with the magic. Whether all of it
    // was understood is in res, which the callers must check with complete().
    res = ReadDocument(list, bytes);
    return true;
}

// Prints nothing for a complete read, so callers may call it unconditionally. The text goes to
// stderr and leaves the listing on stdout undisturbed.
void ReportPartial(const char* path, const DocumentReadResult& res) {
    if (res.complete()) return;
    std::fprintf(stderr, "tpgtool: %s reads only partly:", path);
    // A stopped page and a bad status are reported independently, so one message can name both. A
    // negative stoppedPage means that no page's objects were cut short.
    if (res.stoppedPage >= 0)
        std::fprintf(stderr, " the objects of page %d end at a record that cannot be read;", res.stoppedPage);
    if (res.status == DocumentReadResult::EndOfData)
        std::fprintf(stderr, " the data ends too early;");
    else if (res.status == DocumentReadResult::Malformed)
        std::fprintf(stderr, " malformed data;");
    std::fprintf(stderr, " reading ended at byte %zu\n", res.endPosition);
}

int Dump(const char* path) {
    plat::Bytes bytes;
    CViewPageList list;
    DocumentReadResult res;
    if (!Load(path, bytes, list, res)) return kCannotRead;

    std::printf("%s: %zu bytes, %d pages\n", path, bytes.size(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const CViewPage* page = list.PageAt(i);
        std::printf("page %d \"%s\": zoom %" PRId32 "/%" PRId32, i, Printable(page->pageName).c_str(), page->zoomX,
                    page->zoomY);
        // The stored zoom and the one used for showing can differ; the second pair is printed only
        // when at least one axis does.
        if (page->EffectiveZoomX() != page->zoomX || page->EffectiveZoomY() != page->zoomY)
            std::printf(" (shown at %" PRId32 "/%" PRId32 ")", page->EffectiveZoomX(), page->EffectiveZoomY());
        std::printf(", %d objects\n", page->ObjectCount());
        for (int j = 0; j < page->ObjectCount(); ++j) {
            const CBaseCom* o = page->ObjectAt(j);
            std::printf("  #%d %s type %d rect (%" PRId32 ",%" PRId32 ")-(%" PRId32 ",%" PRId32 ") layer %" PRId32
                        " rotation %" PRId32 " flags 0x%08" PRIX32,
                        j, o->GetRuntimeClass()->className, o->TypeCode(), o->rect.left, o->rect.top, o->rect.right,
                        o->rect.bottom, o->layer, o->rotation, static_cast<std::uint32_t>(o->flags));
            if (!o->linkName.empty()) std::printf(" link \"%s\"", Printable(o->linkName).c_str());
            std::printf("\n");
            // The figure's own adjusters: where a reshaping left them.
            std::uint16_t n = 0;
            // A null result means that the object carries no adjusters of its own, and the line is
            // then left out. Otherwise n receives the length of the data that words points at.
            if (const std::uint8_t* words = o->GetProperty(PROPKEY_ADJUSTERS, &n)) {
                std::printf("    adjusters");
                // Testing the end of the record, not its start, keeps the decoder inside the data:
                // with n at two records plus one byte, two adjusters are printed and the odd byte
                // is ignored.
                for (std::uint16_t at = 0; at + ADJUSTER_SIZE <= n; at += ADJUSTER_SIZE) {
                    const AdjusterFields a = DecodeAdjusterWords(words + at);
                    std::printf(" (%" PRId32 ",%" PRId32 ") kind %d", a.pos.x, a.pos.y, a.kind);
                }
                std::printf("\n");
            }
        }
    }
    // Leftover bytes mean something only after a complete read. When reading broke off,
    // endPosition is the place of the break, and ReportPartial prints it instead.
    if (res.complete() && res.endPosition < bytes.size())
        std::printf("%zu bytes after the last page are not part of the document\n", bytes.size() - res.endPosition);
    ReportPartial(path, res);
    return res.complete() ? kOk : kDiffers;
}

int Roundtrip(const char* path) {
    plat::Bytes bytes;
    CViewPageList list;
    DocumentReadResult res;
    if (!Load(path, bytes, list, res)) return kCannotRead;
    // A partly read document is reported but still written back and compared, so the position of
    // the first difference is printed for it as well.
    ReportPartial(path, res);

    plat::Bytes written;
    try {
        written = WriteDocument(list);
    } catch (const plat::ArchiveException& e) {
        std::fprintf(stderr, "tpgtool: writing %s back failed: %s\n", path, e.what());
        return kDiffers;
    }
    if (written == bytes) {
        std::printf("%s: identical (%zu bytes)\n", path, bytes.size());
        return kOk;
    }
    // Counts the equal leading bytes. If one side is merely shorter, the count stops at its
    // length: 100 bytes read and 90 equal bytes written give a first difference at byte 90.
    std::size_t at = 0;
    while (at < bytes.size() && at < written.size() && bytes[at] == written[at]) ++at;
    std::printf("%s: differ: read %zu bytes, wrote %zu; first difference at byte %zu\n", path, bytes.size(),
                written.size(), at);
    return kDiffers;
}

// Accepts a whole decimal number within low..high and leaves out untouched otherwise. "12a" fails
// because end stops at the 'a', and an empty text fails because end never moves.
bool ParseInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so a value left
    // by an earlier call would make a good number look bad.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// A zoom in per mille as a percentage: 300 is "30%", 1234 "123.4%".
std::string Percent(int perMille) {
    std::string s = std::to_string(perMille / 10);
    if (perMille % 10 != 0) s += "." + std::to_string(std::abs(perMille % 10));
    return s + "%";
}

int Render(int argc, char** argv) {
    if (argc < 4) return Usage();
    const char* path = argv[2];
    const char* out = argv[3];
    long page = 0, zoom = 0, width = 0, height = 0;
    bool zoomGiven = false, sizeGiven = false;
    // Options come as name and value pairs, hence the step of two; a name without its value ends
    // in the usage text. A repeated option overrides the earlier one.
    for (int i = 4; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (option == "--page") {
            // The document is not loaded yet, so this bounds the number only enough for the later
            // cast to int; it does not check that the page exists.
            if (!ParseInt(value, 0, 1 << 20, page)) return Usage();
        } else if (option == "--zoom") {
            if (!ParseInt(value, 1, 100000, zoom)) return Usage();
            zoomGiven = true;
        } else if (option == "--size") {
            // Splits at the first 'x': "800x600" gives "800" and "600". A second 'x' stays in the
            // height's text and makes ParseInt refuse it.
            const char* x = std::strchr(value, 'x');
            if (!x) return Usage();
            const std::string w(value, x);
            if (!ParseInt(w.c_str(), 1, 16384, width) || !ParseInt(x + 1, 1, 16384, height)) return Usage();
            sizeGiven = true;
        } else {
            return Usage();
        }
    }

    plat::Bytes bytes;
    CViewPageList list;
    DocumentReadResult res;
    // This reading serves the error messages and the exit code; the rendering below is given the
    // raw bytes, not this list.
    if (!Load(path, bytes, list, res)) return kCannotRead;
    ReportPartial(path, res);

    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value from the environment wins, which lets the tool run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Shows Qt only the program name, so it does not try to interpret the tool's options.
    // QApplication keeps a reference to this variable, which therefore must live as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Gives Qt a replacement family to use where 宋体 is not installed.
    QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));

    PageRenderRequest request;
    request.page = static_cast<int>(page);
    // Zoom and size are set only when given; otherwise the request keeps its own defaults.
    if (zoomGiven) request.zoom = static_cast<int>(zoom);
    if (sizeGiven) request.size = QSize(static_cast<int>(width), static_cast<int>(height));
    const PageRenderResult rendered = RenderDocumentPage(bytes, request);
    if (rendered.image.isNull()) {
        std::fprintf(stderr, "tpgtool: %s: %s\n", path, rendered.error.toLocal8Bit().constData());
        return kCannotRead;
    }
    if (!plat::SavePngFast(rendered.image, QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "tpgtool: cannot write %s\n", out);
        return kCannotRead;
    }
    // One percentage is enough when both axes agree, as in "30%"; otherwise both are shown, as in
    // "30% x 45%".
    const std::string zoomText = rendered.zoomX == rendered.zoomY
                                     ? Percent(rendered.zoomX)
                                     : Percent(rendered.zoomX) + " x " + Percent(rendered.zoomY);
    std::printf("%s: page %ld at zoom %s, %dx%d pixels\n", out, page, zoomText.c_str(), rendered.image.width(),
                rendered.image.height());
    return res.complete() ? kOk : kDiffers;
}

// A played document replaces its output file only once it is whole on the disk.
plat::WriteOutcome WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    return plat::WriteFileSafely(QFile::decodeName(path), bytes);
}

int Play(int argc, char** argv) {
    // Five arguments are the plain form and seven the one with a picture, where --png must be the
    // sixth word; it is not accepted in front of the other arguments.
    if (argc != 5 && !(argc == 7 && std::string(argv[5]) == "--png")) return Usage();
    const char* docPath = argv[2];
    const char* scriptPath = argv[3];
    const char* outPath = argv[4];
    const char* pngPath = argc == 7 ? argv[6] : nullptr;

    plat::Bytes document;
    // For "-" the document stays empty, which the player takes as the request for a new one.
    if (std::string(docPath) != "-") {
        std::optional<plat::Bytes> data = ReadFile(docPath);
        if (!data) {
            std::fprintf(stderr, "tpgtool: cannot read %s: %s\n", docPath, std::strerror(errno));
            return kCannotRead;
        }
        if (!LooksLikeDocument(*data)) {
            std::fprintf(stderr, "tpgtool: %s is not a document (it does not open with the page list magic)\n", docPath);
            return kCannotRead;
        }
        // Read only to learn whether the document is complete; the list is then dropped and the
        // bytes go to the player. Unlike dump and render, play refuses a partly read document.
        CViewPageList probe;
        DocumentReadResult res = ReadDocument(probe, *data);
        if (!res.complete()) {
            ReportPartial(docPath, res);
            return kCannotRead;
        }
        document = std::move(*data);
    }
    std::optional<plat::Bytes> scriptBytes = ReadFile(scriptPath);
    if (!scriptBytes) {
        std::fprintf(stderr, "tpgtool: cannot read %s: %s\n", scriptPath, std::strerror(errno));
        return kCannotRead;
    }
    // The whole script is checked before Qt starts, so a mistake in its last line stops the run
    // before the first command has had any effect.
    const tpgplay::Script script = tpgplay::ParseScript(std::string(scriptBytes->begin(), scriptBytes->end()));
    if (!script.error.empty()) {
        std::fprintf(stderr, "tpgtool: %s: %s\n", scriptPath, script.error.c_str());
        return kCannotRead;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
    const tpgplay::PlayResult played = tpgplay::Play(document, script, stdout, pngPath);
    // Pushes the recorded events out before a possible error message on stderr, so that the two
    // come in order when they share a terminal or a log.
    std::fflush(stdout);
    // A failed picture also ends here, before the document is written, so the output file is left
    // as it was.
    if (played.exitCode != 0) {
        std::fprintf(stderr, "tpgtool: %s\n", pngPath ? "the canvas or the picture could not be made" : "the canvas could not be made");
        return kCannotRead;
    }
    if (const plat::WriteOutcome written = WriteFile(outPath, played.document); !written) {
        std::fprintf(stderr, "tpgtool: cannot write %s: %s\n", outPath, qPrintable(written.error));
        return kCannotRead;
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    // From here on argv[1] and argv[2] exist. Dump and roundtrip insist on exactly one file, while
    // render and play check their longer command lines themselves.
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "roundtrip" && argc == 3) return Roundtrip(argv[2]);
    if (command == "render") return Render(argc, argv);
    if (command == "play") return Play(argc, argv);
    return Usage();
}
