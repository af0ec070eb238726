// A clip region set after an unclipped drawing still clips: the painter's engine hands the
// clip it switched off to the next region, which must not stay off.
#include "platform/dc.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// A thick line through a triangle clip, optionally after a clipped line elsewhere and an
// unclipped fill; what lies outside the triangle must stay white.
QImage Draw(bool clippedThenUnclippedFirst) {
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    Dc dc(img);
    const Point first[3] = {{200, 10}, {290, 20}, {200, 40}};
    const Point second[3] = {{0, 100}, {150, 110}, {0, 130}};
    if (clippedThenUnclippedFirst) {
        dc.ExtSelectClipRgn(dc.LogicalPolygonRegion(first, 3, WINDING), RGN_AND);
        dc.SelectPen(Pen::Make(PS_SOLID, 6, 0x00C000));
        dc.MoveTo(200, 10);
        dc.LineTo(290, 30);
        dc.SelectClipRgn(std::nullopt);
        dc.SelectBrush(Brush::Solid(0x00C000));
        dc.BeginPath();
        dc.MoveTo(200, 200);
        dc.LineTo(280, 200);
        dc.LineTo(240, 280);
        dc.EndPath();
        dc.FillPath();
    }
    dc.ExtSelectClipRgn(dc.LogicalPolygonRegion(second, 3, WINDING), RGN_AND);
    dc.SelectPen(Pen::Make(PS_SOLID, 12, 0xC00000));
    dc.MoveTo(0, 115);
    dc.LineTo(200, 115);
    dc.SelectClipRgn(std::nullopt);
    return img.copy(QRect(0, 80, 200, 80));
}

TEST(DcClip, AClipSetAfterAnUnclippedDrawingStillClips) {
    const QImage alone = Draw(false);
    EXPECT_EQ(alone.pixel(180, 115 - 80) | 0xFF000000, 0xFFFFFFFFu);  // beyond the triangle's tip
    EXPECT_EQ(Draw(true), alone);
}

}  // namespace

namespace {

TEST(DcClip, AWideLineAfterAClipWasRemovedIsDrawn) {
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    {
        Dc dc(img);
        const Point triangle[3] = {{10, 10}, {90, 20}, {10, 40}};
        dc.ExtSelectClipRgn(dc.LogicalPolygonRegion(triangle, 3, WINDING), RGN_AND);
        dc.SelectPen(Pen::Make(PS_SOLID, 3, 0x00C000));
        dc.MoveTo(10, 20);
        dc.LineTo(90, 20);
        dc.SelectClipRgn(std::nullopt);
        dc.SelectPen(Pen::Make(PS_SOLID, 7, 0xC00000));
        dc.MoveTo(20, 100);
        dc.LineTo(100, 150);
        dc.LineTo(180, 100);
    }
    EXPECT_EQ(img.pixel(100, 150) | 0xFF000000, 0xFF0000C0u);
    EXPECT_EQ(img.pixel(60, 125) | 0xFF000000, 0xFF0000C0u);
}

}  // namespace
