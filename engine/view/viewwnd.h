#pragma once
// The window in which a canvas shows and edits its figures. It owns the canvas's pages,
// shows the current one at its zoom, scrolls over it, paints it by sending the figures
// their drawing messages, keeps the selection, finds the figure under the mouse, sets the
// cursor, reports mouse activity over figures to its event target and opens the popup menu.

#include "engine/objects/coords.h"
#include "engine/objects/messages.h"
#include "engine/objects/object_view.h"
#include "engine/view/dialog_port.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd_events.h"
#include "platform/archive.h"
#include "platform/mapping.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class CBaseCom;
class DragController;
class QMenu;

namespace plat {
class Dc;
}

class CViewWnd : public QAbstractScrollArea, public IObjectView {
    Q_OBJECT

public:
    explicit CViewWnd(QWidget* parent = nullptr);
    ~CViewWnd() override;

    // Places the view in parent at rect (client pixels of the parent), gives it one page and
    // shows that page.
    bool Create(QWidget* parent, int id, const QRect& rect);
    int ControlId() const { return controlId_; }

    // ---- pages
    CViewPageList& PageList() { return *pageList_; }
    const CViewPageList& PageList() const { return *pageList_; }
    CViewPage* CurrentPage() const { return currentPage_; }
    int CurrentPageIndex() const { return currentPageIndex_; }
    // A valid index shows that page, anything else leaves no page; the view is repainted.
    // Changing the page forgets the selection, the parked selection, the hovered figure
    // and the figure holding the mouse, which all belong to the page left.
    void SelectPage(int index);
    // Shows page without owning it (the palette's preview of another view's page); none
    // clears it. The caller keeps page alive while it is shown.
    void ShowForeignPage(CViewPage* page);
    // Deletes a page with its figures and shows a page again when it was the current one.
    bool RemovePage(int index);
    // Replaces every page by the document stream in bytes (one empty page for no bytes) and
    // shows page 0. A stream that fails part-way keeps the pages read before the failure.
    DocumentReadResult LoadPages(const plat::Bytes& bytes);

    // ---- services of the canvas unit
    void SetScrollBars(bool on);
    bool ScrollBarsOn() const { return scrollBarsOn_; }
    void SetEventTarget(QObject* target) { eventTarget_ = target; }
    QObject* EventTarget() const { return eventTarget_; }
    // Copies of the focus, key and mouse input go here, after the view's own handling.
    void SetInputListener(IViewInputListener* listener) { inputListener_ = listener; }
    // Codes 1, 4 and 5 are posted: the event reaches the target after the current input has
    // been handled, and only if the figure is then still on the current page. 0 without a
    // target.
    int PostViewEvent(int code, FigureRef figure);
    // Codes 2 and 3 are sent and handled at once; the answer is the target's result.
    int SendViewEvent(int code, const ViewEventRecord& record);
    // The figure's index in the current page's list, -1 when it is not there. A reference
    // matches only the live figure with the same address and serial number.
    int FigureIndexOf(FigureRef figure) const;
    int FigureIndexOf(const CBaseCom* figure) const;
    // The figure named by ref when it is on the current page, else none.
    CBaseCom* ResolveFigure(FigureRef ref) const;
    int AddFigureToCurrentPage(int predefinedIndex);
    // The visible part of the current page in page coordinates.
    CRect GetVisibleRect() const;

    // ---- switches
    void SetBackColor(std::uint32_t colour);
    std::uint32_t BackColor() const { return backColor_; }
    void SetTextEditAllowed(bool on) { textEditAllowed_ = on; }
    bool TextEditAllowed() const { return textEditAllowed_; }
    void SetPopupMenuAllowed(bool on) { popupMenuAllowed_ = on; }
    bool PopupMenuAllowed() const { return popupMenuAllowed_; }
    void SetFixedTenPercent(bool on);
    bool FixedTenPercent() const { return fixedTenPercent_; }
    // The palette also gives the figures a left press creates.
    void SetPalette(IViewPalette* palette) {
        palette_ = palette;
        figureSource_ = palette;
    }
    IViewPalette* Palette() const { return palette_; }
    // Where a left press takes a new figure from, without a palette's page previews.
    void SetFigureSource(IFigureSource* source) { figureSource_ = source; }
    IFigureSource* FigureSource() const { return figureSource_; }
    bool PopupShown() const { return popupShown_; }

    // ---- mapping and scrolling
    // Page drawing at the current page's zoom: 0.1 mm units, y down, (0, 0) at the client
    // area's top-left corner. Nothing without a current page.
    void PrepareDC(plat::Dc& dc) const;
    // The mapping PrepareDC gives, without a device context.
    plat::Mapping ClientMapping() const;
    // The zoom the mapping uses: 100 for the fixed preview, 1000 for stored values of 0 or
    // less, else the page's own.
    int EffectiveZoomX() const;
    int EffectiveZoomY() const;
    CPoint GetScrollOrigin(bool logical) const;
    void UpdateScrollRanges() override;
    // After figures were only appended: the page's kept extent is widened, not recomputed.
    void UpdateScrollRangesAfterAppend();
    // code: the horizontal bar code in the low byte, the vertical one in the high byte.
    bool OnScroll(unsigned code, int position, bool doScroll);
    int ScrollStepX() const { return scrollStepX_; }
    int ScrollStepY() const { return scrollStepY_; }

    // ---- figures
    CBaseCom* ObjectFromPoint(CPoint point, CRect* deviceRect = nullptr, CRect* deviceBounds = nullptr) const;
    CRect GetObjectDeviceRect(CBaseCom* object) const;
    void InvalidateObject(CBaseCom* object);
    // A client-pixel rectangle, without erasing; nothing for an empty one.
    void InvalidateDeviceRect(const CRect& px);
    void SetObjectRect(CBaseCom* object, const CRect& r);

    // ---- selection
    bool IsSelected(const CBaseCom* object) const { return object && selectedSet_.count(object) != 0; }
    const std::vector<CBaseCom*>& Selection() const { return selection_; }
    void AddToSelection(CBaseCom* object, bool keepOthers);
    // None empties the selection.
    void RemoveFromSelection(CBaseCom* object = nullptr);
    void DeleteSelection();
    void SaveSelection();
    // Only the parked figures that are still on the current page come back.
    void RestoreSelection();
    bool ReleaseObjectCapture();
    CBaseCom* CaptureHolder() const { return captureHolder_; }
    CBaseCom* HoveredObject() const { return ResolveFigure(hovered_); }

    // ---- linked pages
    int FindLinkedPageIndex(const CBaseCom* object) const;
    CViewPage* FindLinkedPage(const CBaseCom* object) const;

    // ---- clipboard
    bool RegisterViewFormat();
    bool ClipboardHasObjects();
    bool SetClipboardObjects(const std::uint8_t* bytes, int length);

    // ---- popup menu and its commands
    // Runs a popup menu at a screen point and gives the chosen command id, 0 for none.
    // Tests install their own so that nothing waits on a real menu.
    using PopupRunner = std::function<int(QMenu& menu, const QPoint& globalPos)>;
    static PopupRunner SetPopupRunner(PopupRunner runner);
    // Runs a popup command as the menu does, with its enabling rule; false when the id is
    // not one of the view's or its rule disables it.
    bool OnCommand(int id) { return RunCommand(id); }
    bool RunCommand(int id);
    // The command's enabling rule at this moment.
    bool IsCommandEnabled(int id);
    // The command's handler without the rule, as the figure sets call it; false for an id
    // that is not the view's.
    bool ExecuteCommand(int id);

    // The handlers (viewwnd_commands.cpp). Each works on the selected figures of the
    // current page only, and does nothing without a current page.
    void OnProperties();
    // True when the records reached the clipboard.
    bool CopySelection();
    void CutSelection();
    void PasteObjects();
    // Pastes a clipboard block: -1 for a block that is not a run of figure records (nothing
    // changes), else the number of figures pasted.
    int PasteBlock(const std::uint8_t* bytes, std::size_t size);
    void SelectAll();
    void ChangeLayer(bool toTop);
    // 1 top, 2 left, 7 bottom, 8 right, 5 same width, 6 same height.
    void AlignSelection(int type);
    // 1 down, 3 up, 7 right, 5 left; 2/4 bottom down/up, 8/6 right edge right/left.
    void NudgeSelection(int type);
    // by is -900 or +900.
    void RotateSelection(int by);
    // bit is OF_MIRROR_H or OF_MIRROR_V.
    void FlipSelection(std::int32_t bit);
    void LockSelection(bool lock);
    void GroupSelection();
    void UngroupSelection();
    void SetZoom(int percent);
    void JumpToLinkedPage();
    void ShowPageManager();

    // The selected figures that are on the current page, in selection order.
    std::vector<CBaseCom*> SelectedOnPage() const;
    // The selection becomes figures that are on the current page, in order, each once;
    // with save the selection is parked first.
    void SelectSet(const std::vector<CBaseCom*>& figures, bool save);

    // The seam of the property dialog and the page manager.
    void SetDialogPort(DialogPort* port) { dialogPort_ = port; }
    DialogPort* GetDialogPort() const { return dialogPort_; }

    // ---- painting
    // The whole paint path for the client-pixel rectangle clip, on a context whose target
    // is the client area.
    void PaintClient(plat::Dc& dc, const QRect& clip);
    // The client area as the paint path draws it, on a white image of the client size.
    QImage RenderClientArea();

    // ---- the figure's window
    void SetViewCursor(ViewCursor cursor) override;
    void LPtoDP(CPoint* points, int count) const override;
    void DPtoLP(CPoint* points, int count) const override;
    CSize LPtoDP(CSize size) const override;
    CSize DPtoLP(CSize size) const override;
    void InvalidateLogical(const CRect* rect) override;
    CPoint ClientToScreen(CPoint client) const override;

    // ---- mouse editing: the press and the drags that follow from it. Each starts a drag
    // that the following input drives (see DragController); false when none started.
    bool CreateDrag(std::unique_ptr<CBaseCom> object, CPoint point);
    bool RubberBandSelect(CPoint point);
    bool MoveDrag(CPoint point);
    // before: the figure's copy from before the press, for a cancel; oldDevice: its area.
    bool AdjustDrag(CBaseCom* object, const ViewMouseContext& context, std::unique_ptr<CBaseCom> before,
                    const CRect& oldDevice);
    bool InDrag() const;
    DragController& Drags() { return *drag_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void OnLeftButtonDown(CPoint point, int keyFlags);
    void OnLeftButtonUp(CPoint point, int keyFlags);
    void OnLeftButtonDblClk(CPoint point, int keyFlags);
    void OnRightButtonDown(CPoint point);
    void OnMouseMove(CPoint point, int keyFlags);
    void UpdateCursor(CPoint point, CBaseCom* under, const CRect& deviceRect, const CRect& deviceBounds);
    void OnScrollBarAction(Qt::Orientation orientation, int action);
    void Forward(const ForwardedInput& input);
    void ForwardMouse(ForwardedInput::Kind kind, const QMouseEvent* e);
    void ForwardKey(ForwardedInput::Kind kind, const QKeyEvent* e);
    void ForgetPageObjects();
    // Figures about to leave the current page (deleted, grouped, dissolved): nothing of the
    // view may keep pointing at them.
    void LetGoOf(const std::unordered_set<const CBaseCom*>& leaving);
    void UpdateWindowNow();
    void ApplyScrollBarPolicy();
    void SetScrollRanges(const CRect& extent);
    const std::vector<CBaseCom*>& ObjectsByLayer() const;

    // The second press of a double click: Qt delivers it as a press and then a double-click
    // event, where the canvas expects the double click in the press's place.
    struct DoubleClickMapper {
        bool IsSecondPress(Qt::MouseButton button, std::uint64_t timestamp, QPoint pos);
        void Moved(QPoint pos);
        bool pending = false;
        Qt::MouseButton button = Qt::NoButton;
        std::uint64_t time = 0;
        QPoint at;
    };

    std::unique_ptr<CViewPageList> pageList_;
    IViewPalette* palette_ = nullptr;
    IFigureSource* figureSource_ = nullptr;
    int currentPageIndex_ = -1;
    bool scrollBarsOn_ = true;
    bool textEditAllowed_ = true;
    bool popupMenuAllowed_ = true;
    QPointer<QObject> eventTarget_;
    IViewInputListener* inputListener_ = nullptr;
    FigureRef hovered_;
    CViewPage* currentPage_ = nullptr;
    std::vector<CBaseCom*> selection_;
    std::unordered_set<const CBaseCom*> selectedSet_;
    std::vector<FigureRef> savedSelection_;
    std::uint32_t backColor_ = 0xFFFFFF;
    CBaseCom* captureHolder_ = nullptr;
    bool fixedTenPercent_ = false;
    int scrollStepX_;
    int scrollStepY_;
    bool popupShown_ = false;
    bool inPlaceEditing_ = false;
    DialogPort* dialogPort_ = nullptr;
    // View events posted while the editor ran, posted again once it has closed.
    struct HeldViewEvent {
        int code;
        FigureRef figure;
    };
    std::vector<HeldViewEvent> heldEvents_;

    int controlId_ = 0;
    std::unique_ptr<DragController> drag_;
    bool updatingRanges_ = false;
    int wheelRemainder_ = 0;
    DoubleClickMapper doubleClicks_;
};
