#pragma once
// The editor's main window: the figure catalogue with its preview on the left, the document
// canvas on the right, the menu bar, the standard and the align toolbar and the status bar.
// Every figure command goes through the canvas façades; every question goes through Prompts.

#include "designer/app_state.h"
#include "designer/undo_history.h"
#include "runtime/figure_window.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace ds {

inline constexpr int FILE_SAVE = 1;
inline constexpr int FILE_OPEN = 2;
inline constexpr int FILE_NEW = 3;

inline constexpr char kMainWindowCaption[] = "Ostrand图形绘制设计器";
inline constexpr char kDocumentFilter[] = "Tessel图形(*.tpg)|*.tpg";
inline constexpr char kExampleDocument[] = "示例.tpg";

// The 111 catalogue names, entry 0 first, separated by half-width commas.
const char* CatalogueNames();

// The bar between the catalogue and the document: dragging it reports its new left edge.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent);

signals:
    void moved(int x);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int grab_ = -1;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr std::uint32_t kFormId = 1;
    static constexpr rt::UnitKey kDocumentKey{kFormId, 1};
    static constexpr rt::UnitKey kPreviewKey{kFormId, 2};

    // programDir holds "efl.ini" and "示例.tpg". The window is ready when the constructor
    // returns: its creation handler has run.
    MainWindow(AppState& app, const QString& programDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- Handlers ----------------------------------------------------------------------
    void OnMainWindowCreated();
    void OnCatalogueSelected();
    void OnCatalogueActivated();
    void OnPreviewDoubleClick();
    void OnCanvasFigureMoved(int index);
    void OnCanvasFigureEntered(int index);
    void OnCanvasFigureLeft(int index);
    void OnCanvasFigureClicked(int index);
    void OnCanvasKeyDown(int key, int state);
    bool OnCanvasRightButton();
    void OnSplitterMoved(int x);
    void OnMainWindowResized();
    // Always true: the window closes whatever the answer.
    bool OnMainWindowMayClose();

    void RunEditCommand(const QString& name);
    void RunFileCommand(int what);
    void OnStandardToolbarClick(int item);
    void OnAlignToolbarClick(int item);
    void OnFetchDrawingData();
    void OnSetCustomFigure();
    void OnToggleStandardToolbar();
    void OnToggleAlignToolbar();
    void OnSettingsMenu();
    void OnDesignerMenu();

    // A new set over the canvas's selected figures (mode 1) or all of its current page.
    rt::FigureInterface GetCanvasFigures(rt::FigureWindow& canvas, int mode);

    // Filled by the windows that are built elsewhere; empty, the menu items do nothing.
    std::function<void(MainWindow&)> settingsDialog;
    std::function<void(MainWindow&)> customFigureDesigner;
    std::function<void(MainWindow&)> printCanvas;

    // --- What the handlers work on ----------------------------------------------------
    AppState& app() { return app_; }
    rt::FigureWindow& documentCanvas() { return document_; }
    rt::FigureWindow& previewCanvas() { return preview_; }
    QTreeWidget* catalogue() const { return tree_; }
    QToolBar* standardToolbar() const { return standardBar_; }
    QToolBar* alignToolbar() const { return alignBar_; }
    // Item n of a toolbar (separators included).
    QAction* standardItem(int n) const { return standardItems_.at(static_cast<std::size_t>(n)); }
    QAction* alignItem(int n) const { return alignItems_.at(static_cast<std::size_t>(n)); }
    QAction* anchorUndo() const { return anchorUndo_; }
    QAction* anchorRedo() const { return anchorRedo_; }
    QAction* standardToolbarToggle() const { return standardToggle_; }
    QAction* alignToolbarToggle() const { return alignToggle_; }
    QTabWidget* catalogueTabs() const { return tabs1_; }
    QTabWidget* documentTabs() const { return tabs2_; }
    SplitterBar* splitter() const { return splitter_; }
    QWidget* form() const { return form_; }
    QString statusText() const;
    // The file name the file dialogs remember between commands.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    const QString& programDir() const { return programDir_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildMenus();
    void BuildToolbars();
    void BuildUnits();
    void ShowUndoStates(bool undoEnabled, bool redoEnabled);
    UndoStateSink undoSink();
    void FontCommand(rt::FigureInterface& s);
    void SaveDocument();
    void OpenDocument();
    void NewDocument();
    // Writes the canvas's content to path through a temporary file that replaces it only
    // once it is whole; false (and a message) when that fails.
    bool WriteDocumentFile(const QString& path);
    void ShowError(const QString& text);

    AppState& app_;
    QString programDir_;
    rt::FigureWindow document_;
    rt::FigureWindow preview_;
    QString fileName_;

    QWidget* form_ = nullptr;
    QToolBar* standardBar_ = nullptr;
    QToolBar* alignBar_ = nullptr;
    std::vector<QAction*> standardItems_;
    std::vector<QAction*> alignItems_;
    QTabWidget* tabs1_ = nullptr;
    QTabWidget* tabs2_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    SplitterBar* splitter_ = nullptr;
    QLabel* status_ = nullptr;
    QMenu* anchorMenu_ = nullptr;
    QAction* anchorUndo_ = nullptr;
    QAction* anchorRedo_ = nullptr;
    QAction* standardToggle_ = nullptr;
    QAction* alignToggle_ = nullptr;
};

// The addresses the closing prompt offers, set when the program is built.
QString SiteAddress();
QString ShopAddress();

// The program: runtime, globals, main window and message loop, then teardown. Returns the
// loop's exit code. Qt's own dialogs speak Chinese with Qt's translations from
// qtTranslationsDir, the system's folder unless told; without them they speak English.
int StartProgram();
int StartProgram(const QString& qtTranslationsDir);

}  // namespace ds
