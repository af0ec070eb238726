#pragma once
// The outlines that drawing programs are made of, built from straight lines and cubic
// Bezier runs so every point can be rotated and an outline recorded; the outline player;
// multi-line text measurement; layered insertion; and small window and input helpers.

#include "engine/drawing/geometry.h"
#include "platform/dc.h"

#include <algorithm>
#include <string>
#include <string_view>

class QWidget;

constexpr double BEZIER_FACTOR = 14.0 / 25.0;

enum ArcType : int { ARC_TO = 0, ARC_OPEN = 1, ARC_PIE = 2, ARC_CHORD = 3 };

// asPolygon: one polygon of the n points, the form an outline recording keeps a run in;
// otherwise a Bezier run of n points (a multiple of 3) from the pen position.
void DrawBezierRun(plat::Dc& dc, const Point* points, int n, bool asPolygon);
// centre null: the points as they are.
void DrawClosedPolyline(plat::Dc& dc, const Point* points, int n, const Point* centre, int angle);
void DrawRotatedRect(plat::Dc& dc, const Rect& rect, int angle, const Point& centre);

void GetEllipseBezierPoints(const Rect& rect, Point out12[12]);
void DrawBezierEllipse(plat::Dc& dc, const Rect& rect, int angle, const Point& centre, bool asPolygon);
void DrawRoundRect(plat::Dc& dc, const Rect& rect, int radius, int angle, const Point& centre, bool asPolygon);
void DrawOctagon(plat::Dc& dc, const Rect& rect, int bevel, int angle, const Point& centre);
void DrawCross(plat::Dc& dc, const Rect& rect, int corner, int angle, const Point& centre);

// dc null: nothing is drawn, only the end points are computed. outStart and outEnd may be null.
void DrawEllipseArc(plat::Dc* dc, const Rect& rect, const Point& centre, const Point& start, const Point& end,
                    int angle, bool counterClockwise, int type, Point* outStart, Point* outEnd, bool asPolygon);
int GetQuadrant(const Point& vector);
void QuarterArcControlsTop(const Point& point, int a, int b, Point& outNearPoint, Point& outNearAxis);
void QuarterArcControlsSide(const Point& point, int a, int b, Point& outNearPoint, Point& outNearAxis);

// Replays an outline on dc with dc's pen, each polygon record as a Bezier run from the pen position.
void PlayOutlineMetafile(plat::Dc& dc, const plat::OutlineRecording& metafile);

// text is GBK; lines break at CR (an LF right after it belongs to the break).
Size MeasureMultilineText(plat::Dc& dc, std::string_view text, int* outLineHeight, int gap);

// Puts object before the first element whose layer is greater, or at the end; equal layers
// keep their order of insertion. Elements are pointers to objects with a `layer` member.
template <class Object, class Array>
void InsertByLayer(Object* object, Array& objectArray) {
    auto it = std::find_if(objectArray.begin(), objectArray.end(),
                           [&](const auto& other) { return other->layer > object->layer; });
    objectArray.insert(it, object);
}

void MoveWindowOnScreen(QWidget* window, int x, int y);
void KeepWindowOnScreen(QWidget* window);

void FormatTenths(int value, std::string& outText);
bool IsMainButtonDown();
int FontHeightFromPoints(int size);
