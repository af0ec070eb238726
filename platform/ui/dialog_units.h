#pragma once
// Dialog layouts are given in dialog units of their font. One horizontal unit is a quarter of
// the font's average character width, one vertical unit an eighth of its height; 宋体 9 at
// 96 dpi has the base units 6 x 12. Each coordinate is scaled on its own with MulDiv, so a
// control's right edge is x + cx mapped separately, exactly as the layouts were drawn.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace plat {

class DialogUnits {
public:
    constexpr DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}
    // The dialog font 宋体 9 at 96 dpi.
    static constexpr DialogUnits Standard() { return DialogUnits(6, 12); }

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

    int X(int du) const;
    int Y(int du) const;
    QPoint Point(int x, int y) const { return QPoint(X(x), Y(y)); }
    QSize Size(int cx, int cy) const { return QSize(X(cx), Y(cy)); }
    // A control placed at (x, y) with size (cx, cy), all in dialog units.
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

private:
    int baseX_;
    int baseY_;
};

// The font every dialog of the engine uses: 宋体 9 point.
QFont DialogFont();

}  // namespace plat
