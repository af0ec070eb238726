/*
 * Checks that a runtime finds a unit by form id and unit id while its widget lives and forgets it
 * afterwards. Canvases are registered through the fixture's makeCanvas and plain widgets through
 * addWidgetUnit; Resolve and the unit count then show what remains. Units end by deletion of the
 * widget, by destroyUnit or with their parent form.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

// Notify is static, so the lookup names no runtime object; its result is read as the widget's
// address, null for an unregistered key.
QWidget* Resolve(rt::UnitKey key) {
    return reinterpret_cast<QWidget*>(rt::Runtime::Notify(kServiceUnitFromRef, key.formId, key.unitId));
}

TEST_F(RuntimeTest, CreatedUnitIsFoundByItsKeyAndPlacedAsAsked) {
    fake::FakeUnit* unit = makeCanvas();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Resolve(kCanvas), unit);
    EXPECT_EQ(runtime.unitWidget(kCanvas), unit);
    EXPECT_EQ(runtime.unitLibrary(kCanvas), &fake::Library());
    EXPECT_EQ(unit->parentWidget(), form.get());
    EXPECT_EQ(unit->geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(unit->formId, kCanvas.formId);
    EXPECT_EQ(unit->unitId, kCanvas.unitId);
}

TEST_F(RuntimeTest, UnitsOnTwoFormsWithTheSameUnitIdAreDistinct) {
    fake::FakeUnit* a = makeCanvas({1, 3});
    fake::FakeUnit* b = makeCanvas({2, 3});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Resolve({1, 3}), a);
    EXPECT_EQ(Resolve({2, 3}), b);
    // {3, 3} shares only the unit id with a live key and {1, 4} only the form id, so matching half
    // a key would show here.
    EXPECT_EQ(Resolve({3, 3}), nullptr);
    EXPECT_EQ(Resolve({1, 4}), nullptr);
    EXPECT_EQ(runtime.unitCount(), 2u);
}

TEST_F(RuntimeTest, CreationIsRefusedForBadKeysAndFailingUnits) {
    ASSERT_NE(makeCanvas({5, 5}), nullptr);
    struct Case {
        rt::UnitKey key;
        QRect rect;
    } cases[] = {
        {{0, 1}, QRect(0, 0, 10, 10)},   // no form
        {{1, 0}, QRect(0, 0, 10, 10)},   // no unit id
        {{5, 5}, QRect(0, 0, 10, 10)},   // taken
        {{6, 6}, QRect(0, 0, -1, 10)},   // the unit cannot be made
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeCanvas(c.key, fake::Library(), c.rect), nullptr)
            << c.key.formId << "/" << c.key.unitId;
    }
    // The one left is {5, 5}. {6, 6} was a free key, so its failed creation must leave no entry
    // behind.
    EXPECT_EQ(runtime.unitCount(), 1u);
    EXPECT_EQ(Resolve({6, 6}), nullptr);
}

TEST_F(RuntimeTest, UnitThatReportsItsEndIsForgotten) {
    fake::FakeUnit* unit = makeCanvas();
    delete unit;  // reports 2000 from its teardown
    EXPECT_EQ(Resolve(kCanvas), nullptr);
    EXPECT_EQ(runtime.unitCount(), 0u);
    // The key is free again.
    EXPECT_NE(makeCanvas(), nullptr);
}

TEST_F(RuntimeTest, DestroyUnitEndsTheWindowOnce) {
    QPointer<fake::FakeUnit> unit = makeCanvas();
    EXPECT_TRUE(runtime.destroyUnit(kCanvas));
    EXPECT_TRUE(unit.isNull());
    EXPECT_FALSE(runtime.destroyUnit(kCanvas));
    EXPECT_EQ(runtime.unitCount(), 0u);
}

TEST_F(RuntimeTest, ClosingTheFormForgetsEveryUnitOnIt) {
    makeCanvas({1, 1});
    makeCanvas({1, 2});
    auto* tree = new QWidget(form.get());
    ASSERT_TRUE(runtime.addWidgetUnit({1, 3}, tree));
    EXPECT_EQ(runtime.unitCount(), 3u);
    // Deleting the form deletes its child widgets, the canvases and the plain one alike.
    form.reset();
    EXPECT_EQ(runtime.unitCount(), 0u);
    EXPECT_EQ(Resolve({1, 2}), nullptr);
}

TEST_F(RuntimeTest, PlainWidgetUnitIsForgottenWhenItGoes) {
    auto* tree = new QWidget(form.get());
    ASSERT_TRUE(runtime.addWidgetUnit({1, 9}, tree));
    EXPECT_FALSE(runtime.addWidgetUnit({1, 10}, tree)) << "one widget, one unit";
    // Being a child of the form, the refused widget needs no delete here.
    EXPECT_FALSE(runtime.addWidgetUnit({1, 9}, new QWidget(form.get()))) << "key taken";
    EXPECT_EQ(Resolve({1, 9}), tree);
    EXPECT_EQ(runtime.unitLibrary({1, 9}), nullptr);
    delete tree;
    EXPECT_EQ(Resolve({1, 9}), nullptr);
}

}  // namespace
