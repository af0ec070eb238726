#pragma once
// The figure class of every predefined figure and of custom figures: a rectangle figure
// whose outline, text boxes and fixed texts come from a drawing program. A predefined
// figure draws its kind's program straight from the table until its adjusters need a copy
// of its own; a custom figure owns the program it was given.

#include <QRect>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/drawing/drawprogram.h"
#include "engine/drawing/drawrun.h"
#include "engine/drawing/predefined.h"
#include "engine/objects/rectcom.h"

class ITextEntryWindow;
class IObjectView;

// PredefinedIndex of a figure that draws its own program.
constexpr std::int32_t CUSTOM_FIGURE_INDEX = -1;

// A text box under a point (TextBoxAt).
struct TextBoxHit {
    DrawActionView action;            // the 画文本框 with its nine arguments
    int textOffset = -1;              // of the text in the texts record; -1 without a text
    std::optional<std::string> text;  // GBK
    CRect boxBounds;                  // the turned box's bounds, in the frame of the point
};

class CRichGraph;

// What the text-entry dialog's change callback works with while a box is edited in place.
struct TextBoxEditContext {
    CRichGraph* figure = nullptr;
    IObjectView* view = nullptr;
    CRect objectRect;  // the figure in client pixels when the editing began
    DrawActionView action;
    std::int32_t figureWidth = 0;  // logical units
    std::int32_t figureHeight = 0;
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    // The box's entry in the texts record (offset of its box-number byte, text length + 2);
    // none while the box has no text.
    std::optional<std::size_t> entryOffset;
    std::size_t entrySize = 0;
};

class CRichGraph : public CRectCom {
    DECLARE_FIGURE_CLASS(CRichGraph);

public:
    // Predefined figure 0, as a record being read starts.
    CRichGraph();
    // A figure of predefined figure k with that kind's flags; an index outside the table
    // gives a custom figure with the empty program instead.
    explicit CRichGraph(int k);
    ~CRichGraph() override;

    void Serialize(plat::Archive& ar) override;
    int HitTest(IObjectView* view, const CRect& objectRect, const CRect& bounds, CPoint point, int* kind,
                int* direction) override;
    std::unique_ptr<plat::OutlineRecording> MakeMetafile() override;
    int OnMessage(int code, void* param, void* result) override;
    // Its fill is the region, in a solid colour (see PaintFill).
    bool CoversItsRegion() const override { return fillKind == FILL_DEFAULT || fillKind == FILL_COLOR; }
    // Once it has painted; a program that reads remembered points keeps nothing.
    bool KeepsItsRegions() const override { return keptRegions_ != nullptr; }
    bool RegionToBuild(const ViewDrawContext& ctx) const override;
    void BuildRegionAside(ViewDrawContext& ctx) const override;

    // Makes the figure custom with these bytes as its program: 1 when they were a valid
    // program, 0 when the empty program took their place. Bytes too long for a property
    // record are refused with 0 and the figure is left as it was.
    int SetProgram(const std::uint8_t* bytes, std::size_t length);
    // k < 0: SetProgram. Otherwise the figure becomes predefined figure k (its own program
    // and adjusters go, its texts stay): 1, or 0 for k beyond the table, changing nothing.
    int SetPredefined(int k, const std::uint8_t* bytes, std::size_t length);
    // The figure's own program record, or the table's program without its closing 无动作,
    // or nothing.
    std::span<const std::uint8_t> GetProgram() const;
    // Gives a predefined figure of a kind with adjusters its own program and adjusters.
    void EnsureOwnProgram();

    // The program a run draws: the own record, else the table's with its closing word.
    std::span<const std::uint8_t> RunProgram() const;
    // The interpreter's view of the figure, placed at rect.
    DrawProgramFigure RunFigure(const CRect& at) const;
    const PredefinedFigure* Predefined() const { return GetPredefinedFigure(PredefinedIndex); }
    bool IsCustom() const { return PredefinedIndex < 0; }

    // The first text box containing point (left and top inclusive), the figure drawn on
    // figureRect (same frame as the point).
    std::optional<TextBoxHit> TextBoxAt(CPoint point, const CRect& figureRect) const;
    // Opens the text-entry dialog on the box and follows every change of its text.
    void EditTextBox(ViewMouseContext& context, const TextBoxHit& box);
    // The dialog's change callback; editContext is a TextBoxEditContext.
    static void WriteBackBoxText(ITextEntryWindow* dialog, const std::string& newText, bool reposition,
                                 void* editContext);

    // Runs the figure's adjuster handler; 0 when it has none or lacks what the handler needs.
    // The handler works on copies of the figure's words, which are stored back only when it
    // carried out a drag.
    int CallAdjusterHandler(ViewAdjustContext* adjust, ViewDrawContext* shading, CPoint point, int message);

    std::int32_t PredefinedIndex = 0;

private:
    void RemoveProperty(std::uint16_t key);
    // aside: built by BuildRegionAside, on a context of its own; a region that depends on
    // where that context's pen stood is then not kept.
    std::optional<QRegion> ProgramRegion(ViewDrawContext& ctx, int mode, bool aside = false) const;
    // The kind's figures answer OM_GETREGION from their program.
    bool RegionFromProgram() const;
    // The paint will ask for the closed path's region besides the outline's.
    bool ClosedPathAsked(std::span<const std::uint8_t> program) const;
    // The program is the table's own for the figure's kind, which never changes.
    bool RunsTableProgram(std::span<const std::uint8_t> program) const;
    // UsesRememberedPoints of the program, remembered per kind for the table's programs.
    bool UsesRememberedPointsCached(const DrawProgramFigure& figure) const;
    // ClosedPathIsWholeOutline of the program, answered from the kept outline region's
    // program when it is the same.
    bool ClosedPathIsOutline(std::span<const std::uint8_t> program) const;
    // ReadsRememberedPoints of the program ProgramRegion ran, remembered per kind for the
    // table's programs.
    bool ReadsRememberedPointsCached(const DrawProgramFigure& figure) const;
    plat::Font BoxFont(const DrawActionView& box) const;

    // The last region built for each of the two region modes, with everything it was built
    // from: a repaint of an unchanged figure under the same mapping takes it instead of
    // running the program again.
    struct KeptRegion {
        bool valid = false;
        CRect rect;
        std::int32_t rotation = 0;
        bool mirrorH = false;
        bool mirrorV = false;
        plat::Mapping map;
        QRect limit;
        int fillMode = 0;
        // The program it was built from: the table's own bytes, or a copy of the figure's.
        std::span<const std::uint8_t> program;
        std::vector<std::uint8_t> ownProgram;
        std::optional<QRegion> region;
        // Whether the closed path of `program` is its whole outline, once asked.
        bool closedKnown = false;
        bool closedIsWhole = false;
        // The outline's strokes (slot 0 only), and whether the program draws arrow lines.
        plat::Dc::StrokeRecording strokes{{}, {}, {}, {}, false, false, false};
        int arrows = 0;
    };
    // The kept region of the slot if it was built for this placement, program and mapping.
    const KeptRegion* Kept(int slot, const ViewDrawContext& ctx, const DrawProgramFigure& figure) const;
    // DRAW_RUN_OUTLINE, DRAW_RUN_CLOSEDPATH; made at the first paint, so that a figure never
    // painted (most of a large document) carries one pointer for them.
    mutable std::unique_ptr<KeptRegion[]> keptRegions_;
};
