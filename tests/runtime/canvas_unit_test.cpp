// The canvas unit driven through the runtime host, as the application drives it.

#include "engine/objects/basecom.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/engine/view/doc_bytes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace docbytes;

namespace {

// The GBK bytes of 文档 followed by a digit. The literal is split because a hex escape takes in any
// hex digits that follow, so the digit would otherwise become part of the last byte.
const std::string kDoc1 = "\xCE\xC4\xB5\xB5" "1";
const std::string kDoc2 = "\xCE\xC4\xB5\xB5" "2";

Bytes FirstPage() {
    return Page(kDoc1, {BaseRecord(Record().Rect({10, 10, 110, 110})), BaseRecord(Record().Rect({200, 10, 300, 110}))});
}

Bytes TwoPages() { return List({FirstPage(), Page(kDoc2, {BaseRecord(Record().Rect({5, 5, 60, 60}))})}); }

// The two pages cut inside the second page's header: the list ends with the first page.
Bytes CutInSecondPage() {
    const Bytes doc = TwoPages();
    // A list of just the first page has the same length as the start of the full one up to the
    // second page, so its size is the offset of that page. Ten more bytes end inside the header.
    return Bytes(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(List({FirstPage()}).size() + 10));
}

// Builds a unit's stored data: the content as a byte set (1, its length, the bytes), then 32-bit
// fields. They begin with the back colour, current page, border, scroll switch and scale. Fewer
// fields may be given to get a block that ends early.
Bytes StoredBlock(const Bytes& content, const std::vector<std::int32_t>& fields) {
    return Cat({I32(1), I32(static_cast<std::int32_t>(content.size())), content, [&] {
                    Bytes b;
                    for (std::int32_t f : fields) {
                        Bytes one = I32(f);
                        b.insert(b.end(), one.begin(), one.end());
                    }
                    return b;
                }()});
}

// One event as the form would see it: its number and its first argument, the figure index. The
// comparison lets a test check the whole sequence at once, order included.
struct Raised {
    int event;
    std::int32_t index;
    friend bool operator==(const Raised&, const Raised&) = default;
};

}  // namespace

// Fixture that owns a runtime and a form but no canvas: each test creates its own, since stored
// data and design mode have to be given at creation.
class CanvasUnitTest : public ::testing::Test {
protected:
    static constexpr rt::UnitKey kKey{3, 9};

    void SetUp() override {
        liveFigures = CBaseCom::LiveObjectCount();
        form = std::make_unique<QWidget>();
        form->resize(500, 400);
    }

    void TearDown() override {
        // Destroys any canvases left on the form. Each must report its end to the runtime, or the
        // unit count below stays above zero.
        form.reset();
        EXPECT_EQ(runtime.unitCount(), 0u) << "a unit did not report its end";
        EXPECT_EQ(runtime.allocator().liveBlocks(), 0u) << "runtime blocks leaked";
        EXPECT_EQ(CBaseCom::LiveObjectCount(), liveFigures) << "figures leaked";
    }

    // Creates a canvas of 300 by 200 on the form. The pointer does not own it; the canvas ends
    // with the form or through destroyUnit. The cast gives null if creation failed.
    CCanvasWnd* makeCanvas(const Bytes& stored = {}, bool designMode = false, rt::UnitKey key = kKey) {
        rt::UnitPlacement placement;
        placement.parent = form.get();
        placement.rect = QRect(10, 20, 300, 200);
        placement.designMode = designMode;
        return dynamic_cast<CCanvasWnd*>(runtime.createUnit(CanvasUnitLibrary(), key, placement, stored));
    }

    rt::FigureWindow window(rt::UnitKey key = kKey) { return rt::FigureWindow(runtime, CanvasUnitLibrary(), key); }

    void record(rt::UnitKey key = kKey) {
        // Subscribes to the five figure events, numbered 0 to 4, of one unit. Events raised before
        // this call are not recorded.
        for (int e = 0; e < 5; ++e)
            runtime.on(key, e, [this, e](const rt::Event& ev) { raised.push_back({e, ev.args[0]}); });
    }

    // Queues the event, which the unit sees when the loop runs; Qt then owns and deletes the heap
    // object. Send below delivers at once, so its event can live on the stack.
    static void Post(CCanvasWnd* unit, int code, FigureRef figure) {
        ViewEventRecord r;
        r.figure = figure;
        QCoreApplication::postEvent(unit, new ViewEvent(code, r));
    }
    static void Send(CCanvasWnd* unit, int code, FigureRef figure) {
        ViewEventRecord r;
        r.figure = figure;
        ViewEvent e(code, r);
        QCoreApplication::sendEvent(unit, &e);
    }

    std::size_t liveFigures = 0;
    rt::Runtime runtime;
    std::unique_ptr<QWidget> form;
    // The events in the order in which they were raised, filled by the handlers from record.
    std::vector<Raised> raised;
};

TEST_F(CanvasUnitTest, EntryTableHasSixEntries) {
    // Entries count from 1, so 0 is as much out of range as 7.
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(GetUnitEntry(n), nullptr) << n;
    for (int n : {0, 7, -1, 2000})
        EXPECT_EQ(GetUnitEntry(n), nullptr) << n;
    const UnitLibrary& lib = CanvasUnitLibrary();
    EXPECT_EQ(lib.propertyCount, kCanvasPropertyCount);
    EXPECT_EQ(lib.commandCount, kCanvasCommandCount);
    // The runtime sets a property by its index, so the order of the kinds matters as much as the
    // kinds themselves.
    const UnitPropertyKind expected[] = {UnitPropertyKind::ByteSet, UnitPropertyKind::Int,  UnitPropertyKind::Int,
                                         UnitPropertyKind::Int,     UnitPropertyKind::Colour, UnitPropertyKind::Int,
                                         UnitPropertyKind::Bool,    UnitPropertyKind::Int,  UnitPropertyKind::Bool,
                                         UnitPropertyKind::Bool,    UnitPropertyKind::Bool};
    for (int i = 0; i < kCanvasPropertyCount; ++i)
        EXPECT_EQ(lib.properties[i], expected[i]) << i;
}

TEST_F(CanvasUnitTest, FreshUnitHasDefaultsAndOnePage) {
    CCanvasWnd* unit = makeCanvas();
    ASSERT_NE(unit, nullptr);
    auto w = window();
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_EQ(w.FigureCount(), 0);
    // This value does not name a colour to paint with: as the view check below shows, the view
    // then takes the palette's button colour.
    EXPECT_EQ(w.BackColor(), 0xFF000000u);
    EXPECT_EQ(w.Border(), 3);
    EXPECT_TRUE(w.AllowScroll());
    EXPECT_EQ(w.DisplayScale(), 100);
    EXPECT_TRUE(w.AllowTextEdit());
    EXPECT_TRUE(w.AllowPopupMenu());
    CViewWnd* view = unit->View();
    EXPECT_EQ(view->CurrentPage()->pageName, kDoc1);
    // The page keeps its zoom at ten times the percent, so 100 percent is 1000.
    EXPECT_EQ(view->CurrentPage()->zoomX, 1000);
    EXPECT_EQ(view->BackColor(), plat::FromQColor(unit->palette().color(QPalette::Button)));
    EXPECT_TRUE(view->ScrollBarsOn());
    EXPECT_TRUE(view->TextEditAllowed());
    EXPECT_TRUE(view->PopupMenuAllowed());
    EXPECT_EQ(view->ControlId(), 1);
    // The default border takes 1 pixel from each side, so 300 by 200 leaves 298 by 198.
    EXPECT_EQ(view->geometry(), QRect(1, 1, 298, 198)) << "the view fills the area inside the static edge";
    EXPECT_FALSE(unit->LastContentIncomplete());
}

TEST_F(CanvasUnitTest, StoredBlockIsFortyBytesThenEightyOneAfterReadingTheContent) {
    makeCanvas();
    const Bytes defaults = StoredBlock({}, {static_cast<std::int32_t>(0xFF000000), 0, 3, 1, 100, 1, 1, 1});
    EXPECT_EQ(runtime.storedBlock(kKey), defaults);
    // An 8-byte header for the empty content and eight fields of 4 bytes: 8 + 0 + 32 = 40.
    EXPECT_EQ(runtime.storedBlock(kKey)->size(), 40u);

    // Reading the content also changes the unit: the bytes are kept as its stored content. The
    // block therefore grows by the 41 bytes of the document, from 40 to 81.
    const auto content = window().DocumentContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, List({Page(kDoc1, {})}));
    ASSERT_EQ(content->size(), 41u);
    const auto block = runtime.storedBlock(kKey);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 81u);
    EXPECT_EQ(*block, StoredBlock(*content, {static_cast<std::int32_t>(0xFF000000), 0, 3, 1, 100, 1, 1, 1}));
}

TEST_F(CanvasUnitTest, StoredBlockIsAppliedAtCreation) {
    // Each field differs from its default, so a field that was skipped at creation would show in
    // the checks below.
    const Bytes block = StoredBlock(TwoPages(), {0x00FF00, 1, 5, 0, 250, 0, 0, 0});
    CCanvasWnd* unit = makeCanvas(block);
    ASSERT_NE(unit, nullptr);
    auto w = window();
    EXPECT_EQ(w.PageCount(), 2);
    // The stored page 1 is shown, which is why one figure is counted and not the two of the first
    // page.
    EXPECT_EQ(w.CurrentPage(), 1);
    EXPECT_EQ(w.FigureCount(), 1);
    CViewWnd* view = unit->View();
    EXPECT_EQ(view->BackColor(), 0x00FF00u);
    // The stored 250 percent, times ten.
    EXPECT_EQ(view->CurrentPage()->zoomX, 2500);
    EXPECT_EQ(view->CurrentPage()->zoomY, 2500);
    EXPECT_EQ(view->PageList().PageAt(0)->zoomX, 1000) << "only the current page takes the stored scale";
    EXPECT_FALSE(view->ScrollBarsOn());
    EXPECT_FALSE(view->TextEditAllowed());
    EXPECT_FALSE(view->PopupMenuAllowed());
    EXPECT_EQ(view->geometry(), QRect(1, 1, 298, 198));
    EXPECT_EQ(runtime.storedBlock(kKey), block) << "the stored block is written back as it came";
}

// Stored content that is not a whole document: the unit starts with the empty page and
// knows the content it was given did not arrive whole.
TEST_F(CanvasUnitTest, DamagedStoredContent) {
    const Bytes doc = TwoPages();
    struct Case {
        const char* name;
        Bytes block;
        int pages;
        bool incomplete;
    };
    Bytes cut = StoredBlock(doc, {});
    // Without fields the content ends the block, so dropping one byte leaves a length field that
    // claims one byte more than there is.
    cut.resize(cut.size() - 1);
    Bytes notDocument = StoredBlock(Str("not a document"), {0, 0, 3, 1, 100, 1, 1, 1});
    Bytes partly = StoredBlock(CutInSecondPage(), {});
    const Case cases[] = {
        {"content runs past the data", cut, 1, true},
        {"content without the magic", notDocument, 0, true},
        {"document cut inside its second page", partly, 1, true},
        {"whole document", StoredBlock(doc, {}), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvasWnd* unit = makeCanvas(c.block);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(window().PageCount(), c.pages);
        // Blocks without fields have no stored page and start on page 0. Where no pages were read
        // there is no current page, hence -1.
        EXPECT_EQ(window().CurrentPage(), c.pages > 0 ? 0 : -1);
        EXPECT_EQ(unit->LastContentIncomplete(), c.incomplete);
        // Ends the unit so that the next case can use the same key.
        runtime.destroyUnit(kKey);
    }
}

// Stored content that is no document is read as it is: no pages, no current page, and the
// stored bytes go back into the block unchanged, so nothing the block held is dropped. The
// canvas then works as one read from a valid stream of no pages.
TEST_F(CanvasUnitTest, StoredContentWithoutTheMagicGivesNoPagesAndIsKept) {
    const Bytes block = StoredBlock(Str("not a document"), {0, 0, 3, 1, 100, 1, 1, 1});
    CCanvasWnd* unit = makeCanvas(block);
    ASSERT_NE(unit, nullptr);
    auto w = window();
    EXPECT_EQ(w.PageCount(), 0);
    EXPECT_EQ(w.CurrentPage(), -1);
    EXPECT_EQ(w.FigureCount(), 0);
    // The content goes back byte for byte although it could not be read, so saving a form does not
    // lose it.
    EXPECT_EQ(unit->StoredBlock(), block);
    // Painting has to cope with a view that has no current page.
    unit->View()->viewport()->repaint();
    w.SetCurrentPage(0);
    EXPECT_EQ(w.CurrentPage(), -1);
    // Setting a document afterwards reads as usual.
    EXPECT_EQ(w.AddFigure(), -1);
    w.SetDocumentContent(TwoPages());
    EXPECT_EQ(w.PageCount(), 2);
    EXPECT_EQ(w.CurrentPage(), 0);
    runtime.destroyUnit(kKey);
}

TEST_F(CanvasUnitTest, CurrentPageOutOfRangeLeavesNoPage) {
    makeCanvas(StoredBlock(TwoPages(), {}));
    auto w = window();
    EXPECT_EQ(w.FigureCount(), 2);
    w.SetCurrentPage(5);
    EXPECT_EQ(w.CurrentPage(), -1);
    EXPECT_EQ(w.FigureCount(), 0);
    // The second field holds the page and starts after the 8-byte header, the content and the
    // 4-byte colour. Its lowest byte is 0xFF for -1; the requested 5 is not what gets stored.
    EXPECT_EQ(runtime.storedBlock(kKey)->at(12 + TwoPages().size()), 0xFF) << "stored page -1";
    // Having no current page is not final: the pages are still there and can be chosen again.
    w.SetCurrentPage(1);
    EXPECT_EQ(w.CurrentPage(), 1);
    EXPECT_EQ(w.FigureCount(), 1);
}

TEST_F(CanvasUnitTest, DisplayScale) {
    CCanvasWnd* unit = makeCanvas();
    auto w = window();
    CViewPage* page = unit->View()->CurrentPage();
    // Changes the zoom behind the property's back, so the page and the stored percent disagree
    // until the scale is set.
    page->zoomX = 500;  // as the view's own zoom commands leave it
    page->zoomY = 700;
    w.SetDisplayScale(0);
    EXPECT_EQ(page->zoomX, 1000) << "0 applies the stored percent again";
    EXPECT_EQ(page->zoomY, 1000);
    EXPECT_EQ(w.DisplayScale(), 100);
    w.SetDisplayScale(250);
    EXPECT_EQ(page->zoomX, 2500);
    EXPECT_EQ(page->zoomY, 2500);
    EXPECT_EQ(w.DisplayScale(), 250);
    // A negative scale is ignored: neither the stored percent nor the page changes.
    w.SetDisplayScale(-3);
    EXPECT_EQ(w.DisplayScale(), 250);
    EXPECT_EQ(page->zoomX, 2500);
}

TEST_F(CanvasUnitTest, SwitchesReachTheView) {
    CCanvasWnd* unit = makeCanvas();
    auto w = window();
    CViewWnd* view = unit->View();
    w.SetBackColor(0x0000FF);
    EXPECT_EQ(w.BackColor(), 0x0000FFu);
    EXPECT_EQ(view->BackColor(), 0x0000FFu);
    // Going back to the default value must bring back the palette colour, not leave the last one
    // in place.
    w.SetBackColor(0xFF000000u);
    EXPECT_EQ(view->BackColor(), plat::FromQColor(unit->palette().color(QPalette::Button)));
    w.SetAllowScroll(false);
    EXPECT_FALSE(view->ScrollBarsOn());
    EXPECT_FALSE(w.AllowScroll());
    w.SetAllowTextEdit(false);
    EXPECT_FALSE(view->TextEditAllowed());
    w.SetAllowPopupMenu(false);
    EXPECT_FALSE(view->PopupMenuAllowed());
    EXPECT_FALSE(w.AllowPopupMenu());
    // Read-only and reserved properties take nothing.
    runtime.setIntProperty(kKey, kStandardPropertyCount + 2, 9);
    runtime.setIntProperty(kKey, kStandardPropertyCount + 3, 9);
    runtime.setIntProperty(kKey, kStandardPropertyCount + 8, 0);
    // The page count and the reserved property keep their values, although 9 and 0 were sent to
    // them.
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_EQ(unit->Props().ReservedProperty, 1);
}

TEST_F(CanvasUnitTest, BorderChoices) {
    CCanvasWnd* unit = makeCanvas();
    struct Case {
        int border;
        int width;
    };
    // Pairs of choice and frame width. Choices 9 and -1 are unknown: the property keeps the number
    // as given, but the frame is 0 wide as for choice 0.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 1}, {9, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        window().SetBorder(c.border);
        EXPECT_EQ(window().Border(), c.border);
        // The view gives up the frame width on each side: choice 4 leaves 290 by 190 at (5, 5).
        EXPECT_EQ(unit->View()->geometry(), QRect(0, 0, 300, 200).adjusted(c.width, c.width, -c.width, -c.width));
    }
}

// The frame is the unit's own drawing: the pixels around the view, per choice.
TEST_F(CanvasUnitTest, BorderPixels) {
    CCanvasWnd* unit = makeCanvas();
    const QPalette& pal = unit->palette();
    auto pixels = [&](int border) {
        window().SetBorder(border);
        unit->View()->hide();  // the frame alone
        QImage image(unit->size(), QImage::Format_RGB32);
        // A fill colour that the frame does not use, so a pixel still magenta afterwards was not
        // drawn by the unit.
        image.fill(Qt::magenta);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // magenta inside the frame.
        unit->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        unit->View()->show();
        return image;
    };
    const QRgb dark = pal.color(QPalette::Dark).rgb(), light = pal.color(QPalette::Light).rgb(),
               shadow = pal.color(QPalette::Shadow).rgb(), midlight = pal.color(QPalette::Midlight).rgb(),
               line = pal.color(QPalette::WindowText).rgb(), face = pal.color(QPalette::Button).rgb();
    const QRgb none = QColor(Qt::magenta).rgb();
    {
        // Dark at the top and left, light at the bottom and right. The image is 300 by 200, so 299
        // and 199 are its last column and row. Row 1 is still magenta, so the edge is one pixel
        // wide.
        QImage img = pixels(3);
        EXPECT_EQ(img.pixel(50, 0), dark);
        EXPECT_EQ(img.pixel(0, 50), dark);
        EXPECT_EQ(img.pixel(50, 199), light);
        EXPECT_EQ(img.pixel(299, 50), light);
        EXPECT_EQ(img.pixel(50, 1), none);
    }
    {
        // Two pixels per side. The colours are dark then shadow from the top edge inwards, and
        // light then midlight from the bottom edge.
        QImage img = pixels(1);
        EXPECT_EQ(img.pixel(50, 0), dark);
        EXPECT_EQ(img.pixel(50, 1), shadow);
        EXPECT_EQ(img.pixel(50, 198), midlight);
        EXPECT_EQ(img.pixel(50, 199), light);
        EXPECT_EQ(img.pixel(50, 2), none);
    }
    {
        // From the top: two rows of a raised edge, one of the face colour, two of a sunken edge.
        // That adds up to the width of 5, so row 5 is untouched.
        QImage img = pixels(4);
        EXPECT_EQ(img.pixel(50, 0), midlight);
        EXPECT_EQ(img.pixel(50, 199), shadow);
        EXPECT_EQ(img.pixel(50, 1), light);
        EXPECT_EQ(img.pixel(50, 2), face);
        EXPECT_EQ(img.pixel(50, 3), dark);
        EXPECT_EQ(img.pixel(50, 4), shadow);
        EXPECT_EQ(img.pixel(50, 5), none);
    }
    {
        // A plain line of one colour, the same at the top and in the bottom right corner.
        QImage img = pixels(5);
        EXPECT_EQ(img.pixel(50, 0), line);
        EXPECT_EQ(img.pixel(299, 199), line);
        EXPECT_EQ(img.pixel(50, 1), none);
    }
    EXPECT_EQ(pixels(0).pixel(0, 0), none);
    // The unknown choice draws nothing, just as choice 0 does.
    EXPECT_EQ(pixels(9).pixel(0, 0), none);
}

TEST_F(CanvasUnitTest, SettingTheContent) {
    CCanvasWnd* unit = makeCanvas();
    auto w = window();
    w.SetDocumentContent(TwoPages());
    EXPECT_EQ(w.PageCount(), 2);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_EQ(w.FigureCount(), 2);
    EXPECT_EQ(w.DocumentContent(), TwoPages());
    EXPECT_FALSE(unit->LastContentIncomplete());

    // Three values are shorter than a four-byte magic, and the last begins with DOC_MAGIC, which
    // is not what a content starts with. Unlike a stored block without the magic, which gives no
    // pages, such a value set on a running canvas leaves its document alone.
    for (const Bytes& junk : {Str("xyz"), Str("ab"), Bytes{0xAE, 0xBA, 0xC2}, Cat({U32(DOC_MAGIC), I32(1)})}) {
        w.SetDocumentContent(junk);
        EXPECT_EQ(w.PageCount(), 2) << "a value without the magic changes nothing";
    }

    w.SetCurrentPage(1);
    // Empty content is not treated as a bad value: it gives a new document with one empty page.
    w.SetDocumentContent({});
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_EQ(unit->View()->CurrentPage()->pageName, kDoc1);
    // The shown page is 0 while the stored one is still 1, so the two may differ after the content
    // is set.
    EXPECT_EQ(unit->Props().CurrentPage, 1) << "setting the content leaves the stored page alone";

    // A valid list of no pages is taken at its word and gives none, in contrast to the empty value
    // above.
    w.SetDocumentContent(List({}));
    EXPECT_EQ(w.PageCount(), 0);
    EXPECT_EQ(w.CurrentPage(), -1);
    EXPECT_EQ(w.FigureCount(), 0);
}

// A document that reads only in part keeps what was read, and the canvas says so until it
// is given content that reads whole.
TEST_F(CanvasUnitTest, PartlyReadContentIsKeptAndRemembered) {
    CCanvasWnd* unit = makeCanvas();
    auto w = window();
    const Bytes doc = TwoPages();
    const Bytes unknownRecord =
        List({Page(kDoc1, {BaseRecord(Record().Rect({1, 1, 2, 2})), BaseRecord(Record().Type(12))}), Page(kDoc2, {})});
    Bytes badSecondMagic = doc;
    // The size of a one-page list is the offset at which the second page starts, so this spoils
    // the first byte of that page's magic.
    badSecondMagic[List({FirstPage()}).size()] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
        int pages;
        int figures;
    };
    const Case cases[] = {
        {"unknown record", unknownRecord, 1, 1},
        {"cut short", CutInSecondPage(), 1, 2},
        {"cut inside the last record", Bytes(doc.begin(), doc.end() - 2), 2, 2},
        {"bad page magic", badSecondMagic, 1, 2},
        {"bad first page", Cat({ListRaw(1, {}), U32(0)}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a whole document, so the flag seen below was set by this case and
        // not left over from the last.
        w.SetDocumentContent(doc);
        ASSERT_FALSE(unit->LastContentIncomplete());
        w.SetDocumentContent(c.bytes);
        EXPECT_EQ(w.PageCount(), c.pages);
        EXPECT_EQ(w.CurrentPage(), c.pages ? 0 : -1);
        // Counts the figures of page 0. The unknown record leaves the one read before it, and the
        // case cut in the last record still shows both, as the loss is on the second page.
        EXPECT_EQ(w.FigureCount(), c.figures);
        EXPECT_TRUE(unit->LastContentIncomplete());
        w.DocumentContent();
        EXPECT_TRUE(unit->LastContentIncomplete()) << "reading the content does not make it whole";
    }
    // A new empty document counts as read whole and clears the flag.
    w.SetDocumentContent({});
    EXPECT_FALSE(unit->LastContentIncomplete());
}

// Replacing the pages leaves nothing in the view pointing at a figure of the old ones.
TEST_F(CanvasUnitTest, ReplacingPagesForgetsFiguresOfTheOldOnes) {
    CCanvasWnd* unit = makeCanvas(StoredBlock(TwoPages(), {}));
    // A second canvas under its own key serves as the source for CopyPagesFrom below.
    makeCanvas(StoredBlock(TwoPages(), {}), false, {3, 10});
    auto* other = dynamic_cast<CCanvasWnd*>(runtime.unitWidget({3, 10}));
    ASSERT_NE(other, nullptr);
    CViewWnd* view = unit->View();
    // Leaves the view with two references into the current page: figure 0 in the parked selection
    // and figure 1 in the live one. It needs a page with at least two figures.
    auto prepare = [&] {
        CViewPage* page = view->CurrentPage();
        view->AddToSelection(page->ObjectAt(0), false);
        view->SaveSelection();
        // False replaces the selection, so one figure is selected afterwards and not two.
        view->AddToSelection(page->ObjectAt(1), false);
        ASSERT_EQ(view->Selection().size(), 1u);
    };
    auto check = [&] {
        EXPECT_TRUE(view->Selection().empty());
        EXPECT_EQ(view->CaptureHolder(), nullptr);
        EXPECT_EQ(view->HoveredObject(), nullptr);
        // Restoring on purpose: a parked selection that had survived would now bring back a
        // pointer to a figure of the old pages.
        view->RestoreSelection();
        EXPECT_TRUE(view->Selection().empty()) << "the parked selection was dropped too";
    };
    // Runs through four ways of replacing the pages: a whole document, one read in part, a copy
    // from another canvas and empty content. Each needs its own preparation, because the one
    // before has emptied the selections.
    prepare();
    window().SetDocumentContent(TwoPages());
    check();
    prepare();
    window().SetDocumentContent(CutInSecondPage());
    check();
    prepare();
    ASSERT_TRUE(unit->CopyPagesFrom(other));
    check();
    prepare();
    window().SetDocumentContent({});
    check();
}

TEST_F(CanvasUnitTest, CopyPagesFrom) {
    CCanvasWnd* unit = makeCanvas();
    // The second field makes page 1 current in the source, so that the copy can be seen to take
    // over the current page as well.
    makeCanvas(StoredBlock(TwoPages(), {static_cast<std::int32_t>(0xFF000000), 1}), false, {3, 10});
    auto* other = dynamic_cast<CCanvasWnd*>(runtime.unitWidget({3, 10}));
    // No source means no change: the call fails and the one page stays.
    EXPECT_FALSE(unit->CopyPagesFrom(nullptr));
    EXPECT_EQ(window().PageCount(), 1);
    ASSERT_TRUE(unit->CopyPagesFrom(other));
    EXPECT_EQ(window().PageCount(), 2);
    EXPECT_EQ(window().CurrentPage(), 1);
    EXPECT_EQ(window().DocumentContent(), TwoPages());
    EXPECT_FALSE(unit->LastContentIncomplete());

    // A copy of a document that was read only in part is no more complete than it.
    const Bytes cut = CutInSecondPage();
    // Sets the content on the source canvas itself, so its flag is already set when the pages are
    // copied.
    other->SetContent(cut.data(), static_cast<std::int32_t>(cut.size()));
    ASSERT_TRUE(other->LastContentIncomplete());
    ASSERT_TRUE(unit->CopyPagesFrom(other));
    EXPECT_TRUE(unit->LastContentIncomplete());
    EXPECT_EQ(window().PageCount(), 1);
}

TEST_F(CanvasUnitTest, FigureEventsCarryIndices) {
    CCanvasWnd* unit = makeCanvas(StoredBlock(TwoPages(), {}));
    record();
    CViewPage* page = unit->View()->CurrentPage();
    const FigureRef first = FigureRef::Of(page->ObjectAt(0));
    const FigureRef second = FigureRef::Of(page->ObjectAt(1));
    // Posted in the order move, enter, leave, so the expected list also shows that the queue keeps
    // the order.
    Post(unit, VE_MOVE, second);
    Post(unit, VE_ENTER, second);
    Post(unit, VE_LEAVE, first);
    Post(unit, 6, first);  // no such code
    EXPECT_TRUE(raised.empty()) << "posted events wait for the loop";
    QCoreApplication::processEvents();
    Send(unit, VE_LBUTTONDOWN, first);
    Send(unit, VE_LBUTTONUP, second);
    // Code 0 is no figure event either; like code 6 above, it raises nothing.
    Send(unit, 0, second);
    // Each pair is an event number and a figure index. Move, enter and leave give 0, 1 and 2,
    // button down and up give 3 and 4.
    const std::vector<Raised> expected = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}};
    EXPECT_EQ(raised, expected);
}

TEST_F(CanvasUnitTest, NoEventForAFigureThatIsGone) {
    CCanvasWnd* unit = makeCanvas(StoredBlock(TwoPages(), {}));
    record();
    CViewPage* page = unit->View()->CurrentPage();
    // The references are taken while both figures exist. The serial in them is what later tells a
    // figure from another one at the same address.
    const FigureRef doomed = FigureRef::Of(page->ObjectAt(0));
    const FigureRef kept = FigureRef::Of(page->ObjectAt(1));
    Post(unit, VE_MOVE, doomed);
    Post(unit, VE_MOVE, kept);
    // Detaching hands over the figure and reset destroys it, while events about it are still
    // queued. The other figure moves from index 1 to 0.
    page->DetachObject(0).reset();
    // Another figure at the same address is not the one the event was about.
    Post(unit, VE_ENTER, FigureRef{kept.object, kept.serial + 1});
    QCoreApplication::processEvents();
    // A figure of another page is not on the current one.
    Send(unit, VE_LBUTTONDOWN, FigureRef::Of(unit->View()->PageList().PageAt(1)->ObjectAt(0)));
    // One of four events remains. Its index is 0 although the figure stood at 1 when the event was
    // posted, so the index is worked out on delivery.
    const std::vector<Raised> expected = {{0, 0}};
    EXPECT_EQ(raised, expected) << "only the figure still there, at its new index";
}

TEST_F(CanvasUnitTest, NoEventsInDesignMode) {
    CCanvasWnd* unit = makeCanvas(StoredBlock(TwoPages(), {}), true);
    record();
    // In design mode the view has no one to send figure events to. The events below are given to
    // the unit directly, so the unit must drop them as well.
    EXPECT_EQ(unit->View()->EventTarget(), nullptr);
    const FigureRef figure = FigureRef::Of(unit->View()->CurrentPage()->ObjectAt(0));
    for (int code : {VE_MOVE, VE_ENTER, VE_LEAVE})
        Post(unit, code, figure);
    QCoreApplication::processEvents();
    Send(unit, VE_LBUTTONDOWN, figure);
    Send(unit, VE_LBUTTONUP, figure);
    EXPECT_TRUE(raised.empty());
}

TEST_F(CanvasUnitTest, RuntimeKnowsTheUnitUntilItEnds) {
    CCanvasWnd* unit = makeCanvas();
    EXPECT_EQ(CanvasFromRef(UnitRef{kKey.formId, kKey.unitId}), unit);
    EXPECT_EQ(CanvasFromRef(UnitRef{kKey.formId, 99}), nullptr);
    EXPECT_TRUE(UnitUpdateUI(unit, 0));
    EXPECT_FALSE(UnitUpdateUI(form.get(), 0)) << "a widget that is not a canvas";
    EXPECT_FALSE(UnitGetProperty(nullptr, 0, nullptr));
    // Starts as true, so the false below shows that the cancelled editor wrote to it.
    bool modified = true;
    {
        // The content editor, cancelled: nothing is reported changed.
        plat::ScriptedPrompts prompts;
        plat::ScopedPrompts scope(prompts);
        // Answers the dialog in place of a user; otherwise the call below would wait for input.
        prompts.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });
        EXPECT_EQ(UnitEditContent(unit, 0, &modified), 0);
        EXPECT_FALSE(modified);
        EXPECT_EQ(prompts.dialogs().size(), 1u);
    }
    // Starts as something other than null, so the check below shows that the call cleared it.
    const char* error = "x";
    EXPECT_EQ(UnitSetProperty(unit, 5, UnitPropertyValue{2, nullptr, 0}, &error), 0);
    EXPECT_EQ(error, nullptr);
    // Deletes the widget directly and not through destroyUnit. The runtime must still drop its
    // entry, or a later lookup would return a dangling pointer.
    delete unit;  // its window goes: the unit reports its own end
    EXPECT_EQ(runtime.unitCount(), 0u);
    EXPECT_EQ(CanvasFromRef(UnitRef{kKey.formId, kKey.unitId}), nullptr);
}

TEST_F(CanvasUnitTest, EngineOwnCanvasIsNotReported) {
    makeCanvas();
    {
        // This canvas is created without the runtime, with 0 for both ids, and ends with the
        // scope.
        CCanvasWnd own(0, 0, false);
        ASSERT_TRUE(own.Create(nullptr, 8888, QRect(0, 0, 100, 100)));
        own.ApplyAllProperties();
        EXPECT_EQ(own.View()->PageList().Count(), 1);
    }
    // The one unit left is the canvas made by the runtime at the start of the test.
    EXPECT_EQ(runtime.unitCount(), 1u) << "ending the engine's own canvas told the runtime nothing";
    runtime.destroyUnit(kKey);
}

TEST_F(CanvasUnitTest, RuntimeBlocksComeFromTheRuntime) {
    makeCanvas();
    void* block = AllocateRuntimeBlock(16);
    ASSERT_NE(block, nullptr);
    // The function takes no allocator, so this checks that the block came from the one belonging
    // to this runtime.
    EXPECT_TRUE(runtime.allocator().owns(block));
    EXPECT_EQ(runtime.allocator().liveBlocks(), 1u);
    FreeRuntimeBlock(block);
    FreeRuntimeBlock(nullptr);
    // Freeing null is accepted without being counted as a refused free.
    EXPECT_EQ(runtime.allocator().refusedFrees(), 0u);
    runtime.destroyUnit(kKey);
}

// The whole road: input on the view becomes figure events and the standard events of the
// unit, and the copies the view forwards do not reach the form.
class CanvasInputTest : public CanvasUnitTest {
protected:
    void SetUp() override {
        CanvasUnitTest::SetUp();
        // The form has to be shown for its widgets to count as visible, but nothing needs to
        // appear on the screen.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->show();
        unit = makeCanvas(StoredBlock(TwoPages(), {}));
        // Works off what creating and showing the form left in the queue, so the tests begin with
        // their own input.
        QCoreApplication::processEvents();
    }

    // Turns a point on the page into a viewport pixel. The scroll origin is subtracted first and
    // the zoom conversion follows, so the origin has to be in page units.
    QPoint PixelOf(CPoint page) {
        CViewWnd* view = unit->View();
        const CPoint origin = view->GetScrollOrigin(true);
        CPoint p{page.x - origin.x, page.y - origin.y};
        view->LPtoDP(&p, 1);
        return QPoint(p.x, p.y);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton) {
        // Mouse input of a scroll area arrives at its viewport, so the event is sent there and the
        // position is relative to it.
        QWidget* port = unit->View()->viewport();
        QMouseEvent e(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    }

    CCanvasWnd* unit = nullptr;
};

TEST_F(CanvasInputTest, MouseOverFiguresRaisesFigureEvents) {
    record();
    Mouse(QEvent::MouseMove, PixelOf({250, 60}));
    Mouse(QEvent::MouseMove, PixelOf({60, 60}));
    // A point outside both figures, so the one last hovered is left and no other is entered.
    Mouse(QEvent::MouseMove, PixelOf({1500, 1500}));
    EXPECT_TRUE(raised.empty());
    QCoreApplication::sendPostedEvents();
    // The first point is in figure 1, giving enter and move. The second is in figure 0, giving
    // leave for 1 before enter and move for 0. The third gives just the leave for 0.
    const std::vector<Raised> expected = {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {0, 0}, {2, 0}};
    EXPECT_EQ(raised, expected);
}

TEST_F(CanvasInputTest, HoveredFigureIsForgottenWithItsPage) {
    Mouse(QEvent::MouseMove, PixelOf({60, 60}));
    ASSERT_NE(unit->View()->HoveredObject(), nullptr);
    // Replaces the pages while the events of the mouse move are still queued.
    window().SetDocumentContent(TwoPages());
    EXPECT_EQ(unit->View()->HoveredObject(), nullptr);
    // Recording can start this late because those events have not been delivered yet.
    record();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(raised.empty()) << "the events posted for the old figure are dropped";
}

TEST_F(CanvasInputTest, ForwardedInputBecomesStandardEvents) {
    std::vector<int> keys;
    int doubleClicks = 0;
    runtime.on(kKey, rt::kEventKeyDown, [&](const rt::Event& e) { keys.push_back(e.args[0]); });
    runtime.on(kKey, rt::kEventDoubleClick, [&](const rt::Event&) { ++doubleClicks; });
    // Counts key presses and double clicks that reach the form. Returning false lets them pass on,
    // so watching does not change the outcome.
    struct FormWatch : QObject {
        int input = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonDblClick)
                ++input;
            return false;
        }
    } watch;
    form->installEventFilter(&watch);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(unit->View(), &press);
    // The key has been handled by the view at this point, but the unit's standard event waits for
    // the queue.
    EXPECT_TRUE(keys.empty()) << "the copy is posted, after the view's own handling";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(keys, std::vector<int>{0x41});
    // A spot without a figure, so the clicks concern the canvas alone.
    const QPoint at = PixelOf({1500, 1500});
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(doubleClicks, 1);
    // Neither the key nor the double click got as far as the parent form; they ended at the unit.
    EXPECT_EQ(watch.input, 0);
    // The watcher is a local and ends before the form does.
    form->removeEventFilter(&watch);
}
