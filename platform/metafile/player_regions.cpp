// The player's regions: rectangles made device regions, the clip region, and regions filled,
// framed and inverted.

#include "platform/metafile/player.h"

#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace plat::mf {

// ---------------------------------------------------------------- regions and clipping

QRegion Player::DeviceRegion(const std::vector<QRectF>& rects, const QTransform& m) {
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    // With no rotation or shear a rectangle stays a rectangle and can be rounded to whole pixels;
    // otherwise it has to be kept as a polygon.
    const bool straight = m.m12() == 0 && m.m21() == 0;
    for (const QRectF& r : rects) {
        if (straight) {
            const QRectF d = m.mapRect(r.normalized());
            if (!SaneDevice(d)) continue;
            // QRect takes inclusive corners, hence the minus one: edges at 10 and 20 give pixels
            // 10 to 19, and a neighbour that starts at 20 neither overlaps nor leaves a gap.
            const QRect dr = QRect(QPoint(int(std::lround(d.left())), int(std::lround(d.top()))),
                                   QPoint(int(std::lround(d.right())) - 1, int(std::lround(d.bottom())) - 1))
                                 .intersected(limit_);
            if (!dr.isEmpty()) parts.emplace_back(dr);
        } else {
            const QPolygonF poly = m.map(QPolygonF(r.normalized()));
            if (!SaneDevice(poly.boundingRect())) continue;
            const QPolygon clipped = Dc::ClipPolygon(poly.toPolygon(), limit_);
            if (clipped.size() >= 3) parts.emplace_back(clipped, Qt::OddEvenFill);
        }
    }
    Spend(double(parts.size()) * 64);
    // Pairwise, so n rectangles cost n log n rather than n squared.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].united(parts[i + 1]));
        // An odd region is carried into the next round so that none is lost: 5 parts become 3,
        // then 2, then 1.
        if (parts.size() % 2) next.push_back(parts.back());
        parts.swap(next);
        Spend(double(parts.size()) * 64);
    }
    return parts.empty() ? QRegion() : parts[0];
}

QRegion Player::LogicalRegion(const std::vector<QRectF>& rects) {
    if (!Valid()) return QRegion();
    return DeviceRegion(rects, T());
}

void Player::CombineClip(const QRegion& r, int op) {
    if (!painter_) return;
    Spend(double(r.rectCount() + (st_.clip ? st_.clip->rectCount() : 0)) * 8);
    if (op == RGN_COPY) {
        st_.clip = r;
    } else {
        // An unset clip stands for the whole of limit_, so a first exclusion cuts its hole out of
        // that rectangle.
        const QRegion base = st_.clip ? *st_.clip : QRegion(limit_);
        st_.clip = Dc::CombineRegions(base, r, op);
    }
    clipDirty_ = true;
}

void Player::ClipRect(const QRectF& logical, bool exclude) {
    if (!painter_ || !Valid()) return;
    CombineClip(DeviceRegion({logical}, T()), exclude ? RGN_DIFF : RGN_AND);
}

void Player::OffsetClip(double dx, double dy) {
    if (!st_.clip || !Valid()) return;
    const QTransform& t = T();
    // Subtracting the mapped origin drops the transform's translation and leaves a pure distance:
    // at scale 2 and translation 100, an offset of 5 gives 110 - 100 = 10.
    const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
    if (!SaneDevice(QRectF(d, QSizeF(0, 0)))) return;
    st_.clip = st_.clip->translated(int(std::lround(d.x())), int(std::lround(d.y())));
    clipDirty_ = true;
}

void Player::FillRegion(const QRegion& r, const MfBrush& b) {
    QPainterPath p;
    p.addRegion(r);
    const int fill = st_.fillMode;
    // The fill must not depend on the mode the metafile has set, so it is swapped for this one
    // call and put back.
    st_.fillMode = WINDING;
    FillDev(p, b);
    st_.fillMode = fill;
}

void Player::FrameRegion(const QRegion& r, const MfBrush& b, double w, double h) {
    if (!Valid()) return;
    const QTransform& t = T();
    const int dw = std::clamp(int(std::lround(std::abs(w * t.m11()))), 1, 1024);
    const int dh = std::clamp(int(std::lround(std::abs(h * t.m22()))), 1, 1024);
    // A pixel is inner when the region also covers the pixels dw to either side and dh above and
    // below. For pixels 0 to 9 and dw 2, the shifted copies leave 2 to 7, so the frame is 0, 1, 8
    // and 9.
    const QRegion inner = r.intersected(r.translated(dw, 0)).intersected(r.translated(-dw, 0)).intersected(r.translated(0, dh)).intersected(r.translated(0, -dh));
    FillRegion(r.subtracted(inner), b);
}

void Player::InvertRegion(const QRegion& r) {
    const int rop = st_.rop2;
    // FillRegion draws with the state's raster operation, so it is replaced for the fill and then
    // restored for later records.
    st_.rop2 = 6;
    FillRegion(r, MfBrush{});
    st_.rop2 = rop;
}

}  // namespace plat::mf
