// The evaluator's work bound, seen in a value: an expression whose only matching row is the
// last of ten million joined rows gives 5 when it runs to its end and 0 when the bound
// interrupts it, so the answer tells which happened.
#include "designer/custom/compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// (SELECT 5 FROM ten t0, ten t1, … WHERE t0.column1 + t1.column1 + … = 10 × tables) over
// `tables` copies of the list 1 to 10: the one row where every copy gives 10 comes last.
std::string LastOfJoin(int tables) {
    const std::string ten = "(VALUES(1),(2),(3),(4),(5),(6),(7),(8),(9),(10))";
    std::string from, sum;
    for (int i = 0; i < tables; ++i) {
        const std::string t = "t" + std::to_string(i);
        from += (i ? ", " : "") + ten + " " + t;
        sum += (i ? " + " : "") + t + ".column1";
    }
    return "(SELECT 5 FROM " + from + " WHERE " + sum + " = " + std::to_string(10 * tables) + ")";
}

TEST(EvaluatorWorkBound, AScanTooLongForTheBoundIsInterrupted) {
    custom::ParamEvaluator evaluator;
    // The same form small enough to finish is evaluated, not refused.
    ASSERT_EQ(evaluator.Evaluate(LastOfJoin(2)), 5) << "the expression's form is evaluated at all";
    // Run to its end it would give 5 as well; the bound ends it first, and an interrupted
    // evaluation counts 0.
    EXPECT_EQ(evaluator.Evaluate(LastOfJoin(7)), 0);
    EXPECT_EQ(evaluator.Evaluate(LastOfJoin(3)), 5) << "the next expression has a budget of its own";
}

}  // namespace
