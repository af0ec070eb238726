#pragma once
// The canvas settings kept in "efl.ini" beside the program.

#include "runtime/figure_window.h"

#include <QString>

namespace ds {

// The values the program ships in its "efl.ini": white background, border 3, scroll bars,
// in-place text editing and the popup menu on, 100 %.
struct CanvasSettings {
    std::uint32_t backColor = 0xFFFFFF;
    std::int32_t border = 3;
    bool allowScroll = true;
    std::int32_t displayScale = 100;
    bool allowPopupMenu = true;
    bool allowTextEdit = true;
};

// Reads "efl.ini" in programDir and applies it to the document canvas. Until the settings
// file is read, the canvas gets the shipped values, so it never starts black.
void ApplySettingsFile(rt::FigureWindow& canvas, const QString& programDir);

}  // namespace ds
