// The figure classes are registered when the program starts, not on the first read: the
// property dialog and the commands ask for a class or its type name before any record has
// been read. ctest runs each test in a fresh process, so nothing else has registered them.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/basecom.h"
#include "engine/objects/rectcom.h"
#include "engine/objects/runtime_class.h"
#include "platform/gbk.h"

TEST(FigureClasses, AreRegisteredAtStartUp) {
    EXPECT_EQ(FindClassByTypeCode(1), &CBaseCom::classRecord);
    EXPECT_EQ(FindClassByTypeCode(2), &CRectCom::classRecord);
    ASSERT_NE(FindClassByTypeCode(9), nullptr);
    EXPECT_STREQ(FindClassByTypeCode(9)->className, "CRichGraph");
    const CRectCom rect;
    const char* name = GetTypeName(rect);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), plat::Gbk("矩形对象"));
}
