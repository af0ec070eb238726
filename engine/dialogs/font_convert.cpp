#include "engine/dialogs/font_convert.h"

#include "engine/drawing/geometry.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "platform/ui/prompts.h"

#include <algorithm>

QFont LogFontToQFont(const LOGFONTA& deviceFont) {
    // A device context resolves the record, so the mapping of faces and sizes is not repeated
    // here.
    plat::Dc dc;
    dc.SelectFont(ToDcFont(deviceFont));
    return dc.DeviceFont();
}

LOGFONTA QFontToLogFont(const QFont& chosen, const LOGFONTA& shown) {
    // The comparison is with the converted font, not the raw record, so a difference made by the
    // conversion itself does not count as a user's change.
    const QFont before = LogFontToQFont(shown);
    LOGFONTA f = shown;
    if (chosen.family() != before.family()) {
        // A face without a GBK name cannot be stored; the record keeps its own.
        if (const std::optional<std::string> gbk = plat::QStringToGbk(chosen.family()))
            SetLogFontFaceName(f, *gbk);
    }
    // A negative lfHeight means character height rather than cell height, so 16 pixels are stored
    // as -16. pixelSize() is -1 for a font sized in points, and such a font leaves the height
    // alone.
    if (chosen.pixelSize() > 0 && chosen.pixelSize() != before.pixelSize())
        f.lfHeight = -chosen.pixelSize();
    if (chosen.weight() != before.weight())
        f.lfWeight = std::clamp(static_cast<int>(chosen.weight()), 1, 1000);
    if (chosen.italic() != before.italic())
        f.lfItalic = chosen.italic() ? 1 : 0;
    if (chosen.underline() != before.underline())
        f.lfUnderline = chosen.underline() ? 1 : 0;
    if (chosen.strikeOut() != before.strikeOut())
        f.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    return f;
}

namespace {

// Both directions use the same mapping on a fresh context, so they undo each other except for
// rounding.
plat::Point MapFontSize(const LOGFONTA& f, bool toDevice) {
    plat::Dc dc;
    SetupLogicalMapping(dc);
    const plat::Point p{f.lfWidth, f.lfHeight};
    return toDevice ? dc.LPtoDP(p) : dc.DPtoLP(p);
}

}  // namespace

LOGFONTA FontToDevice(const LOGFONTA& logical) {
    LOGFONTA f = logical;
    const plat::Point p = MapFontSize(logical, true);
    f.lfWidth = p.x;
    f.lfHeight = p.y;
    return f;
}

LOGFONTA FontToLogical(const LOGFONTA& device) {
    LOGFONTA f = device;
    const plat::Point p = MapFontSize(device, false);
    f.lfWidth = p.x;
    f.lfHeight = p.y;
    return f;
}

std::optional<FigureFontChoice> ChooseFigureFont(const LOGFONTA& logical, plat::Colour color, QWidget* parent) {
    const LOGFONTA device = FontToDevice(logical);
    const QFont shown = LogFontToQFont(device);
    const std::optional<plat::FontChoice> answer = plat::CurrentPrompts().ChooseFont({shown, color}, parent);
    if (!answer)
        return std::nullopt;
    // A face whose name the record cannot hold is refused as a whole, so nothing counts as
    // changed and the figure keeps the font it has.
    if (answer->font.family() != shown.family() && !plat::QStringToGbk(answer->font.family())) {
        plat::ShowInputError(QString::fromUtf8("字体名称中含有不能保存的字符!"), parent);
        return std::nullopt;
    }
    const LOGFONTA chosen = QFontToLogFont(answer->font, device);
    LOGFONTA back = FontToLogical(chosen);
    // Pixels are coarser than 0.1 mm: a size that did not change keeps the value it had.
    if (chosen.lfHeight == device.lfHeight)
        back.lfHeight = logical.lfHeight;
    if (chosen.lfWidth == device.lfWidth)
        back.lfWidth = logical.lfWidth;
    return FigureFontChoice{back, answer->color};
}
