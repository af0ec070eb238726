/*
 * Carries out the canvas commands that the runtime calls through a fixed table of functions,
 * passing argument cells and a result cell. A command reads its cells with the Arg helpers, which
 * give no value for an absent or mistyped one, then finds its canvas or figure set and lets the
 * view or the set do the work. A figure value is a runtime block holding the id of a set in
 * FigureSetTable; construction, copying and destruction keep that set's reference count in step.
 * As a rule a command with an answer writes the failure result first and replaces it on success,
 * which Guard relies on when it stops an exception.
 */
#include "engine/unit/canvas_commands.h"

#include "engine/objects/richgraph.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/figure_set.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_menu.h"

#include <QtGlobal>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------- argument cells

bool Given(int argc, const CommandCell* args, int i) { return i < argc && args[i].kind != CellKind::Absent; }

// Int and Bool cells both keep their value in number, so either is accepted. Another kind gives
// none, just like an absent cell, and callers that must tell the two apart ask Given as well.
std::optional<std::int32_t> IntArg(int argc, const CommandCell* args, int i) {
    if (!Given(argc, args, i)) return std::nullopt;
    if (args[i].kind != CellKind::Int && args[i].kind != CellKind::Bool) return std::nullopt;
    return args[i].number;
}

std::optional<bool> BoolArg(int argc, const CommandCell* args, int i) {
    const auto v = IntArg(argc, args, i);
    if (!v) return std::nullopt;
    return *v != 0;
}

// A text read no further than its block: a text without a terminator ends with its block.
std::optional<std::string> TextArg(int argc, const CommandCell* args, int i) {
    if (!Given(argc, args, i) || args[i].kind != CellKind::Text) return std::nullopt;
    const char* text = args[i].text;
    // A null pointer is the empty text, which is a value; a pointer for which the runtime gives no
    // block size is none.
    if (!text) return std::string();
    const std::optional<std::size_t> size = RuntimeBlockSize(text);
    if (!size) return std::nullopt;
    const void* zero = std::memchr(text, 0, *size);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : *size;
    return std::string(text, n);
}

// Puts the number together from single bytes, lowest first, so neither the alignment of p nor the
// machine's byte order matters: 2C 01 00 00 gives 300. The shifts are done unsigned so that the
// top byte cannot overflow a signed int.
std::int32_t LoadI32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(p[k]) << (8 * k);
    return static_cast<std::int32_t>(v);
}

void StoreI32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A byte set argument: none (the empty set) gives no bytes; a header that claims more
// than its block holds gives no value at all.
std::optional<std::span<const std::uint8_t>> ByteSetArg(int argc, const CommandCell* args, int i) {
    if (!Given(argc, args, i) || args[i].kind != CellKind::ByteSet) return std::nullopt;
    const std::uint8_t* block = args[i].block;
    if (!block) return std::span<const std::uint8_t>();
    const std::optional<std::size_t> size = RuntimeBlockSize(block);
    if (!size || *size < kBlockHeaderSize) return std::nullopt;
    const std::int32_t length = LoadI32(block + 4);
    // The size was checked against the header above, so the subtraction cannot wrap, and a
    // negative length is refused before it is cast to an unsigned size.
    if (length < 0 || static_cast<std::size_t>(length) > *size - kBlockHeaderSize) return std::nullopt;
    return std::span<const std::uint8_t>(block + kBlockHeaderSize, static_cast<std::size_t>(length));
}

// An int array argument: d dimensions (at least one), d sizes (none negative), then the
// elements, whose count (the product of the sizes) must fit in the block.
std::optional<std::vector<std::int32_t>> IntArrayArg(int argc, const CommandCell* args, int i) {
    if (!Given(argc, args, i) || args[i].kind != CellKind::IntArray || !args[i].block) return std::nullopt;
    const std::uint8_t* block = args[i].block;
    const std::optional<std::size_t> size = RuntimeBlockSize(block);
    if (!size || *size < 4) return std::nullopt;
    const std::int32_t d = LoadI32(block);
    // The sizes must fit behind the first word: a 16-byte block has room for (16 - 4) / 4 = 3 of
    // them. This also keeps the subtraction for room from wrapping.
    if (d < 1 || static_cast<std::uint64_t>(d) > (*size - 4) / 4) return std::nullopt;
    // The elements that fit behind the sizes: a 24-byte block with d = 2 leaves (24 - 4 - 8) / 4 =
    // 3.
    const std::size_t room = (*size - 4 - 4 * static_cast<std::size_t>(d)) / 4;
    std::uint64_t count = 1;
    for (std::int32_t k = 0; k < d; ++k) {
        const std::int32_t n = LoadI32(block + 4 + 4 * k);
        if (n < 0) return std::nullopt;
        count *= static_cast<std::uint64_t>(n);
        // Checked after every factor, so count is at most room before the next multiplication and
        // the 64-bit product cannot overflow. Sizes 3 and 2 in the 24-byte block above give 6 and
        // are refused.
        if (count > room) return std::nullopt;
    }
    std::vector<std::int32_t> out(static_cast<std::size_t>(count));
    const std::uint8_t* at = block + 4 + 4 * static_cast<std::size_t>(d);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = LoadI32(at + 4 * k);
    return out;
}

// The canvas is taken from the first cell; a cell of another kind gives null, which callers treat
// as no view.
CCanvasWnd* CanvasArg(int argc, const CommandCell* args) {
    if (argc < 1 || args[0].kind != CellKind::Unit) return nullptr;
    return CanvasFromRef(args[0].unit);
}

// A 图形操作接口 value: a whole 40-byte block of the runtime's.
FigureInterfaceBlock* ValueArg(int argc, const CommandCell* args, int i = 0) {
    if (i >= argc || args[i].kind != CellKind::Figure || !args[i].figure) return nullptr;
    // The size is asked of the runtime before a field of the block is read, so a block shorter
    // than the structure is turned away here.
    const std::optional<std::size_t> size = RuntimeBlockSize(args[i].figure);
    if (!size || *size < sizeof(FigureInterfaceBlock)) return nullptr;
    return args[i].figure;
}

// The set field is declared as a pointer but carries the table's id. It must go through
// FigureSetTable::Find and not be dereferenced.
std::uintptr_t IdOf(const FigureInterfaceBlock* value) { return reinterpret_cast<std::uintptr_t>(value->set); }

// Null both for an argument that is no figure value and for a value whose id the table no longer
// knows, so callers need a single check.
CFigureSet* SetArg(int argc, const CommandCell* args) {
    FigureInterfaceBlock* value = ValueArg(argc, args);
    return value ? FigureSetTable::Find(IdOf(value)) : nullptr;
}

// ---------------------------------------------------------------- results

void SetBool(CommandCell* result, bool v) {
    result->kind = CellKind::Bool;
    result->number = v ? 1 : 0;
}

void SetInt(CommandCell* result, std::int32_t v) {
    result->kind = CellKind::Int;
    result->number = v;
}

// Blocks go to the caller through the runtime; an earlier block in the cell is given back.
void PutBlock(CommandCell* result, CellKind kind, std::uint8_t* block) {
    // Lets a command put a provisional answer in the cell and replace it later without leaking the
    // first. The field must therefore be null or hold a runtime block on entry.
    if (result->block) FreeRuntimeBlock(result->block);
    result->kind = kind;
    result->block = block;
}

// Writes the layout that IntArrayArg reads, with one dimension: the values 5 and 7 become the
// words 1, 2, 5, 7 in 16 bytes. On false the cell is untouched, so an earlier answer stays.
bool PutIntArray(CommandCell* result, const std::vector<std::int32_t>& values) {
    // Keeps the whole block, 8 bytes of header and 4 for each value, within a signed 32-bit size.
    if (values.size() > (static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 8) / 4) return false;
    auto* block = static_cast<std::uint8_t*>(AllocateRuntimeBlock(8 + 4 * values.size()));
    if (!block) return false;
    StoreI32(block, 1);
    StoreI32(block + 4, static_cast<std::int32_t>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) StoreI32(block + 8 + 4 * k, values[k]);
    PutBlock(result, CellKind::IntArray, block);
    return true;
}

void PutByteSet(CommandCell* result, std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 8) {
        PutBlock(result, CellKind::ByteSet, nullptr);  // the empty byte set is none
        return;
    }
    auto* block = static_cast<std::uint8_t*>(AllocateRuntimeBlock(8 + bytes.size()));
    // Without memory the cell keeps what the caller put there, for GetDrawingData the empty set.
    if (!block) return;
    StoreI32(block, 1);
    StoreI32(block + 4, static_cast<std::int32_t>(bytes.size()));
    std::memcpy(block + 8, bytes.data(), bytes.size());
    PutBlock(result, CellKind::ByteSet, block);
}

// A new value holding set; none when no block can be had.
FigureInterfaceBlock* NewValue(std::unique_ptr<CFigureSet> set) {
    auto* value = static_cast<FigureInterfaceBlock*>(AllocateRuntimeBlock(sizeof(FigureInterfaceBlock)));
    // The set is still owned by the parameter here, so it is destroyed on this return and nothing
    // is left in the table.
    if (!value) return nullptr;
    std::memset(value, 0, sizeof *value);
    // The table takes over the set and the block keeps just the id; the other fields stay zero
    // from the memset.
    value->set = reinterpret_cast<void*>(FigureSetTable::Add(std::move(set)));
    return value;
}

// Built in one pass, so that a caller with many objects to place need not search the page for
// each. The pointers serve as keys only, and the map is valid as long as the page's list does not
// change.
std::unordered_map<const CBaseCom*, int> PageIndices(const CViewPage& page) {
    std::unordered_map<const CBaseCom*, int> at;
    at.reserve(page.Objects().size());
    int i = 0;
    for (const auto& o : page.Objects()) at.emplace(o.get(), i++);
    return at;
}

// ---------------------------------------------------------------- the commands

void Destruct(CommandCell*, int argc, CommandCell* args) {
    FigureInterfaceBlock* value = ValueArg(argc, args);
    if (!value || !value->set) return;
    const std::uintptr_t id = IdOf(value);
    // Gives up this value's reference; the set leaves the table when the last value that shares it
    // goes. An id the table does not know is skipped.
    if (CFigureSet* set = FigureSetTable::Find(id))
        if (set->Release() <= 0) FigureSetTable::Remove(id);
    // With the id cleared, a second call on the same value stops at the check above and does not
    // release twice. The block itself is not freed here.
    value->set = nullptr;
}

// Runs one view command on the value's set and does nothing without a set. Delete, Cut, Group and
// Ungroup pass false for save; Copy, Paste, Lock and Unlock pass true.
void SetRun(int argc, CommandCell* args, int id, bool save) {
    if (CFigureSet* set = SetArg(argc, args)) set->RunViewCommand(id, save);
}

void Delete(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_EDIT_CLEAR, false); }

void Construct(CommandCell*, int argc, CommandCell* args) {
    FigureInterfaceBlock* value = ValueArg(argc, args);
    if (!value) return;
    // Whatever the block held is overwritten without being released, so it must be a value that
    // does not own a set yet.
    std::memset(value, 0, sizeof *value);
    value->set = reinterpret_cast<void*>(FigureSetTable::Add(std::make_unique<CFigureSet>()));
}

void GetSelectedIndices(CommandCell* result, int argc, CommandCell* args) {
    // The empty array stands as the answer for the early returns below; the full one replaces it
    // at the end.
    if (!PutIntArray(result, {})) return;
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view || view->Selection().empty()) return;
    std::unordered_map<const CBaseCom*, int> at;
    if (view->CurrentPage()) at = PageIndices(*view->CurrentPage());
    std::vector<std::int32_t> out;
    out.reserve(view->Selection().size());
    for (CBaseCom* o : view->Selection()) {
        auto it = at.find(o);
        // An object that is not on the current page gives -1 instead of being left out, so the
        // answer has one entry for each selected object, in the selection's order.
        out.push_back(it == at.end() ? -1 : it->second);
    }
    PutIntArray(result, out);
}

void GetFigureInterface(CommandCell* result, int argc, CommandCell* args) {
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view) return;
    // Made before the page and the arguments are looked at, so a view without a page, or a call
    // without an index, still yields a value, with no members.
    auto set = std::make_unique<CFigureSet>(view);
    if (CViewPage* page = view->CurrentPage()) {
        // The second argument may be an array of indices or a single index. For a single one, 0
        // and above name one object, -1 takes the whole page, and lower numbers add nothing.
        if (auto list = IntArrayArg(argc, args, 1)) {
            for (std::int32_t i : *list) set->AddMember(page->ObjectAt(i));
        } else if (auto index = IntArg(argc, args, 1)) {
            if (*index >= 0) {
                set->AddMember(page->ObjectAt(*index));
            } else if (*index == -1) {
                for (const auto& o : page->Objects()) set->AddMember(o.get());
            }
        }
    }
    // If no block can be had, the result cell is left as the caller passed it.
    if (FigureInterfaceBlock* value = NewValue(std::move(set))) {
        result->kind = CellKind::Figure;
        result->figure = value;
    }
}

void GetAllIndices(CommandCell* result, int argc, CommandCell* args) {
    if (!PutIntArray(result, {})) return;
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewPage* page = canvas && canvas->View() ? canvas->View()->CurrentPage() : nullptr;
    if (!page || page->ObjectCount() == 0) return;
    std::vector<std::int32_t> out(static_cast<std::size_t>(page->ObjectCount()));
    // The indices are the positions themselves: a page of three objects answers 0, 1, 2.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int32_t>(i);
    PutIntArray(result, out);
}

void CopyConstruct(CommandCell*, int argc, CommandCell* args) {
    FigureInterfaceBlock* value = ValueArg(argc, args, 0);
    FigureInterfaceBlock* source = ValueArg(argc, args, 1);
    if (!value || !source) return;
    // Copies the id with the rest of the block; memmove because both arguments may name the same
    // block. The reference added below is the one that Destruct of the copy gives up.
    std::memmove(value, source, sizeof *value);
    // A source whose set is gone gives a copy without one.
    if (CFigureSet* set = FigureSetTable::Find(IdOf(value)))
        set->AddRef();
    else
        value->set = nullptr;
}

// Treats the second argument as a choice counted from 1 into ids: in Arrange, 3 reads
// ids.begin()[2], which is ID_ALIGN_LEFT. Without a set or a number nothing happens.
void ByChoice(int argc, CommandCell* args, std::initializer_list<int> ids) {
    CFigureSet* set = SetArg(argc, args);
    const auto how = IntArg(argc, args, 1);
    if (!set || !how) return;
    if (*how >= 1 && static_cast<std::size_t>(*how) <= ids.size()) {
        set->RunViewCommand(ids.begin()[*how - 1], true);
    } else if (CViewWnd* view = set->View()) {
        // Another choice selects and gives the selection back, with nothing between.
        view->SelectSet(set->ValidMembers(), true);
        view->RestoreSelection();
    }
}

void AdjustLayer(CommandCell*, int argc, CommandCell* args) {
    CFigureSet* set = SetArg(argc, args);
    const auto how = IntArg(argc, args, 1);
    // Unlike ByChoice, a number other than 1 or 2 leaves the selection alone.
    if (set && how && (*how == 1 || *how == 2)) set->RunViewCommand(*how == 1 ? ID_LAYER_TOP : ID_LAYER_BOTTOM, true);
}

void Flip(CommandCell*, int argc, CommandCell* args) {
    CFigureSet* set = SetArg(argc, args);
    const auto how = IntArg(argc, args, 1);
    if (set && how && (*how == 1 || *how == 2)) set->RunViewCommand(*how == 1 ? ID_FLIP_H : ID_FLIP_V, true);
}

void Arrange(CommandCell*, int argc, CommandCell* args) {
    // The order of this list is the numbering callers use, so a new command can only go at the
    // end. 5 is ID_SAME_WIDTH.
    ByChoice(argc, args, {ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_SAME_WIDTH, ID_SAME_HEIGHT});
}

void GetDrawingData(CommandCell* result, int argc, CommandCell* args) {
    PutBlock(result, CellKind::ByteSet, nullptr);
    CFigureSet* set = SetArg(argc, args);
    // The cast gives null for a missing first member and for one of another class; the empty byte
    // set written above then remains the answer.
    auto* first = set ? dynamic_cast<CRichGraph*>(set->FirstMember()) : nullptr;
    if (first) PutByteSet(result, first->GetProgram());
}

void SetCustomFigure(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    std::span<const std::uint8_t> program;
    // An absent argument and an empty byte set both reach the set as a null pointer with length 0.
    // One of another kind stops the command, and the answer stays false.
    if (Given(argc, args, 1)) {
        const auto bytes = ByteSetArg(argc, args, 1);
        if (!bytes) return;  // a block that does not hold what it claims
        program = *bytes;
    }
    SetBool(result, set->SetMembersProgram(program.empty() ? nullptr : program.data(), program.size()));
}

void GetRotation(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    // The angle goes back through the caller's variable, and the result cell tells only that the
    // set was found. Without a reference to write to, the answer is still true.
    if (Given(argc, args, 1) && args[1].kind == CellKind::IntRef && args[1].intRef) {
        std::int32_t angle = 0;
        set->GetAngle(&angle);
        *args[1].intRef = angle;
    }
    SetBool(result, true);
}

void SetRotation(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    // A missing angle changes nothing, yet the answer is true, as it reports that the set exists.
    if (const auto angle = IntArg(argc, args, 1)) set->SetAngle(*angle);
    SetBool(result, true);
}

void Redraw(CommandCell*, int argc, CommandCell* args) {
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view || !view->CurrentPage()) return;
    // Only schedules the repaint; Qt paints when control is back in its event loop.
    view->viewport()->update();
    view->UpdateScrollRanges();
}

void Nudge(CommandCell*, int argc, CommandCell* args) {
    // Counted from 1 like the list in Arrange, so 5 is ID_BOTTOM_UP and 8 is ID_RIGHT_RIGHT.
    ByChoice(argc, args, {ID_MOVE_UP, ID_MOVE_DOWN, ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_BOTTOM_UP, ID_BOTTOM_DOWN,
                          ID_RIGHT_LEFT, ID_RIGHT_RIGHT});
}

void AddFigure(CommandCell* result, int argc, CommandCell* args) {
    SetInt(result, -1);
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view) return;
    // Without a number the kind is 3, which the last line passes on as index 2.
    const std::int32_t kind = IntArg(argc, args, 1).value_or(3);
    if (kind > PREDEFINED_FIGURE_COUNT) return;
    // Callers count kinds from 1 and the view from 0, so 1 becomes 0. Zero and negative kinds all
    // become -1.
    SetInt(result, view->AddFigureToCurrentPage(kind <= 0 ? -1 : kind - 1));
}

void Refresh(CommandCell*, int argc, CommandCell* args) {
    if (CFigureSet* set = SetArg(argc, args)) set->RefreshMembers();
}

void MoveFigures(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    // Without a custom or predefined first member there is no rectangle to start from.
    CRect r{0, 0, 0, 0};
    set->GetDeviceRect(&r);
    if (const auto left = IntArg(argc, args, 1)) r.left = *left;
    if (const auto top = IntArg(argc, args, 2)) r.top = *top;
    // Width and height are measured from the left and top just set, so these lines must come after
    // them: left 100 and width 50 give right 150. The sum is made in 64 bits and clamped to the
    // range of int.
    if (const auto width = IntArg(argc, args, 3)) r.right = plat::SaturateInt(std::int64_t{r.left} + *width);
    if (const auto height = IntArg(argc, args, 4)) r.bottom = plat::SaturateInt(std::int64_t{r.top} + *height);
    SetBool(result, set->SetDeviceRect(r));
}

void SetFigureKind(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    const auto kind = IntArg(argc, args, 1);
    if (!set || !kind || *kind < 0 || *kind > PREDEFINED_FIGURE_COUNT) return;
    // Moves the kind to the set's count from 0: 1 becomes 0, and 0 becomes -1. Negative kinds were
    // refused above, where AddFigure accepts them.
    SetBool(result, set->SetMembersPredefined(*kind - 1));
}

void SetBounds(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    // Each argument given is applied by its own call, position before size, and one left out keeps
    // its side of the bounds untouched. MoveFigures instead collects the values into a single
    // rectangle.
    if (const auto v = IntArg(argc, args, 1)) set->SetLeft(*v);
    if (const auto v = IntArg(argc, args, 2)) set->SetTop(*v);
    if (const auto v = IntArg(argc, args, 3)) set->SetWidth(*v);
    if (const auto v = IntArg(argc, args, 4)) set->SetHeight(*v);
    SetBool(result, true);
}

void Copy(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_EDIT_COPY, true); }
void Paste(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_EDIT_PASTE, true); }
void Cut(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_EDIT_CUT, false); }
void Lock(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_LOCK, true); }
void Unlock(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_UNLOCK, true); }
void Group(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_GROUP, false); }
void Ungroup(CommandCell*, int argc, CommandCell* args) { SetRun(argc, args, ID_UNGROUP, false); }

void SetFont(CommandCell* result, int argc, CommandCell* args) {
    SetBool(result, false);
    CFigureSet* set = SetArg(argc, args);
    if (!set) return;
    if (const auto face = TextArg(argc, args, 1)) set->SetFaceName(*face);
    if (const auto size = IntArg(argc, args, 2)) set->SetFontSize(*size);
    if (const auto colour = IntArg(argc, args, 3)) set->SetFigureTextColor(static_cast<std::uint32_t>(*colour));
    // Styles 1 to 4 sit in cells 4 to 7, behind the face, size and colour: style 2 is read from
    // cell 5. An absent cell leaves its style as it is, while a given 0 turns it off.
    for (int style = 1; style <= 4; ++style)
        if (const auto on = BoolArg(argc, args, 3 + style)) set->SetFontStyle(style, *on);
    SetBool(result, true);
}

void VisibleSize(CommandCell* result, int argc, CommandCell* args, bool width) {
    SetInt(result, 0);
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view) return;
    const CRect r = view->GetVisibleRect();
    // Subtracted in 64 bits, since the difference of two 32-bit edges may not fit in 32, then
    // clamped.
    SetInt(result, plat::SaturateInt(width ? std::int64_t{r.right} - r.left : std::int64_t{r.bottom} - r.top));
}

void GetVisibleWidth(CommandCell* result, int argc, CommandCell* args) { VisibleSize(result, argc, args, true); }
void GetVisibleHeight(CommandCell* result, int argc, CommandCell* args) { VisibleSize(result, argc, args, false); }

void InsertPage(CommandCell* result, int argc, CommandCell* args) {
    SetInt(result, -1);
    CCanvasWnd* canvas = CanvasArg(argc, args);
    CViewWnd* view = canvas ? canvas->View() : nullptr;
    if (!view) return;
    const std::optional<std::string> name = TextArg(argc, args, 1);
    // Only a name that was left out goes on as null; one that was given but cannot be read ends
    // the command with -1, before a page is made.
    if (Given(argc, args, 1) && !name) return;  // a text the runtime does not know
    const std::int32_t position = IntArg(argc, args, 2).value_or(-1);
    // Must be read before the insertion, as it is compared with the new index in the old
    // numbering. With page 2 on screen, a page put in at 1 makes it page 3, which is selected; one
    // put in at 3 changes nothing.
    const int current = view->CurrentPageIndex();
    const int index = view->PageList().InsertPageAt(name ? &*name : nullptr, position);
    // The page on screen keeps its place on screen and moves up one in the list.
    if (current >= 0 && index <= current) view->SelectPage(current + 1);
    SetInt(result, index);
}

// Nothing unwinds into the runtime: a command that fails on the way keeps the failure
// result it wrote first.
template <CommandFn F>
void Guard(CommandCell* result, int argc, CommandCell* args) {
    // Each command gets its own instance of this wrapper with the plain CommandFn signature, so
    // the table can hold it as an ordinary function pointer.
    try {
        F(result, argc, args);
    } catch (const std::exception& e) {
        qWarning("canvas command: %s", e.what());
    } catch (...) {
        qWarning("canvas command: unexpected failure");
    }
}

}  // namespace

// A command is known by its position here, so entries must not be reordered. The array takes its
// size from kCanvasCommandCount: a list shorter than that would compile and leave null pointers at
// the end.
const std::array<CommandFn, kCanvasCommandCount>& CanvasCommandTable() {
    static const std::array<CommandFn, kCanvasCommandCount> table{
        &Guard<Destruct>,        &Guard<Delete>,          &Guard<Construct>,     &Guard<GetSelectedIndices>,
        &Guard<GetFigureInterface>, &Guard<GetAllIndices>, &Guard<CopyConstruct>, &Guard<AdjustLayer>,
        &Guard<Flip>,            &Guard<Arrange>,         &Guard<GetDrawingData>, &Guard<SetCustomFigure>,
        &Guard<GetRotation>,     &Guard<SetRotation>,     &Guard<Redraw>,        &Guard<Nudge>,
        &Guard<AddFigure>,       &Guard<Refresh>,         &Guard<MoveFigures>,   &Guard<SetFigureKind>,
        &Guard<SetBounds>,       &Guard<Copy>,            &Guard<Paste>,         &Guard<Cut>,
        &Guard<Lock>,            &Guard<Unlock>,          &Guard<Group>,         &Guard<Ungroup>,
        &Guard<SetFont>,         &Guard<GetVisibleWidth>, &Guard<GetVisibleHeight>, &Guard<InsertPage>,
    };
    return table;
}
