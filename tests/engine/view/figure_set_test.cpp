// The native figure set: housekeeping, members that leave their page, a view that goes,
// and the ids that values hold.

#include "engine/objects/richgraph.h"
#include "engine/view/figure_set.h"
#include "engine/view/viewwnd_menu.h"
#include "tests/engine/view/view_fixture.h"

#include <memory>

using viewtest::ViewTest;

// Exercises a figure set through what can happen to its members: the same one added twice, moved
// out of the selected page, deleted, or left behind by a destroyed view. Each fixture test puts
// figures on a page with AddRich, hands raw pointers to the set and then checks both the set's
// answers and the figures themselves. The page owns the figures, so a set may outlive them. The
// last test needs no figures and checks the table that maps ids to sets.
class FigureSetTest : public ViewTest {
protected:
    CRichGraph* AddRich(CRect r) {
        // The kind passed here must produce a CRichGraph, because the returned pointer is cast
        // without a check.
        const int i = Page().AppendFigure(3, &r);
        return static_cast<CRichGraph*>(Page().ObjectAt(i));
    }
};

TEST_F(FigureSetTest, Housekeeping) {
    CFigureSet set(view.get());
    EXPECT_FALSE(set.AddMember(nullptr));
    CRichGraph* a = AddRich({100, 100, 300, 200});
    EXPECT_TRUE(set.AddMember(a));
    EXPECT_TRUE(set.AddMember(a));
    // Adding the same figure twice gives two entries; the set does not merge duplicates.
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.MemberAt(1).object, a);
    EXPECT_FALSE(set.MemberAt(2));
    EXPECT_FALSE(set.MemberAt(-1));
    EXPECT_EQ(set.AddRef()->RefCount(), 2);
    EXPECT_EQ(set.Release(), 1);
    EXPECT_EQ(set.Release(), 0);
    // The set lives on the stack and is used again below, so a count of 0 must not destroy it.
    EXPECT_EQ(set.Release(), 0) << "nothing below 0";
    set.EmptySet();
    EXPECT_EQ(set.Count(), 0);
    std::int32_t angle = 5;
    EXPECT_FALSE(set.GetAngle(&angle));
    // A failed query still overwrites the output: the 5 becomes 0.
    EXPECT_EQ(angle, 0);
}

TEST_F(FigureSetTest, MembersOnOtherPagesCountButAreNeverSelected) {
    CRichGraph* a = AddRich({100, 100, 300, 200});
    CFigureSet set(view.get());
    set.AddMember(a);
    view->PageList().InsertPageAt(nullptr, -1);
    view->SelectPage(1);
    EXPECT_TRUE(set.SetLeft(500));
    // SetLeft keeps the width of 200, so the right edge goes from 300 to 700; SetWidth then keeps
    // the left edge.
    EXPECT_EQ(a->rect, (CRect{500, 100, 700, 200}));
    EXPECT_TRUE(set.SetWidth(50));
    EXPECT_EQ(a->rect, (CRect{500, 100, 550, 200}));
    set.RunViewCommand(ID_MOVE_RIGHT, true);
    EXPECT_EQ(a->rect, (CRect{500, 100, 550, 200})) << "no command acts on another page's figures";
}

TEST_F(FigureSetTest, AFigureThatLeftItsPageIsNoMember) {
    CRichGraph* a = AddRich({100, 100, 300, 200});
    CFigureSet set(view.get());
    set.AddMember(a);
    view->AddToSelection(a, false);
    // From here on the pointer a may dangle, so it must not be dereferenced.
    view->RunCommand(ID_EDIT_CLEAR);
    // Another figure may now sit where the deleted one was; its serial tells them apart.
    AddRich({1, 1, 2, 2});
    EXPECT_TRUE(set.ValidMembers().empty());
    EXPECT_FALSE(set.SetTop(5));
    EXPECT_FALSE(set.SetAngle(5));
    EXPECT_FALSE(set.RefreshMembers());
    EXPECT_FALSE(set.GetDeviceRect(nullptr));
}

TEST_F(FigureSetTest, ASetWhoseViewWentHasNone) {
    CRichGraph* a = AddRich({100, 100, 300, 200});
    auto set = std::make_unique<CFigureSet>(view.get());
    set->AddMember(a);
    view.reset();
    EXPECT_EQ(set->View(), nullptr);
    EXPECT_TRUE(set->ValidMembers().empty());
    // Nothing to compare here: the call must simply return without reaching the destroyed view.
    set->RunViewCommand(ID_LOCK, true);
    EXPECT_FALSE(set->SetDeviceRect({0, 0, 10, 10}));
}

TEST_F(FigureSetTest, RunningACommandGivesTheSelectionBack) {
    CRichGraph* a = AddRich({100, 100, 300, 200});
    CRichGraph* b = AddRich({400, 100, 600, 200});
    view->AddToSelection(b, false);
    CFigureSet set(view.get());
    set.AddMember(a);
    set.RunViewCommand(ID_LOCK, true);
    EXPECT_TRUE(a->flags & OF_LOCKED);
    EXPECT_FALSE(b->flags & OF_LOCKED);
    // The command acts on a, yet b must be the selection again afterwards.
    EXPECT_EQ(view->Selection(), (std::vector<CBaseCom*>{b}));
    set.RunViewCommand(ID_EDIT_CLEAR, false);
    EXPECT_EQ(set.Count(), 0) << "emptied after a delete";
    EXPECT_EQ(Page().ObjectCount(), 1);
}

TEST_F(FigureSetTest, IdsAreNeverGivenTwice) {
    // The table is shared, so the count is compared with its starting value rather than with 0.
    const std::size_t before = FigureSetTable::LiveCount();
    const std::uintptr_t first = FigureSetTable::Add(std::make_unique<CFigureSet>());
    FigureSetTable::Remove(first);
    const std::uintptr_t second = FigureSetTable::Add(std::make_unique<CFigureSet>());
    EXPECT_NE(first, second);
    EXPECT_EQ(FigureSetTable::Find(first), nullptr);
    EXPECT_NE(FigureSetTable::Find(second), nullptr);
    FigureSetTable::Remove(second);
    // Removing an id that is already gone must change nothing.
    FigureSetTable::Remove(second);
    EXPECT_EQ(FigureSetTable::Add(nullptr), 0u);
    EXPECT_EQ(FigureSetTable::LiveCount(), before);
}
