#pragma once
// What the drawing surface's own files (dc*.cpp) share. Nothing outside them includes this.

#include "platform/dc.h"
#include "platform/same_point.h"

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QPolygon>

#include <cstddef>
#include <vector>

namespace plat::dc_internal {

// Whether painting takes its quicker routes (Dc::SetShortcuts): switched only between paints,
// and read by the threads that build regions too.
extern bool g_shortcuts;

}  // namespace plat::dc_internal

namespace plat {

// A path of moves and lines held as QPainterPath holds it, element for element: a path
// begins with a move to (0, 0) once it has anything, a move after a move replaces it, a line
// to where the path already is adds nothing, and closing adds the line back to where the
// subpath began. Building a region from a figure's program appends a point at a time, and
// QPainterPath's appends cost many times what these do; the path itself is made only when
// a step needs it (Materialize).
struct Dc::LinePath {
    struct Element {
        QPointF p;
        bool move;
    };
    std::vector<Element> e;
    bool hasData = false;
    bool requireMove = false;
    std::size_t subpath = 0;  // where the current subpath began
    std::size_t lastMove = 0;

    void Clear() {
        e.clear();
        hasData = requireMove = false;
        subpath = lastMove = 0;
    }
    void EnsureData() {
        if (hasData) return;
        hasData = true;
        e.push_back({QPointF(0, 0), true});
    }
    int elementCount() const { return hasData ? int(e.size()) : 0; }
    QPointF currentPosition() const { return e.empty() ? QPointF() : e.back().p; }
    void moveTo(QPointF p) {
        EnsureData();
        requireMove = false;
        if (e.back().move)
            e.back().p = p;
        else
            e.push_back({p, true});
        subpath = lastMove = e.size() - 1;
    }
    void lineTo(QPointF p) {
        EnsureData();
        if (requireMove) {
            e.push_back({e.back().p, true});
            lastMove = e.size() - 1;
            requireMove = false;
        }
        if (SamePoint(p, e.back().p)) return;
        e.push_back({p, false});
    }
    void closeSubpath() {
        if (!hasData || (e.size() == 1 && e[0].move)) return;
        requireMove = true;
        const QPointF first = e[subpath].p;
        if (!SamePoint(first, e.back().p)) e.push_back({first, false});
    }
    // As LineSubpaths takes them from the path: each subpath walked from its first point and
    // back to it, a move that another move follows (or that ends the path) starting nothing.
    // Written through a pointer into room made for the most it can take (every element, a
    // closing point per subpath and the starts walked back), then cut to what was written.
    void Subpaths(QPolygon& all) const {
        const std::size_t n = e.size();
        all.resize(qsizetype(3 * n + 1));
        QPoint* out = all.data();
        QPoint* const begin = out;
        std::size_t starts = 0;
        QPoint* startList = out + 2 * n + 1;  // the starts, kept behind the room for the walk
        bool open = false;
        QPoint first;
        for (std::size_t i = 0; i < n; ++i) {
            if (e[i].move) {
                if (i + 1 >= n || e[i + 1].move) continue;
                if (open) *out++ = first;
                first = e[i].p.toPoint();
                startList[starts++] = first;
                *out++ = first;
                open = true;
            } else {
                *out++ = e[i].p.toPoint();
            }
        }
        if (open) *out++ = first;
        for (std::size_t k = starts; k-- > 0;) *out++ = startList[k];
        all.resize(qsizetype(out - begin));
    }
    void ReplayInto(QPainterPath& path) const {
        for (const Element& x : e) {
            if (x.move)
                path.moveTo(x.p);
            else
                path.lineTo(x.p);
        }
    }
};

}  // namespace plat
