// The 32 commands of 图形窗口 and 图形操作接口, called the way the application calls them:
// through the runtime's marshaller, with runtime blocks for every value. Every test ends with
// no runtime block, no figure set and no figure left alive.

#include "engine/objects/richgraph.h"
#include "engine/objects/richline.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/figure_set.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/gbk.h"
#include "runtime/command_call.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"
#include "tests/engine/view/mixed_figures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Returns copies in list order, so a result taken before a command stays comparable after the
// command has changed or removed the figures.
std::vector<CRect> Rects(const CViewPage& page) {
    std::vector<CRect> out;
    for (const auto& o : page.Objects()) out.push_back(o->rect);
    return out;
}

}  // namespace

// The base of the tests below. SetUp builds a form with one canvas on it, the test body drives the
// canvas through short-lived command wrappers, and TearDown destroys the form and compares the
// counters with the values SetUp took. The wrappers are locals of the test body, so they have
// given back their sets and blocks before TearDown counts.
class CanvasCommandTest : public ::testing::Test {
protected:
    static constexpr rt::UnitKey kKey{4, 2};

    void SetUp() override {
        // The two baselines are taken before the canvas exists, so whatever the canvas creates for
        // itself must also be gone at the end. They are compared as differences because the
        // counters are static and other tests in the process share them.
        liveFigures = CBaseCom::LiveObjectCount();
        liveSets = FigureSetTable::LiveCount();
        form = std::make_unique<QWidget>();
        form->resize(500, 400);
        rt::UnitPlacement placement;
        placement.parent = form.get();
        placement.rect = QRect(0, 0, 400, 300);
        // The test keeps a plain pointer that it must never delete. A failed cast gives null, and
        // the assertion then keeps the test body from running on it.
        canvas = dynamic_cast<CCanvasWnd*>(runtime.createUnit(CanvasUnitLibrary(), kKey, placement));
        ASSERT_NE(canvas, nullptr);
        // Shown, so that the view has its real client area.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->show();
        // The clipboard belongs to the whole application, so figures cut by an earlier test could
        // otherwise be pasted in this one.
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override {
        // The form goes first: its canvas still holds figures, which would be counted as leaks
        // below. The runtime is a member of the fixture and is still alive here to be asked for
        // its counters.
        form.reset();
        EXPECT_EQ(runtime.allocator().liveBlocks(), 0u) << "runtime blocks leaked";
        EXPECT_EQ(runtime.allocator().refusedFrees(), 0u);
        EXPECT_EQ(FigureSetTable::LiveCount(), liveSets) << "figure sets leaked";
        EXPECT_EQ(CBaseCom::LiveObjectCount(), liveFigures) << "figures leaked";
    }

    // Makes a new wrapper on each call. The wrapper names the canvas by its key and holds no page
    // or view, so several may be in use at once.
    rt::FigureWindow window() { return rt::FigureWindow(runtime, CanvasUnitLibrary(), kKey); }
    rt::CommandCall call() { return rt::CommandCall(runtime, CanvasUnitLibrary()); }
    CViewWnd* view() { return canvas->View(); }
    CViewPage& page() { return *view()->CurrentPage(); }
    // Looks the figure up in the current page at the moment of the call. After a cut or a delete
    // the same index can mean another figure, and a pointer kept from before may be dead.
    CBaseCom* at(int i) { return page().ObjectAt(i); }

    // Predefined rectangles (kind 3) at the given places.
    void addFigures(std::initializer_list<CRect> rects) {
        rt::FigureWindow w = window();
        for (const CRect& r : rects) {
            const int i = w.AddFigure();
            ASSERT_GE(i, 0);
            // The rectangle is written straight into the figure, in page units, so the starting
            // position does not depend on the commands under test.
            at(i)->rect = r;
        }
    }

    // A line object: neither custom nor predefined.
    CBaseCom* addPlain(CRect r) {
        auto o = std::make_unique<CRichLine>();
        o->rect = r;
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The page
        // owns the line from then on.
        CBaseCom* raw = o.get();
        page().AddObject(std::move(o));
        return raw;
    }

    std::size_t liveFigures = 0;
    std::size_t liveSets = 0;
    rt::Runtime runtime;
    std::unique_ptr<QWidget> form;
    CCanvasWnd* canvas = nullptr;
};

// Locking all figures must not disturb what the user selected. Figure 2 is selected first and
// figure 0 added to it, so the expected list {2, 0} also checks that the order of selection
// survives; a selection rebuilt in page order would read {0, 2}.
TEST_F(CanvasCommandTest, LockingTheWholePageGivesTheUsersSelectionBack) {
    addFigures({{10, 10, 50, 50}, {60, 10, 90, 50}, {100, 10, 150, 50}});
    view()->AddToSelection(at(2), false);
    view()->AddToSelection(at(0), true);
    rt::FigureWindow w = window();
    {
        // Index -1 asks for a set of all figures on the page. The inner block ends the set's life
        // before the flags and the selection are read.
        rt::FigureInterface all = w.GetFigureInterface(-1);
        all.Lock();
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(at(i)->flags & OF_LOCKED) << i;
    EXPECT_EQ(w.GetSelectedIndices(), (std::vector<std::int32_t>{2, 0}));
    {
        rt::FigureInterface all = w.GetFigureInterface(-1);
        all.Unlock();
    }
    EXPECT_FALSE(at(1)->flags & OF_LOCKED);
    EXPECT_EQ(w.GetAllIndices(), (std::vector<std::int32_t>{0, 1, 2}));
}

// Index 7 on a page of three figures gives a real set with no members, still tied to its view. On
// such a set SetBounds succeeds with nothing to do, while MoveFigures reports failure; callers see
// that difference, so both results are pinned.
TEST_F(CanvasCommandTest, AnIndexOutOfRangeGivesAnEmptySetOfTheCanvas) {
    addFigures({{10, 10, 50, 50}, {60, 10, 90, 50}, {100, 10, 150, 50}});
    const std::vector<CRect> before = Rects(page());
    rt::FigureInterface none = window().GetFigureInterface(7);
    // The value in the interface serves as a key for the table and is not dereferenced here, which
    // is what lets a dead set be looked up and simply not found.
    auto* set = FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(none.set()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->View(), view());
    EXPECT_TRUE(none.SetBounds(1, 2, 3, 4));
    EXPECT_FALSE(none.MoveFigures(1, 2, 3, 4));
    EXPECT_EQ(Rects(page()), before);
    // The starting value 99 shows that the command writes its output even for an empty set: a call
    // that left the variable alone would fail the next check.
    std::int32_t angle = 99;
    EXPECT_TRUE(none.GetRotation(&angle));
    EXPECT_EQ(angle, 0);
}

// A kind counts from one and the stored index from zero: kind 1 is stored as 0 and kind 110 as
// 109. No kind gives index 2, the same as kind 3. Zero and negative kinds give a custom figure,
// and 111 is past the end and adds nothing.
TEST_F(CanvasCommandTest, AddFigureKinds) {
    rt::FigureWindow w = window();
    struct Case {
        std::optional<std::int32_t> kind;
        std::int32_t index;
        std::int32_t predefined;  // of the new figure
    };
    // The cases share one page, so their order matters: the expected index rises by one with each
    // figure added, and the refused kind 111 comes last, leaving five figures.
    const Case cases[] = {{std::nullopt, 0, 2}, {1, 1, 0}, {110, 2, 109}, {0, 3, CUSTOM_FIGURE_INDEX},
                          {-4, 4, CUSTOM_FIGURE_INDEX}, {111, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.value_or(-999));
        ASSERT_EQ(w.AddFigure(c.kind), c.index);
        if (c.index < 0) continue;
        auto* figure = dynamic_cast<CRichGraph*>(at(c.index));
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->PredefinedIndex, c.predefined);
        EXPECT_EQ(figure->rect, (CRect{10, 10, 110, 110}));
        if (c.predefined == CUSTOM_FIGURE_INDEX) {
            EXPECT_EQ(figure->GetProgram().size(), 2u) << "the empty program";
        }
    }
    EXPECT_EQ(page().ObjectCount(), 5);
    EXPECT_TRUE(view()->Selection().empty()) << "new figures are not selected";
    // Selecting a page that does not exist leaves the view without a current page, and adding a
    // figure then reports -1. This has to come last, because page() dereferences the current page.
    w.SetCurrentPage(5);
    EXPECT_EQ(w.AddFigure(), -1) << "no current page";
}

// Changing a kind is stricter than adding one: -1 is refused here and leaves the stored index at
// 2, while AddFigure turns a negative kind into a custom figure.
TEST_F(CanvasCommandTest, SetFigureKind) {
    addFigures({{10, 10, 50, 50}});
    auto* figure = dynamic_cast<CRichGraph*>(at(0));
    rt::FigureInterface one = window().GetFigureInterface(0);
    EXPECT_FALSE(one.SetFigureKind(111));
    EXPECT_FALSE(one.SetFigureKind(-1));
    EXPECT_EQ(figure->PredefinedIndex, 2);
    EXPECT_TRUE(one.SetFigureKind(5));
    EXPECT_EQ(figure->PredefinedIndex, 4);
    // False does not mean unchanged here. Kind 0 makes the figure custom with the two-byte empty
    // program, and the command still returns false.
    EXPECT_FALSE(one.SetFigureKind(0));
    EXPECT_TRUE(figure->IsCustom());
    EXPECT_EQ(one.GetDrawingData(), (plat::Bytes{0, 0}));
}

// A full turn is 3600, and angles are stored in the range from 0 up to but not including it. So
// 7300 is two turns and 100, stored as 100, and -7300 is three turns back plus 3500, stored as
// 3500. The angle is set, not added, so the cases do not build on each other.
TEST_F(CanvasCommandTest, RotationsThroughTheSet) {
    addFigures({{10, 10, 50, 50}});
    rt::FigureInterface one = window().GetFigureInterface(0);
    struct Case {
        std::int32_t set;
        std::int32_t stored;
    };
    for (const Case& c : {Case{-100, 3500}, Case{3600, 0}, Case{7300, 100}, Case{-7300, 3500}}) {
        EXPECT_TRUE(one.SetRotation(c.set));
        std::int32_t angle = -1;
        EXPECT_TRUE(one.GetRotation(&angle));
        EXPECT_EQ(angle, c.stored) << c.set;
    }
    // Leaving out the angle, or giving no place to store it, still counts as success.
    EXPECT_TRUE(one.SetRotation(std::nullopt));
    EXPECT_TRUE(one.GetRotation(nullptr));
}

// Follows one page through insertions. The canvas starts with one page, so the first two
// insertions get indices 1 and 2. Inserting at 0 then pushes the page on screen from index 2 to 3,
// and the pointer comparison shows that it is still the same page object.
TEST_F(CanvasCommandTest, InsertPageKeepsThePageOnScreen) {
    rt::FigureWindow w = window();
    EXPECT_EQ(w.InsertPage(), 1);
    EXPECT_EQ(w.InsertPage(plat::Gbk("第三")), 2);
    w.SetCurrentPage(2);
    CViewPage* shown = view()->CurrentPage();
    EXPECT_EQ(w.InsertPage(std::nullopt, 0), 0);
    EXPECT_EQ(w.CurrentPage(), 3);
    EXPECT_EQ(view()->CurrentPage(), shown);
    EXPECT_EQ(view()->PageList().PageAt(0)->pageName, plat::Gbk("文档3")) << "文档1 and 文档2 are taken";
    // Position 9 lies past the end of four pages, so the new page is appended at index 4. The
    // empty string must not be treated like a missing name, which would bring a generated one.
    EXPECT_EQ(w.InsertPage(std::string(), 9), 4) << "an empty name is a name";
    EXPECT_EQ(view()->PageList().PageAt(4)->pageName, "");
    EXPECT_EQ(w.CurrentPage(), 3);
}

// The line comes first in the set and has no drawing data, so the whole set gives none, although
// its second member alone does. The command does not search on for a member that has data.
TEST_F(CanvasCommandTest, DrawingDataComesFromTheFirstMemberOnly) {
    addPlain({10, 10, 50, 50});
    addFigures({{60, 10, 90, 50}});
    const std::vector<std::int32_t> both{0, 1};
    rt::FigureInterface set = window().GetFigureInterface(both);
    EXPECT_TRUE(set.GetDrawingData().empty());
    rt::FigureInterface second = window().GetFigureInterface(1);
    EXPECT_FALSE(second.GetDrawingData().empty());
}

TEST_F(CanvasCommandTest, ProgramsOnlyReachCustomAndPredefinedFigures) {
    addPlain({10, 10, 50, 50});
    rt::FigureInterface plain = window().GetFigureInterface(0);
    EXPECT_TRUE(plain.SetCustomFigure({1, 2, 3})) << "nothing to set, nothing failed";

    addFigures({{60, 10, 90, 50}});
    auto* figure = dynamic_cast<CRichGraph*>(at(1));
    rt::FigureInterface rich = window().GetFigureInterface(1);
    // The refused program still has an effect: the predefined figure becomes custom and holds the
    // empty program. A caller that gets false cannot assume that the figure kept its old shape.
    EXPECT_FALSE(rich.SetCustomFigure({1, 2, 3}));
    EXPECT_TRUE(figure->IsCustom());
    EXPECT_EQ(rich.GetDrawingData(), (plat::Bytes{0, 0}));
}

// Cutting takes the figure off the page and out of the set. The figure now at index 0 is the
// former second one, so the unchanged rectangle proves that the set does not hold on to a position
// in the list. Paste still works through the emptied set, because the set keeps its view.
TEST_F(CanvasCommandTest, CutFiguresAreNoLongerMembers) {
    addFigures({{10, 10, 50, 50}, {60, 10, 90, 50}});
    rt::FigureInterface first = window().GetFigureInterface(0);
    first.Cut();
    ASSERT_EQ(page().ObjectCount(), 1);
    EXPECT_TRUE(first.SetBounds(500, 500, 10, 10));
    EXPECT_EQ(at(0)->rect, (CRect{60, 10, 90, 50}));
    EXPECT_FALSE(first.MoveFigures(1, 1, 1, 1));
    first.Paste();
    EXPECT_EQ(page().ObjectCount(), 2) << "the cut figure came to the clipboard";
    EXPECT_TRUE(view()->Selection().empty()) << "the pasted figures are not left selected";
}

TEST_F(CanvasCommandTest, ArrangeWithAnUnknownChoiceChangesNothing) {
    addFigures({{10, 10, 50, 50}, {60, 30, 90, 80}});
    view()->AddToSelection(at(1), false);
    rt::FigureInterface all = window().GetFigureInterface(-1);
    all.Arrange(9);
    EXPECT_EQ(Rects(page()), (std::vector<CRect>{{10, 10, 50, 50}, {60, 30, 90, 80}}));
    EXPECT_EQ(window().GetSelectedIndices(), (std::vector<std::int32_t>{1}));
    // The set of all figures follows page order, so figure 1 with its top at 30 is the reference.
    // Figure 0 is 40 high and keeps that height, going from 10..50 to 30..70.
    all.Arrange(1);  // tops to the last member's
    EXPECT_EQ(at(0)->rect, (CRect{10, 30, 50, 70}));
    all.Nudge(0);
    all.Flip(3);
    all.AdjustLayer(0);
    EXPECT_EQ(at(0)->rect, (CRect{10, 30, 50, 70}));
}

// The set keeps both entries and counts 2, but the command acts once per figure. One pixel is
// three page units here, so 100 becomes 103; moving once per entry would give 106.
TEST_F(CanvasCommandTest, AFigureListedTwiceMovesOnce) {
    addFigures({{100, 100, 200, 200}});
    const std::vector<std::int32_t> twice{0, 0};
    rt::FigureInterface set = window().GetFigureInterface(twice);
    EXPECT_EQ(FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(set.set()))->Count(), 2);
    set.Nudge(4);  // right by one pixel
    EXPECT_EQ(at(0)->rect, (CRect{103, 100, 203, 200}));
}

TEST_F(CanvasCommandTest, BoundsAndFontsOfMembers) {
    addFigures({{100, 100, 300, 200}});
    addPlain({10, 10, 20, 20});
    rt::FigureInterface set = window().GetFigureInterface(std::vector<std::int32_t>{0, 1});
    EXPECT_TRUE(set.SetBounds(500, std::nullopt, std::nullopt, std::nullopt));
    // A new left carries the figure along: its width of 200 stays, so 100..300 becomes 500..700.
    // The following width of 50 then counts from that left and gives 500..550.
    EXPECT_EQ(at(0)->rect, (CRect{500, 100, 700, 200}));
    EXPECT_TRUE(set.SetBounds(std::nullopt, std::nullopt, 50, std::nullopt));
    EXPECT_EQ(at(0)->rect, (CRect{500, 100, 550, 200}));
    EXPECT_EQ(at(1)->rect, (CRect{10, 10, 20, 20})) << "only custom and predefined figures";

    auto* figure = dynamic_cast<CRichGraph*>(at(0));
    figure->font.lfWeight = 400;
    // A LOGFONT face name has room for 32 characters including the terminator, so 31 of the 40
    // remain.
    const std::string face(40, 'x');
    EXPECT_TRUE(set.SetFont(face, 12, 0x123456, true, true, std::nullopt, std::nullopt));
    EXPECT_EQ(LogFontFaceName(figure->font), std::string(31, 'x'));
    // Twelve points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The negative sign is the
    // LOGFONT way of giving the character height rather than the cell height.
    EXPECT_EQ(figure->font.lfHeight, -16);
    EXPECT_EQ(figure->textColor, 0x123456u);
    EXPECT_EQ(figure->font.lfWeight, 700);
    EXPECT_EQ(figure->font.lfItalic, 1);
    EXPECT_EQ(figure->font.lfUnderline, 0);
    // Bold given as false sets the weight to 0 and does not bring back the 400 from before. A
    // style that is left out stays as it is, unlike one given as false.
    EXPECT_TRUE(set.SetFont(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, true, true));
    EXPECT_EQ(figure->font.lfWeight, 0);
    EXPECT_EQ(figure->font.lfUnderline, 1);
    EXPECT_EQ(figure->font.lfStrikeOut, 1);
}

// Left 10 and width 100 are device pixels, so the right edge is the page position of pixel 110.
// The test converts both edges as points with the view's own mapping and so depends on no fixed
// scale.
TEST_F(CanvasCommandTest, DeviceRectangles) {
    addFigures({{100, 100, 300, 200}});
    rt::FigureInterface set = window().GetFigureInterface(0);
    // Width and height replace; left and top move only their own edge.
    EXPECT_TRUE(set.MoveFigures(10, std::nullopt, 100, std::nullopt));
    const CRect r = at(0)->rect;
    CPoint corner{10, 0};
    view()->DPtoLP(&corner, 1);
    EXPECT_EQ(r.left, corner.x);
    CPoint far{110, 0};
    view()->DPtoLP(&far, 1);
    EXPECT_EQ(r.right, far.x);
}

// A set may live longer than its figures and even its view. Once the figure is deleted or the
// canvas destroyed, commands give the results of an empty set: MoveFigures fails, SetBounds and
// SetRotation succeed, and commands without a result simply return.
TEST_F(CanvasCommandTest, ASetOutlivesNeitherItsFiguresNorItsView) {
    addFigures({{10, 10, 50, 50}});
    rt::FigureInterface one = window().GetFigureInterface(0);
    view()->AddToSelection(at(0), false);
    view()->RunCommand(0xE120);  // 删除 from the menu
    EXPECT_TRUE(one.SetBounds(1, 1, 1, 1));
    EXPECT_FALSE(one.MoveFigures(1, 1, 1, 1));
    EXPECT_FALSE(one.SetCustomFigure({0, 0})) << "as on an empty set";
    one.Refresh();
    one.Group();

    addFigures({{10, 10, 50, 50}});
    rt::FigureInterface two = window().GetFigureInterface(0);
    runtime.destroyUnit(kKey);
    // The unit is gone, so the pointer would dangle. No helper that goes through canvas may be
    // called after this.
    canvas = nullptr;
    EXPECT_FALSE(two.MoveFigures(1, 1, 1, 1));
    EXPECT_TRUE(two.SetRotation(100));
    two.Lock();
}

// Checks the two ways a set's identity can go wrong: a block whose bytes were copied without
// counting a reference, and a block destructed twice. Such a block must find no set and change no
// figure.
TEST_F(CanvasCommandTest, StaleCopiesAndASecondDestructFindNothing) {
    addFigures({{10, 10, 50, 50}});
    rt::FigureInterface one = window().GetFigureInterface(0);
    // A copy of the bytes without 复制构造 shares no reference.
    auto* stale = static_cast<FigureInterfaceBlock*>(runtime.allocator().allocate(sizeof(FigureInterfaceBlock)));
    std::memcpy(stale, one.block(), sizeof *stale);
    // The identity has to be saved first, because the assignment below releases the last counted
    // reference and with it the set.
    const void* id = one.set();
    one = rt::FigureInterface(runtime, CanvasUnitLibrary());  // the set goes with its value
    EXPECT_EQ(FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(id)), nullptr);
    // Two rounds, so that both commands also meet a block that has already been destructed.
    for (int i = 0; i < 2; ++i) {
        call().figure(stale).integer(100).run(CanvasCommand::SetRotation);
        call().figure(stale).run(CanvasCommand::Destruct);
    }
    EXPECT_EQ(stale->set, nullptr);
    EXPECT_EQ(at(0)->rotation, 0);
    // No wrapper owns this block, so the test has to free it, or TearDown would count it as
    // leaked.
    runtime.allocator().free(stale);

    rt::FigureInterface a = window().GetFigureInterface(0);
    {
        // A proper copy shares the set and counts as a second reference, which the end of the
        // inner block gives back.
        rt::FigureInterface b = a;
        EXPECT_EQ(FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(a.set()))->RefCount(), 2);
    }
    EXPECT_EQ(FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(a.set()))->RefCount(), 1);
}

// Feeds the command array blocks whose header does not match their contents. A block starts with
// the number of dimensions, then one size for each, then the elements. A bad array must yield an
// empty set, not a read past the block.
TEST_F(CanvasCommandTest, IntArrayArgumentsAreChecked) {
    addFigures({{10, 10, 50, 50}, {60, 10, 90, 50}});
    // Raw blocks: d, the sizes, the elements.
    auto block = [&](std::vector<std::int32_t> words, std::size_t size = 0) {
        const std::size_t n = size ? size : 4 * words.size();
        auto* b = static_cast<std::uint8_t*>(runtime.allocator().allocate(n));
        std::memcpy(b, words.data(), std::min(n, 4 * words.size()));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> words;
        int members;
    };
    // In the first case 2 by 1 makes two elements, the indices 1 and 0. In the overflow case
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass for an array that
    // fits.
    const Case cases[] = {
        {"two by one", {2, 2, 1, 1, 0}, 2},
        {"no dimensions", {0, 1, 1}, 0},
        {"a negative size", {1, -1, 1}, 0},
        {"more elements than the block", {1, 3, 1, 0}, 0},
        {"sizes whose product overflows", {2, 0x10000, 0x10000, 1}, 0},
        {"more dimensions than the block", {1000, 1}, 0},
        {"an empty array", {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t* b = block(c.words);
        // The cells are filled by hand and passed straight to the runtime, so that the block
        // reaches the command exactly as written.
        CommandCell args[2];
        args[0].kind = CellKind::Unit;
        args[0].unit = UnitRef{kKey.formId, kKey.unitId};
        args[1].kind = CellKind::IntArray;
        args[1].block = b;
        CommandCell result;
        ASSERT_TRUE(runtime.call(CanvasUnitLibrary(), static_cast<int>(CanvasCommand::GetFigureInterface), result,
                                 std::span(args, 2)));
        ASSERT_EQ(result.kind, CellKind::Figure);
        auto* set = FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(result.figure->set));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Count(), c.members);
        // The result and the argument are released separately: discarding the result lets go of
        // the set that came back, while the array block still belongs to the caller.
        runtime.discardResult(CanvasUnitLibrary(), result);
        runtime.allocator().free(b);
    }
}

// Key {9, 9} names no unit. Each command then gives its own failure value: -1 for an index, 0 for
// a size, an empty list, or no value at all. An interface that was never bound to a set behaves
// like one with an empty set.
TEST_F(CanvasCommandTest, CommandsOnAnythingButTheirObjectGiveFailureResults) {
    rt::FigureWindow gone(runtime, CanvasUnitLibrary(), rt::UnitKey{9, 9});
    EXPECT_EQ(gone.AddFigure(), -1);
    EXPECT_EQ(gone.InsertPage(), -1);
    EXPECT_EQ(gone.GetVisibleWidth(), 0);
    EXPECT_TRUE(gone.GetAllIndices().empty());
    EXPECT_TRUE(gone.GetSelectedIndices().empty());
    {
        auto result = call().unit(UnitRef{9, 9}).integer(-1).run(CanvasCommand::GetFigureInterface);
        EXPECT_EQ(result.kind(), CellKind::Absent) << "no value for a canvas that is not there";
    }
    rt::FigureInterface unbound(runtime, CanvasUnitLibrary());
    EXPECT_FALSE(unbound.MoveFigures(1, 2, 3, 4));
    EXPECT_TRUE(unbound.SetBounds(1, 2, 3, 4));
    unbound.Paste();
    rt::FigureWindow w = window();
    EXPECT_GT(w.GetVisibleWidth(), 0);
    EXPECT_GT(w.GetVisibleHeight(), 0);
    w.Redraw();
}

// Grouping figures 0 and 1 of three leaves two objects, with the group last at index 1. Unlike the
// locking above, it also clears the user's selection.
TEST_F(CanvasCommandTest, GroupAndUngroupEmptyTheSetAndTheSelection) {
    addFigures({{10, 10, 50, 50}, {60, 10, 90, 50}, {100, 10, 150, 50}});
    view()->AddToSelection(at(2), false);
    rt::FigureInterface two = window().GetFigureInterface(std::vector<std::int32_t>{0, 1});
    two.Group();
    EXPECT_EQ(page().ObjectCount(), 2);
    EXPECT_EQ(FigureSetTable::Find(reinterpret_cast<std::uintptr_t>(two.set()))->Count(), 0);
    EXPECT_TRUE(view()->Selection().empty());
    EXPECT_EQ(at(1)->TypeCode(), 10);
    rt::FigureInterface group = window().GetFigureInterface(1);
    group.Ungroup();
    EXPECT_EQ(page().ObjectCount(), 3);
    EXPECT_TRUE(view()->Selection().empty());
    // Ungrouping puts the members at the end in their old order, so the figure that was third now
    // comes first.
    EXPECT_EQ(Rects(page()), (std::vector<CRect>{{100, 10, 150, 50}, {10, 10, 50, 50}, {60, 10, 90, 50}}));
}

// ---------------------------------------------------------------- the choices of the commands

namespace {

// The page as a command left it: every figure in list order, told apart by its kind.
std::string PageState(const CViewPage& page) {
    std::string out;
    for (const auto& o : page.Objects()) {
        const auto* g = dynamic_cast<const CRichGraph*>(o.get());
        const CRect& r = o->rect;
        char line[160];
        // The longest line fits the buffer: six numbers of at most 11 characters, 8 hex digits and
        // 30 fixed characters make 104 of 160. An object that is not a CRichGraph prints kind -1.
        std::snprintf(line, sizeof line, "kind %d (%d,%d)-(%d,%d) layer %d flags 0x%X\n",
                      g ? g->PredefinedIndex : -1, r.left, r.top, r.right, r.bottom, o->layer,
                      static_cast<unsigned>(o->flags));
        out += line;
    }
    return out;
}

// A choice and the view command it stands for; 0 for a choice that runs none.
struct Choice {
    std::int32_t value;
    int command;
};

using RunChoice = void (rt::FigureInterface::*)(std::int32_t);

}  // namespace

class CommandChoiceTest : public CanvasCommandTest {
protected:
    // Four figures of kinds 4 to 7, of different sizes, all apart; the user has selected
    // the last one.
    void SetUp() override {
        // The base has to run first, since it creates the canvas that the figures are added to.
        CanvasCommandTest::SetUp();
        rt::FigureWindow w = window();
        // The sizes are 200x300, 250x350, 100x50 and 100x100. No two figures match, so aligning or
        // resizing them has a visible effect.
        const CRect rects[] = {{100, 200, 300, 500}, {600, 50, 850, 400}, {1000, 400, 1100, 450}, {100, 900, 200, 1000}};
        for (int k = 0; k < 4; ++k) {
            const int i = w.AddFigure(4 + k);
            ASSERT_EQ(i, k);
            at(i)->rect = rects[k];
        }
        // Keeps the finished page as document bytes, from which reset() can rebuild the same start
        // as often as needed.
        start = *w.DocumentContent();
    }

    void reset() {
        window().SetDocumentContent(start);
        ASSERT_EQ(page().ObjectCount(), 4);
        // Loading the document builds the page anew, so the pointer is fetched again instead of
        // being kept from the last round.
        users = at(3);
        view()->AddToSelection(users, false);
    }

    // Each choice run on the set of members through the command, and its view command run
    // from the menu on the same figures selected by hand, leave the same page. The choices
    // that run a command all leave different pages; the others leave the page as it was.
    void checkChoices(RunChoice run, const std::vector<std::int32_t>& members, std::initializer_list<Choice> choices) {
        // Runs every choice twice from the same start, once through the command and once through
        // the view, and compares the two pages as text. The comparison alone would miss a choice
        // mapped to a command that happens to look the same, hence the further checks that each
        // command changes the page in its own way.
        reset();
        const std::string unchanged = PageState(page());
        std::vector<std::string> seen;
        for (const Choice& c : choices) {
            SCOPED_TRACE("choice " + std::to_string(c.value));
            reset();
            {
                rt::FigureInterface set = window().GetFigureInterface(members);
                (set.*run)(c.value);
            }
            const std::string viaSet = PageState(page());
            EXPECT_EQ(view()->Selection(), (std::vector<CBaseCom*>{users})) << "the user's selection";

            reset();
            // The user's figure is taken out first, or the menu command would act on it too. The
            // members are then added in the given order, because the last one serves as the
            // reference for alignments.
            view()->RemoveFromSelection(nullptr);
            for (std::int32_t i : members) view()->AddToSelection(at(i), true);
            if (c.command) {
                EXPECT_TRUE(view()->RunCommand(c.command));
            }
            const std::string direct = PageState(page());
            EXPECT_EQ(viaSet, direct);
            if (!c.command) {
                EXPECT_EQ(viaSet, unchanged);
                continue;
            }
            EXPECT_NE(direct, unchanged) << "the fixture must show the command";
            for (const std::string& s : seen) EXPECT_NE(direct, s) << "the fixture must tell the commands apart";
            seen.push_back(direct);
        }
    }

    plat::Bytes start;
    CBaseCom* users = nullptr;
};

// The reference of the alignments is the set's last member, which here is not the last on
// the page.
TEST_F(CommandChoiceTest, ArrangeRunsTheAlignmentOfEachChoice) {
    // Figure 1 comes last and is the reference, with its top at 50. Aligning tops moves figure 2
    // from 400..450 to 50..100. Had the command taken the last figure on the page or the last in
    // index order, which is figure 2, the tops would go to 400 instead.
    checkChoices(&rt::FigureInterface::Arrange, {2, 0, 1},
                 {{1, ID_ALIGN_TOP}, {2, ID_ALIGN_BOTTOM}, {3, ID_ALIGN_LEFT}, {4, ID_ALIGN_RIGHT}, {5, ID_SAME_WIDTH},
                  {6, ID_SAME_HEIGHT}, {0, 0}, {7, 0}, {-1, 0}});
}

TEST_F(CommandChoiceTest, NudgeRunsTheMoveOfEachChoice) {
    // The choices 0 and 9 lie just outside the valid range of 1 to 8, and -8 shows that the sign
    // is not dropped.
    checkChoices(&rt::FigureInterface::Nudge, {0, 2},
                 {{1, ID_MOVE_UP}, {2, ID_MOVE_DOWN}, {3, ID_MOVE_LEFT}, {4, ID_MOVE_RIGHT}, {5, ID_BOTTOM_UP},
                  {6, ID_BOTTOM_DOWN}, {7, ID_RIGHT_LEFT}, {8, ID_RIGHT_RIGHT}, {0, 0}, {9, 0}, {-8, 0}});
}

TEST_F(CommandChoiceTest, FlipRunsTheFlipOfEachChoice) {
    checkChoices(&rt::FigureInterface::Flip, {1, 2}, {{1, ID_FLIP_H}, {2, ID_FLIP_V}, {0, 0}, {3, 0}, {-1, 0}});
}

TEST_F(CommandChoiceTest, AdjustLayerRunsTheLayerCommandOfEachChoice) {
    // A figure from the middle of the page has others on both sides, so moving it to either end
    // shows up in the page state.
    checkChoices(&rt::FigureInterface::AdjustLayer, {1},
                 {{1, ID_LAYER_TOP}, {2, ID_LAYER_BOTTOM}, {0, 0}, {3, 0}, {-2, 0}});
}

// ---------------------------------------------------------------- pages, bounds, the visible area

// 插入文档 before, at and after the page on screen: the view keeps showing that page, and
// 当前文档 follows it to its new index.
TEST_F(CanvasCommandTest, InsertPageAroundThePageOnScreen) {
    rt::FigureWindow w = window();
    w.InsertPage(plat::Gbk("第二"));
    w.InsertPage(plat::Gbk("第三"));
    const plat::Bytes threePages = *w.DocumentContent();
    struct Case {
        std::optional<std::int32_t> position;
        std::int32_t index;    // of the new page
        std::int32_t current;  // 当前文档 afterwards
    };
    // Page 1 of three is on screen. Inserting at 0 or 1 pushes it to index 2; inserting at 2 or
    // later leaves it at 1. A negative, too large or missing position appends, which gives index
    // 3.
    const Case cases[] = {{1, 1, 2}, {0, 0, 2}, {2, 2, 1}, {3, 3, 1}, {-1, 3, 1}, {99, 3, 1}, {std::nullopt, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.value_or(-999));
        // Each case starts again from three pages. The shown page must be looked up after this,
        // since loading replaces the pages.
        w.SetDocumentContent(threePages);
        w.SetCurrentPage(1);
        CViewPage* shown = view()->CurrentPage();
        ASSERT_EQ(shown->pageName, plat::Gbk("第二"));
        EXPECT_EQ(w.InsertPage(plat::Gbk("新"), c.position), c.index);
        EXPECT_EQ(w.PageCount(), 4);
        EXPECT_EQ(view()->PageList().PageAt(c.index)->pageName, plat::Gbk("新"));
        EXPECT_EQ(view()->CurrentPage(), shown);
        EXPECT_EQ(w.CurrentPage(), c.current);
        EXPECT_EQ(view()->PageList().PageAt(c.current), shown);
    }
}

// One call with its outcome. The inputs are a position and a size, but expected holds the four
// edges: left 500 with width 50 is expected as 500 and 550. An empty value means that the argument
// is left out.
struct BoundsCase {
    const char* name;
    std::optional<std::int32_t> left, top, width, height;
    CRect expected;
};

// 置位置尺寸 in page units: a left or a top moves the figure and keeps its size.
TEST_F(CanvasCommandTest, SetBoundsByEachGivenValue) {
    const BoundsCase cases[] = {
        {"top only: the height stays", std::nullopt, 700, std::nullopt, std::nullopt, {100, 700, 300, 800}},
        {"left only: the width stays", 500, std::nullopt, std::nullopt, std::nullopt, {500, 100, 700, 200}},
        {"width only", std::nullopt, std::nullopt, 50, std::nullopt, {100, 100, 150, 200}},
        {"height only", std::nullopt, std::nullopt, std::nullopt, 30, {100, 100, 300, 130}},
        {"all four", 500, 700, 50, 30, {500, 700, 550, 730}},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {100, 100, 300, 200}},
    };
    addFigures({{0, 0, 0, 0}});
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the figure back before each case, so the cases are independent of each other and of
        // the empty rectangle it was created with.
        at(0)->rect = {100, 100, 300, 200};
        rt::FigureInterface set = window().GetFigureInterface(0);
        EXPECT_TRUE(set.SetBounds(c.left, c.top, c.width, c.height));
        EXPECT_EQ(at(0)->rect, c.expected);
    }
}

// 移动图形 in device pixels: a left or a top replaces its own edge only, so the opposite
// edge stays; a width or a height then counts from the new left or top.
TEST_F(CanvasCommandTest, MoveFiguresByEachGivenValue) {
    const BoundsCase cases[] = {
        {"top only: the bottom stays", std::nullopt, 40, std::nullopt, std::nullopt, {10, 40, 110, 70}},
        {"left only: the right stays", 30, std::nullopt, std::nullopt, std::nullopt, {30, 20, 110, 70}},
        {"width only", std::nullopt, std::nullopt, 60, std::nullopt, {10, 20, 70, 70}},
        {"height only", std::nullopt, std::nullopt, std::nullopt, 15, {10, 20, 110, 35}},
        {"top and height", std::nullopt, 40, std::nullopt, 15, {10, 40, 110, 55}},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {10, 20, 110, 70}},
    };
    addFigures({{0, 0, 0, 0}});
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        rt::FigureInterface set = window().GetFigureInterface(0);
        // Sets the start in device pixels: left 10, top 20, width 100 and height 50 give the edges
        // 10, 20, 110 and 70. The second call then changes some of them; top 40 with height 15,
        // for example, gives a bottom of 55.
        ASSERT_TRUE(set.MoveFigures(10, 20, 100, 50));
        EXPECT_TRUE(set.MoveFigures(c.left, c.top, c.width, c.height));
        CPoint corners[2] = {{at(0)->rect.left, at(0)->rect.top}, {at(0)->rect.right, at(0)->rect.bottom}};
        view()->LPtoDP(corners, 2);
        EXPECT_EQ((CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y}), c.expected);
    }
}

// The visible width and height are those of the view's visible rectangle, each its own way
// round, at every zoom and scroll position.
TEST_F(CanvasCommandTest, VisibleSizeIsTheViewsVisibleRectangle) {
    addFigures({{0, 0, 20000, 15000}});  // room to scroll
    rt::FigureWindow w = window();
    const QSize client = view()->viewport()->size();
    // With equal sides a swap of width and height would go unnoticed.
    ASSERT_NE(client.width(), client.height());
    for (int zoom : {100, 250}) {
        SCOPED_TRACE(zoom);
        w.SetDisplayScale(zoom);
        for (int scroll : {0, 3}) {
            view()->horizontalScrollBar()->setValue(scroll);
            view()->verticalScrollBar()->setValue(scroll);
            // A scroll bar clamps a value outside its range, so this makes sure that the view
            // really scrolled before its rectangle is judged.
            ASSERT_EQ(view()->verticalScrollBar()->value(), scroll);
            const CRect visible = view()->GetVisibleRect();
            EXPECT_EQ(w.GetVisibleWidth(), visible.Width());
            EXPECT_EQ(w.GetVisibleHeight(), visible.Height());
            const CSize logical = view()->DPtoLP(CSize{client.width(), client.height()});
            // The visible rectangle and the converted client size may round differently, so a
            // difference of one page unit is accepted.
            EXPECT_NEAR(w.GetVisibleWidth(), logical.cx, 1);
            EXPECT_NEAR(w.GetVisibleHeight(), logical.cy, 1);
        }
    }
}

// ---------------------------------------------------------------- a scrolled canvas

// 移动图形 takes the pixels of the view as it shows the page: on a scrolled canvas its
// figures land where the same command puts them on an unscrolled canvas whose page is the
// same page moved back by the scroll origin. Groups and the other figures in the set stay.
TEST_F(CanvasCommandTest, MoveFiguresOnAScrolledCanvasAsOnTheShiftedPage) {
    constexpr rt::UnitKey kOther{4, 3};
    rt::UnitPlacement placement;
    placement.parent = form.get();
    placement.rect = QRect(0, 0, 400, 300);
    auto* other = dynamic_cast<CCanvasWnd*>(runtime.createUnit(CanvasUnitLibrary(), kOther, placement));
    ASSERT_NE(other, nullptr);
    other->show();
    CViewWnd& plain = *other->View();
    // Builds the same figures for both canvases, shifted by the given amount. The figures go into
    // the page directly, so the scroll ranges have to be updated afterwards.
    const auto fill = [](CViewWnd& v, CPoint shift) {
        std::vector<std::unique_ptr<CBaseCom>> figures = mixedfig::BusyFigures();
        figures.push_back(mixedfig::Figure(2, {8000, 6000, 8010, 6010}, 0));  // keeps both bars on
        for (auto& o : figures) {
            o->rect = {o->rect.left + shift.x, o->rect.top + shift.y, o->rect.right + shift.x, o->rect.bottom + shift.y};
            v.CurrentPage()->AddObject(std::move(o));
        }
        v.UpdateScrollRanges();
    };
    fill(*view(), {0, 0});
    view()->horizontalScrollBar()->setValue(9);
    view()->verticalScrollBar()->setValue(7);
    const CPoint origin = view()->GetScrollOrigin(true);
    // Nine steps across and seven down are 180 and 140 pixels, 20 for each step. The origin is in
    // page units, so the pixel distance is converted before comparing.
    ASSERT_EQ(origin, (CPoint{view()->DPtoLP(CSize{180, 140}).cx, view()->DPtoLP(CSize{180, 140}).cy}));
    fill(plain, {-origin.x, -origin.y});
    // The two views can be compared pixel for pixel only if they are the same size.
    ASSERT_EQ(plain.viewport()->size(), view()->viewport()->size());

    // Two shapes and a group, moved to a free strip of the view.
    const std::vector<std::int32_t> members{2, 0, 3};
    rt::FigureWindow scrolledWindow = window();
    rt::FigureWindow plainWindow(runtime, CanvasUnitLibrary(), kOther);
    // The moves build on each other, so their order matters. The top of 25 keeps the bottom at 60
    // from the first move, and the width of 160 then counts from left 20 to give a right edge of
    // 180.
    const BoundsCase moves[] = {
        {"all four", 20, 15, 120, 45, {20, 15, 140, 60}},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {20, 15, 140, 60}},
        {"top only", std::nullopt, 25, std::nullopt, std::nullopt, {20, 25, 140, 60}},
        {"width only", std::nullopt, std::nullopt, 160, std::nullopt, {20, 25, 180, 60}},
    };
    for (const BoundsCase& c : moves) {
        SCOPED_TRACE(c.name);
        for (rt::FigureWindow* w : {&scrolledWindow, &plainWindow}) {
            rt::FigureInterface set = w->GetFigureInterface(members);
            EXPECT_TRUE(set.MoveFigures(c.left, c.top, c.width, c.height));
        }
        // Goes over the whole page and not just the members, so a group or an outside figure that
        // moved on one canvas alone would be caught.
        for (int i = 0; i < page().ObjectCount(); ++i) {
            const CRect a = at(i)->rect, b = plain.CurrentPage()->ObjectAt(i)->rect;
            EXPECT_EQ(a, (CRect{b.left + origin.x, b.top + origin.y, b.right + origin.x, b.bottom + origin.y}))
                << "figure " << i;
        }
        // Where the scrolled view shows the moved figures, and what it finds there.
        for (int i : {0, 2}) {
            const CRect r = at(i)->rect;
            // LPtoDP leaves the scroll position out of account, so the origin is subtracted first
            // to get the pixels on screen.
            CPoint corners[2] = {{r.left - origin.x, r.top - origin.y}, {r.right - origin.x, r.bottom - origin.y}};
            view()->LPtoDP(corners, 2);
            EXPECT_EQ((CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y}), c.expected) << "figure " << i;
        }
        // For the first move this is the pixel (80, 37). Figures 0 and 2 share the same rectangle,
        // so the hit test has to choose between them.
        const CPoint centre{(c.expected.left + c.expected.right) / 2, (c.expected.top + c.expected.bottom) / 2};
        EXPECT_EQ(view()->ObjectFromPoint(centre), at(2)) << "the later of the two lies on top";
        EXPECT_EQ(view()->RenderClientArea(), plain.RenderClientArea());
    }
}
