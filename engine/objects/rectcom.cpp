/*
 * Stores, measures and paints a rectangular figure, and supplies the font record and creation drag
 * helpers beside it. The painting methods ask for the figure's region by sending a message through
 * OnMessage, with AskRegion in between to reuse earlier answers, and then fill that region in
 * device pixels. PaintFill hands the region from the fill on to the step that whitens the rest of
 * the outline. Two file-level variables carry state between calls: the start of a drag, which must
 * be set before the drag is followed, and a flag that is up while a shadow is painted.
 */
#include "engine/objects/rectcom.h"

#include <algorithm>
#include <cstring>

#include <QPolygon>

#include "engine/drawing/geometry.h"
#include "engine/drawing/patterns.h"
#include "engine/objects/archive_helpers.h"
#include "engine/objects/region_memo.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

IMPLEMENT_FIGURE_CLASS(CRectCom, CBaseCom);

namespace {

// The start point of the creation drag under way.
CPoint g_createStart;
// Set while a shadow is painted, so the offset copy drawn for it paints no shadow itself.
bool g_paintingShadow = false;

// Length of the record's tail: either all zeros, or four marker bytes, a four-byte colour and 32
// zeros.
constexpr std::size_t RESERVED_SIZE = 40;
// Leads the reserved bytes when they carry a hatch background other than white. Older
// records hold zeros there, and readers that skip the bytes never see it.
constexpr std::uint8_t HATCH_BACK_MARKER[4] = {'H', 'B', 'K', '1'};

// The sum is formed in 64 bits before it is brought back to 32, so a coordinate near the limit
// cannot wrap round to the other side.
std::int32_t Grow(std::int32_t v, std::int64_t by) { return plat::SaturateInt(std::int64_t{v} + by); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Fonts

LOGFONTA DefaultFigureFont() {
    // Built once: every new figure starts with it, and converting the face name each time
    // was a fifth of reading a document.
    static const LOGFONTA font = [] {
        LOGFONTA f;
        f.lfHeight = -32;
        f.lfCharSet = DEFAULT_CHARSET;
        f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        f.lfQuality = PROOF_QUALITY;
        SetLogFontFaceName(f, plat::Gbk("宋体"));
        return f;
    }();
    return font;
}

// A name read from a record may fill the array with no terminator; the search then ends at the
// array's end instead of running on.
std::string LogFontFaceName(const LOGFONTA& font) {
    const char* begin = font.lfFaceName.data();
    const char* end = std::find(begin, begin + font.lfFaceName.size(), '\0');
    return std::string(begin, end);
}

void SetLogFontFaceName(LOGFONTA& font, std::string_view gbk) {
    // Clearing the whole array supplies the terminator and also leaves no tail of a longer old
    // name in the bytes that SerializeLogFont writes.
    font.lfFaceName.fill('\0');
    // A terminator must follow, and a two-byte character is never cut in half.
    const std::size_t room = font.lfFaceName.size() - 1;
    std::size_t n = 0;
    while (n < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[n]);
        const std::size_t step = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        // If the array holds 32 bytes, room is 31: fifteen two-byte characters bring n to 30, and
        // a sixteenth would need 32, so it is dropped whole. The second test drops a lead byte
        // that ends the input without its partner.
        if (n + step > room || n + step > gbk.size()) break;
        n += step;
    }
    std::copy_n(gbk.data(), n, font.lfFaceName.data());
}

plat::Font ToDcFont(const LOGFONTA& f) {
    plat::Font d;
    d.height = f.lfHeight;
    d.width = f.lfWidth;
    d.escapement = f.lfEscapement;
    d.orientation = f.lfOrientation;
    d.weight = f.lfWeight;
    d.italic = f.lfItalic;
    d.underline = f.lfUnderline;
    d.strikeOut = f.lfStrikeOut;
    d.charSet = f.lfCharSet;
    d.outPrecision = f.lfOutPrecision;
    d.clipPrecision = f.lfClipPrecision;
    d.quality = f.lfQuality;
    d.pitchAndFamily = f.lfPitchAndFamily;
    d.faceName = LogFontFaceName(f);
    return d;
}

void SerializeLogFont(LOGFONTA& f, plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        // Nothing in the record labels the fields, so this order and the one used for loading must
        // stay the same.
        for (std::int32_t v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) w.i32(v);
        for (std::uint8_t v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                               f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
            w.u8(v);
        w.bytes(f.lfFaceName.data(), f.lfFaceName.size());
        return;
    }
    plat::ByteReader& r = ar.reader();
    r.require(LOGFONT_RECORD_SIZE);
    // Loading goes through a local, so the caller's font is replaced only after the last field has
    // been read.
    LOGFONTA n;
    for (std::int32_t* v : {&n.lfHeight, &n.lfWidth, &n.lfEscapement, &n.lfOrientation, &n.lfWeight}) *v = r.i32();
    for (std::uint8_t* v : {&n.lfItalic, &n.lfUnderline, &n.lfStrikeOut, &n.lfCharSet, &n.lfOutPrecision,
                            &n.lfClipPrecision, &n.lfQuality, &n.lfPitchAndFamily})
        *v = r.u8();
    r.read(n.lfFaceName.data(), n.lfFaceName.size());
    f = n;
}

// ---------------------------------------------------------------------------------------
// Creation drag

void BeginCreationDrag(const CPoint& start) { g_createStart = start; }

// Sets the object's rectangle from one drag message, measured from the point BeginCreationDrag
// kept. It returns OMR_CREATECONTINUE while the drag goes on and 0 when the button is released; a
// null or different message gives OMR_CREATESKIP and leaves the rectangle alone.
int FollowCreationDrag(CBaseCom& object, const void* param, void* outlineSlot) {
    const auto* msg = static_cast<const CreateDragMessage*>(param);
    if (!msg) return OMR_CREATESKIP;
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_LBUTTONUP: {
        const int dx = AtLeastMagnitude(msg->offset.x, MIN_CREATE_SIZE);
        const int dy = AtLeastMagnitude(msg->offset.y, MIN_CREATE_SIZE);
        // A drag towards smaller coordinates gives negative steps, hence the normalizing: a start
        // x of 100 with dx at -30 ends as left 70 and right 100.
        object.rect = CRect{g_createStart.x, g_createStart.y, Grow(g_createStart.x, dx), Grow(g_createStart.y, dy)}
                          .Normalized();
        if (outlineSlot) *static_cast<MetafileSlot*>(outlineSlot) = object.MakeMetafile();
        return msg->message == WM_LBUTTONUP ? 0 : OMR_CREATECONTINUE;
    }
    default:
        return OMR_CREATESKIP;
    }
}

// ---------------------------------------------------------------------------------------
// CRectCom

CRectCom::CRectCom() { flags = OF_PROPDIALOG | OF_LINE | OF_SHADOW | OF_FILL | OF_POSITION | OF_SIZE; }

CRectCom::~CRectCom() { picture.Clear(); }

// gradCount keeps whatever number the record held, even a negative one or one above the fixed
// array. Painting uses this clamped count, because it is given gradColors alone.
int CRectCom::GradientColorsInUse() const { return std::clamp(gradCount, 0, MAX_GRADIENT_COLORS); }

void CRectCom::Serialize(plat::Archive& ar) {
    CBaseCom::Serialize(ar);
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        for (std::int32_t v : {borders, lineStyle, lineWidth}) w.i32(v);
        w.u32(lineColor);
        w.i32(shadowDir);
        w.i32(shadowWidth);
        w.u32(shadowColor);
        w.i32(fillKind);
        w.u32(fillColor);
        w.i32(hatchIndex);
        w.i32(picPlacement);
        w.i32(gradDir);
        // With direction 0 neither the count nor the colours are written, and loading tests the
        // same field to know whether they follow.
        if (gradDir != 0) {
            // Only colours that are held can be written, so the count never promises more.
            const std::int64_t held = MAX_GRADIENT_COLORS + std::int64_t(gradExtraColors.size());
            const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(gradCount, held));
            w.i32(n);
            for (std::int32_t i = 0; i < n; ++i)
                w.u32(i < MAX_GRADIENT_COLORS ? gradColors[i] : gradExtraColors[i - MAX_GRADIENT_COLORS]);
        }
        picture.Serialize(ar);
        SerializeLogFont(font, ar);
        w.u32(textColor);
        w.i16(hAlign);
        w.i16(vAlign);
        if (hatchBack != DEFAULT_HATCH_BACK) {
            w.bytes(HATCH_BACK_MARKER, sizeof HATCH_BACK_MARKER);
            w.u32(hatchBack);
            w.zeros(RESERVED_SIZE - 8);
        } else {
            w.zeros(RESERVED_SIZE);
        }
        return;
    }

    plat::ByteReader& r = ar.reader();
    borders = r.i32();
    lineStyle = r.i32();
    lineWidth = r.i32();
    lineColor = r.u32();
    shadowDir = r.i32();
    shadowWidth = r.i32();
    shadowColor = r.u32();
    fillKind = r.i32();
    fillColor = r.u32();
    hatchIndex = r.i32();
    picPlacement = r.i32();
    gradDir = r.i32();
    // A record with direction 0 leaves the gradient count and colours of the object as they were.
    if (gradDir != 0) {
        const std::int32_t n = r.i32();
        gradCount = n;
        gradExtraColors.clear();
        if (n > 0) {
            r.requireElements(static_cast<std::uint64_t>(n), 4);
            for (std::int32_t i = 0; i < n; ++i) {
                const plat::Colour c = r.u32();
                // Colours beyond the fixed array are not painted, but they are kept so that
                // storing the figure again writes them back.
                if (i < MAX_GRADIENT_COLORS)
                    gradColors[i] = c;
                else
                    gradExtraColors.push_back(c);
            }
        }
    }
    picture.Serialize(ar);
    SerializeLogFont(font, ar);
    textColor = r.u32();
    hAlign = r.i16();
    vAlign = r.i16();
    r.require(RESERVED_SIZE);
    // This only looks at the bytes; the reader stays at the start of the block until the skip at
    // the end.
    const std::uint8_t* reservedBytes = r.current();
    // The record now tells the hatch background in full: without the marker it is white,
    // also when the record is copied onto an object that had another colour.
    hatchBack = DEFAULT_HATCH_BACK;
    if (std::memcmp(reservedBytes, HATCH_BACK_MARKER, sizeof HATCH_BACK_MARKER) == 0) {
        // A reader of its own decodes the colour, so the archive's position does not move and the
        // skip below still covers the whole block, marker or not.
        plat::ByteReader colour(reservedBytes + 4, 4);
        hatchBack = colour.u32();
    }
    SkipArchiveBytes(ar, RESERVED_SIZE);
}

// Records the outline relative to the rectangle's own top left corner, not at its place in the
// drawing. The corners turn about the centre, so they may go negative: a 100 by 40 figure has its
// centre at 50, 20, and after a quarter turn it spans x from 30 to 70 and y from -30 to 70.
std::unique_ptr<plat::OutlineRecording> CRectCom::MakeMetafile() {
    auto outline = std::make_unique<plat::OutlineRecording>();
    plat::Dc dc(*outline);
    const auto w = plat::SaturateInt(rect.Width());
    const auto h = plat::SaturateInt(rect.Height());
    const Point centre{w / 2, h / 2};
    Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (Point& p : corners) RotatePoint(centre, p, rotation);
    dc.MoveTo(corners[0]);
    for (int i = 1; i < 4; ++i) dc.LineTo(corners[i]);
    dc.LineTo(corners[0]);
    return outline;
}

// A return of 0 means the message was answered, and AskRegion relies on that to tell a region from
// no answer. Codes without a case here, the region requests among them, go to the base class.
int CRectCom::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_CREATEBEGIN:
        if (param) BeginCreationDrag(*static_cast<const CPoint*>(param));
        return 0;
    case OM_CREATEDRAG:
        return FollowCreationDrag(*this, param, result);
    case OM_CREATEEND:
        return 0;
    case OM_DRAW: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->window || !ctx->dc) return 0;
        plat::Dc& dc = *ctx->dc;
        const CRect& r = ctx->rect;
        // path[i] is the far end of the side that bits[i] switches on, so both tables must keep
        // the same order, starting from the top left corner. A side that is off still moves the
        // pen: with only BORDER_RIGHT set, it moves to the top right and draws from there to the
        // bottom right.
        const Point path[4] = {{r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
        const std::int32_t bits[4] = {BORDER_TOP, BORDER_RIGHT, BORDER_BOTTOM, BORDER_LEFT};
        dc.MoveTo(r.left, r.top);
        for (int i = 0; i < 4; ++i) {
            if (borders & bits[i])
                dc.LineTo(path[i]);
            else
                dc.MoveTo(path[i]);
        }
        return 0;
    }
    case OM_GETBOUNDS: {
        if (!param) return 0;
        // The base class has to answer first, since the steps below widen the box it leaves in
        // param.
        CBaseCom::OnMessage(OM_GETBOUNDS, param, result);
        CRect& b = *static_cast<CRect*>(param);
        if (lineStyle == 1 || lineStyle == 2) {
            // The width in point tenths is taken as a count of logical units: generous,
            // never too small.
            const std::int64_t grow = lineWidth / 2 + 1;
            // The halving drops the remainder and the added one makes up for it: a lineWidth of 15
            // moves each side out by 8.
            b = CRect{Grow(b.left, -grow), Grow(b.top, -grow), Grow(b.right, grow), Grow(b.bottom, grow)};
        }
        if (shadowDir != 0) {
            const CSize o = ShadowOffset();
            // The result covers both the box and its shifted copy. An offset of 5, 5 leaves left
            // and top alone and moves right and bottom by 5.
            b = CRect{std::min(b.left, Grow(b.left, o.cx)), std::min(b.top, Grow(b.top, o.cy)),
                      std::max(b.right, Grow(b.right, o.cx)), std::max(b.bottom, Grow(b.bottom, o.cy))};
        }
        return 0;
    }
    case OM_GETOUTLINE:
        if (param) *static_cast<MetafileSlot*>(param) = MakeMetafile();
        return 0;
    default:
        return CBaseCom::OnMessage(code, param, result);
    }
}

// ---------------------------------------------------------------------------------------
// Painting services

CSize CRectCom::ShadowOffset() const {
    const std::int32_t w = shadowWidth;
    // Negated in 64 bits, because the negative of the smallest 32-bit value does not fit in 32
    // bits.
    const std::int32_t m = plat::SaturateInt(-std::int64_t{w});
    switch (shadowDir) {
    case 1: return {m, m};
    case 2: return {0, m};
    case 3: return {w, m};
    case 4: return {w, 0};
    case 5: return {w, w};
    case 6: return {0, w};
    case 7: return {m, w};
    case 8: return {m, 0};
    default: return {0, 0};
    }
}

int CRectCom::LineWidthLogical() const {
    // lineWidth counts tenths of a point and the result tenths of a millimetre: 10 is one point,
    // about 3.53 before rounding.
    const int w = RoundCoord(ConvertUnits(lineWidth * 0.1, UNIT_POINT, UNIT_TENTH_MM));
    return std::min(w, 32767);
}

bool CRectCom::SegmentHit(CPoint a, CPoint b, CPoint p, int t) const {
    // A thick line widens the tolerance to half its drawn width, so that the stroke can be hit
    // across its breadth: a width of 12 raises a t of 3 to 6, while a t of 10 stays.
    if ((lineStyle == 1 || lineStyle == 2) && LineWidthLogical() / 2 >= t) t = LineWidthLogical() / 2;
    Point b1, b2, b3, a1, a2, a3;
    PolarOffsets(a, b, t, &b1, &b2, &b3, nullptr);
    PolarOffsets(b, a, t, &a1, &a2, &a3, nullptr);
    // Three points from each end make one closed band round the segment. Winding fill also counts
    // places where the band overlaps itself, which the odd-even rule could leave out.
    QPolygon band;
    for (const Point& q : {b1, b3, b2, a1, a3, a2}) band << QPoint(q.x, q.y);
    return band.containsPoint(QPoint(p.x, p.y), Qt::WindingFill);
}

// Sends the code to OnMessage and returns the region it fills in, or no value when the message was
// not answered. The callers treat the region as device pixels.
std::optional<QRegion> CRectCom::AskRegion(int code, ViewDrawContext& ctx) {
    // A shadow drawn as the figure again changes the figure for the while: not kept.
    RegionMemo* memo = g_paintingShadow || !ctx.dc || KeepsItsRegions() ? nullptr : ctx.regions;
    const void* self = static_cast<const CBaseCom*>(this);
    CRect device;
    if (memo) {
        // The device rectangle is looked up along with the logical one, since the same logical
        // rectangle lands on other pixels once the mapping changes.
        device = ctx.dc->LPtoDP(ctx.rect);
        // A null pointer means nothing is kept yet; a pointer to an empty optional is a kept
        // answer of no region, and it saves asking again.
        if (const std::optional<QRegion>* kept = memo->Find(self, code, ctx.dc, ctx.rect, device)) return *kept;
    }
    std::optional<QRegion> answer;
    QRegion region;
    if (OnMessage(code, &ctx, &region) == 0) answer = std::move(region);
    if (memo) memo->Keep(self, code, ctx.dc, ctx.rect, device, answer);
    return answer;
}

// The region goes back to the caller as well as being filled, because PaintFill subtracts it from
// the outline afterwards.
void CRectCom::FillWithColor(ViewDrawContext& ctx, std::optional<QRegion>& region, plat::Colour colour) {
    region = AskRegion(OM_GETREGION, ctx);
    if (!region || !ctx.dc) return;
    plat::Dc& dc = *ctx.dc;
    dc.SaveDC();
    // The region is in device pixels, so the logical mapping must be off during the fill. The
    // restore after it brings the mapping back.
    dc.UseDeviceUnits();
    dc.FillRgn(*region, plat::Brush::Solid(colour));
    dc.RestoreDC(-1);
}

void CRectCom::FillWithHatch(ViewDrawContext& ctx, std::optional<QRegion>& region, int index,
                             plat::Colour foreground, plat::Colour background) {
    region = AskRegion(OM_GETREGION, ctx);
    if (!region || !ctx.dc) return;
    plat::Brush brush;
    if (CreatePatternBrushByIndex(index, brush, foreground))
        FillRegionWithBrush(*ctx.dc, *region, brush, foreground, background);
}

namespace {

// The device region's bounding box in the context's logical units; none when empty.
std::optional<CRect> LogicalBox(plat::Dc& dc, const QRegion& region) {
    const QRect b = region.boundingRect();
    if (b.isEmpty()) return std::nullopt;
    // The far edges are built from the width because QRect::right() is one less: left 10 and width
    // 5 give 14 there, but the edge wanted here is 15. Normalizing puts the sides in order when
    // the mapping flips an axis.
    return dc.DPtoLP(CRect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()}).Normalized();
}

// Clips the context to the figure's region for as long as it lives.
class RegionClip {
public:
    // The old clip is saved before the body narrows it. Combining with RGN_AND keeps that clip in
    // force, so painting cannot spread beyond what it already allowed.
    RegionClip(plat::Dc& dc, const QRegion& region) : dc_(dc), saved_(dc.GetClipRgn()) {
        dc.ExtSelectClipRgn(region, plat::RGN_AND);
    }
    ~RegionClip() { dc_.SelectClipRgn(saved_); }
    RegionClip(const RegionClip&) = delete;
    RegionClip& operator=(const RegionClip&) = delete;

private:
    plat::Dc& dc_;
    std::optional<QRegion> saved_;
};

}  // namespace

void CRectCom::FillWithPicture(ViewDrawContext& ctx, std::optional<QRegion>& region, int placement,
                               const CPic& pic) {
    // A picture that does not cover the whole figure lies on the hatch.
    if (placement != 0 && placement != 10 && placement != 11) {
        FillWithHatch(ctx, region, hatchIndex, fillColor, hatchBack);
    } else {
        // Placements 0, 10 and 11 get no hatch beneath them, but the region is still needed for
        // the box and the clip.
        region = AskRegion(OM_GETREGION, ctx);
    }
    if (!region || !ctx.dc) return;
    plat::Dc& dc = *ctx.dc;
    const std::optional<CRect> box = LogicalBox(dc, *region);
    if (!box) return;
    // The picture is placed by the bounding box, so this clip is what cuts it to the figure's real
    // shape.
    RegionClip clip(dc, *region);
    PictureDrawParams p;
    p.dc = &dc;
    p.background = ctx.backColor;
    p.x = box->left;
    p.y = box->top;
    p.width = plat::SaturateInt(box->Width());
    p.height = plat::SaturateInt(box->Height());
    p.clip = ctx.update;
    p.zoomX = ctx.zoomX;
    p.zoomY = ctx.zoomY;
    p.placement = placement;
    // With 0, CPic::Draw can take its direct stretching path, where transparent parts show what
    // lies beneath. Naming SRCCOPY here would send a stretched picture through the opaque bitmap
    // instead.
    p.rop = 0;
    pic.Draw(p);
}

void CRectCom::FillWithGradient(ViewDrawContext& ctx, std::optional<QRegion>& region, int direction, int count,
                                const plat::Colour* colours) {
    region = AskRegion(OM_GETREGION, ctx);
    if (!region || !ctx.dc) return;
    plat::Dc& dc = *ctx.dc;
    const std::optional<CRect> box = LogicalBox(dc, *region);
    if (!box) return;
    RegionClip clip(dc, *region);
    CCtPic gradient;
    // The clamp applies to whatever count the caller passes, and colours must hold that many
    // entries. DrawGradient paints nothing for fewer than two colours or for direction 0.
    gradient.DrawGradient(dc, *box, &ctx.update, direction, colours, std::clamp(count, 0, MAX_GRADIENT_COLORS),
                          plat::SRCCOPY);
}

// Paints in three layers: the fill itself, white over the part of the outline it left open, and
// then the figure's own shading on top.
void CRectCom::PaintFill(ViewDrawContext& ctx) {
    if (!ctx.dc) return;
    std::optional<QRegion> fillRegion;
    switch (fillKind) {
    case FILL_DEFAULT: FillWithColor(ctx, fillRegion, 0xFFFFFF); break;
    case FILL_COLOR: FillWithColor(ctx, fillRegion, fillColor); break;
    case FILL_HATCH: FillWithHatch(ctx, fillRegion, hatchIndex, fillColor, hatchBack); break;
    case FILL_PICTURE: FillWithPicture(ctx, fillRegion, picPlacement, picture); break;
    case FILL_GRADIENT: FillWithGradient(ctx, fillRegion, gradDir, GradientColorsInUse(), gradColors.data()); break;
    // No fill means no white and no shading either, so what lies under the figure stays visible.
    // An unknown kind goes on instead, and without a fill region the whole outline turns white.
    case FILL_NONE: return;
    default: break;
    }

    plat::Dc& dc = *ctx.dc;
    // What the closed outline holds beyond the filled region is painted white, so a figure
    // hides what lies under it even where its fill does not reach.
    if (std::optional<QRegion> outline = AskRegion(OM_GETSHADOWREGION, ctx)) {
        QRegion under = fillRegion ? outline->subtracted(*fillRegion) : *outline;
        if (!under.boundingRect().isEmpty()) {
            dc.SaveDC();
            dc.UseDeviceUnits();
            dc.FillRgn(under, plat::Brush::Solid(0xFFFFFF));
            dc.RestoreDC(-1);
        }
    }

    // The shading is painted with a null pen, so shapes drawn for it get no border, and the
    // earlier pen is put back afterwards.
    const plat::Pen previous = dc.SelectPen(plat::Pen::Null());
    OnMessage(OM_PAINTSHADING, &ctx, nullptr);
    dc.SelectPen(previous);
}

void CRectCom::PaintShadow(ViewDrawContext& ctx) {
    if (g_paintingShadow || shadowDir == 0 || !ctx.dc) return;
    // The destructor lowers the flag on every way out, the early return included. While it is up,
    // a nested call returns at once and AskRegion neither uses nor fills the memo.
    struct Guard {
        Guard() { g_paintingShadow = true; }
        ~Guard() { g_paintingShadow = false; }
    } guard;

    const CSize offset = ShadowOffset();
    plat::Dc& dc = *ctx.dc;
    if (std::optional<QRegion> outline = AskRegion(OM_GETSHADOWREGION, ctx)) {
        // The outline is in device pixels while the offset is logical, so the offset is converted
        // before the region is moved.
        const CSize d = dc.LPtoDP(offset);
        outline->translate(d.cx, d.cy);
        dc.SaveDC();
        dc.UseDeviceUnits();
        dc.FillRgn(*outline, plat::Brush::Solid(shadowColor));
        dc.RestoreDC(-1);
        return;
    }

    // Without a closed outline the shadow is the figure itself drawn again, offset and in
    // the shadow colour.
    const CRect original = ctx.rect;
    ctx.rect = CRect{Grow(original.left, offset.cx), Grow(original.top, offset.cy), Grow(original.right, offset.cx),
                     Grow(original.bottom, offset.cy)};
    // OM_DRAW takes its colours from the object, so they are swapped for the shadow colour during
    // the call and put back after it.
    const plat::Colour savedLine = lineColor, savedFill = fillColor, savedText = textColor;
    const std::int32_t savedKind = fillKind;
    // A hatch, picture or gradient would bring in other colours, so the copy is drawn with a plain
    // colour fill.
    fillKind = FILL_COLOR;
    lineColor = fillColor = textColor = shadowColor;
    OnMessage(OM_DRAW, &ctx, nullptr);
    lineColor = savedLine;
    fillColor = savedFill;
    textColor = savedText;
    fillKind = savedKind;
    ctx.rect = original;
}
