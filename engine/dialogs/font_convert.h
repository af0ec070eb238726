#pragma once
// Fonts of figures (60-byte font records in 0.1 mm) and the font dialog, which works on Qt
// fonts in screen pixels. Qt has nothing for several members of the record (width,
// escapement, character set, precisions, quality, pitch), so a conversion back starts from
// the record that went in and changes only what the user changed: looking at the font
// without touching it gives back the same 60 bytes.

#include "engine/objects/rectcom.h"
#include "platform/gditypes.h"

#include <QFont>
#include <optional>

class QWidget;

// The Qt font that shows a record whose heights are in device pixels.
QFont LogFontToQFont(const LOGFONTA& deviceFont);
// shown with what differs between chosen and LogFontToQFont(shown) put in: face, pixel
// height, weight, italic, underline, strike-out.
LOGFONTA QFontToLogFont(const QFont& chosen, const LOGFONTA& shown);

// The record with its width and height taken from 0.1 mm to screen pixels (at 100 %),
// and back.
LOGFONTA FontToDevice(const LOGFONTA& logical);
LOGFONTA FontToLogical(const LOGFONTA& device);

struct FigureFontChoice {
    LOGFONTA font;  // 0.1 mm
    plat::Colour color = 0;
};
// Runs the font dialog of the current prompts on a figure's font and text colour; none when
// cancelled. A height or width the user did not change keeps its exact logical value.
std::optional<FigureFontChoice> ChooseFigureFont(const LOGFONTA& logical, plat::Colour color, QWidget* parent);
