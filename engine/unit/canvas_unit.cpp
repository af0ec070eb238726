/*
 * Implements the entry points through which the runtime creates and drives canvas units, and the
 * calls the engine makes back to it. The runtime takes the library record, whose connect function
 * stores the one notification pointer that all calls back go through. Entries looked up by number
 * receive a widget handle, check that it is a canvas, and run the canvas work inside a guard that
 * turns exceptions into a failure value. Creation has a fixed order: load the stored block, create
 * the window, then apply the properties.
 */
#include "engine/unit/canvas_unit.h"
#include "engine/unit/vgc_design_dialog.h"

#include <QRect>
#include <QtGlobal>
#include <array>
#include <exception>
#include <limits>

#include "engine/dialogs/line_end_dialog.h"
#include "engine/dialogs/textbox_dialog.h"
#include "engine/objects/runtime_class.h"
#include "engine/unit/canvas_commands.h"
#include "engine/unit/canvas_wnd.h"

namespace {

// One pointer for the whole library; a later Connect replaces it for all canvases.
RuntimeNotifyFn g_notify = nullptr;

void Connect(RuntimeNotifyFn notify) { g_notify = notify; }

// Kinds are matched by position, so the order matters. Too many entries fail to compile, but a
// missing one would silently become a zero value at the end.
constexpr UnitPropertyKind kProperties[kCanvasPropertyCount] = {
    UnitPropertyKind::ByteSet,  // 文档内容
    UnitPropertyKind::Int,      // 当前文档
    UnitPropertyKind::Int,      // 文档数
    UnitPropertyKind::Int,      // 图形数
    UnitPropertyKind::Colour,   // 背景颜色
    UnitPropertyKind::Int,      // 边框
    UnitPropertyKind::Bool,     // 允许滚动
    UnitPropertyKind::Int,      // 显示比例
    UnitPropertyKind::Bool,     // 保留属性
    UnitPropertyKind::Bool,     // 允许编辑文本
    UnitPropertyKind::Bool,     // 允许右键菜单
};


// Null and widgets of another class both give null, but the handle must still point to a living
// widget, since the cast reads the object.
CCanvasWnd* CanvasOf(UnitHandle unit) { return dynamic_cast<CCanvasWnd*>(unit); }

// Nothing may unwind into the runtime; an entry that fails gives its failure value.
template <class F, class R>
R Guarded(F&& f, R failure) {
    try {
        return f();
    } catch (const std::exception& e) {
        qWarning("canvas unit: %s", e.what());
    } catch (...) {
        qWarning("canvas unit: unexpected failure");
    }
    return failure;
}

}  // namespace

void StartCanvasUnit() {
    RegisterFigureClasses();
    InstallTextEntryDialog();
    InstallLineEndDialog();
}

const UnitLibrary& CanvasUnitLibrary() {
    // A static initialiser runs once, so the engine is started on the first call, before the
    // record is handed out.
    static const bool started = (StartCanvasUnit(), true);
    (void)started;
    static const UnitLibrary library{&GetUnitEntry, &Connect,    CanvasCommandTable().data(), kCanvasCommandCount,
                                     kProperties,   kCanvasPropertyCount};
    return library;
}

UnitEntry GetUnitEntry(int n) {
    switch (static_cast<UnitEntryNumber>(n)) {
    // The entries differ in signature, so a caller must cast the pointer back to the entry's real
    // type before calling it.
    case UnitEntryNumber::Create: return reinterpret_cast<UnitEntry>(&UnitCreate);
    case UnitEntryNumber::UpdateUI: return reinterpret_cast<UnitEntry>(&UnitUpdateUI);
    case UnitEntryNumber::EditContent: return reinterpret_cast<UnitEntry>(&UnitEditContent);
    case UnitEntryNumber::SetProperty: return reinterpret_cast<UnitEntry>(&UnitSetProperty);
    case UnitEntryNumber::GetAllData: return reinterpret_cast<UnitEntry>(&UnitGetAllData);
    case UnitEntryNumber::GetProperty: return reinterpret_cast<UnitEntry>(&UnitGetProperty);
    }
    return nullptr;
}

UnitHandle UnitCreate(const std::uint8_t* data, std::int32_t size, QWidget* parent, int controlId, int left,
                      int top, int width, int height, std::uint32_t formId, std::uint32_t unitId,
                      bool designMode) {
    return Guarded(
        [&]() -> UnitHandle {
            StartCanvasUnit();
            auto* unit = new CCanvasWnd(formId, unitId, designMode, parent);
            // A negative size must become 0 here: cast directly, -1 would turn into a huge
            // unsigned length.
            unit->LoadStoredBlock(data, data && size > 0 ? static_cast<std::size_t>(size) : 0);
            if (!unit->Create(parent, controlId, QRect(left, top, width, height))) {
                // The destructor still notifies the runtime of the unit's end if either id is
                // nonzero.
                delete unit;
                return nullptr;
            }
            // Needs the view made by Create; without one it returns having applied nothing.
            unit->ApplyAllProperties();
            return unit;
        },
        UnitHandle{nullptr});
}

bool UnitUpdateUI(UnitHandle unit, int) { return CanvasOf(unit) != nullptr; }

int UnitEditContent(UnitHandle unit, int property, bool* modified) {
    // Cleared before the checks, so an early return leaves a defined answer.
    if (modified)
        *modified = false;
    CCanvasWnd* canvas = CanvasOf(unit);
    if (!canvas || property != static_cast<int>(CanvasProperty::DocumentContent))
        return 0;
    const bool changed = Guarded([&] { return EditCanvasContent(*canvas); }, false);
    if (modified)
        *modified = changed;
    return changed ? 1 : 0;
}

int UnitSetProperty(UnitHandle unit, int property, const UnitPropertyValue& value, const char** errorText) {
    if (errorText)
        *errorText = nullptr;
    // The lambda returns 0 only because Guarded needs a value; the result is dropped.
    if (CCanvasWnd* canvas = CanvasOf(unit))
        Guarded([&] { canvas->SetProperty(property, value); return 0; }, 0);
    return 0;
}

std::vector<std::uint8_t> UnitGetAllData(UnitHandle unit) {
    CCanvasWnd* canvas = CanvasOf(unit);
    if (!canvas)
        return {};
    return Guarded([&] { return canvas->StoredBlock(); }, std::vector<std::uint8_t>{});
}

bool UnitGetProperty(UnitHandle unit, int property, UnitPropertyValue* out) {
    CCanvasWnd* canvas = CanvasOf(unit);
    if (!canvas)
        return false;
    // For the document content, out points into the canvas's own cached bytes, which the next read
    // or change of the content may replace.
    return Guarded([&] { return canvas->GetProperty(property, out); }, false);
}

std::intptr_t NotifyRuntime(int service, std::intptr_t a, std::intptr_t b) {
    return g_notify ? g_notify(service, a, b) : 0;
}

CCanvasWnd* CanvasFromRef(const UnitRef& ref) {
    auto* w = reinterpret_cast<QWidget*>(NotifyRuntime(kServiceUnitFromRef, ref.formId, ref.unitId));
    return CanvasOf(w);
}

void* AllocateRuntimeBlock(std::size_t size) {
    // The size travels as a signed number; a larger one would arrive negative.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::intptr_t>::max()))
        return nullptr;
    return reinterpret_cast<void*>(NotifyRuntime(kServiceAllocate, static_cast<std::intptr_t>(size), 0));
}

void FreeRuntimeBlock(void* block) {
    if (block)
        NotifyRuntime(kServiceFree, reinterpret_cast<std::intptr_t>(block), 0);
}

std::optional<std::size_t> RuntimeBlockSize(const void* block) {
    if (!block)
        return std::nullopt;
    const std::intptr_t n = NotifyRuntime(kServiceBlockSize, reinterpret_cast<std::intptr_t>(block), 0);
    // A negative reply means no such block, while 0 is passed on as a size.
    if (n < 0)
        return std::nullopt;
    return static_cast<std::size_t>(n);
}
