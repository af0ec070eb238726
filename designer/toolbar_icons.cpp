/*
 * Draws every toolbar picture with QPainter calls on a transparent 20 by 20 pixmap, so no image
 * has to be loaded. ToolbarIcon picks one of two number tables, Draw or DrawAlignOrFlip, and hands
 * it to Paint, which prepares the pixmap, runs the table function once and wraps the result in an
 * icon. Shapes needed by more than one picture sit in small helpers above the tables. Each call of
 * Paint starts with a new painter, so pens and brushes left set by one picture never reach the
 * next.
 */
#include "designer/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ds {

namespace {

// The coordinates in the drawing functions are written out for a side of 20 and do not scale, so a
// change here alone would crop the pictures or leave a margin.
constexpr int kSize = 20;

// A white sheet with its top right corner cut by 4 pixels. QRectF::right() is x plus width, so
// QRectF(4, 2, 12, 16) gives the outline (4, 2), (12, 2), (16, 6), (16, 18), (4, 18). The
// rectangle has to be larger than 4 both ways or the outline crosses itself.
void Page(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    QPolygonF poly{{r.left(), r.top()}, {r.right() - 4, r.top()}, {r.right(), r.top() + 4},
                   {r.right(), r.bottom()}, {r.left(), r.bottom()}};
    p.drawPolygon(poly);
    // These two lines join the ends of the cut into a small triangle, the folded corner.
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

void Padlock(QPainter& p, bool open) {
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0
    // and 180 * 16 give the upper half of the ellipse.
    if (open)
        p.drawArc(QRectF(9, 2, 7, 9), 0, 180 * 16);
    else
        p.drawArc(QRectF(6, 2, 8, 10), 0, 180 * 16);
    // The closed shackle's box is centred on y 7, so its arc ends at (6, 7) and (14, 7), where the
    // legs take over down to the body.
    if (!open)
        p.drawLine(QPointF(6, 7), QPointF(6, 9));
    p.drawLine(QPointF(14, 7), QPointF(14, 9));
    if (open)
        p.drawLine(QPointF(16, 7), QPointF(16, 6));
    // The filled body comes last so that it covers the thick ends of the legs at y 9.
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(QRectF(4, 9, 12, 9));
}

// The two branches mirror each other, every x becoming 20 - x: the curve starts at (4, 15) in one
// and (16, 15) in the other. A change to one needs its mirror in the other.
void Arrow(QPainter& p, bool forward) {
    QPainterPath path;
    p.setPen(QPen(QColor(30, 90, 180), 2.2));
    // drawPath fills as well as strokes, so the curve needs an empty brush; the head then needs
    // the opposite, a brush and no pen.
    p.setBrush(Qt::NoBrush);
    if (forward) {
        path.moveTo(4, 15);
        path.cubicTo(4, 5, 14, 4, 15, 9);
        p.drawPath(path);
        p.setBrush(QColor(30, 90, 180));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{{11, 9}, {18, 8}, {16, 14}});
    } else {
        path.moveTo(16, 15);
        path.cubicTo(16, 5, 6, 4, 5, 9);
        p.drawPath(path);
        p.setBrush(QColor(30, 90, 180));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{{9, 9}, {2, 8}, {4, 14}});
    }
}

// The second bar covers the first where they overlap. In the group picture (4, 4) to (11, 10) and
// (9, 9) to (16, 16) share a corner of 2 by 1 pixels, which shows orange.
void Bars(QPainter& p, const QRectF& a, const QRectF& b) {
    p.setPen(QPen(QColor(40, 40, 120), 1));
    p.setBrush(QColor(120, 160, 230));
    p.drawRect(a);
    p.setBrush(QColor(230, 170, 90));
    p.drawRect(b);
}

// The line that aligned bars stand against; its callers keep it one pixel off the bars' common
// edge, such as x 3 for bars starting at x 4.
void Guide(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(from, to);
}

// A number without a case draws nothing, which leaves the pixmap transparent.
void Draw(QPainter& p, int image) {
    switch (image) {
    case 24:  // new
        Page(p, QRectF(4, 2, 12, 16));
        break;
    case 2:  // open
        p.setPen(QPen(QColor(130, 100, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF{{2, 5}, {7, 5}, {9, 7}, {17, 7}, {17, 16}, {2, 16}});
        // The front flap goes over the back and shares its bottom edge from (2, 16) to (17, 16);
        // the slant to the right makes the folder look open.
        p.setBrush(QColor(250, 225, 120));
        p.drawPolygon(QPolygonF{{4, 10}, {19, 10}, {17, 16}, {2, 16}});
        break;
    case 22:  // save
        p.setPen(QPen(QColor(20, 40, 100), 1));
        p.setBrush(QColor(50, 90, 180));
        p.drawRect(QRectF(3, 3, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(6, 11, 8, 6));
        break;
    case 6:  // copy
        Page(p, QRectF(2, 2, 10, 12));
        // Drawn second, so its white fill hides the part of the first sheet that lies behind it.
        Page(p, QRectF(8, 6, 10, 12));
        break;
    case 7:  // paste
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(190, 140, 70));
        p.drawRect(QRectF(3, 3, 11, 15));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(6, 2, 5, 3));
        Page(p, QRectF(9, 8, 9, 11));
        break;
    case 5:  // cut
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawLine(QPointF(6, 2), QPointF(13, 13));
        p.drawLine(QPointF(14, 2), QPointF(7, 13));
        // With an empty brush the handles stay rings, and the blade ends inside them remain
        // visible.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 30, 30), 1.8));
        p.drawEllipse(QRectF(3, 12, 5, 5));
        p.drawEllipse(QRectF(12, 12, 5, 5));
        break;
    case 16:  // delete
        p.setPen(QPen(QColor(210, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case 26:  // undo
        Arrow(p, false);
        break;
    case 27:  // redo
        Arrow(p, true);
        break;
    case 37:  // lock
        Padlock(p, false);
        break;
    case 38:  // unlock
        Padlock(p, true);
        break;
    case 34:  // group
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 17, 17));
        Bars(p, QRectF(4, 4, 7, 6), QRectF(9, 9, 7, 7));
        break;
    case 35:  // ungroup
        Bars(p, QRectF(2, 2, 7, 6), QRectF(11, 11, 7, 7));
        break;
    case 36: {  // font
        QFont f(QStringLiteral("Serif"));
        // A size in pixels keeps the letter in proportion to the 20 pixel picture; a size in
        // points would depend on the resolution.
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, kSize, 17), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRectF(3, 16, 14, 3), QColor(220, 30, 30));
        break;
    }
    case 20: {  // refresh
        p.setPen(QPen(QColor(30, 140, 60), 2));
        p.setBrush(Qt::NoBrush);
        // Starts at 30 degrees and runs 280 counter-clockwise to 310, leaving a gap of 80 degrees
        // on the right; the arrow head sits at the starting end.
        p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 280 * 16);
        p.setBrush(QColor(30, 140, 60));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{{12, 1}, {18, 5}, {12, 8}});
        break;
    }
    case 8:  // print
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 10, 6));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(2, 8, 16, 7));
        p.setBrush(Qt::white);
        // The printed sheet overlaps the body from y 13 to 15 and is drawn after it, so it seems
        // to come out in front.
        p.drawRect(QRectF(5, 13, 10, 5));
        break;
    case 1:  // align left
        Guide(p, {3, 2}, {3, 18});
        Bars(p, QRectF(4, 4, 12, 4), QRectF(4, 11, 7, 5));
        break;
    case 3:  // align top
        Guide(p, {2, 3}, {18, 3});
        Bars(p, QRectF(4, 4, 4, 12), QRectF(11, 4, 5, 7));
        break;
    case 4:  // align bottom
        Guide(p, {2, 17}, {18, 17});
        Bars(p, QRectF(4, 4, 4, 12), QRectF(11, 9, 5, 7));
        break;
    case 11:  // same width
        Bars(p, QRectF(3, 3, 14, 5), QRectF(3, 11, 14, 6));
        break;
    case 12:  // same height
        Bars(p, QRectF(3, 3, 5, 14), QRectF(11, 3, 6, 14));
        break;
    case 13:  // same size
        Bars(p, QRectF(2, 2, 8, 8), QRectF(10, 10, 8, 8));
        break;
    default:
        break;
    }
}

// Holds just the numbers that mean something else on the align toolbar. Another such number needs
// a case here and a place in the test in ToolbarIcon, or Draw would answer for it.
void DrawAlignOrFlip(QPainter& p, int image) {
    switch (image) {
    case 2:  // align right
        Guide(p, {17, 2}, {17, 18});
        Bars(p, QRectF(4, 4, 12, 4), QRectF(9, 11, 7, 5));
        break;
    case 5:  // flip vertically
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        p.setPen(QPen(QColor(40, 40, 120), 1));
        p.setBrush(QColor(120, 160, 230));
        // The lower triangle is the upper one mirrored at the dashed line, each y becoming 20 - y:
        // 2 turns into 18 and 8 into 12.
        p.drawPolygon(QPolygonF{{10, 2}, {16, 8}, {4, 8}});
        p.setBrush(QColor(230, 170, 90));
        p.drawPolygon(QPolygonF{{10, 18}, {16, 12}, {4, 12}});
        break;
    case 6:  // flip horizontally
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
        p.setPen(QPen(QColor(40, 40, 120), 1));
        p.setBrush(QColor(120, 160, 230));
        p.drawPolygon(QPolygonF{{2, 10}, {8, 4}, {8, 16}});
        p.setBrush(QColor(230, 170, 90));
        p.drawPolygon(QPolygonF{{18, 10}, {12, 4}, {12, 16}});
        break;
    default:
        break;
    }
}

QIcon Paint(void (*draw)(QPainter&, int), int image) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, image);
    // Drawing ends before the icon takes the pixmap, which should not be copied while a painter is
    // active on it.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon ToolbarIcon(int image) {
    // The standard toolbar and the align toolbar have image lists of their own; the numbers
    // 2 and 5 and 6 name an open folder and a cut and a copy in the first, a right alignment
    // and two flips in the second. The align toolbar asks with its numbers plus 1000.
    if (image >= 1000) {
        // 1005 becomes 5 and gives the vertical flip, while 1001 becomes 1 and gives the left
        // alignment from Draw; a plain 5 gives the scissors.
        const int own = image - 1000;
        if (own == 2 || own == 5 || own == 6)
            return Paint(&DrawAlignOrFlip, own);
        return Paint(&Draw, own);
    }
    return Paint(&Draw, image);
}

// The back of the folder from case 2 in the same colours, without the flap. It sets up its own
// painter because Paint works only at kSize.
QIcon CatalogueGroupIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(130, 100, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygonF{{1, 3}, {6, 3}, {8, 5}, {15, 5}, {15, 14}, {1, 14}});
    p.end();
    return QIcon(pixmap);
}

}  // namespace ds
