// The adjuster rules of the predefined figures, run on copies of the table's words with a
// stand-in figure: what each family writes, its limits, mirroring, and the words from
// files that must be refused.
#include "engine/drawing/adjusters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/drawing/predefined.h"

namespace {

// A figure that only keeps its rectangle; Refit without rotation is a plain move.
class StandInFigure : public AdjustedFigure {
public:
    plat::Rect rect{0, 0, 8191, 8191};
    int rotation = 0;
    bool mirrorH = false, mirrorV = false;
    int refits = 0;
    plat::Rect Rect() const override { return rect; }
    int Rotation() const override { return rotation; }
    bool MirrorH() const override { return mirrorH; }
    bool MirrorV() const override { return mirrorV; }
    void Refit(const plat::Rect&, const plat::Rect& target) override {
        rect = target;
        ++refits;
    }
};

// A figure kind's own copies of its program and adjusters, as a figure keeps them.
struct Words {
    const PredefinedFigure* kind = nullptr;
    std::vector<std::uint8_t> program;
    std::vector<std::uint8_t> adjusters;

    explicit Words(int k) : kind(GetPredefinedFigure(k - 1)) {
        const auto bytes = PredefinedProgramBytes(*kind);
        program.assign(bytes.begin(), bytes.end());
        for (int i = 0; i < kind->adjusterWords; ++i) PushWord(adjusters, kind->adjusterDefaults[i]);
    }
    static void PushWord(std::vector<std::uint8_t>& v, std::uint16_t w) {
        v.push_back(static_cast<std::uint8_t>(w));
        v.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    std::vector<std::uint16_t> ProgramWords() const { return ToWords(program); }
    static std::vector<std::uint16_t> ToWords(const std::vector<std::uint8_t>& b) {
        std::vector<std::uint16_t> out;
        for (std::size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(ReadDrawWord(&b[i]));
        return out;
    }
    // Argument arg of action n.
    std::uint16_t Arg(int n, int arg) const {
        const std::uint8_t* a = SkipDrawActions(program.data(), program.size(), n);
        return ReadDrawWord(a + 2 + 2 * arg);
    }
    std::uint16_t Adj(int i, int axis) const { return ReadDrawWord(&adjusters[4 * i + 2 * axis]) & 0x1FFF; }
    std::uint16_t AdjRaw(int i, int axis) const { return ReadDrawWord(&adjusters[4 * i + 2 * axis]); }
};

AdjusterCall Call(Words& w, StandInFigure& f, AdjusterMessage m, int adjuster, plat::Point delta = {0, 0},
                  plat::Point logical = {0, 0}) {
    AdjusterCall c;
    c.message = m;
    c.figure = &f;
    c.adjuster = adjuster;
    c.delta = delta;
    c.logicalDrag = logical;
    c.adjusters = w.adjusters;
    c.program = w.program;
    return c;
}

// Begin, then one drag from the start; the drag's answer.
int Drag(Words& w, StandInFigure& f, int adjuster, plat::Point delta, plat::Point logical = {0, 0}) {
    AdjusterCall begin = Call(w, f, AdjusterMessage::Begin, adjuster);
    if (RunAdjusterHandler(*w.kind, begin) != 1) return -1;
    AdjusterCall drag = Call(w, f, AdjusterMessage::Drag, adjuster, delta, logical);
    const int answer = RunAdjusterHandler(*w.kind, drag);
    EndAdjusterDrag();
    return answer;
}

// The adjusters a user can drag, per kind (the others are stored parameters).
std::vector<int> Draggable(int kind) {
    switch (kind) {
    case 2: return {0, 1, 2, 3};
    case 25:
    case 26:
    case 27:
    case 70: return {0, 1};
    default: return {0};
    }
}

// Kinds whose rule, applied to the default adjuster, does not give back the stored words.
const std::map<int, std::string> kSweepExceptions = {
    {72, "圆角右箭头: the stored bend is not the shape the rule draws from its default"},
    {73, "直角上箭头: the stored shaft is not the shape the rule draws from its default"},
    {57, "矩形标注: the rule insets the text box by a fiftieth of the box, the stored box by 163"},
    {58, "圆角矩形标注: the rule rounds the corners by the shorter side, the stored shape by the width"},
    {25, "弧: the default anchors (8191,0) and (8191,8191) are put onto the ellipse"},
    {26, "饼: the default anchors are put onto the ellipse"},
    {27, "弦: the default anchors are put onto the ellipse"},
    {2, "曲线: the points go through logical units, so ±1 holds only for some widths"},
};

std::vector<int> AdjustableKinds() {
    std::vector<int> kinds;
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k)
        if (g_predefinedFigures[k - 1].adjusterDefaults) kinds.push_back(k);
    return kinds;
}

TEST(AdjusterRules, EveryFamilyHasAHandler) {
    for (int k = 1; k <= PREDEFINED_FIGURE_COUNT; ++k) {
        const PredefinedFigure& f = g_predefinedFigures[k - 1];
        EXPECT_EQ(FindAdjusterHandler(f.adjusterHandler) != nullptr, f.adjusterHandler != AdjusterHandlerId::None)
            << "kind " << k;
    }
    EXPECT_EQ(FindAdjusterHandler(AdjusterHandlerId::None), nullptr);
}

// Each family's rule on its default adjuster, not moved, gives back the stored program to
// within a unit of rounding, on a figure of an odd size.
TEST(AdjusterRules, DefaultAdjusterReproducesTheStoredProgram) {
    const std::vector<int> kinds = AdjustableKinds();
    ASSERT_EQ(kinds.size(), 45u);
    for (int k : kinds) {
        if (kSweepExceptions.count(k)) continue;
        for (int adjuster : Draggable(k)) {
            Words w(k);
            StandInFigure f;
            f.rect = {100, 200, 1337, 1111};
            const std::vector<std::uint16_t> stored = w.ProgramWords();
            ASSERT_EQ(Drag(w, f, adjuster, {0, 0}), 1) << "kind " << k;
            const std::vector<std::uint16_t> now = w.ProgramWords();
            ASSERT_EQ(now.size(), stored.size());
            for (std::size_t i = 0; i < now.size(); ++i)
                EXPECT_LE(std::abs(int{now[i]} - int{stored[i]}), 1)
                    << "kind " << k << " adjuster " << adjuster << " word " << i;
        }
    }
}

TEST(AdjusterRules, SweepExceptionsKeepTheirActionsAndMoveOnlyByTheirRule) {
    for (const auto& [k, why] : kSweepExceptions) {
        for (int adjuster : Draggable(k)) {
            Words w(k);
            StandInFigure f;
            f.rect = {0, 0, 8191, 8191};
            ASSERT_EQ(Drag(w, f, adjuster, {0, 0}), 1) << why;
            EXPECT_TRUE(HasActionSequenceOf(w.program, PredefinedProgramBytes(*w.kind))) << why;
        }
    }
    // 曲线 on a figure 8191 units across keeps every word.
    Words curve(2);
    StandInFigure f;
    f.rect = {0, 0, 8191, 8191};
    const auto stored = curve.ProgramWords();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Drag(curve, f, i, {0, 0}), 1);
    EXPECT_EQ(curve.ProgramWords(), stored);
    // The arcs' anchors land on the ellipse at 45 degrees, the drawn arc unchanged.
    Words arc(25);
    ASSERT_EQ(Drag(arc, f, 0, {0, 0}), 1);
    ASSERT_EQ(Drag(arc, f, 1, {0, 0}), 1);
    EXPECT_NEAR(arc.Arg(0, 4), 6991, 1);
    EXPECT_NEAR(arc.Arg(0, 5), 1200, 1);
    EXPECT_NEAR(arc.Arg(0, 6), 6991, 1);
    EXPECT_NEAR(arc.Arg(0, 7), 6990, 1);
    EXPECT_EQ(arc.Adj(0, 0), arc.Arg(0, 4));
    EXPECT_EQ(arc.Adj(1, 1), arc.Arg(0, 7));
}

// 圆角矩形: the radius follows the drag between 0 and 4095; on a figure mirrored left to
// right the square moves the other way while the stored value stays unmirrored.
TEST(AdjusterRules, RoundRectRadiusClampsAndMirrors) {
    struct Case {
        bool mirrored;
        int dx;
        int radius;
    } cases[] = {
        {false, 1000, 2365}, {false, -5000, 0}, {false, 9000, 4095},
        {true, -1000, 2365}, {true, 5000, 0},   {true, -9000, 4095},
    };
    for (const Case& c : cases) {
        Words w(7);
        StandInFigure f;
        f.mirrorH = c.mirrored;
        ASSERT_EQ(Drag(w, f, 0, {c.dx, 0}), 1);
        EXPECT_EQ(w.Arg(0, 4), c.radius) << c.mirrored << " " << c.dx;
        EXPECT_EQ(w.Adj(0, 0), c.radius);
        EXPECT_EQ(w.AdjRaw(0, 0) >> 13, 1) << "the kind bits stay";
    }
}

// A table of single-value limits and the words they give there.
TEST(AdjusterRules, SingleValueLimits) {
    struct Case {
        int kind;
        plat::Point delta;
        int action, arg, expected;
    } cases[] = {
        {20, {0, -9000}, 4, 1, 5275},  // 笑脸: mouth at 4914
        {20, {0, 9000}, 4, 1, 6191},   // at 6552
        {20, {0, -9000}, 4, 3, 4914},
        {9, {9000, 0}, 4, 0, 4096},    // 等腰三角形: apex at 8191, box 4096..8191
        {9, {9000, 0}, 4, 2, 8191},
        {9, {-9000, 0}, 4, 0, 0},      // apex at 0, box 0..4095
        {9, {-9000, 0}, 4, 2, 4095},
        {19, {-9000, 0}, 2, 1, 2047},  // 折角形 stops at 2047
        {28, {9000, 0}, 2, 2, 3413},   // 尺寸线 682..3413
        {28, {-9000, 0}, 2, 2, 682},
        {16, {0, -9000}, 1, 1, 4095},  // 圆锥形 4095..8191
        {15, {0, 9000}, 0, 1, 2047},   // 圆柱形: e = 4095 / 2
        // The families that stop at the middle, 0..4095, at both ends.
        {5, {9000, 0}, 0, 0, 4095},    // 梯形
        {5, {9000, 0}, 1, 0, 4096},
        {5, {-9000, 0}, 0, 0, 0},
        {8, {9000, 0}, 0, 4, 4095},    // 八边形: the bevel
        {8, {-9000, 0}, 0, 4, 0},
        {12, {9000, 0}, 0, 0, 4095},   // 六边形
        {12, {9000, 0}, 1, 0, 4096},
        {12, {-9000, 0}, 6, 0, 0},
        {13, {9000, 0}, 0, 4, 4095},   // 十字形: the corner
        {13, {-9000, 0}, 0, 4, 0},
        {18, {9000, 0}, 3, 0, 4095},   // 棱台
        {18, {9000, 0}, 4, 0, 4096},
        {18, {-9000, 0}, 3, 1, 0},
        {21, {9000, 0}, 1, 0, 4095},   // 同心圆: the inner ellipse
        {21, {9000, 0}, 1, 2, 4096},
        {21, {-9000, 0}, 1, 0, 0},
        {22, {9000, 0}, 1, 0, 4095},   // 禁止符: the chords, k = 8v / 7
        {22, {9000, 0}, 1, 5, 8191 - 4680},
        {22, {-9000, 0}, 2, 0, 0},
        {22, {-9000, 0}, 2, 5, 0},
        {24, {9000, 0}, 0, 0, 4095},   // 缺角矩形, k = 14v / 25
        {24, {9000, 0}, 1, 1, 2293},
        {24, {-9000, 0}, 0, 0, 0},
        {61, {9000, 0}, 1, 0, 4095},   // 十字星
        {61, {9000, 0}, 5, 0, 4096},
        {61, {-9000, 0}, 7, 1, 0},
        // Text boxes held inside the shape.
        {17, {0, 5980 - 2047}, 17, 1, 6143},  // 立方体: y1 = min(v + 163, 6144)
        {17, {0, 5981 - 2047}, 17, 1, 6144},
        {17, {0, 9000}, 17, 1, 6144},
        {17, {0, 5980 - 2047}, 17, 2, 2048},  // x2 = max(8028 - v, 2047)
        {17, {0, 5981 - 2047}, 17, 2, 2047},
        {17, {0, 9000}, 17, 2, 2047},
        {18, {2729 - 1365, 0}, 21, 0, 2892},  // 棱台: t = min(v, 2730)
        {18, {2730 - 1365, 0}, 21, 0, 2893},
        {18, {2731 - 1365, 0}, 21, 0, 2893},
        {18, {2731 - 1365, 0}, 21, 3, 8028 - 2730},
    };
    for (const Case& c : cases) {
        Words w(c.kind);
        StandInFigure f;
        ASSERT_EQ(Drag(w, f, 0, c.delta), 1) << "kind " << c.kind;
        EXPECT_EQ(w.Arg(c.action, c.arg), c.expected)
            << "kind " << c.kind << " drag " << c.delta.x << "," << c.delta.y << " a" << c.action << "[" << c.arg << "]";
    }
}

TEST(AdjusterRules, CrossArrowAdjustersStayBetweenEachOther) {
    Words w(70);
    StandInFigure f;
    ASSERT_EQ(Drag(w, f, 0, {9000, 0}), 1);
    EXPECT_EQ(w.Adj(0, 0), w.Arg(2, 0)) << "up to the shaft edge";
    ASSERT_EQ(Drag(w, f, 0, {-9000, 0}), 1);
    EXPECT_EQ(w.Adj(0, 0), w.Arg(2, 1)) << "down to the head length";
    ASSERT_EQ(Drag(w, f, 1, {9000, 9000}), 1);
    EXPECT_EQ(w.Adj(1, 0), 4095);
    EXPECT_EQ(w.Adj(1, 1), w.Arg(1, 0)) << "y up to the heads' reach";
    EXPECT_EQ(w.Arg(8, 1), 8190 - 4095);
    ASSERT_EQ(Drag(w, f, 1, {-9000, -9000}), 1);
    EXPECT_EQ(w.Adj(1, 0), w.Arg(1, 0)) << "x down to the heads' reach";
    EXPECT_EQ(w.Adj(1, 1), 0);
}

TEST(AdjusterRules, BlockArrowFollowsItsTypeAndClamps) {
    Words right(65);
    StandInFigure f;
    ASSERT_EQ(Drag(right, f, 0, {-1000, 9000}), 1);
    EXPECT_EQ(right.Adj(0, 0), 5144);
    EXPECT_EQ(right.Adj(0, 1), 4095) << "the shaft stops at the middle";
    EXPECT_EQ(right.Arg(2, 0), 5144);
    EXPECT_EQ(right.Arg(2, 1), 8191 - 4095);
    EXPECT_EQ(right.Arg(6, 1), 4095);
    // 五边形箭头 keeps y.
    Words pentagon(76);
    ASSERT_EQ(Drag(pentagon, f, 0, {-1000, 3000}), 1);
    EXPECT_EQ(pentagon.Adj(0, 0), 3680);
    EXPECT_EQ(pentagon.Adj(0, 1), 0);
    EXPECT_EQ(pentagon.Arg(4, 0), 3680);
}

// 圆角右箭头 and 直角上箭头 draw from their own rule once dragged; their words at a drag inside
// the limits and at the limits.
TEST(AdjusterRules, BentArrowsFollowTheirRules) {
    struct Arg {
        int action, arg, expected;
    };
    struct Case {
        int kind;
        plat::Point delta;
        int x, y;  // the adjuster afterwards
        std::vector<Arg> words;
    };
    const Case cases[] = {
        // 圆角右箭头 from (5733, 1170) to (6733, 1670): c = 5914, l = 1340, r = 3010.
        {72, {1000, 500}, 6733, 1670,
         {{1, 0, 6733}, {2, 0, 6733}, {2, 1, 1670}, {3, 0, 5914}, {3, 1, 1670},
          {4, 0, 5914 + (819 - 6733) * 14 / 25}, {4, 1, 1670}, {4, 3, 4680 + (1670 - 4680) * 14 / 25},
          {6, 0, 1340}, {7, 0, 1340},
          {8, 0, 1340}, {8, 1, 4680 - 14 * 1670 / 25}, {8, 2, 5914 + (1340 - 5914) * 14 / 25}, {8, 3, 3010},
          {8, 4, 5914}, {8, 5, 3010}, {9, 0, 6733}, {9, 1, 3010}, {10, 0, 6733}}},
        // Stopped at 8191 and 2340: c = 7372, l = 0, r = 2340.
        {72, {9000, 9000}, 8191, 2340,
         {{2, 0, 8191}, {2, 1, 2340}, {4, 0, 7372 + (819 - 8191) * 14 / 25}, {6, 0, 0}, {8, 1, 4680 - 14 * 2340 / 25},
          {8, 2, 7372 + (0 - 7372) * 14 / 25}, {9, 1, 2340}}},
        // Stopped at 4095 and 0: c = 3276, l = 4680, r = 4680.
        {72, {-9000, -9000}, 4095, 0, {{3, 0, 3276}, {4, 0, 3276 + (819 - 4095) * 14 / 25}, {4, 3, 4680 - 4680 * 14 / 25},
                                      {6, 0, 4680}, {8, 3, 4680}}},
        // 直角上箭头 from (7020, 2730) to (7520, 3030): b = 4182, 19893 - 2x = 4853.
        {73, {500, 300}, 7520, 3030,
         {{1, 1, 3030}, {2, 0, 4182}, {2, 1, 3030}, {3, 0, 4182}, {3, 1, 4853}, {4, 1, 4853}, {6, 0, 7520},
          {7, 0, 7520}, {7, 1, 3030}, {8, 1, 3030}}},
        // Stopped at 8191 and 4095.
        {73, {9000, 9000}, 8191, 4095, {{2, 0, 11702 - 8191}, {3, 1, 19893 - 2 * 8191}, {7, 1, 4095}}},
        // Stopped at 5850 and 0.
        {73, {-9000, -9000}, 5850, 0, {{2, 0, 11702 - 5850}, {4, 1, 19893 - 2 * 5850}, {8, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " drag " << c.delta.x << "," << c.delta.y);
        Words w(c.kind);
        StandInFigure f;
        ASSERT_EQ(Drag(w, f, 0, c.delta), 1);
        EXPECT_EQ(w.Adj(0, 0), c.x);
        EXPECT_EQ(w.Adj(0, 1), c.y);
        for (const Arg& a : c.words) EXPECT_EQ(w.Arg(a.action, a.arg), a.expected) << "a" << a.action << "[" << a.arg << "]";
        EXPECT_TRUE(HasActionSequenceOf(w.program, PredefinedProgramBytes(*w.kind)));
    }
}

// The text box of a callout sits inside its box by a fiftieth (rectangular) or a twentieth
// (rounded) of the box in the new frame; the division truncates.
TEST(AdjusterRules, CalloutTextBoxInsets) {
    struct Case {
        int kind;
        int tipY;  // logical; the box is (0,0)-(8191,6826) and the tip starts at (511, 8191)
        int textAction;
        int x1, y1, x2, y2;
    };
    // tip 8162: the box bottom lands on 6850 = 137 * 50; tip 8163 on 6849.
    const Case cases[] = {
        {57, 8191, 8, 163, 136, 8191 - 163, 6826 - 136},
        {57, 8162, 8, 163, 137, 8191 - 163, 6850 - 137},
        {57, 8163, 8, 163, 136, 8191 - 163, 6849 - 136},
        {58, 8191, 12, 409, 341, 8191 - 409, 6826 - 341},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " tip y " << c.tipY);
        Words w(c.kind);
        StandInFigure f;
        ASSERT_EQ(Drag(w, f, 0, {0, 0}, {0, c.tipY - 8191}), 1);
        EXPECT_EQ(w.Arg(c.textAction, 0), c.x1);
        EXPECT_EQ(w.Arg(c.textAction, 1), c.y1);
        EXPECT_EQ(w.Arg(c.textAction, 2), c.x2);
        EXPECT_EQ(w.Arg(c.textAction, 3), c.y2);
    }
}

// A tip below the box has a negative angle, which counts from a full turn: the tail comes off
// the bottom side, not the right.
TEST(AdjusterRules, CalloutTipBelowTheBoxTakesTheBottomSide) {
    Words w(57);
    StandInFigure f;
    // From (511, 8191) to (6000, 12000): sector 6, base points E - 3w/7 and E - w/7 on y = O.
    ASSERT_EQ(Drag(w, f, 0, {0, 0}, {6000 - 511, 12000 - 8191}), 1);
    EXPECT_EQ(f.rect.bottom, 12000);
    const int o = plat::MulDiv(6826, 8191, 12000);
    const std::vector<std::pair<int, int>> outline = {
        {0, o}, {8191 - plat::MulDiv(8191, 3, 7), o}, {6000, 8191}, {8191 - 8191 / 7, o}, {8191, o}, {8191, 0}, {0, 0}, {0, o}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Arg(i, 0), outline[i].first) << "a" << i;
        EXPECT_EQ(w.Arg(i, 1), outline[i].second) << "a" << i;
    }
}

// A callout tip dragged beyond the box's top-right corner takes the top side or the right
// side by the diagonal; exactly on it the right side.
TEST(AdjusterRules, CalloutTailTakesTheSideFacingTheTip) {
    struct Case {
        plat::Point tip;  // logical, the box is (0,0)-(8191,6826)
        plat::Point firstBase;
    } cases[] = {
        {{9000, -2000}, {8191 - 8191 / 7, 0}},  // above the diagonal: the top side (sector 1)
        {{10000, -500}, {8191, 0}},             // below it: the right side (sector 0), x = E
        {{4095 + 8192, 3413 - 6826}, {8191, 0}},  // on the diagonal (J = I): the right side
    };
    for (const Case& c : cases) {
        Words w(57);
        StandInFigure f;
        // The tip starts at (511, 8191) of a figure 8191 across: logical = frame.
        ASSERT_EQ(Drag(w, f, 0, {0, 0}, {c.tip.x - 511, c.tip.y - 8191}), 1);
        // The rectangle grew to hold the tip; the box stays where it was on the canvas.
        EXPECT_EQ(f.rect.right, std::max(8191, c.tip.x));
        EXPECT_EQ(f.rect.top, std::min(0, c.tip.y));
        const plat::Rect b = f.rect;
        const auto logicalX = [&](int frame) { return b.left + (frame * (b.right - b.left) + 4095) / 8191; };
        if (c.firstBase.x == 8191) {
            EXPECT_NEAR(logicalX(w.Arg(1, 0)), 8191, 2) << "on the right side";
        } else {
            EXPECT_NEAR(logicalX(w.Arg(1, 0)), c.firstBase.x, 2) << "on the top side";
        }
        EXPECT_TRUE(HasActionSequenceOf(w.program, PredefinedProgramBytes(*w.kind)));
    }
}

// Each diagonal of the box belongs to the side before it counter-clockwise: a tip exactly on
// the direction of a corner (J = I, 1800 - I, 1800 + I, 3600 - I) takes that side, a tenth of a
// degree further on takes the next. The box (0,0)-(8191,6826) has its centre at (4095, 3413)
// and I = 398; the tips below lie on or just past each corner's direction.
TEST(AdjusterRules, CalloutTailSideAtEachDiagonal) {
    const int w1 = 8191 / 7, w3 = plat::MulDiv(8191, 3, 7), h1 = 6826 / 7, h3 = plat::MulDiv(6826, 3, 7);
    struct Case {
        const char* what;
        plat::Point tip;        // logical
        plat::Point firstBase;  // logical
    } cases[] = {
        {"J = I: right", {12287, -3413}, {8191, h3}},
        {"J = I + 1: top", {12287, -3433}, {8191 - w1, 0}},
        {"J = 1800 - I: top", {-4095, -3413}, {w3, 0}},
        {"J = 1801 - I: left", {-4095, -3393}, {0, h1}},
        {"J = 1800 + I: left", {-4095, 10229}, {0, 6826 - h3}},
        {"J = 1801 + I: bottom", {-4095, 10239}, {w1, 6826}},
        {"J = 3600 - I: bottom", {12287, 10239}, {8191 - w3, 6826}},
        {"J = 3601 - I: right", {12287, 10219}, {8191, 6826 - h1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words w(57);
        StandInFigure f;
        // The tip starts at (511, 8191) of a figure 8191 across: logical = frame.
        ASSERT_EQ(Drag(w, f, 0, {0, 0}, {c.tip.x - 511, c.tip.y - 8191}), 1);
        const plat::Rect b = f.rect;
        const int x = b.left + plat::MulDiv(w.Arg(1, 0), b.right - b.left, 8191);
        const int y = b.top + plat::MulDiv(w.Arg(1, 1), b.bottom - b.top, 8191);
        EXPECT_NEAR(x, c.firstBase.x, 2);
        EXPECT_NEAR(y, c.firstBase.y, 2);
    }
}

// A drag on a mirrored figure is the mirror of the same drag on a plain one: the stored
// words, kept in the unmirrored frame, come out the same.
TEST(AdjusterRules, MirroredDragsStoreTheSameWords) {
    const plat::Point drag{700, -1200};
    for (int k : AdjustableKinds()) {
        for (int adjuster : Draggable(k)) {
            for (const bool h : {true, false}) {
                Words plain(k), mirrored(k);
                StandInFigure a, b;
                b.mirrorH = h;
                b.mirrorV = !h;
                const plat::Point flipped{h ? -drag.x : drag.x, h ? drag.y : -drag.y};
                ASSERT_EQ(Drag(plain, a, adjuster, drag, drag), 1);
                ASSERT_EQ(Drag(mirrored, b, adjuster, flipped, flipped), 1);
                const auto p = plain.ProgramWords(), m = mirrored.ProgramWords();
                ASSERT_EQ(p.size(), m.size());
                for (std::size_t i = 0; i < p.size(); ++i)
                    EXPECT_LE(std::abs(int{p[i]} - int{m[i]}), 1)
                        << "kind " << k << " adjuster " << adjuster << (h ? " H" : " V") << " word " << i;
                EXPECT_EQ(a.rect.Width(), b.rect.Width()) << "kind " << k;
                EXPECT_EQ(a.rect.Height(), b.rect.Height()) << "kind " << k;
            }
        }
    }
}

// The rounded callout's walk with the tail on the top side: every corner a quarter arc from
// the point K inside it, the tail between the corners' arcs.
TEST(AdjusterRules, RoundedCalloutWalksRoundTheBox) {
    Words w(58);
    const auto setAdj = [&](int i, int x, int y) {
        const std::uint16_t kx = w.AdjRaw(i, 0) & 0xE000, ky = w.AdjRaw(i, 1) & 0xE000;
        WriteDrawWord(&w.adjusters[4 * i], static_cast<std::uint16_t>(kx | x));
        WriteDrawWord(&w.adjusters[4 * i + 2], static_cast<std::uint16_t>(ky | y));
    };
    setAdj(0, 6000, 0);     // the tip, above the box
    setAdj(1, 0, 2000);     // (C, D)
    setAdj(2, 8191, 8191);  // (E, O)
    StandInFigure f;        // 8191 across: logical units are frame units
    ASSERT_EQ(Drag(w, f, 0, {0, 0}), 1);
    // w = 8191, h = 6191: L = 884, K = 1769, w1 = 1170, w3 = 3510.
    const std::vector<std::uint16_t> expected = {
        3, 8191, 2884,
        16, 6422, 3769, 8191, 2000, 7307, 2000,
        4, 7021, 2000,
        4, 6000, 0,
        4, 4681, 2000,
        4, 884, 2000,
        16, 1769, 3769, 0, 2000, 0, 2884,
        4, 0, 7307,
        16, 1769, 6422, 0, 8191, 884, 8191,
        4, 7307, 8191,
        16, 6422, 6422, 8191, 8191, 8191, 7307,
        4, 8191, 2884,
        10, 409, 2309, 7782, 7882, 0, 0, 1, 0, 1,
        0,
    };
    EXPECT_EQ(w.ProgramWords(), expected);
    EXPECT_EQ(f.rect, (plat::Rect{0, 0, 8191, 8191}));
}

// On a mirrored callout the box's centre is measured on the canvas and then mirrored with the
// corners. With an odd box width (height) the truncated half then lies on the far side of the
// middle; a tip one unit beside that centre, close to it, tells the two apart by its side.
TEST(AdjusterRules, MirroredCalloutMirrorsTheBoxCentre) {
    struct Case {
        const char* name;
        bool h, v;
        plat::Point cd, eo, tip;     // stored, in the unmirrored frame of a figure 8191 across
        plat::Point base1, base2;    // the tail's base points, action 1 and action 3
    } cases[] = {
        // Box 8191 wide on the canvas from 0: centre 0 + 8191 / 2 = 4095, mirrored 4096. The
        // tip at 4095 (mirrored), 400 above the centre's row 500: J = 901, sector 2, the top
        // side from the left, C + 3w/7 then C + w/7.
        {"left-right, odd width", true, false, {0, 0}, {8191, 1000}, {4095, 100}, {3510, 0}, {1170, 0}},
        // Box 8191 high on the canvas from 0: centre row 4095, mirrored 4096. The tip on that
        // row, 400 right of the centre: J = 0, sector 0, the right side, D + 3h/7 then D + h/7.
        {"top-bottom, odd height", false, true, {0, 0}, {1000, 8191}, {900, 4096}, {8191, 3510}, {8191, 1170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words w(57);
        const auto setAdj = [&](int i, plat::Point p) {
            const std::uint16_t kx = w.AdjRaw(i, 0) & 0xE000, ky = w.AdjRaw(i, 1) & 0xE000;
            WriteDrawWord(&w.adjusters[4 * i], static_cast<std::uint16_t>(kx | p.x));
            WriteDrawWord(&w.adjusters[4 * i + 2], static_cast<std::uint16_t>(ky | p.y));
        };
        setAdj(0, c.tip);
        setAdj(1, c.cd);
        setAdj(2, c.eo);
        StandInFigure f;
        f.mirrorH = c.h;
        f.mirrorV = c.v;
        // The tip stays inside the box, so the figure's rectangle becomes the box.
        ASSERT_EQ(Drag(w, f, 0, {0, 0}), 1);
        EXPECT_EQ(w.Arg(1, 0), c.base1.x);
        EXPECT_EQ(w.Arg(1, 1), c.base1.y);
        EXPECT_EQ(w.Arg(3, 0), c.base2.x);
        EXPECT_EQ(w.Arg(3, 1), c.base2.y);
    }
}

// A stored callout whose box has no width, with the tip above it: nothing to measure the
// outline against, so the words stay.
TEST(AdjusterRules, CalloutWithoutABoxWidthKeepsItsWords) {
    Words w(57);
    for (int i : {0, 1, 2}) {
        w.adjusters[4 * i] = static_cast<std::uint8_t>(4000 & 0xFF);
        w.adjusters[4 * i + 1] = static_cast<std::uint8_t>((w.adjusters[4 * i + 1] & 0xE0) | (4000 >> 8));
    }
    const auto program = w.program;
    const auto adjusters = w.adjusters;
    StandInFigure f;
    ASSERT_EQ(Drag(w, f, 0, {0, 0}, {0, 100}), 1);
    EXPECT_EQ(w.program, program);
    EXPECT_EQ(w.adjusters, adjusters);
    EXPECT_EQ(f.refits, 0);
}

TEST(AdjusterRules, CurveRefitsItsRectangleAndKeepsWordsOnALine) {
    Words w(2);
    StandInFigure f;
    f.rect = {0, 0, 8191, 8191};
    // Point 0 dragged 1000 units left: the box widens to the left and P0 sits at its edge.
    ASSERT_EQ(Drag(w, f, 0, {0, 0}, {-1000, 0}), 1);
    EXPECT_EQ(f.rect.left, -1000);
    EXPECT_EQ(w.Arg(0, 0), 0);
    EXPECT_EQ(w.Adj(3, 0), 8191);
    // All four points on one vertical line leave the last words and rectangle as they were:
    // P1 goes to x 8191 first, then P0 follows it there.
    Words flat(2);
    StandInFigure h;
    h.rect = {0, 0, 8191, 8191};
    ASSERT_EQ(Drag(flat, h, 1, {0, 0}, {4096, 0}), 1);
    const auto words = flat.ProgramWords();
    const auto adjusters = flat.adjusters;
    const plat::Rect rect = h.rect;
    const int refits = h.refits;
    ASSERT_EQ(Drag(flat, h, 0, {0, 0}, {8191, 0}), 1);
    EXPECT_EQ(flat.ProgramWords(), words);
    EXPECT_EQ(flat.adjusters, adjusters);
    EXPECT_EQ(h.rect.left, rect.left);
    EXPECT_EQ(h.refits, refits);
}

// Words from a file are checked before any rule reads or writes them.
TEST(AdjusterRules, WordsThatDoNotFitTheirKindAreRefused) {
    struct Case {
        const char* what;
        int kind;
        void (*spoil)(Words&);
    } cases[] = {
        {"a rectangle's program in a rounded rectangle", 7,
         [](Words& w) {
             const auto r = PredefinedProgramBytes(g_predefinedFigures[2]);
             w.program.assign(r.begin(), r.end());
         }},
        {"an action missing", 65, [](Words& w) { w.program.resize(w.program.size() - 8); }},
        {"an action too many", 4,
         [](Words& w) {
             w.program.pop_back();
             w.program.pop_back();
             for (std::uint16_t x : {4, 0, 0, 0}) Words::PushWord(w.program, x);
         }},
        {"no adjusters", 7, [](Words& w) { w.adjusters.clear(); }},
        {"one adjuster short", 65, [](Words& w) { w.adjusters.resize(4); }},
        {"a block-arrow type beyond 11", 65, [](Words& w) { w.adjusters[6] = 12; }},
        {"a block-arrow type of another shape", 65, [](Words& w) { w.adjusters[6] = 6; }},
        {"a callout flag of 2", 57, [](Words& w) { w.adjusters[14] = 2; }},
        {"a rounded flag on a rectangular callout", 57, [](Words& w) { w.adjusters[14] = 1; }},
    };
    for (const Case& c : cases) {
        Words w(c.kind);
        c.spoil(w);
        const auto program = w.program;
        const auto adjusters = w.adjusters;
        StandInFigure f;
        AdjusterCall begin = Call(w, f, AdjusterMessage::Begin, 0);
        EXPECT_EQ(RunAdjusterHandler(*w.kind, begin), 0) << c.what;
        AdjusterCall drag = Call(w, f, AdjusterMessage::Drag, 0, {500, 500}, {50, 50});
        EXPECT_EQ(RunAdjusterHandler(*w.kind, drag), 0) << c.what;
        EXPECT_EQ(w.program, program) << c.what;
        EXPECT_EQ(w.adjusters, adjusters) << c.what;
        EXPECT_EQ(f.refits, 0) << c.what;
    }
}

TEST(AdjusterRules, ADragNeedsItsBegin) {
    Words w(7);
    StandInFigure f;
    EndAdjusterDrag();
    AdjusterCall drag = Call(w, f, AdjusterMessage::Drag, 0, {500, 0});
    EXPECT_EQ(RunAdjusterHandler(*w.kind, drag), 0);
    // A begin on another family does not serve this one.
    Words other(8);
    AdjusterCall begin = Call(other, f, AdjusterMessage::Begin, 0);
    ASSERT_EQ(RunAdjusterHandler(*other.kind, begin), 1);
    EXPECT_EQ(RunAdjusterHandler(*w.kind, drag), 0);
    // An adjuster the family does not drag is refused.
    AdjusterCall stray = Call(w, f, AdjusterMessage::Begin, 1);
    EXPECT_EQ(RunAdjusterHandler(*w.kind, stray), 0);
    EndAdjusterDrag();
}

}  // namespace
