#pragma once
// The design-time editor of a canvas unit's pages: the figure palette on the left, a canvas
// of its own on the right working on a copy of the unit's pages, and the page manager. The
// unit is touched only by the caller, after OK.

#include <QDialog>

class CCanvasWnd;
class CWorkDialog;

class CVgcDesignDialog : public QDialog {
    Q_OBJECT
public:
    explicit CVgcDesignDialog(QWidget* parent = nullptr);
    ~CVgcDesignDialog() override;

    // The unit whose pages are edited; may be none. Set before DoModal.
    void SetSourceUnit(CCanvasWnd* unit) { source_ = unit; }
    // Builds the palette and the canvas and copies the source's pages in (done by DoModal;
    // tests that drive the editor without running it call it themselves).
    void Initialise();
    // Runs modally through the current prompts; QDialog::Accepted for OK.
    int DoModal();

    CCanvasWnd* Canvas() const { return canvas_; }
    CWorkDialog* Palette() const { return palette_; }

    // Button 视图管理...: the canvas view's page manager.
    void OnPageManager();

private:
    CCanvasWnd* canvas_ = nullptr;
    CWorkDialog* palette_ = nullptr;
    CCanvasWnd* source_ = nullptr;
    bool initialised_ = false;
};

// The unit's 文档内容 edited in the editor; on OK the pages, the stored content and the
// current-page setting are taken back and true is given. Cancel leaves the unit unchanged.
bool EditCanvasContent(CCanvasWnd& unit);
