#pragma once
// The player of both metafile formats: a GDI-like drawing state and the painting both
// formats share (player.cpp, with its text and its regions beside it), and the records of
// each format turned into calls on it (wmf.cpp, emf.cpp). Shared by those files and the
// headers' reader (headers.cpp), and no others.

#include "platform/dc.h"
#include "platform/metafile/dib.h"
#include "platform/metafile/objects.h"
#include "platform/metafile/records.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plat::mf {

// ================================================================ the layout of a picture

struct Layout {
    bool emf = false;
    Span records;           // WMF: from the first record on; EMF: the whole stream
    std::size_t objects = 0;  // declared object table size
    double dpiX = 96, dpiY = 96;  // reference units per inch, for the metric mapping modes
    QRectF frame;           // the part of reference space that fills the target
    // The mapping the first record starts with.
    int mapMode = MM_TEXT;
    QPointF wOrg, vOrg;
    QPointF wExt{1, 1}, vExt{1, 1};
    int widthHim = 0, heightHim = 0;
};

// ================================================================ the player

struct GdiState {
    int mapMode = MM_TEXT;
    QPointF wOrg, vOrg;
    QPointF wExt{1, 1}, vExt{1, 1};
    QTransform world;
    MfPen pen;
    MfBrush brush;
    MfFont font;
    std::vector<Colour> palette;
    Colour text = 0;
    Colour bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int fillMode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    unsigned textAlign = 0;
    bool clockwise = false;
    std::optional<QRegion> clip;  // device pixels
    QPointF pos;                  // logical
};

constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t PATINVERT = 0x005A0049;

class Player {
public:
    // painter null: nothing is painted, the bounds of what would be are gathered instead.
    Player(QPainter* painter, const Layout& layout, const QTransform& toDevice, const QRect& limit);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Run();

    const QRectF& Bounds() const { return bounds_; }
    // Gathered with the bounds: whether any drawing would take a raster operation that reads
    // what it is drawn on.
    bool ReadsDestination() const { return readsDestination_; }

private:
    // ---------------------------------------------------------------- work
    bool Spend(double units);
    double AreaCost(const QRectF& dev) const;

    // ---------------------------------------------------------------- mapping
    const QTransform& T();
    bool Valid();
    double LinearScale();
    bool Flipped();
    void SetMapMode(int mode);
    bool FreeExtents() const;
    void FixIsotropic();
    void SetWindowExt(double x, double y);
    void SetViewportExt(double x, double y);
    void ScaleExt(QPointF& ext, double xn, double xd, double yn, double yd);
    void SetOrigin(QPointF& org, double x, double y);

    // ---------------------------------------------------------------- state stack
    void SaveDC();
    void RestoreDC(int level);

    // ---------------------------------------------------------------- colours
    Colour Resolve(Colour c) const;

    // ---------------------------------------------------------------- painting
    void PrepareClip();
    static bool Rop2ReadsDestination(int rop2);
    bool ApplyRop2(QColor* colour);
    static bool SaneDevice(const QRectF& r);
    void AddBounds(const QRectF& r);
    double PenDeviceWidth();
    void StrokeDev(const QPainterPath& path);
    QBrush QtBrush(const MfBrush& b) const;
    void FillDev(QPainterPath path, const MfBrush& brush);
    void Shape(const QPainterPath& logical, bool closed);

    // ---------------------------------------------------------------- lines and curves
    void MoveTo(QPointF p);
    void PolyTo(const std::vector<QPointF>& pts, bool bezier);
    static QPainterPath OpenPath(const std::vector<QPointF>& pts, bool bezier);
    void Polyline(const std::vector<QPointF>& pts, bool bezier);
    void PolyPolygon(const std::vector<std::vector<QPointF>>& polys);
    void PolyPolyline(const std::vector<std::vector<QPointF>>& polys);
    static QRectF Box(double l, double t, double r, double b);
    void RectangleShape(const QRectF& box);
    void EllipseShape(const QRectF& box);
    void RoundRectShape(const QRectF& box, double w, double h);
    static double EllipseAngle(const QRectF& box, QPointF p);
    double Sweep(double a0, double a1);
    enum ArcKind { kArc, kChord, kPie, kArcTo };
    void ArcShape(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void AngleArc(QPointF c, double r, double start, double sweep);

    // ---------------------------------------------------------------- paths
    struct PathState {
        bool active = false;
        bool closed = false;
        bool figureOpen = false;
        QPainterPath path;  // device
    };
    void BeginPath();
    void EndPath();
    void CloseFigure();
    std::optional<QPainterPath> TakePath();
    void FillStrokePath(bool fill, bool stroke);

    // ---------------------------------------------------------------- regions and clipping (player_regions.cpp)
    QRegion DeviceRegion(const std::vector<QRectF>& rects, const QTransform& m);
    QRegion LogicalRegion(const std::vector<QRectF>& rects);
    void CombineClip(const QRegion& r, int op);
    void ClipRect(const QRectF& logical, bool exclude);
    void OffsetClip(double dx, double dy);
    void FillRegion(const QRegion& r, const MfBrush& b);
    void FrameRegion(const QRegion& r, const MfBrush& b, double w, double h);
    void InvertRegion(const QRegion& r);

    // ---------------------------------------------------------------- bitmaps
    void Blit(const QImage& img, double x, double y, double w, double h, QRectF src, std::uint32_t rop);
    static bool BlitReadsDestination(std::uint32_t rop);
    static QPainter::CompositionMode BlitMode(std::uint32_t rop);
    void PatBlt(double x, double y, double w, double h, std::uint32_t rop);
    void SetPixel(QPointF p, Colour c);

    // ---------------------------------------------------------------- text (player_text.cpp)
    QFont DeviceFont(double* pixelsOut);
    QString Decode(Span bytes) const;
    void Text(QPointF ref, const QString& text, std::vector<double> dx, const QRectF* opaque, const QRectF* clip);

    // ---------------------------------------------------------------- objects
    void Select(const MfObject& o);
    void SelectStock(std::uint32_t i);
    static MfBrush LogBrush(std::uint32_t style, Colour colour, std::uint32_t hatch);
    std::optional<MfBrush> PatternBrush(std::optional<QImage> img, bool mono);
    static MfPen LogPen(std::uint32_t style, double width, Colour colour);

    // ================================================================ 16-bit records (wmf.cpp)
    static QPointF P16(Span p, std::size_t off);
    static QPointF YX(Span p, std::size_t off);
    static QRectF BRTL(Span p, std::size_t off);
    std::vector<QPointF> Points16(Span p, std::size_t off, std::size_t count);
    std::vector<QRectF> WmfRegion(Span p);
    void WmfText(QPointF ref, Span str, Span dxs, std::uint16_t options, const QRectF* rect);
    void WmfBitmap(std::uint16_t func, Span p, std::size_t paramBytes);
    void Wmf(std::uint16_t func, Span p);

    // ================================================================ enhanced records (emf.cpp)
    static QPointF PL(Span r, std::size_t off);
    static QRectF RectL(Span r, std::size_t off, bool inclusive);
    static std::vector<QPointF> EmfPoints(Span r, std::size_t off, std::size_t count, bool small);
    static bool GoodTransform(const QTransform& x);
    static QTransform XForm(Span r, std::size_t off);
    std::optional<QImage> EmfDib(Span r, std::size_t at, int usage, DibInfo* infoOut = nullptr);
    std::vector<QRectF> RgnData(Span r, std::size_t off, std::size_t bytes);
    void EmfText(Span r, bool wide);
    void Emf(std::uint32_t type, Span r);

    QPainter* painter_;
    const Layout& layout_;
    QTransform toDevice_;
    QRect limit_;
    ObjectTable objects_;
    GdiState st_;
    std::vector<GdiState> saved_;
    PathState path_;
    QTransform t_;
    bool dirty_ = true;
    bool valid_ = false;
    bool clipDirty_ = true;
    double budget_ = 0;
    std::uint64_t patternPixels_ = 0;
    QRectF bounds_;
    bool readsDestination_ = false;
};

}  // namespace plat::mf
