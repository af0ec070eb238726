#pragma once
// The rectangle figure: the base of every figure with visible attributes. It carries the
// line, shadow, fill, font, text colour and alignment, writes them after the base part of
// the record, and offers its subclasses the fills, the shadow, the line width in logical
// units, a segment hit test and the creation drag.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QRegion>

#include "engine/objects/basecom.h"
#include "engine/objects/picture.h"
#include "platform/dc.h"

// The font record exactly as files carry it: 60 bytes, the face name a 32-byte field that
// should hold a terminator but, in data from elsewhere, may not.
struct LOGFONTA {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};  // GBK
    friend bool operator==(const LOGFONTA&, const LOGFONTA&) = default;
};
constexpr std::size_t LOGFONT_RECORD_SIZE = 60;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t OUT_TT_ONLY_PRECIS = 7;
constexpr std::uint8_t PROOF_QUALITY = 2;

// The font of a new figure: 宋体, 3.2 mm characters.
LOGFONTA DefaultFigureFont();
// The face name up to its terminator, and never beyond its 32 bytes.
std::string LogFontFaceName(const LOGFONTA& font);
// Keeps at most 31 bytes so the field always ends in a terminator; the rest is zeroed.
void SetLogFontFaceName(LOGFONTA& font, std::string_view gbk);
// The font as the device context selects it; heights stay in logical units.
plat::Font ToDcFont(const LOGFONTA& font);
// The 60 bytes field by field; every face-name byte is kept as it lies.
void SerializeLogFont(LOGFONTA& font, plat::Archive& ar);

// Fill kinds.
constexpr std::int32_t FILL_DEFAULT = 0;   // solid white
constexpr std::int32_t FILL_COLOR = 1;     // solid fillColor
constexpr std::int32_t FILL_HATCH = 2;     // pattern hatchIndex in fillColor on hatchBack
constexpr std::int32_t FILL_PICTURE = 3;   // picture placed by picPlacement
constexpr std::int32_t FILL_GRADIENT = 4;  // gradient; direction 0 paints nothing
constexpr std::int32_t FILL_NONE = 5;      // nothing, not even the white underlay

constexpr plat::Colour DEFAULT_SHADOW_COLOR = 0xC0C0C0;
constexpr plat::Colour DEFAULT_HATCH_BACK = 0xFFFFFF;
constexpr int MAX_GRADIENT_COLORS = 8;
// Borders drawn by the rectangle figure's own drawing.
constexpr std::int32_t BORDER_TOP = 1;
constexpr std::int32_t BORDER_RIGHT = 2;
constexpr std::int32_t BORDER_BOTTOM = 4;
constexpr std::int32_t BORDER_LEFT = 8;
// A new figure is never smaller than this many logical units across in a creation drag.
constexpr int MIN_CREATE_SIZE = 15;

// Creation drags of the rectangle branch share one start point: only one runs at a time.
void BeginCreationDrag(const CPoint& start);
// The rectangle rule of OM_CREATEDRAG for any figure: move, timer and button-up set the
// rectangle to the start point extended by the offset (each side at least 15) and put the
// object's outline in the slot. Answers 0 on button-up, else go on; other messages skip.
int FollowCreationDrag(CBaseCom& object, const void* message, void* outlineSlot);

class CRectCom : public CBaseCom {
    DECLARE_FIGURE_CLASS(CRectCom);

public:
    CRectCom();
    ~CRectCom() override;

    void Serialize(plat::Archive& ar) override;
    std::unique_ptr<plat::OutlineRecording> MakeMetafile() override;
    int OnMessage(int code, void* param, void* result) override;

    // Painting services for the subclasses.
    void PaintFill(ViewDrawContext& ctx);
    void PaintShadow(ViewDrawContext& ctx);
    CSize ShadowOffset() const;
    int LineWidthLogical() const;
    // Whether p lies in the band around segment a-b, all in logical units.
    bool SegmentHit(CPoint a, CPoint b, CPoint p, int tolerance) const;
    // Each fill leaves the object's region in region; none when the object has no region,
    // and then nothing is painted.
    void FillWithColor(ViewDrawContext& ctx, std::optional<QRegion>& region, plat::Colour colour);
    void FillWithHatch(ViewDrawContext& ctx, std::optional<QRegion>& region, int index, plat::Colour foreground,
                       plat::Colour background);
    void FillWithPicture(ViewDrawContext& ctx, std::optional<QRegion>& region, int placement, const CPic& pic);
    void FillWithGradient(ViewDrawContext& ctx, std::optional<QRegion>& region, int direction, int count,
                          const plat::Colour* colours);

    // The gradient colours that are painted: the count, but never more than eight.
    int GradientColorsInUse() const;

    std::int32_t borders = 0;
    std::int32_t lineStyle = 1;
    std::int32_t lineWidth = 5;  // 0.1 point
    plat::Colour lineColor = 0;
    std::int32_t shadowDir = 0;
    std::int32_t shadowWidth = 20;
    plat::Colour shadowColor = DEFAULT_SHADOW_COLOR;
    std::int32_t fillKind = FILL_DEFAULT;
    plat::Colour fillColor = 0;
    plat::Colour hatchBack = DEFAULT_HATCH_BACK;
    std::int32_t hatchIndex = 0;
    std::int32_t picPlacement = 10;
    CPic picture;
    std::int32_t gradDir = 0;
    // As read from the record, so it writes back unchanged; only eight colours are held in
    // gradColors and painted, the ones a record carried beyond them wait in gradExtraColors.
    std::int32_t gradCount = 0;
    std::array<plat::Colour, MAX_GRADIENT_COLORS> gradColors{};
    std::vector<plat::Colour> gradExtraColors;
    LOGFONTA font = DefaultFigureFont();
    plat::Colour textColor = 0;
    std::int16_t hAlign = 0;
    std::int16_t vAlign = 0;

protected:
    // Sends a region request (OM_GETREGION or OM_GETSHADOWREGION) to this object.
    std::optional<QRegion> AskRegion(int code, ViewDrawContext& ctx);
};
