#pragma once
// Every test of figure objects ends with as many data handles and figures alive as it began
// with: a record that fails half-way must not leave either behind.

#include <cstddef>

#include <gtest/gtest.h>

#include "engine/objects/basecom.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/runtime_class.h"

class FigureLeakTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFigureClasses();
        handles_ = g_dataManager->LiveHandleCount();
        objects_ = CBaseCom::LiveObjectCount();
    }
    void TearDown() override {
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_) << "leaked data handle";
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_) << "leaked figure object";
    }

    std::size_t handles_ = 0;
    std::size_t objects_ = 0;
};
