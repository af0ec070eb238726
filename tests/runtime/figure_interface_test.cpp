/*
 * Follows figure-set values through making, copying, assigning, moving and destruction, with the
 * fake canvas library behind them. Each value has a block of its own from the runtime's allocator,
 * and the block leads to a set that counts the values sharing it. The tests watch the set's
 * refCount, the static FakeSet::live and the allocator's live blocks side by side, so a set left
 * over and a block left over show up separately.
 */
#include "runtime/figure_interface.h"
#include "runtime/figure_window.h"
#include "tests/runtime/runtime_fixture.h"

#include <utility>

namespace {

class FigureInterfaceTest : public RuntimeTest {
protected:
    // Returning a prvalue involves no copy or move, so a count of 1 after make() comes from
    // construction alone.
    rt::FigureInterface make() { return rt::FigureInterface(runtime, fake::Library()); }
    // The cast is unchecked and holds only for values whose set came from the fake library.
    static fake::FakeSet* setOf(const rt::FigureInterface& v) { return static_cast<fake::FakeSet*>(v.set()); }
};

TEST_F(FigureInterfaceTest, ConstructMakesAnEmptySetInAZeroedValue) {
    rt::FigureInterface v = make();
    ASSERT_NE(setOf(v), nullptr);
    EXPECT_EQ(setOf(v)->refCount, 1);
    EXPECT_FALSE(setOf(v)->hasView);
    EXPECT_EQ(fake::FakeSet::live, 1);
    EXPECT_EQ(runtime.allocator().sizeOf(v.block()), 40u);
    for (std::uint8_t b : v.block()->unused)
        EXPECT_EQ(b, 0);
}

TEST_F(FigureInterfaceTest, CopiesShareTheSetAndTheLastOneDeletesIt) {
    {
        rt::FigureInterface first = make();
        fake::FakeSet* set = setOf(first);
        {
            // Copy initialisation here and direct initialisation below both use the copy
            // constructor. The count runs 1, 2, 3 and falls back to 1 when the inner scope
            // destroys both copies.
            rt::FigureInterface second = first;
            EXPECT_EQ(setOf(second), set);
            EXPECT_NE(second.block(), first.block()) << "each value is its own block";
            EXPECT_EQ(set->refCount, 2);
            rt::FigureInterface third(second);
            EXPECT_EQ(set->refCount, 3);
        }
        EXPECT_EQ(set->refCount, 1);
        EXPECT_EQ(fake::FakeSet::live, 1);
        EXPECT_EQ(runtime.allocator().liveBlocks(), 1u);
    }
    EXPECT_EQ(fake::FakeSet::live, 0);
}

TEST_F(FigureInterfaceTest, AssignmentTakesTheNewSetBeforeLettingGoOfTheOld) {
    rt::FigureInterface a = make();
    rt::FigureInterface b = make();
    fake::FakeSet* setB = setOf(b);
    // b's set goes from 1 to 2 while a's old set goes from 1 to 0 and is deleted, so live drops
    // from 2 to 1.
    a = b;
    EXPECT_EQ(setOf(a), setB);
    EXPECT_EQ(setB->refCount, 2);
    EXPECT_EQ(fake::FakeSet::live, 1) << "a's own set had no other value";

    // Source and target are one object here: a reference taken and not given back would show as 3,
    // one given back twice as 1.
    rt::FigureInterface& alias = a;
    a = alias;
    EXPECT_EQ(setB->refCount, 2) << "self-assignment keeps the count";
}

TEST_F(FigureInterfaceTest, MovingHandsOverTheValueWithoutCounting) {
    rt::FigureInterface a = make();
    fake::FakeSet* set = setOf(a);
    rt::FigureInterface b = std::move(a);
    EXPECT_EQ(setOf(b), set);
    EXPECT_EQ(set->refCount, 1);
    EXPECT_EQ(a.block(), nullptr);
    EXPECT_FALSE(a.SetRotation(10)) << "a moved-from value gives failure results";

    rt::FigureInterface c = make();
    // The set c was made with loses its only value, and c's old block goes with it, which leaves
    // one set and one block.
    c = std::move(b);
    EXPECT_EQ(setOf(c), set);
    EXPECT_EQ(fake::FakeSet::live, 1);
    EXPECT_EQ(runtime.allocator().liveBlocks(), 1u);
}

TEST_F(FigureInterfaceTest, ValueFromTheCanvasIsOwnedAndCopiedLikeAnyOther) {
    ASSERT_NE(makeCanvas(), nullptr);
    auto* unit = dynamic_cast<fake::FakeUnit*>(runtime.unitWidget(kCanvas));
    unit->figures = 2;
    rt::FigureWindow w(runtime, fake::Library(), kCanvas);
    // Index -1 asks for every figure on the page, so two figures give members 0 and 1. The
    // reference that came with the result is handed over and not added to, hence a count of 1.
    rt::FigureInterface all = w.GetFigureInterface(-1);
    ASSERT_NE(setOf(all), nullptr);
    EXPECT_TRUE(setOf(all)->hasView);
    EXPECT_EQ(setOf(all)->members, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(setOf(all)->refCount, 1);
    rt::FigureInterface copy = all;
    EXPECT_EQ(setOf(all)->refCount, 2);
}

TEST_F(FigureInterfaceTest, CopyOfAValueWithoutASetHasNone) {
    rt::FigureInterface a = make();
    // Release the set behind the value's back, as 析构 leaves a value: first word none.
    CommandCell none, object;
    object.kind = CellKind::Figure;
    // The cell carries a's own block and not a copy, so what the command clears is what a.set()
    // reads next.
    object.figure = a.block();
    runtime.call(fake::Library(), static_cast<int>(CanvasCommand::Destruct), none, std::span(&object, 1));
    ASSERT_EQ(a.set(), nullptr);
    rt::FigureInterface b = a;
    EXPECT_EQ(b.set(), nullptr);
    // The copy still has a block, unlike a moved-from value, whose block is null.
    EXPECT_NE(b.block(), nullptr);
}

}  // namespace
