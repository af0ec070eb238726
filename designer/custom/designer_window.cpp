#include "designer/custom/designer_window.h"

#include "designer/custom/compiler.h"
#include "designer/custom/step_blob.h"
#include "engine/unit/canvas_unit.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"
#include "platform/ui/clipboard.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QResizeEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace custom {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromGbk(const std::string& s) { return plat::GbkToQString(s); }
// Leading and trailing spaces, the ASCII one and the full-width one, are not part of a value.
QString TrimSpaces(const QString& s) {
    auto space = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    qsizetype b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.mid(b, e - b);
}

constexpr char kHelpText[] =
    "    1、本程序仅用于配合“Quillon”，以便于用户制作自定义的图形：本程序导出的字节集可作为“图形操作接口.置自定义图形()”方法的参数；\r\n"
    "    2、每个图形由一系列绘图动作及其参数组成，每个绘图动作都有固定个数、固定含义的参数；\r\n"
    "    3、提供参数数据时，请严格按照规定填写；\r\n"
    "    4、提供坐标值数据时，请尽量使用“0”“{宽}”“{高}”及其由此组成的计算式（如“{宽}/2”表示宽度的二分之一），最好避免使用“1000”之类的绝对数值；\r\n"
    "    5、坐标（0,0）表示图形左上角，坐标（{宽},{高}）表示图形右下角，其它类推；";

constexpr char kBackgroundProperty[] = "ostrandBackground";
// A figure entry keeps its name's stored bytes beside the text it shows: bytes that do not
// decode show as U+FFFD, which has no way back to them.
constexpr int kStoredNameRole = Qt::UserRole + 1;
constexpr plat::ColorRef kWhite = 0x00FFFFFF;
constexpr plat::ColorRef kYellow = 0x0000FFFF;
// Below a group box's frame line: the line itself and its one-pixel highlight.
constexpr int kTitleGap = 2;
constexpr char kUnstorableName[] = "图形名称中含有不能保存的字符！";

// A tree whose one column is at least as wide as its viewport, so that a short line is
// selected across the whole row while a long one widens the column.
class StepTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // A scroll area's resize events are its viewport's.
    void resizeEvent(QResizeEvent* e) override {
        header()->setMinimumSectionSize(viewport()->width());
        QTreeWidget::resizeEvent(e);
    }
};

// Returns the widget it was given, so one expression can create, place and store it.
template <class W>
W* Place(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

}  // namespace

DesignerWindow::DesignerWindow(const DesignerContext& context, QWidget* parent)
    : QDialog(parent), context_(context), state_(*context.state) {
    setWindowTitle(U(kDesignerCaption));
    setFixedSize(733, 586);
    BuildUnits();
    OnDesignerCreated();
    for (QGroupBox* group : {previewGroup_, helpGroup_, actionGroup_}) PlaceBelowTitle(group);
}

DesignerWindow::~DesignerWindow() {
    OnDesignerDestroyed();
    // The canvas goes while the window that holds it is still whole.
    if (context_.runtime) context_.runtime->destroyUnit(context_.previewKey);
}

void DesignerWindow::BuildUnits() {
    QFont font(U("宋体"), 9);
    setFont(font);
    previewGroup_ = Place(new QGroupBox(U("预览："), this), 232, 8, 184, 200);
    rt::UnitPlacement placement;
    placement.parent = previewGroup_;
    placement.rect = QRect(8, 16, 160, 144);
    context_.runtime->createUnit(CanvasUnitLibrary(), context_.previewKey, placement);
    preview_ = std::make_unique<rt::FigureWindow>(*context_.runtime, CanvasUnitLibrary(), context_.previewKey);
    // The canvas as designed: default background, border 3, no scrolling, 100 %, no text editing
    // and no popup menu, one page with one custom figure at index 0.
    preview_->SetBorder(3);
    preview_->SetAllowScroll(false);
    preview_->SetDisplayScale(100);
    preview_->SetAllowTextEdit(false);
    preview_->SetAllowPopupMenu(false);
    if (preview_->FigureCount() <= 0) preview_->AddFigure(0);

    borderCheck_ = Place(new QCheckBox(U("边框"), previewGroup_), 8, 168, 48, 24);
    borderCheck_->setChecked(true);
    connect(borderCheck_, &QCheckBox::clicked, this, [this] { OnBorderChecked(); });
    refreshButton_ = Place(new QPushButton(U("刷新预览窗框"), previewGroup_), 96, 168, 80, 24);
    refreshButton_->setFlat(true);
    connect(refreshButton_, &QPushButton::clicked, this, [this] { RefreshPreview(); });

    helpGroup_ = Place(new QGroupBox(U("使用说明："), this), 424, 8, 296, 200);
    helpEdit_ = Place(new QPlainTextEdit(helpGroup_), 8, 16, 280, 176);
    helpEdit_->setPlainText(U(kHelpText).replace(U("\r\n"), U("\n")));

    Place(new QLabel(U("现有图形列表："), this), 8, 8, 102, 16);
    figureList_ = Place(new QComboBox(this), 8, 30, 216, 20);
    connect(figureList_, &QComboBox::currentIndexChanged, this, [this] { LoadSelectedFigure(); });
    auto* create = Place(new QPushButton(U("创建(&N)"), this), 8, 56, 56, 24);
    connect(create, &QPushButton::clicked, this, [this] { CreateFigure(); });
    auto* rename = Place(new QPushButton(U("修改"), this), 72, 56, 56, 24);
    connect(rename, &QPushButton::clicked, this, [this] { RenameFigure(); });
    auto* remove = Place(new QPushButton(U("删除"), this), 136, 56, 56, 24);
    connect(remove, &QPushButton::clicked, this, [this] { DeleteFigure(); });

    Place(new QLabel(U("绘图步骤："), this), 10, 96, 80, 16);
    stepTree_ = Place(new StepTree(this), 8, 120, 216, 392);
    stepTree_->setHeaderHidden(true);
    stepTree_->setRootIsDecorated(false);
    // A step line is as long as its parameters make it: the column takes the longest line, the
    // tree scrolls sideways to it, and each line's tooltip holds it whole.
    stepTree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stepTree_->header()->setStretchLastSection(false);
    stepTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(stepTree_, &QTreeWidget::currentItemChanged, this, [this] { OnStepSelected(); });

    struct ButtonRow {
        const char* text;
        int top;
        void (DesignerWindow::*handler)();
    };
    const ButtonRow buttons[] = {
        {"添加(&A)", 223, &DesignerWindow::OnAddStep},     {"插入(&I)", 254, &DesignerWindow::OnInsertStep},
        {"修改(&E)", 285, &DesignerWindow::OnModifyStep},  {"删除(&D)", 316, &DesignerWindow::DeleteStep},
        {"存储(&S)", 418, nullptr},                         {"导出(&O)..", 449, &DesignerWindow::OnExportButton},
    };
    for (const ButtonRow& b : buttons) {
        auto* button = Place(new QPushButton(U(b.text), this), 232, b.top, 88, 32);
        if (b.handler)
            connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        else
            connect(button, &QPushButton::clicked, this, [this] { StoreFigure(); });
    }

    actionGroup_ = Place(new QGroupBox(U("绘图动作及其参数"), this), 328, 224, 392, 296);
    Place(new QLabel(U("绘图动作："), actionGroup_), 8, 24, 56, 16);
    actionCombo_ = Place(new QComboBox(actionGroup_), 72, 21, 152, 20);
    connect(actionCombo_, &QComboBox::activated, this, [this] { OnActionSelected(); });
    okButton_ = Place(new QPushButton(U("确定(&Y)"), actionGroup_), 273, 16, 56, 26);
    connect(okButton_, &QPushButton::clicked, this, [this] { ApplyStepEdit(); });
    cancelButton_ = Place(new QPushButton(U("取消(&C)"), actionGroup_), 328, 16, 56, 26);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelStepEdit(); });
    Place(new QLabel(U("    备注："), actionGroup_), 8, 50, 56, 16);
    remarkEdit_ = Place(new QLineEdit(actionGroup_), 72, 48, 312, 20);
    nameTemplate_ = Place(new QLabel(actionGroup_), 8, 77, 56, 16);
    editTemplate_ = Place(new QLineEdit(actionGroup_), 72, 75, 48, 20);
    descTemplate_ = Place(new QLabel(actionGroup_), 128, 77, 256, 16);
    for (QWidget* t : {static_cast<QWidget*>(nameTemplate_), static_cast<QWidget*>(editTemplate_),
                       static_cast<QWidget*>(descTemplate_)})
        t->hide();

    statusBar_ = Place(new QStatusBar(this), 0, 521, 688, 20);
    statusBar_->setSizeGripEnabled(false);

    exportMenu_ = new QMenu(U("导出为"), this);
    exportMenu_->addAction(U("导出为文件..."), this, [this] { ExportToFile(); });
    exportMenu_->addAction(U("导出为字节集文本常量..."), this, [this] { ExportAsTextConstant(); });

    // Enter in an edit presses no button: the window is a dialog only to be modal, and Qt would
    // make one of a dialog's buttons the default that Enter presses, 创建 or 刷新预览窗框 by
    // the order of focus, from the middle of a step being edited.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// The contents of a group box are placed 16 pixels below its top, which suits a title of one
// line of 9-point text across the frame line; the styles here draw the title above the frame
// line and need more. The contents go down together as far as the title needs, and the box
// grows by what then no longer fits inside its frame.
void DesignerWindow::PlaceBelowTitle(QGroupBox* group) {
    const QList<QWidget*> children = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return;
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const QWidget* w : children) {
        top = std::min(top, w->y());
        bottom = std::max(bottom, w->y() + w->height());
    }
    const int shift = group->contentsRect().top() + kTitleGap - top;
    if (shift <= 0) return;
    for (QWidget* w : children) w->move(w->x(), w->y() + shift);
    const QRect inside = group->contentsRect();
    const int overflow = bottom + shift - (inside.y() + inside.height());
    if (overflow > 0) group->resize(group->width(), group->height() + overflow);
}

QTreeWidgetItem* DesignerWindow::NewStepItem(const QString& line) {
    auto* item = new QTreeWidgetItem;
    SetStepLine(item, line);
    return item;
}

void DesignerWindow::SetStepLine(QTreeWidgetItem* item, const QString& line) {
    item->setText(0, line);
    item->setToolTip(0, line);
}

void DesignerWindow::OnDesignerCreated() {
    if (QWidget* canvas = preview_->widget()) {
        // The window is not shown yet, so Qt has not laid the canvas out: its view and the view's
        // client area get their sizes from the resize events that showing would send first.
        auto settle = [](QWidget* w) {
            QResizeEvent e(w->size(), QSize());
            QCoreApplication::sendEvent(w, &e);
        };
        settle(canvas);
        auto* area = qobject_cast<QAbstractScrollArea*>(canvas);
        if (!area) area = canvas->findChild<QAbstractScrollArea*>();
        if (area) settle(area);
        QSize client = area ? area->viewport()->size() : canvas->contentsRect().size();
        rt::FigureInterface figure = preview_->GetFigureInterface(0);
        figure.MoveFigures(0, 0, client.width() - 1, client.height() - 1);
    }
    BuildActionTables();
    CreateParamRows();
    {
        QSignalBlocker quiet(actionCombo_);
        actionCombo_->setCurrentIndex(0);
    }
    remarkEdit_->clear();
    SetStepEditing(false);
    // A store that did not open has nothing to list, and asking again would only wait again.
    if (OpenFigureStore()) FillFigureList();
    if (figureList_->count() > 0) {
        QSignalBlocker quiet(figureList_);
        figureList_->setCurrentIndex(0);
    }
    // Also with an empty list: the steps of a figure that is no longer listed must not stay on
    // show as if they were the current figure's.
    // Loading clears the modified mark; keeping the unsaved steps (取消) keeps it too.
    LoadSelectedFigure();
}

// Items are added in code order, so the combo's index is the action code. ShowStep, SetStepEditing
// and ApplyStepEdit all rely on that; sorting or filtering the list would break them.
void DesignerWindow::BuildActionTables() {
    QSignalBlocker quiet(actionCombo_);
    actionCombo_->clear();
    for (int code = 0; code < ACTION_COUNT; ++code) actionCombo_->addItem(U(ActionName(code)));
    actionCombo_->setCurrentIndex(0);
}

// Makes the label, edit and description of each row by shifting the templates down one pitch per
// row, so row 1 lies exactly on them. Row i is stored at index i - 1. The group box owns the
// widgets, and the arrays only point to them. They stay hidden until SetStepEditing shows as many
// as the action needs.
void DesignerWindow::CreateParamRows() {
    descTemplate_->clear();
    for (int i = 1; i <= PARAM_ROW_COUNT; ++i) {
        const int dy = PARAM_ROW_PITCH * (i - 1);
        auto* name = new QLabel(U("   参数") + QString::number(i) + U("："), actionGroup_);
        name->setGeometry(nameTemplate_->geometry().translated(0, dy));
        auto* edit = new QLineEdit(actionGroup_);
        edit->setGeometry(editTemplate_->geometry().translated(0, dy));
        auto* desc = new QLabel(actionGroup_);
        desc->setGeometry(descTemplate_->geometry().translated(0, dy));
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(edit), static_cast<QWidget*>(desc)})
            w->hide();
        paramNameLabels_[static_cast<std::size_t>(i - 1)] = name;
        paramEdits_[static_cast<std::size_t>(i - 1)] = edit;
        paramDescLabels_[static_cast<std::size_t>(i - 1)] = desc;
    }
}

// An edit whose colour was never set reports the default.
plat::ColorRef DesignerWindow::EditBackground(const QLineEdit* edit) {
    QVariant v = edit->property(kBackgroundProperty);
    return v.isValid() ? static_cast<plat::ColorRef>(v.toUInt()) : plat::kClrDefault;
}

void DesignerWindow::SetEditBackground(QLineEdit* edit, plat::ColorRef color) {
    edit->setProperty(kBackgroundProperty, static_cast<uint>(color));
    QPalette p = edit->palette();
    // The default is a marker and not a colour to unpack: the field takes the dialog's window
    // colour and so looks inactive.
    if (color == plat::kClrDefault)
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
    else
        p.setColor(QPalette::Base, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    edit->setPalette(p);
}

// The caption follows the buttons and not the icon: an error with a lone OK button still gets the
// information caption, and other button sets get the question caption.
plat::MessageAnswer DesignerWindow::Say(const QString& text, plat::MessageIcon icon, plat::MessageButtons buttons) {
    plat::MessageRequest r;
    r.caption = U(buttons == plat::MessageButtons::Ok ? plat::kCaptionInformation : plat::kCaptionQuestion);
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    return plat::CurrentPrompts().Message(r, this);
}

// Gives the 0-based row of the current step, or -1 for none. ShowStep counts from 1, so callers
// add one.
int DesignerWindow::CurrentStepItem() const {
    QTreeWidgetItem* item = stepTree_->currentItem();
    return item ? stepTree_->indexOfTopLevelItem(item) : -1;
}

// An index of -1, or one past the end, gives a null item and so clears the selection.
void DesignerWindow::SetCurrentStepItem(int index) {
    QTreeWidgetItem* item = index >= 0 ? stepTree_->topLevelItem(index) : nullptr;
    stepTree_->setCurrentItem(item);
}

// Fills the fields from step n, counted from 1; 0, -1 or a number past the end empties them. It
// ends with editing switched off and the plain title back, so a caller that starts an edit must
// switch editing on and set its title afterwards.
void DesignerWindow::ShowStep(int n) {
    actionGroup_->setTitle(U("绘图动作及其参数"));
    const int count = static_cast<int>(state_.drawSteps.size());
    if (n < 1 || n > count) {
        actionCombo_->setCurrentIndex(0);
        remarkEdit_->clear();
        for (QLineEdit* e : paramEdits_) e->clear();
    } else {
        const DrawStep& s = state_.drawSteps[static_cast<std::size_t>(n - 1)];
        // A damaged action shows with no action chosen.
        actionCombo_->setCurrentIndex(s.action >= 0 && s.action < ACTION_COUNT ? s.action : -1);
        QString remark = FromGbk(s.remark);
        // A blank remark is shown as the action's description. If the step is then modified and
        // confirmed, that text is stored as its remark.
        remarkEdit_->setText(TrimSpaces(remark).isEmpty() ? U(ActionDescription(actionCombo_->currentIndex()))
                                                          : remark);
        for (int i = 1; i <= GetParamCount(s.action); ++i)
            paramEdits_[static_cast<std::size_t>(i - 1)]->setText(FromGbk(s.params[static_cast<std::size_t>(i - 1)]));
    }
    SetStepEditing(false);
}

// The rows shown depend on the action in the combo, and whether they accept input depends on the
// argument. The combo must therefore be set before the call. With an action of four parameters
// rows 1 to 4 are shown and the others hidden, in both modes.
void DesignerWindow::SetStepEditing(bool on) {
    const int a = actionCombo_->currentIndex();
    const int c = GetParamCount(a);
    for (QWidget* w : {static_cast<QWidget*>(actionCombo_), static_cast<QWidget*>(okButton_),
                       static_cast<QWidget*>(cancelButton_), static_cast<QWidget*>(remarkEdit_)})
        w->setEnabled(on);
    SetEditBackground(remarkEdit_, on ? kWhite : plat::kClrDefault);
    for (int i = 1; i <= PARAM_ROW_COUNT; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const bool shown = i <= c;
        paramNameLabels_[k]->setVisible(shown);
        paramEdits_[k]->setVisible(shown);
        paramDescLabels_[k]->setVisible(shown);
        if (shown) paramDescLabels_[k]->setText(U(ParamDescription(a, i)));
        paramEdits_[k]->setEnabled(on);
        SetEditBackground(paramEdits_[k], on ? kWhite : plat::kClrDefault);
    }
}

// Runs SetStepEditing again to match the rows to the new action. The remark is replaced by that
// action's description, even if the user had typed one, while the texts in the parameter fields
// stay.
void DesignerWindow::OnActionSelected() {
    if (actionCombo_->currentIndex() < 0) return;
    SetStepEditing(true);
    remarkEdit_->setText(U(ActionDescription(actionCombo_->currentIndex())));
}

// With no current item this is ShowStep(0), which empties the fields. Choosing another step during
// an edit drops the edit, since ShowStep overwrites the fields and disables the confirm button.
void DesignerWindow::OnStepSelected() { ShowStep(CurrentStepItem() + 1); }

// Leaves the steps alone: it records the mode and opens empty fields, and the step is added when
// ApplyStepEdit runs.
void DesignerWindow::OnAddStep() {
    state_.editMode = EDIT_ADD;
    ShowStep(-1);
    SetStepEditing(true);
    actionGroup_->setTitle(U("绘图动作及其参数（添加）"));
}

// The place is taken from the tree's current item when ApplyStepEdit runs, not here.
void DesignerWindow::OnInsertStep() {
    state_.editMode = EDIT_INSERT;
    ShowStep(-1);
    SetStepEditing(true);
    actionGroup_->setTitle(U("绘图动作及其参数（插入）"));
}

// The fields are not refilled, because selecting the step has already put its values there.
void DesignerWindow::OnModifyStep() {
    if (CurrentStepItem() < 0) {
        Say(U("请先选中要修改的绘图步骤！"));
        return;
    }
    state_.editMode = EDIT_MODIFY;
    SetStepEditing(true);
    actionGroup_->setTitle(U("绘图动作及其参数（修改）"));
}

void DesignerWindow::ApplyStepEdit() {
    const int current = CurrentStepItem();
    int p = current + 1;
    if (current < 0) {
        if (state_.editMode == EDIT_MODIFY) {
            Say(U("没有先选中被修改的绘图步骤！"));
            return;
        }
        p = state_.editMode == EDIT_INSERT ? 1 : 0;
    }
    // An edit whose text cannot become a step is refused the same way for every reason: it
    // flashes yellow while the message is up, then takes the focus; the step being edited and
    // the list stay as they are.
    auto refuse = [this](QLineEdit* edit, const QString& message) {
        plat::ColorRef was = EditBackground(edit);
        SetEditBackground(edit, kYellow);
        Say(message);
        SetEditBackground(edit, was);
        edit->setFocus();
    };
    DrawStep step;
    step.action = actionCombo_->currentIndex();
    // The store holds GBK: a character it lacks would be lost, so the text is not taken.
    std::optional<std::string> remark = plat::QStringToGbk(remarkEdit_->text());
    if (!remark) {
        refuse(remarkEdit_, U("备注中含有不能保存的字符！"));
        return;
    }
    step.remark = std::move(*remark);
    for (int i = 1; i <= GetParamCount(step.action); ++i) {
        QLineEdit* edit = paramEdits_[static_cast<std::size_t>(i - 1)];
        QString value = TrimSpaces(edit->text());
        if (value.isEmpty()) {
            refuse(edit, U("请输入 参数") + QString::number(i) + U(" 的值！"));
            return;
        }
        std::optional<std::string> gbk = plat::QStringToGbk(value);
        if (!gbk) {
            refuse(edit, U("参数") + QString::number(i) + U(" 的值中含有不能保存的字符！"));
            return;
        }
        step.params[static_cast<std::size_t>(i - 1)] = std::move(*gbk);
    }
    const QString line = FormatStepLine(step);
    StepList& steps = state_.drawSteps;
    switch (state_.editMode) {
    case EDIT_MODIFY:
        steps[static_cast<std::size_t>(p - 1)] = step;
        SetStepLine(stepTree_->topLevelItem(p - 1), line);
        break;
    case EDIT_ADD:
        steps.push_back(step);
        stepTree_->addTopLevelItem(NewStepItem(line));
        SetCurrentStepItem(p);
        break;
    case EDIT_INSERT:
        steps.insert(steps.begin() + (p - 1), step);
        RebuildStepTree();
        SetCurrentStepItem(p - 1);
        break;
    default: return;  // editing is only ever switched on with a mode
    }
    OnStepSelected();
    RefreshPreview();
    state_.stepsModified = true;
}

// The steps were not touched during the edit, so showing the stored step again is enough to undo
// what was typed.
void DesignerWindow::CancelStepEdit() {
    state_.editMode = EDIT_NONE;
    const int current = CurrentStepItem();
    if (current >= 0) {
        ShowStep(current + 1);
    } else {
        actionCombo_->setCurrentIndex(0);
        remarkEdit_->clear();
    }
    SetStepEditing(false);
}

// Removes the current step from the steps and the tree at the same index, then selects the first
// remaining step.
void DesignerWindow::DeleteStep() {
    const int current = CurrentStepItem();
    if (current < 0) {
        Say(U("请先选择欲删除的绘图步骤！"));
        return;
    }
    if (Say(U("您确认要删除此绘图步骤吗？"), plat::MessageIcon::Question, plat::MessageButtons::YesNoCancel) !=
        plat::MessageAnswer::Yes)
        return;
    state_.drawSteps.erase(state_.drawSteps.begin() + current);
    {
        // Taking out the current item makes Qt choose another and signal it; blocked, the fields
        // are filled once, by OnStepSelected below. The taken item belongs to the caller, hence
        // the delete.
        QSignalBlocker quiet(stepTree_);
        delete stepTree_->takeTopLevelItem(current);
        stepTree_->setCurrentItem(nullptr);
    }
    if (stepTree_->topLevelItemCount() > 0) {
        QSignalBlocker quiet(stepTree_);
        SetCurrentStepItem(0);
    }
    OnStepSelected();
    RefreshPreview();
    state_.stepsModified = true;
}

// Parameters appear as the expressions that were typed, not as their values: "{宽}/2" stays as it
// is, between full-width brackets and commas.
QString DesignerWindow::FormatStepLine(const DrawStep& step) {
    QString line = U(ActionName(step.action)) + U("（");
    for (int i = 1; i <= GetParamCount(step.action); ++i) {
        if (i > 1) line += U("，");
        line += FromGbk(step.params[static_cast<std::size_t>(i - 1)]);
    }
    line += U("）");
    if (!step.remark.empty()) line += U("  ※备注：") + FromGbk(step.remark);
    return line;
}

void DesignerWindow::RebuildStepTree() {
    stepTree_->setCurrentItem(nullptr);
    {
        QSignalBlocker quiet(stepTree_);
        stepTree_->clear();
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(state_.drawSteps.size()));
    for (const DrawStep& s : state_.drawSteps) items.append(NewStepItem(FormatStepLine(s)));
    QSignalBlocker quiet(stepTree_);
    stepTree_->addTopLevelItems(items);
    stepTree_->setCurrentItem(nullptr);
}

// Compiles the steps as they stand in memory, so unsaved changes show, but text still in the edit
// fields does not until it is applied.
void DesignerWindow::RefreshPreview() {
    plat::Bytes program = CompileSteps(state_.drawSteps);
    rt::FigureInterface figure = preview_->GetFigureInterface(0);
    figure.SetCustomFigure(program);
}

void DesignerWindow::OnBorderChecked() { preview_->SetBorder(borderCheck_->isChecked() ? 3 : 0); }

// --- The figure store -------------------------------------------------------------------

QString DesignerWindow::StorePath() const { return QDir(context_.programDirectory).filePath(U(kStoreFileName)); }

void DesignerWindow::SayStoreInUse() {
    Say(U("图形数据库“") + StorePath() + U("”正被其它程序使用，请稍后再试！"), plat::MessageIcon::Error);
}

void DesignerWindow::SayStoreUnreadable() {
    Say(U("无法读取图形数据库“") + StorePath() + U("”！"), plat::MessageIcon::Error);
}

bool DesignerWindow::OpenFigureStore() {
    switch (store_.Open(StorePath(), FigureStore::Mode::Create)) {
    case FigureStore::OpenResult::Ok: return true;
    // The connection stays: once the other program lets go, 创建 and 存储 work again.
    case FigureStore::OpenResult::InUse: SayStoreInUse(); return false;
    case FigureStore::OpenResult::Unreadable: SayStoreUnreadable(); return false;
    default:
        Say(U("无法打开或创建图形数据库“") + StorePath() + U("”！"), plat::MessageIcon::Error);
        return false;
    }
}

void DesignerWindow::FillFigureList() {
    QSignalBlocker quiet(figureList_);
    figureList_->setCurrentIndex(-1);
    figureList_->clear();
    auto rows = store_.List();
    if (!rows) {
        // A store that could not be opened has been reported already.
        if (store_.lastFailure() == FigureStore::Failure::InUse)
            SayStoreInUse();
        else if (store_.IsOpen() || store_.lastFailure() == FigureStore::Failure::Unreadable)
            SayStoreUnreadable();
        return;
    }
    for (const FigureRow& r : *rows) {
        figureList_->addItem(FromGbk(r.name), QVariant::fromValue<qlonglong>(r.id));
        figureList_->setItemData(figureList_->count() - 1, QByteArray::fromStdString(r.name), kStoredNameRole);
    }
}

// Selects without loading. No id, or one that is not in the list, leaves nothing selected.
void DesignerWindow::SelectFigureEntry(std::optional<std::int64_t> id) {
    QSignalBlocker quiet(figureList_);
    int index = -1;
    if (id)
        for (int i = 0; i < figureList_->count() && index < 0; ++i)
            if (figureList_->itemData(i).toLongLong() == *id) index = i;
    figureList_->setCurrentIndex(index);
}

void DesignerWindow::LoadSelectedFigure() {
    if (state_.stepsModified && AskToStore()) {
        // The user keeps the figure being edited: the list shows it again, and a window opened
        // just now shows its steps.
        SelectFigureEntry(state_.currentFigureId);
        if (stepTree_->topLevelItemCount() != static_cast<int>(state_.drawSteps.size())) {
            RebuildStepTree();
            RefreshPreview();
        }
        return;
    }
    const int s = figureList_->currentIndex();
    // A figure whose drawing data the store cannot give (locked, or bigger than a value may
    // be) is not shown as an empty figure: 存储 would then put the empty list over it.
    std::optional<plat::Bytes> data;
    if (s >= 0) {
        data = store_.FindFigureData(figureList_->itemData(s).toLongLong());
        if (!data && store_.lastFailure() != FigureStore::Failure::None) {
            if (store_.lastFailure() == FigureStore::Failure::InUse)
                SayStoreInUse();
            else
                SayStoreUnreadable();
            SelectFigureEntry(std::nullopt);
        }
    }
    if (figureList_->currentIndex() < 0) {
        state_.currentFigureName.clear();
        state_.currentFigureId.reset();
        state_.drawSteps.clear();
        RebuildStepTree();
    } else {
        state_.currentFigureName = figureList_->itemData(s, kStoredNameRole).toByteArray().toStdString();
        state_.currentFigureId = figureList_->itemData(s).toLongLong();
        state_.drawSteps = DeserializeSteps(data.value_or(plat::Bytes{}));
        RebuildStepTree();
        RefreshPreview();
    }
    state_.stepsModified = false;
}

// Returns true when the caller must stop and keep the steps: on cancel, or when the user chose to
// store and that failed. No changes, a refusal to store, or a successful store give false.
bool DesignerWindow::AskToStore() {
    if (!state_.stepsModified) return false;
    plat::MessageAnswer a = Say(U("您已经修改了“") + FromGbk(state_.currentFigureName) + U("”的绘图数据，请问是否存储到数据库？"),
                                plat::MessageIcon::Question, plat::MessageButtons::YesNoCancel);
    if (a == plat::MessageAnswer::Yes) return !StoreFigure();
    return a == plat::MessageAnswer::Cancel;
}

bool DesignerWindow::StoreFigure() {
    if (!state_.currentFigureId) {
        Say(U("未选择图形"));
        return false;
    }
    // The id comes from the state and not from the list: when the question follows a change of
    // selection, the list already shows the next figure while the steps still belong to this one.
    if (store_.StoreData(*state_.currentFigureId, SerializeSteps(state_.drawSteps))) {
        Say(U("已成功存储到数据库。"));
        // Cleared only after the store succeeded, so a failed attempt is asked about again.
        state_.stepsModified = false;
        return true;
    }
    Say(U("存储操作失败！"), plat::MessageIcon::Error);
    return false;
}

void DesignerWindow::CreateFigure() {
    plat::InputRequest r;
    r.prompt = U("请输入欲创建的图形名称");
    r.title = U("创建新图形");
    r.defaultText = U("图形") + QString::number(figureList_->count() + 1);
    std::optional<QString> name = plat::CurrentPrompts().Input(r, this);
    if (!name) return;
    const std::optional<std::string> gbk = plat::QStringToGbk(*name);
    if (!gbk) {
        Say(U(kUnstorableName));
        return;
    }
    std::optional<std::int64_t> id = store_.Create(*gbk);
    if (!id) {
        Say(U("创建新图形失败！"), plat::MessageIcon::Error);
        return;
    }
    FillFigureList();
    SelectFigureEntry(id);
    LoadSelectedFigure();
    Say(U("已成功创建图形“") + *name + U("”"));
}

void DesignerWindow::RenameFigure() {
    const int s = figureList_->currentIndex();
    if (s < 0) {
        Say(U("请先选择被修改的图形！"));
        return;
    }
    plat::InputRequest r;
    r.prompt = U("请输入新的图形名称");
    r.title = U("修改图形名称");
    r.defaultText = figureList_->itemText(s);
    std::optional<QString> name = plat::CurrentPrompts().Input(r, this);
    if (!name) return;
    const std::optional<std::string> gbk = plat::QStringToGbk(*name);
    if (!gbk) {
        Say(U(kUnstorableName));
        return;
    }
    if (store_.Rename(figureList_->itemData(s).toLongLong(), *gbk)) {
        figureList_->setItemText(s, *name);
        figureList_->setItemData(s, QByteArray::fromStdString(*gbk), kStoredNameRole);
        Say(U("图形名称已修改。"));
    } else {
        Say(U("图形名称修改失败！"), plat::MessageIcon::Error);
    }
}

void DesignerWindow::DeleteFigure() {
    const int s = figureList_->currentIndex();
    if (s < 0) {
        Say(U("请先选择被删除的图形！"));
        return;
    }
    if (Say(U("您确认要删除图形 %1 吗？").arg(U("“") + figureList_->itemText(s) + U("”")), plat::MessageIcon::Question,
            plat::MessageButtons::YesNoCancel) != plat::MessageAnswer::Yes)
        return;
    if (!store_.Delete(figureList_->itemData(s).toLongLong())) {
        Say(U("删除失败！"), plat::MessageIcon::Error);
        return;
    }
    Say(U("已删除！"));
    // The list is read again and its first entry chosen quietly; if none is left,
    // LoadSelectedFigure finds no selection and empties the current figure.
    FillFigureList();
    if (figureList_->count() > 0) {
        QSignalBlocker quiet(figureList_);
        figureList_->setCurrentIndex(0);
    }
    LoadSelectedFigure();
}

bool DesignerWindow::OnDesignerMayClose() { return !AskToStore(); }

void DesignerWindow::OnDesignerDestroyed() {
    // The flag makes a repeated call do nothing.
    if (destroyed_) return;
    destroyed_ = true;
    store_.Close();
}

void DesignerWindow::done(int r) {
    if (!OnDesignerMayClose()) return;
    QDialog::done(r);
}

void DesignerWindow::closeEvent(QCloseEvent* e) {
    // A shown window closes through reject(), which asks; a hidden one is asked here.
    if (isVisible())
        QDialog::closeEvent(e);
    else
        e->setAccepted(OnDesignerMayClose());
}

// --- Exports ------------------------------------------------------------------------------

void DesignerWindow::OnExportButton() { exportMenu_->popup(QCursor::pos() + QPoint(3, 3)); }

void DesignerWindow::ExportToFile() {
    plat::FileRequest r;
    r.mode = plat::FileRequest::Save;
    std::optional<QString> file = plat::CurrentPrompts().ChooseFile(r, this);
    // One compile: the file and the catalogue's entry are the same program.
    plat::Bytes program = CompileSteps(state_.drawSteps);
    if (file) {
        // The file a failed export would replace stays as it was; the message says why.
        if (const plat::WriteOutcome written = plat::WriteFileSafely(*file, program))
            Say(U("已成功导出到文件 ") + *file, plat::MessageIcon::Information);
        else
            Say(U("导出失败！") + QLatin1Char('\n') + written.error, plat::MessageIcon::Error);
    }
    *context_.customDrawingData = program;
}

// Puts the program's text on the clipboard and shows it in a window. The window lives on the stack
// and owns the edit, so RunDialog must not return before the window is finished with.
void DesignerWindow::ExportAsTextConstant() {
    // One compile: the clipboard's text and the catalogue's entry are the same program.
    plat::Bytes program = CompileSteps(state_.drawSteps);
    state_.exportText = FormatByteSetConstant(program);
    QDialog window(this);
    window.setWindowTitle(U(kTextWindowCaption));
    window.resize(577, 379);
    auto* edit = new QPlainTextEdit(&window);
    edit->setObjectName(QStringLiteral("编辑框1"));
    QRect client = window.contentsRect();
    // Leaves 8 pixels on each side: a client area of 577 by 379 gives an edit of 561 by 363. No
    // layout is set, so the edit keeps this size.
    edit->setGeometry(8, 8, client.width() - 16, client.height() - 16);
    const QString text = QString::fromLatin1(state_.exportText.c_str());
    edit->setPlainText(text);
    plat::SetClipboardText(text);
    plat::CurrentPrompts().RunDialog(window);
    *context_.customDrawingData = program;
}

}  // namespace custom
