#pragma once
// The canvas unit 图形窗口: the window the runtime places on a form. It owns its property
// block and, filling the area inside its border, the view with the canvas's pages. It turns
// the view's figure mouse events into the unit's five events.

#include <QMargins>
#include <QWidget>
#include <cstdint>

#include "engine/unit/canvas_props.h"
#include "engine/unit/unit_abi.h"
#include "engine/view/viewwnd_events.h"

class CViewWnd;

// The six border choices; any other value gives no border.
enum CanvasBorder : std::int32_t {
    kBorderNone = 0,
    kBorderSunken = 1,       // 凹入式: the client edge
    kBorderRaised = 2,       // 凸出式: the modal frame
    kBorderShallow = 3,      // 浅凹入式: the static edge
    kBorderFramed = 4,       // 镜框式: the modal frame around the client edge
    kBorderSingleLine = 5,   // 单线边框式: one plain line
};

class CCanvasWnd : public QWidget, private IViewInputListener {
public:
    // formId and unitId are the runtime's ids of the unit; both 0 for a canvas the engine
    // makes for itself, which is then neither reported to the runtime nor deleted with it.
    CCanvasWnd(std::uint32_t formId, std::uint32_t unitId, bool designMode, QWidget* parent = nullptr);
    ~CCanvasWnd() override;

    // Places the unit in its parent and makes its view. False when either cannot be made.
    bool Create(QWidget* parent, int controlId, const QRect& rect);
    int ControlId() const { return controlId_; }

    // The stored block: loaded at creation (before Create), asked for by the runtime.
    void LoadStoredBlock(const std::uint8_t* data, std::size_t size);
    plat::Bytes StoredBlock() const { return canvasProps_.StoredBlock(); }
    // Every stored setting handed to the view, as at creation.
    void ApplyAllProperties();

    // The unit's own properties, numbered from 0 (CanvasProperty).
    bool GetProperty(int n, UnitPropertyValue* out);
    void SetProperty(int n, const UnitPropertyValue& value);

    // 文档内容. Setting takes an empty value (one page "文档1") or a document stream; anything
    // else is ignored. Reading writes the live pages into the cached content and gives it.
    void SetContent(const std::uint8_t* data, std::int32_t size);
    const plat::Bytes& ReadContent();
    // True when the last content this canvas was given (stored, set or copied) could be
    // read only in part: the pages hold what was read, and writing them back would lose
    // the rest. The application asks before it overwrites such a document.
    bool LastContentIncomplete() const { return lastContentIncomplete_; }

    // Copies the other canvas's pages into this one and shows the page that it shows.
    bool CopyPagesFrom(CCanvasWnd* other);

    // The border around the view, for a border choice.
    static QMargins BorderMargins(std::int32_t border);

    CViewWnd* View() const { return view_; }
    CCanvasProps& Props() { return canvasProps_; }
    const CCanvasProps& Props() const { return canvasProps_; }
    std::uint32_t FormId() const { return formId_; }
    std::uint32_t UnitId() const { return unitId_; }
    bool DesignMode() const { return designMode_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void OnViewInput(const ForwardedInput& input) override;
    void OnViewEvent(int code, FigureRef figure);
    // Empties the view of everything that points into its pages before the page list is
    // replaced, so nothing is left pointing at a figure the replacement deletes.
    void ForgetShownPage();
    void LoadContentIntoView(const plat::Bytes& content);
    void ApplyBackColor();
    void ApplyBorder();
    void ApplyDisplayScale();
    void PlaceView();
    std::uint32_t ResolvedBackColor() const;

    std::uint32_t formId_;
    std::uint32_t unitId_;
    bool designMode_;
    int controlId_ = 0;
    CCanvasProps canvasProps_;
    // The buffer of the content before the last, written over by the next read of the
    // content (the undo history reads it after every edit).
    plat::Bytes spareContent_;
    CViewWnd* view_ = nullptr;  // a child widget; deleted first in the destructor
    bool lastContentIncomplete_ = false;
};
