#pragma once
// The host of the application's window units: the unit registry, the allocator of runtime
// blocks, event dispatch to the application's handlers, the standard properties and events of
// every window unit, and the calling of unit library commands by slot.
//
// The notification entry that units call is a plain function, so it reaches the one live
// Runtime (the program has one; each test makes its own).

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"
#include "runtime/allocator.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace rt {

struct UnitKey {
    std::uint32_t formId = 0;
    std::uint32_t unitId = 0;
    friend bool operator==(const UnitKey&, const UnitKey&) = default;
    std::uint64_t packed() const { return (std::uint64_t{formId} << 32) | unitId; }
};

// The properties every window unit has, numbered before a unit's own properties.
enum StandardProperty : int {
    kPropLeft = 0,      // int, pixels within the parent
    kPropTop = 1,       // int
    kPropWidth = 2,     // int, never below 0
    kPropHeight = 3,    // int, never below 0
    kPropTag = 4,       // text (GBK), kept by the runtime for the application
    kPropVisible = 5,   // bool
    kPropDisabled = 6,  // bool
    kPropCursor = 7,    // int, one of the StandardCursor values; others read back but show the default
};
static_assert(kPropCursor + 1 == kStandardPropertyCount);

enum StandardCursor : int {
    kCursorDefault = 0,
    kCursorArrow,
    kCursorCross,
    kCursorIBeam,
    kCursorWait,
    kCursorSizeAll,
    kCursorSizeNeSw,
    kCursorSizeNs,
    kCursorSizeNwSe,
    kCursorSizeWe,
    kCursorUpArrow,
    kCursorForbidden,
    kCursorHand,
    kCursorBusy,
    kCursorHelp,
};

// Events every window unit has, numbered below a unit's own events (which start at 0).
enum StandardEvent : int {
    kEventDoubleClick = -1,  // left button double click; no arguments
    kEventKeyDown = -2,      // args[0] the virtual-key code, args[1] the modifier state (keys.h)
};

struct Event {
    UnitKey unit;
    int number = 0;
    int argCount = 0;
    std::array<std::int32_t, 5> args{};
};

// A handler's result reaches the raiser only when the raiser asked for one.
using EventHandler = std::function<int(const Event&)>;

struct UnitPlacement {
    QWidget* parent = nullptr;
    int controlId = 0;
    QRect rect;
    bool visible = true;
    bool disabled = false;
    bool designMode = false;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();
    // What units and commands receive as the runtime's notification entry.
    static std::intptr_t Notify(int service, std::intptr_t a, std::intptr_t b);

    Allocator& allocator() { return allocator_; }
    const Allocator& allocator() const { return allocator_; }

    // Registers a unit library once (later calls are no-ops): takes its six entry points and
    // hands it the notification entry. False when the library lacks an entry point.
    bool registerLibrary(const UnitLibrary& library);

    // --- Registry -----------------------------------------------------------------------
    // Creates a unit of the library under the key, with its stored property block. None when
    // the key is 0 in either part or already taken, or when the unit cannot be created.
    QWidget* createUnit(const UnitLibrary& library, UnitKey key, const UnitPlacement& placement,
                        const plat::Bytes& stored = {});
    // Registers a plain widget as a unit with only the standard properties and events.
    bool addWidgetUnit(UnitKey key, QWidget* widget);
    // Destroys the unit's window; the unit reports its own end.
    bool destroyUnit(UnitKey key);

    QWidget* unitWidget(UnitKey key) const;
    const UnitLibrary* unitLibrary(UnitKey key) const;
    std::size_t unitCount() const { return units_.size(); }

    // --- Properties, by the application's numbering (standard ones first) ----------------
    std::optional<std::int32_t> intProperty(UnitKey key, int n) const;
    bool setIntProperty(UnitKey key, int n, std::int32_t value);
    std::optional<std::string> textProperty(UnitKey key, int n) const;
    bool setTextProperty(UnitKey key, int n, const std::string& gbk);
    std::optional<plat::Bytes> bytesProperty(UnitKey key, int n) const;
    bool setBytesProperty(UnitKey key, int n, std::span<const std::uint8_t> bytes);
    // The unit's stored property block, as kept in window design data.
    std::optional<plat::Bytes> storedBlock(UnitKey key) const;
    // Design-time editing of a unit property; true when the user changed it.
    bool editContent(UnitKey key, int n);

    // --- Events -------------------------------------------------------------------------
    // One handler per unit and event; setting another replaces it. Handlers may return void.
    void setHandler(UnitKey key, int event, EventHandler handler);
    template <class F>
    void on(UnitKey key, int event, F f) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const Event&>>)
            setHandler(key, event, [f = std::move(f)](const Event& e) mutable {
                f(e);
                return 0;
            });
        else
            setHandler(key, event, EventHandler(std::move(f)));
    }
    void clearHandler(UnitKey key, int event);
    // Runs the handler at once; none for an event nobody handles.
    std::optional<int> dispatch(const Event& event);

    // --- Commands -----------------------------------------------------------------------
    // Calls a library command by slot with a result cell of kind Absent. False (and the result
    // left absent) for a slot the library does not have, or a command that broke its promise
    // not to throw.
    bool call(const UnitLibrary& library, int slot, CommandCell& result,
              std::span<CommandCell> args);
    // Gives back what a result cell owns: runtime blocks are freed, and a 图形操作接口 value is
    // first destroyed with the library's 析构. The cell becomes absent.
    void discardResult(const UnitLibrary& library, CommandCell& result);

private:
    struct Entries {
        UnitCreateFn create = nullptr;
        UnitUpdateUIFn updateUI = nullptr;
        UnitEditContentFn editContent = nullptr;
        UnitSetPropertyFn setProperty = nullptr;
        UnitGetAllDataFn getAllData = nullptr;
        UnitGetPropertyFn getProperty = nullptr;
    };
    struct UnitRecord {
        UnitKey key;
        QPointer<QWidget> widget;
        const QObject* address = nullptr;  // the widget's address, still known while it is being destroyed
        const UnitLibrary* library = nullptr;  // none for a plain widget unit
        const Entries* entries = nullptr;
        std::string tag;
        int cursor = kCursorDefault;
    };
    class InputWatcher;

    const UnitRecord* find(UnitKey key) const;
    UnitRecord* find(UnitKey key);
    bool insert(UnitRecord record);
    void forget(UnitKey key);
    // The kind of a unit's own property n (already less the standard count), none when the
    // unit has no such property.
    std::optional<UnitPropertyKind> ownKind(const UnitRecord& unit, int n) const;
    std::optional<std::int32_t> standardInt(const UnitRecord& unit, int n) const;
    bool setStandardInt(UnitRecord& unit, int n, std::int32_t value);
    std::intptr_t serve(int service, std::intptr_t a, std::intptr_t b);
    void raiseFromUnit(UnitEventRecord& record);

    Allocator allocator_;
    std::unordered_map<const UnitLibrary*, Entries> libraries_;
    std::unordered_map<std::uint64_t, UnitRecord> units_;
    std::unordered_map<const QObject*, UnitKey> byWidget_;
    std::map<std::tuple<std::uint32_t, std::uint32_t, int>, EventHandler> handlers_;
    std::unique_ptr<InputWatcher> watcher_;
};

}  // namespace rt
