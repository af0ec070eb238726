#pragma once
// Every runtime test runs on a fresh runtime and one form, and ends with no runtime block and
// no figure set left alive.

#include "runtime/runtime.h"
#include "tests/runtime/fake_unit.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class RuntimeTest : public ::testing::Test {
protected:
    static constexpr rt::UnitKey kCanvas{1, 7};

    void SetUp() override {
        fake::g_received = fake::Received{};
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
    }

    void TearDown() override {
        form.reset();
        EXPECT_EQ(runtime.allocator().liveBlocks(), 0u) << "runtime blocks leaked";
        EXPECT_EQ(runtime.allocator().refusedFrees(), expectedRefusedFrees);
        EXPECT_EQ(fake::FakeSet::live, 0) << "figure sets leaked";
    }

    fake::FakeUnit* makeCanvas(rt::UnitKey key = kCanvas, const UnitLibrary& library = fake::Library(),
                               QRect rect = QRect(10, 20, 200, 100)) {
        rt::UnitPlacement placement;
        placement.parent = form.get();
        placement.rect = rect;
        return dynamic_cast<fake::FakeUnit*>(runtime.createUnit(library, key, placement));
    }

    rt::Runtime runtime;
    std::unique_ptr<QWidget> form;
    std::size_t expectedRefusedFrees = 0;
};
