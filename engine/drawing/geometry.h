#pragma once
// The numeric toolbox under every figure: real-to-coordinate rounding, rotation in tenths
// of a degree, rays against ellipses, points around a segment end, the 0.1 mm logical
// mapping, length units, colour shading, an anchored bitmap copy and the paint pump.

#include "platform/dc.h"
#include "platform/gditypes.h"

#include <QImage>

using plat::Point;
using plat::Rect;
using plat::Size;

enum LengthUnit : int {
    UNIT_MM = 1,
    UNIT_CM = 2,
    UNIT_INCH = 3,
    UNIT_POINT = 4,
    UNIT_TENTH_MM = 5,
};

enum : unsigned {
    BMP_ALIGN_RIGHT = 0x04,
    BMP_ALIGN_HCENTER = 0x08,
    BMP_ALIGN_BOTTOM = 0x20,
    BMP_ALIGN_VCENTER = 0x40,
};

// Positive values round half up, negative ones are truncated towards zero (-1.7 gives -1).
// NaN gives 0; values beyond the int32 range saturate.
int RoundCoord(double x);

void RotatePoint(const Point& centre, Point& point, int angle);
void PolarPoint(Point& out, const Point& from, int angle, int distance);
// centre null: the rectangle's own centre.
void GetRotatedCorners(const Rect& rect, Point& outLeftTop, Point& outRightTop, Point& outRightBottom,
                       Point& outLeftBottom, int angle, const Point* centre = nullptr);
void GetPointsBounds(const Point* points, int n, Rect& outRect);

// vector has y pointing up; a and b are the half axes.
void ScaleToEllipse(Point& vector, int a, int b);
Point EllipsePointTowards(const Rect& rect, const Point& point);

// Every output may be null.
void PolarOffsets(const Point& from, const Point& to, int d, Point* outSideA, Point* outSideB, Point* outBeyond,
                  Point* outBefore);

int AtLeastMagnitude(int value, int m);
double ConvertUnits(double value, int from, int to);

void SetupLogicalMapping(plat::Dc& dc);

plat::Colour LightenColour(plat::Colour colour, int percent);
plat::Colour ScaleColour(plat::Colour colour, int n, int d);

void DrawBitmapAnchored(plat::Dc& dc, int x, int y, const QImage& bitmap, unsigned flags);

// Delivers the repaints that are waiting, and nothing else, so a drag loop shows its canvas.
void PumpPaintMessages();
