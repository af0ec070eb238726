/*
 * Draws rectangles, rounded rectangles, octagons, crosses, ellipses and elliptical arcs into a
 * device context, and adds small helpers for text measuring, window placement and number
 * formatting. Each shape first computes its points unrotated, turns them about a given centre, and
 * then issues moves, lines and Bezier runs. The runs continue from the pen's current position, so
 * the order of calls on the context matters. Arcs work in a frame centred on the ellipse with y
 * pointing up, and convert back to logical coordinates only at the end.
 */
#include "engine/drawing/shapes.h"

#include "platform/ui/window_place.h"

#include "platform/numbers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using plat::Mid;
using plat::Half;

// The corner or bevel size limited to half the width and half the height.
int LimitToHalfSides(int size, const Rect& r) {
    // The result can be 0 or negative, for a size of 0 or a side shorter than two units, and
    // callers then draw a plain rectangle. A size of 30 on a 100 by 40 rectangle gives 20, so two
    // corners on the short side meet but never overlap.
    return int(std::min<std::int64_t>({std::int64_t{size}, r.Width() / 2, r.Height() / 2}));
}

// Turns the points in place, so callers pass an array of their own.
void RotateAll(Point* pts, int n, const Point& centre, int angle) {
    for (int i = 0; i < n; ++i) RotatePoint(centre, pts[i], angle);
}

}  // namespace

// The points exclude the start: the run begins where the pen stands, and each segment takes two
// controls and an end, so n should be a multiple of three. With asPolygon the same points go out
// as a Polygon call, the form that PlayOutlineMetafile turns back into a Bezier run.
void DrawBezierRun(plat::Dc& dc, const Point* points, int n, bool asPolygon) {
    if (!points || n <= 0) return;
    if (asPolygon)
        dc.Polygon(points, std::size_t(n));
    else
        dc.PolyBezierTo(points, std::size_t(n));
}

// Rotates a copy, since the caller's points are const; a null centre means no rotation and angle
// is ignored. The closing edge is an ordinary line back to the first point, which is also where
// the pen is left.
void DrawClosedPolyline(plat::Dc& dc, const Point* points, int n, const Point* centre, int angle) {
    if (!points || n <= 0) return;
    std::vector<Point> p(points, points + n);
    if (centre) RotateAll(p.data(), n, *centre, angle);
    dc.MoveTo(p[0]);
    for (int i = 1; i < n; ++i) dc.LineTo(p[std::size_t(i)]);
    dc.LineTo(p[0]);
}

void DrawRotatedRect(plat::Dc& dc, const Rect& r, int angle, const Point& centre) {
    const Point p[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    DrawClosedPolyline(dc, p, 4, &centre, angle);
}

// Gives four quarter curves, running from the top centre over the left, bottom and right back to
// the top. The start is not stored separately: it equals the last point, out[11], and the pen must
// be there before the run is drawn.
void GetEllipseBezierPoints(const Rect& r, Point out[12]) {
    // The controls lie 11/25 of a half axis in from the box edge, which is 14/25 from the axis
    // end, the usual Bezier approximation of a quarter ellipse. A half width of 50 gives e = 22,
    // so the control is 28 from the centre line.
    const int e = plat::MulDiv(Half(r.left, r.right), 11, 25);
    const int f = plat::MulDiv(Half(r.top, r.bottom), 11, 25);
    const int cx = Mid(r.left, r.right), cy = Mid(r.top, r.bottom);
    const Point p[12] = {{r.left + e, r.top},     {r.left, r.top + f},     {r.left, cy},
                         {r.left, r.bottom - f},  {r.left + e, r.bottom},  {cx, r.bottom},
                         {r.right - e, r.bottom}, {r.right, r.bottom - f}, {r.right, cy},
                         {r.right, r.top + f},    {r.right - e, r.top},    {cx, r.top}};
    std::copy(p, p + 12, out);
}

void DrawBezierEllipse(plat::Dc& dc, const Rect& rect, int angle, const Point& centre, bool asPolygon) {
    // A flat ellipse is drawn too: its run lies on its bounding box, which a wide pen shows.
    Point p[12];
    GetEllipseBezierPoints(rect, p);
    RotateAll(p, 12, centre, angle);
    // The run holds no start point, so the pen goes to the top centre, its last point, first.
    dc.MoveTo(p[11]);
    DrawBezierRun(dc, p, 12, asPolygon);
}

void DrawRoundRect(plat::Dc& dc, const Rect& r, int radius, int angle, const Point& centre, bool asPolygon) {
    const int A = LimitToHalfSides(radius, r);
    if (A <= 0) {
        DrawRotatedRect(dc, r, angle, centre);
        return;
    }
    // With A = 25, e is 11, so each control stands 14 units from its end of the corner curve, the
    // same proportion as in GetEllipseBezierPoints.
    const int e = plat::MulDiv(A, 11, 25);
    // Counter-clockwise on the canvas from the top-left corner's upper end. Entries 0, 4, 8 and 12
    // begin a corner, and the three after each are its two controls and its end; the straight
    // sides are the lines between one corner's end and the next one's start.
    Point p[16] = {{r.left + A, r.top},
                   {r.left + e, r.top},     {r.left, r.top + e},     {r.left, r.top + A},
                   {r.left, r.bottom - A},
                   {r.left, r.bottom - e},  {r.left + e, r.bottom},  {r.left + A, r.bottom},
                   {r.right - A, r.bottom},
                   {r.right - e, r.bottom}, {r.right, r.bottom - e}, {r.right, r.bottom - A},
                   {r.right, r.top + A},
                   {r.right, r.top + e},    {r.right - e, r.top},    {r.right - A, r.top}};
    RotateAll(p, 16, centre, angle);
    dc.MoveTo(p[0]);
    DrawBezierRun(dc, p + 1, 3, asPolygon);
    dc.LineTo(p[4]);
    DrawBezierRun(dc, p + 5, 3, asPolygon);
    dc.LineTo(p[8]);
    DrawBezierRun(dc, p + 9, 3, asPolygon);
    dc.LineTo(p[12]);
    DrawBezierRun(dc, p + 13, 3, asPolygon);
    dc.LineTo(p[0]);
}

void DrawOctagon(plat::Dc& dc, const Rect& r, int bevel, int angle, const Point& centre) {
    const int A = LimitToHalfSides(bevel, r);
    if (A <= 0) {
        DrawRotatedRect(dc, r, angle, centre);
        return;
    }
    const Point p[8] = {{r.left + A, r.top},     {r.right - A, r.top},    {r.right, r.top + A},
                        {r.right, r.bottom - A}, {r.right - A, r.bottom}, {r.left + A, r.bottom},
                        {r.left, r.bottom - A},  {r.left, r.top + A}};
    DrawClosedPolyline(dc, p, 8, &centre, angle);
}

// Cuts a square of side A out of each corner. On a 100 by 40 rectangle a corner of 50 is limited
// to 20, so the horizontal arm shrinks to a line at mid height while the vertical one stays 60
// wide.
void DrawCross(plat::Dc& dc, const Rect& r, int corner, int angle, const Point& centre) {
    const int A = LimitToHalfSides(corner, r);
    if (A <= 0) {
        DrawRotatedRect(dc, r, angle, centre);
        return;
    }
    const Point p[12] = {{r.left + A, r.top},         {r.right - A, r.top},        {r.right - A, r.top + A},
                         {r.right, r.top + A},        {r.right, r.bottom - A},     {r.right - A, r.bottom - A},
                         {r.right - A, r.bottom},     {r.left + A, r.bottom},      {r.left + A, r.bottom - A},
                         {r.left, r.bottom - A},      {r.left, r.top + A},         {r.left + A, r.top + A}};
    DrawClosedPolyline(dc, p, 12, &centre, angle);
}

// Expects y pointing up. Points on an axis belong to the quarter that ends there
// counter-clockwise, except the right end (a, 0), which opens quarter 1: the top is in 1, the left
// end in 2 and the bottom in 3. The case distinctions in DrawEllipseArc depend on exactly this
// assignment.
int GetQuadrant(const Point& v) {
    if (v.x >= 0 && v.y >= 0) return 1;
    if (v.x < 0 && v.y >= 0) return 2;
    if (v.x <= 0 && v.y < 0) return 3;
    return 4;
}

// Controls for the piece between a first-quarter point and the top end (0, b). Callers mirror
// other quarters into the first and mirror the results back.
void QuarterArcControlsTop(const Point& point, int a, int b, Point& nearPoint, Point& nearAxis) {
    // Clamping to the half axes keeps 1 - y / b from going negative when rounding has put the
    // point slightly outside.
    const double x = std::min(point.x, a), y = std::min(point.y, b);
    if (x == 0 || b == 0) {  // already at the top end: the controls sit on it
        nearPoint = {int(x), int(y)};
        nearAxis = {0, b};
        return;
    }
    // The tangent at the point meets the top tangent y = b at x = h, and both controls lie on the
    // way to that crossing. On a circle of radius 100, the point (60, 80) gives h = 10000 * 0.2 /
    // 60, about 33.3.
    const double h = double(a) * a * (1 - y / b) / x;
    const double r = BEZIER_FACTOR * std::hypot(h - x, b - y);
    const double phi = std::atan2(b - y, std::abs(h - x));
    nearPoint = {RoundCoord(x - RoundCoord(std::cos(phi) * r)), RoundCoord(y + RoundCoord(std::sin(phi) * r))};
    nearAxis = {RoundCoord(BEZIER_FACTOR * h), b};
}

// The counterpart of QuarterArcControlsTop for the piece between the side end (a, 0) and the
// point, with the axes exchanged: here h is the height at which the point's tangent crosses x = a.
void QuarterArcControlsSide(const Point& point, int a, int b, Point& nearPoint, Point& nearAxis) {
    const double x = std::min(point.x, a), y = std::min(point.y, b);
    if (y == 0 || a == 0) {  // already at the side end
        nearPoint = {int(x), int(y)};
        nearAxis = {a, 0};
        return;
    }
    const double h = double(b) * b * (1 - x / a) / y;
    const double r = BEZIER_FACTOR * std::hypot(a - x, h - y);
    const double phi = std::atan2(std::abs(h - y), a - x);
    nearPoint = {RoundCoord(x + RoundCoord(std::cos(phi) * r)), RoundCoord(y - RoundCoord(std::sin(phi) * r))};
    nearAxis = {a, RoundCoord(BEZIER_FACTOR * h)};
}

namespace {

// E lies ahead of S, counter-clockwise, within their common quarter.
bool Ahead(int quadrant, const Point& S, const Point& E) {
    // Counter-clockwise with y up, x falls through the upper two quarters and rises through the
    // lower two. In quarter 1, (60, 80) is ahead of (80, 60). Equal x counts as not ahead.
    return quadrant <= 2 ? E.x < S.x : S.x < E.x;
}

// Points of arcs from a file may sit at the smallest int, which has no negation or magnitude.
int Neg(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v; }
// Mirrors a point into the first quarter, where the QuarterArcControls functions work.
Point Abs(const Point& p) { return {p.x < 0 ? Neg(p.x) : p.x, p.y < 0 ? Neg(p.y) : p.y}; }

// The two controls of one Bezier segment from S to E on the ellipse, both in one quarter.
void SingleSegmentControls(const Point& S, const Point& E, int a, int b, int D, Point& c1, Point& c2) {
    const double sx = std::abs(double(S.x)), sy = std::abs(double(S.y));
    const double ex = std::abs(double(E.x)), ey = std::abs(double(E.y));
    const double bb = double(b) * b, aa = double(a) * a;
    // The tangents at S' and E' meet at T.
    const double q = ex / sx;
    // Solves the two tangent equations x * tx / aa + y * ty / bb = 1 by scaling the first with q,
    // which cancels tx. On a circle of radius 100, (80, 60) and (60, 80) give q = 0.75 and T at
    // about (71.4, 71.4).
    const double ty = (q - 1) / (q * sy / bb - ey / bb);
    const double tx = (1 - sy * ty / bb) * aa / sx;
    const double r1 = BEZIER_FACTOR * std::hypot(tx - sx, ty - sy);
    const double f1 = std::atan2(std::abs(ty - sy), std::abs(tx - sx));
    const int V = RoundCoord(r1 * std::cos(f1)), W = RoundCoord(r1 * std::sin(f1));
    const double r2 = BEZIER_FACTOR * std::hypot(tx - ex, ty - ey);
    const double f2 = std::atan2(std::abs(ty - ey), std::abs(tx - ex));
    const int H = RoundCoord(r2 * std::cos(f2)), X = RoundCoord(r2 * std::sin(f2));
    // When the tangents nearly meet at infinity the offsets reach the coordinate range;
    // the sums saturate instead of wrapping round to the far side.
    const auto at = [](const Point& p, std::int64_t dx, std::int64_t dy) {
        return Point{plat::SaturateInt(p.x + dx), plat::SaturateInt(p.y + dy)};
    };
    // The offsets were computed from magnitudes, so the quarter supplies the signs: V and W lead
    // forward from S, H and X back from E. In quarter 1, moving counter-clockwise goes left and
    // up, hence -V and +W.
    switch (D) {
    case 1: c1 = at(S, -std::int64_t{V}, W); c2 = at(E, H, -std::int64_t{X}); break;
    case 2: c1 = at(S, -std::int64_t{V}, -std::int64_t{W}); c2 = at(E, H, X); break;
    case 3: c1 = at(S, V, -std::int64_t{W}); c2 = at(E, -std::int64_t{H}, X); break;
    default: c1 = at(S, V, W); c2 = at(E, -std::int64_t{H}, -std::int64_t{X}); break;
    }
}

// The points of one arc, held in place: a start, its piece's two controls, at most five
// quarters of three points (a full turn begun and ended inside one quarter), the end piece's
// three and the end come to at most 22.
class ArcPoints {
public:
    void assign(const Point* first, const Point* last) {
        n_ = 0;
        for (; first != last; ++first) push_back(*first);
    }
    void push_back(const Point& p) {
        // A point beyond the room is dropped rather than written past the array.
        if (n_ < kRoom) p_[n_++] = p;
    }
    void clear() { n_ = 0; }
    Point* data() { return p_; }
    std::size_t size() const { return n_; }
    Point* begin() { return p_; }
    Point* end() { return p_ + n_; }
    const Point& front() const { return p_[0]; }
    const Point& back() const { return p_[n_ - 1]; }

private:
    static constexpr std::size_t kRoom = 24;
    Point p_[kRoom];
    std::size_t n_ = 0;
};

}  // namespace

// Draws the arc from start to end, or just reports its ends when dc is null. The start and end are
// directions from the centre, pulled onto the ellipse, except that an ARC_TO start is kept as
// given because the pen already stands there. Points are built counter-clockwise from full
// quarters plus a partial piece at either end.
void DrawEllipseArc(plat::Dc* dc, const Rect& rect, const Point& centre, const Point& start, const Point& end,
                    int angle, bool counterClockwise, int type, Point* outStart, Point* outEnd, bool asPolygon) {
    const int cx = Mid(rect.left, rect.right), cy = Mid(rect.top, rect.bottom);
    const int a = Half(rect.left, rect.right), b = Half(rect.top, rect.bottom);
    Point S{plat::SaturateInt(std::int64_t{start.x} - cx), plat::SaturateInt(std::int64_t{cy} - start.y)};
    Point E{plat::SaturateInt(std::int64_t{end.x} - cx), plat::SaturateInt(std::int64_t{cy} - end.y)};
    if (type != ARC_TO) ScaleToEllipse(S, a, b);
    ScaleToEllipse(E, a, b);

    auto toLogical = [&](const Point& p) {
        Point q{plat::SaturateInt(std::int64_t{cx} + p.x), plat::SaturateInt(std::int64_t{cy} - p.y)};
        RotatePoint(centre, q, angle);
        return q;
    };

    ArcPoints list;
    if (a == 0 || b == 0) {
        // A flat ellipse has no curve to follow: report the end points and draw nothing,
        // except that an arc-to still takes the pen to its end along the flat ellipse, so
        // that what a program draws next starts there.
        if (outStart) *outStart = toLogical(S);
        if (outEnd) *outEnd = toLogical(E);
        if (dc && type == ARC_TO) dc->LineTo(toLogical(E));
        return;
    }

    // The builder below only goes counter-clockwise. A clockwise arc is built from its end to its
    // start and the list reversed afterwards, which gives the same curve and puts the caller's
    // start in front again.
    if (!counterClockwise) std::swap(S, E);
    const int v = plat::MulDiv(a, 14, 25), w = plat::MulDiv(b, 14, 25);
    // The whole ellipse as four quarters from the top, y up. Entries 0, 3, 6 and 9 open quarters
    // 2, 3, 4 and 1.
    const Point T[13] = {{0, b},  {-v, b},  {-a, w}, {-a, 0}, {-a, -w}, {-v, -b}, {0, -b},
                         {v, -b}, {a, -w},  {a, 0},  {a, w},  {v, b},   {0, b}};

    // Equal ends mean a full turn, not an empty arc. The run then starts and ends at the top, and
    // that is the point reported for both ends.
    if (S == E) {
        list.assign(T, T + 13);
    } else {
        int D = GetQuadrant(S);
        const int F = GetQuadrant(E);
        // G is the last quarter to visit, counted past 4 when the arc crosses the right end: from
        // quarter 4 to quarter 1 gives D = 4 and G = 5.
        int G = F < D ? F + 4 : F;
        list.push_back(S);
        const bool ahead = D == F && Ahead(D, S, E);
        const bool anyZero = S.x == 0 || S.y == 0 || E.x == 0 || E.y == 0;
        if (ahead && !anyZero) {
            Point c1, c2;
            SingleSegmentControls(S, E, a, b, D, c1, c2);
            list.push_back(c1);
            list.push_back(c2);
            list.push_back(E);
        } else {
            // The end lies behind the start in the same quarter, so the arc goes almost all the
            // way round. With both inside quarter 1, G becomes 5; the start piece moves D to 2,
            // the end piece lowers G to 4, and quarters 2, 3 and 4 are added whole.
            if (D == F && !ahead) G = F + 4;
            bool startPiece = false;
            if (D == 1 || D == 3) {
                if (S.y != 0 && S.x != 0) {
                    Point nearPoint, nearAxis;
                    QuarterArcControlsTop(Abs(S), a, b, nearPoint, nearAxis);
                    if (D == 3) {
                        nearPoint = {-nearPoint.x, -nearPoint.y};
                        nearAxis = {-nearAxis.x, -nearAxis.y};
                    }
                    list.push_back(nearPoint);
                    list.push_back(nearAxis);
                    startPiece = true;
                    ++D;
                } else if (S.y != 0) {
                    // S is already at the end of its quarter, so nothing of it is left to draw.
                    ++D;
                }
            } else {
                if (S.y != 0) {
                    Point nearPoint, nearAxis;
                    QuarterArcControlsSide(Abs(S), a, b, nearPoint, nearAxis);
                    if (D == 2) {
                        nearPoint.x = Neg(nearPoint.x);
                        nearAxis.x = Neg(nearAxis.x);
                    } else {
                        nearPoint.y = Neg(nearPoint.y);
                        nearAxis.y = Neg(nearAxis.y);
                    }
                    list.push_back(nearPoint);
                    list.push_back(nearAxis);
                    startPiece = true;
                }
                ++D;
            }
            // Without a start piece S is where the first full quarter or the end piece begins.
            if (!startPiece) list.clear();
            // True when E stops short of its quarter's end, so that quarter must not be added
            // whole.
            const bool endPiece = ((F == 1 || F == 3) && E.x != 0) || ((F == 2 || F == 4) && E.y != 0);
            if (endPiece) --G;
            for (int q = D; q <= G; ++q) {
                // Only three of a quarter's four points are added, because its last is the first
                // of whatever follows: the next quarter, the end piece or E itself.
                static constexpr int kFirst[4] = {9, 0, 3, 6};
                const int first = kFirst[(q - 1) % 4];
                list.push_back(T[first]);
                list.push_back(T[first + 1]);
                list.push_back(T[first + 2]);
            }
            // With E at (a, 0) there is no piece to add: the previous quarter ends there and E
            // below closes it.
            if (endPiece && E.x != 0 && E.y != 0) {
                Point nearPoint, nearAxis;
                if (F == 1 || F == 3) {
                    QuarterArcControlsSide(Abs(E), a, b, nearPoint, nearAxis);
                    Point axis{a, 0};
                    if (F == 3) {
                        axis = {-axis.x, -axis.y};
                        nearAxis = {-nearAxis.x, -nearAxis.y};
                        nearPoint = {-nearPoint.x, -nearPoint.y};
                    }
                    list.push_back(axis);
                    list.push_back(nearAxis);
                    list.push_back(nearPoint);
                } else {
                    QuarterArcControlsTop(Abs(E), a, b, nearPoint, nearAxis);
                    Point axis{0, b};
                    if (F == 2) {
                        axis.x = Neg(axis.x);
                        nearAxis.x = Neg(nearAxis.x);
                        nearPoint.x = Neg(nearPoint.x);
                    } else {
                        axis.y = Neg(axis.y);
                        nearAxis.y = Neg(nearAxis.y);
                        nearPoint.y = Neg(nearPoint.y);
                    }
                    list.push_back(axis);
                    list.push_back(nearAxis);
                    list.push_back(nearPoint);
                }
            }
            list.push_back(E);
        }
    }

    for (Point& p : list) p = toLogical(p);
    if (!counterClockwise) std::reverse(list.begin(), list.end());

    if (dc) {
        const Point c = toLogical({0, 0});
        if (type == ARC_PIE) {
            dc->MoveTo(c);
            dc->LineTo(list.front());
        } else if (type == ARC_OPEN || type == ARC_CHORD) {
            dc->MoveTo(list.front());
        }
        // The first point is where the pen already stands, so it is left out, and a multiple of
        // three remains. An ARC_TO gets no move and continues from the current position.
        DrawBezierRun(*dc, list.data() + 1, int(list.size()) - 1, asPolygon);
        if (type == ARC_PIE)
            dc->LineTo(c);
        else if (type == ARC_CHORD)
            dc->LineTo(list.front());
    }
    if (outStart) *outStart = list.front();
    if (outEnd) *outEnd = list.back();
}

// Points are replayed as recorded, without shift or rotation, and each record continues from where
// the one before left the pen.
void PlayOutlineMetafile(plat::Dc& dc, const plat::OutlineRecording& metafile) {
    for (const auto& r : metafile.Records()) {
        switch (r.kind) {
        case plat::OutlineRecord::Move:
            if (!r.points.empty()) dc.MoveTo(r.points[0]);
            break;
        case plat::OutlineRecord::Line:
            if (!r.points.empty()) dc.LineTo(r.points[0]);
            break;
        case plat::OutlineRecord::Bezier:
        case plat::OutlineRecord::Polygon:
            // A recorded polygon is a Bezier run kept in the recording's form.
            if (!r.points.empty()) dc.PolyBezierTo(r.points.data(), r.points.size());
            break;
        }
    }
}

// A line ends at a carriage return, with a following line feed swallowed; a line feed alone does
// not break. Empty text counts as one line, and a trailing break adds an empty one.
Size MeasureMultilineText(plat::Dc& dc, std::string_view text, int* outLineHeight, int gap) {
    int lines = 1, widest = 0;
    std::size_t begin = 0;
    // Runs one step past the last character so that the final line is measured too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r') {
            widest = std::max(widest, dc.GetTextExtent(text.substr(begin, i - begin)).cx);
            if (i == text.size()) break;
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            begin = i + 1;
        }
    }
    const int lineHeight = dc.GetTextExtent(text).cy;
    if (outLineHeight) *outLineHeight = lineHeight;
    // The gap stands only between lines: three lines of 20 with a gap of 5 make 70.
    const std::int64_t h = std::int64_t{lines} * lineHeight + std::int64_t{gap} * (lines - 1);
    return {widest, plat::SaturateInt(h)};
}

// The placement rule lives in the platform layer, shared with the dialogs.
void MoveWindowOnScreen(QWidget* window, int x, int y) { plat::MoveWindowOnScreen(window, QPoint(x, y)); }

void KeepWindowOnScreen(QWidget* window) { plat::KeepWindowOnScreen(window); }

void FormatTenths(int value, std::string& out) {
    // The wider type lets the smallest int be negated. Writing the sign separately keeps it when
    // the whole part is 0: -5 becomes "-0.5", while 120 becomes "12".
    std::int64_t v = value;
    out.clear();
    if (v < 0) {
        out = "-";
        v = -v;
    }
    out += std::to_string(v / 10);
    if (v % 10 != 0) out += "." + std::to_string(v % 10);
}

bool IsMainButtonDown() {
    // The window system already reports the primary button as the left one when the
    // buttons are swapped.
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

// Negative by the GDI convention for a character height rather than a cell height: 12 points at 96
// dpi give -16.
int FontHeightFromPoints(int size) { return -plat::MulDiv(size, plat::ScreenDpi(), 72); }
