#pragma once
// The protocol between the view (and the engine's own drawing code) and a figure:
// message codes for OnMessage, its answers, the handle codes of HitTest, the records
// passed with the messages. The layout of adjuster words sits with the drawing code, which
// reads them too (engine/drawing/adjuster_words.h).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/drawing/adjuster_words.h"
#include "engine/drawing/drawprogram.h"
#include "platform/archive.h"  // DRAW_COORD_MAX
#include "engine/objects/coords.h"

namespace plat {
class Dc;
class OutlineRecording;
}  // namespace plat
class IObjectView;
class RegionMemo;

// Message codes.
constexpr int OM_SETCREATECURSOR = 10001;
constexpr int OM_CREATEBEGIN = 10002;
constexpr int OM_CREATEDRAG = 10003;
constexpr int OM_CREATEEND = 10004;
constexpr int OM_DRAW = 10005;
constexpr int OM_MOUSEDOWN = 10006;
constexpr int OM_HITTEST = 10007;
constexpr int OM_GETBOUNDS = 10008;
constexpr int OM_DRAWHANDLES = 10009;
constexpr int OM_GETOUTLINE = 10010;
constexpr int OM_ADJUSTBEGIN = 10011;
constexpr int OM_ADJUSTEND = 10012;
constexpr int OM_ADJUSTDRAG = 10013;
constexpr int OM_GETREGION = 10014;
constexpr int OM_PAINTSHADING = 10015;
constexpr int OM_GETSHADOWREGION = 10016;
constexpr int OM_DBLCLICK = 10017;
constexpr int OM_CAPTURELOST = 12001;
constexpr int OM_CAPTUREBUTTONUP = 12002;
constexpr int OM_CAPTUREMOUSEMOVE = 12003;

// Answers.
constexpr int OMR_CREATECONTINUE = 11001;
constexpr int OMR_CREATESKIP = 11002;
constexpr int OMR_NOTHANDLED = 13002;
constexpr int OMR_CAPTURE = 13006;
constexpr int OMR_MOVE = 13007;
constexpr int OMR_ADJUST = 13008;

// Handle codes: 0, 1, 2 ... are adjuster numbers.
constexpr int HIT_NONE = -1;
constexpr int HIT_BODY = -2;
constexpr int HIT_TOPLEFT = -3;
constexpr int HIT_TOPRIGHT = -4;
constexpr int HIT_BOTTOMLEFT = -5;
constexpr int HIT_BOTTOMRIGHT = -6;
constexpr int HIT_TOP = -7;
constexpr int HIT_BOTTOM = -8;
constexpr int HIT_LEFT = -9;
constexpr int HIT_RIGHT = -10;
constexpr int HIT_ROTATE = -11;

// Modes of ViewHitContext.
constexpr int HITMODE_TEST = 0;
constexpr int HITMODE_CURSOR = 1;
constexpr int HITMODE_TOOLTIP = 2;

// The outline slot of OM_CREATEDRAG, OM_GETOUTLINE and OM_ADJUSTDRAG; what it receives
// belongs to the caller.
using MetafileSlot = std::unique_ptr<plat::OutlineRecording>;

// Passed with OM_DRAW, OM_DRAWHANDLES, OM_GETREGION, OM_PAINTSHADING, OM_GETSHADOWREGION.
struct ViewDrawContext {
    IObjectView* window = nullptr;  // the view or a preview; none: no handles or borders
    plat::Dc* dc = nullptr;         // prepared with the window's mapping
    CRect rect;                     // the object's rect less the scroll origin
    std::int32_t zoomX = 1000;      // per mille
    std::int32_t zoomY = 1000;
    CRect update;                   // update rectangle, same logical coordinates
    std::uint32_t backColor = 0;    // 0x00BBGGRR
    RegionMemo* regions = nullptr;  // regions built during this paint; none: build each time
};

// Passed with OM_HITTEST; rectangles and the point in client pixels.
struct ViewHitContext {
    IObjectView* view = nullptr;
    const CRect* objectRect = nullptr;
    const CRect* bounds = nullptr;
    const CPoint* point = nullptr;
    std::string* tooltip = nullptr;  // receives the tooltip (GBK) in mode 2
    int mode = HITMODE_TEST;
};

// Passed with OM_MOUSEDOWN and OM_DBLCLICK; the object writes the handle code of the press.
struct ViewMouseContext {
    IObjectView* view = nullptr;
    const CPoint* point = nullptr;
    const CRect* objectRect = nullptr;
    const CRect* bounds = nullptr;
    int hitCode = HIT_NONE;
};

// Passed with OM_ADJUSTBEGIN, OM_ADJUSTDRAG and OM_ADJUSTEND.
struct ViewAdjustContext {
    ViewMouseContext* press = nullptr;
    // The pointer in the object's drawing frame (0..8191 across its size at the start).
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    // The pointer's offset from the object's top-left corner in logical units.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    // Pointer minus the press point in logical units; 0, 0 with OM_ADJUSTBEGIN.
    std::int32_t dragX = 0;
    std::int32_t dragY = 0;
};

// The window messages a creation drag forwards with OM_CREATEDRAG.
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;

// The parameter of OM_CREATEDRAG: the message, its point replaced by the drag offset from
// the start point in logical units.
struct CreateDragMessage {
    std::uint32_t message = WM_MOUSEMOVE;
    CPoint offset;
};
