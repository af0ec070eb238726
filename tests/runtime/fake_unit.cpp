/*
 * Implements a small canvas unit library that the runtime tests can load, drive and inspect.
 * Connect stores the runtime's callback, which must happen before commands allocate blocks or look
 * up units and before a unit raises an event. The runtime then reaches the entry points by number
 * through GetUnitEntry and the commands by position in a table; a command finds its unit or figure
 * set from args[0] and writes its answer to the result cell. Many commands first copy their
 * arguments into g_received, where tests can read them. Events travel the other way, from a
 * FakeUnit through the stored callback. A second library swaps four commands for ones that
 * misbehave on purpose.
 */
#include "tests/runtime/fake_unit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstring>
#include <stdexcept>

namespace fake {

// Holds the arguments of the latest command that went through Record. Commands that do not record,
// such as Redraw, leave the previous contents in place.
Received g_received;
int FakeSet::live = 0;

namespace {

RuntimeNotifyFn g_notify = nullptr;

// Taken from Qt's registry, so it does not collide with other registered event types.
const QEvent::Type kFigureEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct FigureEvent : QEvent {
    FigureEvent(CanvasEvent e, std::int32_t i) : QEvent(kFigureEventType), event(e), index(i) {}
    CanvasEvent event;
    std::int32_t index;
};

// Result blocks come from the runtime's own allocator, as the runtime receives them in the result
// cell. It needs a stored callback.
std::uint8_t* Alloc(std::size_t size) {
    return reinterpret_cast<std::uint8_t*>(g_notify(kServiceAllocate, static_cast<std::intptr_t>(size), 0));
}

// Copying bytes avoids any alignment demand on the address, since these blocks are addressed as
// plain bytes.
void Put(std::uint8_t* at, std::int32_t v) { std::memcpy(at, &v, 4); }
std::int32_t Get(const std::uint8_t* at) {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// Builds a one-dimensional array: the number of dimensions, the length, then the elements, four
// bytes each. {1, 2, 3} takes 20 bytes and stores 1, 3, 1, 2, 3. An empty list still gives an
// 8-byte block with length 0, not null.
std::uint8_t* IntArrayBlock(const std::vector<std::int32_t>& values) {
    std::uint8_t* b = Alloc(8 + 4 * values.size());
    Put(b, 1);
    Put(b + 4, static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        Put(b + 8 + 4 * i, values[i]);
    return b;
}

// Uses the same 8-byte header as an integer array, with the byte count in the second field; three
// bytes take an 11-byte block. Unlike an empty array, an empty byte set is a null block.
std::uint8_t* ByteSetBlock(const plat::Bytes& bytes) {
    if (bytes.empty())
        return nullptr;
    std::uint8_t* b = Alloc(8 + bytes.size());
    Put(b, 1);
    Put(b + 4, static_cast<std::int32_t>(bytes.size()));
    std::memcpy(b + 8, bytes.data(), bytes.size());
    return b;
}

// Gives null when the cell is not a unit, when the lookup yields null, or when the widget found is
// of another class. Callers test this one result for all three cases.
FakeUnit* UnitOf(const CommandCell& c) {
    if (c.kind != CellKind::Unit)
        return nullptr;
    auto* w = reinterpret_cast<QWidget*>(g_notify(kServiceUnitFromRef, c.unit.formId, c.unit.unitId));
    return dynamic_cast<FakeUnit*>(w);
}

// The cast is unchecked, so the figure value must carry a set made by this library. A value whose
// set was cleared by Destruct gives null.
FakeSet* SetOf(const CommandCell& c) {
    if (c.kind != CellKind::Figure || !c.figure)
        return nullptr;
    return static_cast<FakeSet*>(c.figure->set);
}

// Starts at 1 because args[0] is the target. The kind of each argument is kept in order, but
// values are sorted into one list per type, so positions differ: for Int, Text, Int the second
// number is the third argument.
void Record(int argCount, const CommandCell* args) {
    g_received = Received{};
    for (int i = 1; i < argCount; ++i) {
        const CommandCell& c = args[i];
        g_received.kinds.push_back(c.kind);
        switch (c.kind) {
        case CellKind::Int:
        case CellKind::Bool:
            g_received.numbers.push_back(c.number);
            break;
        case CellKind::Text:
            // Keeps a null text apart from an empty one, so tests can tell the two.
            g_received.texts.push_back(c.text ? std::optional<std::string>(c.text) : std::nullopt);
            break;
        case CellKind::ByteSet:
            if (c.block)
                g_received.byteSets.emplace_back(plat::Bytes(c.block + 8, c.block + 8 + Get(c.block + 4)));
            else
                g_received.byteSets.emplace_back(std::nullopt);
            break;
        case CellKind::IntArray: {
            // The dimension count comes first, then one length per dimension, then the elements.
            // For a 2 by 3 array the elements start at byte 12 (4 + 4 * 2) and n becomes 6.
            std::int32_t d = Get(c.block);
            std::vector<std::int32_t> dims;
            std::int64_t n = 1;
            for (std::int32_t k = 0; k < d; ++k) {
                dims.push_back(Get(c.block + 4 + 4 * k));
                n *= dims.back();
            }
            std::vector<std::int32_t> elements;
            for (std::int64_t k = 0; k < n; ++k)
                elements.push_back(Get(c.block + 4 + 4 * d + 4 * k));
            g_received.dims.push_back(dims);
            g_received.elements.push_back(elements);
            break;
        }
        default:
            break;
        }
    }
}

// An argument that was left out or has another kind gives the fallback, so callers need no
// separate check for optional arguments.
std::int32_t IntArg(int argCount, const CommandCell* args, int i, std::int32_t otherwise) {
    if (i >= argCount || args[i].kind != CellKind::Int)
        return otherwise;
    return args[i].number;
}

void SetBool(CommandCell* r, bool v) {
    r->kind = CellKind::Bool;
    r->number = v ? 1 : 0;
}

void SetInt(CommandCell* r, std::int32_t v) {
    r->kind = CellKind::Int;
    r->number = v;
}

// --- Commands ---------------------------------------------------------------------------

void Destruct(CommandCell*, int, CommandCell* args) {
    FakeSet* set = SetOf(args[0]);
    if (!set)
        return;
    // Copies share one set, so it is deleted only when the last holder lets go. The pointer is
    // cleared in either case, which makes a second Destruct on the same value return early.
    if (--set->refCount <= 0)
        delete set;
    args[0].figure->set = nullptr;
}

void Construct(CommandCell*, int, CommandCell* args) {
    // Treats the storage as raw memory, so it must not already hold a live set.
    std::memset(args[0].figure, 0, sizeof(FigureInterfaceBlock));
    args[0].figure->set = new FakeSet;
}

void CopyConstruct(CommandCell*, int argCount, CommandCell* args) {
    if (argCount < 2 || args[1].kind != CellKind::Figure)
        return;
    // The copy is shallow: both values point to the same set, and a rotation or program set
    // through one is seen through the other. The count must go up here, or the first Destruct
    // would delete a set still in use.
    std::memcpy(args[0].figure, args[1].figure, sizeof(FigureInterfaceBlock));
    if (FakeSet* set = SetOf(args[0]))
        ++set->refCount;
}

void GetSelectedIndices(CommandCell* r, int, CommandCell* args) {
    r->kind = CellKind::IntArray;
    FakeUnit* unit = UnitOf(args[0]);
    // A missing unit is answered with an empty array, not with a null block.
    r->block = IntArrayBlock(unit ? unit->selection : std::vector<std::int32_t>{});
}

void GetFigureInterface(CommandCell* r, int argCount, CommandCell* args) {
    // Must run before the array branch below, which reads the indices from g_received instead of
    // decoding the block again.
    Record(argCount, args);
    FakeUnit* unit = UnitOf(args[0]);
    if (!unit)
        return;
    auto* set = new FakeSet;
    set->hasView = true;
    // Drops indices outside the unit and keeps duplicates. With 3 figures, the array {0, 7, 2}
    // gives a set of 0 and 2.
    auto add = [&](std::int32_t i) {
        if (i >= 0 && i < unit->figures)
            set->members.push_back(i);
    };
    if (argCount > 1 && args[1].kind == CellKind::Int) {
        // -1 selects every figure. With no usable argument at all, the set stays empty but a
        // figure value is still returned.
        if (args[1].number == -1)
            for (std::int32_t i = 0; i < unit->figures; ++i)
                add(i);
        else
            add(args[1].number);
    } else if (!g_received.elements.empty()) {
        for (std::int32_t i : g_received.elements.front())
            add(i);
    }
    auto* value = reinterpret_cast<FigureInterfaceBlock*>(Alloc(sizeof(FigureInterfaceBlock)));
    value->set = set;
    r->kind = CellKind::Figure;
    r->figure = value;
}

void GetAllIndices(CommandCell* r, int, CommandCell* args) {
    r->kind = CellKind::IntArray;
    std::vector<std::int32_t> all;
    if (FakeUnit* unit = UnitOf(args[0]))
        for (std::int32_t i = 0; i < unit->figures; ++i)
            all.push_back(i);
    r->block = IntArrayBlock(all);
}

void GetDrawingData(CommandCell* r, int, CommandCell* args) {
    r->kind = CellKind::ByteSet;
    if (FakeSet* set = SetOf(args[0]))
        r->block = ByteSetBlock(set->program);
}

void SetCustomFigure(CommandCell* r, int argCount, CommandCell* args) {
    // The failure answer is set first, so each early return already reports false.
    SetBool(r, false);
    Record(argCount, args);
    FakeSet* set = SetOf(args[0]);
    if (!set || g_received.byteSets.empty())
        return;
    plat::Bytes program = g_received.byteSets.front().value_or(plat::Bytes{});
    // A program needs a non-zero, even number of bytes. Three bytes, or a null byte set, replace
    // the stored program with two zero bytes and report false; a call without any byte set
    // argument leaves the old program alone.
    bool ok = !program.empty() && program.size() % 2 == 0;
    set->program = ok ? program : plat::Bytes{0, 0};
    SetBool(r, ok);
}

void GetRotation(CommandCell* r, int argCount, CommandCell* args) {
    SetBool(r, false);
    Record(argCount, args);
    FakeSet* set = SetOf(args[0]);
    // The angle goes back through the caller's reference, while the result cell only reports
    // success. Without a set the angle is written as 0.
    if (argCount > 1 && args[1].kind == CellKind::IntRef && args[1].intRef)
        *args[1].intRef = set ? set->angle : 0;
    SetBool(r, true);
}

void SetRotation(CommandCell* r, int argCount, CommandCell* args) {
    SetBool(r, false);
    Record(argCount, args);
    FakeSet* set = SetOf(args[0]);
    if (set && argCount > 1 && args[1].kind == CellKind::Int)
        set->angle = ((args[1].number % 3600) + 3600) % 3600;
    SetBool(r, true);
}

void Redraw(CommandCell*, int, CommandCell* args) {
    if (FakeUnit* unit = UnitOf(args[0]))
        ++unit->redraws;
}

void AddFigure(CommandCell* r, int argCount, CommandCell* args) {
    SetInt(r, -1);
    Record(argCount, args);
    FakeUnit* unit = UnitOf(args[0]);
    // An omitted kind counts as 3. Kinds above 110 are refused with -1, and the unit stays
    // unchanged.
    std::int32_t kind = IntArg(argCount, args, 1, 3);
    if (!unit || kind > 110)
        return;
    // Slot 0 is free for this because property 0 is served from `content`, never from `numbers`.
    unit->numbers[0] = kind;  // the fake keeps the last kind where tests can read it
    // The new index is the count before the increment: a unit with 2 figures returns 2 and then
    // holds 3.
    SetInt(r, unit->figures++);
}

void SetFont(CommandCell* r, int argCount, CommandCell* args) {
    SetBool(r, false);
    Record(argCount, args);
    if (SetOf(args[0]))
        SetBool(r, true);
}

void InsertPage(CommandCell* r, int argCount, CommandCell* args) {
    SetInt(r, -1);
    Record(argCount, args);
    FakeUnit* unit = UnitOf(args[0]);
    if (!unit)
        return;
    std::int32_t pos = IntArg(argCount, args, 2, -1);
    // Only a position inside the existing pages is used; others append. With 3 pages, position 1
    // gives 1, while -1 and 3 both give 3. The count must be read before it is raised.
    std::int32_t at = (pos >= 0 && pos < unit->pages) ? pos : unit->pages;
    ++unit->pages;
    SetInt(r, at);
}

// Leaves the result cell untouched. It serves commands where tests care only about the arguments
// that arrived.
void RecordOnly(CommandCell*, int argCount, CommandCell* args) { Record(argCount, args); }

// --- Rogue commands ---------------------------------------------------------------------

void OverlongArray(CommandCell* r, int, CommandCell*) {
    // Room for two elements, 16 bytes in all, so a reader that relies on the count alone would run
    // past the end.
    std::uint8_t* b = Alloc(8 + 4 * 2);
    Put(b, 1);
    Put(b + 4, 1000);  // claims far more values than the block holds
    r->kind = CellKind::IntArray;
    r->block = b;
}

void ThrowAfterAllocating(CommandCell* r, int, CommandCell*) {
    r->kind = CellKind::IntArray;
    // The block is already in the result cell when the exception leaves, so the caller has both a
    // failed call and an allocation to deal with.
    r->block = IntArrayBlock({1, 2, 3});
    throw std::runtime_error("broken command");
}

// Static storage that did not come from Alloc, so it must never be given back to the runtime's
// allocator.
std::uint8_t g_foreign[16] = {1, 0, 0, 0, 4, 0, 0, 0, 9, 9, 9, 9};

void ForeignByteSet(CommandCell* r, int, CommandCell*) {
    r->kind = CellKind::ByteSet;
    r->block = g_foreign;
}

void SmallValue(CommandCell* r, int, CommandCell*) {
    r->kind = CellKind::Figure;
    // Takes 8 bytes, where GetFigureInterface takes the full size of the structure.
    r->figure = reinterpret_cast<FigureInterfaceBlock*>(Alloc(8));
}

// --- Entry points -----------------------------------------------------------------------

UnitHandle Create(const std::uint8_t* data, std::int32_t size, QWidget* parent, int, int left,
                  int top, int width, int height, std::uint32_t formId, std::uint32_t unitId,
                  bool designMode) {
    if (width < 0)  // lets a test see a unit that cannot be created
        return nullptr;
    // The parent widget owns the unit through Qt's parent-child rule. The view is sized to cover
    // the whole unit, so positions in the view and in the unit agree.
    auto* unit = new FakeUnit(parent, formId, unitId, designMode);
    unit->setGeometry(left, top, width, height);
    unit->view->setGeometry(0, 0, width, height);
    if (data && size > 0)
        unit->content.assign(data, data + size);
    return unit;
}

bool UpdateUI(UnitHandle unit, int) { return dynamic_cast<FakeUnit*>(unit) != nullptr; }

int EditContent(UnitHandle unit, int property, bool* modified) {
    auto* u = dynamic_cast<FakeUnit*>(unit);
    // Pretends that the user edited the content, but only for property 0 and only when the caller
    // can be told about the change.
    if (u && property == 0 && modified) {
        u->content = {'e', 'd'};
        *modified = true;
    }
    return 0;
}

int SetProperty(UnitHandle unit, int property, const UnitPropertyValue& value, const char** error) {
    if (error)
        *error = nullptr;
    auto* u = dynamic_cast<FakeUnit*>(unit);
    if (!u || property < 0 || property >= kCanvasPropertyCount)
        return 0;
    // Null data gives an empty range whatever the size says, which clears the content.
    if (property == 0)
        u->content.assign(value.data, value.data + (value.data ? value.size : 0));
    else
        u->numbers[property] = value.number;
    return 0;
}

std::vector<std::uint8_t> GetAllData(UnitHandle unit) {
    auto* u = dynamic_cast<FakeUnit*>(unit);
    if (!u)
        return {};
    // Four fixed bytes precede the content, so a unit with empty content still returns four bytes,
    // while a foreign widget returns none.
    std::vector<std::uint8_t> block{1, 0, 0, 0};
    block.insert(block.end(), u->content.begin(), u->content.end());
    return block;
}

bool GetProperty(UnitHandle unit, int property, UnitPropertyValue* out) {
    auto* u = dynamic_cast<FakeUnit*>(unit);
    if (!u || property < 0 || property >= kCanvasPropertyCount)
        return false;
    *out = UnitPropertyValue{};
    if (property == 0) {
        // Points into the unit's own buffer, so the value holds only until the content changes or
        // the unit is destroyed.
        out->data = u->content.empty() ? nullptr : u->content.data();
        out->size = static_cast<std::int32_t>(u->content.size());
    } else {
        out->number = u->numbers[property];
    }
    return true;
}

// Each function is cast to one common pointer type, so the caller must cast it back to the exact
// signature before calling. An unknown number gives null.
UnitEntry GetUnitEntry(int n) {
    switch (static_cast<UnitEntryNumber>(n)) {
    case UnitEntryNumber::Create: return reinterpret_cast<UnitEntry>(&Create);
    case UnitEntryNumber::UpdateUI: return reinterpret_cast<UnitEntry>(&UpdateUI);
    case UnitEntryNumber::EditContent: return reinterpret_cast<UnitEntry>(&EditContent);
    case UnitEntryNumber::SetProperty: return reinterpret_cast<UnitEntry>(&SetProperty);
    case UnitEntryNumber::GetAllData: return reinterpret_cast<UnitEntry>(&GetAllData);
    case UnitEntryNumber::GetProperty: return reinterpret_cast<UnitEntry>(&GetProperty);
    }
    return nullptr;
}

void Connect(RuntimeNotifyFn notify) { g_notify = notify; }

// Indexed by property number, so the order matters. Entry 0 is the byte set that SetProperty and
// GetProperty serve from `content`; the others go through `numbers`.
constexpr UnitPropertyKind kProperties[kCanvasPropertyCount] = {
    UnitPropertyKind::ByteSet, UnitPropertyKind::Int,  UnitPropertyKind::Int,
    UnitPropertyKind::Int,     UnitPropertyKind::Colour, UnitPropertyKind::Int,
    UnitPropertyKind::Bool,    UnitPropertyKind::Int,  UnitPropertyKind::Bool,
    UnitPropertyKind::Bool,    UnitPropertyKind::Bool,
};

std::array<CommandFn, kCanvasCommandCount> MakeCommands() {
    // Value initialisation leaves the slot of each command not assigned below as null.
    std::array<CommandFn, kCanvasCommandCount> c{};
    auto at = [&](CanvasCommand k) -> CommandFn& { return c[static_cast<int>(k)]; };
    at(CanvasCommand::Destruct) = &Destruct;
    at(CanvasCommand::Construct) = &Construct;
    at(CanvasCommand::CopyConstruct) = &CopyConstruct;
    at(CanvasCommand::GetSelectedIndices) = &GetSelectedIndices;
    at(CanvasCommand::GetFigureInterface) = &GetFigureInterface;
    at(CanvasCommand::GetAllIndices) = &GetAllIndices;
    at(CanvasCommand::GetDrawingData) = &GetDrawingData;
    at(CanvasCommand::SetCustomFigure) = &SetCustomFigure;
    at(CanvasCommand::GetRotation) = &GetRotation;
    at(CanvasCommand::SetRotation) = &SetRotation;
    at(CanvasCommand::Redraw) = &Redraw;
    at(CanvasCommand::AddFigure) = &AddFigure;
    at(CanvasCommand::SetFont) = &SetFont;
    at(CanvasCommand::InsertPage) = &InsertPage;
    at(CanvasCommand::MoveFigures) = &RecordOnly;
    at(CanvasCommand::SetBounds) = &RecordOnly;
    return c;
}

const std::array<CommandFn, kCanvasCommandCount> kCommands = MakeCommands();

std::array<CommandFn, kCanvasCommandCount> MakeRogueCommands() {
    // Starts from the working table, so units can still be created, filled and destroyed as usual
    // around the four replaced commands.
    std::array<CommandFn, kCanvasCommandCount> c = MakeCommands();
    c[static_cast<int>(CanvasCommand::GetSelectedIndices)] = &OverlongArray;
    c[static_cast<int>(CanvasCommand::GetAllIndices)] = &ThrowAfterAllocating;
    c[static_cast<int>(CanvasCommand::GetDrawingData)] = &ForeignByteSet;
    c[static_cast<int>(CanvasCommand::GetFigureInterface)] = &SmallValue;
    return c;
}

const std::array<CommandFn, kCanvasCommandCount> kRogueCommands = MakeRogueCommands();

}  // namespace

void ForwardingView::keyPressEvent(QKeyEvent* e) {
    // Posts a copy on the heap, because Qt deletes a posted event after delivery and the original
    // belongs to its sender. Accepting the original stops Qt from also offering it to the parent,
    // which would deliver the key twice.
    QCoreApplication::postEvent(parentWidget(), new QKeyEvent(e->type(), e->key(), e->modifiers(), e->text(),
                                                              e->isAutoRepeat(), e->count()));
    e->accept();
}

void ForwardingView::keyReleaseEvent(QKeyEvent* e) {
    QCoreApplication::postEvent(parentWidget(), new QKeyEvent(e->type(), e->key(), e->modifiers(), e->text(),
                                                              e->isAutoRepeat(), e->count()));
    e->accept();
}

void ForwardingView::mousePressEvent(QMouseEvent* e) {
    QCoreApplication::postEvent(parentWidget(),
                                new QMouseEvent(e->type(), e->position(), e->scenePosition(), e->globalPosition(),
                                                e->button(), e->buttons(), e->modifiers()));
    e->accept();
}

void ForwardingView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Positions are passed on unconverted, which holds because the view sits at the unit's origin.
    QCoreApplication::postEvent(parentWidget(),
                                new QMouseEvent(e->type(), e->position(), e->scenePosition(), e->globalPosition(),
                                                e->button(), e->buttons(), e->modifiers()));
    e->accept();
}

// The view is a child of the unit, so parentWidget() in its handlers is this unit.
FakeUnit::FakeUnit(QWidget* parent, std::uint32_t f, std::uint32_t u, bool design)
    : QWidget(parent), view(new ForwardingView(this)), formId(f), unitId(u), designMode(design) {
    view->setFocusPolicy(Qt::StrongFocus);
}

FakeUnit::~FakeUnit() {
    // Reports the end of the unit so the runtime can react while the object still exists. Units
    // with both ids zero, or destroyed before Connect, stay silent.
    if ((formId || unitId) && g_notify)
        g_notify(kServiceUnitDestroyed, formId, unitId);
}

void FakeUnit::raiseFigureEvent(CanvasEvent event, std::int32_t index) {
    // A unit in design mode raises nothing. For posted events this is checked on delivery, not on
    // posting.
    if (designMode)
        return;
    UnitEventRecord record;
    record.formId = formId;
    record.unitId = unitId;
    record.event = static_cast<std::int32_t>(event);
    record.argCount = 1;
    record.args[0] = index;
    // The record lives on the stack, so its address is good only for the duration of this call.
    g_notify(kServiceRaiseEvent, reinterpret_cast<std::intptr_t>(&record), 0);
}

void FakeUnit::postFigureEvent(CanvasEvent event, std::int32_t index) {
    // Qt takes ownership of the event. It joins the queue that forwarded input uses, which keeps
    // both in the order they were made.
    QCoreApplication::postEvent(this, new FigureEvent(event, index));
}

bool FakeUnit::event(QEvent* e) {
    // The type number belongs to FigureEvent, which is what justifies the cast. Everything else,
    // forwarded keys included, goes through the normal widget handling.
    if (e->type() == kFigureEventType) {
        auto* fe = static_cast<FigureEvent*>(e);
        raiseFigureEvent(fe->event, fe->index);
        return true;
    }
    return QWidget::event(e);
}

const UnitLibrary& Library() {
    static const UnitLibrary library{&GetUnitEntry, &Connect, kCommands.data(), kCanvasCommandCount,
                                     kProperties, kCanvasPropertyCount};
    return library;
}

const UnitLibrary& RogueLibrary() {
    // Shares Connect and the entry points with the normal library, so both also share one callback
    // and one g_received.
    static const UnitLibrary library{&GetUnitEntry, &Connect, kRogueCommands.data(),
                                     kCanvasCommandCount, kProperties, kCanvasPropertyCount};
    return library;
}

}  // namespace fake
