/*
 * Checks how drawing programs turn into outline records, filled pixels and text. Most tests pack
 * action words with Words, wrap them with Figure and let Record run them through a Dc onto an
 * OutlineRecording, then compare the recorded moves, lines and Beziers. The pixel and text tests
 * paint a QImage instead and sample it or measure its ink. Remembered points live in the global
 * g_memoryPoints, which outlives a run, so tests that touch it are not independent of each other
 * and must mind which slot numbers they use.
 */
#include "engine/drawing/drawrun.h"
#include "tests/support/outline_records.h"

#include <QImage>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/drawing/predefined.h"


using plat::OutlineRecord;
using plat::OutlineRecording;
using plat::Point;
using plat::Rect;

namespace {

using outlinetest::Bez;
using outlinetest::Line;
using outlinetest::Move;
using outlinetest::Poly;
using outlinetest::Pts;

// Takes int so that action codes and coordinates mix freely in one list. Only the low 16 bits
// survive, low byte first: 65535 and 0xFFFF both become the bytes FF FF.
std::vector<std::uint8_t> Words(std::initializer_list<int> words) {
    std::vector<std::uint8_t> bytes;
    for (int w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return bytes;
}

// A figure whose rectangle is 8191 units on each side, so program pairs are logical points.
DrawProgramFigure Figure(const std::vector<std::uint8_t>& program, Rect rect = {0, 0, 8191, 8191}) {
    DrawProgramFigure f;
    f.program = program;
    f.rect = rect;
    return f;
}

struct Recorded {
    std::vector<OutlineRecord> records;
    // Starts at a value that is neither 0 nor 1, the two answers the tests expect from a run.
    int answer = -1;
};

Recorded Record(const DrawProgramFigure& f, int mode, Point origin = {0, 0}) {
    OutlineRecording rec;
    Recorded out;
    {
        // The inner block ends the Dc before the records are read, so whatever it does on
        // destruction is already in the recording.
        plat::Dc dc(rec);
        out.answer = RunDrawProgram(f, dc, origin, mode);
    }
    out.records = rec.Records();
    return out;
}

// DRAW_RUN_ARROWS is left out: that run passes over plain outline actions, so tests that expect an
// ordinary move from every listed mode would not hold for it.
constexpr int kAllModes[] = {DRAW_RUN_OUTLINE, DRAW_RUN_METAFILE, DRAW_RUN_CLOSEDPATH};

}  // namespace

// ---------------------------------------------------------------------------------------
// Current point

TEST(DrawRun, HorizontalAndVerticalLinesKeepTheOtherCoordinateOfTheCurrentPoint) {
    struct Case {
        std::vector<std::uint8_t> program;
        std::vector<OutlineRecord> expected;
    };
    const Case cases[] = {
        // After a move to (100, 200) the y stays 200 whatever the action's own y.
        {Words({DA_MOVETO, 100, 200, DA_HLINETO, 5000, 7000}), {Move({100, 200}), Line({5000, 200})}},
        {Words({DA_MOVETO, 100, 200, DA_VLINETO, 5000, 7000}), {Move({100, 200}), Line({100, 7000})}},
        // The x just set carries on into the vertical line.
        {Words({DA_MOVETO, 100, 200, DA_HLINETO, 900, 1, DA_VLINETO, 2, 800}),
         {Move({100, 200}), Line({900, 200}), Line({900, 800})}},
        // A self-contained shape leaves the logical origin as the current point.
        {Words({DA_LINE, 10, 20, 30, 40, DA_HLINETO, 50, 60}), {Move({10, 20}), Line({30, 40}), Line({50, 0})}},
    };
    for (const Case& c : cases) {
        // Both modes must record these connected lines identically, so one expected list serves
        // the two.
        for (int mode : {DRAW_RUN_OUTLINE, DRAW_RUN_METAFILE}) {
            EXPECT_EQ(Record(Figure(c.program), mode).records, c.expected) << "mode " << mode;
        }
    }
}

TEST(DrawRun, ARectangleResetsTheCurrentPointToTheLogicalOrigin) {
    const auto program = Words({DA_RECT, 0, 0, 10, 10, DA_HLINETO, 50, 60});
    // Drawn at origin (1000, 2000): the rectangle moves, the origin it leaves behind does not.
    const Recorded r = Record(Figure(program, {1000, 2000, 9191, 10191}), DRAW_RUN_OUTLINE, {1000, 2000});
    ASSERT_FALSE(r.records.empty());
    // The x word 50 is placed within the figure, 1000 + 50 = 1050. The y comes from the current
    // point, which the rectangle left at a plain 0, not at the figure's top of 2000.
    EXPECT_EQ(r.records.back(), Line({1050, 0}));
    EXPECT_EQ(CurrentPointAfter(Figure(program), {1000, 2000}, 1), (Point{0, 0}));
}

TEST(DrawRun, PartialRunsContinueFromTheCurrentPointTheEarlierActionsLeave) {
    const auto program = Words({DA_MOVETO, 100, 200, DA_LINETO, 300, 200, DA_VLINETO, 0, 400, DA_LINETO, 1, 1});
    const DrawProgramFigure f = Figure(program);
    // The count says how many actions to walk: after the move and the first line the point is
    // (300, 200). The 99 below exceeds the four actions there are and simply gives the point after
    // the last one.
    EXPECT_EQ(CurrentPointAfter(f, {0, 0}, 2), (Point{300, 200}));
    EXPECT_EQ(CurrentPointAfter(f, {0, 0}, 99), (Point{1, 1}));

    OutlineRecording rec;
    {
        plat::Dc dc(rec);
        // Passes over two actions and runs one. The vertical line has no start of its own, so the
        // partial run first moves to the (300, 200) that the skipped actions leave; without that
        // move the line would begin at the wrong place.
        RunDrawActions(f, dc, 2, 1, {0, 0}, DRAW_RUN_OUTLINE);
    }
    EXPECT_EQ(rec.Records(), (std::vector<OutlineRecord>{Move({300, 200}), Line({300, 400})}));
}

TEST(DrawRun, ActionsTurnAboutTheFigureCentreByItsRotation) {
    const auto program = Words({DA_LINE, 0, 0, 8191, 0});
    DrawProgramFigure f = Figure(program, {0, 0, 1000, 1000});
    // Rotation counts in tenths of a degree, so 900 is a quarter turn. The line's right end (1000,
    // 0) lies (500, -500) from the centre and turns to (500, 500), which gives (1000, 1000).
    f.rotation = 900;
    // Centre (500, 500); a quarter turn clockwise takes the top edge to the right edge. The
    // rotated -500 comes out as -499.99..., which the rounding truncates towards zero.
    EXPECT_EQ(Record(f, DRAW_RUN_OUTLINE).records, (std::vector<OutlineRecord>{Move({1000, 1}), Line({1000, 1000})}));
}

TEST(DrawRun, EllipsesAndArcsTurnByTheFigureRotationPlusTheirOwnAngle) {
    struct Case {
        int rotation, angle;
    };
    // Each pair adds up to 450, an eighth of a turn. The records are compared for exact equality,
    // so the two angles have to be added before any point is rounded; turning twice with rounding
    // in between could differ by a unit.
    const Case cases[] = {{0, 450}, {300, 150}, {450, 0}};
    for (int code : {DA_ELLIPSE, DA_ARC, DA_PIE, DA_CHORD}) {
        std::vector<std::vector<OutlineRecord>> results;
        for (const Case& c : cases) {
            // The ellipse carries its angle as fifth argument. The other three codes have two
            // extra points between rectangle and angle, which makes it their ninth.
            const auto program = code == DA_ELLIPSE
                                     ? Words({DA_ELLIPSE, 1000, 2000, 7000, 5000, c.angle})
                                     : Words({code, 1000, 2000, 7000, 5000, 7000, 3500, 4000, 2000, c.angle});
            DrawProgramFigure f = Figure(program);
            f.rotation = c.rotation;
            results.push_back(Record(f, DRAW_RUN_OUTLINE).records);
        }
        // Two empty recordings would also compare equal, so the comparison means something only
        // once there are records.
        ASSERT_FALSE(results[0].empty());
        EXPECT_EQ(results[0], results[1]) << code;
        EXPECT_EQ(results[0], results[2]) << code;
    }
}

// A quarter turn, whether it comes from the figure or from the shape's own angle, turns the
// whole outline a quarter clockwise about the figure's centre: (x, y) goes to
// (cx - (y - cy), cy + (x - cx)), give or take the rounding of the turned points.
TEST(DrawRun, EllipsesAndArcsReallyTurn) {
    const Point c{4095, 4095};
    // With y growing downwards this is a clockwise turn. The rectangle corner (1000, 2000), for
    // example, goes to (4095 + 2095, 4095 - 3095) = (6190, 1000).
    auto quarter = [&](Point p) { return Point{c.x - (p.y - c.y), c.y + (p.x - c.x)}; };
    for (int code : {DA_ELLIPSE, DA_ARC, DA_PIE, DA_CHORD}) {
        auto program = [&](int angle) {
            return code == DA_ELLIPSE ? Words({DA_ELLIPSE, 1000, 2000, 7000, 5000, angle})
                                      : Words({code, 1000, 2000, 7000, 5000, 7000, 3500, 4000, 2000, angle});
        };
        const auto upright = program(0);
        const std::vector<OutlineRecord> plain = Record(Figure(upright), DRAW_RUN_OUTLINE).records;
        ASSERT_FALSE(plain.empty());
        // The same quarter turn reached three ways: all from the figure, all from the shape's own
        // angle, and half from each.
        for (const auto& [rotation, angle] : {std::pair{900, 0}, std::pair{0, 900}, std::pair{450, 450}}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " rotation " << rotation << " angle " << angle);
            const auto turnedProgram = program(angle);
            DrawProgramFigure f = Figure(turnedProgram);
            f.rotation = rotation;
            const std::vector<OutlineRecord> turned = Record(f, DRAW_RUN_OUTLINE).records;
            // The fatal checks on record count, kind and point count keep the indexing below
            // within both lists.
            ASSERT_EQ(turned.size(), plain.size());
            for (std::size_t r = 0; r < plain.size(); ++r) {
                ASSERT_EQ(turned[r].kind, plain[r].kind);
                ASSERT_EQ(turned[r].points.size(), plain[r].points.size());
                for (std::size_t i = 0; i < plain[r].points.size(); ++i) {
                    const Point want = quarter(plain[r].points[i]), got = turned[r].points[i];
                    // The expected point is turned from coordinates already rounded, while the run
                    // rounds after turning, so each axis may be off by one.
                    EXPECT_LE(std::abs(got.x - want.x), 1) << "record " << r << " point " << i;
                    EXPECT_LE(std::abs(got.y - want.y), 1) << "record " << r << " point " << i;
                }
            }
        }
    }
}

TEST(DrawRun, CornerSizeFollowsTheFigureNotTheShape) {
    // A 2000 x 1000 figure; the octagon fills its top half (2000 x 500). Bevel word 1638 is
    // a fifth: 400 across, 200 down; the smaller, 200, fits within half the shape's height.
    const auto program = Words({DA_OCTAGON, 0, 0, 8191, 4095, 1638});
    const Recorded r = Record(Figure(program, {0, 0, 2000, 1000}), DRAW_RUN_OUTLINE);
    ASSERT_FALSE(r.records.empty());
    // The outline begins on the top edge, one bevel in from the left corner, so the first move
    // shows the bevel size directly.
    EXPECT_EQ(r.records.front(), Move({200, 0}));
}

// ---------------------------------------------------------------------------------------
// Remembered points

TEST(DrawRun, ARememberedPointOutlivesTheRunAndTheFigure) {
    const auto first = Words({DA_MOVETO, 300, 400, DA_REMEMBERPOINT, 3});
    // Run only for its effect on slot 3 of g_memoryPoints; the recording itself is dropped.
    Record(Figure(first), DRAW_RUN_OUTLINE);
    // Another figure, elsewhere and of another size, moves to the very same logical point.
    const auto second = Words({DA_MOVETO, DRAW_MEMORY_POINT, 3, DA_LINETO, 0, 0});
    // The remembered pair comes back as (300, 400), neither scaled to the 1000 unit rectangle nor
    // shifted by 5000. The ordinary pair (0, 0) in the same program is still placed at the
    // figure's corner, (5000, 5000).
    const Recorded r = Record(Figure(second, {5000, 5000, 6000, 6000}), DRAW_RUN_OUTLINE, {5000, 5000});
    EXPECT_EQ(r.records, (std::vector<OutlineRecord>{Move({300, 400}), Line({5000, 5000})}));
    EXPECT_EQ(g_memoryPoints[3], (Point{300, 400}));
}

TEST(DrawRun, AnArcPointIsRememberedUnrotatedWithoutDrawing) {
    // The circle has its centre at (4000, 4000), and the given point (8000, 4000) is already its
    // right end, so the arc point equals the input. Had the rotation of 450 been applied, the
    // stored point would be a different one.
    const auto program = Words({DA_REMEMBERARCPOINT, 0, 0, 8000, 8000, 8000, 4000, 4});
    DrawProgramFigure f = Figure(program);
    f.rotation = 450;
    const Recorded r = Record(f, DRAW_RUN_OUTLINE);
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(g_memoryPoints[4], (Point{8000, 4000}));
}

TEST(DrawRun, MemoryNumbersAboveNineNameNoRememberedPoint) {
    // Puts a value other than (0, 0) into the array, so the comparison with the snapshot does not
    // rest on zeros alone.
    g_memoryPoints[5] = {11, 22};
    const Point before[DRAW_MEMORY_POINT_COUNT] = {g_memoryPoints[0], g_memoryPoints[1], g_memoryPoints[2],
                                                   g_memoryPoints[3], g_memoryPoints[4], g_memoryPoints[5],
                                                   g_memoryPoints[6], g_memoryPoints[7], g_memoryPoints[8],
                                                   g_memoryPoints[9]};
    // Slots run from 0 to 9. The numbers 10 and 0xFFFF must be ignored when remembering, for both
    // kinds of remember action, since a write there would fall outside the array. In the last
    // move, 15 must not be taken as a slot to read.
    const auto program = Words({DA_MOVETO, 100, 100, DA_REMEMBERPOINT, 10, DA_REMEMBERPOINT, 0xFFFF,
                                DA_REMEMBERARCPOINT, 0, 0, 10, 10, 5, 5, 65535, DA_MOVETO, DRAW_MEMORY_POINT, 15});
    // Figure of 8191 x 81910: the pair (0xFFFF, 15) is an ordinary point, far to the right.
    const Recorded r = Record(Figure(program, {0, 0, 8191, 81910}), DRAW_RUN_OUTLINE);
    for (int i = 0; i < DRAW_MEMORY_POINT_COUNT; ++i)
        EXPECT_EQ(g_memoryPoints[i], before[i]) << i;
    // The figure is ten times as high as it is wide, so y words grow tenfold and x words stay:
    // (100, 100) becomes (100, 1000) and (65535, 15) becomes (65535, 150).
    EXPECT_EQ(r.records, (std::vector<OutlineRecord>{Move({100, 1000}), Move({65535, 150})}));
}

// No other test remembers anything under number 9.
TEST(DrawRun, ARememberedPointThatNoRunSetIsTheLogicalOrigin) {
    // Depends on slot 9 still holding its initial value when this test runs, as the slots are
    // global and keep what any earlier run in the same process stored.
    const Recorded r = Record(Figure(Words({DA_MOVETO, DRAW_MEMORY_POINT, 9})), DRAW_RUN_OUTLINE);
    EXPECT_EQ(r.records, (std::vector<OutlineRecord>{Move({0, 0})}));
}

// ---------------------------------------------------------------------------------------
// Arcs and mirroring

TEST(DrawRun, MirroringTurnsTheArcDirectionSoTheArcStaysAMirrorImage) {
    // From the right end of the circle in (0, 0, 8000, 8000) to its top: counter-clockwise
    // that is one quarter (3 Bezier points), clockwise three quarters (9). Mirrored, the
    // same program must draw the mirror image: still one quarter for 画逆时针弧到.
    struct Case {
        bool h, v;
        int code;
        std::size_t points;
    };
    const Case cases[] = {
        {false, false, DA_ARCTOCCW, 3}, {true, false, DA_ARCTOCCW, 3}, {false, true, DA_ARCTOCCW, 3},
        {true, true, DA_ARCTOCCW, 3},   {false, false, DA_ARCTOCW, 9}, {true, false, DA_ARCTOCW, 9},
        {false, true, DA_ARCTOCW, 9},   {true, true, DA_ARCTOCW, 9},
    };
    // Holds the arc of the first table row, unmirrored and counter-clockwise, as the pattern for
    // the mirrored ones. That row has to stay ahead of the other DA_ARCTOCCW rows, or they would
    // have nothing to be compared with.
    Pts plain;
    for (const Case& c : cases) {
        const auto program = Words({DA_MOVETO, 8000, 4000, c.code, 0, 0, 8000, 8000, 4000, 0});
        DrawProgramFigure f = Figure(program);
        f.mirrorH = c.h;
        f.mirrorV = c.v;
        const Recorded r = Record(f, DRAW_RUN_OUTLINE);
        // The move is record 0 and the arc record 1; stopping here keeps the access below in
        // range.
        ASSERT_EQ(r.records.size(), 2u);
        ASSERT_EQ(r.records[1].kind, OutlineRecord::Bezier);
        const Pts& pts = r.records[1].points;
        EXPECT_EQ(pts.size(), c.points) << c.h << c.v << " code " << c.code;
        if (c.code == DA_ARCTOCCW && !c.h && !c.v)
            plain = pts;
        // A differing size has already been reported above, and this condition then keeps plain[i]
        // within its bounds.
        if (c.code == DA_ARCTOCCW && pts.size() == plain.size()) {
            for (std::size_t i = 0; i < pts.size(); ++i) {
                // Mirroring is across the whole 8191 unit figure, not across the circle, so the
                // end point x of 4000 becomes 4191 and a y of 0 becomes 8191.
                EXPECT_EQ(pts[i].x, c.h ? 8191 - plain[i].x : plain[i].x);
                EXPECT_EQ(pts[i].y, c.v ? 8191 - plain[i].y : plain[i].y);
            }
        }
    }
    EXPECT_EQ(plain.back(), (Point{4000, 0}));
}

TEST(DrawRun, ArcToEndsAtTheArcPointAndPieShapesEndAtTheOrigin) {
    const auto program = Words({DA_MOVETO, 8000, 4000, DA_ARCTOCCW, 0, 0, 8000, 8000, 4000, 0});
    EXPECT_EQ(CurrentPointAfter(Figure(program), {0, 0}, 2), (Point{4000, 0}));
    // The pie closes on itself, so it leaves the logical origin as current point: not the (5, 5)
    // of the move before it and not its own end point (4000, 0).
    const auto pie = Words({DA_MOVETO, 5, 5, DA_PIE, 0, 0, 8000, 8000, 8000, 4000, 4000, 0, 0});
    EXPECT_EQ(CurrentPointAfter(Figure(pie), {0, 0}, 2), (Point{0, 0}));
}

// ---------------------------------------------------------------------------------------
// Modes

TEST(DrawRun, ClosedPathTakesOnlyTheFirstOutline) {
    // A closed shape before any connected path is the whole outline.
    const auto shapes = Words({DA_ELLIPSE, 0, 0, 100, 100, 0, DA_RECT, 0, 0, 50, 50});
    const Recorded first = Record(Figure(shapes), DRAW_RUN_CLOSEDPATH);
    // An ellipse is one move and one Bezier record of 12 points, four quarters of three points
    // each. The rectangle behind it must leave nothing.
    ASSERT_EQ(first.records.size(), 2u);
    EXPECT_EQ(first.records[0].kind, OutlineRecord::Move);
    EXPECT_EQ(first.records[1].kind, OutlineRecord::Bezier);
    EXPECT_EQ(first.records[1].points.size(), 12u);
    EXPECT_EQ(first.answer, 0);
    // Two records for the ellipse and five for the rectangle, which is a move and four lines. The
    // same program in outline mode thus shows what the closed path left out.
    EXPECT_EQ(Record(Figure(shapes), DRAW_RUN_OUTLINE).records.size(), 2u + 5u);

    // A connected path ends at the next move.
    const auto paths = Words({DA_MOVETO, 0, 0, DA_LINETO, 10, 0, DA_LINETO, 10, 10, DA_LINETO, 0, 0,
                              DA_MOVETO, 50, 50, DA_LINETO, 60, 60});
    EXPECT_EQ(Record(Figure(paths), DRAW_RUN_CLOSEDPATH).records,
              (std::vector<OutlineRecord>{Move({0, 0}), Line({10, 0}), Line({10, 10}), Line({0, 0})}));
    EXPECT_EQ(Record(Figure(paths), DRAW_RUN_OUTLINE).records.size(), 6u);

    // After a self-contained line a shape does not end the run.
    const auto lineFirst = Words({DA_LINE, 0, 0, 5, 5, DA_RECT, 0, 0, 50, 50, DA_LINE, 7, 7, 8, 8});
    EXPECT_EQ(Record(Figure(lineFirst), DRAW_RUN_CLOSEDPATH).records.size(), 2u + 5u + 2u);
}

// The paint takes a figure's outline region for its closed-path region when this says
// they are one; where it says so, the two runs must record the same.
TEST(DrawRun, ClosedPathIsWholeOutlineOnlyWhereBothRunsDrawTheSame) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> program;
        // The answer expected from ClosedPathIsWholeOutline.
        bool whole;
    };
    // The false rows include programs where the closed path stops early, as with two shapes or two
    // paths, and one with an arrow line, which the closed path draws and the outline run does not.
    // The row with a remembered point must be refused as well, although it holds a single path.
    const Case cases[] = {
        {"one shape", Words({DA_ELLIPSE, 0, 0, 100, 100, 0}), true},
        {"one shape and its text box", Words({DA_RECT, 0, 0, 50, 50, DA_TEXTBOX, 0, 0, 50, 50, 0, 0, 100, 0, 1}), true},
        {"two shapes", Words({DA_ELLIPSE, 0, 0, 100, 100, 0, DA_RECT, 0, 0, 50, 50}), false},
        {"one path", Words({DA_MOVETO, 0, 0, DA_LINETO, 10, 0, DA_LINETO, 10, 10, DA_LINETO, 0, 0}), true},
        {"two paths", Words({DA_MOVETO, 0, 0, DA_LINETO, 10, 0, DA_MOVETO, 50, 50, DA_LINETO, 60, 60}), false},
        {"a line first", Words({DA_LINE, 0, 0, 5, 5, DA_RECT, 0, 0, 50, 50}), true},
        {"an arrow line", Words({DA_MOVETO, 0, 0, DA_LINETO, 10, 0, DA_ARROWLINE, 0, 0, 9, 9, 3}), false},
        {"a remembered point",
         Words({DA_MOVETO, 0, 0, DA_REMEMBERPOINT, 2, DA_LINETO, 10, 0, DA_LINETO, 0xFFFF, 2}), false},
        {"an empty program", Words({}), true},
    };
    for (const Case& c : cases) {
        const DrawProgramFigure f = Figure(c.program);
        EXPECT_EQ(ClosedPathIsWholeOutline(f), c.whole) << c.what;
        // The check goes one way. A true answer must be backed by equal records because the paint
        // relies on it; for a false answer the records are not compared, since refusing costs only
        // the shortcut.
        if (c.whole) {
            EXPECT_EQ(Record(f, DRAW_RUN_CLOSEDPATH).records, Record(f, DRAW_RUN_OUTLINE).records) << c.what;
        }
    }
    int whole = 0;
    for (int i = 1; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure* pf = GetPredefinedFigure(i);
        // Entries that do not exist or carry no program have nothing to run.
        if (!pf || !pf->program) continue;
        const std::span<const std::uint8_t> bytes = PredefinedProgramBytes(*pf);
        const std::vector<std::uint8_t> program(bytes.begin(), bytes.end());
        const DrawProgramFigure f = Figure(program);
        if (!ClosedPathIsWholeOutline(f)) continue;
        ++whole;
        EXPECT_EQ(Record(f, DRAW_RUN_CLOSEDPATH).records, Record(f, DRAW_RUN_OUTLINE).records) << "figure " << i;
    }
    // Keeps the loop above from passing for lack of figures: if the predicate began to answer
    // false nearly everywhere, no records would be compared and nothing else here would notice.
    EXPECT_GT(whole, 40);
}

TEST(DrawRun, ArrowLinesAreDrawnOnlyWhereTheModeSaysAndAskForASecondRun) {
    const auto program = Words({DA_LINE, 0, 0, 100, 100, DA_ARROWLINE, 10, 20, 30, 40, 3});
    const Recorded outline = Record(Figure(program), DRAW_RUN_OUTLINE);
    EXPECT_EQ(outline.records, (std::vector<OutlineRecord>{Move({0, 0}), Line({100, 100})}));
    // The answer 1 tells the caller that the program holds arrow lines this mode did not draw, so
    // a run with DRAW_RUN_ARROWS has to follow.
    EXPECT_EQ(outline.answer, 1);
    // These two modes record the arrow line as a bare move and line, in program order, without
    // heads.
    for (int mode : {DRAW_RUN_METAFILE, DRAW_RUN_CLOSEDPATH}) {
        EXPECT_EQ(Record(Figure(program), mode).records,
                  (std::vector<OutlineRecord>{Move({0, 0}), Line({100, 100}), Move({10, 20}), Line({30, 40})}))
            << mode;
    }
    // The arrow run leaves the plain line alone.
    const Recorded arrows = Record(Figure(program), DRAW_RUN_ARROWS);
    ASSERT_FALSE(arrows.records.empty());
    // (100, 100) is the end of the plain line and no part of the arrow line, so its presence would
    // mean the arrow run had drawn both.
    for (const OutlineRecord& r : arrows.records) {
        for (const Point& p : r.points)
            EXPECT_NE(p, (Point{100, 100}));
    }
    EXPECT_EQ(Record(Figure(Words({DA_LINE, 0, 0, 1, 1})), DRAW_RUN_OUTLINE).answer, 0);
}

TEST(DrawRun, MetafileModeKeepsBezierRunsAsPolygonsAndTextBoxesAsRectangles) {
    const auto program = Words({DA_MOVETO, 0, 0, DA_BEZIER, 1, 2, 3, 4, 5, 6, DA_BEZIERMOVE, 7, 8, 9, 10, 11, 12,
                                DA_LINETOMOVE, 13, 14, DA_TEXTBOX, 0, 0, 20, 30, 0, 0, 1, 0, 1});
    // DA_BEZIER comes out as a polygon of its three points. DA_BEZIERMOVE and DA_LINETOMOVE shrink
    // to moves to their last point, (11, 12) and (13, 14), and the text box is traced as a move
    // and four lines.
    EXPECT_EQ(Record(Figure(program), DRAW_RUN_METAFILE).records,
              (std::vector<OutlineRecord>{Move({0, 0}), Poly({{1, 2}, {3, 4}, {5, 6}}), Move({11, 12}),
                                          Move({13, 14}), Move({0, 0}), Line({20, 0}), Line({20, 30}),
                                          Line({0, 30}), Line({0, 0})}));
    // In outline mode the same two actions draw a real Bezier and a real line, and the text box
    // adds no record.
    EXPECT_EQ(Record(Figure(program), DRAW_RUN_OUTLINE).records,
              (std::vector<OutlineRecord>{Move({0, 0}), Bez({{1, 2}, {3, 4}, {5, 6}}),
                                          Bez({{7, 8}, {9, 10}, {11, 12}}), Line({13, 14})}));
}

// ---------------------------------------------------------------------------------------
// Programs from outside

TEST(DrawRun, UnknownCodesAndCutOffActionsEndTheRunSafely) {
    // All three begin with a whole move, so what was read before the broken action can be told
    // apart from what follows it. In the first program the valid line after code 99 must not be
    // reached, as its start cannot be known without the argument count of 99.
    const std::vector<std::vector<std::uint8_t>> programs = {
        Words({DA_MOVETO, 10, 20, 99, DA_LINETO, 30, 40}),  // unknown code
        Words({DA_MOVETO, 10, 20, DA_LINETO, 30}),          // cut off in its arguments
        Words({DA_MOVETO, 10, 20, 0x1A}),                   // one past the last code
    };
    for (const auto& program : programs) {
        for (int mode : kAllModes) {
            const Recorded r = Record(Figure(program), mode);
            EXPECT_EQ(r.records, (std::vector<OutlineRecord>{Move({10, 20})})) << mode;
            EXPECT_EQ(r.answer, 0);
        }
        // The count of 5 goes beyond the readable actions; the point is the one left by the last
        // whole action.
        EXPECT_EQ(CurrentPointAfter(Figure(program), {0, 0}, 5), (Point{10, 20}));
    }
    // An odd trailing byte is no word; no program at all draws nothing.
    auto odd = Words({DA_MOVETO, 10, 20});
    // A lone low byte of DA_LINETO: it looks like a code but has no second half, so only the move
    // is recorded.
    odd.push_back(DA_LINETO);
    EXPECT_EQ(Record(Figure(odd), DRAW_RUN_OUTLINE).records.size(), 1u);
    const Recorded none = Record(Figure({}), DRAW_RUN_OUTLINE);
    EXPECT_TRUE(none.records.empty());
    EXPECT_EQ(none.answer, 0);

    OutlineRecording rec;
    {
        plat::Dc dc(rec);
        // Both partial runs start past the readable actions, so nothing is left to draw but the
        // opening move to the current point. That is the origin for the empty program and (10, 20)
        // for the one whose move could still be read. The text pass then adds no record.
        RunDrawActions(Figure({}), dc, 3, 5, {0, 0}, DRAW_RUN_OUTLINE);
        RunDrawActions(Figure(programs[0]), dc, 7, 5, {0, 0}, DRAW_RUN_OUTLINE);
        DrawFigureTexts(Figure(programs[0]), dc, true, true);
    }
    EXPECT_EQ(rec.Records(), (std::vector<OutlineRecord>{Move({0, 0}), Move({10, 20})}));
}

TEST(DrawRun, TheEndOfTheStoredWordsKeepsTheArrows) {
    // 右下箭头直角线 as its program is handed out: without the closing 无动作.
    const PredefinedFigure* fig = GetPredefinedFigure(93);
    ASSERT_NE(fig, nullptr);
    const std::span<const std::uint8_t> full = PredefinedProgramBytes(*fig);
    const int length = GetDrawProgramLength(full.data(), full.size());
    // The length leaves out the closing word, so for this figure the two bytes of that word are
    // the only difference between the copy and the stored program.
    ASSERT_EQ(static_cast<std::size_t>(length) + 2, full.size());
    const std::vector<std::uint8_t> copy(full.begin(), full.begin() + length);
    // The run meets the end of the data instead of a closing word here, and must still report the
    // arrow line it passed.
    EXPECT_EQ(Record(Figure(copy), DRAW_RUN_OUTLINE).answer, 1);
    EXPECT_EQ(Record(Figure(copy), DRAW_RUN_OUTLINE).answer, Record(Figure(std::vector<std::uint8_t>(full.begin(), full.end())), DRAW_RUN_OUTLINE).answer);
}

// ---------------------------------------------------------------------------------------
// Pixels

namespace {

// QImage::pixel reports full alpha for Format_RGB32, so white reads back with 0xFF in the top byte
// too.
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Blank(int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Fills the region the outline run makes, as a figure's region fill does.
void FillFigure(QImage& image, const DrawProgramFigure& f, int mode, plat::Colour colour) {
    // The Dc lives until the function returns, so callers sample the image only after painting has
    // ended. BeginPath and EndPath have to enclose the run, because PathToRegion works on the
    // finished path.
    plat::Dc dc(image);
    dc.BeginPath();
    RunDrawProgram(f, dc, {f.rect.left, f.rect.top}, mode);
    dc.EndPath();
    std::optional<QRegion> region = dc.PathToRegion();
    // A fatal failure leaves only this helper, not the calling test, whose pixel checks then run
    // on an unfilled image.
    ASSERT_TRUE(region.has_value());
    dc.FillRgn(*region, plat::Brush::Solid(colour));
}

}  // namespace

TEST(DrawRunPixels, AClosedProgramFillsItsInsideOnly) {
    // A triangle pointing up over (10, 10, 90, 90), then a second outline that CLOSEDPATH drops.
    const auto program = Words({DA_MOVETO, 4095, 0, DA_LINETO, 8191, 8191, DA_LINETO, 0, 8191, DA_LINETO, 4095, 0,
                                DA_MOVETO, 0, 0, DA_LINETO, 1000, 0, DA_LINETO, 0, 1000, DA_LINETO, 0, 0});
    const DrawProgramFigure f = Figure(program, {10, 10, 90, 90});
    for (int mode : {DRAW_RUN_OUTLINE, DRAW_RUN_CLOSEDPATH}) {
        QImage image = Blank();
        // The Colour value keeps red in its low byte, so 0x0000FF is the red that qRgb(255, 0, 0)
        // names on the image side.
        FillFigure(image, f, mode, 0x0000FF);
        // The apex is at (50, 10) and the base runs from (10, 90) to (90, 90). At y = 60 the
        // inside spans about x 25 to 75, and at y = 30 only 40 to 60, which leaves (20, 30) and
        // (80, 30) outside.
        EXPECT_EQ(image.pixel(50, 60), qRgb(255, 0, 0)) << mode;
        EXPECT_EQ(image.pixel(50, 85), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(20, 30), kWhite);  // beside the left slope
        EXPECT_EQ(image.pixel(80, 30), kWhite);
        EXPECT_EQ(image.pixel(50, 95), kWhite);
        // The small corner triangle is part of the outline run only.
        EXPECT_EQ(image.pixel(12, 12), mode == DRAW_RUN_OUTLINE ? qRgb(255, 0, 0) : kWhite) << mode;
    }
}

TEST(DrawRunPixels, TurnedAndMirroredFillsFollowTheFigure) {
    // A right triangle with its square corner at the left-bottom of (10, 10, 90, 90).
    const auto program = Words({DA_MOVETO, 0, 0, DA_LINETO, 8191, 8191, DA_LINETO, 0, 8191, DA_LINETO, 0, 0});
    struct Case {
        int rotation;
        bool mirrorH;
        QPoint filled, empty;
    };
    // Each filled point lies near the square corner in its new place and each empty one well
    // beyond the slope. The point (20, 20) must be empty when mirrored but filled when turned, so
    // mixing up the two operations would show.
    const Case cases[] = {
        {0, false, {20, 80}, {80, 20}},
        {0, true, {80, 80}, {20, 20}},  // the corner goes right
        {900, false, {20, 20}, {80, 80}},  // a quarter turn clockwise: left-bottom to left-top
    };
    for (const Case& c : cases) {
        DrawProgramFigure f = Figure(program, {10, 10, 90, 90});
        f.rotation = c.rotation;
        f.mirrorH = c.mirrorH;
        QImage image = Blank();
        FillFigure(image, f, DRAW_RUN_OUTLINE, 0x000000);
        EXPECT_EQ(image.pixel(c.filled), qRgb(0, 0, 0)) << c.rotation << c.mirrorH;
        EXPECT_EQ(image.pixel(c.empty), kWhite) << c.rotation << c.mirrorH;
    }
}

TEST(DrawRunPixels, NestedEllipsesLeaveAHole) {
    // The inner ellipse runs from a quarter to three quarters of the figure, pixels 30 to 70. So
    // (50, 50) lies in both ellipses, where the fill cancels out, (50, 20) in the ring between
    // them, and (12, 12) in the corner outside both.
    const auto program = Words({DA_ELLIPSE, 0, 0, 8191, 8191, 0, DA_ELLIPSE, 2047, 2047, 6144, 6144, 0});
    QImage image = Blank();
    FillFigure(image, Figure(program, {10, 10, 90, 90}), DRAW_RUN_OUTLINE, 0x000000);
    EXPECT_EQ(image.pixel(50, 50), kWhite);
    EXPECT_EQ(image.pixel(50, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(12, 12), kWhite);
}

TEST(DrawRunPixels, ArrowRunPutsHeadsWhereTheArrowWordSays) {
    // The arrow word is a pair of bits: 1 puts a head on the first end, 2 on the second, and 3 on
    // both.
    for (int arrows : {1, 2, 3}) {
        // The y word 4095 is half of 8191, which puts the shaft at y = 50 in a figure from 10 to
        // 90. Its ends are at x = 10 and x = 190.
        const auto program = Words({DA_ARROWLINE, 0, 4095, 8191, 4095, arrows});
        DrawProgramFigure f = Figure(program, {10, 10, 190, 90});
        f.lineStyle = 1;
        f.lineWidth = 1;
        QImage image = Blank(200, 100);
        {
            plat::Dc dc(image);
            RunDrawProgram(f, dc, {10, 10}, DRAW_RUN_ARROWS);
        }
        // Heads reach 10 to either side and 21 back: look 15 back from each end, 5 aside.
        EXPECT_EQ(image.pixel(175, 45) != kWhite, (arrows & 2) != 0) << arrows;
        EXPECT_EQ(image.pixel(25, 45) != kWhite, (arrows & 1) != 0) << arrows;
        // The shaft is drawn whatever the arrow word is. Halfway along it, 5 pixels aside, no head
        // reaches.
        EXPECT_NE(image.pixel(100, 50), kWhite);
        EXPECT_EQ(image.pixel(100, 45), kWhite);
    }
}

// ---------------------------------------------------------------------------------------
// The text pass

namespace {

struct Ink {
    // The limits start inside out, so the first inked pixel sets all four of them. If there is
    // none, right stays at -1, which Any reads as no ink.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

// Both edges of the result are inclusive: a box filled up to but not including 180 gives right =
// 179.
Ink InkOf(const QImage& image, QRgb ignore = kWhite) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == ignore)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Lists every row that holds some ink once, from the top down, so a jump of more than one between
// neighbours marks a blank band.
std::vector<int> InkRows(const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kWhite) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

plat::Font TestFont() {
    plat::Font font = plat::DefaultFont();
    font.height = -16;
    // The face name is given as GBK bytes, and the escapes keep it independent of the encoding of
    // the source file.
    font.faceName = "\xcb\xce\xcc\xe5";  // 宋体
    return font;
}

// Builds the text record: for each entry a box number byte, the text and a zero, then a final zero
// where the next box number would stand. Entries keep the order given, and a box number above 255
// would lose its high part here.
std::vector<std::uint8_t> Texts(std::initializer_list<std::pair<int, std::string>> entries) {
    std::vector<std::uint8_t> bytes;
    for (const auto& [box, text] : entries) {
        bytes.push_back(static_cast<std::uint8_t>(box));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return bytes;
}

// The box covers (20, 20, 180, 180) of a figure on (0, 0, 200, 200).
std::vector<std::uint8_t> BoxProgram(int h, int v, int ratio = 1, int style = 0, int box = 1) {
    // 819 * 200 / 8191 comes to 20 and 7372 * 200 / 8191 to 180. The remaining words are the two
    // alignments, the font ratio, the style bits and the box number that selects the text.
    return Words({DA_TEXTBOX, 819, 819, 7372, 7372, h, v, ratio, style, box});
}

QImage TextImage(const std::vector<std::uint8_t>& program, const std::vector<std::uint8_t>& texts,
                 int figureH = 0, int figureV = 0, bool handles = false, bool withOutput = true) {
    // The figure alignments default to 0, which leaves the choice to the program's own alignment
    // words.
    DrawProgramFigure f = Figure(program, {0, 0, 200, 200});
    f.texts = texts;
    f.font = TestFont();
    f.hAlign = figureH;
    f.vAlign = figureV;
    QImage image = Blank(200, 200);
    {
        plat::Dc dc(image);
        DrawFigureTexts(f, dc, handles, withOutput);
    }
    return image;
}

}  // namespace

TEST(DrawFigureTexts, BoxAlignmentComesFromTheFigureBeforeTheProgram) {
    const auto texts = Texts({{1, "WWW"}});
    struct Case {
        int programH, programV, figureH, figureV;
        // These name the expected position and are not the alignment codes, which count 1, 2, 3 in
        // the same order.
        enum { Left, Centre, Right } h;
        enum { Top, Middle, Bottom } v;
    };
    // A figure alignment other than 0 wins over the program's. With 0 in the figure the program
    // decides, where 0 means centred and 7 is treated like 3.
    const Case cases[] = {
        {1, 1, 0, 0, Case::Left, Case::Top},      {1, 1, 3, 0, Case::Right, Case::Top},
        {3, 3, 0, 0, Case::Right, Case::Bottom},  {3, 3, 1, 1, Case::Left, Case::Top},
        {0, 0, 0, 0, Case::Centre, Case::Middle}, {1, 1, 2, 2, Case::Centre, Case::Middle},
        {7, 7, 0, 0, Case::Right, Case::Bottom},
    };
    for (const Case& c : cases) {
        const Ink ink = InkOf(TextImage(BoxProgram(c.programH, c.programV), texts, c.figureH, c.figureV));
        ASSERT_TRUE(ink.Any());
        // Glyphs sit inside their cells by a few pixels of bearing, leading and descent.
        const int slack = 6;
        switch (c.h) {
        case Case::Left: EXPECT_LE(std::abs(ink.left - 20), slack) << ink.left; break;
        case Case::Right: EXPECT_LE(std::abs(ink.right - 179), slack) << ink.right; break;
        // The box covers pixels 20 to 179, so centred ink has equal margins when its left and
        // right edges add up to 199.
        case Case::Centre: EXPECT_LE(std::abs(ink.left + ink.right - 199), slack) << ink.left << " " << ink.right; break;
        }
        switch (c.v) {
        case Case::Top: EXPECT_LE(std::abs(ink.top - 20), slack) << ink.top; break;
        case Case::Bottom: EXPECT_LE(std::abs(ink.bottom - 179), slack) << ink.bottom; break;
        case Case::Middle: EXPECT_LE(std::abs(ink.top + ink.bottom - 199), slack) << ink.top << " " << ink.bottom; break;
        }
    }
}

// The text turns with its figure: a quarter turn clockwise stands a line on its end, reading
// downwards, with the box's top edge, where the first line sits, now on the right, and the
// next line to the left of it.
TEST(DrawFigureTexts, TextTurnsWithItsFigure) {
    // Uses left and top alignment throughout, so any change in where the ink lies comes from the
    // rotation.
    auto turned = [](const char* text, int rotation) {
        const auto program = BoxProgram(1, 1);
        const auto texts = Texts({{1, text}});
        DrawProgramFigure f = Figure(program, {0, 0, 200, 200});
        f.texts = texts;
        f.font = TestFont();
        f.rotation = rotation;
        QImage image = Blank(200, 200);
        {
            plat::Dc dc(image);
            DrawFigureTexts(f, dc, false, true);
        }
        return InkOf(image);
    };
    const Ink upright = turned("WWWWWW", 0);
    const Ink one = turned("WWWWWW", 900);
    const Ink two = turned("WWWWWW\r\nWWWWWW", 900);
    ASSERT_TRUE(upright.Any() && one.Any() && two.Any());
    // Six wide letters make the line more than three times as wide as high, so standing and lying
    // text cannot be confused in the checks that follow.
    EXPECT_GT(upright.right - upright.left, 3 * (upright.bottom - upright.top));
    // On its end: as tall as the upright line is wide, and as wide as it is tall.
    EXPECT_GT(one.bottom - one.top, 3 * (one.right - one.left));
    EXPECT_LE(std::abs((one.bottom - one.top) - (upright.right - upright.left)), 2);
    // The box's top-left corner turns to its top-right: the line starts at the top and
    // stands along the right edge.
    EXPECT_LE(std::abs(one.top - 20), 6) << one.top;
    EXPECT_LE(std::abs(one.right - 179), 6) << one.right;
    // The second line lies left of the first, one line height further from the edge.
    EXPECT_LE(std::abs(two.right - one.right), 1);
    EXPECT_GE(two.left, 0);
    // The two lines together must reach left by more than a whole further ink width of one line,
    // so the second neither overlaps the first nor only touches it.
    EXPECT_LT(two.left, one.left - (one.right - one.left));
    EXPECT_EQ(two.top, one.top);
}

TEST(DrawFigureTexts, EmptyLinesStillMoveTheNextLineDown) {
    const QImage image = TextImage(BoxProgram(1, 1), Texts({{1, "a\r\n\r\na"}}));
    // Used for measuring only: h1 is the height of a line in the same font that TextImage draws
    // with.
    plat::Dc probe;
    probe.SelectFont(TestFont());
    const int h1 = probe.GetTextExtent(std::string_view("a")).cy;
    const std::vector<int> rows = InkRows(image);
    ASSERT_FALSE(rows.empty());
    // Two runs of inked rows, the second starting 2 * (h1 + 6) below the first.
    int secondTop = -1;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The letter has no blank row inside it, so the first jump in the row list is the gap
        // between the two letters.
        if (rows[i] > rows[i - 1] + 1) {
            secondTop = rows[i];
            break;
        }
    }
    // Line tops lie h1 + 6 apart and the empty line takes a full step of its own, hence two steps
    // from the first letter to the second.
    EXPECT_EQ(secondTop - rows.front(), 2 * (h1 + 6));
}

TEST(DrawFigureTexts, TextsAreFoundByTheLowByteOfTheBoxNumber) {
    // The entry for box 2 comes first, so finding box 1 means walking past another text. The
    // lengths differ so that the ink width tells which entry was drawn.
    const auto texts = Texts({{2, "x"}, {1, "WWWW"}});
    // 0x0101 has the low byte 1 and must pick the four letters of entry 1.
    const Ink box1 = InkOf(TextImage(BoxProgram(1, 1, 1, 0, 0x0101), texts));
    const Ink box2 = InkOf(TextImage(BoxProgram(1, 1, 1, 0, 2), texts));
    ASSERT_TRUE(box1.Any());
    ASSERT_TRUE(box2.Any());
    EXPECT_GT(box1.right - box1.left, 2 * (box2.right - box2.left));
    EXPECT_FALSE(InkOf(TextImage(BoxProgram(1, 1, 1, 0, 3), texts)).Any());
    EXPECT_FALSE(InkOf(TextImage(BoxProgram(1, 1), {})).Any());
    // An entry cut off by the end of the record ends there.
    const std::vector<std::uint8_t> cut = {1, 'W', 'W'};
    EXPECT_TRUE(InkOf(TextImage(BoxProgram(1, 1), cut)).Any());
}

TEST(DrawFigureTexts, FontRatioScalesTheBoxTextAndZeroCountsAsOne) {
    const auto texts = Texts({{1, "WWW"}});
    const QImage one = TextImage(BoxProgram(1, 1, 1), texts);
    EXPECT_EQ(TextImage(BoxProgram(1, 1, 0), texts), one);
    const Ink full = InkOf(one), half = InkOf(TextImage(BoxProgram(1, 1, 2), texts));
    ASSERT_TRUE(half.Any());
    // A ratio of 2 should come close to half the width. The limit of three quarters leaves room
    // for the rounding of glyph sizes.
    EXPECT_LT(half.right - half.left, (full.right - full.left) * 3 / 4);
    // Style bit 2 makes it bold: more ink in the same place.
    EXPECT_NE(TextImage(BoxProgram(1, 1, 1, 2), texts), one);
}

TEST(DrawFigureTexts, TextIsClippedToItsBox) {
    // 4095 and 4300 map to pixels 100 and 105, a box far narrower than the eight letters, so
    // without clipping the ink would run on well past 105.
    const auto program = Words({DA_TEXTBOX, 4095, 4095, 4300, 4300, 1, 1, 1, 0, 1});
    const Ink ink = InkOf(TextImage(program, Texts({{1, "WWWWWWWW"}})));
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 105);
}

TEST(DrawFigureTexts, OutputTextsTakeOnlyTheirArgumentsAndKnownIndexes) {
    // (4095, 4095) is (100, 100): right and bottom alignment put the text left of and above it.
    const auto program = Words({DA_OUTPUTTEXT, 4095, 4095, 3, 3, 0});
    // The figure asks for left and top here, but the action's own 3, 3 must win. This is the
    // reverse of text boxes, where the figure goes first.
    const Ink ink = InkOf(TextImage(program, {}, 1, 1));
    ASSERT_TRUE(ink.Any());
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.right, 94);
    EXPECT_LE(ink.bottom, 100);
    // The lower limits 94 and 88 allow for bearing at the right and for descent below the
    // baseline, while still tying the text to its anchor.
    EXPECT_GE(ink.bottom, 88);
    const Ink left = InkOf(TextImage(Words({DA_OUTPUTTEXT, 4095, 4095, 1, 1, 1}), {}));
    EXPECT_GE(left.left, 100);
    EXPECT_GE(left.top, 100);
    // Index 2 has no text behind it, whereas 0 and 1 above both draw. The next line turns output
    // texts off by the last argument.
    EXPECT_FALSE(InkOf(TextImage(Words({DA_OUTPUTTEXT, 4095, 4095, 1, 1, 2}), {})).Any());
    EXPECT_FALSE(InkOf(TextImage(program, {}, 0, 0, false, false)).Any());
}

TEST(DrawFigureTexts, HandlesPassFramesTheBoxesInTheFrameColour) {
    const auto program = Words({DA_TEXTBOX, 819, 819, 7372, 7372, 0, 0, 1, 0, 1, DA_OUTPUTTEXT, 0, 0, 1, 1, 0});
    // Both flags are set, yet the handles pass must leave out the box's text and the output text
    // alike.
    const QImage image = TextImage(program, Texts({{1, "WWW"}}), 0, 0, true, true);
    const Ink ink = InkOf(image);
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.top, 20);
    // The frame's far edges are drawn on 180 itself, one pixel beyond the last one that
    // right-aligned text may use.
    EXPECT_EQ(ink.right, 180);
    EXPECT_EQ(ink.bottom, 180);
    // Dotted in the frame colour, and nothing inside: no text.
    int gaps = 0;
    for (int x = 20; x <= 180; ++x)
        gaps += image.pixel(x, 20) == kWhite;
    // The top edge is 161 pixels long, so more than 40 white ones mean a dotted line and not a
    // solid one with a few flaws.
    EXPECT_GT(gaps, 40);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == kWhite || p == qRgb(0xC0, 0xC0, 0xC0)) << x << "," << y;
            // The margin of two pixels skips the frame itself; everything further in has to be
            // white.
            if (x > 22 && x < 178 && y > 22 && y < 178) {
                ASSERT_EQ(p, kWhite) << x << "," << y;
            }
        }
    }
}

TEST(DrawFigureTexts, FrameColourFollowsTheFill) {
    // Kind 0 gives the grey whatever the colours are. Kind 1 takes the first colour and kind 2 the
    // second, with a channel of 0xFF coming out as 0xC0 and a channel of 0 staying 0.
    EXPECT_EQ(TextBoxFrameColour(0, 0x123456, 0x654321), 0xC0C0C0u);
    EXPECT_EQ(TextBoxFrameColour(5, 0xFFFFFF, 0xFFFFFF), 0xC0C0C0u);
    EXPECT_EQ(TextBoxFrameColour(1, 0x0000FF, 0), 0x0000C0u);
    EXPECT_EQ(TextBoxFrameColour(2, 0, 0x00FF00), 0x00C000u);
    // The bits above the three colour channels must not reach the result: 0x7FFFFFFF counts as
    // plain white.
    EXPECT_EQ(TextBoxFrameColour(1, 0x7FFFFFFF, 0), 0xC0C0C0u);
}

