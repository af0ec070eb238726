/*
 * Checks both directions of a command: arguments turning into typed cells, and the result cell
 * turning into a C++ value or a failure result. Calls go through the wrappers or a bare
 * CommandCall to the fake library, which decodes the cells into the global g_received. It holds
 * only the last command's cells, so it must be read before the next command runs. RogueTest
 * repeats the setup with a library that breaks the contract, to see that bad results end as empty
 * ones.
 */
#include "platform/gbk.h"
#include "runtime/command_call.h"
#include "runtime/figure_window.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using Kinds = std::vector<CellKind>;

class MarshalTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        unit = makeCanvas();
        ASSERT_NE(unit, nullptr);
    }

    // The wrapper is built from the unit's key and not from the widget, so it can be kept after
    // the unit is destroyed.
    rt::FigureWindow canvas() { return rt::FigureWindow(runtime, fake::Library(), kCanvas); }

    fake::FakeSet* setOf(const rt::FigureInterface& v) { return static_cast<fake::FakeSet*>(v.set()); }

    fake::FakeUnit* unit = nullptr;
};

TEST_F(MarshalTest, OptionalIntArgumentsGoAbsentWhenLeftOut) {
    rt::FigureWindow w = canvas();
    EXPECT_EQ(w.AddFigure(), 0);
    // A left-out argument is a cell of its own kind, distinct from an Int cell holding 0, which
    // lets the command put in its own default.
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::Absent});
    EXPECT_EQ(unit->numbers[0], 3) << "the command's default kind";

    EXPECT_EQ(w.AddFigure(0), 1);
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::Int});
    EXPECT_EQ(fake::g_received.numbers, std::vector<std::int32_t>{0});

    EXPECT_EQ(w.AddFigure(111), -1) << "failure result passes through";
}

TEST_F(MarshalTest, SeveralOptionalArgumentsKeepTheirPositions) {
    unit->figures = 1;
    rt::FigureInterface s = canvas().GetFigureInterface(0);
    s.SetBounds(5, std::nullopt, 7, std::nullopt);
    // The cells left out still hold their places. The numbers list packs only the cells that have
    // a number, so 5 and 7 are the first and third arguments, and only the kinds show that.
    EXPECT_EQ(fake::g_received.kinds, (Kinds{CellKind::Int, CellKind::Absent, CellKind::Int, CellKind::Absent}));
    EXPECT_EQ(fake::g_received.numbers, (std::vector<std::int32_t>{5, 7}));

    EXPECT_TRUE(s.SetFont(plat::Gbk("宋体"), 12, std::nullopt, true, std::nullopt, false, std::nullopt));
    EXPECT_EQ(fake::g_received.kinds, (Kinds{CellKind::Text, CellKind::Int, CellKind::Absent, CellKind::Bool,
                                             CellKind::Absent, CellKind::Bool, CellKind::Absent}));
    // Bool cells are listed among the numbers: 12, true and false read as 12, 1 and 0.
    EXPECT_EQ(fake::g_received.numbers, (std::vector<std::int32_t>{12, 1, 0}));
    ASSERT_EQ(fake::g_received.texts.size(), 1u);
    EXPECT_EQ(fake::g_received.texts[0], std::string("\xCB\xCE\xCC\xE5"));
}

TEST_F(MarshalTest, TextsTravelAsZeroTerminatedGbk) {
    rt::FigureWindow w = canvas();
    const std::string name = plat::Gbk("图形预览");
    EXPECT_EQ(w.InsertPage(name, 0), 0);
    EXPECT_EQ(fake::g_received.kinds, (Kinds{CellKind::Text, CellKind::Int}));
    EXPECT_EQ(fake::g_received.texts[0], name);
    // Four characters of two GBK bytes each; the terminating zero is not counted.
    EXPECT_EQ(fake::g_received.texts[0]->size(), 8u);

    // The canvas began with one page and has two after the insert at 0, so a page added without a
    // position gets index 2.
    EXPECT_EQ(w.InsertPage(), 2);
    EXPECT_EQ(fake::g_received.kinds, (Kinds{CellKind::Absent, CellKind::Absent}));

    // An empty text is still an argument given: the cell stays of kind Text but has no block,
    // while a left-out name is Absent.
    w.InsertPage(std::string());
    EXPECT_EQ(fake::g_received.kinds, (Kinds{CellKind::Text, CellKind::Absent}));
    EXPECT_EQ(fake::g_received.texts[0], std::nullopt) << "the empty text goes as none";
}

TEST_F(MarshalTest, IntArrayArgumentHasOneDimensionAndItsElements) {
    unit->figures = 3;
    const std::int32_t picks[] = {2, 0, 2, 9};
    rt::FigureInterface s = canvas().GetFigureInterface(picks);
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::IntArray});
    EXPECT_EQ(fake::g_received.dims, (std::vector<std::vector<std::int32_t>>{{4}}));
    EXPECT_EQ(fake::g_received.elements, (std::vector<std::vector<std::int32_t>>{{2, 0, 2, 9}}));
    ASSERT_NE(setOf(s), nullptr);
    // Index 9 is past the last of the three figures and is dropped, while the repeated 2 is kept
    // both times and the order stays as given.
    EXPECT_EQ(setOf(s)->members, (std::vector<std::int32_t>{2, 0, 2}));

    // An empty array gives a set without members, not the set of every figure that index -1 asks
    // for.
    rt::FigureInterface none = canvas().GetFigureInterface(std::span<const std::int32_t>{});
    EXPECT_EQ(fake::g_received.elements, (std::vector<std::vector<std::int32_t>>{{}}));
    EXPECT_TRUE(setOf(none)->members.empty());
}

TEST_F(MarshalTest, IntArrayResultsComeBackAsVectors) {
    rt::FigureWindow w = canvas();
    // With three figures, 4 and -1 are no valid indices. They come back unchanged, so the
    // marshalling neither filters the elements nor takes -1 for an end mark.
    unit->selection = {4, -1, 0};
    unit->figures = 3;
    EXPECT_EQ(w.GetSelectedIndices(), (std::vector<std::int32_t>{4, -1, 0}));
    EXPECT_EQ(w.GetAllIndices(), (std::vector<std::int32_t>{0, 1, 2}));
    unit->selection.clear();
    unit->figures = 0;
    EXPECT_TRUE(w.GetSelectedIndices().empty());
    EXPECT_TRUE(w.GetAllIndices().empty());
}

TEST_F(MarshalTest, ByteSetsGoAsCountedBlocksAndEmptyOnesAsNone) {
    unit->figures = 1;
    rt::FigureInterface s = canvas().GetFigureInterface(0);
    // The zero bytes inside the program would cut it short if its length came from a terminator
    // and not from a count.
    const plat::Bytes program{0x01, 0x00, 0x00, 0x00, 0xFF, 0x0F};
    EXPECT_TRUE(s.SetCustomFigure(program));
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::ByteSet});
    EXPECT_EQ(fake::g_received.byteSets[0], program);
    EXPECT_EQ(s.GetDrawingData(), program);

    EXPECT_FALSE(s.SetCustomFigure({}));
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::ByteSet});
    EXPECT_EQ(fake::g_received.byteSets[0], std::nullopt);
    // The failed call still took the earlier program away: the set now gives two zero bytes
    // instead of the six.
    EXPECT_EQ(s.GetDrawingData(), (plat::Bytes{0, 0}));
}

TEST_F(MarshalTest, IntReferenceIsWrittenThroughAndMayBeLeftOut) {
    unit->figures = 1;
    rt::FigureInterface s = canvas().GetFigureInterface(0);
    EXPECT_TRUE(s.SetRotation(-100));
    // The start value -7 is no possible result, so the 3500 below must have been written through
    // the pointer. It is -100 brought into one turn of 3600.
    std::int32_t angle = -7;
    EXPECT_TRUE(s.GetRotation(&angle));
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::IntRef});
    EXPECT_EQ(angle, 3500);
    // A null pointer goes as an Absent cell, not as a reference to nothing, and the command still
    // succeeds.
    EXPECT_TRUE(s.GetRotation(nullptr));
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::Absent});
    EXPECT_TRUE(s.SetRotation(std::nullopt));
    EXPECT_EQ(fake::g_received.kinds, Kinds{CellKind::Absent});
}

TEST_F(MarshalTest, CommandsOnAUnitThatIsGoneGiveTheirFailureResults) {
    rt::FigureWindow w = canvas();
    ASSERT_TRUE(runtime.destroyUnit(kCanvas));
    EXPECT_FALSE(w.exists());
    // Each method has its own failure result: -1 for an index, an empty vector for a list, no
    // value for the content.
    EXPECT_EQ(w.AddFigure(5), -1);
    EXPECT_EQ(w.InsertPage(), -1);
    EXPECT_TRUE(w.GetAllIndices().empty());
    rt::FigureInterface s = w.GetFigureInterface(0);
    ASSERT_NE(s.block(), nullptr) << "no value comes back, so an empty one is made";
    EXPECT_FALSE(setOf(s)->hasView);
    EXPECT_EQ(w.DocumentContent(), std::nullopt);
    EXPECT_EQ(w.CurrentPage(), -1);
}

TEST_F(MarshalTest, SlotsOutsideTheTableDoNothing) {
    // The slots tried are one before the first, the first past the last, one far beyond, and Lock,
    // a named command that does not run with the fake library either.
    for (int slot : {-1, kCanvasCommandCount, 1000, static_cast<int>(CanvasCommand::Lock)}) {
        auto r = rt::CommandCall(runtime, fake::Library()).unit({kCanvas.formId, kCanvas.unitId}).run(slot);
        EXPECT_FALSE(r.ran()) << slot;
        EXPECT_EQ(r.kind(), CellKind::Absent);
    }
}

TEST_F(MarshalTest, ResultOfTheWrongKindReadsAsNothing) {
    auto r = rt::CommandCall(runtime, fake::Library())
                 .unit({kCanvas.formId, kCanvas.unitId})
                 .run(CanvasCommand::GetAllIndices);
    // The canvas has no figures, yet the result is an array that is present and empty, which
    // differs from no result. The other readers give nothing rather than convert it.
    EXPECT_TRUE(r.intArray().has_value());
    EXPECT_FALSE(r.integer());
    EXPECT_FALSE(r.byteSet());
}

class RogueTest : public MarshalTest {
protected:
    void SetUp() override {
        // Calls the base fixture directly, because MarshalTest::SetUp would first make a canvas of
        // its own.
        RuntimeTest::SetUp();
        unit = makeCanvas(kCanvas, fake::RogueLibrary());
        ASSERT_NE(unit, nullptr);
    }
    // The commands are reached through the library passed here, so it must be the rogue one too,
    // not only the one that made the unit.
    rt::FigureWindow rogue() { return rt::FigureWindow(runtime, fake::RogueLibrary(), kCanvas); }
};

TEST_F(RogueTest, ArrayWhoseCountRunsPastItsBlockIsRefusedAndFreed) {
    // The array is dropped whole, not cut down to the elements that would fit its block.
    EXPECT_TRUE(rogue().GetSelectedIndices().empty());
}

TEST_F(RogueTest, ThrowingCommandEndsWithoutResultAndItsBlockIsFreed) {
    // The exception does not reach the caller, who sees the same empty list as when a command
    // gives no result.
    EXPECT_TRUE(rogue().GetAllIndices().empty());
}

TEST_F(RogueTest, ForeignResultBlockIsNeitherReadNorFreed) {
    unit->figures = 1;
    rt::FigureInterface s = rogue().GetFigureInterface(0);  // too small a value: an empty one instead
    ASSERT_NE(s.block(), nullptr);
    EXPECT_TRUE(s.GetDrawingData().empty());
    // Only the byte set from GetDrawingData counts here; the undersized value block behind
    // GetFigureInterface causes no refused free.
    expectedRefusedFrees = 1;  // the foreign block was refused by the allocator
}

}  // namespace
