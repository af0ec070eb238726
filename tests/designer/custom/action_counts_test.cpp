// The designer's own copy of the action argument counts must agree with the engine's reader,
// or a stored figure compiles into words the canvas reads as other actions.

#include "designer/custom/compiler.h"
#include "designer/custom/draw_step.h"
#include "engine/drawing/drawprogram.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionCounts, EveryActionCompilesToWhatTheEngineReads) {
    // 无动作 itself ends the list and gets no second closing word; the compiler tests cover it.
    for (std::int32_t code = 1; code < custom::ACTION_COUNT; ++code) {
        SCOPED_TRACE(::testing::Message() << "action " << code << " " << custom::ActionName(code));
        custom::DrawStep step;
        step.action = code;
        // Distinct argument values, so an argument read as the closing word shows.
        for (int i = 0; i < custom::PARAM_ROW_COUNT; ++i) step.params[i] = std::to_string(100 + i);
        const plat::Bytes program = custom::CompileSteps({step});

        const int n = custom::GetParamCount(code);
        ASSERT_EQ(program.size(), static_cast<std::size_t>(2 * (1 + n + 1)));

        std::size_t offset = 0;
        DrawActionView action;
        ASSERT_TRUE(ReadDrawAction(program.data(), program.size(), &offset, &action));
        EXPECT_EQ(action.code, code);
        EXPECT_EQ(action.argCount, n);
        for (int i = 0; i < action.argCount; ++i) EXPECT_EQ(action.args[i], 100 + i) << "argument " << i + 1;
        // What is left is exactly the closing 无动作.
        ASSERT_EQ(offset, program.size() - 2);
        EXPECT_EQ(ReadDrawWord(program.data() + offset), DA_NONE);
        // Every parameter the designer offers has a description, and none beyond the count.
        for (int i = 1; i <= custom::PARAM_ROW_COUNT; ++i)
            EXPECT_EQ(custom::ParamDescription(code, i)[0] != '\0', i <= n) << "parameter " << i;
    }
}

}  // namespace
