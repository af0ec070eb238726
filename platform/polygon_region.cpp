#include "platform/polygon_region.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace plat {
namespace {

// One non-horizontal edge, stepped from scanline to scanline as an integer line is: x moves
// by m or m1 each scanline as the decision term says, which starts half a pixel on, so the
// first pixel inside a left edge and the first outside a right edge are the ones chosen.
struct Edge {
    std::int64_t x;
    std::int64_t d;
    std::int64_t m, m1;
    std::int64_t incr1, incr2;
    int top;   // the first scanline the edge crosses
    int last;  // the last one: the lower end's scanline is left to the edge below
    int index;
    bool down;  // drawn from its upper end to its lower one
};

Edge MakeEdge(QPoint from, QPoint to, int index) {
    Edge e{};
    e.down = from.y() < to.y();
    const QPoint top = e.down ? from : to, bottom = e.down ? to : from;
    const std::int64_t dy = std::int64_t{bottom.y()} - top.y();
    const std::int64_t dx = std::int64_t{bottom.x()} - top.x();
    e.x = top.x();
    e.m = dx / dy;  // truncated towards zero
    if (dx < 0) {
        e.m1 = e.m - 1;
        e.incr1 = -2 * dx + 2 * dy * e.m1;
        e.incr2 = -2 * dx + 2 * dy * e.m;
        e.d = 2 * e.m * dy - 2 * dx - 2 * dy;
    } else {
        e.m1 = e.m + 1;
        e.incr1 = 2 * dx - 2 * dy * e.m1;
        e.incr2 = 2 * dx - 2 * dy * e.m;
        e.d = -2 * e.m * dy + 2 * dx;
    }
    e.top = top.y();
    e.last = bottom.y() - 1;
    e.index = index;
    return e;
}

bool OneScanline(QPoint a, QPoint b) { return std::int64_t{a.y()} - b.y() == 1 || std::int64_t{b.y()} - a.y() == 1; }

// An edge that crosses one scanline is never stepped: its upper end's x is all it gives.
Edge ShortEdge(QPoint from, QPoint to) {
    Edge e{};
    const QPoint top = from.y() < to.y() ? from : to;
    e.x = top.x();
    e.top = e.last = top.y();
    return e;
}

inline void Step(Edge& e) {
    // Rightward edges step on at a positive term, leftward ones at zero already.
    if (e.m1 > 0 ? e.d > 0 : e.d >= 0) {
        e.x += e.m1;
        e.d += e.incr1;
    } else {
        e.x += e.m;
        e.d += e.incr2;
    }
}

struct Scratch {
    std::vector<Edge> edges;
    std::vector<std::uint32_t> byTop;  // edges by their first scanline
    std::vector<std::uint32_t> active, merged;
    std::vector<QPoint> crossings;  // where each scanline enters and leaves, in order
    std::vector<std::pair<int, int>> row;
    std::vector<std::int64_t> rowStart;  // the alternate rule's crossings, scanline by scanline
    std::vector<int> xs;
};

Scratch& ThreadScratch() {
    thread_local Scratch s;
    return s;
}

// What one huge polygon needed is not held for the small ones after it.
template <class T>
void Trim(std::vector<T>& v) {
    constexpr std::size_t kKeep = std::size_t{1} << 16;
    if (v.capacity() > kKeep) std::vector<T>().swap(v);
}

void TrimScratch(Scratch& s) {
    Trim(s.edges);
    Trim(s.byTop);
    Trim(s.active);
    Trim(s.merged);
    Trim(s.crossings);
    Trim(s.row);
    Trim(s.rowStart);
    Trim(s.xs);
}

// Where each scanline crosses into and out of the polygon, scanline by scanline from the
// top, left to right. The active edges are kept in the order Qt keeps them (new edges go in
// before those already there at the same x; a stable sort after each step), which decides
// which of two edges at the same x the winding rule takes as the boundary.
void Crossings(const QPoint* pts, std::size_t n, bool oddEven, Scratch& s) {
    s.edges.clear();
    s.crossings.clear();
    QPoint prev = pts[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const QPoint cur = pts[i];
        if (prev.y() != cur.y()) s.edges.push_back(MakeEdge(prev, cur, int(s.edges.size())));
        prev = cur;
    }
    if (s.edges.empty()) return;
    const std::vector<Edge>& edges = s.edges;
    s.byTop.resize(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) s.byTop[i] = std::uint32_t(i);
    // Within a scanline's new edges: by x, and at the same x the later edge first.
    std::sort(s.byTop.begin(), s.byTop.end(), [&edges](std::uint32_t a, std::uint32_t b) {
        const Edge &ea = edges[a], &eb = edges[b];
        if (ea.top != eb.top) return ea.top < eb.top;
        if (ea.x != eb.x) return ea.x < eb.x;
        return ea.index > eb.index;
    });

    std::vector<Edge>& e = s.edges;
    std::vector<std::uint32_t>& active = s.active;
    active.clear();
    std::size_t next = 0;
    int y = 0;
    while (true) {
        if (active.empty()) {
            // Nothing crosses the scanlines up to the next edge's top.
            if (next == s.byTop.size()) break;
            y = e[s.byTop[next]].top;
        }
        if (next < s.byTop.size() && e[s.byTop[next]].top == y) {
            std::size_t end = next;
            while (end < s.byTop.size() && e[s.byTop[end]].top == y) ++end;
            s.merged.clear();
            std::size_t a = 0;
            for (std::size_t k = next; k < end; ++k) {
                const std::uint32_t incoming = s.byTop[k];
                while (a < active.size() && e[active[a]].x < e[incoming].x) s.merged.push_back(active[a++]);
                s.merged.push_back(incoming);
            }
            while (a < active.size()) s.merged.push_back(active[a++]);
            active.swap(s.merged);
            next = end;
        }

        if (oddEven) {
            for (const std::uint32_t i : active) s.crossings.emplace_back(int(e[i].x), y);
        } else {
            // The edges where the winding number turns from zero and back to it.
            bool inside = false;
            int winding = 0;
            for (const std::uint32_t i : active) {
                winding += e[i].down ? 1 : -1;
                if ((winding == 0) == inside) {
                    s.crossings.emplace_back(int(e[i].x), y);
                    inside = !inside;
                }
            }
        }

        std::size_t kept = 0;
        for (const std::uint32_t i : active) {
            if (e[i].last == y) continue;
            Step(e[i]);
            active[kept++] = i;
        }
        active.resize(kept);
        // Crossed edges swap places; the order is otherwise kept.
        for (std::size_t k = 1; k < active.size(); ++k) {
            const std::uint32_t moving = active[k];
            std::size_t j = k;
            while (j > 0 && e[active[j - 1]].x > e[moving].x) {
                active[j] = active[j - 1];
                --j;
            }
            active[j] = moving;
        }
        ++y;
    }
}

// Crossings in pairs as rectangles, as Qt lists them. Each scanline's pairs become its
// spans, those that touch joined; a scanline whose spans repeat the row above exactly
// lengthens that row's rectangles. Qt reads the crossings in blocks of 100 pairs, and when
// the count is a whole number of blocks it ends a row at every block's end.
class RectBuilder {
public:
    static constexpr std::size_t kPairsPerBlock = 100;

    RectBuilder(std::vector<QRect>& out, std::size_t crossings, std::vector<std::pair<int, int>>& row)
        : out_(out), row_(row), first_(out.size()), lastRow_(out.size()),
          wholeBlocks_(crossings % (2 * kPairsPerBlock) == 0) {
        row_.clear();
    }
    // Pair k of all, on scanline y; `rowEnds` when the next pair is on another scanline or
    // there is none.
    void Pair(std::size_t k, int x1, int x2, int y, bool rowEnds) {
        if (x2 != x1) {
            if (!row_.empty() && row_.back().second == x1)
                row_.back().second = x2;
            else
                row_.emplace_back(x1, x2);
        }
        if (row_.empty()) return;
        if (rowEnds || (wholeBlocks_ && k % kPairsPerBlock == kPairsPerBlock - 1)) {
            Flush(y);
            row_.clear();
        }
    }
    // A scanline of one pair, as Pair(k, x1, x2, y, true) takes it: most scanlines of a
    // figure's outline are one span.
    void OnlyPair(int x1, int x2, int y) {
        if (x1 == x2) return;
        const std::size_t n = out_.size();
        if (n - lastRow_ == 1 && n > first_ && !(extending_ && extendTo_ + 1 != y) &&
            (extending_ || out_[lastRow_].top() + 1 == y) && out_[lastRow_].left() == x1 &&
            out_[lastRow_].right() == x2 - 1) {
            extendTo_ = y;
            extending_ = true;
            return;
        }
        Lengthen();
        lastRow_ = n;
        out_.emplace_back(x1, y, x2 - x1, 1);
        extending_ = false;
    }
    void Finish() { Lengthen(); }

private:
    void Lengthen() {
        if (extending_)
            for (std::size_t i = lastRow_; i < out_.size(); ++i) out_[i].setBottom(extendTo_);
    }
    void Flush(int y) {
        bool same = out_.size() - lastRow_ == row_.size() && out_.size() > first_ &&
                    !(extending_ && extendTo_ + 1 != y) && (extending_ || out_[lastRow_].top() + 1 == y);
        for (std::size_t i = 0; same && i < row_.size(); ++i)
            same = out_[lastRow_ + i].left() == row_[i].first && out_[lastRow_ + i].right() == row_[i].second - 1;
        if (same) {
            extendTo_ = y;
            extending_ = true;
            return;
        }
        Lengthen();
        lastRow_ = out_.size();
        for (const auto& [x1, x2] : row_) out_.emplace_back(x1, y, x2 - x1, 1);
        extending_ = false;
    }

    std::vector<QRect>& out_;
    std::vector<std::pair<int, int>>& row_;
    const std::size_t first_;
    std::size_t lastRow_;  // where the row before starts in out_
    const bool wholeBlocks_;
    int extendTo_ = 0;
    bool extending_ = false;
};

void CrossingsToRects(const std::vector<QPoint>& c, std::vector<QRect>& out, Scratch& s) {
    const std::size_t n = c.size(), pairs = n / 2;
    RectBuilder rects(out, n, s.row);
    for (std::size_t k = 0; k < pairs; ++k) {
        const QPoint a = c[2 * k], b = c[2 * k + 1];
        const bool rowEnds = 2 * k + 2 >= n || c[2 * k + 2].y() != a.y();
        rects.Pair(k, a.x(), b.x(), a.y(), rowEnds);
    }
    rects.Finish();
}

// The alternate rule needs no edge order, only each scanline's crossings sorted: every edge
// is stepped down its own scanlines into theirs. A closed polygon crosses every scanline an
// even number of times, so the pairs never straddle two.
void AlternateRects(const QPoint* pts, std::size_t n, std::vector<QRect>& out, Scratch& s) {
    s.edges.clear();
    int yMin = 0, yMax = -1;
    QPoint prev = pts[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const QPoint cur = pts[i];
        if (prev.y() != cur.y()) {
            const Edge e = OneScanline(prev, cur) ? ShortEdge(prev, cur) : MakeEdge(prev, cur, int(s.edges.size()));
            if (s.edges.empty() || e.top < yMin) yMin = e.top;
            if (s.edges.empty() || e.last > yMax) yMax = e.last;
            s.edges.push_back(e);
        }
        prev = cur;
    }
    if (s.edges.empty()) return;
    // Every scanline from the top to the bottom is crossed at least twice, so the table of
    // scanlines is never larger than the crossings themselves.
    const std::size_t rows = std::size_t(std::int64_t{yMax} - yMin + 1);
    s.rowStart.assign(rows + 1, 0);
    for (const Edge& e : s.edges) {
        ++s.rowStart[std::size_t(std::int64_t{e.top} - yMin)];
        --s.rowStart[std::size_t(std::int64_t{e.last} - yMin + 1)];
    }
    // Crossings per scanline, then where each scanline's begin.
    std::int64_t active = 0, total = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        active += s.rowStart[r];
        s.rowStart[r] = total;
        total += active;
    }
    s.rowStart[rows] = total;
    s.xs.resize(std::size_t(total));
    // rowStart[r] counts up as scanline r fills, and ends where scanline r + 1 begins.
    for (Edge& e : s.edges) {
        std::size_t r = std::size_t(std::int64_t{e.top} - yMin);
        if (e.last == e.top) {  // most edges of a flattened curve cross one scanline
            s.xs[std::size_t(s.rowStart[r]++)] = int(e.x);
            continue;
        }
        for (int y = e.top;; ++y, ++r) {
            s.xs[std::size_t(s.rowStart[r]++)] = int(e.x);
            if (y == e.last) break;
            Step(e);
        }
    }
    RectBuilder rects(out, std::size_t(total), s.row);
    std::size_t k = 0;
    std::int64_t begin = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int64_t end = s.rowStart[r];
        int* x = s.xs.data() + begin;
        const int count = int(end - begin);
        if (count == 2) {
            const int y = int(std::int64_t{yMin} + std::int64_t(r));
            rects.OnlyPair(std::min(x[0], x[1]), std::max(x[0], x[1]), y);
            ++k;
            begin = end;
            continue;
        }
        for (int i = 1; i < count; ++i) {
            const int v = x[i];
            int j = i;
            for (; j > 0 && x[j - 1] > v; --j) x[j] = x[j - 1];
            x[j] = v;
        }
        const int y = int(std::int64_t{yMin} + std::int64_t(r));
        for (int i = 0; i + 1 < count; i += 2, ++k) rects.Pair(k, x[i], x[i + 1], y, i + 2 >= count);
        begin = end;
    }
    rects.Finish();
}

// Four corners of a rectangle along the axes (a fifth repeating the first allowed): Qt
// makes these one rectangle at once.
bool AxisRectangle(const QPoint* p, std::size_t n, QRect& r) {
    if (!(n == 4 || (n == 5 && p[4] == p[0]))) return false;
    const bool across = p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x();
    const bool along = p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y();
    if (!across && !along) return false;
    const int x = std::min(p[0].x(), p[2].x()), y = std::min(p[0].y(), p[2].y());
    r = QRect(x, y, std::max(p[0].x(), p[2].x()) - x, std::max(p[0].y(), p[2].y()) - y);
    return true;
}

}  // namespace

void PolygonToRects(const QPoint* pts, std::size_t n, bool oddEven, std::vector<QRect>& out) {
    if (!pts || n < 3) return;
    QRect box;
    if (AxisRectangle(pts, n, box)) {
        if (!box.isEmpty()) out.push_back(box);
        return;
    }
    Scratch& s = ThreadScratch();
    if (oddEven) {
        AlternateRects(pts, n, out, s);
    } else {
        Crossings(pts, n, oddEven, s);
        CrossingsToRects(s.crossings, out, s);
    }
    TrimScratch(s);
}

QRegion PolygonToRegion(const QPoint* pts, std::size_t n, bool oddEven) {
    thread_local std::vector<QRect> rects;
    rects.clear();
    PolygonToRects(pts, n, oddEven, rects);
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    Trim(rects);
    return region;
}

}  // namespace plat
