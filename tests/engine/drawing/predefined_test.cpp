// The predefined table after unpacking: the walk over the packed words, the records'
// programs and adjusters, flags, names and the shapes' closed outlines.
#include "engine/drawing/predefined.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "platform/gbk.h"

namespace {

// Decodes a figure's program into its actions, leaving out the closing DA_NONE. ReadDrawAction
// advances the offset itself. A read that fails also ends the loop, so a damaged program gives a
// short list rather than an error, and callers have to compare the list with what they expect.
std::vector<DrawActionView> Actions(const PredefinedFigure& f) {
    const std::span<const std::uint8_t> bytes = PredefinedProgramBytes(f);
    std::vector<DrawActionView> out;
    std::size_t offset = 0;
    DrawActionView a;
    while (ReadDrawAction(bytes.data(), bytes.size(), &offset, &a) && a.code != DA_NONE)
        out.push_back(a);
    return out;
}

// "3 4*4 10" -> {3, 4, 4, 4, 4, 10}
std::vector<int> Expand(const char* list) {
    std::vector<int> out;
    std::istringstream in(list);
    std::string tok;
    while (in >> tok) {
        // Without a star, find returns npos, so the first substr takes the whole token and the
        // code is added once. "5*2" splits into code 5 and a count of 2.
        const auto star = tok.find('*');
        const int code = std::stoi(tok.substr(0, star));
        const int times = star == std::string::npos ? 1 : std::stoi(tok.substr(star + 1));
        out.insert(out.end(), times, code);
    }
    return out;
}

// Builds a set of kinds from ranges with both ends included, so a single kind is written {25, 25}.
std::set<int> Kinds(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> out;
    for (auto [a, b] : ranges)
        for (int k = a; k <= b; ++k)
            out.insert(k);
    return out;
}

// Action codes of every figure by kind, as the figure list gives them.
const std::map<int, const char*> kActionLists = {
    {1, "10"},
    {2, "3 5"},
    {3, "9 10"},
    {4, "3 4*4 10"},
    {5, "3 4*4 10"},
    {6, "3 4*4 10"},
    {7, "8 10"},
    {8, "11 10"},
    {9, "3 4*3 10"},
    {10, "3 4*3 10"},
    {11, "7 10"},
    {12, "3 4*6 10"},
    {13, "12 10"},
    {14, "3 4*5 10"},
    {15, "3 4 5*2 4 5*2 3 5*2 10"},
    {16, "3 4 5*2 4 10"},
    {17, "3 4*6 3 13 4*2 13 3 13*3 4 10"},
    {18, "9 3 13 4*3 3 13 4*2 13 3 13 4*2 13 3 13 4 13*2 10"},
    {19, "3 4*5 3 5 4 13 10"},
    {20, "7*3 3 5*2 6*2"},
    {21, "7*2"},
    {22, "7 20*2"},
    {23, "3 4*11"},
    {24, "3 5 4 5 4 5 4 5 4 10"},
    {25, "18"},
    {26, "19"},
    {27, "20"},
    {28, "3 4 2*2 3 4 10"},
    {29, "9 10"},
    {30, "8 10"},
    {31, "3 4*4 10 25*2"},
    {32, "3 4*4 10"},
    {33, "9 3 4 3 4 10"},
    {34, "9 3 4 3 4 10"},
    {35, "3 4 5 4*2 10"},
    {36, "3 4*6 5 4*5 3 4 3 4 3 4 3 4 10"},
    {37, "3 16 4 16 4 10"},
    {38, "3 4*6 10"},
    {39, "3 4*4 10"},
    {40, "3 4*4 10"},
    {41, "7 10"},
    {42, "3 4*5 10"},
    {43, "3 4*5 10"},
    {44, "3 4 16 17 4 16 17 10"},
    {45, "7 14 15 14 15"},
    {46, "7 3 4 3 4"},
    {47, "3 4*4"},
    {48, "3 4*4 3 4"},
    {49, "3 4*3"},
    {50, "3 4*3"},
    {51, "3 16 4 17 4 10"},
    {52, "3 4*3 16 10"},
    {53, "3 4 22 24 23 16 10"},
    {54, "3 4 5*2 4 5*2 3 5*2 10"},
    {55, "3 4 5*2 4 5*2 3 5*2 10"},
    {56, "3 4*3 16 4 10"},
    {57, "3 4*7 10"},
    {58, "3 16 4*4 16 4 16 4 16 4 10"},
    {59, "3 4*24 10"},
    {60, "3 4*28 10"},
    {61, "3 4*8"},
    {62, "3 4*10"},
    {63, "3 4*16"},
    {64, "3 4*7"},
    {65, "3 4*7"},
    {66, "3 4*7"},
    {67, "3 4*7"},
    {68, "3 4*10"},
    {69, "3 4*10"},
    {70, "3 4*24"},
    {71, "3 4*17"},
    {72, "3 4*3 5 4*3 5 4*3"},
    {73, "3 4*9"},
    {74, "3 4*7 3 4*4 3 4*4"},
    {75, "3 4*8"},
    {76, "3 4*5"},
    {77, "3 4*6"},
    {78, "3 4"},
    {79, "3 4 10"},
    {80, "3 4 10"},
    {81, "2 10"},
    {82, "2 10"},
    {83, "2 10"},
    {84, "2 10"},
    {85, "2 10"},
    {86, "2 10"},
    {87, "3 4*2 10"},
    {88, "3 4*2 10"},
    {89, "3 4*2 10"},
    {90, "3 4*2 10"},
    {91, "3 4 2 10"},
    {92, "3 4 2 10"},
    {93, "3 4 2 10"},
    {94, "3 4 2 10"},
    {95, "3 4*2 2 10"},
    {96, "3 4*2 2 10"},
    {97, "3 4*2 2 10"},
    {98, "3 4*2 2 10"},
    {99, "3 4*2 2 10"},
    {100, "3 4*2 2 10"},
    {101, "3 4*2 2 10"},
    {102, "3 4*2 2 10"},
    {103, "3 4*2 2"},
    {104, "3 4*2 2"},
    {105, "3 4*2 2"},
    {106, "3 4*2 2"},
    {107, "3 4*2 2"},
    {108, "3 4*2 2"},
    {109, "3 4*2 2"},
    {110, "3 4*2 2"},
};

// The expected words of one adjustable figure, written out by hand so that the unpacked table is
// compared with something it did not produce itself.
struct AdjustableFigure {
    // Counts from 1, so the record of a kind is g_predefinedFigures[kind - 1].
    int kind;
    std::vector<std::uint16_t> program;  // closing word included
    // Two words for each adjuster, without the count word before them and the zero word after
    // them.
    std::vector<std::uint16_t> adjusters;
};

// Programs and default adjuster words of the 45 adjustable figures.
const std::vector<AdjustableFigure> kAdjustable = {
    {2, {3, 0, 0, 5, 4095, 0, 8191, 4095, 8191, 8191, 0},
        {8192, 0, 12287, 0, 16383, 4095, 16383, 8191}},
    {4, {3, 2730, 0, 4, 8191, 0, 4, 5461, 8191, 4, 0, 8191, 4, 2730, 0, 10, 819, 163, 7372, 8028, 0, 0, 1, 0, 1, 0},
        {10922, 0}},
    {5, {3, 2730, 0, 4, 5461, 0, 4, 8191, 8191, 4, 0, 8191, 4, 2730, 0, 10, 819, 163, 7372, 8028, 0, 0, 1, 0, 1, 0},
        {10922, 0}},
    {7, {8, 0, 0, 8191, 8191, 1365, 10, 163, 1365, 8028, 6826, 0, 0, 1, 0, 1, 0},
        {9557, 0}},
    {8, {11, 0, 0, 8191, 8191, 2730, 10, 819, 163, 7372, 8028, 0, 0, 1, 0, 1, 0},
        {10922, 0}},
    {9, {3, 4095, 0, 4, 8191, 8191, 4, 0, 8191, 4, 4095, 0, 10, 2047, 1638, 6144, 8028, 0, 0, 1, 0, 1, 0},
        {12287, 0}},
    {12, {3, 2047, 0, 4, 6144, 0, 4, 8191, 4095, 4, 6144, 8191, 4, 2047, 8191, 4, 0, 4095, 4, 2047, 0, 10, 819, 163, 7372, 8028, 0, 0, 1, 0, 1, 0},
        {10239, 0}},
    {13, {12, 0, 0, 8191, 8191, 2047, 10, 819, 2047, 7372, 6144, 0, 0, 1, 0, 1, 0},
        {10239, 0}},
    {15, {3, 0, 682, 4, 0, 7509, 5, 0, 7890, 1802, 8191, 4095, 8191, 5, 6388, 8191, 8191, 7890, 8191, 7509, 4, 8191, 682, 5, 8191, 301, 6388, 0, 4095, 0, 5, 1802, 0, 0, 301, 0, 682, 3, 0, 682, 5, 0, 1063, 1802, 1365, 4095, 1365, 5, 6388, 1365, 8191, 1063, 8191, 682, 10, 163, 1365, 8028, 7509, 0, 0, 1, 0, 1, 0},
        {12287, 1365}},
    {16, {3, 4095, 0, 4, 0, 7509, 5, 0, 7890, 1802, 8191, 4095, 8191, 5, 6388, 8191, 8191, 7890, 8191, 7509, 4, 4095, 0, 10, 2047, 2047, 6144, 8028, 0, 0, 1, 0, 1, 0},
        {12287, 7509}},
    {17, {3, 2047, 0, 4, 0, 2047, 4, 0, 8191, 4, 6144, 8191, 4, 8191, 6144, 4, 8191, 0, 4, 2047, 0, 3, 2047, 0, 13, 0, 2047, 4, 6144, 2047, 4, 8191, 0, 13, 2047, 0, 3, 6144, 2047, 13, 8191, 0, 13, 8191, 6144, 13, 6144, 8191, 4, 6144, 2047, 10, 163, 2210, 5981, 8028, 0, 0, 1, 0, 1, 0},
        {8192, 2047}},
    {18, {9, 0, 0, 8191, 8191, 3, 8191, 0, 13, 0, 0, 4, 1365, 1365, 4, 6826, 1365, 4, 8191, 0, 3, 8191, 0, 13, 6826, 1365, 4, 6826, 6826, 4, 8191, 8191, 13, 8191, 0, 3, 8191, 8191, 13, 6826, 6826, 4, 1365, 6826, 4, 0, 8191, 13, 8191, 8191, 3, 0, 8191, 13, 1365, 6826, 4, 1365, 1365, 13, 0, 0, 13, 0, 8191, 10, 1528, 1528, 6663, 6663, 0, 0, 1, 0, 1, 0},
        {9557, 0}},
    {19, {3, 0, 0, 4, 8191, 0, 4, 8191, 7168, 4, 7168, 8191, 4, 0, 8191, 4, 0, 0, 3, 8191, 7168, 5, 7808, 7424, 7808, 7424, 7424, 7168, 4, 7168, 8191, 13, 8191, 7168, 10, 163, 163, 8028, 8028, 0, 0, 1, 0, 1, 0},
        {15360, 8191}},
    {20, {7, 0, 0, 8191, 8191, 0, 7, 2458, 2458, 3276, 3276, 0, 7, 4915, 2458, 5733, 3276, 0, 3, 2458, 5733, 5, 2458, 6191, 3375, 6552, 4095, 6552, 5, 5012, 6552, 5733, 6191, 5733, 5733, 6, 5733, 6191, 5012, 6552, 4095, 6552, 6, 3375, 6552, 2458, 6191, 2458, 5733, 0},
        {12287, 6552}},
    {21, {7, 0, 0, 8191, 8191, 0, 7, 2047, 2047, 6144, 6144, 0, 0},
        {10239, 4095}},
    {22, {7, 0, 0, 8191, 8191, 0, 20, 1023, 1023, 7168, 7168, 8191, 7021, 1170, 0, 0, 20, 1023, 1023, 7168, 7168, 0, 1170, 7021, 8191, 0, 0},
        {9215, 4095}},
    {24, {3, 1638, 0, 5, 1638, 917, 917, 1638, 0, 1638, 4, 0, 6553, 5, 917, 6553, 1638, 7274, 1638, 8191, 4, 6553, 8191, 5, 6553, 7274, 7274, 6553, 8191, 6553, 4, 8191, 1638, 5, 7274, 1638, 6553, 917, 6553, 0, 4, 1638, 0, 10, 819, 819, 7372, 7372, 0, 0, 1, 0, 1, 0},
        {9830, 0}},
    {25, {18, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0, 0},
        {16383, 0, 16383, 8191}},
    {26, {19, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0, 0},
        {16383, 0, 16383, 8191}},
    {27, {20, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0, 0},
        {16383, 0, 16383, 8191}},
    {28, {3, 0, 0, 4, 0, 8191, 2, 0, 4095, 3071, 4095, 1, 2, 5120, 4095, 8191, 4095, 2, 3, 8191, 0, 4, 8191, 8191, 10, 3234, 0, 4957, 8191, 0, 0, 1, 2, 1, 0},
        {11263, 4095}},
    {57, {3, 0, 6826, 4, 1170, 6826, 4, 511, 8191, 4, 3510, 6826, 4, 8191, 6826, 4, 8191, 0, 4, 0, 0, 4, 0, 6826, 10, 163, 163, 8028, 6663, 0, 0, 1, 0, 1, 0},
        {8703, 8191, 24576, 0, 32767, 6826, 24576, 0}},
    {58, {3, 0, 5656, 16, 0, 4486, 2340, 6826, 1170, 6826, 4, 1170, 6826, 4, 511, 8191, 4, 3510, 6826, 4, 7021, 6826, 16, 5851, 4486, 8191, 6826, 8191, 5656, 4, 8191, 1170, 16, 5851, 0, 8191, 2340, 7021, 0, 4, 1170, 0, 16, 0, 0, 2340, 2340, 0, 1170, 4, 0, 5656, 10, 409, 409, 7782, 6417, 0, 0, 1, 0, 1, 0},
        {8703, 8191, 24576, 0, 32767, 6826, 24576, 1}},
    {61, {3, 4095, 0, 4, 3276, 3276, 4, 0, 4095, 4, 3276, 4914, 4, 4095, 8191, 4, 4914, 4914, 4, 8191, 4095, 4, 4914, 3276, 4, 4095, 0, 0},
        {11468, 4095}},
    {64, {3, 8191, 2047, 4, 8191, 6144, 4, 2047, 6144, 4, 2047, 8191, 4, 0, 4095, 4, 2047, 0, 4, 2047, 2047, 4, 8191, 2047, 0},
        {10239, 2047, 24576, 0}},
    {65, {3, 0, 2047, 4, 0, 6144, 4, 6144, 6144, 4, 6144, 8191, 4, 8191, 4095, 4, 6144, 0, 4, 6144, 2047, 4, 0, 2047, 0},
        {14336, 2047, 24576, 1}},
    {66, {3, 6144, 8191, 4, 2047, 8191, 4, 2047, 2047, 4, 0, 2047, 4, 4095, 0, 4, 8191, 2047, 4, 6144, 2047, 4, 6144, 8191, 0},
        {10239, 2047, 24576, 2}},
    {67, {3, 6144, 0, 4, 2047, 0, 4, 2047, 6144, 4, 0, 6144, 4, 4095, 8191, 4, 8191, 6144, 4, 6144, 6144, 4, 6144, 0, 0},
        {10239, 6144, 24576, 3}},
    {68, {3, 6144, 2047, 4, 6144, 0, 4, 8191, 4095, 4, 6144, 8191, 4, 6144, 6144, 4, 2047, 6144, 4, 2047, 8191, 4, 0, 4095, 4, 2047, 0, 4, 2047, 2047, 4, 6144, 2047, 0},
        {10239, 2047, 24576, 4}},
    {69, {3, 6144, 6144, 4, 8191, 6144, 4, 4095, 8191, 4, 0, 6144, 4, 2047, 6144, 4, 2047, 2047, 4, 0, 2047, 4, 4095, 0, 4, 8191, 2047, 4, 6144, 2047, 4, 6144, 6144, 0},
        {10239, 2047, 24576, 5}},
    {70, {3, 4095, 0, 4, 2457, 1638, 4, 3276, 1638, 4, 3276, 3276, 4, 1638, 3276, 4, 1638, 2457, 4, 0, 4095, 4, 1638, 5734, 4, 1638, 4915, 4, 3276, 4915, 4, 3276, 6553, 4, 2457, 6553, 4, 4095, 8191, 4, 5734, 6553, 4, 4915, 6553, 4, 4915, 4915, 4, 6553, 4915, 4, 6553, 5734, 4, 8191, 4095, 4, 6553, 2457, 4, 6553, 3276, 4, 4915, 3276, 4, 4915, 1638, 4, 5734, 1638, 4, 4095, 0, 0},
        {10649, 0, 11468, 1638}},
    {72, {3, 8191, 2340, 4, 5734, 0, 4, 5734, 1170, 4, 4914, 1170, 5, 2163, 1170, 0, 2060, 0, 4680, 4, 0, 8191, 4, 2457, 8191, 4, 2457, 4680, 5, 2457, 4025, 3539, 3510, 4914, 3510, 4, 5733, 3510, 4, 5733, 4680, 4, 8191, 2340, 0},
        {13925, 1170, 24576, 6}},
    {73, {3, 5850, 0, 4, 3510, 2730, 4, 4680, 2730, 4, 4680, 5460, 4, 0, 5460, 4, 0, 8191, 4, 7020, 8191, 4, 7020, 2730, 4, 8191, 2730, 4, 5850, 0, 0},
        {15212, 2730, 24576, 7}},
    {74, {3, 8191, 4095, 4, 6143, 0, 4, 6143, 2047, 4, 1279, 2047, 4, 1279, 6143, 4, 6143, 6143, 4, 6143, 8191, 4, 8191, 4095, 3, 511, 2047, 4, 1023, 2047, 4, 1023, 6143, 4, 511, 6143, 4, 511, 2047, 3, 0, 2047, 4, 255, 2047, 4, 255, 6143, 4, 0, 6143, 4, 0, 2047, 0},
        {14335, 2047, 24576, 8}},
    {75, {3, 0, 2047, 4, 1023, 4095, 4, 0, 6144, 4, 6144, 6144, 4, 6144, 8191, 4, 8191, 4095, 4, 6144, 0, 4, 6144, 2047, 4, 0, 2047, 0},
        {14336, 2047, 24576, 9}},
    {76, {3, 8191, 4095, 4, 4680, 0, 4, 0, 0, 4, 0, 8191, 4, 4680, 8191, 4, 8191, 4095, 0},
        {12872, 0, 24576, 10}},
    {77, {3, 8191, 4095, 4, 4680, 0, 4, 0, 0, 4, 3510, 4095, 4, 0, 8191, 4, 4680, 8191, 4, 8191, 4095, 0},
        {12872, 0, 24576, 11}},
    {103, {3, 8191, 8191, 4, 4095, 8191, 4, 4095, 0, 2, 4095, 0, 0, 0, 2, 0},
        {12287, 4095}},
    {104, {3, 8191, 0, 4, 4095, 0, 4, 4095, 8191, 2, 4095, 8191, 0, 8191, 2, 0},
        {12287, 4095}},
    {105, {3, 0, 8191, 4, 4095, 8191, 4, 4095, 0, 2, 4095, 0, 8191, 0, 2, 0},
        {12287, 4095}},
    {106, {3, 0, 0, 4, 4095, 0, 4, 4095, 8191, 2, 4095, 8191, 8191, 8191, 2, 0},
        {12287, 4095}},
    {107, {3, 8191, 8191, 4, 8191, 4095, 4, 0, 4095, 2, 0, 4095, 0, 0, 2, 0},
        {12287, 4095}},
    {108, {3, 8191, 0, 4, 8191, 4095, 4, 0, 4095, 2, 0, 4095, 0, 8191, 2, 0},
        {12287, 4095}},
    {109, {3, 0, 8191, 4, 0, 4095, 4, 8191, 4095, 2, 8191, 4095, 8191, 0, 2, 0},
        {12287, 4095}},
    {110, {3, 0, 0, 4, 0, 4095, 4, 8191, 4095, 2, 8191, 4095, 8191, 8191, 2, 0},
        {12287, 4095}},
};

// Indexed by kind - 1 and held as UTF-8, while the table keeps GBK, so names are compared only
// after both are turned into QString.
const char* const kNames[PREDEFINED_FIGURE_COUNT] = {
    "简单文本框",  // 1
    "曲线",  // 2
    "矩形",  // 3
    "平形四边形",  // 4
    "梯形",  // 5
    "菱形",  // 6
    "圆角矩形",  // 7
    "八边形",  // 8
    "等腰三角形",  // 9
    "右三角",  // 10
    "椭圆",  // 11
    "六边形",  // 12
    "十字形",  // 13
    "正五边形",  // 14
    "圆柱形",  // 15
    "圆锥形",  // 16
    "立方体",  // 17
    "棱台",  // 18
    "折角形",  // 19
    "笑脸",  // 20
    "同心圆",  // 21
    "禁止符",  // 22
    "闪电形",  // 23
    "缺角矩形",  // 24
    "弧",  // 25
    "饼",  // 26
    "弦",  // 27
    "尺寸线",  // 28
    "过程",  // 29
    "可选过程",  // 30
    "决策",  // 31
    "数据",  // 32
    "预定义过程",  // 33
    "内部存贮",  // 34
    "文档",  // 35
    "多文档",  // 36
    "终止",  // 37
    "准备",  // 38
    "人工输入",  // 39
    "人工操作",  // 40
    "联系",  // 41
    "离页连接符",  // 42
    "卡片",  // 43
    "资料带",  // 44
    "汇总连接",  // 45
    "或者",  // 46
    "对照",  // 47
    "排序",  // 48
    "摘录",  // 49
    "合并",  // 50
    "库存数据",  // 51
    "延期",  // 52
    "顺序访问存贮器",  // 53
    "磁盘",  // 54
    "直接访问存贮器",  // 55
    "显示",  // 56
    "矩形标注",  // 57
    "圆角矩形标注",  // 58
    "爆炸形1",  // 59
    "爆炸形2",  // 60
    "十字星",  // 61
    "五角星",  // 62
    "八角星",  // 63
    "左箭头",  // 64
    "右箭头",  // 65
    "上箭头",  // 66
    "下箭头",  // 67
    "左右箭头",  // 68
    "上下箭头",  // 69
    "十字箭头",  // 70
    "丁字箭头",  // 71
    "圆角右箭头",  // 72
    "直角上箭头",  // 73
    "虚尾箭头",  // 74
    "燕尾箭头",  // 75
    "五边形箭头",  // 76
    "燕尾",  // 77
    "斜线",  // 78
    "横线",  // 79
    "竖线",  // 80
    "左箭头横线",  // 81
    "右箭头横线",  // 82
    "双向箭头横线",  // 83
    "上箭头竖线",  // 84
    "下箭头竖线",  // 85
    "双向箭头竖线",  // 86
    "左上直角线",  // 87
    "左下直角线",  // 88
    "右上直角线",  // 89
    "右下直角线",  // 90
    "左上箭头直角线",  // 91
    "左下箭头直角线",  // 92
    "右上箭头直角线",  // 93
    "右下箭头直角线",  // 94
    "左上箭头横环线",  // 95
    "左下箭头横环线",  // 96
    "右上箭头横环线",  // 97
    "右下箭头横环线",  // 98
    "左上箭头竖环线",  // 99
    "左下箭头竖环线",  // 100
    "右上箭头竖环线",  // 101
    "右下箭头竖环线",  // 102
    "左上箭头横折线",  // 103
    "左下箭头横折线",  // 104
    "右上箭头横折线",  // 105
    "右下箭头横折线",  // 106
    "左上箭头竖折线",  // 107
    "左下箭头竖折线",  // 108
    "右上箭头竖折线",  // 109
    "右下箭头竖折线",  // 110
};

// The return value is the number of words read. If it equals the size of the data, every record's
// length was worked out correctly, since one wrong length would shift all records after it.
TEST(PredefinedUnpack, WalkEndsExactlyAtTheLastWord) {
    PredefinedFigure records[PREDEFINED_FIGURE_COUNT]{};
    EXPECT_EQ(UnpackPredefinedFigures(g_predefinedProgramData, PREDEFINED_PROGRAM_WORDS, records,
                                      PREDEFINED_FIGURE_COUNT),
              PREDEFINED_PROGRAM_WORDS);
    // The last figure's spare word is the last word of the data.
    EXPECT_EQ(records[109].adjusterDefaults + records[109].adjusterWords,
              g_predefinedProgramData + PREDEFINED_PROGRAM_WORDS - 1);
}

// Checks the layout of the packed words on the first, second and last records: the program with
// its closing word, a count word, and, when the count is not zero, two words per adjuster and a
// spare word.
TEST(PredefinedUnpack, RecordsNamedInTheTable) {
    const PredefinedFigure& textBox = g_predefinedFigures[0];
    EXPECT_EQ(textBox.program, g_predefinedProgramData);
    EXPECT_EQ(textBox.programWords, 11);
    // A count of zero leaves the pointer null, not pointing at an empty range, so code that reads
    // defaults has to test for it.
    EXPECT_EQ(textBox.adjusterDefaults, nullptr);
    EXPECT_EQ(textBox.adjusterWords, 0);

    const PredefinedFigure& curve = g_predefinedFigures[1];
    EXPECT_EQ(curve.programWords, 11);
    // The count word holds adjusters, but adjusterWords holds words: the curve's four adjusters
    // give 8.
    EXPECT_EQ(curve.adjusterWords, 8);
    // Record 0 is followed by its count word only, so the curve starts at word 12.
    EXPECT_EQ(curve.program, g_predefinedProgramData + 12);
    // The program takes 11 words and the count word one more, so the defaults start 12 words in.
    EXPECT_EQ(curve.adjusterDefaults, curve.program + 12);

    const PredefinedFigure& last = g_predefinedFigures[109];
    EXPECT_EQ(last.programWords, 16);
    EXPECT_EQ(last.adjusterWords, 2);
}

TEST(PredefinedUnpack, BrokenDataIsRefusedWithoutReadingPastIt) {
    // The lengths below stop the walk at different places. 0 and 1 end before or inside the first
    // action, 11 leaves out the count word of record 0, and 12 ends just before the curve. The
    // curve's defaults fill words 24 to 31, so 30 cuts into them. The last length lacks only the
    // final spare word, which shows that this word is required too.
    PredefinedFigure records[PREDEFINED_FIGURE_COUNT]{};
    // Cut anywhere: the walk runs out and says so.
    for (std::size_t words : {std::size_t{0}, std::size_t{1}, std::size_t{11}, std::size_t{12},
                              std::size_t{30}, std::size_t{PREDEFINED_PROGRAM_WORDS - 1}})
        EXPECT_EQ(UnpackPredefinedFigures(g_predefinedProgramData, words, records, PREDEFINED_FIGURE_COUNT),
                  -1)
            << words;
    // An unknown code.
    const std::uint16_t bad[] = {3, 0, 0, 99, 0, 0};
    // Code 3 takes the two zeros as its arguments, so the walk next reads 99 as a code. The
    // argument count of an unknown code cannot be known, so the walk cannot skip it.
    EXPECT_EQ(UnpackPredefinedFigures(bad, std::size(bad), records, 1), -1);
    // An adjuster count larger than the words left.
    const std::uint16_t many[] = {0, 500, 1, 2, 0};
    // The program is the closing word alone. The count of 500 asks for 1000 words and a spare one,
    // but only three are left, so the count must be checked against the rest before the walk moves
    // on.
    EXPECT_EQ(UnpackPredefinedFigures(many, std::size(many), records, 1), -1);
    // A small hand-made table: one figure with a text box and one adjuster, one without.
    const std::uint16_t two[] = {10, 0, 0, 8191, 8191, 0, 0, 1, 0, 1, 0, 1, AdjX(5, 1), 7, 0, 3, 1, 1, 0, 0};
    PredefinedFigure small[2]{};
    // All 20 words are used: 11 for the first program, then the count, two adjuster words and the
    // spare one, which makes 15, then 4 for the second program and its zero count.
    EXPECT_EQ(UnpackPredefinedFigures(two, std::size(two), small, 2), static_cast<int>(std::size(two)));
    EXPECT_EQ(small[0].programWords, 11);
    // The records start zeroed, so this flag can only have been set by the walk when it met the
    // text box action.
    EXPECT_TRUE(small[0].categoryFlags & PF_TEXTBOX);
    EXPECT_EQ(small[0].adjusterWords, 2);
    EXPECT_EQ(small[0].adjusterDefaults, two + 12);
    // A figure without adjusters has no spare word, but the first one here has it, so the second
    // program starts at 15 and not at 14.
    EXPECT_EQ(small[1].program, two + 15);
    EXPECT_EQ(small[1].programWords, 4);
    EXPECT_FALSE(small[1].categoryFlags & PF_TEXTBOX);
    EXPECT_EQ(small[1].adjusterDefaults, nullptr);
}

// There are two ways to look a figure up, and they treat a bad index differently: the function
// returns null, while the table's own operator gives an empty record at the index just past the
// end.
TEST(PredefinedTable, IndexOutsideTheTableIsAnEmptyRecord) {
    EXPECT_EQ(GetPredefinedFigure(-1), nullptr);
    EXPECT_EQ(GetPredefinedFigure(PREDEFINED_FIGURE_COUNT), nullptr);
    const PredefinedFigure& none = g_predefinedFigures[PREDEFINED_FIGURE_COUNT];
    EXPECT_EQ(none.program, nullptr);
    EXPECT_EQ(none.programWords, 0);
    EXPECT_TRUE(PredefinedProgramBytes(none).empty());
    EXPECT_EQ(&g_predefinedFigures[5], GetPredefinedFigure(5));
    // The empty record is not part of the range, so a loop over the table visits the real figures
    // only.
    EXPECT_EQ(g_predefinedFigures.end() - g_predefinedFigures.begin(), PREDEFINED_FIGURE_COUNT);
}

// Checks each program from several sides: the validator accepts it, it ends in the closing word,
// its measured length fits the record, and its action codes match the list above.
TEST(PredefinedTable, EveryProgramIsValidAndFollowsItsActionList) {
    ASSERT_EQ(kActionLists.size(), static_cast<std::size_t>(PREDEFINED_FIGURE_COUNT));
    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure& f = g_predefinedFigures[i];
        const std::span<const std::uint8_t> bytes = PredefinedProgramBytes(f);
        EXPECT_TRUE(ValidateDrawProgram(bytes.data(), bytes.size())) << "kind " << i + 1;
        // Must hold before the next line, which would otherwise read the word before the program.
        ASSERT_GE(f.programWords, 1);
        EXPECT_EQ(f.program[f.programWords - 1], DA_NONE) << "kind " << i + 1;
        // The measured length is in bytes and leaves out the closing word: the 11 words of the
        // simple text box give 20.
        EXPECT_EQ(GetDrawProgramLength(bytes.data(), bytes.size()), (f.programWords - 1) * 2) << "kind " << i + 1;
        std::vector<int> codes;
        for (const DrawActionView& a : Actions(f))
            codes.push_back(a.code);
        // Only the codes are compared here. The arguments are checked for the adjustable figures
        // and for the few programs spelled out further down.
        EXPECT_EQ(codes, Expand(kActionLists.at(i + 1))) << "kind " << i + 1;
    }
}

// Compares the programs and defaults word for word, then uses the collected kinds to make sure
// that no other figure has adjusters.
TEST(PredefinedTable, AdjustableFiguresCarryTheirProgramsAndDefaults) {
    ASSERT_EQ(kAdjustable.size(), 45u);
    std::set<int> adjustable;
    for (const AdjustableFigure& a : kAdjustable) {
        adjustable.insert(a.kind);
        const PredefinedFigure& f = g_predefinedFigures[a.kind - 1];
        EXPECT_EQ(std::vector<std::uint16_t>(f.program, f.program + f.programWords), a.program) << "kind " << a.kind;
        // Stops the test before the vector below is built from a null pointer.
        ASSERT_NE(f.adjusterDefaults, nullptr) << "kind " << a.kind;
        EXPECT_EQ(std::vector<std::uint16_t>(f.adjusterDefaults, f.adjusterDefaults + f.adjusterWords), a.adjusters)
            << "kind " << a.kind;
        // The spare word after the defaults.
        EXPECT_EQ(f.adjusterDefaults[f.adjusterWords], 0) << "kind " << a.kind;
    }
    // The kinds not seen above must have neither defaults nor a word count, so a figure that gains
    // an adjuster fails here until it is added to kAdjustable.
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        if (!adjustable.count(k)) {
            EXPECT_EQ(g_predefinedFigures[k - 1].adjusterDefaults, nullptr) << "kind " << k;
            EXPECT_EQ(g_predefinedFigures[k - 1].adjusterWords, 0) << "kind " << k;
        }
    }
}

TEST(PredefinedTable, FiguresThatLeaveTheirArgumentsToUsKeepTheGivenOnes) {
    // The few programs the figure list spells out in full.
    const std::map<int, std::vector<std::uint16_t>> given = {
        {1, {10, 0, 0, 8191, 8191, 0, 0, 1, 0, 1, 0}},
        {3, {9, 0, 0, 8191, 8191, 10, 163, 163, 8028, 8028, 0, 0, 1, 0, 1, 0}},
        {11, {7, 0, 0, 8191, 8191, 0, 10, 819, 819, 7372, 7372, 0, 0, 1, 0, 1, 0}},
        {31, {3, 4095, 0, 4, 8191, 4095, 4, 4095, 8191, 4, 0, 4095, 4, 4095, 0, 10, 2047, 2047, 6144, 6144, 0, 0, 1,
              0, 1, 25, 2048, 8191, 3, 3, 0, 25, 8191, 3072, 3, 3, 1, 0}},
        {62, {3, 4095, 0, 4, 3194, 3194, 4, 0, 3194, 4, 2539, 5078, 4, 1638, 8191, 4, 4095, 6388,
              4, 6552, 8191, 4, 5651, 5078, 4, 8191, 3194, 4, 4996, 3194, 4, 4095, 0, 0}},
        {94, {3, 0, 0, 4, 8191, 0, 2, 8191, 0, 8191, 8191, 2, 10, 0, 819, 7372, 8191, 3, 1, 1, 0, 1, 0}},
    };
    // The vectors include the closing word, so a program with extra or missing words fails as well
    // as one with a changed argument.
    for (const auto& [kind, words] : given) {
        const PredefinedFigure& f = g_predefinedFigures[kind - 1];
        EXPECT_EQ(std::vector<std::uint16_t>(f.program, f.program + f.programWords), words) << "kind " << kind;
    }
}

// Three sources have to agree: the hand-written kinds, the text box actions found in the programs
// and the flag set while unpacking. A box added to a program without a change to the list fails
// the test.
TEST(PredefinedTable, TextBoxFlagMatchesTheProgramsAndTheList) {
    const std::set<int> withBox = Kinds({{1, 1}, {3, 19}, {24, 24}, {28, 44}, {51, 60}, {79, 102}});
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        const PredefinedFigure& f = g_predefinedFigures[k - 1];
        int boxes = 0;
        for (const DrawActionView& a : Actions(f)) {
            if (a.code == DA_TEXTBOX) {
                ++boxes;
                // Only the low byte of the ninth argument is compared; it has to be 1 in every
                // figure's box.
                EXPECT_EQ(a.args[8] & 0xFF, 1) << "kind " << k;
            }
        }
        // Exactly one box is expected, so a second one in the same program fails too, which the
        // flag alone could not show.
        EXPECT_EQ(boxes, withBox.count(k) ? 1 : 0) << "kind " << k;
        EXPECT_EQ((f.categoryFlags & PF_TEXTBOX) != 0, withBox.count(k) == 1) << "kind " << k;
    }
}

TEST(PredefinedTable, CategoriesFlagsAndNames) {
    // The arc, 25, counts as open, but the pie and the chord, 26 and 27, do not, although all
    // three share one adjuster handler.
    const std::set<int> open = Kinds({{25, 25}, {28, 28}, {78, 110}});
    // These are the same seven kinds for which the figure sheet draws shaded parts.
    const std::set<int> shaded = {15, 17, 18, 19, 20, 54, 55};
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        const PredefinedFigure& f = g_predefinedFigures[k - 1];
        // The kinds are grouped in unbroken ranges, so each limit is the last kind of its
        // category: 28 still gives 1 and 29 gives 3. No figure has category 2.
        const std::uint32_t category = k <= 28 ? 1 : k <= 56 ? 3 : k <= 58 ? 4 : k <= 63 ? 5 : k <= 77 ? 6 : 7;
        EXPECT_EQ(f.categoryFlags & FIGURE_CATEGORY_MASK, category) << "kind " << k;
        EXPECT_EQ((f.categoryFlags & PF_OPENLINE) != 0, open.count(k) == 1) << "kind " << k;
        EXPECT_EQ((f.categoryFlags & PF_SHADED) != 0, shaded.count(k) == 1) << "kind " << k;
        EXPECT_EQ((f.categoryFlags & PF_CURVE) != 0, k == 2) << "kind " << k;
        // No bit outside the known ones may be set, so a new flag has to be added to this mask as
        // well.
        EXPECT_EQ(f.categoryFlags & ~(FIGURE_CATEGORY_MASK | PF_OPENLINE | PF_SHADED | PF_TEXTBOX | PF_CURVE), 0u);
        EXPECT_EQ(plat::GbkToQString(f.name), QString::fromUtf8(kNames[k - 1])) << "kind " << k;
    }
}

// Maps each handler to the kinds that use it. Figures with similar geometry share one, such as the
// twelve block arrows; kind 71 has none, which is why that range has a gap after 69.
TEST(PredefinedTable, AdjusterFamilies) {
    using H = AdjusterHandlerId;
    const std::map<H, std::set<int>> families = {
        {H::RoundRect, {7}}, {H::Smiley, {20}}, {H::Parallelogram, {4}}, {H::Trapezoid, {5}},
        {H::Octagon, {8}}, {H::Triangle, {9}}, {H::Hexagon, {12}}, {H::Cross, {13}},
        {H::Cylinder, {15, 54, 55}}, {H::Cone, {16}}, {H::Cube, {17}}, {H::Arc, {25, 26, 27}},
        {H::Bevel, {18}}, {H::Curve, {2}}, {H::FoldedCorner, {19}}, {H::Donut, {21}},
        {H::NoSymbol, {22}}, {H::CutCorner, {24}}, {H::DimensionLine, {28}},
        {H::HorizontalElbow, {103, 104, 105, 106}}, {H::VerticalElbow, {107, 108, 109, 110}},
        {H::Callout, {57, 58}}, {H::CrossStar, {61}},
        {H::BlockArrow, Kinds({{64, 69}, {72, 77}})}, {H::CrossArrow, {70}},
    };
    // The one added is H::None, which has no family. A new handler id therefore fails here until
    // its kinds are listed.
    ASSERT_EQ(families.size() + 1, static_cast<std::size_t>(ADJUSTER_HANDLER_COUNT));
    int withHandler = 0;
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        // A kind found in no family must have no handler, so the comparison also catches a handler
        // assigned by mistake.
        H expected = H::None;
        for (const auto& [family, kinds] : families)
            if (kinds.count(k))
                expected = family;
        EXPECT_EQ(g_predefinedFigures[k - 1].adjusterHandler, expected) << "kind " << k;
        withHandler += expected != H::None;
    }
    // The 45 adjustable figures and two more, kinds 54 and 55.
    EXPECT_EQ(withHandler, 47);
    // 磁盘 and 直接访问存贮器 shade through the cylinder's handler but have nothing to adjust.
    EXPECT_EQ(g_predefinedFigures[53].adjusterWords, 0);
    EXPECT_EQ(g_predefinedFigures[54].adjusterWords, 0);
}

// The palette's order is its own and does not follow the numeric codes. The codes are the category
// values that the figures carry in their flags.
TEST(PredefinedTable, PaletteCategoriesInOrder) {
    const std::pair<std::uint32_t, const char*> expected[] = {
        {3, "流程图"}, {7, "连接线"}, {1, "基本图形"}, {4, "标注"}, {6, "箭头"}, {5, "星"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_figureCategories[i].code, expected[i].first);
        EXPECT_EQ(plat::GbkToQString(g_figureCategories[i].name), QString::fromUtf8(expected[i].second));
    }
    // A code of 0 after the six entries marks the end of the list.
    EXPECT_EQ(g_figureCategories[6].code, 0u);
}

// The end point of each action in program units, as far as closing an outline needs.
struct Tracer {
    // The current point, kept in double so that points on arcs are not rounded on the way.
    double x = 0, y = 0;
    // Ten slots of x and y, filled by the remember actions and read back through Target.
    double memory[10][2] = {};
    // Finds where the ray from the ellipse's centre through (a[4], a[5]) meets the ellipse in the
    // box a[0] to a[3]. The box needs a width and a height, and the point must not be the centre,
    // or the division has no usable result. The corners may come in either order because the half
    // axes use absolute values.
    static void Towards(const std::uint16_t* a, double* px, double* py) {
        const double cx = (a[0] + a[2]) / 2.0, cy = (a[1] + a[3]) / 2.0;
        const double rx = std::abs(a[2] - a[0]) / 2.0, ry = std::abs(a[3] - a[1]) / 2.0;
        const double dx = a[4] - cx, dy = a[5] - cy;
        // The factor that brings the point onto the ellipse. With a box of 0, 0, 200, 100 and the
        // point (300, 50), dx is 200 and rx 100, so t is 0.5 and the result is (200, 50).
        const double t = 1.0 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        *px = cx + dx * t;
        *py = cy + dy * t;
    }
    // Reads the target of a move or line. If the first argument is DRAW_MEMORY_POINT, the second
    // is a slot number and not a coordinate; the remainder by 10 keeps it inside the array.
    void Target(const std::uint16_t* a, double* px, double* py) const {
        if (a[0] == DRAW_MEMORY_POINT) {
            *px = memory[a[1] % 10][0];
            *py = memory[a[1] % 10][1];
        } else {
            *px = a[0];
            *py = a[1];
        }
    }
    // Moves the current point to where the action ends. The path in between does not matter here,
    // so curves and arcs are reduced to their end points.
    void Step(const DrawActionView& v) {
        const std::uint16_t* a = v.args;
        double tx, ty;
        switch (v.code) {
        case DA_MOVETO: case DA_LINETO: case DA_LINETOMOVE: Target(a, &x, &y); break;
        // A horizontal line takes only x from its target and keeps the current y; the vertical
        // line below does the reverse. The target may still be a remembered point.
        case DA_HLINETO: Target(a, &tx, &ty); x = tx; break;
        case DA_VLINETO: Target(a, &tx, &ty); y = ty; break;
        // The third pair is the end of the curve, and the two control points before it are
        // ignored.
        case DA_BEZIER: case DA_BEZIERMOVE: x = a[4]; y = a[5]; break;
        // The arc's direction changes the path but not its end, so both directions share this case
        // with the plain moves and lines to an arc point.
        case DA_MOVETOARCPOINT: case DA_LINETOARCPOINT: case DA_ARCTOCCW: case DA_ARCTOCW: Towards(a, &x, &y); break;
        // Stores the current point without moving it, so a run goes on from the same place
        // afterwards.
        case DA_REMEMBERPOINT: memory[a[0] % 10][0] = x; memory[a[0] % 10][1] = y; break;
        // Works out the arc point straight into the slot named by the seventh argument and leaves
        // the current point alone.
        case DA_REMEMBERARCPOINT: Towards(a, &memory[a[6] % 10][0], &memory[a[6] % 10][1]); break;
        case DA_TEXTBOX: case DA_OUTPUTTEXT: break;
        // Other codes, such as whole shapes, are not traced, and the point goes to 0, 0. A run
        // after one of them has to begin with its own move, or its start would be wrong.
        default: x = y = 0; break;
        }
    }
};

// Tells actions that put something on the outline from those that only move, place text or
// remember a point. The test below uses it to end a run at a whole shape while text and remember
// actions leave the run open.
bool Draws(std::uint16_t code) {
    return code != DA_MOVETO && code != DA_MOVETOARCPOINT && code != DA_TEXTBOX && code != DA_OUTPUTTEXT &&
           code != DA_REMEMBERPOINT && code != DA_REMEMBERARCPOINT;
}

TEST(PredefinedTable, ClosedFiguresCloseTheirOutlines) {
    // In a figure that is neither an open line nor a free curve, the first connected run
    // of two or more segments, and every later one of three or more, comes back exactly
    // to where it began: the region and the shadow are taken from these paths. (Shorter
    // later runs are inner strokes, such as the front rim of the cylinder's top.)
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        const PredefinedFigure& f = g_predefinedFigures[k - 1];
        if (f.categoryFlags & (PF_OPENLINE | PF_CURVE))
            continue;
        Tracer t;
        // Where the current run began, set after each move.
        double sx = 0, sy = 0;
        // Joined segments since the last move or whole shape.
        int segments = 0;
        // Finished runs that had at least one segment; it decides which limit in finish applies.
        int runs = 0;
        // Judges the run that has just ended and resets the segment count. It reads the tracer's
        // current point, so it must be called before the action that starts the next run is
        // stepped.
        auto finish = [&] {
            // The cylinder, 15, shows both limits: its first run has six segments and must return
            // to (0, 682), while its second has two, ends at the other side, (8191, 682), and is
            // left alone.
            if (segments >= (runs == 0 ? 2 : 3)) {
                // One program unit of slack allows for arc points, which come out as fractions
                // while the coordinates in the program are whole numbers.
                EXPECT_NEAR(t.x, sx, 1.0) << "kind " << k;
                EXPECT_NEAR(t.y, sy, 1.0) << "kind " << k;
            }
            // Empty runs do not count. Kind 20 starts with three whole shapes, and because they
            // add no segments, the curves after them are still judged as the first run.
            if (segments > 0)
                ++runs;
            segments = 0;
        };
        for (const DrawActionView& a : Actions(f)) {
            const bool startsPath = a.code == DA_MOVETO || a.code == DA_MOVETOARCPOINT;
            // These actions continue from the current point. A drawing action not listed here
            // stands alone and breaks the run.
            const bool connected = a.code == DA_LINETO || a.code == DA_LINETOMOVE || a.code == DA_BEZIER ||
                                   a.code == DA_BEZIERMOVE || a.code == DA_LINETOARCPOINT || a.code == DA_ARCTOCCW ||
                                   a.code == DA_ARCTOCW || a.code == DA_HLINETO || a.code == DA_VLINETO;
            // A new start or a whole shape ends the run, so the check has to come before Step
            // overwrites the end point.
            if (startsPath || (Draws(a.code) && !connected))
                finish();
            t.Step(a);
            // The start is read after the step because a move to an arc point has to be worked out
            // first, and a move to a remembered point has to be looked up.
            if (startsPath) {
                sx = t.x;
                sy = t.y;
            }
            if (connected)
                ++segments;
        }
        // No move follows the last run, so it has to be judged here.
        finish();
    }
}

// Looks at all arguments of every action, including those that are not coordinates. They are
// unsigned, so the upper limit is the only one to check.
TEST(PredefinedTable, CoordinatesStayInsideTheFigure) {
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        for (const DrawActionView& a : Actions(g_predefinedFigures[k - 1])) {
            for (int i = 0; i < a.argCount; ++i) {
                // In these four actions the first argument may be the memory mark, which does not
                // have to fit the coordinate range. Only that one value is let through; the slot
                // number after it is still checked.
                const bool memoryTarget = i == 0 && a.args[0] == DRAW_MEMORY_POINT &&
                                          (a.code == DA_MOVETO || a.code == DA_LINETO || a.code == DA_HLINETO ||
                                           a.code == DA_VLINETO);
                if (!memoryTarget) {
                    EXPECT_LE(a.args[i], DRAW_COORD_MAX) << "kind " << k << " action " << a.code;
                }
            }
        }
    }
}

}  // namespace
