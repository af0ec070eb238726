#pragma once
// The polyline: a rectangle figure that draws connected straight lines through its points
// with the figure's pen. Its points are kept in the property list relative to its rectangle,
// with the size the rectangle had when they were fixed, so that moving, resizing, turning and
// mirroring the figure transforms the line. The user draws it: clicks fix corners, a drag
// with the button held draws freehand, a double click ends it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/cmbobj.h"  // NO_REF_SIZE, ScaleByReference
#include "engine/objects/rectcom.h"

// The most points a polyline holds: what fits one property record (0xFFFC bytes).
constexpr int POLYLINE_MAX_POINTS = 8191;
// A polyline is never smaller than this across while it is drawn.
constexpr int POLYLINE_MIN_SIZE = 15;

// Whether the primary mouse button is down at this moment. The drag asks the window
// system; tests put their own answer (none: the window system's again). Answers the probe
// that was set before.
using PrimaryButtonProbe = bool (*)();
PrimaryButtonProbe SetPrimaryButtonProbe(PrimaryButtonProbe probe);

class CLineGraph : public CRectCom {
    DECLARE_FIGURE_CLASS(CLineGraph);

public:
    CLineGraph();

    void Serialize(plat::Archive& ar) override;
    std::unique_ptr<plat::OutlineRecording> MakeMetafile() override;
    int OnMessage(int code, void* param, void* result) override;
    // The creation drag makes the polyline's rectangle from its points.
    bool SizesItselfInCreation() const override { return true; }

    // The line through the points, scaled, mirrored and turned, drawn into r (drawing
    // coordinates of dc) with dc's pen; nothing with fewer than two points.
    void DrawPolyline(plat::Dc& dc, const CRect& r) const;

    // The points as stored (relative to the top-left corner at the reference size); a
    // trailing part of the record shorter than a point is not read.
    std::vector<CPoint> Points() const;
    // Replaces the points (at most POLYLINE_MAX_POINTS are kept); false when they could not
    // be stored.
    bool SetPoints(const std::vector<CPoint>& points);

    std::int32_t closed = 0;
    std::int32_t refWidth = NO_REF_SIZE;
    std::int32_t refHeight = NO_REF_SIZE;

private:
    int FollowCreation(const CreateDragMessage& msg, MetafileSlot* outline);

    // Where the creation drag started, and the page point the stored points are relative to.
    CPoint createStart_;
    CPoint createOrigin_;
};
