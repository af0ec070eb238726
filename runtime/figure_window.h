#pragma once
// 图形窗口 as the application sees it: the canvas unit's properties and the commands whose
// object is the canvas. A FigureWindow names its unit by key, as the application's unit
// references do, so it may outlive the unit: a command on a unit that is gone still runs and
// gives its failure result, and properties read as their failure values.

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"
#include "runtime/command_call.h"
#include "runtime/figure_interface.h"
#include "runtime/runtime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt {

class FigureWindow {
public:
    FigureWindow(Runtime& runtime, const UnitLibrary& library, UnitKey key)
        : runtime_(&runtime), library_(&library), key_(key) {}

    UnitKey key() const { return key_; }
    bool exists() const;
    QWidget* widget() const { return runtime_->unitWidget(key_); }
    // The scroll area inside the unit's border that shows the page; none without a canvas.
    QWidget* view() const;

    // The standard properties of every window unit.
    std::int32_t Standard(StandardProperty n) const;
    void SetStandard(StandardProperty n, std::int32_t value);

    // The canvas's own properties. DocumentContent gives none only when there is no canvas.
    std::optional<plat::Bytes> DocumentContent() const;
    void SetDocumentContent(const plat::Bytes& content);
    // True when the last content the canvas was given could be read only in part: it shows
    // what was read, and writing it back would lose the rest. False without a canvas.
    bool LastContentIncomplete() const;
    std::int32_t CurrentPage() const;  // −1 without a canvas or a current page
    void SetCurrentPage(std::int32_t page);
    std::int32_t PageCount() const;
    std::int32_t FigureCount() const;
    std::uint32_t BackColor() const;
    void SetBackColor(std::uint32_t color);
    std::int32_t Border() const;
    void SetBorder(std::int32_t border);
    bool AllowScroll() const;
    void SetAllowScroll(bool on);
    std::int32_t DisplayScale() const;
    void SetDisplayScale(std::int32_t percent);
    bool AllowTextEdit() const;
    void SetAllowTextEdit(bool on);
    bool AllowPopupMenu() const;
    void SetAllowPopupMenu(bool on);

    // Commands.
    std::vector<std::int32_t> GetSelectedIndices();
    FigureInterface GetFigureInterface(std::int32_t index);
    FigureInterface GetFigureInterface(std::span<const std::int32_t> indices);
    std::vector<std::int32_t> GetAllIndices();
    void Redraw();
    std::int32_t AddFigure(std::optional<std::int32_t> kind = std::nullopt);
    std::int32_t GetVisibleWidth();
    std::int32_t GetVisibleHeight();
    // name is GBK.
    std::int32_t InsertPage(const std::optional<std::string>& name = std::nullopt,
                            std::optional<std::int32_t> position = std::nullopt);

private:
    static int Own(CanvasProperty p) { return kStandardPropertyCount + static_cast<int>(p); }
    std::int32_t intOf(CanvasProperty p, std::int32_t otherwise) const;
    void setInt(CanvasProperty p, std::int32_t value);
    UnitRef ref() const { return UnitRef{key_.formId, key_.unitId}; }
    std::vector<std::int32_t> indices(CanvasCommand command);
    CommandCall call() const;

    Runtime* runtime_;
    const UnitLibrary* library_;
    UnitKey key_;
};

}  // namespace rt
