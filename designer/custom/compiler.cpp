#include "designer/custom/compiler.h"

#include "platform/gbk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace custom {

namespace {

// Functions an expression may call: arithmetic and choice, nothing that reads, writes, allocates
// large values or reaches outside the statement.
constexpr std::array<std::string_view, 38> kAllowedFunctions = {
    "abs", "min", "max", "round", "iif", "coalesce", "ifnull", "nullif",
    "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh",
    "degrees", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians",
    "sin", "sinh", "sqrt", "tan", "tanh", "trunc", "sign",
};

// SQLite function names ignore ASCII case, so the name is lowered before the lookup: "Round" is
// found as "round".
bool AllowedFunction(const char* name) {
    if (!name) return false;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view f : kAllowedFunctions)
        if (lower == f) return true;
    return false;
}

}  // namespace

int ParamEvaluator::Authorize(void* self, int action, const char*, const char* b, const char*, const char*) {
    auto* e = static_cast<ParamEvaluator*>(self);
    switch (action) {
    case SQLITE_SELECT:
        // The statement's own SELECT, and nothing more: a subquery, a compound, a common table
        // expression, a VALUES list or a window each ask again. Without them the statement
        // has no rows to join or sort, so neither the sorter nor a temporary table can grow.
        return ++e->selects_ == 1 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: return AllowedFunction(b) ? SQLITE_OK : SQLITE_DENY;
    default:
        // Reads of any table (a FROM clause asks even when it reads no column), recursion,
        // pragmas, attaching and every change are refused.
        return SQLITE_DENY;
    }
}

int ParamEvaluator::Progress(void* self) {
    auto* e = static_cast<ParamEvaluator*>(self);
    return ++e->progressTicks_ > e->maxProgressTicks_ ? 1 : 0;
}

ParamEvaluator::ParamEvaluator(int maxSteps)
    : progressPeriod_(std::clamp(maxSteps, 1, 1000)), maxProgressTicks_(std::max(maxSteps, 1) / progressPeriod_) {
    if (!db_.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY)) return;
    sqlite3* db = db_.get();
    // Whatever SQLite keeps aside while it works (a one-row sort, the list of an IN) stays in
    // memory: an expression never writes a file.
    if (!db_.Harden()) {
        db_.Close();
        return;
    }
    // One value may not outgrow this, nor may the statement's text and program; with one row
    // and no loop that bounds the memory an expression can take far below 16 MB, so the
    // process-wide heap limit, which would also bind the figure store, is not needed.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 10000);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 4 * kMaxExpressionChars + 64);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 20000);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 1);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 100);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 16);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 1);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0);
    sqlite3_set_authorizer(db, &ParamEvaluator::Authorize, this);
    sqlite3_progress_handler(db, progressPeriod_, &ParamEvaluator::Progress, this);
}

bool ParamEvaluator::HoldsNothing() {
    if (!db_) return false;
    // The authorizer refuses these reads, so the check goes around it for its own two queries.
    sqlite3_set_authorizer(db_.get(), nullptr, nullptr);
    bool empty = false;
    {
        SqliteStatement objects(db_.get(), "SELECT count(*) FROM sqlite_master");
        SqliteStatement databases(db_.get(), "SELECT count(*) FROM pragma_database_list");
        empty = objects.Step() == SQLITE_ROW && objects.ColumnInt64(0) == 0 &&
                databases.Step() == SQLITE_ROW && databases.ColumnInt64(0) == 1;
    }
    sqlite3_set_authorizer(db_.get(), &ParamEvaluator::Authorize, this);
    return empty;
}

QString ReplacePlaceholders(const QString& text) {
    QString s = text;
    s.replace(QString::fromUtf8("{宽}"), QString::fromLatin1(kPlaceholderValue));
    s.replace(QString::fromUtf8("{高}"), QString::fromLatin1(kPlaceholderValue));
    return s;
}

std::int32_t ParamEvaluator::Evaluate(std::string_view gbkText) {
    return Evaluate(plat::GbkToQString(gbkText));
}

std::int32_t ParamEvaluator::Evaluate(const QString& text) {
    if (!db_) return 0;
    QString expr = ReplacePlaceholders(text);
    if (expr.size() > kMaxExpressionChars) return 0;
    std::string sql = "SELECT " + expr.toStdString() + " AS v";
    progressTicks_ = 0;
    selects_ = 0;
    SqliteStatement q(db_.get(), sql);
    if (!q) return 0;
    int v = q.ColumnByName("v");
    if (v < 0) return 0;
    if (q.Step() != SQLITE_ROW) return 0;
    // SQLite's integer conversion: integers as they are, reals truncated, texts by their
    // leading number, NULL as 0; the word keeps the low 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(q.ColumnInt64(v)));
}

ParamEvaluator& DefaultEvaluator() {
    static ParamEvaluator e;
    return e;
}

std::int32_t EvaluateParam(std::string_view gbkText) { return DefaultEvaluator().Evaluate(gbkText); }

// The casts keep the low 16 bits: -1 is written as 65535 and 70000 as 4464. GetParamCount must not
// exceed the size of params.
plat::Bytes CompileSteps(const StepList& steps, ParamEvaluator& evaluator) {
    plat::ByteWriter w;
    for (const DrawStep& s : steps) {
        w.u16(static_cast<std::uint16_t>(s.action));
        std::int32_t n = GetParamCount(s.action);
        for (std::int32_t i = 0; i < n; ++i)
            w.u16(static_cast<std::uint16_t>(evaluator.Evaluate(std::string_view(s.params[static_cast<std::size_t>(i)]))));
    }
    // An empty list still yields one zero word, two bytes, and a list that already ends with
    // action 0 gets no second one.
    if (steps.empty() || steps.back().action != 0) w.u16(0);
    return w.take();
}

plat::Bytes CompileSteps(const StepList& steps) { return CompileSteps(steps, DefaultEvaluator()); }

std::string FormatByteSetConstant(const plat::Bytes& bytes) {
    if (bytes.empty()) return "{ }";
    std::string out = "{ ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(bytes[i]);
    }
    out += " }";
    return out;
}

}  // namespace custom
