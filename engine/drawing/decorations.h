#pragma once
// Lines with decorated ends (arrowheads, diamonds, squares, circles): their sizes, their
// corner points, how they are drawn and how much room such a line takes.

#include "platform/dc.h"
#include "platform/gditypes.h"

enum DecorationKind {
    DECO_NONE = 0,
    DECO_TRIANGLE = 1,
    DECO_TRIANGLE_HOLLOW = 2,
    DECO_OPEN_V = 3,
    DECO_NOTCHED = 4,
    DECO_NOTCHED_HOLLOW = 5,
    DECO_DIAMOND = 6,
    DECO_DIAMOND_HOLLOW = 7,
    DECO_SQUARE = 8,
    DECO_SQUARE_HOLLOW = 9,
    DECO_ELLIPSE = 10,
    DECO_ELLIPSE_HOLLOW = 11,
};
constexpr int DECORATION_KIND_COUNT = 12;

// Kinds outside 0..11 come from stored records; they are drawn and measured as none.
bool IsDecorated(int kind);
// Kinds drawn with an outline: their bounds need half a pen more.
bool IsOutlinedDecoration(int kind);

// The width a decorated line is drawn and measured with: only the solid styles keep theirs.
int DecorationLineWidth(int lineStyle, int width);

struct DecorationSize {
    int halfWidth = 0;  // across the line, from its middle
    int length = 0;     // along the line (for centred kinds: from the end point)
};
// Sizes for a line of (already adjusted) width w and the end's two steps.
DecorationSize GetDecorationSize(int kind, int w, int lengthStep, int widthStep);

struct DecorationShape {
    int count = 0;         // 0 when the end is not decorated
    bool ellipse = false;  // points[0] and points[1] are then the box corners
    plat::Point points[4];
};
// The corner points of the decoration of one end: the tip is that end, from the other.
DecorationShape GetDecorationShape(int kind, plat::Point from, plat::Point tip, DecorationSize size);

// The five corners of the clip that keeps a wide line inside the point of a kind 1..5 head:
// back corner A, tip, back corner B, then the side near B and the side near A of the point
// that lies w beyond the other end.
void GetHeadClipPolygon(plat::Point from, plat::Point tip, DecorationSize size, int w, plat::Point out[5]);

// The room the line takes, decorations included; answers out.
plat::Rect& GetDecoratedLineBounds(plat::Rect& out, plat::Point p1, plat::Point p2, int lineStyle, int width,
                                   int kindAtP2, int lengthStepAtP2, int widthStepAtP2, int kindAtP1,
                                   int lengthStepAtP1, int widthStepAtP1);

// Draws the segment p1-p2 in lineStyle with the decoration kindAtP2 at p2 and kindAtP1 at
// p1. Line style 0 draws nothing.
void DrawDecoratedLine(plat::Dc& dc, plat::Point p1, plat::Point p2, int lineStyle, int width, int kindAtP2,
                       int lengthStepAtP2, int widthStepAtP2, int kindAtP1, int lengthStepAtP1, int widthStepAtP1,
                       plat::Colour colour);
