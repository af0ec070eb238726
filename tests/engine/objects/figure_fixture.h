#pragma once
// Every test of figure objects ends with as many data handles and figures alive as it began
// with: a record that fails half-way must not leave either behind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/objects/basecom.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/runtime_class.h"
#include "platform/archive.h"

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

namespace figuretest {

// The object's record, as a page or the clipboard would store it.
inline std::vector<std::uint8_t> Write(CBaseCom& object) {
    plat::ByteWriter w;
    plat::Archive ar(w);
    object.Serialize(ar);
    return w.take();
}

// A new object from the record through the object reader; *consumed (if given) gets the
// bytes the reader took, whether or not it gave an object.
inline std::unique_ptr<CBaseCom> Read(const std::vector<std::uint8_t>& bytes, std::size_t* consumed = nullptr) {
    plat::ByteReader r(bytes);
    plat::Archive ar(r);
    auto object = ReadObjectFromArchive(ar);
    if (consumed) *consumed = r.position();
    return object;
}

}  // namespace figuretest
