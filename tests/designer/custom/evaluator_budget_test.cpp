// The evaluator's work bound, seen in a value. With one row and no loop no expression of the
// longest length reaches the program's own bound, so the test gives an evaluator a bound it
// does reach: a sum that counts to its end gives its value, one the bound interrupts gives 0.
#include "designer/custom/compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A sum of 2^depth ones, balanced, so it stays far within the depth an expression may have.
std::string OnesSum(int depth) { return depth == 0 ? "1" : "(" + OnesSum(depth - 1) + "+" + OnesSum(depth - 1) + ")"; }

TEST(EvaluatorWorkBound, AnEvaluationPastItsBoundIsInterrupted) {
    const std::string sum = OnesSum(7);  // 128 ones, a few hundred steps
    ASSERT_LE(sum.size(), static_cast<std::size_t>(custom::kMaxExpressionChars));
    custom::ParamEvaluator plain;
    ASSERT_EQ(plain.Evaluate(sum), 128) << "within the program's bound the sum runs to its end";

    custom::ParamEvaluator bounded(50);
    EXPECT_EQ(bounded.Evaluate(sum), 0);
    EXPECT_EQ(bounded.Evaluate(std::string("7")), 7) << "a short expression finishes within the bound";
    EXPECT_EQ(bounded.Evaluate(sum), 0) << "each evaluation starts its count afresh";
    EXPECT_EQ(bounded.Evaluate(OnesSum(1)), 2);
}

}  // namespace
