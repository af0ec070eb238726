/*
 * Works out where a picture lands in its destination and at what size it is rendered, using plain
 * arithmetic and no drawing. Stretching returns at once; the two fitting modes compute their own
 * size and then continue as tiling or centring, while the others apply the zoom. The plan is
 * written only when the answer is true.
 */
#include "engine/objects/picture.h"

#include "platform/numbers.h"

#include <algorithm>

namespace {

// Zero means no zoom. The floor of 1 keeps a tiny picture visible: 3 pixels at 100 per mille would
// otherwise vanish.
std::int32_t Zoomed(std::int32_t natural, std::int32_t zoom) {
    std::int32_t v = zoom != 0 ? plat::MulDiv(natural, zoom, 1000) : natural;
    return std::max(v, 1);
}

}  // namespace

bool PlanPicture(std::int32_t placement, QSize natural, QSize dest, std::int32_t zoomX, std::int32_t zoomY,
                 const QRect* clip, PicturePlan* plan) {
    if (natural.width() < 1 || natural.height() < 1 || dest.width() < 1 || dest.height() < 1) return false;
    const int dw = dest.width();
    const int dh = dest.height();
    int w = 0;
    int h = 0;
    switch (placement) {
    case PP_STRETCH:
        *plan = PicturePlan{dest, QPoint(0, 0), QRect(QPoint(0, 0), dest), false};
        return true;
    case PP_FIT_TILE:
    case PP_FIT_CENTRE: {
        // Fitting works on the natural size alone: the zoom is already in the destination.
        const double f = std::min(static_cast<double>(dw) / natural.width(),
                                  static_cast<double>(dh) / natural.height());
        // The smaller ratio fits both sides: 200 by 100 into 100 by 100 gives a factor of 0.5 and
        // 100 by 50. Truncation can bring a very thin side to 0, which is refused below.
        w = plat::TruncToInt(natural.width() * f);
        h = plat::TruncToInt(natural.height() * f);
        placement = placement == PP_FIT_TILE ? PP_TILE : PP_MIDDLE;
        break;
    }
    default:
        if (placement < PP_TOP_LEFT || placement > PP_TILE) return false;
        w = Zoomed(natural.width(), zoomX);
        h = Zoomed(natural.height(), zoomY);
        break;
    }
    if (w < 1 || h < 1) return false;

    if (placement == PP_TILE) {
        QRect area(0, 0, dw, dh);
        if (clip) area &= *clip;
        if (area.isEmpty()) return false;
        // Only whole tiles that meet the clip are drawn, each cut to the destination.
        const int left = area.left() / w * w;
        // Rounding down to a tile edge is right because the area lies inside the destination and
        // is never negative. With tiles 30 wide, a clip from 70 to 99 starts at 60; its right edge
        // rounds up to 120 and is cut to a destination width of 100.
        const int top = area.top() / h * h;
        const int right = std::min<std::int64_t>((static_cast<std::int64_t>(area.right()) / w + 1) * w, dw);
        const int bottom = std::min<std::int64_t>((static_cast<std::int64_t>(area.bottom()) / h + 1) * h, dh);
        *plan = PicturePlan{QSize(w, h), QPoint(0, 0), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), true};
        return true;
    }

    // A picture larger than the destination is cut, not shrunk. Its offset is then 0 for any
    // anchor, so its top-left part shows.
    const int cw = std::min(w, dw);
    const int ch = std::min(h, dh);
    // Placements 1 to 9 number a three by three grid row by row: 6 gives column 2 and row 1, the
    // right of the middle row.
    const int column = (placement - 1) % 3;
    const int row = (placement - 1) / 3;
    const int ax = column == 0 ? 0 : column == 1 ? (dw - cw) / 2 : dw - cw;
    const int ay = row == 0 ? 0 : row == 1 ? (dh - ch) / 2 : dh - ch;
    *plan = PicturePlan{QSize(w, h), QPoint(ax, ay), QRect(ax, ay, cw, ch), false};
    return true;
}
