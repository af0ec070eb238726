/*
 * Scales dialog units to pixels: at base 6 x 12, 98 across gives 147 and 14 down gives 21.
 */
#include "platform/ui/dialog_units.h"

#include "platform/numbers.h"

namespace plat {

int DialogUnits::X(int du) const { return MulDiv(du, baseX_, 4); }

int DialogUnits::Y(int du) const { return MulDiv(du, baseY_, 8); }

QFont DialogFont() {
    QFont f(QString::fromUtf8("宋体"));
    f.setPointSize(9);
    return f;
}

}  // namespace plat
