#pragma once
// A stand-in canvas library that speaks the unit contract the way the real canvas does:
// entry points, a command table with the canvas's slots, runtime blocks through the
// notification entry, and input forwarded from an inner view to the unit window.

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"

#include <QEvent>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fake {

// What the last command received, decoded from its cells (argument 0 not included).
struct Received {
    std::vector<CellKind> kinds;
    std::vector<std::int32_t> numbers;                 // Int and Bool cells in order
    std::vector<std::optional<std::string>> texts;     // Text cells: none for a cell without block
    std::vector<std::vector<std::int32_t>> dims;       // IntArray cells: the dimension sizes
    std::vector<std::vector<std::int32_t>> elements;   // IntArray cells: the elements
    std::vector<std::optional<plat::Bytes>> byteSets;  // ByteSet cells: none for a cell without block
};
extern Received g_received;

struct FakeSet {
    FakeSet() { ++live; }
    ~FakeSet() { --live; }
    std::vector<std::int32_t> members;
    int refCount = 1;
    bool hasView = false;
    std::int32_t angle = 0;
    plat::Bytes program;
    static int live;
};

// Forwards copies of its input to the unit window, as the canvas view does.
class ForwardingView : public QWidget {
public:
    explicit ForwardingView(QWidget* unit) : QWidget(unit) {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class FakeUnit : public QWidget {
public:
    FakeUnit(QWidget* parent, std::uint32_t formId, std::uint32_t unitId, bool designMode);
    ~FakeUnit() override;

    // Raises a figure event at once, as the view's sent events are.
    void raiseFigureEvent(CanvasEvent event, std::int32_t index);
    // Posts it, as the view's posted events are.
    void postFigureEvent(CanvasEvent event, std::int32_t index);

    ForwardingView* view = nullptr;
    std::uint32_t formId;
    std::uint32_t unitId;
    bool designMode;
    plat::Bytes content;
    std::array<std::int32_t, kCanvasPropertyCount> numbers{};
    std::int32_t figures = 0;
    std::int32_t pages = 1;
    std::vector<std::int32_t> selection;
    int redraws = 0;

protected:
    bool event(QEvent* e) override;
};

const UnitLibrary& Library();
// The same unit with commands that break the contract: slot 3 gives an int array whose count
// runs past its block, slot 5 throws after allocating a result, slot 10 gives a byte set that
// is not a runtime block, slot 4 gives a value block too small to be one.
const UnitLibrary& RogueLibrary();

}  // namespace fake
