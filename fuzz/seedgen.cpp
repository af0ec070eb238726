// fuzz_seedgen: writes seed inputs for the fuzz targets, one small file per case, into
// OUT/<target>/. Run by hand; the few inputs worth keeping are committed under corpus/.
//   fuzz_seedgen OUT [PICTURE.jpg]
#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/drawing/drawrun.h"
#include "engine/drawing/predefined.h"
#include "engine/objects/cmbobj.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/linegraph.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/richline.h"
#include "engine/objects/simplefigures.h"
#include "engine/unit/canvas_props.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/ui/clipboard.h"
#include "fuzz/fuzz_support.h"
#include "tests/engine/objects/picture_support.h"
#include "tests/platform/metafile_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Root folder of all output. main sets it from the first argument before any generator runs, and
// Write reads it for every file, so nothing may be written earlier.
fs::path g_out;

// Picture files in forms other programs write: a bitmap stored top row first, and a
// placeable metafile whose header's size counts the placeable header as well.
std::vector<std::pair<std::string, plat::Bytes>> ForeignPictureFiles() {
    // The single red pixel at the top left makes the image differ from its own upside-down copy,
    // so reading the rows in the wrong order shows.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    mftest::Wmf wmf;
    wmf.Rec(0x02FC, mftest::Bytes().u16(0).u32(0x0000FF).u16(0)).Rec(0x012D, {0});
    wmf.Rec(0x0104, {7}).Rec(0x041B, {60, 80, 10, 20});  // an XOR pen over a filled rectangle
    const mftest::Bytes foreign = wmf.PlaceableSizedWithItsHeader(0, 0, 100, 100, 96);
    // The names become file names: Pictures and Units add ".bin" to them, while Documents uses
    // only the bytes and puts both files on one page.
    return {{"top-down-bmp", picture_test::TopDownBmp(image)},
            {"wmf-sized-with-placeable", plat::Bytes(foreign.begin(), foreign.end())}};
}

// Makes the target's folder when needed and replaces a file of the same name, so names must be
// unique within a target. Binary mode matters because seeds hold arbitrary bytes that newline
// translation would change.
void Write(const std::string& target, const std::string& name, const plat::Bytes& bytes) {
    fs::create_directories(g_out / target);
    std::ofstream out(g_out / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AddTexts(CBaseCom& figure) {
    // The literals are split on purpose: a hex escape takes every hex digit that follows, so
    // "\x01ab" would be read as one escape. The record is 8 bytes with the compiler's final zero,
    // which is why sizeof is passed and not a string length. Programs writes the same 8 bytes by
    // hand.
    static const char record[] = "\x01" "ab" "\0" "\x02" "c" "\0";
    figure.SetProperty(PROPKEY_TEXTS, record, sizeof record);  // the terminator ends the list
}

// The document and render targets both take the whole input as a document stream with nothing in
// front, so the same bytes serve both.
void WriteDocumentSeed(CViewPageList& list, const std::string& name) {
    const plat::Bytes doc = WriteDocument(list);
    Write("document", name, doc);
    Write("render", name, doc);
}

// Builds a line whose two ends differ. The second end takes kind and the first takes 11 - kind, so
// kind must stay within 0 to 11 or the cast to a byte wraps. For kind 4 the second end is {4, 2,
// 2}, the first is {7, 1, 2} and the line width is 30.
std::unique_ptr<CRichLine> DecoratedLine(CPoint a, CPoint b, int kind, std::uint8_t placement) {
    auto line = std::make_unique<CRichLine>();
    line->buttonPlacement = placement;
    line->SetEndPoints(a, b);
    line->SetEndStyle(LineEnd::Second, {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(kind % 3 + 1), 2});
    line->SetEndStyle(LineEnd::First,
                      {static_cast<std::uint8_t>(11 - kind), 1, static_cast<std::uint8_t>(kind % 3 + 1)});
    line->lineWidth = 10 + 5 * kind;
    return line;
}

// Points are given in the reference size, not in page units, and start at 0, 0 whatever r is. For
// r = {100, 100, 900, 400}, w is 800 and h is 300, so the points are (0,0), (100,300), (200,0),
// (400,300) in a reference width of 400, shown in a rectangle 800 wide.
std::unique_ptr<CLineGraph> Zigzag(CRect r, bool closed) {
    auto p = std::make_unique<CLineGraph>();
    const std::int32_t w = static_cast<std::int32_t>(r.Width()), h = static_cast<std::int32_t>(r.Height());
    p->rect = r;
    p->refWidth = w / 2;  // drawn stretched twice
    p->refHeight = h;
    p->closed = closed ? 1 : 0;
    p->SetPoints({{0, 0}, {w / 8, h}, {w / 4, 0}, {w / 2, h}});
    return p;
}

// Lines of every decoration kind, polylines, and groups nested, stretched, mirrored, turned.
void LinesAndGroups() {
    {
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        // Twelve lines, 120 units apart going down. As kind runs from 0 to 11 each end passes
        // through all twelve styles, in opposite order, while the button placement cycles through
        // 0 to 3.
        for (int kind = 0; kind < 12; ++kind)
            page->AddObject(DecoratedLine({100, 100 + 120 * kind}, {900, 150 + 120 * kind}, kind,
                                          static_cast<std::uint8_t>(kind % 4)));
        WriteDocumentSeed(list, "lines.tpg");
    }
    {
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        page->AddObject(Zigzag({100, 100, 900, 400}, false));
        // Rotation and mirroring must be set before the move below, since the page owns the figure
        // afterwards and the local pointer is empty.
        auto turned = Zigzag({100, 500, 700, 900}, true);
        turned->rotation = 450;
        turned->flags |= OF_MIRROR_V;
        page->AddObject(std::move(turned));
        WriteDocumentSeed(list, "polylines.tpg");
    }
    {
        // The inner group is filled first because it is then moved into the outer group's member
        // list; after that it can no longer be reached through this pointer.
        auto inner = std::make_unique<CCmbObj>();
        std::vector<std::unique_ptr<CBaseCom>> innerMembers;
        innerMembers.push_back(DecoratedLine({0, 0}, {300, 200}, 1, 3));
        innerMembers.push_back(Zigzag({0, 250, 300, 400}, true));
        inner->GroupMembers(std::move(innerMembers));
        std::vector<std::unique_ptr<CBaseCom>> members;
        auto figure = std::make_unique<CRichGraph>(10);
        figure->rect = {400, 0, 700, 300};
        members.push_back(std::move(figure));
        members.push_back(std::move(inner));
        auto group = std::make_unique<CCmbObj>();
        group->GroupMembers(std::move(members));
        // Set after grouping, so that it replaces whatever rectangle the group got from its
        // members. The members' coordinates run from 0 to 700 across and 0 to 400 down, while this
        // is 1400 by 400: twice as wide and equally high.
        group->rect = {100, 100, 1500, 500};  // stretched
        group->rotation = 300;
        group->flags |= OF_MIRROR_H;
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        page->AddObject(std::move(group));
        // A group that never received members, so that the empty member list is also written and
        // read.
        page->AddObject(std::make_unique<CCmbObj>());
        WriteDocumentSeed(list, "groups.tpg");
    }
}

// One document per figure class, each figure turned, mirrored and filled in some way.
void Documents(const plat::Bytes& jpeg) {
    // Wraps one figure in a one-page document and writes it for both stream targets. It overwrites
    // the figure's rectangle and rotation, so callers set only what is special to their case. Only
    // the horizontal zoom is changed here.
    auto one = [](std::unique_ptr<CBaseCom> figure, const std::string& name) {
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        page->zoomX = 1500;
        figure->rect = CRect{10, 20, 400, 300};
        figure->rotation = 300;
        page->AddObject(std::move(figure));
        const plat::Bytes doc = WriteDocument(list);
        Write("document", name, doc);
        Write("render", name, doc);
    };
    one(std::make_unique<CBaseCom>(), "base.tpg");
    {
        auto r = std::make_unique<CRectCom>();
        r->fillKind = FILL_HATCH;
        r->hatchIndex = 3;
        r->shadowDir = 2;
        r->borders = BORDER_TOP | BORDER_LEFT;
        one(std::move(r), "rect-hatch.tpg");
    }
    {
        auto r = std::make_unique<CRectCom>();
        r->fillKind = FILL_GRADIENT;
        r->gradDir = 3;
        // Kept equal to the number of colours listed on the next line.
        r->gradCount = 3;
        r->gradColors = {0xFF0000, 0x00FF00, 0x0000FF};
        r->lineWidth = 40;
        one(std::move(r), "rect-gradient.tpg");
    }
    // Without a picture argument, or when that file cannot be read, jpeg is empty and these two
    // seeds are left out; the remaining documents do not depend on it.
    if (!jpeg.empty()) {
        auto r = std::make_unique<CRectCom>();
        r->fillKind = FILL_PICTURE;
        r->picture.SetFileBytes(jpeg);
        one(std::move(r), "rect-picture.tpg");
        auto p = std::make_unique<CPictureBox>();
        p->picture.SetFileBytes(jpeg);
        p->placement = PP_FIT_CENTRE;
        one(std::move(p), "picturebox.tpg");
    }
    {
        // Pictures on other figures: a drawing whose raster operations read what is under it,
        // stretched and in the middle, and files in the forms other programs write.
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        // Added before the picture boxes so that it lies beneath them and gives their raster
        // operations coloured pixels to read.
        auto under = std::make_unique<CRichGraph>(2);
        under->rect = CRect{10, 20, 400, 300};
        under->fillKind = FILL_COLOR;
        under->fillColor = 0x00FFFF;
        page->AddObject(std::move(under));
        const mftest::Bytes quadrants = mftest::RasterOpQuadrants().Placeable(0, 0, 40, 40, 96);
        for (std::int32_t placement : {PP_STRETCH, PP_MIDDLE}) {
            auto box = std::make_unique<CPictureBox>();
            box->rect = CRect{10 + 200 * placement, 20, 400 + 200 * placement, 300};
            box->placement = placement;
            box->picture.SetFileBytes(plat::Bytes(quadrants.begin(), quadrants.end()));
            page->AddObject(std::move(box));
        }
        // Each file fills its own rectangle, 390 wide with a gap of 60: the first spans 10 to 400,
        // the second 460 to 850.
        int left = 10;
        for (const auto& [name, file] : ForeignPictureFiles()) {
            auto filled = std::make_unique<CRichGraph>(10);
            filled->rect = CRect{left, 400, left + 390, 700};
            left += 450;
            filled->fillKind = FILL_PICTURE;
            filled->picture.SetFileBytes(file);
            page->AddObject(std::move(filled));
        }
        WriteDocumentSeed(list, "pictures-on-figures.tpg");
    }
    // Relies on the graph kinds being consecutive numbers from the rectangle to the ellipse; the
    // number also goes into the file name.
    for (std::int32_t kind = GRAPH_RECTANGLE; kind <= GRAPH_ELLIPSE; ++kind) {
        auto g = std::make_unique<CGraphCom>();
        g->kind = kind;
        one(std::move(g), "graph-" + std::to_string(kind) + ".tpg");
    }
    {
        auto p = std::make_unique<CPCXPictureBox>();
        // One bit per pixel: 16 pixels make 2 bytes a row, and 3 rows make the 6 bytes given.
        p->pcx.SetBits(16, 3, plat::Bytes{0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00});
        one(std::move(p), "pcxbox.tpg");
    }
    {
        auto t = std::make_unique<CNPTextBox>();
        t->lines = {"one", "two"};
        one(std::move(t), "npt.tpg");
    }
    for (int k : {2, 6, 16, 30, 57, 84, 94, 109}) {
        auto g = std::make_unique<CRichGraph>(k);
        g->EnsureOwnProgram();
        AddTexts(*g);
        g->fillKind = FILL_COLOR;
        g->fillColor = 0x80FF80;
        g->flags |= OF_MIRROR_H;
        one(std::move(g), "rich-" + std::to_string(k) + ".tpg");
    }
    {
        // Several classes on two pages.
        CViewPageList list;
        CViewPage* a = list.ResetToOnePage();
        a->AppendFigure(10);
        a->AppendFigure(64);
        a->AddObject(std::make_unique<CGraphCom>());
        CViewPage* b = list.AppendPage();
        b->zoomX = b->zoomY = 3000;
        b->AppendFigure(-1);
        b->AddObject(std::make_unique<CNPTextBox>());
        const plat::Bytes doc = WriteDocument(list);
        Write("document", "mixed.tpg", doc);
        Write("render", "mixed.tpg", doc);
        // The same two-page document is stored again inside a property block, so the canvas_props
        // target starts from a block that carries real content and a current page other than the
        // first default.
        CCanvasProps props;
        props.DocumentContent = doc;
        props.CurrentPage = 1;
        Write("canvas_props", "with-document.bin", props.StoredBlock());
    }
    Write("canvas_props", "defaults.bin", CCanvasProps().StoredBlock());
    LinesAndGroups();
}

// Predefined programs with a rectangle, a rotation and a texts record (the drawprog layout).
void Programs() {
    // The fields must follow the order in which the drawprog target reads them, as nothing in the
    // input marks where one ends. For k = 30 the rectangle is 0, 0, 60, 39, the rotation 1350 and
    // the line width 0.
    for (int k : {0, 2, 10, 16, 19, 30, 57, 61, 84, 94, 109}) {
        const PredefinedFigure* figure = GetPredefinedFigure(k);
        // A number without a predefined figure is passed over, so the list may name one that does
        // not exist.
        if (!figure) continue;
        const auto program = PredefinedProgramBytes(*figure);
        plat::ByteWriter w;
        w.i32(0);
        w.i32(0);
        w.i32(30 + k);
        w.i32(24 + k / 2);
        w.i32(k * 45);
        // The low two bits mirror the figure and the next two choose the mode; both come from k
        // modulo 4. k = 30 gives 2 | 8 = 10, vertical mirroring with mode 2, and k = 19 gives 15,
        // both mirrorings with mode 3. The upper four bits stay zero, so the target's fill kind is
        // 0.
        w.u8(static_cast<std::uint8_t>((k & 3) | ((k % 4) << 2)));
        w.u8(1);
        w.u16(static_cast<std::uint16_t>(k % 5));
        w.i32(-12);
        // This count is the only thing that separates the program from the texts after it; the
        // target takes that many bytes and treats the rest as texts.
        w.u16(static_cast<std::uint16_t>(program.size()));
        w.bytes(plat::Bytes(program.begin(), program.end()));
        w.bytes(plat::Bytes{0x01, 'a', 'b', 0x00, 0x02, 'c', 0x00, 0x00});
        Write("drawprog", "predefined-" + std::to_string(k) + ".bin", w.take());
    }
}

// Picture records (the picture layout: which, placement, zoom, destination, record).
void Pictures(const plat::Bytes& jpeg) {
    // Writes the 26 bytes the picture target reads before the record. It reduces which modulo 3
    // and placement modulo 14, so smaller values arrive unchanged. The last four numbers are
    // edges, not a size: 2, 3, 25, 20 gives a picture 23 wide and 17 high.
    auto header = [](plat::ByteWriter& w, int which, int placement) {
        w.u8(static_cast<std::uint8_t>(which));
        w.u8(static_cast<std::uint8_t>(placement));
        w.i32(1000);
        w.i32(2000);
        w.i32(2);
        w.i32(3);
        w.i32(25);
        w.i32(20);
    };
    // Lets CPic write its own record, so the seed has the form that the target's Serialize call
    // reads back.
    auto picture = [&](const plat::Bytes& file, const std::string& name, int placement) {
        CPic pic;
        pic.SetFileBytes(file);
        plat::ByteWriter w;
        header(w, 0, placement);
        plat::Archive ar(w);
        pic.Serialize(ar);
        Write("picture", name, w.take());
    };
    if (!jpeg.empty())
        for (int placement : {PP_STRETCH, PP_MIDDLE, PP_TILE, PP_FIT_TILE})
            picture(jpeg, "jpeg-" + std::to_string(placement) + ".bin", placement);
    QImage small(5, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    for (const char* format : {"BMP", "ICO"}) {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        // save returns false when Qt has no writer for the format, and then that seed is simply
        // not made.
        if (small.save(&buffer, format))
            picture(plat::Bytes(file.begin(), file.end()), std::string(format) + ".bin", PP_FIT_CENTRE);
    }
    for (const auto& [name, file] : ForeignPictureFiles()) picture(file, name + ".bin", PP_STRETCH);
    {
        CCtPic pic;
        const plat::Colour colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
        for (int direction = 1; direction <= 4; ++direction) {
            // The one object is rendered anew for each direction before it is stored, so each file
            // holds its own gradient.
            pic.RenderGradient(direction, 25, 20, colours, 3);
            plat::ByteWriter w;
            header(w, 1, 0);
            plat::Archive ar(w);
            pic.Serialize(ar);
            Write("picture", "gradient-" + std::to_string(direction) + ".bin", w.take());
        }
    }
    {
        CPCXPic pic;
        // 20 pixels need 3 bytes, yet each row takes 4 here: 8 bytes for 2 rows. This covers rows
        // with padding, unlike the 16-pixel bitmap in Documents.
        pic.SetBits(20, 2, plat::Bytes{0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x12, 0x34});
        plat::ByteWriter w;
        header(w, 2, 0);
        plat::Archive ar(w);
        pic.Serialize(ar);
        Write("picture", "mono.bin", w.take());
    }
}

// Clipboard blocks as the view's own copy writes them: a few figures of mixed classes in
// selection order, and the same block padded with zero bytes as a clipboard may give it back.
void ClipboardBlocks() {
    // A real view is needed because the block is produced by its copy command and then fetched
    // from the clipboard. The application object must therefore exist already.
    CViewWnd view;
    view.Create(nullptr, 1, QRect(0, 0, 200, 150));
    CViewPage* page = view.CurrentPage();
    page->AppendFigure(10);
    page->AppendFigure(-1);
    page->AddObject(std::make_unique<CGraphCom>());
    page->AddObject(std::make_unique<CNPTextBox>());
    // Selects from the last figure to the first, so selection order is the reverse of page order
    // and a block that follows one can be told from the other.
    for (int i = page->ObjectCount() - 1; i >= 0; --i) view.AddToSelection(page->ObjectAt(i), true);
    if (!view.CopySelection()) return;
    const std::optional<plat::Bytes> block = plat::ClipboardViewMark();
    if (!block) return;
    Write("clipboard", "mixed.bin", *block);
    // Padding is done on a copy, after the exact block has been written. The 16 zeros lie beyond
    // the block's real end, so a reader has to find that end from the content.
    plat::Bytes padded = *block;
    padded.resize(padded.size() + 16, 0);
    Write("clipboard", "padded.bin", padded);
}

// The canvas unit made from stored blocks and driven (the canvas_unit layout: block length,
// block, steps), and picture files loaded from disk (the picture_file layout: name form, file).
void Units(const plat::Bytes& jpeg) {
    CViewPageList list;
    CViewPage* a = list.ResetToOnePage();
    a->AppendFigure(10);
    a->AppendFigure(64);
    a->AppendFigure(0);
    auto g = std::make_unique<CRichGraph>(2);
    g->EnsureOwnProgram();
    AddTexts(*g);
    g->rect = CRect{600, 400, 3000, 2600};
    a->AddObject(std::move(g));
    list.AppendPage()->AddObject(std::make_unique<CGraphCom>());
    CCanvasProps props;
    props.DocumentContent = WriteDocument(list);
    const plat::Bytes block = props.StoredBlock();
    // Every operation once, at points spread over the view.
    const std::uint8_t steps[] = {
        0, 40, 40, 0,            // move
        1, 30, 30, 2, 90, 70,    // press, release elsewhere: a drag
        3, 20, 20,               // double click
        4, 2, 50, 50,            // right click, menu item 2
        5, 0x78, 0x00, 50, 50, 0,  // wheel
        6, 1, 6, 0, 6, 3, 6, 2,  // scroll bars to their ends
        7, 2, 1, 0, 0,           // keys
        8, 7, 200, 0, 0, 0,      // display scale 200
        8, 1, 1, 0, 0, 0,        // current page 1
        9, 3,                    // figure count
        10, 120, 90,             // resize
        11,                      // paint
    };
    plat::ByteWriter w;
    // The length comes first so the steps can be found behind the block. It has 16 bits, so the
    // document above has to stay small enough for its block to fit.
    w.u16(static_cast<std::uint16_t>(block.size()));
    w.bytes(block);
    w.bytes(steps, sizeof steps);
    Write("canvas_unit", "driven.bin", w.take());
    plat::ByteWriter none;
    // A zero length means that no block follows, and the same steps start at once.
    none.u16(0);
    none.bytes(steps, sizeof steps);
    Write("canvas_unit", "defaults-driven.bin", none.take());

    // form picks the file name in the picture_file target: 0 is "picture.jpg", 1 is "picture",
    // whose bytes are stored as "picture.jpg" because the loader adds the ending, and 2 is
    // "picture.bmp". The icon and metafile seeds also use 2, so their content does not match their
    // name.
    auto file = [](std::uint8_t form, const plat::Bytes& bytes, const std::string& name) {
        plat::ByteWriter w;
        w.u8(form);
        w.bytes(bytes);
        Write("picture_file", name, w.take());
    };
    if (!jpeg.empty()) {
        file(0, jpeg, "jpeg.bin");
        file(1, jpeg, "no-dot.bin");
    }
    QImage small(5, 3, QImage::Format_RGB32);
    small.fill(Qt::blue);
    for (const char* format : {"BMP", "ICO"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (small.save(&buffer, format)) file(2, plat::Bytes(bytes.begin(), bytes.end()), std::string(format) + ".bin");
    }
    for (const auto& [name, bytes] : ForeignPictureFiles()) file(2, bytes, name + ".bin");
}

// Every figure kind with an adjuster family on a page, some mirrored or turned, behind
// the four drag offsets the adjust target reads first.
void AdjustSeeds() {
    const auto seed = [](const std::string& name, std::int16_t dx0, std::int16_t dy0, std::int16_t dx1,
                         std::int16_t dy1, std::int32_t flags, std::int32_t rotation) {
        CViewPageList list;
        CViewPage* page = list.ResetToOnePage();
        for (int k = 0; k < PREDEFINED_FIGURE_COUNT; ++k) {
            // Figures without an adjuster would give the target nothing to drag.
            if (g_predefinedFigures[k].adjusterHandler == AdjusterHandlerId::None) continue;
            const int i = page->AppendFigure(k);
            CBaseCom* figure = page->ObjectAt(i);
            // A grid with ten kinds to a row, each cell 100 by 70 with gaps of 20. Kind 23 lands
            // in column 3, row 2, at {370, 200, 470, 270}. The place comes from k and not from the
            // page index, so skipped kinds leave holes.
            figure->rect = CRect{10 + (k % 10) * 120, 20 + (k / 10) * 90, 110 + (k % 10) * 120, 90 + (k / 10) * 90};
            figure->flags |= flags;
            figure->rotation = rotation;
            // The cast is unchecked and depends on AppendFigure making a CRichGraph for every
            // predefined kind that has an adjuster.
            static_cast<CRichGraph*>(figure)->EnsureOwnProgram();
        }
        plat::Bytes bytes;
        // Low byte first, as the target's u16 reads them, in the order x, y of the first drag and
        // x, y of the second. -500 is 0xFE0C and becomes 0x0C, 0xFE.
        for (std::int16_t v : {dx0, dy0, dx1, dy1}) {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
        const plat::Bytes doc = WriteDocument(list);
        bytes.insert(bytes.end(), doc.begin(), doc.end());
        Write("adjust", name, bytes);
    };
    seed("plain.bin", 40, -30, -500, 800, 0, 0);
    seed("mirrored.bin", -60, 25, 3000, -3000, OF_MIRROR_H | OF_MIRROR_V, 0);
    // The first drag is zero, so the adjuster is begun and dragged without moving before the
    // second drag shifts it by 70 both ways.
    seed("turned.bin", 0, 0, 70, 70, OF_MIRROR_H, 1350);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seedgen OUT [PICTURE.jpg]\n");
        return 2;
    }
    g_out = argv[1];
    // Must come before the generators: it registers the figure classes and creates the Qt
    // application that images, fonts and the clipboard view rely on.
    fuzzsupport::EnsureApplication();
    plat::Bytes jpeg;
    if (argc > 2) {
        std::ifstream in(argv[2], std::ios::binary);
        // A file that cannot be opened yields no bytes, which has the same effect as giving no
        // picture: the JPEG seeds are skipped and the others are still written.
        jpeg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Documents(jpeg);
    Programs();
    Pictures(jpeg);
    Units(jpeg);
    AdjustSeeds();
    ClipboardBlocks();
    return 0;
}
