#include "engine/drawing/decorations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/drawing/geometry.h"
#include "engine/drawing/pens.h"
#include "platform/numbers.h"

namespace {

// Widths come from records capped at 0x7FFF and steps are stored as bytes; holding direct
// callers to the same ranges keeps every size and point far from int overflow.
constexpr int kMaxWidth = 0x7FFF;
constexpr int kMaxStep = 255;

// A line whose ends coincide has no direction; its decorations are laid along +x (along -x
// at the smallest int, which has nothing left of it).
plat::Point DirectedFrom(plat::Point from, plat::Point tip) {
    if (from != tip) return from;
    return {tip.x > std::numeric_limits<int>::min() ? tip.x - 1 : tip.x + 1, tip.y};
}

int Offset(int v, std::int64_t d) { return plat::SaturateInt(v + d); }

void Inflate(plat::Rect& r, int d) {
    r.left = Offset(r.left, -d);
    r.top = Offset(r.top, -d);
    r.right = Offset(r.right, d);
    r.bottom = Offset(r.bottom, d);
}

// Hollow shapes are filled with this so they stand out from their outline.
plat::Colour ContrastColour(plat::Colour colour) { return (colour & 0xFFFFFF) == 0xFFFFFF ? 0 : 0xFFFFFF; }

void DrawDecoration(plat::Dc& dc, int kind, const DecorationShape& shape, int w, plat::Colour colour) {
    const bool hollow = IsOutlinedDecoration(kind) && kind != DECO_OPEN_V;
    const plat::Pen oldPen = dc.SelectPen(plat::Pen::Make(plat::PS_SOLID, w, colour));
    const plat::Brush oldBrush =
        dc.SelectBrush(plat::Brush::Solid(hollow ? ContrastColour(colour) : colour));
    if (shape.ellipse) {
        if (kind == DECO_ELLIPSE)
            dc.SelectPen(plat::Pen::Null());
        dc.Ellipse(shape.points[0].x, shape.points[0].y, shape.points[1].x, shape.points[1].y);
    } else if (kind == DECO_OPEN_V) {
        dc.MoveTo(shape.points[0]);
        dc.LineTo(shape.points[1]);
        dc.LineTo(shape.points[2]);
    } else {
        dc.BeginPath();
        dc.MoveTo(shape.points[0]);
        for (int i = 1; i < shape.count; ++i)
            dc.LineTo(shape.points[i]);
        dc.EndPath();
        if (hollow)
            dc.StrokeAndFillPath();
        else
            dc.FillPath();
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

}  // namespace

bool IsDecorated(int kind) { return kind > DECO_NONE && kind < DECORATION_KIND_COUNT; }

bool IsOutlinedDecoration(int kind) {
    switch (kind) {
    case DECO_TRIANGLE_HOLLOW:
    case DECO_OPEN_V:
    case DECO_NOTCHED_HOLLOW:
    case DECO_DIAMOND_HOLLOW:
    case DECO_SQUARE_HOLLOW:
    case DECO_ELLIPSE_HOLLOW:
        return true;
    default:
        return false;
    }
}

int DecorationLineWidth(int lineStyle, int width) { return (lineStyle == 1 || lineStyle == 2) ? width : 1; }

DecorationSize GetDecorationSize(int kind, int w, int lengthStep, int widthStep) {
    const std::int64_t width = std::clamp(w, 0, kMaxWidth);
    const std::int64_t ls = std::clamp(lengthStep, 0, kMaxStep);
    const std::int64_t ws = std::clamp(widthStep, 0, kMaxStep);
    const std::int64_t s = std::max<std::int64_t>(width / 3, 3);
    const std::int64_t base = std::max<std::int64_t>(width / 3, 10);
    DecorationSize size;
    size.halfWidth = plat::SaturateInt(width / 2 + s * (ws - 1) + base);
    std::int64_t u = width + 2 * (base + s * (ls - 1));
    // Diamonds, squares and ellipses are centred on the end, so they reach half as far.
    if (kind >= DECO_DIAMOND)
        u /= 2;
    size.length = plat::SaturateInt(u);
    return size;
}

DecorationShape GetDecorationShape(int kind, plat::Point from, plat::Point tip, DecorationSize size) {
    DecorationShape shape;
    if (!IsDecorated(kind))
        return shape;
    const int t = size.halfWidth;
    const int u = size.length;
    if (kind >= DECO_ELLIPSE) {
        shape.ellipse = true;
        shape.count = 2;
        shape.points[0] = plat::Point{Offset(tip.x, -u), Offset(tip.y, -t)};
        shape.points[1] = plat::Point{Offset(tip.x, u), Offset(tip.y, t)};
        return shape;
    }
    from = DirectedFrom(from, tip);
    // Every point is taken along the line from the far end towards the tip. A head at least
    // as long as its line puts its back at or behind the far end, where that view of the
    // line's direction vanishes or turns round; such a head takes its back points looking
    // from the tip instead, which swaps the two sides.
    const double dx = double(tip.x) - from.x, dy = double(tip.y) - from.y;
    const bool longerThanLine = double(u) >= std::sqrt(dx * dx + dy * dy);
    // The two points t beside p (a point on the line), side A first.
    auto beside = [&](plat::Point p, plat::Point* a, plat::Point* b) {
        if (longerThanLine && p != tip)
            PolarOffsets(tip, p, t, b, a, nullptr, nullptr);
        else
            PolarOffsets(from, p, t, a, b, nullptr, nullptr);
    };
    if (kind <= DECO_NOTCHED_HOLLOW) {
        plat::Point back;
        PolarOffsets(from, tip, u, nullptr, nullptr, nullptr, &back);
        beside(back, &shape.points[0], &shape.points[2]);
        shape.points[1] = tip;
        shape.count = 3;
        if (kind >= DECO_NOTCHED) {
            if (longerThanLine)
                PolarOffsets(tip, back, u / 4, nullptr, nullptr, nullptr, &shape.points[3]);
            else
                PolarOffsets(from, back, u / 4, nullptr, nullptr, &shape.points[3], nullptr);
            shape.count = 4;
        }
    } else if (kind <= DECO_DIAMOND_HOLLOW) {
        PolarOffsets(from, tip, t, &shape.points[0], &shape.points[2], nullptr, nullptr);
        PolarOffsets(from, tip, u, nullptr, nullptr, &shape.points[1], &shape.points[3]);
        shape.count = 4;
    } else {
        plat::Point ahead, behind;
        PolarOffsets(from, tip, u, nullptr, nullptr, &ahead, &behind);
        PolarOffsets(from, ahead, t, &shape.points[1], &shape.points[2], nullptr, nullptr);
        beside(behind, &shape.points[0], &shape.points[3]);
        shape.count = 4;
    }
    return shape;
}

void GetHeadClipPolygon(plat::Point from, plat::Point tip, DecorationSize size, int w, plat::Point out[5]) {
    const DecorationShape head = GetDecorationShape(DECO_TRIANGLE, from, tip, size);
    from = DirectedFrom(from, tip);
    plat::Point farEnd;
    PolarOffsets(tip, from, w, nullptr, nullptr, &farEnd, nullptr);
    out[0] = head.points[0];
    out[1] = head.points[1];
    out[2] = head.points[2];
    // Seen from the tip the sides swap, so side A of this look lies on the side of corner B.
    PolarOffsets(tip, farEnd, size.halfWidth, &out[3], &out[4], nullptr, nullptr);
}

plat::Rect& GetDecoratedLineBounds(plat::Rect& out, plat::Point p1, plat::Point p2, int lineStyle, int width,
                                   int kindAtP2, int lengthStepAtP2, int widthStepAtP2, int kindAtP1,
                                   int lengthStepAtP1, int widthStepAtP1) {
    plat::Rect r = plat::Rect{p1.x, p1.y, p2.x, p2.y}.Normalized();
    if (lineStyle == 0) {
        out = r;
        return out;
    }
    const int w = DecorationLineWidth(lineStyle, width);
    const int pad = std::clamp(w, 0, kMaxWidth) / 2 + 1;
    Inflate(r, pad);

    plat::Point points[8];
    int n = 0;
    auto collect = [&](int kind, plat::Point from, plat::Point tip, int lengthStep, int widthStep) {
        const DecorationShape shape =
            GetDecorationShape(kind, from, tip, GetDecorationSize(kind, w, lengthStep, widthStep));
        for (int i = 0; i < shape.count; ++i)
            points[n++] = shape.points[i];
    };
    collect(kindAtP2, p1, p2, lengthStepAtP2, widthStepAtP2);
    collect(kindAtP1, p2, p1, lengthStepAtP1, widthStepAtP1);
    if (n > 0) {
        plat::Rect box;
        GetPointsBounds(points, n, box);
        if (IsOutlinedDecoration(kindAtP2) || IsOutlinedDecoration(kindAtP1))
            Inflate(box, pad);
        box = box.Normalized();
        r.left = std::min(r.left, box.left);
        r.top = std::min(r.top, box.top);
        r.right = std::max(r.right, box.right);
        r.bottom = std::max(r.bottom, box.bottom);
    }
    out = r;
    return out;
}

void DrawDecoratedLine(plat::Dc& dc, plat::Point p1, plat::Point p2, int lineStyle, int width, int kindAtP2,
                       int lengthStepAtP2, int widthStepAtP2, int kindAtP1, int lengthStepAtP1, int widthStepAtP1,
                       plat::Colour colour) {
    if (lineStyle == LINE_NONE)
        return;
    const int w = DecorationLineWidth(lineStyle, width);
    struct End {
        int kind;
        plat::Point from, tip;
        DecorationSize size;
        DecorationShape shape;
    };
    End ends[2] = {
        {kindAtP2, p1, p2, GetDecorationSize(kindAtP2, w, lengthStepAtP2, widthStepAtP2), {}},
        {kindAtP1, p2, p1, GetDecorationSize(kindAtP1, w, lengthStepAtP1, widthStepAtP1), {}},
    };
    for (End& end : ends)
        end.shape = GetDecorationShape(end.kind, end.from, end.tip, end.size);

    // A wide line would poke out past the point of a head; clip it to the head's outline.
    const std::optional<QRegion> savedClip = dc.GetClipRgn();
    for (const End& end : ends) {
        if (end.kind < DECO_TRIANGLE || end.kind > DECO_NOTCHED_HOLLOW)
            continue;
        plat::Point pentagon[5];
        GetHeadClipPolygon(end.from, end.tip, end.size, w, pentagon);
        dc.ExtSelectClipRgn(dc.LogicalPolygonRegion(pentagon, 5, plat::WINDING), plat::RGN_AND);
    }
    const plat::Pen previous = MakeFigurePen(dc, lineStyle, width, colour);
    dc.MoveTo(p1);
    dc.LineTo(p2);
    EndFigurePen(dc, previous, lineStyle);
    dc.SelectClipRgn(savedClip);

    for (const End& end : ends)
        if (end.shape.count > 0)
            DrawDecoration(dc, end.kind, end.shape, w, colour);
}
