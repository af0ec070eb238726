#pragma once
// A device context in the shape the drawing code was designed around: a current position,
// selected pen, brush and font, background and text colours, an integer logical mapping,
// path brackets, clip regions and a save stack. Coordinates passed in are logical; the
// context maps them to device pixels itself and paints with antialiasing off, so every
// pixel is predictable.
//
// Targets: a QImage, any QPaintDevice (a widget inside its paint event), an external
// QPainter, nothing at all (an information context for mapping and text measurement), or
// an OutlineRecording that keeps moves, lines and Bezier runs for replay.

#include "platform/gditypes.h"
#include "platform/mapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;
class QPen;

namespace plat {

// ---------------------------------------------------------------- pens

enum PenStyle : int {
    PS_SOLID = 0,
    PS_DASH = 1,        // 18 on, 6 off (device pixels)
    PS_DOT = 2,         // 3 on, 3 off
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
};

enum PenCap : int { CAP_ROUND = 0, CAP_SQUARE = 1, CAP_FLAT = 2 };
enum PenJoin : int { JOIN_ROUND = 0, JOIN_BEVEL = 1, JOIN_MITER = 2 };

struct Pen {
    int style = PS_SOLID;
    int width = 0;        // logical units; 0 and 1 give one device pixel
    Colour colour = 0;
    bool geometric = false;  // the width is mapped and the caps and joins below apply
    int cap = CAP_ROUND;
    int join = JOIN_ROUND;

    // A plain pen: wide solid pens get round ends and joins, styled pens are one pixel wide.
    static Pen Make(int style, int width, Colour colour) { return Pen{style, width, colour, false, CAP_ROUND, JOIN_ROUND}; }
    static Pen Geometric(int width, Colour colour, int cap, int join) {
        return Pen{PS_SOLID, width, colour, true, cap, join};
    }
    static Pen Null() { return Pen{PS_NULL, 0, 0, false, CAP_ROUND, JOIN_ROUND}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

// The widest pen Qt strokes, in device pixels. Qt refuses a width of 2^15 or more and
// strokes a hairline instead, so a wider pen is drawn this wide: it still covers all of any
// device, and widths from files can be anything.
constexpr int kMaxPenDeviceWidth = (1 << 15) - 1;

// ---------------------------------------------------------------- brushes

enum HatchStyle : int {
    HS_HORIZONTAL = 0,  // -----
    HS_VERTICAL = 1,    // |||||
    HS_FDIAGONAL = 2,   // \\\\\ falling
    HS_BDIAGONAL = 3,   // ///// rising
    HS_CROSS = 4,       // +++++
    HS_DIAGCROSS = 5,   // xxxxx
};

enum BrushKind : int { BRUSH_NULL = 0, BRUSH_SOLID = 1, BRUSH_HATCH = 2, BRUSH_PATTERN = 3 };

struct Brush {
    int kind = BRUSH_SOLID;
    Colour colour = 0xFFFFFF;
    int hatch = HS_HORIZONTAL;
    // Eight rows, top first, most significant bit leftmost. For BRUSH_PATTERN a 0 bit is
    // painted in the text colour and a 1 bit in the background colour at fill time; for
    // BRUSH_HATCH the set bits are the hatch lines (see HatchBits).
    std::array<std::uint8_t, 8> bits{};

    static Brush Null() { return Brush{BRUSH_NULL, 0, 0, {}}; }
    static Brush Solid(Colour c) { return Brush{BRUSH_SOLID, c, 0, {}}; }
    static Brush Hatch(int style, Colour c);
    static Brush Pattern(const std::array<std::uint8_t, 8>& rows) { return Brush{BRUSH_PATTERN, 0, 0, rows}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

// The 8 x 8 picture of a hatch style, aligned to device pixel (0, 0): set bits are the lines.
std::array<std::uint8_t, 8> HatchBits(int style);

// ---------------------------------------------------------------- fonts

struct Font {
    std::int32_t height = 0;  // logical units; < 0 character height, > 0 cell height, 0 default
    std::int32_t width = 0;   // average character width, 0 for the natural one
    std::int32_t escapement = 0;   // 0.1 degree, counter-clockwise on screen
    std::int32_t orientation = 0;
    std::int32_t weight = 400;     // 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 134;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;  // GBK bytes, no terminator
    friend bool operator==(const Font&, const Font&) = default;
};

// The system font of a fresh context: 宋体 of 12 pixels.
Font DefaultFont();

// The stretch (percent) to give a Qt font of pixelSize pixels asked to be `wanted` percent of
// its natural width: within Qt's 1..4000, and held where the em would grow wider than
// about 2,048 pixels, beyond which FreeType fails to render the glyphs and Qt's font
// engine, reading through the missing bitmap, crashes. Widths from files can be anything.
int RenderableStretch(double wanted, int pixelSize);

struct TextMetrics {
    std::int32_t height = 0;  // ascent + descent
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t externalLeading = 0;
    std::int32_t aveCharWidth = 0;
    std::int32_t maxCharWidth = 0;
};

// ---------------------------------------------------------------- modes and flags

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };
enum Rop2 : int { R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13 };
// Raster operations of the bitmap copies, as three-operand codes (source S, destination D).
// Codes not listed copy as SRCCOPY.
enum BlitRop : std::uint32_t {
    SRCCOPY = 0x00CC0020,      // S
    SRCPAINT = 0x00EE0086,     // S | D
    SRCAND = 0x008800C6,       // S & D
    SRCINVERT = 0x00660046,    // S ^ D
    SRCERASE = 0x00440328,     // S & ~D
    NOTSRCCOPY = 0x00330008,   // ~S
    NOTSRCERASE = 0x001100A6,  // ~(S | D)
    MERGEPAINT = 0x00BB0226,   // ~S | D
    DSTINVERT = 0x00550009,    // ~D
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
    DSNA = 0x00220326,         // D & ~S: a monochrome mask whose set bits come out black
};

enum RegionOp : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

enum TextAlign : int {
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
};

enum DrawTextFlags : unsigned {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
};

// ---------------------------------------------------------------- outline recording

// What an outline records, in logical coordinates of the recording context.
struct OutlineRecord {
    enum Kind { Move, Line, Bezier, Polygon };
    Kind kind = Move;
    std::vector<Point> points;  // Move, Line: one point; Bezier: a run from the pen position
    friend bool operator==(const OutlineRecord&, const OutlineRecord&) = default;
};

class OutlineRecording {
public:
    const std::vector<OutlineRecord>& Records() const { return records_; }
    bool IsEmpty() const { return records_.empty(); }
    void Clear() { records_.clear(); }
    void Add(OutlineRecord r) { records_.push_back(std::move(r)); }

    // Plays every record as recorded (a polygon stays a polygon) with dc's own pen and brush.
    void Play(class Dc& dc) const;

private:
    std::vector<OutlineRecord> records_;
};

// ---------------------------------------------------------------- the device context

class Dc {
public:
    // Information context: mapping and text measurement, drawing does nothing.
    Dc();
    explicit Dc(QImage& image);
    explicit Dc(QPaintDevice* device);
    // Paints through someone else's painter (a widget's paint event); its state is saved
    // now and restored when the context goes.
    explicit Dc(QPainter& painter);
    explicit Dc(OutlineRecording& recording);
    // Builds regions and paths as `like` would, on any thread: no painter, `like`'s state
    // (mapping, objects, modes, clip, position) and the size of its device. Regions and paths
    // only: measuring text goes through fonts the process keeps for the paint's thread.
    struct ForRegions {};
    Dc(ForRegions, const Dc& like);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    bool IsRecording() const { return recording_ != nullptr; }
    bool CanPaint() const { return painter_ != nullptr; }
    // The image painted on, when the target is an image.
    QImage* Image() const { return image_; }

    // ---- state stack: the mapping, objects, colours, modes, clip and current position.
    int SaveDC();
    // level < 0 pops that many levels back from the top, level > 0 returns to that level.
    bool RestoreDC(int level = -1);

    // ---- mapping
    Mapping& Map() { return st_.map; }
    const Mapping& Map() const { return st_.map; }
    int SetMapMode(int mode) { int old = st_.map.GetMapMode(); return st_.map.SetMapMode(mode) ? old : 0; }
    int GetMapMode() const { return st_.map.GetMapMode(); }
    Point SetWindowOrg(int x, int y) { Point o = st_.map.GetWindowOrg(); st_.map.SetWindowOrg({x, y}); return o; }
    Point SetViewportOrg(int x, int y) { Point o = st_.map.GetViewportOrg(); st_.map.SetViewportOrg({x, y}); return o; }
    Size SetWindowExt(int cx, int cy) { Size o = st_.map.GetWindowExt(); st_.map.SetWindowExt({cx, cy}); return o; }
    Size SetViewportExt(int cx, int cy) { Size o = st_.map.GetViewportExt(); st_.map.SetViewportExt({cx, cy}); return o; }
    Point GetWindowOrg() const { return st_.map.GetWindowOrg(); }
    Point GetViewportOrg() const { return st_.map.GetViewportOrg(); }
    Size GetWindowExt() const { return st_.map.GetWindowExt(); }
    Size GetViewportExt() const { return st_.map.GetViewportExt(); }
    bool ScaleWindowExt(int xn, int xd, int yn, int yd) { return st_.map.ScaleWindowExt(xn, xd, yn, yd); }
    // One device pixel per unit with both origins at 0 (MM_TEXT).
    void UseDeviceUnits();
    Point LPtoDP(Point p) const { return st_.map.LPtoDP(p); }
    Point DPtoLP(Point p) const { return st_.map.DPtoLP(p); }
    Size LPtoDP(Size s) const { return st_.map.LPtoDP(s); }
    Size DPtoLP(Size s) const { return st_.map.DPtoLP(s); }
    Rect LPtoDP(const Rect& r) const { return st_.map.LPtoDP(r); }
    Rect DPtoLP(const Rect& r) const { return st_.map.DPtoLP(r); }

    // ---- objects and attributes; every Select answers what was selected before.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    const Pen& GetPen() const { return st_.pen; }
    const Brush& GetBrush() const { return st_.brush; }
    const Font& GetFont() const { return st_.font; }
    Colour SetTextColor(Colour c) { Colour o = st_.textColour; st_.textColour = c; return o; }
    Colour GetTextColor() const { return st_.textColour; }
    Colour SetBkColor(Colour c) { Colour o = st_.bkColour; st_.bkColour = c; return o; }
    Colour GetBkColor() const { return st_.bkColour; }
    int SetBkMode(int mode) { int o = st_.bkMode; st_.bkMode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE; return o; }
    int GetBkMode() const { return st_.bkMode; }
    int SetPolyFillMode(int mode) { int o = st_.fillMode; st_.fillMode = mode == WINDING ? WINDING : ALTERNATE; return o; }
    int GetPolyFillMode() const { return st_.fillMode; }
    int SetROP2(int rop) { int o = st_.rop2; st_.rop2 = rop; return o; }
    int GetROP2() const { return st_.rop2; }
    unsigned SetTextAlign(unsigned align) { unsigned o = st_.textAlign; st_.textAlign = align; return o; }
    unsigned GetTextAlign() const { return st_.textAlign; }

    // ---- lines and curves from the current position
    // The strokes a run in a path would have drawn outside one, kept while the path is
    // built (RecordStrokes) and drawn later by DrawStrokes, as the same run drawing them
    // would: a figure's program is run once for its region and its outline. Only lone
    // lines and curve runs are kept; anything else a run draws makes the recording unusable
    // (`usable` false), and the caller runs the program instead.
    struct StrokeRecording {
        // A stroke is a run of `points`: the two ends of a line, or a curve run flattened.
        struct Stroke {
            std::uint32_t first = 0, count = 0;
            bool curve = false;
        };
        std::vector<Stroke> strokes;
        std::vector<QPoint> points;  // device pixels, which the lines and flattened runs fall on
        Point startPosition{};
        Point endPosition{};
        bool usable = true;
        bool moved = false;      // the run has moved the pen
        bool fromStart = false;  // a stroke began where the pen was before the run
    };
    // The strokes are gathered in room the context keeps from run to run, and handed to
    // `into` at their exact size, in place of any it held, when the recording stops
    // (RecordStrokes(nullptr) or another recording).
    void RecordStrokes(StrokeRecording* into);
    void DrawStrokes(const StrokeRecording& recording);

    Point MoveTo(int x, int y);
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(Point p) { return LineTo(p.x, p.y); }
    Point GetCurrentPosition() const { return st_.pos; }
    // n a multiple of 3: control, control, end for each segment; the position ends at the last.
    bool PolyBezierTo(const Point* pts, std::size_t n);
    // Draws (or adds to the path) without touching the current position.
    bool Polyline(const Point* pts, std::size_t n);
    bool PolyBezier(const Point* pts, std::size_t n);  // n = 1 + 3k, from pts[0]

    // ---- closed shapes: outlined with the pen, filled with the brush
    bool Polygon(const Point* pts, std::size_t n);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const Rect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool Ellipse(int left, int top, int right, int bottom);
    // A rectangle with corners of ellipses width x height (logical), by the same box rule
    // as Rectangle. Painting only: an outline recording records nothing here.
    bool RoundRect(int left, int top, int right, int bottom, int width, int height);
    bool Ellipse(const Rect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    // Fills with the given brush, no outline; right and bottom edges excluded.
    void FillRect(const Rect& r, const Brush& brush);

    // ---- paths. Between BeginPath and EndPath drawing calls build the path instead.
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool InPath() const { return path_.active; }
    bool HasPath() const { return path_.closed; }
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();
    // The closed path as a device region with the current fill mode; the path is consumed.
    std::optional<QRegion> PathToRegion();

    // ---- regions (device coordinates) and clipping
    // The polygon cut to the box, so that its region keeps the pixels inside the box under
    // either fill rule (up to the rounding of the points where edges cross the box's sides);
    // unchanged when no point lies outside the box.
    static QPolygon ClipPolygon(const QPolygon& polygon, const QRect& box);
    static QRegion RectRegion(const Rect& deviceRect);
    static QRegion PolygonRegion(const QPolygon& devicePolygon, int fillMode);
    static QRegion EllipseRegion(const Rect& deviceRect);
    static QRegion CombineRegions(const QRegion& a, const QRegion& b, int op);
    // Logical points to a device region through this context's mapping. Only the part
    // near the device is kept (see RegionLimit), so a huge polygon costs no more than the
    // device area.
    QRegion LogicalPolygonRegion(const Point* pts, std::size_t n, int fillMode) const;
    // Regions only clip and fill what lands on the device; building one walks every
    // scanline of its polygon, so polygons are cut to this box first: the device area
    // grown by kRegionMargin pixels on each side (around (0, 0) without a device).
    static constexpr int kRegionMargin = 1024;
    QRect RegionLimit() const;
    bool FillRgn(const QRegion& deviceRegion, const Brush& brush);
    // Painting takes shortcuts that give exactly the pixels of the plain routes: solid
    // regions are filled rectangle by rectangle and the view builds each figure's regions
    // once per paint. Switched off, everything goes the plain way, which is what the
    // shortcuts are checked against. On unless switched off.
    static void SetShortcuts(bool on);
    static bool Shortcuts();
    bool PaintRgn(const QRegion& deviceRegion) { return FillRgn(deviceRegion, st_.brush); }
    // Frames every piece of the region's edge with a brush line w x h device pixels thick.
    bool FrameRgn(const QRegion& deviceRegion, const Brush& brush, int w, int h);
    bool InvertRgn(const QRegion& deviceRegion);
    // No value when the context does not clip.
    std::optional<QRegion> GetClipRgn() const { return st_.clip; }
    void SelectClipRgn(const std::optional<QRegion>& deviceRegion);
    void ExtSelectClipRgn(const QRegion& deviceRegion, int op);
    void IntersectClipRect(const Rect& logical);
    // The clip's bounds in logical units, or the whole target when there is no clip.
    Rect GetClipBox() const;
    // The target's size in pixels (0 x 0 for information contexts and recordings).
    Size DeviceSize() const;

    // ---- text. Strings are GBK bytes unless given as QString.
    bool TextOut(int x, int y, std::string_view gbk);
    bool TextOut(int x, int y, const QString& text);
    int DrawText(std::string_view gbk, Rect& r, unsigned flags);
    int DrawText(const QString& text, Rect& r, unsigned flags);
    // Extent of one line in logical units: width of the advance, height of the font.
    Size GetTextExtent(std::string_view gbk) const;
    Size GetTextExtent(const QString& text) const;
    TextMetrics GetTextMetrics() const;
    // The Qt font the selected font maps to, sized in device pixels.
    QFont DeviceFont() const;

    // ---- bitmaps: logical destination, source in pixels of the image.
    // Without a raster operation the copy follows the pen's mix mode.
    bool BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy);
    bool StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh);
    // With one of the BlitRop codes. SRCCOPY lets transparent source pixels show the
    // destination, as pictures with transparency are shown.
    bool BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, std::uint32_t rop);
    bool StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                    std::uint32_t rop);

private:
    struct State {
        Mapping map{};
        Pen pen = Pen::Make(PS_SOLID, 0, 0);
        Brush brush = Brush::Solid(0xFFFFFF);
        Font font = DefaultFont();
        Colour textColour = 0;
        Colour bkColour = 0xFFFFFF;
        int bkMode = OPAQUE;
        int fillMode = ALTERNATE;
        int rop2 = R2_COPYPEN;
        unsigned textAlign = TA_LEFT | TA_TOP;
        std::optional<QRegion> clip;
        Point pos;
    };
    struct PathState {
        bool active = false;  // between BeginPath and EndPath
        bool closed = false;  // EndPath has been called and the path not yet used
        QPainterPath path;    // device coordinates
        // Where the open subpath started when the path had `seen` elements: a line looks
        // back only over what came after, so a long polyline is not walked again per line.
        int subpathStart = 0;
        int seen = 0;
        // Moves and lines alone are kept in linePath_ as `path` would hold them, until
        // something needs `path` itself (see LinePath in dc_internal.h).
        bool light = false;
    };
    struct LinePath;
    // The path's moves and lines while it is light.
    void Materialize();

    void Init();
    QPointF Dev(Point p) const;
    bool Recording(OutlineRecord::Kind kind, const Point* pts, std::size_t n);
    void ApplyClip();
    void RemoveClip();
    void ApplyRop();
    void ApplyBlitRop(const std::uint32_t* rop);
    bool Blit(int x, int y, int w, int h, const QImage& src, int sx, int sy, const std::uint32_t* rop);
    bool Stretch(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                 const std::uint32_t* rop);
    bool StrokeDevicePath(const QPainterPath& path);
    // Strokes the Bezier run pts[0..n) from start (device), flattened as the paths are.
    bool StrokeFlattened(QPointF start, const Point* pts, std::size_t n);
    // The curve run from start through the Bezier points, flattened as StrokeFlattened
    // flattens it.
    void FlattenedRun(QPointF start, const Point* pts, std::size_t n, QPolygonF& poly) const;
    bool StrokeFlattenedPolygon(const QPolygonF& poly);
    // LineTo's stroke, between device points.
    bool StrokeDeviceLine(QPointF a, QPointF b);
    void RecordStroke(const QPointF* run, std::size_t n, bool curve);
    // The pen's width in device pixels as the stroke draws it.
    int DeviceStrokeWidth() const;
    // The one-pixel solid pen that most outlines use, kept so that selecting it again is
    // free for the painter.
    const QPen& HairlinePen(Colour colour);
    bool FillDevicePath(const QPainterPath& path, const Brush& brush);
    bool FillRegionRects(const QRegion& region, const QColor& colour);
    void PaintText(const QString& text, QPointF topLeft, double angleDegrees);
    bool PaintClippedTextInRows(const QString& text, QPointF ref, double angleDegrees, QPointF baseline);

    // The Qt font of the selected font under the current mapping, with its metrics and the
    // advances of the last few strings measured in it. With the shortcuts on it is kept while
    // the font (its turn aside, which only the painter applies) and the font's size in device
    // pixels stay the same; switched off, it is made afresh for every call.
    struct TextFont {
        bool valid = false;
        Font font;            // what it was made for; escapement and orientation not used
        Size deviceHeight;    // the font's height and width mapped to device pixels
        Size deviceWidth;
        std::optional<QFont> qfont;  // (a Qt font made at construction would cost every context)
        std::optional<QFontMetrics> metrics;
        struct Advance {
            QString text;
            std::string gbk;  // the bytes it was converted from, when measured from bytes
            bool fromGbk = false;
            int pixels = 0;
        };
        static constexpr std::size_t kAdvances = 8;
        std::array<Advance, kAdvances> advances;
        std::size_t advanceCount = 0;  // filled entries
        std::size_t nextAdvance = 0;   // the entry replaced next, oldest first
        // The advances in this font kept from one paint to the next (see dc_text.cpp).
        std::shared_ptr<struct PaintAdvances> kept;
    };
    const TextFont& CurrentTextFont() const;
    QFont MakeDeviceFont() const;
    // The advance of one line in device pixels in the current text font.
    int TextAdvance(const QString& text, const std::string_view* gbk = nullptr) const;
    // The kept advance of a string measured from these bytes, if any.
    const TextFont::Advance* KeptGbkAdvance(std::string_view gbk) const;
    QBrush QtBrush(const Brush& b) const;

    State st_;
    std::vector<State> saved_;
    std::unique_ptr<QPen> hairline_;
    Colour hairlineColour_ = 0;  // what hairline_ was last asked for
    PathState path_;
    std::unique_ptr<LinePath> linePath_;  // kept from path to path for its room
    StrokeRecording* strokeRecording_ = nullptr;
    QPolygonF strokeRun_;  // a kept curve run as the painter takes it, its room reused
    // What the recording gathers until it stops (RecordStrokes), and the region's polygon
    // (PathToRegion): room kept from figure to figure.
    std::vector<StrokeRecording::Stroke> strokeRoom_;
    std::vector<QPoint> strokePointRoom_;
    QPolygon regionPolygon_;
    // The solid brush regions were last filled with, kept so that filling with it again
    // costs the painter nothing (FillRegionRects).
    std::unique_ptr<QBrush> fillBrush_;
    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QImage* image_ = nullptr;
    OutlineRecording* recording_ = nullptr;
    QPaintDevice* device_ = nullptr;
    std::optional<Size> deviceSize_;  // a context ForRegions: the size of like's device
    mutable TextFont textFont_;
    // The rows of the image the last clipped labels were drawn through, with their painter,
    // kept for the next label whose clip lies within them (see PaintClippedTextInRows).
    struct TextRows {
        int top = 0;
        int rows = 0;
        std::unique_ptr<QImage> image;
        std::unique_ptr<QPainter> painter;
    };
    TextRows textRows_;
};

}  // namespace plat
