/*
 * Reads and writes unit properties through the runtime and through the FigureWindow wrapper.
 * Numbers below 8 are standard properties, which act on the widget or are kept by the runtime;
 * from 8 on, the number less 8 is the index of the unit's own property. The tests write on one
 * side and look at the other, such as the widget's state or the fake's numbers and content. Access
 * is by kind, and a call of the wrong kind is refused without changing anything.
 */
#include "runtime/figure_window.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

class PropertiesTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        unit = makeCanvas();
        ASSERT_NE(unit, nullptr);
    }
    fake::FakeUnit* unit = nullptr;
};

TEST_F(PropertiesTest, StandardPropertiesActOnTheUnitWindow) {
    // The third column differs from the second where a value is adjusted: a width of -20 reads 0
    // and a visibility of 5 reads 1. An unknown cursor number such as 77 is read back as it was
    // set.
    struct Case {
        rt::StandardProperty n;
        std::int32_t value;
        std::int32_t reads;
    } cases[] = {
        {rt::kPropLeft, 30, 30},   {rt::kPropTop, -4, -4},      {rt::kPropWidth, 150, 150},
        {rt::kPropHeight, 60, 60}, {rt::kPropWidth, -20, 0},    {rt::kPropVisible, 0, 0},
        {rt::kPropVisible, 5, 1},  {rt::kPropDisabled, 1, 1},   {rt::kPropDisabled, 0, 0},
        {rt::kPropCursor, rt::kCursorCross, rt::kCursorCross}, {rt::kPropCursor, 77, 77},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(runtime.setIntProperty(kCanvas, c.n, c.value));
        EXPECT_EQ(runtime.intProperty(kCanvas, c.n), c.reads) << "property " << c.n << " set to " << c.value;
    }
    // The rows ran in order on one unit, so the last write to each property counts: the width is 0
    // from the -20 row, not 150.
    EXPECT_EQ(unit->geometry(), QRect(30, -4, 0, 60));
    // isHidden asks about the widget itself; isVisible would also be false for a child of a form
    // that is not shown.
    EXPECT_FALSE(unit->isHidden());
    EXPECT_TRUE(unit->isEnabled());
    EXPECT_EQ(unit->cursor().shape(), Qt::ArrowCursor) << "an unknown cursor shows the default";
    runtime.setIntProperty(kCanvas, rt::kPropCursor, rt::kCursorCross);
    EXPECT_EQ(unit->cursor().shape(), Qt::CrossCursor);
    runtime.setIntProperty(kCanvas, rt::kPropDisabled, 1);
    EXPECT_FALSE(unit->isEnabled());
    runtime.setIntProperty(kCanvas, rt::kPropVisible, 0);
    EXPECT_TRUE(unit->isHidden());
}

TEST_F(PropertiesTest, TagIsATextKeptByTheRuntime) {
    EXPECT_EQ(runtime.textProperty(kCanvas, rt::kPropTag), "");
    EXPECT_TRUE(runtime.setTextProperty(kCanvas, rt::kPropTag, "\xCE\xC4\xB5\xB5"));
    EXPECT_EQ(runtime.textProperty(kCanvas, rt::kPropTag), "\xCE\xC4\xB5\xB5");
    // The tag is a standard property, but only the text calls reach it; the integer calls fail
    // both ways.
    EXPECT_FALSE(runtime.intProperty(kCanvas, rt::kPropTag));
    EXPECT_FALSE(runtime.setIntProperty(kCanvas, rt::kPropTag, 1));
}

TEST_F(PropertiesTest, PlacementSetsVisibilityAndEnabledState) {
    rt::UnitPlacement p;
    p.parent = form.get();
    p.rect = QRect(0, 0, 50, 50);
    p.visible = false;
    p.disabled = true;
    QWidget* w = runtime.createUnit(fake::Library(), {1, 2}, p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(runtime.intProperty({1, 2}, rt::kPropVisible), 0);
    EXPECT_EQ(runtime.intProperty({1, 2}, rt::kPropDisabled), 1);
}

TEST_F(PropertiesTest, OwnPropertiesComeAfterTheStandardOnes) {
    rt::FigureWindow w(runtime, fake::Library(), kCanvas);
    w.SetCurrentPage(2);
    w.SetBackColor(0x00FFFFFF);
    w.SetAllowPopupMenu(true);
    EXPECT_EQ(unit->numbers[static_cast<int>(CanvasProperty::CurrentPage)], 2);
    EXPECT_EQ(unit->numbers[static_cast<int>(CanvasProperty::BackColor)], 0x00FFFFFF);
    EXPECT_EQ(unit->numbers[static_cast<int>(CanvasProperty::AllowPopupMenu)], 1);
    // CurrentPage has index 1 among the unit's own properties, so the runtime knows it as number
    // 9.
    EXPECT_EQ(runtime.intProperty(kCanvas, 8 + 1), 2);
    EXPECT_EQ(w.CurrentPage(), 2);
    EXPECT_EQ(w.BackColor(), 0x00FFFFFFu);
    EXPECT_TRUE(w.AllowPopupMenu());

    const plat::Bytes doc{0xAE, 0xBA, 0xC2, 0x0B, 1, 0, 0, 0};
    w.SetDocumentContent(doc);
    EXPECT_EQ(unit->content, doc);
    EXPECT_EQ(w.DocumentContent(), doc);
    // Empty content reads back as bytes that are present but empty. No value at all would mean
    // that the content could not be read, as with a destroyed unit.
    w.SetDocumentContent({});
    EXPECT_EQ(w.DocumentContent(), plat::Bytes{});
}

TEST_F(PropertiesTest, AccessOfTheWrongKindIsRefusedBeforeTheUnitSeesIt) {
    // Set on the fake directly, so that the last check can show that none of the refused writes
    // reached it.
    unit->content = {1, 2, 3};
    const int content = 8 + static_cast<int>(CanvasProperty::DocumentContent);
    const int page = 8 + static_cast<int>(CanvasProperty::CurrentPage);
    EXPECT_FALSE(runtime.setIntProperty(kCanvas, content, 0)) << "a number would empty the document";
    EXPECT_FALSE(runtime.intProperty(kCanvas, content));
    EXPECT_FALSE(runtime.setBytesProperty(kCanvas, page, plat::Bytes{1}));
    EXPECT_FALSE(runtime.bytesProperty(kCanvas, page));
    EXPECT_FALSE(runtime.setTextProperty(kCanvas, content, "x"));
    // This is the first number past the unit's own properties, and -1 below lies just before the
    // standard ones.
    EXPECT_FALSE(runtime.intProperty(kCanvas, 8 + kCanvasPropertyCount));
    EXPECT_FALSE(runtime.setIntProperty(kCanvas, -1, 0));
    EXPECT_FALSE(runtime.bytesProperty(kCanvas, rt::kPropLeft));
    EXPECT_EQ(unit->content, (plat::Bytes{1, 2, 3}));
}

TEST_F(PropertiesTest, StoredBlockAndDesignTimeEditingPassThrough) {
    unit->content = {9};
    // The block comes through as the unit gives it, with four bytes ahead of the content byte 9.
    EXPECT_EQ(runtime.storedBlock(kCanvas), (plat::Bytes{1, 0, 0, 0, 9}));
    // Standard properties have no editor, so the call fails here and succeeds for 8, the first of
    // the unit's own. The content changing from 9 to the letters e and d shows that the second
    // call reached the unit.
    EXPECT_FALSE(runtime.editContent(kCanvas, rt::kPropLeft));
    EXPECT_TRUE(runtime.editContent(kCanvas, 8));
    EXPECT_EQ(unit->content, (plat::Bytes{'e', 'd'}));

    // The form is the parent and deletes the widget. Added without a library, it has the standard
    // properties but no stored block and no properties of its own, so number 8 reads as nothing.
    auto* plain = new QWidget(form.get());
    runtime.addWidgetUnit({1, 40}, plain);
    EXPECT_FALSE(runtime.storedBlock({1, 40}));
    EXPECT_EQ(runtime.intProperty({1, 40}, 8), std::nullopt);
    EXPECT_TRUE(runtime.setIntProperty({1, 40}, rt::kPropWidth, 33));
    EXPECT_EQ(plain->width(), 33);
}

TEST_F(PropertiesTest, StoredDataReachesTheNewUnit) {
    rt::UnitPlacement p;
    p.parent = form.get();
    p.rect = QRect(0, 0, 10, 10);
    // The last argument is the stored data, which the new unit must already hold when createUnit
    // returns.
    auto* w = dynamic_cast<fake::FakeUnit*>(runtime.createUnit(fake::Library(), {3, 3}, p, plat::Bytes{4, 5}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->content, (plat::Bytes{4, 5}));
}

}  // namespace
