#pragma once
// The adjuster rules of the predefined figures: one handler per family turns the drag of
// an adjuster into new adjuster positions and new argument words of the figure's own copy
// of its drawing program, and the shaded families paint their 3-D faces over the fill.
//
// The rules see a figure only through AdjustedFigure and the words the caller hands them,
// so they know nothing of figure objects; the figure class copies its words in, lets the
// rule work on the copies and stores them back.
//
// Words come from the figure's property list, which a file may have filled with anything.
// RunAdjusterHandler therefore checks that the program has exactly the action sequence of
// its kind and that there are enough adjusters before any rule reads or writes a word; a
// figure that fails the check is neither adjusted nor shaded.

#include <cstdint>
#include <span>

#include "engine/drawing/drawrun.h"
#include "engine/drawing/predefined.h"
#include "platform/dc.h"
#include "platform/gditypes.h"

// What a rule sees of the figure it reshapes.
class AdjustedFigure {
public:
    virtual ~AdjustedFigure() = default;
    // The unrotated rectangle in logical units.
    virtual plat::Rect Rect() const = 0;
    virtual int Rotation() const = 0;
    virtual bool MirrorH() const = 0;
    virtual bool MirrorV() const = 0;
    // Puts the rectangle back to start, then gives the figure target the way a resize
    // under its rotation does, so that what is drawn stays where it is on the canvas.
    virtual void Refit(const plat::Rect& start, const plat::Rect& target) = 0;
};

enum class AdjusterMessage { Begin, Drag, PaintShading };

struct AdjusterCall {
    AdjusterMessage message = AdjusterMessage::Begin;

    // Begin and Drag.
    AdjustedFigure* figure = nullptr;
    int adjuster = 0;              // the number of the dragged adjuster
    plat::Point delta;             // Drag: the displacement in frame units (0..8191 spans the size)
    plat::Point logicalDrag;       // Drag: the same displacement in logical units, unturned by nobody
    std::span<std::uint8_t> adjusters;  // the figure's adjuster words, rewritten in place
    std::span<std::uint8_t> program;    // the figure's own program, rewritten in place

    // PaintShading.
    const DrawProgramFigure* drawn = nullptr;  // the figure as the interpreter draws it
    plat::Dc* dc = nullptr;
    plat::Point origin;         // where the figure's rectangle starts on dc
    plat::Colour base = 0xFFFFFF;  // the colour the faces are shaded from
};

// A family's rules; 1 when the message was carried out (for Drag: the shape may have
// changed and wants a new outline), 0 when it was refused.
using AdjusterHandlerFn = int (*)(AdjusterCall& call);

// The handler of a family; none for AdjusterHandlerId::None or an id beyond the families.
AdjusterHandlerFn FindAdjusterHandler(AdjusterHandlerId id);

// True when program holds the actions of reference, code for code, up to reference's
// closing 无动作 (or its end), and then ends or closes as well.
bool HasActionSequenceOf(std::span<const std::uint8_t> program, std::span<const std::uint8_t> reference);

// Checks the call's words against the figure kind and runs the kind's handler: 0 when the
// kind has no handler or the words do not fit (nothing is then read or written).
int RunAdjusterHandler(const PredefinedFigure& kind, AdjusterCall& call);

// Forgets the drag that Begin started, so a Drag without a new Begin is refused.
void EndAdjusterDrag();
