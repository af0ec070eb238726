/*
 * Interprets a figure's drawing program: it decodes one action after another, places the argument
 * words on the figure's rectangle and draws the result turned by the figure's rotation. Whole and
 * partial runs share one rule for the current point, which is kept unturned; turning happens only
 * at the moment of drawing. An action is executed before the current point advances, because arcs
 * and level or upright lines need the point from before. Remembered points sit in one global
 * table, so they outlast a run and pass from figure to figure. Texts are drawn in a separate pass
 * that keeps no current point.
 */
#include "engine/drawing/drawrun.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/drawing/decorations.h"
#include "engine/drawing/geometry.h"
#include "engine/drawing/shapes.h"
#include "platform/numbers.h"

using plat::Colour;
using plat::Dc;

// Zero until a run remembers something: a program that reads a point nobody set gets
// the logical origin, the same on every start.
Point g_memoryPoints[DRAW_MEMORY_POINT_COUNT] = {};

// Indexed by the last argument word of DA_OUTPUTTEXT. DrawFigureTexts skips an action whose index
// is not below DRAW_OUTPUT_TEXT_COUNT, so a further entry needs that count raised as well.
const char* const g_outputTexts[DRAW_OUTPUT_TEXT_COUNT] = {
    "\xca\xc7",  // 是
    "\xb7\xf1",  // 否
};

namespace {

// How an action changes the run's path state.
enum class PathEffect { None, SelfContained, Connected, ClosedShape };

// DA_ARC is open but still counts as self-contained, since it brings its own start point.
// RunDrawProgram and ClosedPathIsWholeOutline both take their path state from here, which keeps
// them in agreement; an action not listed falls to None and leaves the state as it was.
PathEffect PathEffectOf(std::uint16_t code) {
    switch (code) {
    case DA_LINE:
    case DA_ARROWLINE:
    case DA_ARC:
        return PathEffect::SelfContained;
    case DA_LINETO:
    case DA_BEZIER:
    case DA_BEZIERMOVE:
    case DA_LINETOMOVE:
    case DA_LINETOARCPOINT:
    case DA_ARCTOCCW:
    case DA_ARCTOCW:
    case DA_HLINETO:
    case DA_VLINETO:
        return PathEffect::Connected;
    case DA_ELLIPSE:
    case DA_ROUNDRECT:
    case DA_RECT:
    case DA_OCTAGON:
    case DA_CROSS:
    case DA_PIE:
    case DA_CHORD:
        return PathEffect::ClosedShape;
    default:
        return PathEffect::None;
    }
}

// The figure's rotation plus an action's own angle. A stored rotation can be any number.
int TurnAngle(const DrawProgramFigure& f, int extra = 0) {
    // The sum is made in 64 bits and then clamped, so a stored rotation of 2147483647 plus an
    // angle of 10 does not wrap round.
    return plat::SaturateInt(std::int64_t{f.rotation} + extra);
}

Point Rotated(const DrawProgramFigure& f, Point origin, Point p) {
    // An unturned figure, most of them, needs no centre: RotatePoint leaves the point.
    if (f.rotation == 0) return p;
    // RotatePoint changes its argument in place; p is a by-value copy, so the caller's unturned
    // point survives.
    RotatePoint(f.RotationCentre(origin), p, f.rotation);
    return p;
}

// R: the rectangle of the action's first two pairs, normalised.
Rect ArgRect(const DrawProgramFigure& f, const DrawActionView& a, Point origin) {
    const Point p1 = f.Map(a.args[0], a.args[1], origin);
    const Point p2 = f.Map(a.args[2], a.args[3], origin);
    // A mirror swaps the edges: with mirrorH, x words 0 and 8191 land on the right and left edge
    // in that order. Normalising puts them back in order for the shape helpers.
    return Rect{p1.x, p1.y, p2.x, p2.y}.Normalized();
}

// T of a one-point action: a remembered point or a placed pair. Only 0..9 name
// remembered points; any other number leaves the pair an ordinary (far away) point.
Point Target(const DrawProgramFigure& f, std::uint16_t x, std::uint16_t y, Point origin) {
    // A remembered point was already placed when it was stored, so it is answered as it is;
    // sending it through Map would place it a second time.
    if (x == DRAW_MEMORY_POINT && y < DRAW_MEMORY_POINT_COUNT)
        return g_memoryPoints[y];
    return f.Map(x, y, origin);
}

// E(R, P(ax, ay)) for the actions whose arguments are x1 y1 x2 y2 ax ay.
Point ArcPoint(const DrawProgramFigure& f, const DrawActionView& a, int ax, Point origin) {
    // ax is the index of the pair's first word: 4 for an arc's start or single point, 6 for the
    // end of an arc, pie or chord. The answer is unturned, like the rectangle it is based on.
    return EllipsePointTowards(ArgRect(f, a, origin), f.Map(a.args[ax], a.args[ax + 1], origin));
}

// The corner size of rounded rectangles, octagons and crosses: proportional to the
// figure's shorter side, not to the shape's own rectangle.
int CornerSize(const DrawProgramFigure& f, std::uint16_t r) {
    // For a figure of 200 by 100 and r = 8191, a is 200 and b is 100, so the corner is 100. Taking
    // the smaller value keeps the corner the same size in both directions.
    const int w = plat::SaturateInt(f.rect.Width());
    const int h = plat::SaturateInt(f.rect.Height());
    const int a = plat::MulDiv(r, w, DRAW_COORD_MAX);
    const int b = plat::MulDiv(r, h, DRAW_COORD_MAX);
    return a < b ? a : b;
}

// The arc primitive's direction flag: a mirror turns the canvas direction round once.
bool ArcCounterClockwise(const DrawProgramFigure& f, std::uint16_t code) {
    // Arcs, pies and chords start out counter-clockwise too; only DA_ARCTOCW does not. Two mirrors
    // cancel out: DA_ARCTOCW goes false, true, false when both are set.
    bool ccw = code != DA_ARCTOCW;
    if (f.mirrorH)
        ccw = !ccw;
    if (f.mirrorV)
        ccw = !ccw;
    return ccw;
}

void LineToRotated(const DrawProgramFigure& f, Dc& dc, Point origin, Point p) {
    dc.LineTo(Rotated(f, origin, p));
}

void MoveToRotated(const DrawProgramFigure& f, Dc& dc, Point origin, Point p) {
    dc.MoveTo(Rotated(f, origin, p));
}

}  // namespace

// The frame is a darker shade of the background the text box stands on: the hatch background for
// kind 2, the fill colour for kind 1, white for the others except kind 5, which gets a fixed grey.
Colour TextBoxFrameColour(int fillKind, Colour fillColour, Colour hatchBack) {
    if (fillKind == 5)
        return 0xC0C0C0;
    const Colour base = fillKind == 2 ? hatchBack : fillKind == 1 ? fillColour : 0xFFFFFF;
    // This value is replaced by the fixed grey before any scaling.
    if (base == 0x7FFFFFFF)
        return 0xC0C0C0;
    // The factor 192/255 takes a full channel of 255 to 192, so a white background gives the same
    // 0xC0C0C0 grey as the fixed cases.
    return ScaleColour(base, 192, 255);
}

// Only the rectangle's size is used; its position comes from origin. Word 0 lands on the origin
// and 8191 a full width or height further; larger words are not refused and land outside the
// rectangle.
Point DrawProgramFigure::Map(std::uint16_t x, std::uint16_t y, Point origin) const {
    return MapDrawCoords({x, y}, mirrorH, mirrorV, origin, rect.Width(), rect.Height());
}

// Integer halves: a width of 101 puts the centre 50 to the right of origin. It must use the same
// origin as the points it turns, or the figure would shift as it rotates.
Point DrawProgramFigure::RotationCentre(Point origin) const {
    return {plat::SaturateInt(std::int64_t{origin.x} + rect.Width() / 2),
            plat::SaturateInt(std::int64_t{origin.y} + rect.Height() / 2)};
}

// Draws a single action and leaves cp and the remembered points alone; the caller advances them
// afterwards with AdvanceCurrentPoint. cp is the unturned point before this action. The answer is
// the action's length in words, code included, even when nothing was drawn: 5 for DA_LINE.
int ExecuteDrawAction(const DrawProgramFigure& f, Dc& dc, const DrawActionView& a, Point origin, Point cp, int mode) {
    const int words = a.argCount + 1;
    const std::uint16_t* v = a.args;
    const bool asPolygon = mode == DRAW_RUN_METAFILE;
    if (mode == DRAW_RUN_ARROWS && a.code != DA_ARROWLINE)
        return words;
    const Point centre = f.RotationCentre(origin);

    switch (a.code) {
    case DA_LINE:
        MoveToRotated(f, dc, origin, f.Map(v[0], v[1], origin));
        LineToRotated(f, dc, origin, f.Map(v[2], v[3], origin));
        break;
    case DA_ARROWLINE: {
        // An outline run leaves arrow lines out. An arrows run draws them with their heads, and
        // the remaining modes draw a plain segment.
        if (mode == DRAW_RUN_OUTLINE)
            break;
        const Point p1 = Rotated(f, origin, f.Map(v[0], v[1], origin));
        const Point p2 = Rotated(f, origin, f.Map(v[2], v[3], origin));
        if (mode == DRAW_RUN_ARROWS) {
            // Arrow word: bit 0 a head at the start, bit 1 at the end; filled triangles of step 1.
            DrawDecoratedLine(dc, p1, p2, f.lineStyle, f.lineWidth, (v[4] & 2) ? DECO_TRIANGLE : DECO_NONE, 1, 1,
                              (v[4] & 1) ? DECO_TRIANGLE : DECO_NONE, 1, 1, f.lineColour);
        } else {
            dc.MoveTo(p1);
            dc.LineTo(p2);
        }
        break;
    }
    case DA_MOVETO:
        MoveToRotated(f, dc, origin, Target(f, v[0], v[1], origin));
        break;
    case DA_LINETO:
        LineToRotated(f, dc, origin, Target(f, v[0], v[1], origin));
        break;
    case DA_BEZIER:
    case DA_BEZIERMOVE:
        // In a metafile run the curve itself is dropped and only the move to its end remains, so
        // the next connected action still starts from the right place.
        if (a.code == DA_BEZIERMOVE && mode == DRAW_RUN_METAFILE) {
            MoveToRotated(f, dc, origin, f.Map(v[4], v[5], origin));
        } else {
            // These are the two control points and the end. The start is not among the arguments:
            // it is the position the previous action left in the context.
            const Point pts[3] = {Rotated(f, origin, f.Map(v[0], v[1], origin)),
                                  Rotated(f, origin, f.Map(v[2], v[3], origin)),
                                  Rotated(f, origin, f.Map(v[4], v[5], origin))};
            DrawBezierRun(dc, pts, 3, asPolygon);
        }
        break;
    case DA_ELLIPSE:
        // The ellipse has an angle of its own, which is added to the figure's; the rounded
        // rectangle, rectangle, octagon and cross turn with the figure only.
        DrawBezierEllipse(dc, ArgRect(f, a, origin), TurnAngle(f, v[4]), centre, asPolygon);
        break;
    case DA_ROUNDRECT:
        DrawRoundRect(dc, ArgRect(f, a, origin), CornerSize(f, v[4]), f.rotation, centre, asPolygon);
        break;
    case DA_RECT:
        DrawRotatedRect(dc, ArgRect(f, a, origin), f.rotation, centre);
        break;
    case DA_TEXTBOX:
        // The box's frame is drawn here only for a metafile; on other runs DrawFigureTexts can
        // show it in its handles pass.
        if (mode == DRAW_RUN_METAFILE)
            DrawRotatedRect(dc, ArgRect(f, a, origin), f.rotation, centre);
        break;
    case DA_OCTAGON:
        DrawOctagon(dc, ArgRect(f, a, origin), CornerSize(f, v[4]), f.rotation, centre);
        break;
    case DA_CROSS:
        DrawCross(dc, ArgRect(f, a, origin), CornerSize(f, v[4]), f.rotation, centre);
        break;
    case DA_LINETOMOVE:
        if (mode == DRAW_RUN_METAFILE)
            MoveToRotated(f, dc, origin, Target(f, v[0], v[1], origin));
        else
            LineToRotated(f, dc, origin, Target(f, v[0], v[1], origin));
        break;
    case DA_MOVETOARCPOINT:
        MoveToRotated(f, dc, origin, ArcPoint(f, a, 4, origin));
        break;
    case DA_LINETOARCPOINT:
        LineToRotated(f, dc, origin, ArcPoint(f, a, 4, origin));
        break;
    case DA_ARCTOCCW:
    case DA_ARCTOCW:
        // The rectangle, cp and the end point all go in unturned with the rotation beside them.
        // Turning any of them beforehand would apply the rotation twice.
        DrawEllipseArc(&dc, ArgRect(f, a, origin), centre, cp, ArcPoint(f, a, 4, origin), f.rotation,
                       ArcCounterClockwise(f, a.code), ARC_TO, nullptr, nullptr, asPolygon);
        break;
    case DA_ARC:
    case DA_PIE:
    case DA_CHORD: {
        // Words 4 and 5 aim at the start, 6 and 7 at the end, and word 8 is the action's own
        // angle.
        const int type = a.code == DA_ARC ? ARC_OPEN : a.code == DA_PIE ? ARC_PIE : ARC_CHORD;
        DrawEllipseArc(&dc, ArgRect(f, a, origin), centre, ArcPoint(f, a, 4, origin), ArcPoint(f, a, 6, origin),
                       TurnAngle(f, v[8]), ArcCounterClockwise(f, a.code), type, nullptr, nullptr, asPolygon);
        break;
    }
    case DA_HLINETO:
        // The line is level in the figure's own frame: the target gives only its x, cp gives the
        // y, and the finished point is then turned. On a rotated figure the line therefore slants
        // along with the rest.
        LineToRotated(f, dc, origin, {Target(f, v[0], v[1], origin).x, cp.y});
        break;
    case DA_VLINETO:
        LineToRotated(f, dc, origin, {cp.x, Target(f, v[0], v[1], origin).y});
        break;
    default:  // 无动作, 记忆当前点, 记忆线弧交叉点, 输出文本: nothing to draw
        break;
    }
    return words;
}

// The only place that moves the current point and writes the remembered points. It draws nothing,
// so it also serves to replay actions, and its targets must match those ExecuteDrawAction draws
// to.
void AdvanceCurrentPoint(const DrawProgramFigure& f, Point origin, const DrawActionView& a, Point& cp) {
    const std::uint16_t* v = a.args;
    switch (a.code) {
    case DA_MOVETO:
    case DA_LINETO:
    case DA_LINETOMOVE:
        cp = Target(f, v[0], v[1], origin);
        break;
    case DA_BEZIER:
    case DA_BEZIERMOVE:
        cp = f.Map(v[4], v[5], origin);
        break;
    case DA_MOVETOARCPOINT:
    case DA_LINETOARCPOINT:
    case DA_ARCTOCCW:
    case DA_ARCTOCW:
        cp = ArcPoint(f, a, 4, origin);
        break;
    case DA_HLINETO:
        cp.x = Target(f, v[0], v[1], origin).x;
        break;
    case DA_VLINETO:
        cp.y = Target(f, v[0], v[1], origin).y;
        break;
    case DA_REMEMBERPOINT:
        // A number outside the table stores nothing, as the word can hold values up to 65535.
        if (v[0] < DRAW_MEMORY_POINT_COUNT)
            g_memoryPoints[v[0]] = cp;
        break;
    case DA_REMEMBERARCPOINT:
        // Stores the point on the ellipse without moving cp.
        if (v[6] < DRAW_MEMORY_POINT_COUNT)
            g_memoryPoints[v[6]] = ArcPoint(f, a, 4, origin);
        break;
    // Texts leave cp alone, so a connected line can go on across a text action.
    case DA_TEXTBOX:
    case DA_OUTPUTTEXT:
        break;
    default:  // 无动作, lines and the self-contained shapes start nothing to continue from
        cp = {0, 0};
        break;
    }
}

// Answers 1 when the run reached its end and met an arrow line, otherwise 0. A closed-path run may
// stop early, and that also answers 0.
int RunDrawProgram(const DrawProgramFigure& f, Dc& dc, Point origin, int mode) {
    const std::uint8_t* program = f.program.data();
    const std::size_t length = f.program.size();
    // 0 until something is drawn, 1 while connected actions build a path, -1 after a
    // self-contained action or closed shape. Once it has left 0 it does not return there.
    int pathState = 0;
    int arrows = 0;
    Point cp{0, 0};
    std::size_t offset = 0;
    DrawActionView a;
    // The end of the stored words, a cut-off action and an unknown code end the program as
    // its closing 无动作 would: a program handed out without that word keeps its arrows.
    while (ReadDrawAction(program, length, &offset, &a) && a.code != DA_NONE) {
        const PathEffect effect = PathEffectOf(a.code);
        // A closed-path run ends before a move that would begin a second path. For move, line,
        // line, move, the second move is not executed. Moves in state 0 or -1 pass.
        if (mode == DRAW_RUN_CLOSEDPATH && pathState == 1 &&
            (a.code == DA_MOVETO || a.code == DA_MOVETOARCPOINT))
            return 0;
        if (a.code == DA_ARROWLINE)
            arrows = 1;
        // This order matters: an arc starts at cp and DA_HLINETO keeps cp's y, so advancing first
        // would hand them their own end point.
        ExecuteDrawAction(f, dc, a, origin, cp, mode);
        AdvanceCurrentPoint(f, origin, a, cp);
        switch (effect) {
        case PathEffect::SelfContained:
            pathState = -1;
            break;
        case PathEffect::Connected:
            pathState = 1;
            break;
        case PathEffect::ClosedShape:
            // The shape has already been drawn here, so a closed-path run over a rectangle
            // followed by an ellipse holds the rectangle alone. In state 1 or -1 the walk
            // continues.
            if (mode == DRAW_RUN_CLOSEDPATH && pathState == 0)
                return 0;
            pathState = -1;
            break;
        case PathEffect::None:
            break;
        }
    }
    return arrows;
}

namespace {
// Whether what is left of the program from *offset on draws nothing in an outline run.
bool RestDrawsNoOutline(const std::uint8_t* program, std::size_t length, std::size_t offset) {
    DrawActionView a;
    // These three draw nothing in an outline run. Any other action counts as drawing, even a bare
    // move, so the answer leans towards false.
    while (ReadDrawAction(program, length, &offset, &a) && a.code != DA_NONE)
        if (a.code != DA_TEXTBOX && a.code != DA_OUTPUTTEXT && a.code != DA_ARROWLINE) return false;
    return true;
}
}  // namespace

// Uses the same test as Target, so a pair whose number is outside the table is no read. It does
// not ask whether the program stored the point itself beforehand.
bool ReadsRememberedPoints(const DrawProgramFigure& f) {
    std::size_t offset = 0;
    DrawActionView a;
    while (ReadDrawAction(f.program.data(), f.program.size(), &offset, &a) && a.code != DA_NONE) {
        switch (a.code) {
        case DA_MOVETO:
        case DA_LINETO:
        case DA_LINETOMOVE:
        case DA_HLINETO:
        case DA_VLINETO:
            if (a.args[0] == DRAW_MEMORY_POINT && a.args[1] < DRAW_MEMORY_POINT_COUNT) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Storing counts as well as reading, because a run that stores changes the global table for
// whatever runs next.
bool UsesRememberedPoints(const DrawProgramFigure& f) {
    if (ReadsRememberedPoints(f)) return true;
    std::size_t offset = 0;
    DrawActionView a;
    while (ReadDrawAction(f.program.data(), f.program.size(), &offset, &a) && a.code != DA_NONE)
        if (a.code == DA_REMEMBERPOINT || a.code == DA_REMEMBERARCPOINT) return true;
    return false;
}

// Tells whether a closed-path run would draw everything an outline run draws. It repeats
// RunDrawProgram's state changes and stopping points, so a change to one must be made in the
// other.
bool ClosedPathIsWholeOutline(const DrawProgramFigure& f) {
    if (ReadsRememberedPoints(f)) return false;
    const std::uint8_t* program = f.program.data();
    const std::size_t length = f.program.size();
    int pathState = 0;
    std::size_t offset = 0;
    DrawActionView a;
    // The same walk as RunDrawProgram's, without drawing.
    while (true) {
        const std::size_t at = offset;
        if (!ReadDrawAction(program, length, &offset, &a) || a.code == DA_NONE) return true;
        if (pathState == 1 && (a.code == DA_MOVETO || a.code == DA_MOVETOARCPOINT))
            return RestDrawsNoOutline(program, length, at);
        // An arrow line is drawn as a plain segment in a closed-path run but left out of an
        // outline run, so the two results would differ.
        if (a.code == DA_ARROWLINE || a.code == DA_REMEMBERPOINT || a.code == DA_REMEMBERARCPOINT) return false;
        switch (PathEffectOf(a.code)) {
        case PathEffect::SelfContained: pathState = -1; break;
        case PathEffect::Connected: pathState = 1; break;
        case PathEffect::ClosedShape:
            // The search starts after this shape, because the closed-path run draws it before
            // stopping.
            if (pathState == 0) return RestDrawsNoOutline(program, length, offset);
            pathState = -1;
            break;
        case PathEffect::None: break;
        }
    }
}

// Replays the first n actions without drawing; n <= 0 gives {0, 0}. The replay does write
// remembered points, so actions run afterwards find what the skipped ones stored.
Point CurrentPointAfter(const DrawProgramFigure& f, Point origin, int n) {
    Point cp{0, 0};
    std::size_t offset = 0;
    DrawActionView a;
    for (int i = 0; i < n && ReadDrawAction(f.program.data(), f.program.size(), &offset, &a); ++i) {
        AdvanceCurrentPoint(f, origin, a, cp);
        if (a.code == DA_NONE)
            break;
    }
    return cp;
}

// The context is moved to the turned point, while the answer stays unturned for use as cp.
Point MoveToActionStart(const DrawProgramFigure& f, Dc& dc, Point origin, int n) {
    const Point cp = CurrentPointAfter(f, origin, n);
    MoveToRotated(f, dc, origin, cp);
    return cp;
}

// first and count are numbers of actions, not words. Fewer are run when the program ends or
// DA_NONE comes up before count is reached.
void RunDrawActions(const DrawProgramFigure& f, Dc& dc, int first, int count, Point origin, int mode) {
    Point cp = MoveToActionStart(f, dc, origin, first);
    const std::uint8_t* program = f.program.data();
    const std::size_t length = f.program.size();
    // SkipDrawActions never answers beyond the end, so the difference is a valid offset; at the
    // end itself the loop below runs nothing.
    const std::size_t start = static_cast<std::size_t>(SkipDrawActions(program, length, first) - program);
    std::size_t offset = start;
    DrawActionView a;
    for (int i = 0; i < count && ReadDrawAction(program, length, &offset, &a) && a.code != DA_NONE; ++i) {
        ExecuteDrawAction(f, dc, a, origin, cp, mode);
        AdvanceCurrentPoint(f, origin, a, cp);
    }
}

// ---------------------------------------------------------------------------------------
// The text pass

namespace {

// The text of box number `box` in a texts record, or none. The record may come from a
// file, so an entry that runs to the end of the record without its zero ends there.
std::optional<std::string_view> FindBoxText(std::span<const std::uint8_t> texts, std::uint8_t box) {
    // An entry is a number byte, its text and a zero; a zero where a number should be ends the
    // record. In 1 'A' 0 2 'B' 'C' 0 0, box 2 gives "BC", and box 0 can never be found.
    const char* data = reinterpret_cast<const char*>(texts.data());
    std::size_t at = 0;
    while (at < texts.size() && texts[at] != 0) {
        const std::uint8_t number = texts[at++];
        std::size_t end = at;
        while (end < texts.size() && texts[end] != 0)
            ++end;
        // The first entry with the number wins. The view points into texts and is valid only as
        // long as that storage; an entry with no characters gives an empty view, not nullopt.
        if (number == box)
            return std::string_view(data + at, end - at);
        // After an entry without its zero this is one past the size, which the loop condition
        // catches before texts is read.
        at = end + 1;
    }
    return std::nullopt;
}

plat::Font TextFont(const DrawProgramFigure& f, const DrawActionView* box) {
    return FigureTextFont(f.font, f.rotation, box);
}

// Each line of text at (x, y) and below, rotated with the figure; an empty line draws
// nothing but still moves the next one down.
void DrawTextLines(const DrawProgramFigure& f, Dc& dc, Point origin, std::string_view text, int x, int y,
                   int lineHeight) {
    std::size_t begin = 0;
    std::int64_t lineY = y;
    // Runs one step past the last character so that the final line, which has no break after it,
    // is drawn too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r')
            continue;
        if (i > begin) {
            const Point at = Rotated(f, origin, {x, plat::SaturateInt(lineY)});
            dc.TextOut(at.x, at.y, text.substr(begin, i - begin));
        }
        if (i == text.size())
            break;
        // A line feed after the carriage return belongs to the same break. A line feed on its own
        // does not split the text.
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        begin = i + 1;
        // The gap of 6 matches the one given to MeasureMultilineText; if they differed, centred
        // and bottom-aligned text would be off. With a height of 20, lines stand 26 apart.
        lineY += std::int64_t{lineHeight} + 6;
    }
}

// For lo 100, hi 200 and extent 40, alignment 1 gives 100, 0 and 2 give 130, and the rest give
// 160. Text longer than the span hangs over both sides when centred: an extent of 140 starts at
// 80.
int AlignedStart(int alignment, std::int64_t lo, std::int64_t hi, std::int64_t extent) {
    if (alignment == 1)
        return plat::SaturateInt(lo);
    if (alignment == 0 || alignment == 2)
        return plat::SaturateInt(lo + (hi - lo - extent) / 2);
    return plat::SaturateInt(hi - extent);
}

}  // namespace

plat::Font FigureTextFont(const plat::Font& base, std::int32_t rotation, const DrawActionView* box) {
    plat::Font font = base;
    // Font angles are tenths of a degree counter-clockwise, so a figure rotation of 900 becomes
    // 2700. An unturned figure gets 3600, a full turn.
    font.escapement = font.orientation = plat::SaturateInt(std::int64_t{3600} - rotation);
    if (box) {
        // A ratio of 0 would divide by zero; it means the figure's own size.
        const int ratio = box->args[6] == 0 ? 1 : box->args[6];
        // Integer division that keeps the sign: -24 with ratio 2 becomes -12.
        font.height /= ratio;
        font.width /= ratio;
        const std::uint16_t style = box->args[7];
        if (style & 1)
            font.italic = 1;
        // Style bits only add: a base font already heavier than 700 keeps its weight, and an
        // italic one stays italic with the bit clear.
        if (style & 2)
            font.weight = std::max(font.weight, 700);
        if (style & 4)
            font.underline = 1;
        if (style & 8)
            font.strikeOut = 1;
        // A large ratio can divide the height down to 0, which GDI would take as a request for its
        // default size.
        if (font.height == 0)
            font.height = 1;
    }
    return font;
}

// Walks the program once, either framing the text boxes (handlesPass) or drawing the texts. Output
// texts take part only in the text pass, and only when withOutputText is set.
void DrawFigureTexts(const DrawProgramFigure& f, Dc& dc, bool handlesPass, bool withOutputText) {
    const Point origin{f.rect.left, f.rect.top};
    const Point centre = f.RotationCentre(origin);
    const int saved = dc.SaveDC();
    dc.SelectPen(plat::Pen::Make(plat::PS_DOT, 0, TextBoxFrameColour(f.fillKind, f.fillColour, f.hatchBack)));
    dc.SelectBrush(plat::Brush::Null());
    dc.SetTextColor(f.textColour);
    dc.SetBkMode(plat::TRANSPARENT);
    // Positions below are of each line's top-left corner.
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);

    std::size_t offset = 0;
    DrawActionView a;
    for (;;) {
        // Most actions draw outlines: they are stepped over without reading their arguments.
        if (offset + 2 <= f.program.size()) {
            // Looks at the code word alone first. The null out argument below steps over the
            // action without copying it out.
            const std::uint16_t code = ReadDrawWord(f.program.data() + offset);
            if (code != DA_NONE && code != DA_TEXTBOX && code != DA_OUTPUTTEXT) {
                if (!ReadDrawAction(f.program.data(), f.program.size(), &offset, nullptr))
                    break;
                continue;
            }
        }
        if (!ReadDrawAction(f.program.data(), f.program.size(), &offset, &a) || a.code == DA_NONE)
            break;
        const bool isBox = a.code == DA_TEXTBOX;
        if (!isBox && !(a.code == DA_OUTPUTTEXT && withOutputText))
            continue;
        if (handlesPass) {
            if (isBox)
                DrawRotatedRect(dc, ArgRect(f, a, origin), f.rotation, centre);
            continue;
        }

        std::string_view text;
        if (isBox) {
            // Box numbers are a single byte in the record, so only the low byte of the word
            // counts: 257 looks up box 1.
            const std::optional<std::string_view> found =
                FindBoxText(f.texts, static_cast<std::uint8_t>(a.args[8] & 0xFF));
            if (!found)
                continue;
            text = *found;
        } else {
            if (a.args[4] >= DRAW_OUTPUT_TEXT_COUNT)
                continue;
            text = g_outputTexts[a.args[4]];
        }

        // The font has to be selected before measuring, since the extent and line height depend on
        // it.
        dc.SelectFont(TextFont(f, isBox ? &a : nullptr));
        int lineHeight = 0;
        const Size extent = MeasureMultilineText(dc, text, &lineHeight, 6);

        int x = 0, y = 0;
        std::optional<QRegion> clipBefore;
        if (isBox) {
            const Rect box = ArgRect(f, a, origin);
            // A nonzero alignment of the figure overrides the one stored in the action.
            const int h = f.hAlign != 0 ? f.hAlign : a.args[4];
            const int v = f.vAlign != 0 ? f.vAlign : a.args[5];
            x = AlignedStart(h, box.left, box.right, extent.cx);
            y = AlignedStart(v, box.top, box.bottom, extent.cy);
            // The text stays inside its box, turned with the figure.
            Point corners[4];
            GetRotatedCorners(box, corners[0], corners[1], corners[2], corners[3], f.rotation, &centre);
            // The clip is kept and put back after this box; without that the next box would be cut
            // down to the overlap of the two.
            clipBefore = dc.GetClipRgn();
            dc.ExtSelectClipRgn(dc.LogicalPolygonRegion(corners, 4, plat::WINDING), plat::RGN_AND);
        } else {
            const Point p = f.Map(a.args[0], a.args[1], origin);
            // With both ends at the same point, alignment 1 starts the text there, 2 centres it on
            // the point and 3 ends it there.
            x = AlignedStart(a.args[2], p.x, p.x, extent.cx);
            y = AlignedStart(a.args[3], p.y, p.y, extent.cy);
        }
        DrawTextLines(f, dc, origin, text, x, y, lineHeight);
        if (isBox)
            dc.SelectClipRgn(clipBefore);
    }
    dc.RestoreDC(saved);
}
