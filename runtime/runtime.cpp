/*
 * A registry ties unit keys to widgets and back, and property access, events and commands all
 * start from it. Requests from the application go through a unit's record to the entry functions
 * of its library, while libraries call back through the static Notify, which finds the one current
 * runtime. Input caught by the event filter and events raised by units meet in dispatch, which
 * runs the handler stored for the unit and event number. A library has to be registered before it
 * can create units or run commands, and both paths see to that themselves.
 */
#include "runtime/runtime.h"
#include "engine/unit/unit_input.h"

#include "runtime/keys.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <limits>

namespace rt {

namespace {

// Libraries receive Notify as a bare function pointer without an object, so the instance is
// reached through this pointer. That is why only one Runtime may exist at a time.
Runtime* g_current = nullptr;

// These kinds share the number field of UnitPropertyValue, so the integer accessors accept all
// three and refuse text and byte sets.
bool IsNumberKind(UnitPropertyKind kind) {
    return kind == UnitPropertyKind::Int || kind == UnitPropertyKind::Bool ||
           kind == UnitPropertyKind::Colour;
}

// The table has 15 entries, so 14 is the last usable number. None tells the caller to remove the
// widget's own cursor.
std::optional<Qt::CursorShape> CursorShape(int cursor) {
    static constexpr Qt::CursorShape kShapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::CrossCursor,   Qt::IBeamCursor,
        Qt::WaitCursor,      Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::UpArrowCursor, Qt::ForbiddenCursor,
        Qt::PointingHandCursor, Qt::BusyCursor,   Qt::WhatsThisCursor,
    };
    if (cursor <= kCursorDefault || cursor >= static_cast<int>(std::size(kShapes)))
        return std::nullopt;
    return kShapes[cursor];
}

// The text ends at the first zero byte even when the size reaches further: the five bytes "ab",
// zero, "cd" give "ab". Without a zero, find gives npos and the whole string is kept.
std::string TextOf(const UnitPropertyValue& v) {
    if (!v.data || v.size <= 0)
        return {};
    std::string s(reinterpret_cast<const char*>(v.data), static_cast<std::size_t>(v.size));
    return s.substr(0, s.find('\0'));
}

}  // namespace

// Turns the input that reaches a unit's window into the unit's standard events. A hosted
// unit's window receives only copies forwarded by its inner widgets, which are consumed here
// so they do not travel on to the form as if they were the form's own input.
class Runtime::InputWatcher : public QObject {
public:
    explicit InputWatcher(Runtime& runtime) : runtime_(runtime) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsForwardedUnitInput(event->type()))
            return false;
        auto it = runtime_.byWidget_.find(watched);
        if (it == runtime_.byWidget_.end())
            return false;
        // The key is copied and hosted is worked out before dispatch, since a handler may destroy
        // the unit and so invalidate both the iterator and the record.
        const UnitKey key = it->second;
        const UnitRecord* unit = runtime_.find(key);
        const bool hosted = unit && unit->library;
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // A key without a virtual-key code raises no event, but a hosted unit's copy of it is
            // still consumed below.
            if (int vk = VirtualKeyFromQt(ke->key(), ke->modifiers())) {
                Event e{key, kEventKeyDown, 2, {vk, ModifierState(ke->modifiers()), 0, 0, 0}};
                runtime_.dispatch(e);
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                runtime_.dispatch(Event{key, kEventDoubleClick, 0, {}});
        }
        // Plain widget units get false here, so their widget handles the input as usual after the
        // handler has run. The handler's own result plays no part in this.
        return hosted;
    }

private:
    Runtime& runtime_;
};

Runtime::Runtime() : watcher_(std::make_unique<InputWatcher>(*this)) {
    Q_ASSERT(!g_current);
    g_current = this;
}

// Widgets may outlive the runtime, so the filter is taken off those still alive. The connections
// to their destroyed signals end with the watcher, which is their context object.
Runtime::~Runtime() {
    for (auto& [packed, unit] : units_)
        if (unit.widget)
            unit.widget->removeEventFilter(watcher_.get());
    if (g_current == this)
        g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

// A library may call while no runtime exists, for instance during shutdown; it then gets 0.
std::intptr_t Runtime::Notify(int service, std::intptr_t a, std::intptr_t b) {
    return g_current ? g_current->serve(service, a, b) : 0;
}

// The meaning of a and b depends on the service: a form id and a unit id, or a pointer or a size
// in a alone. Unknown services answer 0.
std::intptr_t Runtime::serve(int service, std::intptr_t a, std::intptr_t b) {
    switch (service) {
    case kServiceUnitDestroyed:
        forget(UnitKey{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
        return 0;
    case kServiceUnitFromRef: {
        const UnitRecord* unit = find(UnitKey{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
        return unit ? reinterpret_cast<std::intptr_t>(unit->widget.data()) : 0;
    }
    case kServiceRaiseEvent:
        if (a)
            raiseFromUnit(*reinterpret_cast<UnitEventRecord*>(a));
        return 0;
    case kServiceAllocate:
        // A negative size would turn into a huge unsigned one in the cast below.
        if (a < 0)
            return 0;
        return reinterpret_cast<std::intptr_t>(allocator_.allocate(static_cast<std::size_t>(a)));
    case kServiceFree:
        allocator_.free(reinterpret_cast<void*>(a));
        return 0;
    case kServiceBlockSize: {
        const auto size = allocator_.sizeOf(reinterpret_cast<const void*>(a));
        // −1 marks a pointer the allocator does not know, which keeps it apart from a real block
        // size.
        return size ? static_cast<std::intptr_t>(*size) : -1;
    }
    default:
        return 0;
    }
}

// The library's address is its identity, so the object must stay in place for as long as the
// runtime uses it. Nothing is stored unless all six entries are found, so a failed attempt can be
// repeated, and connect runs only on the first success.
bool Runtime::registerLibrary(const UnitLibrary& library) {
    if (libraries_.count(&library))
        return true;
    if (!library.getUnitEntry)
        return false;
    auto entry = [&](UnitEntryNumber n) { return library.getUnitEntry(static_cast<int>(n)); };
    Entries e;
    e.create = reinterpret_cast<UnitCreateFn>(entry(UnitEntryNumber::Create));
    e.updateUI = reinterpret_cast<UnitUpdateUIFn>(entry(UnitEntryNumber::UpdateUI));
    e.editContent = reinterpret_cast<UnitEditContentFn>(entry(UnitEntryNumber::EditContent));
    e.setProperty = reinterpret_cast<UnitSetPropertyFn>(entry(UnitEntryNumber::SetProperty));
    e.getAllData = reinterpret_cast<UnitGetAllDataFn>(entry(UnitEntryNumber::GetAllData));
    e.getProperty = reinterpret_cast<UnitGetPropertyFn>(entry(UnitEntryNumber::GetProperty));
    if (!e.create || !e.updateUI || !e.editContent || !e.setProperty || !e.getAllData ||
        !e.getProperty)
        return false;
    libraries_.emplace(&library, e);
    if (library.connect)
        library.connect(&Runtime::Notify);
    return true;
}

// --- Registry ---------------------------------------------------------------------------

const Runtime::UnitRecord* Runtime::find(UnitKey key) const {
    // The record's widget pointer turns null when the widget is deleted, so a record left behind
    // by a dead widget counts as missing.
    auto it = units_.find(key.packed());
    if (it == units_.end() || !it->second.widget)
        return nullptr;
    return &it->second;
}

Runtime::UnitRecord* Runtime::find(UnitKey key) {
    return const_cast<UnitRecord*>(std::as_const(*this).find(key));
}

// Callers have already checked that the widget exists and that the key has no live unit. A stale
// record under the same key is overwritten.
bool Runtime::insert(UnitRecord record) {
    QWidget* w = record.widget;
    const UnitKey key = record.key;
    // The raw address is kept because the guarded pointer is already null when a deleted widget's
    // reverse entry has to be found.
    record.address = w;
    units_.insert_or_assign(key.packed(), std::move(record));
    byWidget_[w] = key;
    w->installEventFilter(watcher_.get());
    // A widget that goes without telling (plain widget units, or a unit destroyed with its
    // form) must not stay reachable through its key.
    QObject::connect(w, &QObject::destroyed, watcher_.get(), [this, w, key] {
        // The address serves only as a lookup key here. The key comparison matters because the
        // unit may already be forgotten and the address taken by another unit.
        auto it = byWidget_.find(w);
        if (it != byWidget_.end() && it->second == key)
            forget(key);
    });
    return true;
}

// May be called more than once for the same unit, as happens when a widget's destruction is
// reported by several routes. The reverse entry goes first because its address is read from the
// record.
void Runtime::forget(UnitKey key) {
    auto it = units_.find(key.packed());
    if (it == units_.end())
        return;
    auto w = byWidget_.find(it->second.address);
    if (w != byWidget_.end() && w->second == key)
        byWidget_.erase(w);
    units_.erase(it);
}

// Form id 0, unit id 0 and a key already in use are refused before the library is registered, so a
// bad key does not cause a connection.
QWidget* Runtime::createUnit(const UnitLibrary& library, UnitKey key,
                             const UnitPlacement& placement, const plat::Bytes& stored) {
    if (key.formId == 0 || key.unitId == 0 || find(key) || !registerLibrary(library))
        return nullptr;
    const Entries& entries = libraries_.at(&library);
    // An empty block, or one above 2147483647 bytes, whose size would not fit the entry's signed
    // parameter, is passed as null with size 0. The unit is then still created, without stored
    // data.
    const bool usable = !stored.empty() &&
                        stored.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    QWidget* w = entries.create(usable ? stored.data() : nullptr,
                                usable ? static_cast<std::int32_t>(stored.size()) : 0,
                                placement.parent, placement.controlId, placement.rect.x(),
                                placement.rect.y(), placement.rect.width(),
                                placement.rect.height(), key.formId, key.unitId,
                                placement.designMode);
    if (!w)
        return nullptr;
    w->setVisible(placement.visible);
    w->setEnabled(!placement.disabled);
    // The unit becomes known only after create has returned, so a lookup through
    // kServiceUnitFromRef from inside create gets 0.
    UnitRecord record;
    record.key = key;
    record.widget = w;
    record.library = &library;
    // This points into libraries_, so a library's entries must neither move nor be removed while
    // its units exist.
    record.entries = &entries;
    insert(std::move(record));
    return w;
}

// The record gets no library or entries. Such a unit has the standard properties and events but no
// properties of its own, and its input is not consumed. One widget can belong to one key only.
bool Runtime::addWidgetUnit(UnitKey key, QWidget* widget) {
    if (key.formId == 0 || key.unitId == 0 || !widget || find(key) || byWidget_.count(widget))
        return false;
    UnitRecord record;
    record.key = key;
    record.widget = widget;
    return insert(std::move(record));
}

bool Runtime::destroyUnit(UnitKey key) {
    UnitRecord* unit = find(key);
    if (!unit)
        return false;
    // The pointer is copied out because deleting the widget can trigger forget, which erases the
    // record behind unit. The later forget clears whatever is left and does nothing if the record
    // has gone.
    QWidget* w = unit->widget;
    delete w;
    forget(key);
    return true;
}

QWidget* Runtime::unitWidget(UnitKey key) const {
    const UnitRecord* unit = find(key);
    return unit ? unit->widget.data() : nullptr;
}

const UnitLibrary* Runtime::unitLibrary(UnitKey key) const {
    const UnitRecord* unit = find(key);
    return unit ? unit->library : nullptr;
}

// --- Properties ---------------------------------------------------------------------------

std::optional<UnitPropertyKind> Runtime::ownKind(const UnitRecord& unit, int n) const {
    // n counts from 0 within the library's own properties. Callers may subtract
    // kStandardPropertyCount without checking first, since a negative result is refused here.
    if (!unit.library || !unit.library->properties || n < 0 || n >= unit.library->propertyCount)
        return std::nullopt;
    return unit.library->properties[n];
}

// The record must come from find, which guarantees a live widget.
std::optional<std::int32_t> Runtime::standardInt(const UnitRecord& unit, int n) const {
    const QWidget* w = unit.widget;
    switch (n) {
    case kPropLeft: return w->x();
    case kPropTop: return w->y();
    case kPropWidth: return w->width();
    case kPropHeight: return w->height();
    // isHidden reports the unit's own setting, so a unit meant to be visible reads 1 even while
    // its form is not yet shown.
    case kPropVisible: return w->isHidden() ? 0 : 1;
    // This attribute is set when the widget itself was disabled, so a unit that is inactive merely
    // because its parent is disabled reads 0.
    case kPropDisabled: return w->testAttribute(Qt::WA_ForceDisabled) ? 1 : 0;
    // The stored number is returned because the shape could not give it back: 0 and 1 both stand
    // for the arrow in the table.
    case kPropCursor: return unit.cursor;
    default: return std::nullopt;
    }
}

bool Runtime::setStandardInt(UnitRecord& unit, int n, std::int32_t value) {
    QWidget* w = unit.widget;
    switch (n) {
    case kPropLeft: w->move(value, w->y()); return true;
    case kPropTop: w->move(w->x(), value); return true;
    // Negative sizes are raised to 0, so −5 is stored as width 0; the other dimension keeps its
    // value.
    case kPropWidth: w->resize(std::max(value, 0), w->height()); return true;
    case kPropHeight: w->resize(w->width(), std::max(value, 0)); return true;
    case kPropVisible: w->setVisible(value != 0); return true;
    case kPropDisabled: w->setEnabled(value == 0); return true;
    case kPropCursor:
        // The number is kept even when it has no shape, so it reads back as written while the
        // widget falls back to the inherited cursor.
        unit.cursor = value;
        if (auto shape = CursorShape(value))
            w->setCursor(*shape);
        else
            w->unsetCursor();
        return true;
    default: return false;
    }
}

// Numbers below kStandardPropertyCount are answered from the widget or the record; higher ones go
// to the library with that count taken off.
std::optional<std::int32_t> Runtime::intProperty(UnitKey key, int n) const {
    const UnitRecord* unit = find(key);
    if (!unit || n < 0)
        return std::nullopt;
    if (n < kStandardPropertyCount)
        return standardInt(*unit, n);
    auto kind = ownKind(*unit, n - kStandardPropertyCount);
    if (!kind || !IsNumberKind(*kind))
        return std::nullopt;
    UnitPropertyValue v;
    // A known kind implies a library, and createUnit sets library and entries together, so entries
    // need no null test here.
    if (!unit->entries->getProperty(unit->widget, n - kStandardPropertyCount, &v))
        return std::nullopt;
    return v.number;
}

bool Runtime::setIntProperty(UnitKey key, int n, std::int32_t value) {
    UnitRecord* unit = find(key);
    if (!unit || n < 0)
        return false;
    if (n < kStandardPropertyCount)
        return setStandardInt(*unit, n, value);
    auto kind = ownKind(*unit, n - kStandardPropertyCount);
    if (!kind || !IsNumberKind(*kind))
        return false;
    UnitPropertyValue v;
    v.number = value;
    const char* error = nullptr;
    // The library's answer and error text are not passed on. True therefore means that the library
    // was asked, not that it accepted the value.
    unit->entries->setProperty(unit->widget, n - kStandardPropertyCount, v, &error);
    return true;
}

std::optional<std::string> Runtime::textProperty(UnitKey key, int n) const {
    const UnitRecord* unit = find(key);
    if (!unit)
        return std::nullopt;
    // The tag lives in the record and does not reach the library, so plain widget units have one
    // too.
    if (n == kPropTag)
        return unit->tag;
    auto kind = ownKind(*unit, n - kStandardPropertyCount);
    // An empty kind differs from Text, so this one comparison also refuses units without a library
    // and numbers out of range.
    if (n < kStandardPropertyCount || kind != UnitPropertyKind::Text)
        return std::nullopt;
    UnitPropertyValue v;
    if (!unit->entries->getProperty(unit->widget, n - kStandardPropertyCount, &v))
        return std::nullopt;
    return TextOf(v);
}

bool Runtime::setTextProperty(UnitKey key, int n, const std::string& gbk) {
    UnitRecord* unit = find(key);
    if (!unit)
        return false;
    if (n == kPropTag) {
        unit->tag = gbk.substr(0, gbk.find('\0'));
        return true;
    }
    auto kind = ownKind(*unit, n - kStandardPropertyCount);
    if (n < kStandardPropertyCount || kind != UnitPropertyKind::Text)
        return false;
    // The library is given a pointer into this local copy, which stays valid only until this
    // method returns. The size leaves out the closing zero.
    const std::string text = gbk.substr(0, gbk.find('\0'));
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    UnitPropertyValue v;
    v.data = reinterpret_cast<const std::uint8_t*>(text.data());
    v.size = static_cast<std::int32_t>(text.size());
    const char* error = nullptr;
    unit->entries->setProperty(unit->widget, n - kStandardPropertyCount, v, &error);
    return true;
}

std::optional<plat::Bytes> Runtime::bytesProperty(UnitKey key, int n) const {
    const UnitRecord* unit = find(key);
    if (!unit || n < kStandardPropertyCount)
        return std::nullopt;
    if (ownKind(*unit, n - kStandardPropertyCount) != UnitPropertyKind::ByteSet)
        return std::nullopt;
    UnitPropertyValue v;
    if (!unit->entries->getProperty(unit->widget, n - kStandardPropertyCount, &v))
        return std::nullopt;
    // No data means an empty property and gives an empty Bytes; none is kept for a missing unit, a
    // wrong kind or a failed read.
    if (!v.data || v.size <= 0)
        return plat::Bytes{};
    return plat::Bytes(v.data, v.data + v.size);
}

bool Runtime::setBytesProperty(UnitKey key, int n, std::span<const std::uint8_t> bytes) {
    UnitRecord* unit = find(key);
    if (!unit || n < kStandardPropertyCount)
        return false;
    if (ownKind(*unit, n - kStandardPropertyCount) != UnitPropertyKind::ByteSet)
        return false;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    UnitPropertyValue v;
    // An empty span is passed as null with size 0, whatever pointer it holds.
    v.data = bytes.empty() ? nullptr : bytes.data();
    v.size = static_cast<std::int32_t>(bytes.size());
    const char* error = nullptr;
    unit->entries->setProperty(unit->widget, n - kStandardPropertyCount, v, &error);
    return true;
}

// Gives the unit's whole state as one block, in the form createUnit accepts as stored. Plain
// widget units have no entries and give none.
std::optional<plat::Bytes> Runtime::storedBlock(UnitKey key) const {
    const UnitRecord* unit = find(key);
    if (!unit || !unit->entries)
        return std::nullopt;
    return unit->entries->getAllData(unit->widget);
}

bool Runtime::editContent(UnitKey key, int n) {
    UnitRecord* unit = find(key);
    // Standard numbers turn negative after the subtraction and are refused by ownKind, so only the
    // library's own properties can be edited. False means either a refusal or an edit that changed
    // nothing.
    if (!unit || !unit->entries || !ownKind(*unit, n - kStandardPropertyCount))
        return false;
    bool modified = false;
    unit->entries->editContent(unit->widget, n - kStandardPropertyCount, &modified);
    return modified;
}

// --- Events -------------------------------------------------------------------------------

void Runtime::setHandler(UnitKey key, int event, EventHandler handler) {
    // Storing an empty handler would leave dispatch with something it cannot call, so it counts as
    // a removal.
    if (!handler) {
        clearHandler(key, event);
        return;
    }
    // Handlers are stored by key and event number, independent of the unit's record. They can be
    // set before the unit exists, they stay after it is forgotten, and a new one replaces the old.
    handlers_[{key.formId, key.unitId, event}] = std::move(handler);
}

void Runtime::clearHandler(UnitKey key, int event) { handlers_.erase({key.formId, key.unitId, event}); }

// None covers three cases: no handler is set, the handler gave no result, or it threw.
std::optional<int> Runtime::dispatch(const Event& event) {
    auto it = handlers_.find({event.unit.formId, event.unit.unitId, event.number});
    if (it == handlers_.end())
        return std::nullopt;
    // A copy, so a handler may replace or clear itself while it runs.
    EventHandler handler = it->second;
    try {
        return handler(event);
    } catch (const std::exception& ex) {
        // The raiser is a unit inside its own event handling; nothing may unwind through it.
        qWarning("event handler failed: %s", ex.what());
    } catch (...) {
        qWarning("event handler failed");
    }
    return std::nullopt;
}

void Runtime::raiseFromUnit(UnitEventRecord& record) {
    Event e;
    e.unit = UnitKey{record.formId, record.unitId};
    e.number = record.event;
    // The count comes from the unit and is limited to the five slots of Event::args: 7 becomes 5
    // and −1 becomes 0.
    e.argCount = std::clamp(record.argCount, 0, 5);
    for (int i = 0; i < e.argCount; ++i)
        e.args[i] = record.args[i];
    auto result = dispatch(e);
    // The result is written only if the event asks for one and the handler gave one; otherwise the
    // value the raiser put there stays in force.
    if (record.hasResult && result)
        record.result = *result;
}

// --- Commands -----------------------------------------------------------------------------

bool Runtime::call(const UnitLibrary& library, int slot, CommandCell& result,
                   std::span<CommandCell> args) {
    // The old contents are overwritten without being freed, so the caller must have released or
    // taken over anything the cell held.
    result = CommandCell{};
    if (slot < 0 || slot >= library.commandCount || !library.commands || !library.commands[slot])
        return false;
    if (!registerLibrary(library))
        return false;
    try {
        library.commands[slot](&result, static_cast<int>(args.size()), args.data());
        return true;
    } catch (...) {
        qWarning("command %d broke off with an exception", slot);
        // The command may have filled the cell before it threw. Its blocks are released here
        // because a false return gives the caller nothing to take over.
        discardResult(library, result);
        return false;
    }
}

// Releases what a result cell owns. A figure block is touched only if it came from this allocator.
void Runtime::discardResult(const UnitLibrary& library, CommandCell& result) {
    if (result.kind == CellKind::Figure && result.figure && allocator_.owns(result.figure)) {
        // Only a block of the full value size can be a value that 析构 may look into.
        if (allocator_.sizeOf(result.figure) >= sizeof(FigureInterfaceBlock) && result.figure->set) {
            // The set must be given up while its block still exists, so 析构 runs before the free
            // below. It goes through call, which also catches an exception thrown by it.
            CommandCell none;
            CommandCell object;
            object.kind = CellKind::Figure;
            object.figure = result.figure;
            call(library, static_cast<int>(CanvasCommand::Destruct), none, std::span(&object, 1));
        }
        allocator_.free(result.figure);
    }
    if (result.block)
        allocator_.free(result.block);
    if (result.text)
        allocator_.free(result.text);
    // Clearing the cell keeps a second discard from freeing the same blocks again.
    result = CommandCell{};
}

}  // namespace rt
