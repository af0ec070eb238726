#include "designer/custom/compiler.h"
#include "platform/gbk.h"
#include "tests/support/gbk_text.h"

#include <gtest/gtest.h>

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

TEST_P(Evaluation, GivesItsValue) {
    EXPECT_EQ(EvaluateParam(testtext::GbkOf(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, Evaluation, ::testing::ValuesIn(kEvaluations));

TEST(EvaluateParam, RunawayWorkIsEndedByTheProgressHandler) {
    // No recursion and no function, yet a long join: the work bound ends it, not the clock.
    std::string ten = "(VALUES(1),(2),(3),(4),(5),(6),(7),(8),(9),(10))";
    std::string heavy = "(SELECT 1 FROM " + ten + " a, " + ten + " b, " + ten + " c, " + ten + " d, " + ten +
                        " e, " + ten + " f, " + ten + " g WHERE a.column1 + b.column1 + c.column1 + d.column1 + "
                        "e.column1 + f.column1 + g.column1 < 0)";
    EXPECT_EQ(EvaluateParam("(SELECT 5 FROM " + ten + " a WHERE a.column1 = 3)"), 5) << "a light query runs";
    EXPECT_EQ(EvaluateParam(heavy), 0);
    EXPECT_EQ(EvaluateParam("2+2"), 4) << "the next expression starts with a fresh budget";
}

TEST(EvaluateParam, DeepExpressionsAreRefused) {
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(EvaluateParam(nested(20)), 1);
    EXPECT_EQ(EvaluateParam(nested(300)), 0);
    std::string sum = "1";
    for (int i = 0; i < 200; ++i) sum = "(" + sum + ")-1";
    EXPECT_EQ(EvaluateParam(sum), 0);
}

TEST(EvaluateParam, OverlongTextsAreNotEvaluated) {
    std::string sum = "1";
    while (sum.size() < custom::kMaxExpressionChars) sum += "+1";
    EXPECT_EQ(EvaluateParam(sum), 0);
    EXPECT_EQ(EvaluateParam(sum.substr(0, 99)), 50);
}

TEST(EvaluateParam, PlaceholdersAreMatchedOnCharactersNotBytes) {
    // 0x81 0x7B is one GBK character whose trail byte is '{'; after it come the bytes of 宽}.
    std::string tricky = std::string("\x81\x7B", 2) + plat::Gbk("宽}");
    QString decoded = plat::GbkToQString(tricky);
    EXPECT_EQ(custom::ReplacePlaceholders(decoded), decoded);
    EXPECT_EQ(EvaluateParam(tricky), 0);
    EXPECT_EQ(custom::ReplacePlaceholders(QString::fromUtf8("{宽}-{高}+{宽}")), "8191-8191+8191");
}

TEST(EvaluateParam, TheConnectionIsHardened) {
    sqlite3* db = custom::DefaultEvaluator().connection();
    ASSERT_NE(db, nullptr);
    int on = -1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &on);
    EXPECT_EQ(on, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &on);
    EXPECT_EQ(on, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &on);
    EXPECT_EQ(on, 0);
    EXPECT_STREQ(sqlite3_db_filename(db, "main"), "") << "an in-memory connection of its own";
}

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
    EXPECT_EQ(0x1170, 4464);
    EXPECT_EQ(0xF8EF, 63727);
}

TEST(FormatByteSetConstant, Texts) {
    EXPECT_EQ(custom::FormatByteSetConstant(CompileSteps({Step(1, {"0", "0", "{宽}", "{高}"})})),
              "{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }");
    EXPECT_EQ(custom::FormatByteSetConstant(CompileSteps({})), "{ 0, 0 }");
    EXPECT_EQ(custom::FormatByteSetConstant({}), "{ }");
}

}  // namespace
