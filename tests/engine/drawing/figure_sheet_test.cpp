// A labelled sheet of all 110 predefined figures, for looking at the shapes.
//
//   OSTRAND_FIGURE_SHEET=build/figures.png build/tests/engine_tests --gtest_filter='FigureSheet.*'
//
// PROVISIONAL: the walker below is a stand-in until the drawing-program interpreter
// (RunDrawProgram) exists. It knows just enough of each action to show the outline:
// arcs go through QPainterPath instead of the engine's Bezier construction, rotation and
// the angle arguments are ignored, and the figure's texts are not drawn. Replace it with
// the real interpreter on a QImage-backed device context once that lands.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/drawing/predefined.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

namespace {

class ProvisionalWalker {
public:
    ProvisionalWalker(const PredefinedFigure& figure, const QRectF& rect) : rect_(rect) {
        const std::span<const std::uint8_t> bytes = PredefinedProgramBytes(figure);
        std::size_t offset = 0;
        DrawActionView a;
        while (ReadDrawAction(bytes.data(), bytes.size(), &offset, &a) && a.code != DA_NONE)
            actions_.push_back(a);
    }

    // Actions [first, first + count) into one path, starting from the current point the
    // earlier actions leave; count < 0 runs to the end.
    QPainterPath Run(int first = 0, int count = -1) {
        QPainterPath path;
        cp_ = QPointF(0, 0);
        const int last = count < 0 ? static_cast<int>(actions_.size()) : first + count;
        for (int i = 0; i < static_cast<int>(actions_.size()) && i < last; ++i) {
            if (i == first)
                path.moveTo(Dev(cp_));
            Step(actions_[i], i >= first ? &path : nullptr);
        }
        return path;
    }

    std::vector<QRectF> boxes;
    struct Arrow {
        QPointF from, to;
        int ends;
    };
    std::vector<Arrow> arrows;
    struct Text {
        QPointF at;
        int h, v, index;
    };
    std::vector<Text> texts;

private:
    // Program units to sheet pixels; the current point is kept in program units.
    QPointF Dev(QPointF p) const {
        return {rect_.left() + p.x() * rect_.width() / DRAW_COORD_MAX, rect_.top() + p.y() * rect_.height() / DRAW_COORD_MAX};
    }
    static QPointF P(const std::uint16_t* a) { return {double(a[0]), double(a[1])}; }
    QPointF Target(const std::uint16_t* a) const { return a[0] == DRAW_MEMORY_POINT ? memory_[a[1] % 10] : P(a); }
    static QRectF R(const std::uint16_t* a) { return QRectF(P(a), P(a + 2)).normalized(); }
    QRectF DevR(const std::uint16_t* a) const { return QRectF(Dev(P(a)), Dev(P(a + 2))).normalized(); }
    static QPointF Towards(const QRectF& r, QPointF a) {
        const QPointF c = r.center();
        const double rx = r.width() / 2, ry = r.height() / 2;
        const double dx = a.x() - c.x(), dy = a.y() - c.y();
        if ((dx == 0 && dy == 0) || rx == 0 || ry == 0)
            return c;
        const double t = 1.0 / std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        return {c.x() + dx * t, c.y() + dy * t};
    }
    // Qt's angle of a point of the ellipse inscribed in r, in degrees, counter-clockwise on screen.
    static double Angle(const QRectF& r, QPointF p) {
        const QPointF c = r.center();
        return std::atan2(-(p.y() - c.y()) / (r.height() / 2), (p.x() - c.x()) / (r.width() / 2)) * 180.0 / M_PI;
    }
    static double Sweep(double from, double to, bool ccw) {
        double s = std::fmod(ccw ? to - from : from - to, 360.0);
        if (s <= 1e-9)
            s += 360.0;
        return ccw ? s : -s;
    }
    int Corner(std::uint16_t r) const {
        const int w = static_cast<int>(rect_.width()), h = static_cast<int>(rect_.height());
        const int a = plat::MulDiv(r, w, DRAW_COORD_MAX), b = plat::MulDiv(r, h, DRAW_COORD_MAX);
        return a < b ? a : b;
    }
    void Polygon(QPainterPath* path, const std::vector<QPointF>& pts) {
        path->moveTo(pts[0]);
        for (std::size_t i = 1; i < pts.size(); ++i)
            path->lineTo(pts[i]);
        path->closeSubpath();
    }
    void ArcShape(QPainterPath* path, const std::uint16_t* a, int code) {
        const QRectF r = R(a);
        const QPointF s = Towards(r, {double(a[4]), double(a[5])});
        const QPointF e = Towards(r, {double(a[6]), double(a[7])});
        const QRectF dr = DevR(a);
        const double t0 = Angle(r, s);
        const double sweep = Sweep(t0, Angle(r, e), true);
        if (code == DA_PIE)
            path->moveTo(dr.center());
        else
            path->arcMoveTo(dr, t0);
        path->arcTo(dr, t0, sweep);
        if (code != DA_ARC)
            path->closeSubpath();
    }

    void Step(const DrawActionView& v, QPainterPath* path) {
        const std::uint16_t* a = v.args;
        QPointF next = cp_;
        switch (v.code) {
        case DA_LINE:
            if (path) {
                path->moveTo(Dev(P(a)));
                path->lineTo(Dev(P(a + 2)));
            }
            next = {0, 0};
            break;
        case DA_ARROWLINE:
            if (path)
                arrows.push_back({Dev(P(a)), Dev(P(a + 2)), a[4]});
            next = {0, 0};
            break;
        case DA_MOVETO:
            next = Target(a);
            if (path)
                path->moveTo(Dev(next));
            break;
        case DA_LINETO:
        case DA_LINETOMOVE:
            next = Target(a);
            if (path)
                path->lineTo(Dev(next));
            break;
        case DA_HLINETO:
            next = {Target(a).x(), cp_.y()};
            if (path)
                path->lineTo(Dev(next));
            break;
        case DA_VLINETO:
            next = {cp_.x(), Target(a).y()};
            if (path)
                path->lineTo(Dev(next));
            break;
        case DA_BEZIER:
        case DA_BEZIERMOVE:
            next = P(a + 4);
            if (path)
                path->cubicTo(Dev(P(a)), Dev(P(a + 2)), Dev(next));
            break;
        case DA_ELLIPSE:
            if (path)
                path->addEllipse(DevR(a));
            next = {0, 0};
            break;
        case DA_RECT:
            if (path)
                path->addRect(DevR(a));
            next = {0, 0};
            break;
        case DA_ROUNDRECT:
            if (path) {
                const QRectF r = DevR(a);
                const double c = std::min({double(Corner(a[4])), r.width() / 2, r.height() / 2});
                path->addRoundedRect(r, c, c);
            }
            next = {0, 0};
            break;
        case DA_OCTAGON:
        case DA_CROSS:
            if (path) {
                const QRectF r = DevR(a);
                const double c = std::min({double(Corner(a[4])), r.width() / 2, r.height() / 2});
                const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
                if (v.code == DA_OCTAGON)
                    Polygon(path, {{l + c, t}, {rr - c, t}, {rr, t + c}, {rr, b - c}, {rr - c, b}, {l + c, b}, {l, b - c}, {l, t + c}});
                else
                    Polygon(path, {{l + c, t}, {rr - c, t}, {rr - c, t + c}, {rr, t + c}, {rr, b - c}, {rr - c, b - c},
                                   {rr - c, b}, {l + c, b}, {l + c, b - c}, {l, b - c}, {l, t + c}, {l + c, t + c}});
            }
            next = {0, 0};
            break;
        case DA_TEXTBOX:
            if (path)
                boxes.push_back(DevR(a));
            break;
        case DA_MOVETOARCPOINT:
        case DA_LINETOARCPOINT:
            next = Towards(R(a), P(a + 4));
            if (path) {
                if (v.code == DA_MOVETOARCPOINT)
                    path->moveTo(Dev(next));
                else
                    path->lineTo(Dev(next));
            }
            break;
        case DA_ARCTOCCW:
        case DA_ARCTOCW: {
            const QRectF r = R(a);
            next = Towards(r, P(a + 4));
            if (path)
                path->arcTo(DevR(a), Angle(r, cp_), Sweep(Angle(r, cp_), Angle(r, next), v.code == DA_ARCTOCCW));
            break;
        }
        case DA_ARC:
        case DA_PIE:
        case DA_CHORD:
            if (path)
                ArcShape(path, a, v.code);
            next = {0, 0};
            break;
        case DA_REMEMBERPOINT:
            memory_[a[0] % 10] = cp_;
            break;
        case DA_REMEMBERARCPOINT:
            memory_[a[6] % 10] = Towards(R(a), P(a + 4));
            break;
        case DA_OUTPUTTEXT:
            if (path)
                texts.push_back({Dev(P(a)), a[2], a[3], a[4]});
            break;
        default:
            break;
        }
        cp_ = next;
    }

    QRectF rect_;
    std::vector<DrawActionView> actions_;
    QPointF cp_;
    QPointF memory_[10];
};

void DrawArrowHead(QPainter& p, QPointF tip, QPointF from) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len == 0)
        return;
    const QPointF u = d / len, n(-u.y(), u.x());
    const QPointF base = tip - u * 9;
    p.drawPolygon(QPolygonF({tip, base + n * 4, base - n * 4}));
}

struct Shade {
    int kind, first, count;
    QColor colour;
};

TEST(FigureSheet, WritesTheSheetWhenAsked) {
    const QByteArray out = qgetenv("OSTRAND_FIGURE_SHEET");
    if (out.isEmpty())
        GTEST_SKIP() << "set OSTRAND_FIGURE_SHEET to a PNG path to write the sheet";

    const int cols = 10, cellW = 150, cellH = 128;
    const int rows = (PREDEFINED_FIGURE_COUNT + cols - 1) / cols;
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(12);
    p.setFont(font);

    const QColor fill(255, 244, 196), shade1(255, 214, 120), shade2(230, 180, 90);
    // Parts that the adjuster handlers paint with shading, to show the 3-D faces.
    const std::vector<Shade> shades = {
        {15, 5, 5, shade1}, {54, 5, 5, shade1}, {55, 5, 5, shade1}, {17, 7, 5, shade1}, {17, 12, 5, shade2},
        {18, 1, 5, shade1}, {18, 6, 5, shade2}, {18, 11, 5, shade1}, {18, 16, 5, shade2}, {19, 6, 4, shade2},
        {20, 1, 2, shade2},
    };

    for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
        const PredefinedFigure& f = g_predefinedFigures[i];
        const int cx = (i % cols) * cellW, cy = (i / cols) * cellH;
        p.setPen(QColor(225, 225, 225));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cx, cy, cellW - 1, cellH - 1);
        const QRectF rect(cx + 20, cy + 10, 110, 82);
        p.setPen(QPen(QColor(235, 235, 235), 1, Qt::DotLine));
        p.drawRect(rect);

        ProvisionalWalker walker(f, rect);
        QPainterPath outline = walker.Run();
        outline.setFillRule(Qt::OddEvenFill);
        if (!(f.categoryFlags & (PF_OPENLINE | PF_CURVE)))
            p.fillPath(outline, fill);
        for (const Shade& s : shades) {
            if (s.kind == i + 1) {
                ProvisionalWalker part(f, rect);
                QPainterPath face = part.Run(s.first, s.count);
                face.setFillRule(Qt::OddEvenFill);
                p.fillPath(face, s.colour);
            }
        }
        p.setPen(QPen(Qt::black, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        for (const auto& a : walker.arrows) {
            p.setPen(QPen(Qt::black, 1.3));
            p.drawLine(a.from, a.to);
            p.setBrush(Qt::black);
            if (a.ends & 1)
                DrawArrowHead(p, a.from, a.to);
            if (a.ends & 2)
                DrawArrowHead(p, a.to, a.from);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(QPen(QColor(40, 90, 230), 1, Qt::DashLine));
        for (const QRectF& b : walker.boxes)
            p.drawRect(b);
        p.setPen(QColor(200, 0, 0));
        for (const auto& t : walker.texts) {
            const QString s = t.index == 0 ? QString::fromUtf8("是") : QString::fromUtf8("否");
            const QRectF r = p.fontMetrics().boundingRect(s);
            const double x = t.h == 1 ? t.at.x() : (t.h == 0 || t.h == 2) ? t.at.x() - r.width() / 2 : t.at.x() - r.width();
            const double y = t.v == 1 ? t.at.y() : (t.v == 0 || t.v == 2) ? t.at.y() - r.height() / 2 : t.at.y() - r.height();
            p.drawText(QRectF(x, y, r.width() + 2, r.height()), s);
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(cx, cy + 98, cellW, 26), Qt::AlignCenter,
                   QString::number(i + 1) + QStringLiteral(" ") + plat::GbkToQString(f.name));
    }
    p.end();
    ASSERT_TRUE(sheet.save(QString::fromLocal8Bit(out)));
}

}  // namespace
