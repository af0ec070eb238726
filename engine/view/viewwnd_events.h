#pragma once
// What the view tells the window that hosts it: figure mouse events (WM_VIEWEVENT) and
// copies of its focus, key and mouse input. Figures are named by address and serial number
// together, so an event that outlives its figure, or meets another figure that now sits at
// the same address, can be recognised and dropped.

#include "engine/view/figure_source.h"

#include <QEvent>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CBaseCom;
class CViewPage;

// A figure as events and saved lists name it. Never dereference object without first
// finding it, by address, among live figures and comparing the serial number.
struct FigureRef {
    CBaseCom* object = nullptr;
    std::uint64_t serial = 0;

    static FigureRef Of(CBaseCom* o);
    explicit operator bool() const { return object != nullptr; }
    friend bool operator==(const FigureRef&, const FigureRef&) = default;
};

// The message number the host window knows the view events by.
inline constexpr int WM_VIEWEVENT = 0x844C;

// View event codes: 1, 4 and 5 are posted, 2 and 3 are sent.
inline constexpr int VE_MOVE = 1;
inline constexpr int VE_LBUTTONDOWN = 2;
inline constexpr int VE_LBUTTONUP = 3;
inline constexpr int VE_ENTER = 4;
inline constexpr int VE_LEAVE = 5;

// Key-state flags of the mouse messages.
inline constexpr int MK_LBUTTON = 0x0001;
inline constexpr int MK_RBUTTON = 0x0002;
inline constexpr int MK_SHIFT = 0x0004;
inline constexpr int MK_CONTROL = 0x0008;
inline constexpr int MK_MBUTTON = 0x0010;

// The record of the button events; x and y in client pixels.
struct ViewEventRecord {
    FigureRef figure;
    int keyFlags = 0;
    int x = 0;
    int y = 0;
};

// WM_VIEWEVENT as the host window receives it. For the posted codes only the record's
// figure is filled in. The host may store its answer in result.
class ViewEvent : public QEvent {
public:
    ViewEvent(int code, const ViewEventRecord& record) : QEvent(EventType()), code_(code), record_(record) {}
    static QEvent::Type EventType();

    int code() const { return code_; }
    const ViewEventRecord& record() const { return record_; }
    FigureRef figure() const { return record_.figure; }

    int result = 0;

private:
    int code_;
    ViewEventRecord record_;
};

// The events one mouse move raises, in order: leaving the figure that was under the mouse,
// entering the new one, and moving over it.
struct HoverEvent {
    int code = 0;
    FigureRef figure;
    friend bool operator==(const HoverEvent&, const HoverEvent&) = default;
};
std::vector<HoverEvent> HoverEvents(FigureRef previous, FigureRef current);

// A copy of an input message of the view, for the host window's own events.
struct ForwardedInput {
    enum Kind {
        SetFocus,
        KillFocus,
        KeyDown,
        KeyUp,
        Char,
        MouseMove,
        LButtonDown,
        LButtonUp,
        LButtonDblClk,
        MButtonDown,
        MButtonUp,
        MButtonDblClk,
        MouseWheel,
    };
    Kind kind = MouseMove;
    // Keys: Qt's key code, the platform's own key code, the modifiers and the typed text.
    int key = 0;
    std::uint32_t nativeVirtualKey = 0;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
    QString text;
    // Mouse: MK_* flags and client pixels; the wheel's delta in eighths of a degree.
    int keyFlags = 0;
    int x = 0;
    int y = 0;
    int wheelDelta = 0;
    // A copy of the Qt event, in the form the canvas expects (the second press of a double
    // click is the double-click event), for hosts that want to post it on.
    std::shared_ptr<const QEvent> event;
};

// Implemented by the window that hosts the view. It hears of each input message before the
// view handles it and must only queue what it does (post the copy), so that the host
// handles it after the view, in the order the view saw the input.
class IViewInputListener {
public:
    virtual ~IViewInputListener() = default;
    virtual void OnViewInput(const ForwardedInput& input) = 0;
};

// The figure palette a design-time editor links to the view: creation of palette figures
// and a preview of the page a figure links to.
class IViewPalette : public IFigureSource {
public:
    // Shows a preview of page, or the palette's lists again for none.
    virtual void ShowLinkedPage(CViewPage* page) = 0;
};
