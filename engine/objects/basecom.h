#pragma once
// The root of every figure class: the base fields each figure carries, the base part of
// its object record, its property list, and the mapping of drawing coordinates 0..8191
// onto its rectangle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/coords.h"
#include "engine/objects/messages.h"
#include "engine/objects/runtime_class.h"
#include "platform/dc.h"
#include "platform/numbers.h"

namespace plat {
class Archive;
}  // namespace plat
struct DrawProgramFigure;

// Object flags.
constexpr std::int32_t OF_PROPDIALOG = 0x0001;
constexpr std::int32_t OF_LINE = 0x0002;
constexpr std::int32_t OF_SHADOW = 0x0004;
constexpr std::int32_t OF_FILL = 0x0008;
constexpr std::int32_t OF_POSITION = 0x0010;
constexpr std::int32_t OF_SIZE = 0x0020;
constexpr std::int32_t OF_ROTATE = 0x0040;
constexpr std::int32_t OF_TEXT = 0x0080;
constexpr std::int32_t OF_FLIP = 0x0100;
constexpr std::int32_t OF_MIRROR_H = 0x04000000;
constexpr std::int32_t OF_MIRROR_V = 0x08000000;
constexpr std::int32_t OF_LOCKED = 0x10000000;

// A drag never shrinks an object below this many logical units across.
constexpr std::int32_t MIN_RESIZE_SIZE = 15;

class CBaseCom {
public:
    CBaseCom();
    virtual ~CBaseCom();
    // Figures are copied only through their records (CloneObject), which gives the copy
    // a list of its own and a serial number of its own.
    CBaseCom(const CBaseCom&) = delete;
    CBaseCom& operator=(const CBaseCom&) = delete;

    static RuntimeClassRecord classRecord;
    static std::unique_ptr<CBaseCom> CreateObject();

    // The six operations every figure class provides.
    virtual const RuntimeClassRecord* GetRuntimeClass() const;
    // Writes or reads the object's record: the base part here, the class's fields after it.
    // A malformed record raises plat::ArchiveException.
    virtual void Serialize(plat::Archive& ar);
    // The handle code under point; objectRect, bounds and point in client pixels. kind and
    // direction are written only when an adjuster is hit.
    virtual int HitTest(IObjectView* view, const CRect& objectRect, const CRect& bounds, CPoint point, int* kind,
                        int* direction);
    // The outline drawn with the rectangle at the origin, or none; the caller owns it and
    // deletes it.
    virtual std::unique_ptr<plat::OutlineRecording> MakeMetafile();
    virtual int OnMessage(int code, void* param, void* result);

    // True for a figure whose creation drag sets its rectangle itself (the polyline): the
    // view then keeps that rectangle instead of giving a plain click its 500 x 300 size.
    virtual bool SizesItselfInCreation() const { return false; }

    // True for a figure whose drawing paints the whole region it answers to OM_GETREGION with
    // an opaque fill: the paint may then lay the background under it too, instead of cutting
    // the region out of the background, and gets the same pixels.
    virtual bool CoversItsRegion() const { return false; }
    // True for a figure that keeps the regions it built and knows when they still hold: the
    // paint then asks it again instead of keeping its answers for the rest of the paint.
    virtual bool KeepsItsRegions() const { return false; }
    // For a figure whose OM_GETREGION builds its region from nothing but the figure itself:
    // true while that region is still to be built for this paint, which BuildRegionAside
    // then does on any thread, with a context of its own (Dc::ForRegions) and no window, so
    // that the first paint of many figures builds their regions side by side
    // (CViewWnd::PaintClient).
    virtual bool RegionToBuild(const ViewDrawContext& /*ctx*/) const { return false; }
    virtual void BuildRegionAside(ViewDrawContext& /*ctx*/) const {}

    // Everything becomes 0 and the link name empty; a handle in propList is not released.
    void ResetObject();

    // The property list; created with the first property set.
    bool SetProperty(int key, const void* bytes, std::uint16_t length);
    // The data of a record that carries 1..0xFFFC bytes, else none with *length 0.
    const std::uint8_t* GetProperty(int key, std::uint16_t* length) const;

    CPoint MapDrawPoint(CPoint drawPoint, CPoint origin) const;
    CPoint MapDrawPointToRect(CPoint drawPoint, const CRect& r) const;

    // ---- base editing: handles, adjusters, cursors, bounds and the rectangle under rotation.

    // The eight resize handles and, last, the rotate handle three handle sizes s left of
    // the bottom-left corner; all turned by rotation about r's centre.
    std::array<CPoint, 9> HandlePoints(const CRect& r, CSize s) const;
    // One adjuster of a PROPKEY_ADJUSTERS record; cursor moves on by one adjuster.
    static AdjusterFields DecodeAdjuster(const std::uint8_t*& cursor);
    // Selection handles around the logical rectangle r of a prepared device context.
    void DrawHandles(plat::Dc& dc, const CRect& r) const;
    void DrawAdjusters(const ViewDrawContext& ctx) const;
    // Sets the cursor for what HitTest found; false when no cursor belongs to it.
    bool SetHandleCursor(IObjectView* view, int hitCode, int kind, int direction) const;
    // The tooltip (GBK) for what HitTest found, or none.
    const char* HandleTooltip(int hitCode, int kind) const;
    // The box of the rotated rectangle; with a view, grown by the room its handles take.
    CRect BaseBounds(IObjectView* view) const;
    // Moves one or two sides by a drag offset given in screen axes, keeping the opposite
    // sides in place on screen and the object at least MIN_RESIZE_SIZE across.
    void ResizeByHandle(CSize offset, int hitCode);
    // Takes a new unrotated rectangle so that the sides that did not change keep their
    // place on screen.
    void SetRectRotated(const CRect& newRect);

    // ((left + right) / 2, (top + bottom) / 2), halved toward zero.
    CPoint Centre() const {
        return {static_cast<std::int32_t>((std::int64_t{rect.left} + rect.right) / 2),
                static_cast<std::int32_t>((std::int64_t{rect.top} + rect.bottom) / 2)};
    }
    int TypeCode() const { return GetRuntimeClass()->typeCode; }

    // Unique for the program's run, never stored and never reused: tells a live figure
    // from another one that now sits at a freed figure's address.
    std::uint64_t SerialNumber() const { return serial_; }
    // Figure objects alive now (leak checks).
    static std::size_t LiveObjectCount();

    std::int32_t flags = 0;
    std::int32_t reserved = 0;
    CRect rect;
    std::int32_t layer = 0;
    std::uint32_t propList = 0;
    std::int32_t rotation = 0;
    std::string linkName;  // GBK

private:
    std::uint64_t serial_;
};

// Makes the device context's logical units drawing coordinates 0..8191 spanning the device
// rectangle r (without mirroring); an empty side counts as one pixel. Written for any
// device context with the GDI mapping calls, so previews and tests can pass their own.
template <class DeviceContext>
void SetDrawMapping(DeviceContext& dc, const CRect& r) {
    constexpr int kAnisotropic = 8;
    const auto extent = [](std::int64_t e) { return e == 0 ? 1 : plat::SaturateInt(e); };
    dc.SetMapMode(kAnisotropic);
    dc.SetViewportOrg(r.left, r.top);
    dc.SetViewportExt(extent(r.Width()), extent(r.Height()));
    dc.SetWindowExt(DRAW_COORD_MAX, DRAW_COORD_MAX);
    dc.SetWindowOrg(0, 0);
}

// A new object from the record at the archive's read position, or none.
std::unique_ptr<CBaseCom> ReadObjectFromArchive(plat::Archive& ar);
// A new object of the same class with the same content, or none.
std::unique_ptr<CBaseCom> CloneObject(const CBaseCom& source);
// Copies source's content onto target (of the same class) through its record.
bool CopyObjectState(CBaseCom& target, const CBaseCom& source);
// The class's type name in GBK, or none for a class without a type code.
const char* GetTypeName(const CBaseCom& object);

// The object's rectangle, rotation and mirroring as the drawing-program interpreter takes
// them; the program, pen and texts are the caller's to fill.
DrawProgramFigure DrawProgramFigureOf(const CBaseCom& object);
