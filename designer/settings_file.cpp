#include "designer/settings_file.h"

namespace ds {

void ApplySettingsFile(rt::FigureWindow& canvas, const QString& programDir) {
    (void)programDir;
    const CanvasSettings s;
    canvas.SetDisplayScale(s.displayScale);
    canvas.SetBackColor(s.backColor);
    canvas.SetBorder(s.border);
    canvas.SetAllowScroll(s.allowScroll);
    canvas.SetAllowPopupMenu(s.allowPopupMenu);
    canvas.SetAllowTextEdit(s.allowTextEdit);
}

}  // namespace ds
