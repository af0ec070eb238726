#pragma once
// The drawing-program interpreter: draws a figure's outline, its arrow lines, its outline
// recording or its first closed outline from its program, and draws the texts of its text
// boxes and its fixed texts.
//
// The interpreter sees a figure only through DrawProgramFigure, the few values a run needs,
// so that every figure class (and a test) can hand it what it has. Programs are read in
// place and may come straight from a file: every step goes through ReadDrawAction, so a
// run never reads past the stored words, and the end of the words, a cut-off action and
// an unknown code all end the program as a 无动作 would.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/drawing/drawprogram.h"
#include "platform/dc.h"
#include "platform/gditypes.h"

// What a run draws.
enum DrawRunMode : int {
    DRAW_RUN_OUTLINE = 0,     // every action but 画箭头线; no text
    DRAW_RUN_ARROWS = 1,      // only the 画箭头线 actions, with their arrowheads
    DRAW_RUN_METAFILE = 2,    // the outline as a recording keeps it
    DRAW_RUN_CLOSEDPATH = 3,  // the figure's first outline only
};

inline constexpr int DRAW_MEMORY_POINT_COUNT = 10;

// The ten 记忆点, in unrotated logical coordinates. One table for every figure and every
// run: a figure may pick up a point that an earlier figure's run left.
extern plat::Point g_memoryPoints[DRAW_MEMORY_POINT_COUNT];

// The fixed texts of 输出文本, GBK: 0 "是", 1 "否".
inline constexpr int DRAW_OUTPUT_TEXT_COUNT = 2;
extern const char* const g_outputTexts[DRAW_OUTPUT_TEXT_COUNT];

// The frame colour of the dotted text-box frames for a figure's fill.
plat::Colour TextBoxFrameColour(int fillKind, plat::Colour fillColour, plat::Colour hatchBack);

// A figure as the interpreter sees it. A figure object fills one with DrawProgramFigureOf
// (engine/objects/basecom.h).
struct DrawProgramFigure {
    std::span<const std::uint8_t> program;  // read in place; empty: the figure has none
    plat::Rect rect;                        // unrotated, logical units
    std::int32_t rotation = 0;              // 0.1 degree, clockwise on the canvas
    bool mirrorH = false;
    bool mirrorV = false;

    // The pen of the 画箭头线 lines.
    int lineStyle = 1;
    int lineWidth = 0;  // logical units
    plat::Colour lineColour = 0;

    // For the text pass.
    std::span<const std::uint8_t> texts;  // the texts record: (box byte, text, 0)..., 0
    plat::Font font;
    plat::Colour textColour = 0;
    int fillKind = 0;
    plat::Colour fillColour = 0;
    plat::Colour hatchBack = 0xFFFFFF;
    int hAlign = 0;  // 0: the program's own
    int vAlign = 0;

    // A program pair placed on the rectangle that starts at origin, mirrored as the figure
    // is: the same placement as the object's own MapDrawPoint.
    plat::Point Map(std::uint16_t x, std::uint16_t y, plat::Point origin) const;
    // The point every rotation of a run turns about.
    plat::Point RotationCentre(plat::Point origin) const;
};

// Runs the whole program. Answers 1 when the run met a 画箭头线 and reached the end of the
// program, so that the caller runs it again in DRAW_RUN_ARROWS; otherwise 0.
int RunDrawProgram(const DrawProgramFigure& figure, plat::Dc& dc, plat::Point origin, int mode);

// Whether the program reads a remembered point (which a run leaves for the next one), so
// that what it draws depends on the runs before it.
bool ReadsRememberedPoints(const DrawProgramFigure& figure);
// Whether the program reads a remembered point or leaves one for the runs after it.
bool UsesRememberedPoints(const DrawProgramFigure& figure);

// Whether a DRAW_RUN_CLOSEDPATH run draws exactly what a DRAW_RUN_OUTLINE run draws: the
// closed path runs to the program's end, meets no 画箭头线 (which only the closed path
// draws) and uses no remembered point (whose value a run leaves for the next). Then the two
// regions of the figure are one, and the second need not be built.
bool ClosedPathIsWholeOutline(const DrawProgramFigure& figure);

// Draws one action with the current point the earlier actions left; answers its words.
int ExecuteDrawAction(const DrawProgramFigure& figure, plat::Dc& dc, const DrawActionView& action,
                      plat::Point origin, plat::Point currentPoint, int mode);

// The current point and the remembered points after one action.
void AdvanceCurrentPoint(const DrawProgramFigure& figure, plat::Point origin, const DrawActionView& action,
                         plat::Point& currentPoint);

// The current point after the first n actions, walked from (0, 0) without drawing.
plat::Point CurrentPointAfter(const DrawProgramFigure& figure, plat::Point origin, int n);

// CurrentPointAfter, and the pen moved there (rotated).
plat::Point MoveToActionStart(const DrawProgramFigure& figure, plat::Dc& dc, plat::Point origin, int n);

// Draws `count` actions from action `first` on, continuing from where the earlier ones
// leave the current point, so a part of a figure can be drawn again with another brush.
void RunDrawActions(const DrawProgramFigure& figure, plat::Dc& dc, int first, int count, plat::Point origin,
                    int mode);

// The font the text pass draws with: the figure's font turned with the figure; for a text
// box (box given) also divided by the box's font ratio and given the box's style bits.
plat::Font FigureTextFont(const plat::Font& base, std::int32_t rotation, const DrawActionView* box);

// The text pass, with the figure drawn in place (origin at its rectangle's left-top).
// handlesPass: the dotted frames of the text boxes instead of their texts.
void DrawFigureTexts(const DrawProgramFigure& figure, plat::Dc& dc, bool handlesPass, bool withOutputText);
