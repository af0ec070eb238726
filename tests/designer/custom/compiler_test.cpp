/*
 * Checks how the designer turns parameter texts into numbers and lists of steps into program
 * bytes. A text arrives in GBK, has its placeholders replaced by 8191 and is evaluated by SQLite
 * as one plain expression; whatever is refused or fails gives 0. The tests cover ordinary values
 * first, then expressions that are too costly, too deep or too long, and then the settings of the
 * connection. The last tests build steps from such texts and compare the compiled 16-bit words,
 * and their printed form, byte for byte.
 */
#include "designer/custom/compiler.h"
#include "platform/gbk.h"
#include "tests/support/gbk_text.h"
#include "tests/designer/custom/sqlite_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using custom::CompileSteps;
using custom::DrawStep;
using custom::EvaluateParam;

struct EvalCase {
    const char* text;  // UTF-8, turned into GBK as the store holds it
    std::int32_t value;
};

// What the designer's parameter texts evaluate to.
const EvalCase kEvaluations[] = {
    {"8191/2", 4095},
    {"8191*0.75", 6143},
    {"-1", -1},
    {"70000", 70000},
    {"{宽}{高}", 81918191},
    {"{宽}/2+{高}/4", 4095 + 2047},
    {"1.9", 1},
    {"(1+2)*3", 9},
    {"'abc'", 0},
    {"'12abc'", 12},
    {"abc", 0},
    {"1/0", 0},
    {"", 0},
    {"   ", 0},
    {"NULL", 0},
    {"1,", 0},
    {"max(3, 7) + abs(-2) + round(2.6) + iif(1 > 0, 10, 20) + ifnull(NULL, 1)", 7 + 2 + 3 + 10 + 1},
    {"sqrt(16) + floor(2.5) + pow(2, 3)", 4 + 2 + 8},
    {"CAST('7' AS INTEGER)", 7},
    {"1; drop table 图形", 0},
    {"1 AS v; select 2", 1},
    {"load_extension('x')", 0},
    {"(select name from sqlite_master)", 0},
    {"randomblob(1000000000)", 0},
    {"length(zeroblob(100000000))", 0},
    {"printf('%d', 5)", 0},
    {"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c)", 0},
    {"{宽", 0},
    {"{{宽}}", 0},
};

class Evaluation : public ::testing::TestWithParam<EvalCase> {};

// Placeholders are replaced as text, so "{宽}{高}" becomes the single number 81918191. Fractions are
// cut off: 8191*0.75 is 6143.25 and gives 6143. A quoted text counts by its leading digits, so
// '12abc' gives 12.
TEST_P(Evaluation, GivesItsValue) {
    EXPECT_EQ(EvaluateParam(testtext::GbkOf(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, Evaluation, ::testing::ValuesIn(kEvaluations));

// Ten rows without a table: the makings of a join.
const std::string kTen = "(VALUES(1),(2),(3),(4),(5),(6),(7),(8),(9),(10))";

TEST(EvaluateParam, AnExpressionIsOnePlainSelectWithoutRows) {
    // No recursion and no function, yet a long join; and a light query over rows. An
    // expression computes one value from its own text: neither of them runs.
    std::string heavy = "(SELECT 1 FROM " + kTen + " a, " + kTen + " b, " + kTen + " c, " + kTen + " d, " + kTen +
                        " e, " + kTen + " f, " + kTen + " g WHERE a.column1 + b.column1 + c.column1 + d.column1 + "
                        "e.column1 + f.column1 + g.column1 < 0)";
    // Run as a query this would give 5, so 0 shows that it was refused and not merely evaluated.
    EXPECT_EQ(EvaluateParam("(SELECT 5 FROM " + kTen + " a WHERE a.column1 = 3)"), 0);
    // Seven lists of ten rows make ten million combinations. Each sum is at least 7, so the
    // condition never holds and a query that ran would have to try them all.
    EXPECT_EQ(EvaluateParam(heavy), 0);
    EXPECT_EQ(EvaluateParam("2+2"), 4) << "the next expression is evaluated as before";
    // Several of these would give a value other than 0 if they ran, such as 5 for "(SELECT 5)" and
    // 1 for EXISTS.
    const char* refused[] = {
        "(SELECT 5)", "5 IN (SELECT 5)", "EXISTS (SELECT 1)", "1 AS v UNION ALL SELECT 2",
        "(VALUES(7))", "1 AS v FROM sqlite_master", "1 AS v FROM json_each('[1,2]')",
        "1 AS v FROM pragma_function_list", "max(7) OVER ()",
        "(WITH c(x) AS (SELECT 7) SELECT x FROM c)",
    };
    for (const char* t : refused) EXPECT_EQ(EvaluateParam(t), 0) << t;
}

struct HostileCase {
    const char* name;
    std::string text;
};

// Expressions that a store handed over by anyone may hold, each under the length limit.
std::vector<HostileCase> HostileExpressions() {
    // Five lists of ten rows give 100000 combinations. OFFSET 99999 in the first case asks for the
    // last of them, so every row has to be sorted.
    const std::string join = kTen + " a, " + kTen + " b, " + kTen + " c, " + kTen + " d, " + kTen + " e";
    // The long text makes each sorted or gathered row heavy while the expression itself stays
    // within the length limit.
    const std::string longText = "'" + std::string(560, 'x') + "'";
    std::vector<HostileCase> cases = {
        {"rows sorted by a long text",
         "(SELECT 1 FROM " + join + " ORDER BY " + longText + " || a.column1 LIMIT 1 OFFSET 99999)"},
        {"rows gathered for IN", "1 IN (SELECT " + longText + " || a.column1 || b.column1 FROM " + join + ")"},
        {"rows of a table-valued function sorted",
         "1 AS v FROM json_each('[1,2,3,4,5,6,7,8,9,10]') a, json_each('[1,2,3,4,5,6,7,8,9,10]') b, "
         "json_each('[1,2,3,4,5,6,7,8,9,10]') c, json_each('[1,2,3,4,5,6,7,8,9,10]') d ORDER BY " +
             longText},
        {"endless recursion", "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c)"},
        {"a huge random blob", "length(randomblob(1000000000))"},
        {"a huge zero blob", "length(zeroblob(1000000000))"},
        {"hex of a huge blob", "length(hex(zeroblob(400000000)))"},
        {"a huge replace", "length(replace(printf('%.*c', 100000000, 'x'), 'x', 'yyyyyyyyyy'))"},
        {"a huge printf", "length(printf('%.*c', 1000000000, 'x'))"},
    };
    return cases;
}

TEST(EvaluateParam, HostileExpressionsAreCheapAndWriteNoFile) {
    sqlitebounds::TempFileWatch watch;
    ASSERT_TRUE(watch.watching());
    // The gauges work: an allocation is seen, and the first case writes temporary files on a
    // connection without the evaluator's guards.
    sqlitebounds::Cost probe = sqlitebounds::Measure(watch, [] { sqlite3_free(sqlite3_malloc(4 * 1024 * 1024)); });
    ASSERT_GE(probe.peakBytes, 4 * sqlitebounds::kMegabyte);
    const std::vector<HostileCase> cases = HostileExpressions();
    {
        // A connection opened directly, without the evaluator, shows what the first case costs
        // when it is allowed to run.
        custom::SqliteDb plain;
        ASSERT_TRUE(plain.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY));
        sqlitebounds::Cost c = sqlitebounds::Measure(watch, [&] {
            custom::SqliteStatement q(plain.get(), "SELECT " + cases[0].text);
            ASSERT_TRUE(q);
            q.Step();
        });
        // If no temporary file were seen here, the zero counts in the loop below would prove
        // nothing.
        ASSERT_GT(c.tempFiles, 0) << "temporary files are made in " << watch.path();
    }
    for (const HostileCase& h : cases) {
        // A longer text would be turned away for its length alone, and the case would no longer
        // test what its name says.
        ASSERT_LE(h.text.size(), std::size_t{custom::kMaxExpressionChars}) << h.name;
        // Starts at a value other than the expected 0, so the result has to come from the
        // evaluation.
        std::int32_t value = -1;
        sqlitebounds::Cost c = sqlitebounds::Measure(watch, [&] { value = EvaluateParam(h.text); });
        EXPECT_EQ(value, 0) << h.name;
        // The bound is far below the blobs and texts requested, which run from 100 million bytes
        // upwards, yet leaves room for ordinary parsing.
        EXPECT_LT(c.peakBytes, 16 * sqlitebounds::kMegabyte) << h.name;
        EXPECT_EQ(c.tempFiles, 0) << h.name;
    }
    EXPECT_TRUE(custom::DefaultEvaluator().HoldsNothing());
}

TEST(EvaluateParam, DeepExpressionsAreRefused) {
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(EvaluateParam(nested(20)), 1);
    EXPECT_EQ(EvaluateParam(nested(300)), 0);
    std::string sum = "1";
    // 200 rounds of four characters give 801 in all, less than the first hostile expression, which
    // is within the limit. The refusal is therefore due to depth; evaluated, the sum would be
    // -199.
    for (int i = 0; i < 200; ++i) sum = "(" + sum + ")-1";
    EXPECT_EQ(EvaluateParam(sum), 0);
}

// The text is a valid sum that grows until it reaches the limit, so its length is the only reason
// for the 0.
TEST(EvaluateParam, OverlongTextsAreNotEvaluated) {
    std::string sum = "1";
    while (sum.size() < custom::kMaxExpressionChars) sum += "+1";
    EXPECT_EQ(EvaluateParam(sum), 0);
    // The first 99 characters are 50 ones joined by 49 plus signs, which gives 50 and shows that
    // the same text works when short.
    EXPECT_EQ(EvaluateParam(sum.substr(0, 99)), 50);
}

TEST(EvaluateParam, PlaceholdersAreMatchedOnCharactersNotBytes) {
    // 0x81 0x7B is one GBK character whose trail byte is '{'; after it come the bytes of 宽}.
    std::string tricky = std::string("\x81\x7B", 2) + plat::Gbk("宽}");
    QString decoded = plat::GbkToQString(tricky);
    // A search over bytes would find "{宽}" beginning in the middle of the first character. On
    // decoded text there is no opening brace, so nothing is replaced.
    EXPECT_EQ(custom::ReplacePlaceholders(decoded), decoded);
    EXPECT_EQ(EvaluateParam(tricky), 0);
    EXPECT_EQ(custom::ReplacePlaceholders(QString::fromUtf8("{宽}-{高}+{宽}")), "8191-8191+8191");
}

TEST(EvaluateParam, TheConnectionIsHardened) {
    sqlite3* db = custom::DefaultEvaluator().connection();
    ASSERT_NE(db, nullptr);
    int on = -1;
    // Passing -1 reads a setting without changing it, so the test sees the connection as the
    // evaluator configured it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &on);
    EXPECT_EQ(on, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &on);
    EXPECT_EQ(on, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &on);
    EXPECT_EQ(on, 0);
    // SQLite gives an empty file name for a database that is held in memory.
    EXPECT_STREQ(sqlite3_db_filename(db, "main"), "") << "an in-memory connection of its own";
}

// Fills the parameters from the first onwards, encoded in GBK as the evaluator expects. Those not
// given keep their default, and callers pass no more texts than a step has parameters.
DrawStep Step(std::int32_t action, std::initializer_list<const char*> params) {
    DrawStep s;
    s.action = action;
    std::size_t i = 0;
    for (const char* p : params) s.params[i++] = testtext::GbkOf(p);
    return s;
}

struct CompileCase {
    const char* name;
    custom::StepList steps;
    plat::Bytes bytes;
};

// Each word is 16 bits, low byte first: 8191 is 0x1FFF and appears as FF 1F. A closing zero word
// is added unless the last step is already 无动作, while a zero step in the middle stays and does not
// end the list. Codes 26 and -1 are written without arguments.
TEST(CompileSteps, ProgramsOfStepLists) {
    const CompileCase cases[] = {
        {"empty list", {}, {0, 0}},
        {"one line", {Step(1, {"0", "0", "{宽}", "{高}"})}, {1, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0}},
        {"ending with 无动作", {Step(21, {"3"}), Step(0, {})}, {21, 0, 3, 0, 0, 0}},
        {"无动作 in the middle", {Step(0, {}), Step(21, {"3"})}, {0, 0, 21, 0, 3, 0, 0, 0}},
        {"low 16 bits", {Step(3, {"70000", "{宽}{高}"})}, {3, 0, 0x70, 0x11, 0xEF, 0xF8, 0, 0}},
        {"-1 is the memory point", {Step(3, {"-1", "2"})}, {3, 0, 0xFF, 0xFF, 2, 0, 0, 0}},
        {"unused parameters are not read", {Step(21, {"1", "garbage(", "x"})}, {21, 0, 1, 0, 0, 0}},
        {"damaged action alone", {Step(26, {"1"}), Step(-1, {"2"})}, {26, 0, 0xFF, 0xFF, 0, 0}},
    };
    for (const CompileCase& c : cases) EXPECT_EQ(CompileSteps(c.steps), c.bytes) << c.name;
    // The low halves from the "low 16 bits" row in decimal: 70000 - 65536 = 4464, and 81918191 -
    // 1249 * 65536 = 63727.
    EXPECT_EQ(0x1170, 4464);
    EXPECT_EQ(0xF8EF, 63727);
}

// Bytes are printed singly in decimal, so the word 8191 shows as 255, 31. An empty step list still
// prints its closing word, whereas no bytes at all print as bare braces.
TEST(FormatByteSetConstant, Texts) {
    EXPECT_EQ(custom::FormatByteSetConstant(CompileSteps({Step(1, {"0", "0", "{宽}", "{高}"})})),
              "{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }");
    EXPECT_EQ(custom::FormatByteSetConstant(CompileSteps({})), "{ 0, 0 }");
    EXPECT_EQ(custom::FormatByteSetConstant({}), "{ }");
}

}  // namespace
