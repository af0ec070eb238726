#pragma once
// What a figure needs from the window it lies in while it is hit-tested, edited or asked
// for a cursor: the cursor, the client mapping between logical units and pixels, and
// repainting. The view implements it; tests fake it.

#include "engine/objects/coords.h"

// The cursors a figure may ask for: the system's shapes and the engine's own resources.
enum class ViewCursor {
    Arrow,         // IDC_ARROW
    Cross,         // IDC_CROSS
    SizeAll,       // IDC_SIZEALL
    SizeWE,        // IDC_SIZEWE
    SizeNS,        // IDC_SIZENS
    SizeNWSE,      // IDC_SIZENWSE
    SizeNESW,      // IDC_SIZENESW
    MoveResizer,   // "quadrel_IDC_MOVERESIZER"
    MoveHandler,   // "quadrel_IDC_MOVEHANDLER"
    HandCursor,    // "quadrel_IDC_HANDCURSOR"
    RotateCursor,  // "quadrel_IDC_ROTATECURSOR"
    TextBoxCursor, // "quadrel_IDC_INOBJ_TEXTBOX_CUR"
};

class IObjectView {
public:
    virtual ~IObjectView() = default;

    // Sets the cursor at once; the view keeps it while the mouse stays.
    virtual void SetViewCursor(ViewCursor cursor) = 0;

    // The client mapping of the view (its device context prepared with the view's
    // mapping): logical units of the page, less the scroll origin, to client pixels.
    virtual void LPtoDP(CPoint* points, int count) const = 0;
    virtual void DPtoLP(CPoint* points, int count) const = 0;
    // Sizes convert without the origins.
    virtual CSize LPtoDP(CSize size) const = 0;
    virtual CSize DPtoLP(CSize size) const = 0;

    // Schedules a repaint of a rectangle in the same logical coordinates, or of the whole
    // client area when none is given.
    virtual void InvalidateLogical(const CRect* rect) = 0;

    // Client pixels to screen pixels (where a figure opens a window next to itself).
    virtual CPoint ClientToScreen(CPoint client) const { return client; }
    // Sets the scroll ranges again after a figure changed its size by itself.
    virtual void UpdateScrollRanges() {}
};
