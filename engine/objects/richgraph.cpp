#include "engine/objects/richgraph.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <array>
#include <atomic>

#include "engine/drawing/adjusters.h"
#include "engine/objects/text_entry.h"
#include "engine/drawing/geometry.h"
#include "engine/drawing/pens.h"
#include "engine/drawing/shapes.h"
#include "engine/objects/boxtexts.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/ui/window_place.h"

namespace {

// Stored when a custom figure has no valid program, so that the property lookup in GetProgram and
// RunProgram still succeeds and yields these two bytes.
const std::uint8_t kEmptyProgram[2] = {0, 0};

// The returned pointer outlives the call, since it is either the table's name or a string built
// once and kept. The cast is sound only for CRichGraph objects, which is why the function is tied
// to this class alone in the class macro below.
const char* RichGraphTypeName(const CBaseCom& object) {
    static const std::string custom = plat::Gbk("自定义图形");
    const auto& figure = static_cast<const CRichGraph&>(object);
    if (const PredefinedFigure* pf = figure.Predefined()) return pf->name;
    return custom.c_str();
}

// A null record gives an empty span whatever the length says, so callers can pass the result of
// GetProperty on unchecked.
std::span<const std::uint8_t> Span(const std::uint8_t* data, std::uint16_t length) {
    return data ? std::span<const std::uint8_t>(data, length) : std::span<const std::uint8_t>();
}

// The rotation undone, whatever size a stored angle has.
int Unturn(std::int32_t rotation) { return -(rotation % 3600); }

// The half width is a whole number: a rectangle from 10 to 15 has its centre at 12. Turning a
// point back and turning a box forward must both use this centre, or hits and bounds would drift
// apart.
CPoint CentreOf(const CRect& r) {
    return {plat::SaturateInt(r.left + r.Width() / 2), plat::SaturateInt(r.top + r.Height() / 2)};
}

// The first four arguments of a text box action are two opposite corners in program units. They
// are mapped separately, and the mapping may swap their order, so the result is normalized before
// it is used in range tests.
CRect BoxRect(const CBaseCom& figure, const DrawActionView& box, const CRect& on) {
    const CPoint a = figure.MapDrawPointToRect({box.args[0], box.args[1]}, on);
    const CPoint b = figure.MapDrawPointToRect({box.args[2], box.args[3]}, on);
    return CRect{a.x, a.y, b.x, b.y}.Normalized();
}

// The upright rectangle around the box after its four corners have been turned about the given
// centre; for a turned box it is larger than the box itself.
CRect TurnedBounds(const CRect& box, std::int32_t rotation, const CPoint& centre) {
    CPoint corners[4];
    GetRotatedCorners(box, corners[0], corners[1], corners[2], corners[3], rotation, &centre);
    CRect bounds;
    GetPointsBounds(corners, 4, bounds);
    return bounds;
}

// The recorded outline as a path of the same shape, its subpaths filled odd-even as a
// region made from a path would be.
QPainterPath OutlinePath(const plat::OutlineRecording& recording, IObjectView* view) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    std::vector<CPoint> pts;
    for (const plat::OutlineRecord& r : recording.Records()) {
        // Works on a copy because LPtoDP converts the points in place and the recording is const.
        // Without a view the points stay in the units they were recorded in.
        pts = r.points;
        if (view && !pts.empty()) view->LPtoDP(pts.data(), static_cast<int>(pts.size()));
        switch (r.kind) {
        case plat::OutlineRecord::Move:
            if (!pts.empty()) path.moveTo(pts[0].x, pts[0].y);
            break;
        case plat::OutlineRecord::Line:
            if (!pts.empty()) path.lineTo(pts[0].x, pts[0].y);
            break;
        case plat::OutlineRecord::Bezier:
            // Takes the points in threes, two controls and an end, starting from the path's
            // current point. A trailing incomplete group is left out: 7 points give two curves and
            // the last point is ignored.
            for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
                path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
            break;
        case plat::OutlineRecord::Polygon: {
            QPolygonF poly;
            for (const CPoint& p : pts) poly << QPointF(p.x, p.y);
            if (!poly.isEmpty()) {
                // The first point is repeated because addPolygon does not close the subpath
                // itself.
                poly << poly.first();
                path.addPolygon(poly);
            }
            break;
        }
        }
    }
    return path;
}

// Sums the cross products of neighbouring points, which gives twice the signed area: (0,0),
// (10,0), (0,10) gives 100. The sign depends on the direction of travel, so only zero or not
// matters. Each subpath is judged alone, otherwise two with opposite directions could cancel each
// other.
bool AnySubpathHasArea(const QPainterPath& path) {
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        double twice = 0;
        for (int i = 0; i < poly.size(); ++i) {
            const QPointF& a = poly[i];
            // The modulo joins the last point to the first, so a subpath left open is measured as
            // if closed.
            const QPointF& b = poly[(i + 1) % poly.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        if (twice != 0) return true;
    }
    return false;
}

// Tries the cheap test first and simplifies the path only when it finds nothing. The hourglass
// (0,0), (10,0), (0,10), (10,10) sums to 100 - 100 = 0 although it encloses two triangles, so it
// needs the second test.
bool EnclosesArea(const QPainterPath& path) {
    if (AnySubpathHasArea(path)) return true;
    // An outline that crosses itself (an hourglass) can enclose area while its turns cancel
    // out; without its crossings the pieces show what it holds.
    return !path.isEmpty() && AnySubpathHasArea(path.simplified());
}

// A measuring context in logical units (0.1 mm, y downwards), as the view's is.
struct MeasuringDc {
    plat::Dc dc;
    MeasuringDc() { SetupLogicalMapping(dc); }
};

}  // namespace

IMPLEMENT_FIGURE_CLASS_NAMED(CRichGraph, CRectCom, &RichGraphTypeName)

// ---------------------------------------------------------------------------------------
// Construction and the program

CRichGraph::CRichGraph() { flags |= OF_ROTATE; }

// The flags start from the general case and are then narrowed or widened by the table entry's
// category. An index without a table entry turns the figure into a custom one with the empty
// program.
CRichGraph::CRichGraph(int k) : PredefinedIndex(k) {
    flags |= OF_ROTATE | OF_FLIP;
    const PredefinedFigure* pf = Predefined();
    if (!pf) {
        // An index beyond the table would be written into records no reader accepts.
        SetProgram(nullptr, 0);
        return;
    }
    if (pf->categoryFlags & PF_OPENLINE) flags &= ~OF_FILL;
    if (pf->categoryFlags & PF_TEXTBOX) flags |= OF_TEXT;
    // A curve starts unfilled, but the fill flag is left alone here, unlike for an open line.
    if (pf->categoryFlags & PF_CURVE) fillKind = FILL_NONE;
}

CRichGraph::~CRichGraph() = default;

void CRichGraph::RemoveProperty(std::uint16_t key) {
    if (propList) g_dataManager->DeleteProp(propList, key);
}

// Answers 1 only when the given program has been stored. The failures differ: a program that is
// too long leaves the figure untouched, while a missing or invalid one makes it custom with the
// empty program. The old adjusters go in either of the latter cases and on success, because they
// belong to the program being replaced.
int CRichGraph::SetProgram(const std::uint8_t* bytes, std::size_t length) {
    // A property record holds at most PROP_MAXLEN bytes; storing the empty program instead
    // would silently lose the caller's program and the figure's adjusters.
    if (length > PROP_MAXLEN) return 0;
    PredefinedIndex = CUSTOM_FIGURE_INDEX;
    RemoveProperty(PROPKEY_ADJUSTERS);
    if (bytes && ValidateDrawProgram(bytes, length) &&
        SetProperty(PROPKEY_PROGRAM, bytes, static_cast<std::uint16_t>(length)))
        return 1;
    SetProperty(PROPKEY_PROGRAM, kEmptyProgram, sizeof kEmptyProgram);
    return 0;
}

// A negative index means a custom program. An index the table does not know answers 0 and changes
// nothing, since the check comes before the first assignment.
int CRichGraph::SetPredefined(int k, const std::uint8_t* bytes, std::size_t length) {
    if (k < 0) return SetProgram(bytes, length);
    if (!GetPredefinedFigure(k)) return 0;
    PredefinedIndex = k;
    // Both records must go before EnsureOwnProgram is called: it returns at once when a program
    // property exists, and an old program left behind would be drawn instead of the new table
    // entry's.
    RemoveProperty(PROPKEY_PROGRAM);
    RemoveProperty(PROPKEY_ADJUSTERS);
    EnsureOwnProgram();
    return 1;
}

// The figure's own record wins over the table. Table bytes are cut to the measured length of the
// program, which RunProgram leaves out. The span borrows the bytes, so it must not be used after
// the program property has been replaced.
std::span<const std::uint8_t> CRichGraph::GetProgram() const {
    std::uint16_t n = 0;
    if (const std::uint8_t* own = GetProperty(PROPKEY_PROGRAM, &n)) return {own, n};
    if (const PredefinedFigure* pf = Predefined()) {
        const std::span<const std::uint8_t> table = PredefinedProgramBytes(*pf);
        return table.first(static_cast<std::size_t>(GetDrawProgramLength(table.data(), table.size())));
    }
    return {};
}

std::span<const std::uint8_t> CRichGraph::RunProgram() const {
    std::uint16_t n = 0;
    if (const std::uint8_t* own = GetProperty(PROPKEY_PROGRAM, &n)) return {own, n};
    if (const PredefinedFigure* pf = Predefined()) return PredefinedProgramBytes(*pf);
    return {};
}

// Gives a predefined figure with adjusters its own copy of the program and of the default adjuster
// values, so that a drag has records to change. Repeated calls are harmless: once the program
// property exists nothing is written, and dragged values are not reset. Custom figures and entries
// without adjusters are left as they are.
void CRichGraph::EnsureOwnProgram() {
    if (IsCustom() || GetProperty(PROPKEY_PROGRAM, nullptr)) return;
    const PredefinedFigure* pf = Predefined();
    if (!pf || !pf->adjusterDefaults || pf->adjusterWords <= 0) return;
    const std::span<const std::uint8_t> program = PredefinedProgramBytes(*pf);
    // Two bytes for each adjuster, low byte first: three adjusters make a 6-byte record in which
    // the last starts at byte 4.
    std::vector<std::uint8_t> adjusters(static_cast<std::size_t>(pf->adjusterWords) * 2);
    for (std::size_t i = 0; i < static_cast<std::size_t>(pf->adjusterWords); ++i)
        WriteWordLE(&adjusters[2 * i], pf->adjusterDefaults[i]);
    SetProperty(PROPKEY_PROGRAM, program.data(), static_cast<std::uint16_t>(program.size()));
    SetProperty(PROPKEY_ADJUSTERS, adjusters.data(), static_cast<std::uint16_t>(adjusters.size()));
}

// The rectangle is a parameter, so the same figure can be run in the paint's frame, in the view's
// logical frame or moved to the origin. The program and the texts are borrowed from the properties
// or the table: build the result anew after changing them.
DrawProgramFigure CRichGraph::RunFigure(const CRect& at) const {
    DrawProgramFigure f = DrawProgramFigureOf(*this);
    f.rect = at;
    f.program = RunProgram();
    f.lineStyle = lineStyle;
    f.lineWidth = LineWidthLogical();
    f.lineColour = lineColor;
    std::uint16_t n = 0;
    const std::uint8_t* texts = GetProperty(PROPKEY_TEXTS, &n);
    f.texts = Span(texts, n);
    f.font = ToDcFont(font);
    f.textColour = textColor;
    f.fillKind = fillKind;
    f.fillColour = fillColor;
    f.hatchBack = hatchBack;
    f.hAlign = hAlign;
    f.vAlign = vAlign;
    return f;
}

// ---------------------------------------------------------------------------------------
// The record

void CRichGraph::Serialize(plat::Archive& ar) {
    // The base part comes first, for storing and reading alike. After it follow the figure index
    // and, for a custom figure only, a 32-bit length and that many program bytes.
    CRectCom::Serialize(ar);
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.i32(PredefinedIndex);
        // A predefined figure writes just its index in this part, even when it holds its own
        // program as a property.
        if (PredefinedIndex == CUSTOM_FIGURE_INDEX) {
            const std::span<const std::uint8_t> program = GetProgram();
            w.i32(static_cast<std::int32_t>(program.size()));
            if (!program.empty()) w.bytes(program.data(), program.size());
        }
        return;
    }

    plat::ByteReader& r = ar.reader();
    const std::int32_t index = r.i32();
    // Checked before any member of this class is set, so that Predefined never works with an index
    // from a record that lies outside the table.
    if (index < CUSTOM_FIGURE_INDEX || index >= PREDEFINED_FIGURE_COUNT)
        plat::ThrowArchive(plat::ArchiveException::Generic, "predefined figure index outside the table");
    if (index >= 0) {
        PredefinedIndex = index;
        return;
    }
    const std::int32_t n = r.i32();
    // Zero and negative lengths end here, before the casts below, where a negative value would
    // turn into a huge size.
    if (n <= 0) {
        SetProgram(nullptr, 0);
        return;
    }
    // Read in place: the length is checked against the bytes there before anything is kept.
    r.require(static_cast<std::size_t>(n));
    const std::uint8_t* bytes = r.current();
    // Skips the program before deciding whether it can be kept, so that the reader stands at the
    // next item on every path below.
    r.skip(static_cast<std::size_t>(n));
    if (static_cast<std::uint32_t>(n) > PROP_MAXLEN) {
        // No property record holds it: the figure stays custom without a program (and writes
        // back a length of 0), and the rest of the page reads on. SetProgram refuses such a
        // program and keeps the previous state, which here would be the default kind 0.
        PredefinedIndex = CUSTOM_FIGURE_INDEX;
        RemoveProperty(PROPKEY_ADJUSTERS);
        RemoveProperty(PROPKEY_PROGRAM);
        return;
    }
    SetProgram(bytes, static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------------------
// Hit testing, outline, regions

int CRichGraph::HitTest(IObjectView* view, const CRect& objectRect, const CRect& bounds, CPoint point, int* kind,
                        int* direction) {
    // The base class decides about handles and the rectangle; only its body hit is refined here.
    // The answer is therefore the base's own or HIT_NONE when the point lies in the rectangle but
    // outside the shape.
    const int hit = CRectCom::HitTest(view, objectRect, bounds, point, kind, direction);
    if (hit != HIT_BODY) return hit;
    const PredefinedFigure* pf = Predefined();
    // An open line has no inside to test against, so the body hit stands.
    if (pf && (pf->categoryFlags & PF_OPENLINE)) return hit;

    // The first closed outline, drawn where the view draws the figure: in logical units of
    // the view when there is one, then taken to client pixels like the point.
    CRect frame = objectRect;
    if (view) {
        CPoint corners[2] = {{objectRect.left, objectRect.top}, {objectRect.right, objectRect.bottom}};
        view->DPtoLP(corners, 2);
        frame = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    plat::OutlineRecording outline;
    {
        plat::Dc dc(outline);
        RunDrawProgram(RunFigure(frame), dc, {frame.left, frame.top}, DRAW_RUN_CLOSEDPATH);
    }
    const QPainterPath path = OutlinePath(outline, view);
    // An outline that encloses nothing makes no region: the body hit stands.
    if (!EnclosesArea(path)) return hit;
    // Tests the middle of the pixel: pixel (10, 20) is looked up at (10.5, 20.5), which keeps
    // whole-number edges from falling exactly on the tested point.
    return path.contains(QPointF(point.x + 0.5, point.y + 0.5)) ? hit : HIT_NONE;
}

// Records the outline with the rectangle moved to the origin, so it depends on the figure's size
// but not on its position: a rectangle from (100, 50) to (300, 150) is run as 0, 0, 200, 100.
std::unique_ptr<plat::OutlineRecording> CRichGraph::MakeMetafile() {
    auto recording = std::make_unique<plat::OutlineRecording>();
    plat::Dc dc(*recording);
    RunDrawProgram(RunFigure(CRect{0, 0, plat::SaturateInt(rect.Width()), plat::SaturateInt(rect.Height())}), dc, {0, 0},
                   DRAW_RUN_METAFILE);
    return recording;
}

namespace {

// What a walk of a table kind's program answers, once per kind in the process: the table's
// programs never change. 0 not known yet, 1 no, 2 yes. Asked by figures building their
// regions side by side (BuildRegionAside): two that find the kind unknown both walk it and
// write the same answer.
using KindAnswers = std::array<std::atomic<std::int8_t>, PREDEFINED_FIGURE_COUNT>;

template <class Walk>
bool KindAnswer(KindAnswers& known, int kind, Walk walk) {
    std::atomic<std::int8_t>& k = known[std::size_t(kind)];
    std::int8_t answer = k.load(std::memory_order_relaxed);
    if (answer == 0) {
        answer = walk() ? 2 : 1;
        k.store(answer, std::memory_order_relaxed);
    }
    return answer == 2;
}

}  // namespace

bool CRichGraph::RunsTableProgram(std::span<const std::uint8_t> program) const {
    const PredefinedFigure* pf = Predefined();
    if (!pf) return false;
    const std::span<const std::uint8_t> table = PredefinedProgramBytes(*pf);
    return program.data() == table.data() && program.size() == table.size();
}

bool CRichGraph::ReadsRememberedPointsCached(const DrawProgramFigure& figure) const {
    if (!RunsTableProgram(figure.program)) return ReadsRememberedPoints(figure);
    static KindAnswers known{};
    return KindAnswer(known, PredefinedIndex, [&] { return ReadsRememberedPoints(figure); });
}

bool CRichGraph::UsesRememberedPointsCached(const DrawProgramFigure& figure) const {
    if (!RunsTableProgram(figure.program)) return UsesRememberedPoints(figure);
    static KindAnswers known{};
    return KindAnswer(known, PredefinedIndex, [&] { return UsesRememberedPoints(figure); });
}

bool CRichGraph::RegionFromProgram() const {
    const PredefinedFigure* pf = Predefined();
    return pf && !(pf->categoryFlags & PF_OPENLINE) && fillKind != FILL_GRADIENT;
}

bool CRichGraph::ClosedPathAsked(std::span<const std::uint8_t> program) const {
    // The fill paints white what the closed path holds beyond the region, and the shadow
    // is the closed path's (CRectCom::PaintFill, PaintShadow).
    return (fillKind != FILL_NONE || shadowDir != 0) && !ClosedPathIsOutline(program);
}

bool CRichGraph::RegionToBuild(const ViewDrawContext& ctx) const {
    if (!plat::Dc::Shortcuts() || !ctx.dc || !RegionFromProgram()) return false;
    DrawProgramFigure figure = DrawProgramFigureOf(*this);
    figure.rect = ctx.rect;
    figure.program = RunProgram();
    // A program that reads or leaves remembered points shares them with the other figures'
    // runs, in paint order: it is built where it is painted.
    if (UsesRememberedPointsCached(figure)) return false;
    return !Kept(0, ctx, figure) || (ClosedPathAsked(figure.program) && !Kept(1, ctx, figure));
}

void CRichGraph::BuildRegionAside(ViewDrawContext& ctx) const {
    ProgramRegion(ctx, DRAW_RUN_OUTLINE, true);
    if (ClosedPathAsked(RunProgram())) ProgramRegion(ctx, DRAW_RUN_CLOSEDPATH, true);
}

std::optional<QRegion> CRichGraph::ProgramRegion(ViewDrawContext& ctx, int mode, bool aside) const {
    if (!ctx.dc) return std::nullopt;
    plat::Dc& dc = *ctx.dc;
    // The outline and the closed path draw neither text nor arrowheads: the program placed
    // and turned is all they need.
    DrawProgramFigure figure = DrawProgramFigureOf(*this);
    figure.rect = ctx.rect;
    figure.program = RunProgram();
    const bool keepable = plat::Dc::Shortcuts() && (mode == DRAW_RUN_OUTLINE || mode == DRAW_RUN_CLOSEDPATH);
    const int slot = mode == DRAW_RUN_OUTLINE ? 0 : 1;
    if (keepable) {
        if (const KeptRegion* k = Kept(slot, ctx, figure)) return k->region;
    }
    const CPoint position = dc.GetCurrentPosition();
    // A program that reads remembered points draws what the runs before it left there, so
    // its region is not kept.
    const bool keep = keepable && !ReadsRememberedPointsCached(figure);
    // The outline run's strokes are kept with its region, for the figure's outline.
    plat::Dc::StrokeRecording strokes;
    strokes.startPosition = position;
    const bool record = keep && mode == DRAW_RUN_OUTLINE && !dc.IsRecording();
    // Aside, the strokes tell whether the region began where the pen stood.
    if (record || aside) dc.RecordStrokes(&strokes);
    dc.BeginPath();
    const int arrows = RunDrawProgram(figure, dc, {ctx.rect.left, ctx.rect.top}, mode);
    dc.EndPath();
    dc.RecordStrokes(nullptr);
    strokes.endPosition = dc.GetCurrentPosition();
    std::optional<QRegion> region = dc.PathToRegion();
    dc.MoveTo(position);
    // Aside, the pen stood where the paint's context left it before the figures' regions;
    // a region that starts from it, or a run that drew anything but lines and curves, is
    // left for the paint to build in its own context.
    if (aside && (!strokes.usable || strokes.fromStart)) return region;
    if (keep) {
        if (!keptRegions_) keptRegions_ = std::make_unique<KeptRegion[]>(2);
        KeptRegion& k = keptRegions_[slot];
        k.valid = true;
        k.rect = ctx.rect;
        k.rotation = figure.rotation;
        k.mirrorH = figure.mirrorH;
        k.mirrorV = figure.mirrorV;
        k.map = dc.Map();
        k.limit = dc.RegionLimit();
        k.fillMode = dc.GetPolyFillMode();
        // The table's programs live as long as the process and never change: a figure of
        // its kind's own program points at it instead of keeping a copy.
        const PredefinedFigure* pf = Predefined();
        if (pf && figure.program.data() == PredefinedProgramBytes(*pf).data()) {
            k.ownProgram.clear();
            k.ownProgram.shrink_to_fit();
            k.program = figure.program;
        } else {
            k.ownProgram.assign(figure.program.begin(), figure.program.end());
            k.program = k.ownProgram;
        }
        k.region = region;
        k.closedKnown = false;
        if (record)
            k.strokes = std::move(strokes);
        else
            k.strokes.usable = false;
        k.arrows = arrows;
    }
    return region;
}

const CRichGraph::KeptRegion* CRichGraph::Kept(int slot, const ViewDrawContext& ctx,
                                               const DrawProgramFigure& figure) const {
    if (!keptRegions_ || !ctx.dc) return nullptr;
    const plat::Dc& dc = *ctx.dc;
    const KeptRegion& k = keptRegions_[slot];
    // A figure of a table kind points at the table's program, which is then the same bytes.
    const bool sameProgram =
        (k.program.data() == figure.program.data() && k.program.size() == figure.program.size()) ||
        std::equal(k.program.begin(), k.program.end(), figure.program.begin(), figure.program.end());
    if (k.valid && k.rect == ctx.rect && k.rotation == figure.rotation && k.mirrorH == figure.mirrorH &&
        k.mirrorV == figure.mirrorV && k.map == dc.Map() && k.limit == dc.RegionLimit() &&
        k.fillMode == dc.GetPolyFillMode() && sameProgram)
        return &k;
    return nullptr;
}

bool CRichGraph::ClosedPathIsOutline(std::span<const std::uint8_t> program) const {
    // A table program is walked once in the process, not once per figure at its first
    // paint nor at every paint of a figure that keeps no region.
    DrawProgramFigure walk;
    walk.program = program;
    if (RunsTableProgram(program)) {
        static KindAnswers known{};
        return KindAnswer(known, PredefinedIndex, [&] { return ClosedPathIsWholeOutline(walk); });
    }
    KeptRegion* k = keptRegions_ ? &keptRegions_[0] : nullptr;
    const bool same = k && k->valid && std::equal(k->program.begin(), k->program.end(), program.begin(), program.end());
    if (same && k->closedKnown) return k->closedIsWhole;
    const bool whole = ClosedPathIsWholeOutline(walk);
    if (same) {
        k->closedKnown = true;
        k->closedIsWhole = whole;
    }
    return whole;
}

// ---------------------------------------------------------------------------------------
// Messages

int CRichGraph::OnMessage(int code, void* param, void* result) {
    switch (code) {
    case OM_CREATEDRAG: {
        const auto* msg = static_cast<const CreateDragMessage*>(param);
        if (msg && (msg->message == WM_TIMER || msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP))
            EnsureOwnProgram();
        return FollowCreationDrag(*this, param, result);
    }
    case OM_DRAW: {
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx || !ctx->dc) return 0;
        plat::Dc& dc = *ctx->dc;
        PaintShadow(*ctx);
        PaintFill(*ctx);
        const DrawProgramFigure figure = RunFigure(ctx->rect);
        const CPoint origin{ctx->rect.left, ctx->rect.top};
        DrawFigureTexts(figure, dc, false, true);
        const plat::Pen previousPen = MakeFigurePen(dc, lineStyle, LineWidthLogical(), lineColor);
        const plat::Brush previousBrush = dc.SelectBrush(plat::Brush::Null());
        // The strokes kept from the run that built the outline region, when it was this
        // same outline, instead of a second run of the program.
        const KeptRegion* kept = plat::Dc::Shortcuts() ? Kept(0, *ctx, figure) : nullptr;
        int arrows;
        // A pen that strokes the whole outline as one path (MakeFigurePen) takes the run's
        // lines into that path instead.
        if (kept && kept->strokes.usable && !dc.InPath() && !dc.IsRecording() &&
            (!kept->strokes.fromStart || kept->strokes.startPosition == dc.GetCurrentPosition())) {
            dc.DrawStrokes(kept->strokes);
            arrows = kept->arrows;
        } else {
            arrows = RunDrawProgram(figure, dc, origin, DRAW_RUN_OUTLINE);
        }
        EndFigurePen(dc, previousPen, lineStyle);
        if (arrows == 1) RunDrawProgram(figure, dc, origin, DRAW_RUN_ARROWS);
        dc.SelectBrush(previousBrush);
        return 0;
    }
    case OM_MOUSEDOWN: {
        auto* ctx = static_cast<ViewMouseContext*>(param);
        if (ctx && ctx->point && ctx->objectRect && ctx->bounds) {
            ctx->hitCode = HitTest(ctx->view, *ctx->objectRect, *ctx->bounds, *ctx->point, nullptr, nullptr);
            if (ctx->hitCode >= 0) return OMR_ADJUST;
        }
        return CRectCom::OnMessage(code, param, result);
    }
    case OM_HITTEST: {
        auto* ctx = static_cast<ViewHitContext*>(param);
        if (ctx && ctx->mode == HITMODE_CURSOR && ctx->point && ctx->objectRect &&
            TextBoxAt(*ctx->point, *ctx->objectRect)) {
            if (ctx->view) ctx->view->SetViewCursor(ViewCursor::TextBoxCursor);
            return 0;
        }
        return CRectCom::OnMessage(code, param, result);
    }
    case OM_DRAWHANDLES: {
        const int answer = CRectCom::OnMessage(code, param, result);
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (answer == 0 && ctx && ctx->window && ctx->dc) DrawFigureTexts(RunFigure(ctx->rect), *ctx->dc, true, true);
        return answer;
    }
    case OM_ADJUSTBEGIN: {
        auto* ctx = static_cast<ViewAdjustContext*>(param);
        if (!ctx || !ctx->press || ctx->press->hitCode < 0) return CRectCom::OnMessage(code, param, result);
        return CallAdjusterHandler(ctx, nullptr, {ctx->pointerX, ctx->pointerY}, OM_ADJUSTBEGIN) != 0 ? 0 : -1;
    }
    case OM_ADJUSTDRAG: {
        auto* ctx = static_cast<ViewAdjustContext*>(param);
        if (!ctx || !ctx->press || ctx->press->hitCode < 0) return CRectCom::OnMessage(code, param, result);
        // The drag in the figure's own unturned frame, in program units.
        CPoint d{ctx->dragX, ctx->dragY};
        RotatePoint({0, 0}, d, Unturn(rotation));
        d.x = plat::MulDiv(d.x, DRAW_COORD_MAX, plat::SaturateInt(rect.Width()));
        d.y = plat::MulDiv(d.y, DRAW_COORD_MAX, plat::SaturateInt(rect.Height()));
        const int answer = CallAdjusterHandler(ctx, nullptr, d, OM_ADJUSTDRAG);
        if (auto* slot = static_cast<MetafileSlot*>(result)) {
            if (answer == 1)
                *slot = MakeMetafile();
            else
                slot->reset();
        }
        return 0;
    }
    case OM_ADJUSTEND:
        // The drag's start values belong to this drag only.
        EndAdjusterDrag();
        return CRectCom::OnMessage(code, param, result);
    case OM_GETREGION:
    case OM_GETSHADOWREGION: {
        if (!RegionFromProgram()) return -1;
        auto* ctx = static_cast<ViewDrawContext*>(param);
        if (!ctx) return -1;
        std::optional<QRegion> region;
        if (code == OM_GETSHADOWREGION && plat::Dc::Shortcuts()) {
            // Most closed figures are one closed path: their outline region, which the paint
            // has usually built already, is the answer.
            if (ClosedPathIsOutline(RunProgram())) region = AskRegion(OM_GETREGION, *ctx);
            else region = ProgramRegion(*ctx, DRAW_RUN_CLOSEDPATH);
        } else {
            region = ProgramRegion(*ctx, code == OM_GETREGION ? DRAW_RUN_OUTLINE : DRAW_RUN_CLOSEDPATH);
        }
        if (!region) return -1;
        if (auto* out = static_cast<QRegion*>(result)) *out = std::move(*region);
        return 0;
    }
    case OM_PAINTSHADING: {
        const PredefinedFigure* pf = Predefined();
        const bool shaded = pf && (pf->categoryFlags & PF_SHADED) && fillKind != FILL_NONE &&
                            !(fillKind == FILL_COLOR && fillColor == 0x7FFFFFFF) &&
                            !(fillKind == FILL_HATCH && hatchBack == 0x7FFFFFFF);
        if (!shaded) return CRectCom::OnMessage(code, param, result);
        return CallAdjusterHandler(nullptr, static_cast<ViewDrawContext*>(param), {0, 0}, OM_PAINTSHADING) != 0
                   ? 0
                   : -1;
    }
    case OM_DBLCLICK: {
        auto* ctx = static_cast<ViewMouseContext*>(param);
        const auto* allowed = static_cast<const bool*>(result);
        if (allowed && *allowed && ctx && ctx->point && ctx->objectRect) {
            if (std::optional<TextBoxHit> box = TextBoxAt(*ctx->point, *ctx->objectRect)) {
                EditTextBox(*ctx, *box);
                return 0;
            }
        }
        return CRectCom::OnMessage(code, param, result);
    }
    default:
        return CRectCom::OnMessage(code, param, result);
    }
}

namespace {

// The figure as its adjuster rules see it.
class AdjustTarget final : public AdjustedFigure {
public:
    explicit AdjustTarget(CRichGraph& figure) : figure_(figure) {}
    CRect Rect() const override { return figure_.rect; }
    int Rotation() const override { return figure_.rotation; }
    bool MirrorH() const override { return (figure_.flags & OF_MIRROR_H) != 0; }
    bool MirrorV() const override { return (figure_.flags & OF_MIRROR_V) != 0; }
    void Refit(const CRect& start, const CRect& target) override {
        // Goes back to the start rectangle first, so the turned resize is worked out from there
        // and not from what an earlier drag step left in rect.
        figure_.rect = start;
        figure_.SetRectRotated(target);
    }

private:
    // Held by reference: the target must not outlive the figure. CallAdjusterHandler keeps it on
    // its stack for one call.
    CRichGraph& figure_;
};

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Serves both the drags, which pass adjust, and the shading, which passes shading; the other
// pointer is null. Answers 0 when the figure has no rule, no program or not the context its
// message needs, otherwise what the rule answers.
int CRichGraph::CallAdjusterHandler(ViewAdjustContext* adjust, ViewDrawContext* shading, CPoint point,
                                    int message) {
    const PredefinedFigure* pf = Predefined();
    if (!pf || !FindAdjusterHandler(pf->adjusterHandler)) return 0;
    const std::span<const std::uint8_t> program = RunProgram();
    if (program.empty()) return 0;

    AdjusterCall call;
    if (message == OM_PAINTSHADING) {
        if (!shading || !shading->dc) return 0;
        // call holds a pointer to this local, so the rule has to run inside this block.
        const DrawProgramFigure drawn = RunFigure(shading->rect);
        call.message = AdjusterMessage::PaintShading;
        call.drawn = &drawn;
        call.dc = shading->dc;
        call.origin = {shading->rect.left, shading->rect.top};
        // The colour the shades are derived from: the solid fill, the background of a hatch, or
        // white for the other fills.
        call.base = fillKind == FILL_COLOR ? fillColor : fillKind == FILL_HATCH ? hatchBack : 0xFFFFFF;
        return RunAdjusterHandler(*pf, call);
    }
    if ((message != OM_ADJUSTBEGIN && message != OM_ADJUSTDRAG) || !adjust || !adjust->press) return 0;
    std::uint16_t n = 0;
    const std::uint8_t* words = GetProperty(PROPKEY_ADJUSTERS, &n);
    // Without stored adjusters there is nothing to drag. EnsureOwnProgram is what creates this
    // record for predefined figures.
    if (!words) return 0;

    // The rules work on copies; a figure still drawing from the table gets its own program
    // from the first drag on, and the table is never written.
    std::vector<std::uint8_t> adjusters = Copy({words, n});
    std::vector<std::uint8_t> ownProgram = Copy(program);
    AdjustTarget target(*this);
    call.message = message == OM_ADJUSTBEGIN ? AdjusterMessage::Begin : AdjusterMessage::Drag;
    call.figure = &target;
    call.adjuster = adjust->press->hitCode;
    call.delta = point;
    call.logicalDrag = {adjust->dragX, adjust->dragY};
    call.adjusters = adjusters;
    call.program = ownProgram;
    const int answer = RunAdjusterHandler(*pf, call);
    // Changes are kept only from a drag step that answers 1. Whatever a begin call or a refused
    // step did to the copies is dropped with them.
    if (answer == 1 && call.message == AdjusterMessage::Drag) {
        SetProperty(PROPKEY_PROGRAM, ownProgram.data(), static_cast<std::uint16_t>(ownProgram.size()));
        SetProperty(PROPKEY_ADJUSTERS, adjusters.data(), static_cast<std::uint16_t>(adjusters.size()));
    }
    return answer;
}

// ---------------------------------------------------------------------------------------
// Text boxes

std::optional<TextBoxHit> CRichGraph::TextBoxAt(CPoint point, const CRect& figureRect) const {
    // Instead of turning every box, the point is turned back about the figure's centre, and the
    // boxes are then tested upright. The point and the rectangle must be in the same units. The
    // first matching box in program order wins.
    const CPoint centre = CentreOf(figureRect);
    CPoint p = point;
    RotatePoint(centre, p, Unturn(rotation));
    const std::span<const std::uint8_t> program = RunProgram();
    std::size_t offset = 0;
    DrawActionView a;
    while (ReadDrawAction(program.data(), program.size(), &offset, &a) && a.code != DA_NONE) {
        if (a.code != DA_TEXTBOX) continue;
        const CRect box = BoxRect(*this, a, figureRect);
        // Left and top belong to the box, right and bottom do not: a box from 10 to 20 takes 10 to
        // 19, so boxes that touch never share a point.
        if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom) continue;
        TextBoxHit hit;
        hit.action = a;
        // The point was tested against the upright box, but callers place a window by these bounds
        // and need the box as it appears, turned.
        hit.boxBounds = TurnedBounds(box, rotation, centre);
        std::uint16_t n = 0;
        const std::uint8_t* record = GetProperty(PROPKEY_TEXTS, &n);
        const std::span<const std::uint8_t> texts = Span(record, n);
        // The low byte of argument 8 is the box number that links the action to its entry in the
        // texts record. A box without an entry is still a hit, just without text.
        if (auto entry = FindBoxTextEntry(texts, static_cast<std::uint8_t>(a.args[8] & 0xFF))) {
            hit.text = std::string(entry->text);
            // Stored one higher than the real offset, so an entry at offset 0 is kept as 1;
            // EditTextBox takes the 1 off again.
            hit.textOffset = static_cast<int>(entry->offset + 1);
        }
        return hit;
    }
    return std::nullopt;
}

plat::Font CRichGraph::BoxFont(const DrawActionView& box) const {
    return FigureTextFont(ToDcFont(font), rotation, &box);
}

namespace {

// The figure's bounds in the view's logical frame (the page less the scroll origin), with
// room for its handles.
void InvalidateFigure(const TextBoxEditContext& ec) {
    if (!ec.view) return;
    CRichGraph& g = *ec.figure;
    CRect bounds = g.rect;
    // The message receives the bounds to change in place, starting from the plain rectangle.
    g.OnMessage(OM_GETBOUNDS, &bounds, nullptr);
    CPoint at{ec.objectRect.left, ec.objectRect.top};
    ec.view->DPtoLP(&at, 1);
    // The margin is 20 pixels, converted so that it has the same size on screen at any zoom.
    const CSize margin = ec.view->DPtoLP(CSize{20, 20});
    // The shift from page to view frame, taken from one corner known in both. With rect.left 500
    // shown at 300, dx is -200; bounds starting at 480 with a margin of 50 then begin at 230. The
    // sums are 64-bit and saturated, so extreme positions do not wrap.
    const std::int64_t dx = std::int64_t{at.x} - g.rect.left;
    const std::int64_t dy = std::int64_t{at.y} - g.rect.top;
    const CRect shown{plat::SaturateInt(bounds.left + dx - margin.cx), plat::SaturateInt(bounds.top + dy - margin.cy),
                      plat::SaturateInt(bounds.right + dx + margin.cx),
                      plat::SaturateInt(bounds.bottom + dy + margin.cy)};
    ec.view->InvalidateLogical(&shown);
}

}  // namespace

// Collects what WriteBackBoxText needs into a context and runs the entry window at the lower left
// of the box. Nothing is stored here; the texts change through the callback.
void CRichGraph::EditTextBox(ViewMouseContext& context, const TextBoxHit& box) {
    const std::uint8_t number = static_cast<std::uint8_t>(box.action.args[8] & 0xFF);
    // Box number 0 ends the texts list: a text written under it would hide every other box's.
    if (number == 0 || !context.objectRect) return;

    CPoint anchor{box.boxBounds.left, box.boxBounds.bottom};
    if (context.view) anchor = context.view->ClientToScreen(anchor);

    // A local whose address goes into the request, so the callback may use it only while
    // RunTextEntry is running.
    TextBoxEditContext ec;
    ec.figure = this;
    ec.view = context.view;
    ec.objectRect = *context.objectRect;
    ec.action = box.action;
    // The sizes are those at the start of the edit, and the callback scales by them each time.
    // Updating them in between would make the growth add up from one change to the next.
    ec.figureWidth = plat::SaturateInt(rect.Width());
    ec.figureHeight = plat::SaturateInt(rect.Height());
    // The box's share of the figure in logical units: a box spanning a quarter of DRAW_COORD_MAX
    // in a figure 400 wide is 100 wide. A mirrored figure does not matter here, as only the
    // program's own corners are used.
    ec.boxWidth = plat::MulDiv(std::int32_t{box.action.args[2]} - box.action.args[0], ec.figureWidth, DRAW_COORD_MAX);
    ec.boxHeight =
        plat::MulDiv(std::int32_t{box.action.args[3]} - box.action.args[1], ec.figureHeight, DRAW_COORD_MAX);
    if (box.text && box.textOffset >= 1) {
        ec.entryOffset = static_cast<std::size_t>(box.textOffset - 1);
        // An entry takes two bytes more than its text, so "abc" occupies 5. The callback uses the
        // same rule for the entry it has rewritten.
        ec.entrySize = box.text->size() + 2;
    }

    std::uint16_t n = 0;
    const std::uint8_t* texts = GetProperty(PROPKEY_TEXTS, &n);
    const std::string_view record = texts ? std::string_view(reinterpret_cast<const char*>(texts), n) : "";

    TextEntryRequest request;
    request.screenPos = QPoint(anchor.x, anchor.y);
    request.initialText = box.text.value_or(std::string());
    // The limit depends on the whole record, because all boxes share its PROP_MAXLEN bytes; the
    // entry being replaced is passed so that its room can be counted as free.
    request.textLimit = TextEntryLimitForRecord(record, ec.entryOffset, ec.entrySize);
    request.onChange = &CRichGraph::WriteBackBoxText;
    request.user = &ec;
    RunTextEntry(request);
}

// Stores the text, grows the figure to fit and, when asked, moves the entry window off the box.
// The record is read afresh on each call, since an earlier call may have replaced it.
void CRichGraph::WriteBackBoxText(ITextEntryWindow* dialog, const std::string& newText, bool reposition,
                                  void* editContext) {
    auto* ec = static_cast<TextBoxEditContext*>(editContext);
    if (!ec || !ec->figure) return;
    CRichGraph& g = *ec->figure;
    const std::uint8_t number = static_cast<std::uint8_t>(ec->action.args[8] & 0xFF);

    std::uint16_t n = 0;
    const std::uint8_t* texts = g.GetProperty(PROPKEY_TEXTS, &n);
    const std::string_view record = texts ? std::string_view(reinterpret_cast<const char*>(texts), n) : "";
    const std::string updated = RewriteBoxTexts(record, ec->entryOffset, ec->entrySize, number, newText);
    // The dialog keeps the text within the record's limit; a record that would not fit is
    // not stored, so the texts already there are never cut.
    if (updated.size() > PROP_MAXLEN ||
        !g.SetProperty(PROPKEY_TEXTS, updated.data(), static_cast<std::uint16_t>(updated.size())))
        return;
    // The rewritten entry now stands at the front of the record. Without this update the next
    // change would cut out the bytes at the old place.
    ec->entryOffset = 0;
    ec->entrySize = newText.size() + 2;
    // Marks the area at the old size; the second call below marks the new one, so both are
    // repainted when the size changes.
    InvalidateFigure(*ec);

    // Grow the figure so that the box holds the text; it never shrinks here.
    MeasuringDc m;
    m.dc.SelectFont(g.BoxFont(ec->action));
    int lineHeight = 0;
    const CSize extent = MeasureMultilineText(m.dc, newText, &lineHeight, 6);
    // The figure width at which the box becomes as wide as the text: text 150 in a box of 100 in a
    // figure of 400 gives 600. Text 60 gives 240, and the starting 400 is kept. Since the floor is
    // the size at the start of the edit, shortening a text just typed takes back the growth it
    // caused.
    const std::int32_t w = plat::MulDiv(extent.cx, ec->figureWidth, ec->boxWidth);
    const std::int32_t h = plat::MulDiv(extent.cy, ec->figureHeight, ec->boxHeight);
    const std::int32_t newWidth = w >= ec->figureWidth ? w : ec->figureWidth;
    const std::int32_t newHeight = h >= ec->figureHeight ? h : ec->figureHeight;
    // The top left corner stays fixed; the figure grows to the right and downwards.
    g.rect.right = plat::SaturateInt(std::int64_t{g.rect.left} + newWidth);
    g.rect.bottom = plat::SaturateInt(std::int64_t{g.rect.top} + newHeight);
    InvalidateFigure(*ec);

    if (ec->view) {
        // Where the box is on screen now, to keep the dialog from covering it.
        const CSize size = ec->view->LPtoDP(CSize{newWidth, newHeight});
        // objectRect still holds the client rectangle from the start of the edit, so its corner is
        // combined with the new size in pixels.
        const CRect shown{ec->objectRect.left, ec->objectRect.top,
                          plat::SaturateInt(std::int64_t{ec->objectRect.left} + size.cx),
                          plat::SaturateInt(std::int64_t{ec->objectRect.top} + size.cy)};
        CRect bounds = TurnedBounds(BoxRect(g, ec->action, shown), g.rotation, CentreOf(shown));
        CPoint corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
        corners[0] = ec->view->ClientToScreen(corners[0]);
        corners[1] = ec->view->ClientToScreen(corners[1]);
        bounds = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        if (reposition && dialog) {
            const QRect frame = dialog->EntryFrameOnScreen();
            // A QRect built from two points includes the second one, while bounds ends before its
            // right and bottom; hence the -1.
            const QRect boxOnScreen(QPoint(bounds.left, bounds.top), QPoint(bounds.right - 1, bounds.bottom - 1));
            const QScreen* screen = QGuiApplication::primaryScreen();
            const int screenHeight = screen ? screen->geometry().height() : 0;
            // Moves the window only when it overlaps the box and fits below it. With the box
            // ending at 700, a window 200 high and a screen of 1080, it moves to 700; with the box
            // ending at 950 it would need 1150 and stays. Without a screen the height is 0, which
            // a box ending on screen cannot meet.
            if (frame.intersects(boxOnScreen) && screenHeight >= std::int64_t{bounds.bottom} + frame.height())
                dialog->MoveEntryOnScreen(QPoint(frame.left(), bounds.bottom));
        }
        // The figure may have grown, so the view works out its scroll ranges again.
        ec->view->UpdateScrollRanges();
    }
}
