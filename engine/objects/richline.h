#pragma once
// The straight line: a segment between two end points with a decoration (arrowhead, circle
// and the like) at either end, drawn with the rectangle figure's line. Its end points are
// kept in the property list as positions 0..8191 across its rectangle, twice: as a 画直线
// action (drawing, bounds, outline) and as two end-point adjusters (hit test, dragging),
// followed by the buttons that open the line-end dialog.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/objects/rectcom.h"

// The two ends of a line.
enum class LineEnd { First, Second };

// The decoration of one end, as the record keeps it.
struct LineEndStyle {
    std::uint8_t kind = 0;        // 0 none, 1..11 (DecorationKind)
    std::uint8_t lengthStep = 1;  // 1..3, along the line
    std::uint8_t widthStep = 1;   // 1..3, across it
    friend bool operator==(const LineEndStyle&, const LineEndStyle&) = default;
};

// The line-end dialog: edits style in place and answers true on OK (false on Cancel, and
// then style must be left as it was). screenPoint is where the dialog's top-left corner
// goes. The dialogs layer installs it at start-up; without one a button press does nothing.
using LineEndDialogFn = bool (*)(LineEndStyle& style, std::optional<CPoint> screenPoint);
// Installs the dialog (null removes it); answers the one installed before.
LineEndDialogFn SetLineEndDialog(LineEndDialogFn dialog);

// Button placements.
constexpr std::uint8_t LINE_BUTTONS_NONE = 0;
constexpr std::uint8_t LINE_BUTTON_SECOND = 1;
constexpr std::uint8_t LINE_BUTTON_FIRST = 2;
constexpr std::uint8_t LINE_BUTTONS_BOTH = 3;

// Drags of an end point closer than this to the other's x (or y) make the line upright (or
// level).
constexpr int LINE_SNAP_DISTANCE = 10;

class CRichLine : public CRectCom {
    DECLARE_FIGURE_CLASS(CRichLine);

public:
    CRichLine();

    void Serialize(plat::Archive& ar) override;
    int HitTest(IObjectView* view, const CRect& objectRect, const CRect& bounds, CPoint point, int* kind,
                int* direction) override;
    std::unique_ptr<plat::OutlineRecording> MakeMetafile() override;
    int OnMessage(int code, void* param, void* result) override;

    // The rectangle becomes the one spanned by p1 and p2 (at least 15 units each way), the
    // end points are stored on the 0..8191 grid with the adjusters of the button placement.
    void SetEndPoints(CPoint p1, CPoint p2);
    // The end points for the rectangle placed at origin (mirrored and turned), or none when
    // the line has none.
    std::optional<std::pair<CPoint, CPoint>> GetEndPoints(CPoint origin) const;

    LineEndStyle EndStyle(LineEnd end) const;
    void SetEndStyle(LineEnd end, const LineEndStyle& style);
    // The style an end is drawn with: a kind or step outside its range (from a record made
    // elsewhere) draws no decoration. The stored bytes stay as they are.
    LineEndStyle DrawnEndStyle(LineEnd end) const;
    // The end that the button adjuster number adjuster (2 or 3) edits.
    LineEnd ButtonEnd(int adjuster) const;
    // Opens the line-end dialog on that end and writes back what OK gives; true on OK.
    bool EditEndStyle(LineEnd end, std::optional<CPoint> screenPoint);

    // The seven bytes of the record, in its order.
    std::uint8_t lengthStep2 = 1;
    std::uint8_t lengthStep1 = 1;
    std::uint8_t widthStep2 = 1;
    std::uint8_t widthStep1 = 1;
    std::uint8_t kind2 = 0;
    std::uint8_t kind1 = 0;
    std::uint8_t buttonPlacement = LINE_BUTTONS_NONE;

private:
    // Whether the point (logical units of the view) lies in the band around the segment
    // between adjusters 0 and 1 of the figure drawn at origin.
    bool BandHit(IObjectView* view, CPoint origin, CPoint point) const;
    std::optional<std::pair<CPoint, CPoint>> MapEnds(CPoint a, CPoint b, CPoint origin) const;
    CRect DecoratedBounds(CPoint p1, CPoint p2) const;
};
