// The view's popup commands on an offscreen view: the clipboard stream, layers, alignment,
// nudges, rotation, flips, locks, zoom, the jump and the enabling rules.

#include "engine/objects/rectcom.h"
#include "engine/view/viewwnd_menu.h"
#include "platform/ui/clipboard.h"
#include "tests/engine/view/view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

#include <memory>

using viewtest::ViewTest;

namespace {

// Writes one figure through a storing archive and returns the raw bytes. A copied block is such
// records laid end to end, so the tests build expected and damaged blocks from it.
plat::Bytes RecordOf(CBaseCom& o) {
    plat::ByteWriter w;
    plat::Archive ar(w);
    o.Serialize(ar);
    return w.take();
}

// A figure whose record cannot be written.
class Unwritable : public CBaseCom {
public:
    void Serialize(plat::Archive& ar) override {
        // Only storing throws, so the figure can sit on a page and be selected like another one,
        // and fails just when a copy tries to write it.
        if (ar.IsStoring()) plat::ThrowArchive(plat::ArchiveException::Generic, "cannot write");
        CBaseCom::Serialize(ar);
    }
};

// Stands in for the dialogs and records what the view asks for: one entry per properties call,
// holding how many figures were selected on the page then, and a count of page manager calls.
class Port : public DialogPort {
public:
    void ShowProperties(CViewWnd& v) override { properties.push_back(v.SelectedOnPage().size()); }
    void ShowPageManager(CViewWnd&) override { ++pages; }
    std::vector<std::size_t> properties;
    int pages = 0;
};

}  // namespace

class ViewCommandTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The clipboard outlives a single test. A block left by an earlier one would enable paste,
        // which EnablingRules expects to be disabled.
        QGuiApplication::clipboard()->clear();
    }

    // Puts a rectangle at the end of the page's list and returns a plain pointer to it. The page
    // owns the figure, so the pointer is good only until a command or Reset deletes it. The
    // default flags let it be turned and flipped; passing 0 makes a figure that refuses both.
    CRectCom* AddRect(CRect r, int layer = 0, std::int32_t flags = OF_ROTATE | OF_FLIP) {
        auto f = std::make_unique<CRectCom>();
        f->rect = r;
        f->layer = layer;
        f->flags = flags;
        CRectCom* raw = f.get();
        Page().AddObject(std::move(f));
        return raw;
    }

    // The page empties under the view only once the view has let go of its figures.
    void Reset() {
        view->RemoveFromSelection(nullptr);
        Page().ResetPage();
    }

    // Replaces the selection, adding the figures in the order given. That order matters: copy
    // writes its records in it, and alignment takes the last figure as its reference.
    void Select(std::initializer_list<CBaseCom*> figures) {
        view->RemoveFromSelection(nullptr);
        for (CBaseCom* f : figures) view->AddToSelection(f, true);
    }

    // The page's figures in list order, which the layer and group commands rearrange. Comparing
    // pointers also shows that the same objects were moved, not replaced.
    std::vector<CBaseCom*> PageOrder() {
        std::vector<CBaseCom*> out;
        for (const auto& o : Page().Objects()) out.push_back(o.get());
        return out;
    }
};

// The selection order c, a, b differs from both the list order a, b, c and the layer order 1, 2,
// 3, so a block sorted by either of those would not match.
TEST_F(ViewCommandTest, CopyWritesTheRecordsInSelectionOrderAndNothingElse) {
    CRectCom* a = AddRect({10, 10, 50, 50}, 1);
    CRectCom* b = AddRect({60, 10, 90, 50}, 2);
    CRectCom* c = AddRect({100, 10, 150, 50}, 3);
    Select({c, a, b});
    ASSERT_TRUE(view->RunCommand(ID_EDIT_COPY));
    const std::optional<plat::Bytes> block = plat::ClipboardViewMark();
    ASSERT_TRUE(block);
    plat::Bytes expected = RecordOf(*c);
    for (CBaseCom* o : {static_cast<CBaseCom*>(a), static_cast<CBaseCom*>(b)}) {
        const plat::Bytes r = RecordOf(*o);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(*block, expected);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{c, a, b})) << "copy leaves the selection";
}

// The pasted figures move as one block: the top left corner of their common bounds goes 200 units
// right of and below the scroll origin. Here the bounds start at (30, 40), so the shift is 1000 +
// 200 - 30 = 1170 across and 500 + 200 - 40 = 660 down.
TEST_F(ViewCommandTest, PasteLandsTwentyMillimetresInsideTheVisibleCorner) {
    // At 529 per mille twenty pixels are a hundred units, so the bars can reach (1000, 500).
    AddRect({0, 0, 20000, 20000});
    Page().zoomX = Page().zoomY = 529;
    view->UpdateScrollRanges();
    view->horizontalScrollBar()->setValue(10);
    view->verticalScrollBar()->setValue(5);
    ASSERT_EQ(view->GetScrollOrigin(true), (CPoint{1000, 500}));

    CRectCom c;
    c.rect = {50, 40, 90, 80};
    c.layer = 3;
    CRectCom a;
    a.rect = {30, 60, 70, 100};
    a.layer = 1;
    plat::Bytes block = RecordOf(c);
    const plat::Bytes ra = RecordOf(a);
    block.insert(block.end(), ra.begin(), ra.end());

    // Zero bytes after the last record count as the end of the block, so sixteen of them must add
    // no figure and cause no refusal. The second round also shows that a repeated paste lands on
    // the same spot, not a step further on.
    for (int padding : {0, 16}) {
        SCOPED_TRACE(padding);
        plat::Bytes padded = block;
        padded.resize(block.size() + static_cast<std::size_t>(padding), 0);
        ASSERT_TRUE(plat::SetClipboardViewMark(padded));
        // The first round's figures are still on the page in the second, so the new ones are
        // looked up from the count taken just before the paste.
        const int before = Page().ObjectCount();
        ASSERT_TRUE(view->RunCommand(ID_EDIT_PASTE));
        ASSERT_EQ(Page().ObjectCount(), before + 2);
        CBaseCom* pc = Page().ObjectAt(before);
        CBaseCom* pa = Page().ObjectAt(before + 1);
        EXPECT_EQ(pc->rect, (CRect{50 + 1170, 40 + 660, 90 + 1170, 80 + 660}));
        EXPECT_EQ(pa->rect, (CRect{30 + 1170, 60 + 660, 70 + 1170, 100 + 660}));
        EXPECT_EQ(pc->layer, 3);
        EXPECT_EQ(pa->layer, 1);
        EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{pc, pa}));
    }
}

// The pasted figures go to the end of the list as c, a, b with layers 5, 0, 2. Paste neither sorts
// them by layer nor renumbers them above what the page holds.
TEST_F(ViewCommandTest, CopyThenPasteAppendsInSelectionOrderKeepingLayers) {
    CRectCom* a = AddRect({10, 10, 50, 50}, 0);
    CRectCom* b = AddRect({60, 10, 90, 50}, 2);
    CRectCom* c = AddRect({100, 10, 150, 50}, 5);
    Select({c, a, b});
    view->RunCommand(ID_EDIT_COPY);
    view->RunCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Page().ObjectCount(), 6);
    EXPECT_EQ(Page().ObjectAt(3)->layer, 5);
    EXPECT_EQ(Page().ObjectAt(4)->layer, 0);
    EXPECT_EQ(Page().ObjectAt(5)->layer, 2);
    // Only the sizes are compared, because paste has moved the copy and the coordinates in its
    // record differ.
    EXPECT_EQ(RecordOf(*Page().ObjectAt(4)).size(), RecordOf(*a).size());
}

TEST_F(ViewCommandTest, ABadBlockPastesNothingAndLeavesThePageAsItWas) {
    CRectCom* a = AddRect({10, 10, 50, 50});
    Select({a});
    const plat::Bytes good = RecordOf(*a);
    // The last block is one whole record followed by the first twelve bytes of another. It catches
    // a paste that adds figures while it reads: the first would already be on the page when the
    // second fails.
    const std::vector<plat::Bytes> bad = {
        [&] { plat::Bytes b = good; b.resize(b.size() - 3); return b; }(),          // cut inside
        [&] { plat::Bytes b = good; b.push_back(7); return b; }(),                   // a stray byte
        [&] { plat::Bytes b = good; b[4] = 3; return b; }(),                         // no class 3
        [&] { plat::Bytes b = good; b[0] = 2; return b; }(),                         // version 2
        [&] { plat::Bytes b = good; b.insert(b.end(), good.begin(), good.begin() + 12); return b; }(),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // A refused block gives -1, which is distinct from 0, the count for a block that reads
        // well but holds no figures. On refusal the selection must survive too, so it may be
        // cleared only after the whole block has been read.
        EXPECT_EQ(view->PasteBlock(bad[i].data(), bad[i].size()), -1);
        EXPECT_EQ(Page().ObjectCount(), 1);
        EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a}));
    }
    const plat::Bytes zeros(24, 0);
    EXPECT_EQ(view->PasteBlock(zeros.data(), zeros.size()), 0);
    EXPECT_TRUE(view->Selection().empty()) << "a block of no figures still clears the selection";
}

// Cut is a copy followed by a delete, and the delete depends on the copy having succeeded.
// Otherwise figures would vanish with nothing on the clipboard to bring them back.
TEST_F(ViewCommandTest, CutDeletesOnlyWhatReachedTheClipboard) {
    CRectCom* a = AddRect({10, 10, 50, 50});
    auto bad = std::make_unique<Unwritable>();
    bad->rect = {60, 60, 90, 90};
    CBaseCom* b = bad.get();
    Page().AddObject(std::move(bad));
    ASSERT_TRUE(plat::SetClipboardViewMark({1, 2, 3}));

    // The writable figure comes first, so its record is already made when the second one throws.
    // That half-built block must not reach the clipboard.
    Select({a, b});
    view->RunCommand(ID_EDIT_CUT);
    EXPECT_EQ(Page().ObjectCount(), 2) << "the copy failed, so nothing is deleted";
    EXPECT_EQ(*plat::ClipboardViewMark(), (plat::Bytes{1, 2, 3})) << "the clipboard keeps what it had";

    Select({a});
    view->RunCommand(ID_EDIT_CUT);
    EXPECT_EQ(PageOrder(), (std::vector<CBaseCom*>{b}));
    EXPECT_TRUE(view->Selection().empty());
    // The cut figure comes back from the clipboard and joins the unwritable one, which makes two
    // again.
    EXPECT_TRUE(view->RunCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Page().ObjectCount(), 2);
}

// The last figure selected is the reference and the others adapt to it. Aligning keeps the size:
// bottom gives a top of 420 - 80 = 340, right gives a left of 260 - 40 = 220. Matching a size
// keeps the top left corner: the reference is 60 wide, so the right edge becomes 10 + 60 = 70.
TEST_F(ViewCommandTest, AlignTable) {
    struct Case {
        const char* name;
        int id;
        CRect expected;
    };
    const CRect ref{200, 300, 260, 420};
    const CRect other{10, 20, 50, 100};  // 40 wide, 80 high
    const Case cases[] = {
        {"top", ID_ALIGN_TOP, {10, 300, 50, 380}},
        {"left", ID_ALIGN_LEFT, {200, 20, 240, 100}},
        {"bottom", ID_ALIGN_BOTTOM, {10, 340, 50, 420}},
        {"right", ID_ALIGN_RIGHT, {220, 20, 260, 100}},
        {"width", ID_SAME_WIDTH, {10, 20, 70, 100}},
        {"height", ID_SAME_HEIGHT, {10, 20, 50, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CRectCom* o = AddRect(other);
        CRectCom* r = AddRect(ref, 0, OF_LOCKED);  // a locked reference still leads
        Select({o, r});
        view->RunCommand(c.id);
        EXPECT_EQ(o->rect, c.expected);
        EXPECT_EQ(r->rect, ref);
    }

    Reset();
    CRectCom* locked = AddRect(other, 0, OF_LOCKED);
    CRectCom* r = AddRect(ref);
    Select({locked, r});
    view->RunCommand(ID_ALIGN_TOP);
    EXPECT_EQ(locked->rect, other) << "a locked figure does not move";

    Reset();
    CRectCom* t1 = AddRect({0, 100, 200, 140});
    CRectCom* t2 = AddRect({300, 10, 340, 210});
    // Angles are in tenths of a degree, so both stand at 45 degrees. Alignment works on the
    // rectangles before turning. Each turned outline reaches about 85 units above its centre, but
    // after aligning the centres lie at heights 30 and 110, so the outlines start at different
    // heights.
    t1->rotation = t2->rotation = 450;
    Select({t1, t2});
    view->RunCommand(ID_ALIGN_TOP);
    EXPECT_EQ(t1->rect.top, 10) << "the unrotated rectangles line up";
    EXPECT_NE(t1->BaseBounds(nullptr).top, t2->BaseBounds(nullptr).top) << "their turned outlines do not";

    Select({t1});
    EXPECT_FALSE(view->RunCommand(ID_ALIGN_LEFT)) << "one figure is not enough to align";
}

// The step is one pixel in page units, rounded to a whole number. A pixel is about 2.65 units at
// zoom 1000, which gives 3, and about 0.88 at zoom 3000, which gives 1.
TEST_F(ViewCommandTest, NudgesMoveByOneDevicePixel) {
    struct Case {
        int zoom;
        int step;
    };
    for (const Case& c : {Case{1000, 3}, Case{3000, 1}}) {
        SCOPED_TRACE(c.zoom);
        Reset();
        Page().zoomX = Page().zoomY = c.zoom;
        CRectCom* o = AddRect({100, 100, 200, 200}, 0, OF_LOCKED);  // locked ones move too
        Select({o});
        view->RunCommand(ID_MOVE_UP);
        EXPECT_EQ(o->rect, (CRect{100, 100 - c.step, 200, 200 - c.step}));
        view->RunCommand(ID_MOVE_DOWN);
        view->RunCommand(ID_MOVE_RIGHT);
        EXPECT_EQ(o->rect, (CRect{100 + c.step, 100, 200 + c.step, 200}));
        view->RunCommand(ID_MOVE_LEFT);
        // The four moves have cancelled out by now. These two commands shift a single edge each,
        // so the top left corner must stay at (100, 100) while the size changes.
        view->RunCommand(ID_BOTTOM_DOWN);
        view->RunCommand(ID_RIGHT_LEFT);
        EXPECT_EQ(o->rect, (CRect{100, 100, 200 - c.step, 200 + c.step}));
        view->RunCommand(ID_RIGHT_RIGHT);
        view->RunCommand(ID_BOTTOM_UP);
        EXPECT_EQ(o->rect, (CRect{100, 100, 200, 200}));
    }
    // Raising the bottom past the top is allowed.
    Reset();
    Page().zoomX = Page().zoomY = 1000;
    CRectCom* o = AddRect({100, 100, 200, 104});
    Select({o});
    // Three steps of 3 units take the bottom from 104 to 95, above the top at 100. The rectangle
    // stays inverted; its edges are not swapped back into order.
    for (int i = 0; i < 3; ++i) view->RunCommand(ID_BOTTOM_UP);
    EXPECT_EQ(o->rect.bottom, 104 - 9);
    EXPECT_LT(o->rect.bottom, o->rect.top);
}

// Angles stay in the range 0 to 3599: a left turn from 0 wraps to 2700, and a right turn from 2700
// gives 0, not 3600. The second figure has no OF_ROTATE flag, so it keeps its 100 although it is
// selected as well.
TEST_F(ViewCommandTest, RotationsByNinetyDegrees) {
    CRectCom* o = AddRect({10, 10, 50, 50});
    CRectCom* fixed = AddRect({60, 10, 90, 50}, 0, 0);
    fixed->rotation = 100;
    Select({o, fixed});
    view->RunCommand(ID_ROTATE_LEFT);
    EXPECT_EQ(o->rotation, 2700);
    view->RunCommand(ID_ROTATE_RIGHT);
    EXPECT_EQ(o->rotation, 0);
    o->rotation = 2700;
    view->RunCommand(ID_ROTATE_RIGHT);
    EXPECT_EQ(o->rotation, 0);
    EXPECT_EQ(fixed->rotation, 100) << "a figure that cannot turn stays";
}

TEST_F(ViewCommandTest, FlipsToggleOnlyFlippableFigures) {
    CRectCom* o = AddRect({10, 10, 50, 50});
    CRectCom* fixed = AddRect({60, 10, 90, 50}, 0, 0);
    Select({o, fixed});
    view->RunCommand(ID_FLIP_H);
    view->RunCommand(ID_FLIP_V);
    EXPECT_EQ(o->flags & (OF_MIRROR_H | OF_MIRROR_V), OF_MIRROR_H | OF_MIRROR_V);
    EXPECT_EQ(fixed->flags, 0);
    // Flipping the same way a second time clears that mirror flag and must leave the vertical one
    // alone.
    view->RunCommand(ID_FLIP_H);
    EXPECT_EQ(o->flags & (OF_MIRROR_H | OF_MIRROR_V), OF_MIRROR_V);
}

TEST_F(ViewCommandTest, LockAndUnlockKeepTheSelection) {
    CRectCom* a = AddRect({10, 10, 50, 50});
    CRectCom* b = AddRect({60, 10, 90, 50});
    Select({a, b});
    view->RunCommand(ID_LOCK);
    EXPECT_TRUE(a->flags & OF_LOCKED);
    EXPECT_TRUE(b->flags & OF_LOCKED);
    EXPECT_EQ(view->Selection().size(), 2u);
    view->RunCommand(ID_UNLOCK);
    EXPECT_FALSE(a->flags & OF_LOCKED);
}

// The figures sent to the top are shifted together: the lowest goes from 2 to 7 + 1 = 8, and the
// other, one above it, from 3 to 9. They also move to the end of the list, with b before d
// although d was selected first.
TEST_F(ViewCommandTest, LayersMoveWithTheListOrder) {
    CRectCom* a = AddRect({10, 10, 50, 50}, 4);
    CRectCom* b = AddRect({10, 10, 50, 50}, 2);
    CRectCom* c = AddRect({10, 10, 50, 50}, 7);
    CRectCom* d = AddRect({10, 10, 50, 50}, 3);
    Select({d, b});
    view->RunCommand(ID_LAYER_TOP);
    // The rest reach 7; the moved keep their distance and the lowest of them becomes 8.
    EXPECT_EQ(b->layer, 8);
    EXPECT_EQ(d->layer, 9);
    EXPECT_EQ(PageOrder(), (std::vector<CBaseCom*>{a, c, b, d}));

    Select({c, a});
    // Going to the bottom does not keep the distance: layers 4 and 7 both become 0. Only the list
    // order still tells the two apart, so it has to follow their former layers and not the
    // selection order c, a.
    view->RunCommand(ID_LAYER_BOTTOM);
    EXPECT_EQ(a->layer, 0);
    EXPECT_EQ(c->layer, 0);
    EXPECT_EQ(PageOrder(), (std::vector<CBaseCom*>{a, c, b, d})) << "by layer 4 then 7";

    Reset();
    CRectCom* only = AddRect({10, 10, 50, 50}, 0);
    Select({only});
    // With no other figure on the page there is no layer to rise above, yet the command still
    // lifts the figure from 0 to 1.
    view->RunCommand(ID_LAYER_TOP);
    EXPECT_EQ(only->layer, 1);
}

TEST_F(ViewCommandTest, ZoomSetsBothDirections) {
    // The two directions start out unequal, so a command that set just one of them, or scaled
    // both, would not end at 1500 for each.
    Page().zoomX = 700;
    Page().zoomY = 1300;
    EXPECT_TRUE(view->RunCommand(ID_ZOOM_150));
    EXPECT_EQ(Page().zoomX, 1500);
    EXPECT_EQ(Page().zoomY, 1500);
}

// The jump needs exactly one selected figure whose link names an existing page. With a and b
// selected it is refused, even though the link of a is good.
TEST_F(ViewCommandTest, JumpFollowsTheOneSelectedFiguresLink) {
    view->PageList().InsertPageAt(nullptr, -1);
    CViewPage* second = view->PageList().PageAt(1);
    CRectCom* a = AddRect({10, 10, 50, 50});
    CRectCom* b = AddRect({60, 10, 90, 50});
    a->linkName = second->pageName;
    b->linkName = "nowhere";
    Select({b});
    EXPECT_FALSE(view->RunCommand(ID_VIEW_JUMP));
    Select({a, b});
    EXPECT_FALSE(view->RunCommand(ID_VIEW_JUMP));
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    Select({a});
    EXPECT_TRUE(view->RunCommand(ID_VIEW_JUMP));
    EXPECT_EQ(view->CurrentPageIndex(), 1);

    view->SelectPage(0);
    Select({b});
    // ExecuteCommand does not apply the enabling rule that makes RunCommand refuse this jump, so
    // the command itself must cope with a name that no page has.
    view->ExecuteCommand(ID_VIEW_JUMP);
    EXPECT_EQ(view->CurrentPageIndex(), 0) << "an unknown name leaves the view where it is";
}

TEST_F(ViewCommandTest, SelectAllTakesThePageInListOrder) {
    CRectCom* a = AddRect({10, 10, 50, 50}, 3);
    CRectCom* b = AddRect({60, 10, 90, 50}, 1);
    // Selecting b beforehand shows that the old selection is replaced: were a merely added to it,
    // the order would be b, a.
    Select({b});
    EXPECT_TRUE(view->RunCommand(ID_VIEW_SELECTALL));
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a, b}));
}

// The selection can hold a figure that lies on another page. Commands work on SelectedOnPage,
// which leaves such figures out, so nothing changes on a page the user isn't looking at.
TEST_F(ViewCommandTest, CommandsTouchOnlyFiguresOfTheCurrentPage) {
    view->PageList().InsertPageAt(nullptr, -1);
    auto stray = std::make_unique<CRectCom>();
    stray->rect = {10, 10, 50, 50};
    // The stray figure is allowed to turn, so its unchanged angle comes from the page check and
    // not from a missing flag.
    stray->flags = OF_ROTATE;
    CBaseCom* other = stray.get();
    view->PageList().PageAt(1)->AddObject(std::move(stray));
    CRectCom* here = AddRect({10, 10, 50, 50});
    view->AddToSelection(other, true);
    view->AddToSelection(here, true);
    EXPECT_EQ(view->SelectedOnPage(), (std::vector<CBaseCom*>{here}));
    view->RunCommand(ID_MOVE_RIGHT);
    view->RunCommand(ID_ROTATE_RIGHT);
    view->RunCommand(ID_LOCK);
    EXPECT_EQ(other->rect, (CRect{10, 10, 50, 50}));
    EXPECT_EQ(other->rotation, 0);
    EXPECT_EQ(other->flags, OF_ROTATE);
    EXPECT_NE(here->rect, (CRect{10, 10, 50, 50}));
}

TEST_F(ViewCommandTest, EnablingRules) {
    CRectCom* a = AddRect({10, 10, 50, 50});
    CRectCom* b = AddRect({60, 10, 90, 50});
    struct Case {
        int id;
        bool none;
        bool one;
        bool two;
    };
    // The columns are for no, one and two selected figures. Aligning and matching sizes need two,
    // while group and ungroup need just one, which for ungroup need not be a group. Jump stays off
    // because neither figure has a link, and paste because SetUp emptied the clipboard.
    const Case cases[] = {
        {ID_VIEW_PROPERTIES, false, true, true}, {ID_EDIT_CUT, false, true, true},
        {ID_EDIT_COPY, false, true, true},       {ID_EDIT_CLEAR, false, true, true},
        {ID_VIEW_SELECTALL, true, true, true},   {ID_LAYER_TOP, false, true, true},
        {ID_ALIGN_TOP, false, false, true},      {ID_SAME_HEIGHT, false, false, true},
        {ID_MOVE_UP, false, true, true},         {ID_RIGHT_RIGHT, false, true, true},
        {ID_ROTATE_LEFT, false, true, true},     {ID_FLIP_V, false, true, true},
        {ID_GROUP, false, true, true},           {ID_UNGROUP, false, true, true},
        {ID_LOCK, false, true, true},            {ID_UNLOCK, false, true, true},
        {ID_ZOOM_10, true, true, true},          {ID_VIEW_PAGES, true, true, true},
        {ID_VIEW_JUMP, false, false, false},     {ID_EDIT_PASTE, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Select({});
        EXPECT_EQ(view->IsCommandEnabled(c.id), c.none);
        Select({a});
        EXPECT_EQ(view->IsCommandEnabled(c.id), c.one);
        Select({a, b});
        EXPECT_EQ(view->IsCommandEnabled(c.id), c.two);
    }
    EXPECT_FALSE(view->RunCommand(0x1234));
    for (const ViewMenuItem& item : ViewPopupMenuItems())
        if (item.id) {
            // Both figures are still selected, so the jump, for one, is disabled here, yet
            // ExecuteCommand must report each menu command as known. The loop runs cut and delete
            // too, so a and b must not be used after it.
            EXPECT_TRUE(view->ExecuteCommand(item.id)) << item.id;
        }
}

TEST_F(ViewCommandTest, DialogsGoThroughThePort) {
    CRectCom* a = AddRect({10, 10, 50, 50});
    Select({a});
    EXPECT_TRUE(view->RunCommand(ID_VIEW_PROPERTIES)) << "without a port nothing opens";
    Port port;
    view->SetDialogPort(&port);
    view->RunCommand(ID_VIEW_PROPERTIES);
    view->RunCommand(ID_VIEW_PAGES);
    Select({});
    // With nothing selected the properties command is disabled and must not reach the port, so the
    // list below keeps its single entry.
    view->RunCommand(ID_VIEW_PROPERTIES);
    EXPECT_EQ(port.properties, (std::vector<std::size_t>{1}));
    EXPECT_EQ(port.pages, 1);
    // The port is a local object and the view lives longer, so the view has to drop its pointer
    // before the test ends.
    view->SetDialogPort(nullptr);
}

// Nothing is selected beforehand, so the right click itself has to pick the figure under it. The
// figure is a square centred on the click point, so it is still hit after the quarter turn.
TEST_F(ViewCommandTest, PopupMenuChoiceRunsTheCommandWithItsRule) {
    CRectCom* a = AddRect({100, 100, 300, 300});
    chosenCommand = ID_ROTATE_RIGHT;
    const QPoint at = PixelOf({200, 200});
    Press(at, Qt::RightButton);
    Release(at, Qt::RightButton);
    EXPECT_EQ(a->rotation, 900);
    // Even when the menu hands back a disabled command, the rule is applied to the choice and the
    // figure stays put.
    chosenCommand = ID_ALIGN_TOP;  // needs two
    const CRect before = a->rect;
    Press(at, Qt::RightButton);
    Release(at, Qt::RightButton);
    EXPECT_EQ(a->rect, before);
}

// ---------------------------------------------------------------- grouping

#include "engine/objects/cmbobj.h"

// Grouping moves the figures themselves into the group and ungrouping moves them out again, with
// no copies made, so a and b stay valid throughout. Members are ordered by layer, so b, on layer
// 1, comes before a, on layer 2, both inside the group and on the page afterwards.
TEST_F(ViewCommandTest, GroupThenUngroupGivesTheRectanglesBack) {
    CRectCom* a = AddRect({100, 100, 200, 150}, 2);
    CRectCom* b = AddRect({300, 400, 360, 500}, 1);
    CRectCom* c = AddRect({0, 0, 10, 10}, 0);
    Select({a, b});
    view->RunCommand(ID_GROUP);
    ASSERT_EQ(Page().ObjectCount(), 2);
    // The group is added at the end of the list, after c, which was not selected and is now at
    // index 0.
    auto* g = dynamic_cast<CCmbObj*>(Page().ObjectAt(1));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{g}));
    EXPECT_EQ(g->rect, (CRect{100, 100, 360, 500}));
    // The group remembers its size at the time of grouping: 360 - 100 = 260 by 500 - 100 = 400.
    // Member rectangles are relative to that size, so a later change of the group's rectangle
    // stretches them.
    EXPECT_EQ(g->refWidth, 260);
    EXPECT_EQ(g->refHeight, 400);
    ASSERT_EQ(g->Children().size(), 2u);
    EXPECT_EQ(g->Children()[0].get(), b) << "members in layer order";
    EXPECT_EQ(b->rect, (CRect{200, 300, 260, 400})) << "relative to the group's corner";
    EXPECT_EQ(g->layer, 0);

    view->RunCommand(ID_UNGROUP);
    EXPECT_EQ(PageOrder(), (std::vector<CBaseCom*>{c, b, a}));
    EXPECT_EQ(a->rect, (CRect{100, 100, 200, 150}));
    EXPECT_EQ(b->rect, (CRect{300, 400, 360, 500}));
    EXPECT_EQ(b->layer, 1) << "the page's highest layer was 0";
    EXPECT_EQ(a->layer, 2);
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b, a}));
}

TEST_F(ViewCommandTest, GroupingStopsWhereTheRecordWouldNoLongerRead) {
    CRectCom* a = AddRect({100, 100, 200, 150});
    Select({a});
    // Each new group becomes the selection, so every round wraps the previous group once more. The
    // last five rounds run into the limit and must leave the page unchanged.
    for (int i = 0; i < MAX_GROUP_NESTING + 5; ++i) view->RunCommand(ID_GROUP);
    ASSERT_EQ(Page().ObjectCount(), 1);
    CBaseCom* outer = Page().ObjectAt(0);
    EXPECT_EQ(CCmbObj::NestingDepth(*outer), MAX_GROUP_NESTING);
    // What the user made still reads back whole.
    EXPECT_NE(CloneObject(*outer), nullptr);
}

TEST_F(ViewCommandTest, GroupingOneTurnedFigureTakesItsTurnedBox) {
    CRectCom* a = AddRect({100, 100, 300, 140});
    a->rotation = 900;
    Select({a});
    view->RunCommand(ID_GROUP);
    CBaseCom* g = Page().ObjectAt(0);
    // The figure is 200 by 40 around (200, 120). A quarter turn makes it 40 by 200 around the same
    // centre, so the box runs from 180 to 220 and from 20 to 220.
    EXPECT_EQ(g->rect, (CRect{180, 20, 220, 220}));
    EXPECT_EQ(a->rotation, 900) << "the member keeps its own angle";
}

TEST_F(ViewCommandTest, LocksThroughGroups) {
    CRectCom* a = AddRect({100, 100, 200, 150}, 0, OF_ROTATE | OF_FLIP | OF_LOCKED);
    CRectCom* b = AddRect({300, 100, 400, 150});
    Select({a, b});
    view->RunCommand(ID_GROUP);
    CBaseCom* g = Page().ObjectAt(0);
    EXPECT_FALSE(g->flags & OF_LOCKED) << "one unlocked member leaves the group unlocked";
    // After grouping, the group is the only thing selected, so it is what gets locked. Since b was
    // unlocked before, its flag at the end shows that the group's lock reaches the members.
    view->RunCommand(ID_LOCK);
    view->RunCommand(ID_UNGROUP);
    EXPECT_TRUE(a->flags & OF_LOCKED);
    EXPECT_TRUE(b->flags & OF_LOCKED);
}

// Members are placed by their centres and keep their own width and height when the group is
// turned. The group's centre is (150, 25) and that of a is (50, 25), 100 to the left; a quarter
// turn puts it 100 above, at (150, -75), which gives (100, -100)-(200, -50).
TEST_F(ViewCommandTest, UngroupingAStretchedTurnedOrMirroredGroupPlacesTheMembers) {
    struct Case {
        const char* name;
        CRect group;  // the group's rectangle when it is dissolved
        std::int32_t rotation;
        std::int32_t mirror;
        CRect a;
        CRect b;
        std::int32_t aRotation;
    };
    // Members a (0,0)-(100,50) and b (200,0)-(300,50) in a group of (0,0)-(300,50).
    const Case cases[] = {
        {"stretched twice as wide", {0, 0, 600, 50}, 0, 0, {0, 0, 200, 50}, {400, 0, 600, 50}, 0},
        {"mirrored left-right", {0, 0, 300, 50}, 0, OF_MIRROR_H, {200, 0, 300, 50}, {0, 0, 100, 50}, 0},
        {"turned by 900", {0, 0, 300, 50}, 900, 0, {100, -100, 200, -50}, {100, 100, 200, 150}, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CRectCom* a = AddRect({0, 0, 100, 50});
        CRectCom* b = AddRect({200, 0, 300, 50}, 0, OF_FLIP);  // b cannot turn
        Select({a, b});
        view->RunCommand(ID_GROUP);
        CBaseCom* g = Page().ObjectAt(0);
        // Changing the rectangle directly leaves the remembered size at 300 by 50, so a width of
        // 600 means a stretch by two in the first case.
        g->rect = c.group;
        g->rotation = c.rotation;
        g->flags |= c.mirror;
        view->RunCommand(ID_UNGROUP);
        EXPECT_EQ(a->rect, c.a);
        EXPECT_EQ(b->rect, c.b);
        EXPECT_EQ(a->rotation, c.aRotation);
        // A member that cannot turn is still carried to its turned position, but its own angle
        // stays 0.
        EXPECT_EQ(b->rotation, 0);
        EXPECT_EQ(a->flags & OF_MIRROR_H, c.mirror & OF_MIRROR_H);
    }
}

TEST_F(ViewCommandTest, UngroupingAddsTheGroupsTurnWithinOneCircle) {
    struct Case {
        std::int32_t member, group, expected;
    };
    // The angles are added and a full circle of 3600 is taken off: 2700 + 901 = 3601 becomes 1,
    // and a sum of exactly 3600 becomes 0.
    const Case cases[] = {
        {2700, 899, 3599}, {2700, 900, 0}, {2700, 901, 1}, {3599, 1, 0}, {1800, 1800, 0}, {0, 0, 0}, {0, 3599, 3599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.member << " + " << c.group);
        Reset();
        CRectCom* a = AddRect({0, 0, 100, 50});
        a->rotation = c.member;
        Select({a});
        view->RunCommand(ID_GROUP);
        Page().ObjectAt(0)->rotation = c.group;
        view->RunCommand(ID_UNGROUP);
        EXPECT_EQ(a->rotation, c.expected);
    }
}

TEST_F(ViewCommandTest, UngroupLeavesOtherFiguresUnselected) {
    CRectCom* a = AddRect({0, 0, 100, 50});
    CRectCom* plain = AddRect({200, 0, 300, 50});
    Select({a});
    view->RunCommand(ID_GROUP);
    // The figure that was not grouped keeps index 0, so the group is at index 1.
    CBaseCom* g = Page().ObjectAt(1);
    Select({plain, g});
    view->RunCommand(ID_UNGROUP);
    // Ungrouping selects just the members it released. The plain figure was selected too but drops
    // out, though it stays on the page.
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{a}));
    EXPECT_EQ(Page().ObjectCount(), 2);
}
