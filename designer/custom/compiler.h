#pragma once
// Turns a step list into a drawing program: each action a 16-bit word, each parameter the low
// 16 bits of its expression's value, the program closed by one 无动作 word.
//
// Expressions come from stored figures that anyone may have written, so they are evaluated on a
// private in-memory connection that can compute and nothing else: one plain SELECT of the
// expression (no FROM, no subquery, no compound, no VALUES), no extension loading, no tables
// to read, a short list of functions, temporary storage in memory, bounded length, depth and
// work.

#include "designer/custom/draw_step.h"
#include "designer/custom/sqlite_handles.h"
#include "platform/archive.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace custom {

// What "{宽}" and "{高}" stand for: the full width and height of a figure.
inline constexpr char kPlaceholderValue[] = "8191";
// Longer expressions are not evaluated (their value is 0).
inline constexpr int kMaxExpressionChars = 1000;

// The virtual machine steps one evaluation may take.
inline constexpr int kEvaluatorMaxSteps = 1'000'000;

class ParamEvaluator {
public:
    // maxSteps bounds the work of one evaluation; only tests ask for less.
    explicit ParamEvaluator(int maxSteps = kEvaluatorMaxSteps);
    ParamEvaluator(const ParamEvaluator&) = delete;
    ParamEvaluator& operator=(const ParamEvaluator&) = delete;

    // The value of one parameter text (GBK), placeholders replaced; 0 for anything that does not
    // prepare, is refused, fails when run, gives no row or no column v.
    std::int32_t Evaluate(std::string_view gbkText);
    // The same on an expression already decoded, placeholders still in it.
    std::int32_t Evaluate(const QString& text);

    // The connection, for tests that look at its settings.
    sqlite3* connection() const { return db_.get(); }
    // True when the connection still holds no table, view or attached database: what every
    // evaluation must leave behind.
    bool HoldsNothing();

private:
    static int Authorize(void* self, int action, const char* a, const char* b, const char* c,
                         const char* d);
    static int Progress(void* self);

    SqliteDb db_;
    int progressPeriod_;  // steps between progress callbacks
    int maxProgressTicks_;
    int progressTicks_ = 0;
    int selects_ = 0;  // SELECTs the authorizer has seen in the statement being prepared
};

// The one evaluator of the program (one GUI thread), made on first use.
ParamEvaluator& DefaultEvaluator();

// Placeholders replaced on characters, left to right, without overlap.
QString ReplacePlaceholders(const QString& text);
std::int32_t EvaluateParam(std::string_view gbkText);

plat::Bytes CompileSteps(const StepList& steps, ParamEvaluator& evaluator);
plat::Bytes CompileSteps(const StepList& steps);

// "{ 1, 0, 255 }", "{ }" for no bytes; plain ASCII.
std::string FormatByteSetConstant(const plat::Bytes& bytes);

}  // namespace custom
