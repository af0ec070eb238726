// Draws the editor's own cursor images into resources/cursors/, and with a second directory
// the small bitmaps into resources/bitmaps/. Run it by hand after changing a drawing and
// commit the PNGs; the hotspots live in platform/ui/cursors.cpp and must keep pointing at
// the spot each drawing marks (given beside each drawing below).
//
//   cursorgen <cursor directory> [<bitmap directory>]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 32;

// Black strokes with a white rim, so the cursor shows on dark and light canvases alike.
void Outlined(QPainter& p, const QPainterPath& path, bool fillBlack) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fillBlack ? QBrush(Qt::black) : QBrush(Qt::white));
    p.drawPath(path);
}

QPainterPath ArrowHead(QPointF tip, double angleDeg, double len = 5.0, double halfWidth = 3.5) {
    const double a = angleDeg * M_PI / 180.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = tip - dir * len;
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(base + normal * halfWidth);
    path.lineTo(base - normal * halfWidth);
    path.closeSubpath();
    return path;
}

// Four-headed arrow around a hollow diamond; hotspot at the centre (15, 15).
void MoveResizer(QPainter& p) {
    QPainterPath lines;
    lines.moveTo(15.5, 3);
    lines.lineTo(15.5, 28);
    lines.moveTo(3, 15.5);
    lines.lineTo(28, 15.5);
    Outlined(p, lines, false);
    for (auto [x, y, a] : {std::tuple{15.5, 1.5, -90.0}, {15.5, 29.5, 90.0}, {1.5, 15.5, 180.0}, {29.5, 15.5, 0.0}})
        Outlined(p, ArrowHead({x, y}, a), true);
    QPainterPath diamond;
    diamond.moveTo(15.5, 11);
    diamond.lineTo(20, 15.5);
    diamond.lineTo(15.5, 20);
    diamond.lineTo(11, 15.5);
    diamond.closeSubpath();
    Outlined(p, diamond, false);
}

// A target: ring with a filled centre and four short ticks; hotspot at the centre (15, 15).
void MoveHandler(QPainter& p) {
    QPainterPath ring;
    ring.addEllipse(QPointF(15.5, 15.5), 8, 8);
    Outlined(p, ring, false);
    QPainterPath ticks;
    ticks.moveTo(15.5, 2);
    ticks.lineTo(15.5, 9);
    ticks.moveTo(15.5, 22);
    ticks.lineTo(15.5, 29);
    ticks.moveTo(2, 15.5);
    ticks.lineTo(9, 15.5);
    ticks.moveTo(22, 15.5);
    ticks.lineTo(29, 15.5);
    Outlined(p, ticks, false);
    QPainterPath dot;
    dot.addEllipse(QPointF(15.5, 15.5), 2.2, 2.2);
    Outlined(p, dot, true);
}

// A hand pointing up; hotspot at the fingertip (10, 1).
void Hand(QPainter& p) {
    QPainterPath hand;
    hand.moveTo(8, 4);
    hand.cubicTo(8, 0.5, 12.5, 0.5, 12.5, 4);
    hand.lineTo(12.5, 13);
    hand.cubicTo(12.5, 10.5, 16.5, 10.5, 16.5, 13);
    hand.cubicTo(16.5, 10.5, 20.5, 10.5, 20.5, 14);
    hand.cubicTo(20.5, 11.5, 24.5, 11.5, 24.5, 15);
    hand.lineTo(24.5, 22);
    hand.cubicTo(24.5, 26, 22, 29, 18, 29);
    hand.lineTo(13, 29);
    hand.cubicTo(10, 29, 8.5, 27, 7, 25);
    hand.lineTo(3, 18.5);
    hand.cubicTo(1.5, 16, 4.5, 14, 6.5, 16);
    hand.lineTo(8, 17.5);
    hand.closeSubpath();
    Outlined(p, hand, false);
    QPainterPath creases;
    creases.moveTo(12.5, 13);
    creases.lineTo(12.5, 19);
    creases.moveTo(16.5, 13);
    creases.lineTo(16.5, 19);
    creases.moveTo(20.5, 14);
    creases.lineTo(20.5, 19);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(creases);
}

// Three quarters of a circle ending in an arrowhead; hotspot at the centre (15, 15).
void Rotate(QPainter& p) {
    QPainterPath arc;
    const QRectF box(5.5, 5.5, 20, 20);
    arc.arcMoveTo(box, 90);
    arc.arcTo(box, 90, 270);
    Outlined(p, arc, false);
    // Qt's arcs run counter-clockwise from three o'clock, so this one starts at twelve and
    // ends at three o'clock heading up; the head points on along that way.
    Outlined(p, ArrowHead(QPointF(25.5, 10.5), -90, 6, 4.5), true);
    QPainterPath centre;
    centre.addEllipse(QPointF(15.5, 15.5), 1.8, 1.8);
    Outlined(p, centre, true);
}

// An I-beam with a small frame beside it; hotspot at the middle of the beam (8, 15).
void TextBox(QPainter& p) {
    QPainterPath beam;
    beam.moveTo(5, 4);
    beam.cubicTo(7, 4, 8.5, 5, 8.5, 6.5);
    beam.cubicTo(8.5, 5, 10, 4, 12, 4);
    beam.moveTo(8.5, 6.5);
    beam.lineTo(8.5, 24.5);
    beam.moveTo(5, 27);
    beam.cubicTo(7, 27, 8.5, 26, 8.5, 24.5);
    beam.cubicTo(8.5, 26, 10, 27, 12, 27);
    beam.moveTo(6, 15.5);
    beam.lineTo(11, 15.5);
    Outlined(p, beam, false);
    QPainterPath frame;
    frame.addRect(QRectF(16.5, 18.5, 12, 9));
    Outlined(p, frame, false);
    QPainterPath lines;
    lines.moveTo(19, 21.5);
    lines.lineTo(26, 21.5);
    lines.moveTo(19, 24.5);
    lines.lineTo(24, 24.5);
    p.setPen(QPen(Qt::black, 1.0));
    p.drawPath(lines);
}

// The push button of a kind-2 adjuster, 9 x 9 so that it covers exactly the square in which
// a press hits it: a raised grey face with a small black triangle whose middle is the
// centre pixel (4, 4). Drawn pixel by pixel, as it is copied unscaled.
QImage AdjusterButton() {
    QImage image(9, 9, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    for (int i = 0; i < 9; ++i) {
        image.setPixel(i, 0, qRgb(0, 0, 0));
        image.setPixel(i, 8, qRgb(0, 0, 0));
        image.setPixel(0, i, qRgb(0, 0, 0));
        image.setPixel(8, i, qRgb(0, 0, 0));
    }
    for (int i = 1; i < 8; ++i) {
        image.setPixel(i, 1, qRgb(0xFF, 0xFF, 0xFF));
        image.setPixel(1, i, qRgb(0xFF, 0xFF, 0xFF));
        image.setPixel(i, 7, qRgb(0x80, 0x80, 0x80));
        image.setPixel(7, i, qRgb(0x80, 0x80, 0x80));
    }
    for (int x = 2; x <= 6; ++x) image.setPixel(x, 3, qRgb(0, 0, 0));
    for (int x = 3; x <= 5; ++x) image.setPixel(x, 4, qRgb(0, 0, 0));
    image.setPixel(4, 5, qRgb(0, 0, 0));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: cursorgen <cursor directory> [<bitmap directory>]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char*, std::function<void(QPainter&)>> drawings[] = {
        {"moveresizer.png", MoveResizer}, {"movehandler.png", MoveHandler}, {"hand.png", Hand},
        {"rotate.png", Rotate},           {"textbox.png", TextBox},
    };
    for (const auto& [file, draw] : drawings) {
        QImage image(kSize, kSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(file);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cursorgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    if (argc == 3) {
        const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/adjbutton.png");
        if (!AdjusterButton().save(path, "PNG")) {
            std::fprintf(stderr, "cursorgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
