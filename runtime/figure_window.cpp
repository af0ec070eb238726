/*
 * Gives typed access to one canvas unit by turning each getter, setter and command into a runtime
 * call made with the stored key. Properties go through intOf and setInt, which renumber a canvas
 * property before asking the runtime, while commands start from call(), add their arguments and
 * run a CanvasCommand. Nothing is cached here, so each read asks the runtime again. Absent results
 * become the fixed fallback of the method concerned, and the setters drop the runtime's success
 * flag.
 */
#include "runtime/figure_window.h"

#include "runtime/command_call.h"

#include "engine/unit/canvas_wnd.h"
#include "engine/view/viewwnd.h"

namespace rt {

bool FigureWindow::exists() const { return runtime_->unitWidget(key_) != nullptr; }

// Passes n unshifted, since standard properties come first in the runtime's numbering. A 0 can be
// a real value or a failed read; exists() tells whether the unit is there.
std::int32_t FigureWindow::Standard(StandardProperty n) const {
    return runtime_->intProperty(key_, n).value_or(0);
}

void FigureWindow::SetStandard(StandardProperty n, std::int32_t value) {
    runtime_->setIntProperty(key_, n, value);
}

// Own() adds the eight standard properties, so a canvas property numbered 2 is asked for as 10.
// Without the shift it would read a standard property instead.
std::int32_t FigureWindow::intOf(CanvasProperty p, std::int32_t otherwise) const {
    return runtime_->intProperty(key_, Own(p)).value_or(otherwise);
}

void FigureWindow::setInt(CanvasProperty p, std::int32_t value) {
    runtime_->setIntProperty(key_, Own(p), value);
}

std::optional<plat::Bytes> FigureWindow::DocumentContent() const {
    return runtime_->bytesProperty(key_, Own(CanvasProperty::DocumentContent));
}

void FigureWindow::SetDocumentContent(const plat::Bytes& content) {
    runtime_->setBytesProperty(key_, Own(CanvasProperty::DocumentContent), content);
}

// The cast gives null both for a missing widget and for a unit whose widget is not a canvas, so
// one test covers both.
QWidget* FigureWindow::view() const {
    const auto* canvas = dynamic_cast<const CCanvasWnd*>(widget());
    return canvas ? canvas->View() : nullptr;
}

bool FigureWindow::LastContentIncomplete() const {
    const auto* canvas = dynamic_cast<const CCanvasWnd*>(widget());
    return canvas && canvas->LastContentIncomplete();
}

// The fallback is -1 because 0 is a usable page number, the one a fresh CanvasDesign starts with.
std::int32_t FigureWindow::CurrentPage() const { return intOf(CanvasProperty::CurrentPage, -1); }
void FigureWindow::SetCurrentPage(std::int32_t page) { setInt(CanvasProperty::CurrentPage, page); }
std::int32_t FigureWindow::PageCount() const { return intOf(CanvasProperty::PageCount, 0); }
std::int32_t FigureWindow::FigureCount() const { return intOf(CanvasProperty::FigureCount, 0); }

// Colours travel through the signed property unchanged in their bits: 0xFF000000 goes as -16777216
// and the outer cast restores it. The fallback equals the default colour in CanvasDesign.
std::uint32_t FigureWindow::BackColor() const {
    return static_cast<std::uint32_t>(intOf(CanvasProperty::BackColor, static_cast<std::int32_t>(0xFF000000u)));
}

void FigureWindow::SetBackColor(std::uint32_t color) {
    setInt(CanvasProperty::BackColor, static_cast<std::int32_t>(color));
}

std::int32_t FigureWindow::Border() const { return intOf(CanvasProperty::Border, 0); }
void FigureWindow::SetBorder(std::int32_t border) { setInt(CanvasProperty::Border, border); }
bool FigureWindow::AllowScroll() const { return intOf(CanvasProperty::AllowScroll, 0) != 0; }
void FigureWindow::SetAllowScroll(bool on) { setInt(CanvasProperty::AllowScroll, on ? 1 : 0); }
std::int32_t FigureWindow::DisplayScale() const { return intOf(CanvasProperty::DisplayScale, 0); }
void FigureWindow::SetDisplayScale(std::int32_t percent) { setInt(CanvasProperty::DisplayScale, percent); }
bool FigureWindow::AllowTextEdit() const { return intOf(CanvasProperty::AllowTextEdit, 0) != 0; }
void FigureWindow::SetAllowTextEdit(bool on) { setInt(CanvasProperty::AllowTextEdit, on ? 1 : 0); }
bool FigureWindow::AllowPopupMenu() const { return intOf(CanvasProperty::AllowPopupMenu, 0) != 0; }
void FigureWindow::SetAllowPopupMenu(bool on) { setInt(CanvasProperty::AllowPopupMenu, on ? 1 : 0); }

// Builds a fresh call for each command, already aimed at this unit, so arguments of one command
// cannot carry over into the next.
CommandCall FigureWindow::call() const {
    CommandCall c(*runtime_, *library_);
    c.unit(ref());
    return c;
}

// An empty list stands for a failed command as well as for a canvas with nothing to report.
std::vector<std::int32_t> FigureWindow::indices(CanvasCommand command) {
    return call().run(command).intArray().value_or(std::vector<std::int32_t>{});
}

std::vector<std::int32_t> FigureWindow::GetSelectedIndices() {
    return indices(CanvasCommand::GetSelectedIndices);
}

std::vector<std::int32_t> FigureWindow::GetAllIndices() { return indices(CanvasCommand::GetAllIndices); }

// The figure is taken out of the command result and handed to the returned FigureInterface, which
// adopts it.
FigureInterface FigureWindow::GetFigureInterface(std::int32_t index) {
    auto result = call().integer(index).run(CanvasCommand::GetFigureInterface);
    return FigureInterface::Adopt(*runtime_, *library_, result.takeFigure());
}

FigureInterface FigureWindow::GetFigureInterface(std::span<const std::int32_t> indices) {
    auto result = call().intArray(indices).run(CanvasCommand::GetFigureInterface);
    return FigureInterface::Adopt(*runtime_, *library_, result.takeFigure());
}

void FigureWindow::Redraw() { call().run(CanvasCommand::Redraw); }

std::int32_t FigureWindow::AddFigure(std::optional<std::int32_t> kind) {
    return call().integer(kind).run(CanvasCommand::AddFigure).integer().value_or(-1);
}

std::int32_t FigureWindow::GetVisibleWidth() {
    return call().run(CanvasCommand::GetVisibleWidth).integer().value_or(0);
}

std::int32_t FigureWindow::GetVisibleHeight() {
    return call().run(CanvasCommand::GetVisibleHeight).integer().value_or(0);
}

// Name and position are both passed on even when empty, so the position stays the second argument
// when only it is given.
std::int32_t FigureWindow::InsertPage(const std::optional<std::string>& name,
                                      std::optional<std::int32_t> position) {
    return call().text(name).integer(position).run(CanvasCommand::InsertPage).integer().value_or(-1);
}

}  // namespace rt
