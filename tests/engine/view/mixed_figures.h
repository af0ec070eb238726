#pragma once
// A busy page of mixed figures: filled, shadowed and hatched shapes, decorated lines,
// polylines and groups of all three, stretched, mirrored and turned. Every rectangle has
// even sums of its edges, so that its centre stays exact wherever the page is moved.

#include "engine/objects/cmbobj.h"
#include "engine/objects/linegraph.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/richline.h"

#include <memory>
#include <vector>

namespace mixedfig {

inline std::unique_ptr<CRichGraph> Figure(int kind, CRect r, plat::Colour fill) {
    auto f = std::make_unique<CRichGraph>(kind);
    f->rect = r;
    f->fillKind = FILL_COLOR;
    f->fillColor = fill;
    return f;
}

inline std::unique_ptr<CRichLine> Line(CPoint a, CPoint b, int kind2, int kind1, int style, int width,
                                       plat::Colour colour) {
    auto l = std::make_unique<CRichLine>();
    l->SetEndPoints(a, b);
    l->SetEndStyle(LineEnd::Second, {std::uint8_t(kind2), 2, 1});
    l->SetEndStyle(LineEnd::First, {std::uint8_t(kind1), 1, 2});
    l->lineStyle = style;
    l->lineWidth = width;
    l->lineColor = colour;
    return l;
}

inline std::unique_ptr<CLineGraph> Polyline(CRect r, std::vector<CPoint> points, int style, plat::Colour colour) {
    auto p = std::make_unique<CLineGraph>();
    p->rect = r;
    p->refWidth = r.Width();
    p->refHeight = r.Height();
    p->closed = 1;
    p->SetPoints(points);
    p->lineStyle = style;
    p->lineWidth = 40;
    p->lineColor = colour;
    return p;
}

// A group of a filled figure, a line and a polyline made at (0, 0)-(400, 300).
inline std::unique_ptr<CCmbObj> Group(CRect at, std::int32_t flags, std::int32_t rotation) {
    std::vector<std::unique_ptr<CBaseCom>> members;
    members.push_back(Figure(10, {0, 0, 250, 150}, 0x00C000));
    members.push_back(Line({0, 300}, {400, 200}, 1, 11, 2, 30, 0xC00000));
    members.push_back(Polyline({200, 0, 400, 300}, {{0, 0}, {200, 150}, {0, 300}}, 3, 0x0000C0));
    auto g = std::make_unique<CCmbObj>();
    g->GroupMembers(std::move(members));
    g->rect = at;
    g->flags |= flags;
    g->rotation = rotation;
    return g;
}

// Figures far enough apart that their bounds, shadows and handles never meet.
inline std::vector<std::unique_ptr<CBaseCom>> BusyFigures() {
    std::vector<std::unique_ptr<CBaseCom>> f;
    auto shadowed = Figure(2, {100, 100, 500, 350}, 0x3060FF);
    shadowed->shadowDir = 5;
    shadowed->lineStyle = 2;
    shadowed->lineWidth = 60;
    f.push_back(std::move(shadowed));
    f.push_back(Line({700, 100}, {1200, 350}, 4, 9, 1, 40, 0x008000));
    auto hatched = Figure(30, {1400, 100, 1900, 400}, 0xFF00FF);
    hatched->fillKind = FILL_HATCH;
    hatched->hatchIndex = 12;
    f.push_back(std::move(hatched));
    f.push_back(Group({100, 600, 900, 900}, 0, 0));                            // stretched twice wide
    f.push_back(Group({1100, 550, 1500, 850}, OF_MIRROR_H | OF_MIRROR_V, 0));  // mirrored both ways
    f.push_back(Line({1700, 600}, {1950, 1000}, 6, 3, 5, 5, 0x000000));
    f.push_back(Group({200, 1150, 600, 1450}, 0, 900));  // a quarter turn
    f.push_back(Polyline({900, 1100, 1300, 1450}, {{0, 0}, {400, 100}, {100, 350}}, 2, 0x606000));
    f.push_back(Group({1500, 1150, 1900, 1450}, OF_MIRROR_H, 2250));
    return f;
}

}  // namespace mixedfig
