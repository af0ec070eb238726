#pragma once
// The custom figure designer: a modal window of 733 × 586 pixels in which a figure is built
// from drawing steps, shown live on a small canvas, kept in the figure store and exported.
//
// What the window edits lives in DesignerState, which the application holds for the program's
// run (the steps, the mode, the figure being edited), so closing the window loses nothing.
// Every question goes through plat::Prompts; the preview is a canvas unit driven through the
// runtime's façades as any other host would drive it.

#include "designer/custom/draw_step.h"
#include "designer/custom/figure_store.h"
#include "platform/archive.h"
#include "platform/ui/colorref.h"
#include "platform/ui/prompts.h"
#include "runtime/figure_window.h"
#include "runtime/runtime.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace custom {

enum EditMode : int { EDIT_NONE = 0, EDIT_ADD = 1, EDIT_INSERT = 2, EDIT_MODIFY = 3 };

inline constexpr int PARAM_ROW_PITCH = 24;
inline constexpr char kDesignerCaption[] = "自定义图形设计器——新手暂勿使用";
inline constexpr char kTextWindowCaption[] = "以下数据已被自动复制到剪贴板中，可直接粘贴到TesselIDE中";

// The application's globals of the designer; they outlive every opening of the window.
struct DesignerState {
    StepList drawSteps;                       // g_drawSteps
    int editMode = EDIT_NONE;                 // g_editMode
    bool stepsModified = false;               // g_stepsModified
    std::string currentFigureName;            // g_currentFigureName (GBK)
    std::optional<std::int64_t> currentFigureId;  // g_currentFigureId; none is -1
    std::string exportText;                   // g_exportText
};

struct DesignerContext {
    rt::Runtime* runtime = nullptr;
    DesignerState* state = nullptr;
    plat::Bytes* customDrawingData = nullptr;  // g_customDrawingData
    QString programDirectory;                  // where "mygraphs.sdb" lives
    rt::UnitKey previewKey{2, 1};              // the unit key of 图形窗口1
};

class DesignerWindow : public QDialog {
public:
    DesignerWindow(const DesignerContext& context, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // Handlers and routines of the window, by the names the program uses.
    void OnDesignerCreated();
    void ShowStep(int n);
    void SetStepEditing(bool on);
    void OnActionSelected();
    void OnStepSelected();
    void OnAddStep();
    void OnInsertStep();
    void OnModifyStep();
    void ApplyStepEdit();
    void CancelStepEdit();
    void DeleteStep();
    static QString FormatStepLine(const DrawStep& step);
    void RebuildStepTree();
    void RefreshPreview();
    void OnBorderChecked();

    bool OpenFigureStore();  // false when the store did not open, after saying why
    void FillFigureList();
    void LoadSelectedFigure();
    // True when what is being edited must stay: the answer was 取消, or 是 and storing failed.
    bool AskToStore();
    bool StoreFigure();
    void CreateFigure();
    void RenameFigure();
    void DeleteFigure();
    bool OnDesignerMayClose();
    void OnDesignerDestroyed();

    void OnExportButton();
    void ExportToFile();
    void ExportAsTextConstant();

    // The units, for the program's tests.
    QComboBox* figureList() const { return figureList_; }
    QTreeWidget* stepTree() const { return stepTree_; }
    QComboBox* actionCombo() const { return actionCombo_; }
    QLineEdit* remarkEdit() const { return remarkEdit_; }
    QLineEdit* paramEdit(int i) const { return paramEdits_[static_cast<std::size_t>(i - 1)]; }
    QLabel* paramNameLabel(int i) const { return paramNameLabels_[static_cast<std::size_t>(i - 1)]; }
    QLabel* paramDescLabel(int i) const { return paramDescLabels_[static_cast<std::size_t>(i - 1)]; }
    QGroupBox* actionGroup() const { return actionGroup_; }
    QCheckBox* borderCheck() const { return borderCheck_; }
    QPushButton* okButton() const { return okButton_; }
    QMenu* exportMenu() const { return exportMenu_; }
    rt::FigureWindow& preview() { return *preview_; }
    FigureStore& store() { return store_; }
    // The background colour an edit shows, as the program set it.
    static plat::ColorRef EditBackground(const QLineEdit* edit);

    // Every way out of the window (Esc, the close button, reject(), accept()) comes here, and
    // the window stays open when the store question keeps it.
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildUnits();
    void BuildActionTables();
    void CreateParamRows();
    void PlaceBelowTitle(QGroupBox* group);
    static QTreeWidgetItem* NewStepItem(const QString& line);
    static void SetStepLine(QTreeWidgetItem* item, const QString& line);
    void SetEditBackground(QLineEdit* edit, plat::ColorRef color);
    int CurrentStepItem() const;  // −1 for none
    void SetCurrentStepItem(int index);
    void SelectFigureEntry(std::optional<std::int64_t> id);
    QString StorePath() const;
    void SayStoreInUse();
    void SayStoreUnreadable();
    plat::MessageAnswer Say(const QString& text, plat::MessageIcon icon = plat::MessageIcon::None,
                            plat::MessageButtons buttons = plat::MessageButtons::Ok);

    DesignerContext context_;
    DesignerState& state_;
    FigureStore store_;
    std::unique_ptr<rt::FigureWindow> preview_;

    QGroupBox* previewGroup_ = nullptr;
    QCheckBox* borderCheck_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QGroupBox* helpGroup_ = nullptr;
    QPlainTextEdit* helpEdit_ = nullptr;
    QComboBox* figureList_ = nullptr;
    QTreeWidget* stepTree_ = nullptr;
    QGroupBox* actionGroup_ = nullptr;
    QComboBox* actionCombo_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLineEdit* remarkEdit_ = nullptr;
    QLabel* nameTemplate_ = nullptr;
    QLineEdit* editTemplate_ = nullptr;
    QLabel* descTemplate_ = nullptr;
    std::array<QLabel*, PARAM_ROW_COUNT> paramNameLabels_{};
    std::array<QLineEdit*, PARAM_ROW_COUNT> paramEdits_{};
    std::array<QLabel*, PARAM_ROW_COUNT> paramDescLabels_{};
    QStatusBar* statusBar_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace custom
