#pragma once
// The drags that follow a left-button press in the view: creating a figure by dragging out
// its extent, the rubber band, moving the selection and adjusting one figure. Each drag is a
// state that lasts from the press to the release or a cancel; the view's event handlers
// feed it, so nothing waits in a nested event loop. While a drag runs the view shows the
// page as it was at the start and inverts the outline pixels over it; the figures are
// repainted only when the drag commits.
//
// Esc, the right button, the loss of the mouse capture and quitting cancel a drag: a new
// figure is deleted, a move leaves every figure in place, the rubber band leaves the
// selection, an adjustment puts the figure back exactly as it was.

#include "engine/objects/coords.h"
#include "engine/objects/messages.h"
#include "engine/view/viewwnd_events.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class CBaseCom;
class CViewWnd;

namespace plat {
class Dc;
class OutlineRecording;
}  // namespace plat

// The auto-scroll timer of the rubber band, creation and move drags.
inline constexpr int AUTOSCROLL_TIMER = 101;
inline constexpr int AUTOSCROLL_PERIOD_MS = 100;

// A plain click with a palette figure gives it this size (50 x 30 mm); "plain" is within
// this many pixels of the press in a direction.
inline constexpr int CLICK_CREATE_WIDTH = 500;
inline constexpr int CLICK_CREATE_HEIGHT = 300;
inline constexpr int CLICK_SLOP_PIXELS = 3;

class DragController : public QObject {
public:
    enum class Kind { None, Create, RubberBand, Move, Adjust };
    enum class CancelReason { Escape, RightButton, CaptureLost, Quit, PageGone };

    explicit DragController(CViewWnd& view);
    ~DragController() override;

    Kind kind() const { return kind_; }
    bool Active() const { return kind_ != Kind::None; }

    // ---- starting. Each needs a current page and no mouse capture held anywhere; a drag
    // that cannot start gives false (a creation then deletes its object).
    bool BeginCreate(std::unique_ptr<CBaseCom> object, CPoint point);
    bool BeginRubberBand(CPoint point);
    // Moves the selected figures that are not locked and give an outline; false without any.
    bool BeginMove(CPoint point);
    // before: the figure's copy from before the press, put back when the drag is cancelled
    // or refused; oldDevice: the figure's area before the press, repainted at commit.
    bool BeginAdjust(CBaseCom* object, const ViewMouseContext& press, std::unique_ptr<CBaseCom> before,
                     const CRect& oldDevice);

    // ---- input, client pixels and MK_* flags. Every input is the drag's while it runs.
    void MouseMove(CPoint point, int keyFlags);
    void LeftButtonDown(CPoint point, int keyFlags);
    void LeftButtonUp(CPoint point, int keyFlags);
    void LeftButtonDblClk(CPoint point, int keyFlags);
    void RightButtonDown();
    // Esc cancels, the arrows move the pointer by one pixel; every other key is swallowed,
    // so nothing the host does on a key can free a figure the drag still holds.
    void KeyDown(int qtKey);
    // Timer 101: scrolls one line towards a pointer outside the client area, then acts as a
    // mouse move at the pointer.
    void TimerTick();
    void Cancel(CancelReason why);

    // The pointer position the drag last saw; the timer and the arrow keys start from it.
    CPoint Pointer() const { return pointer_; }
    // Moves the pointer by one pixel in the arrow key's direction; the move drives the drag.
    void MoveCursorByKey(int qtKey);
    // Whether timer 101 is set for the drag that runs.
    bool TimerRunning() const { return timerSet_; }
    // Off: the timer is set and killed as usual but never fires by itself; only TimerTick
    // scrolls. Replays and tests stay independent of how fast they run.
    void SetLiveTimer(bool live);

    // ---- the overlay: the page as kept from the start, with the outlines inverted over it.
    QImage RenderFrame();
    // How many outlines are shown now (the rubber band's rectangle is not one).
    int ShownOutlineCount() const { return static_cast<int>(shown_.size()); }

private:
    // One outline placed on the client area: the recording, the device point its origin
    // falls on (viewport origin) and the logical point that maps there (window origin).
    struct Placed {
        const plat::OutlineRecording* outline = nullptr;
        CPoint viewportOrg;
        CPoint windowOrg;
    };
    struct Moving {
        FigureRef figure;
        std::unique_ptr<plat::OutlineRecording> outline;
        CSize grabPixels;  // start point minus the figure's top-left corner, in pixels
        CRect rect;        // the figure's rectangle at the start
    };

    bool CanStart() const;
    void Start(Kind kind, bool withTimer);
    void SetTimer();
    void Finish();
    void ClearShown();
    void ShowChanged();
    CPoint PageAt(CPoint client) const;

    void CreateInput(std::uint32_t message, CPoint client);
    void EndCreate(bool endedByObject, bool created);
    void RubberInput(CPoint client);
    void EndRubber(bool done, CPoint end, int keyFlags);
    void MoveInput(CPoint client);
    void EndMove(bool done, CPoint end);
    void AdjustInput(CPoint client);
    void EndAdjust(int result);
    ViewAdjustContext AdjustContextAt(CPoint client) const;
    CBaseCom* HeldAdjustObject() const;

    CViewWnd& view_;
    Kind kind_ = Kind::None;
    QTimer timer_;
    bool timerSet_ = false;
    bool liveTimer_ = true;
    CPoint pointer_;

    // The page as it was shown when the drag started, and the scroll position it shows.
    QImage cache_;
    int cacheScrollX_ = 0;
    int cacheScrollY_ = 0;
    std::vector<Placed> shown_;
    bool focusShown_ = false;
    CRect focusRect_;

    // Creation.
    std::unique_ptr<CBaseCom> creating_;
    CPoint createPress_;  // client pixels
    CPoint createStart_;  // page units
    CPoint lastMessagePoint_;
    std::unique_ptr<plat::OutlineRecording> createOutline_;

    // Rubber band.
    CPoint bandStart_;  // page units

    // Move.
    CPoint moveStart_;  // page units
    std::vector<Moving> moving_;

    // Adjustment.
    FigureRef adjusting_;
    ViewMouseContext press_;
    CPoint pressPoint_;
    CRect pressRect_;
    CRect pressBounds_;
    std::unique_ptr<CBaseCom> before_;
    CRect oldDevice_;
    CRect startRect_;
    CPoint startCorner_;  // the figure's top-left corner at the start, page units
    CSize startPixels_;   // its width and height in pixels at the start
    CPoint outlineOrigin_;
    ViewAdjustContext lastContext_;
    std::unique_ptr<plat::OutlineRecording> adjustOutline_;
};
