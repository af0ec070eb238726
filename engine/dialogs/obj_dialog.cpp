#include "engine/dialogs/obj_dialog.h"

#include "engine/dialogs/font_convert.h"
#include "engine/dialogs/style_lists.h"
#include "engine/dialogs/unit_edit.h"
#include "engine/drawing/patterns.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompts.h"
#include "platform/ui/up_down.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The literals here are UTF-8, while names kept in the objects are GBK and go through
// plat::GbkToQString instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const QString& Mm() { return CUnitEdit::DefaultUnit(); }
QString Degree() { return U("°"); }
QString Point() { return U("磅"); }

// Upper limit for a position and also for the far edge: Validate tests left + width and top +
// height against it, not just the single fields.
constexpr int kMaxCoord = 20000;

// A value with no matching item leaves the list blank instead of picking a wrong entry. The value
// itself stays in work_, so a list the user does not touch does not replace it.
void Select(QComboBox* combo, int value) { combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1); }

// How a spin steps its edit.
struct SpinRule {
    // step, low and high are in the same whole numbers that the edit's GetValue returns. For
    // rotation these are tenths of a degree and for line width tenths of a point, as the limits in
    // Validate's messages show: 3599 is 359.9 degrees, 5000 is 500 points.
    int spin, edit, step, low, high;
    // When set, a step that would go below zero lands on zero; otherwise a step that leaves
    // low..high is dropped and the edit keeps its value.
    bool clampLowToZero;
    enum UnitKind { MM, DEGREE, POINT } unit;
};
// OnSpin finds its row by spin id and BuildControls finds it by edit id, so both ids must be
// unique in the table.
constexpr SpinRule kSpinRules[] = {
    {IDC_OBJ_LEFT_SPIN, IDC_OBJ_LEFT, 10, 0, kMaxCoord, true, SpinRule::MM},
    {IDC_OBJ_TOP_SPIN, IDC_OBJ_TOP, 10, 0, kMaxCoord, true, SpinRule::MM},
    {IDC_OBJ_WIDTH_SPIN, IDC_OBJ_WIDTH, 10, 15, kMaxCoord, false, SpinRule::MM},
    {IDC_OBJ_HEIGHT_SPIN, IDC_OBJ_HEIGHT, 10, 15, kMaxCoord, false, SpinRule::MM},
    {IDC_OBJ_ROTATION_SPIN, IDC_OBJ_ROTATION, 10, 0, 3599, false, SpinRule::DEGREE},
    {IDC_OBJ_SHADOW_WIDTH_SPIN, IDC_OBJ_SHADOW_WIDTH, 10, 0, kMaxCoord, false, SpinRule::MM},
    {IDC_OBJ_LINE_WIDTH_SPIN, IDC_OBJ_LINE_WIDTH, 5, 1, 5000, false, SpinRule::POINT},
};

QString UnitText(SpinRule::UnitKind u) {
    switch (u) {
        case SpinRule::DEGREE: return Degree();
        case SpinRule::POINT: return Point();
        default: return Mm();
    }
}

}  // namespace

// The object is borrowed: it is not deleted here and must stay alive while the dialog can still be
// filled or accepted. With a null object the controls are built but never filled, and accept does
// nothing.
CObjDialog::CObjDialog(CRectCom* object, int mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      object_(object),
      mode_(mode) {
    setObjectName(QStringLiteral("quadrel_IDD_OBJ_DIALOG"));
    setFont(plat::DialogFont());
    setFixedSize(plat::DialogUnits::Standard().Size(357, 300));
    BuildControls();
}

CObjDialog::~CObjDialog() = default;

// Places a widget given in dialog units and registers it under its id, which is how the rest of
// the class finds it. Id 0 is for widgets that are never looked up, such as the group boxes. The
// map does not own the widgets; their Qt parent, the dialog, deletes them.
template <class W>
W* CObjDialog::Add(int id, W* widget, int x, int y, int cx, int cy) {
    widget->setGeometry(plat::DialogUnits::Standard().Rect(x, y, cx, cy));
    if (id != 0) {
        widget->setObjectName(QStringLiteral("control%1").arg(id));
        controls_[id] = widget;
    }
    return widget;
}

// The edit is looked up by id to become the buddy, so it must have been added before its spin.
void CObjDialog::AddSpin(int spinId, int editId) {
    auto* spin = Add(spinId, new plat::UpDownButtons(this), 0, 0, 1, 1);
    spin->SetBuddy(Edit(editId));
    connect(spin, &plat::UpDownButtons::stepped, this, [this, spinId](int delta) { OnSpin(spinId, delta); });
}

void CObjDialog::BuildControls() {
    // Labels are 10 units high beside controls of 14, so moving them down by 2 centres them on the
    // row.
    const auto label = [this](int id, const char* text, int x, int y, int cx) {
        return Add(id, new QLabel(U(text), this), x, y + 2, cx, 10);
    };
    const auto edit = [this](int id, int x, int y, int cx) { return Add(id, new CUnitEdit(this), x, y, cx, 14); };
    // An item's position in the list is the value stored in the figure, so the order of the items
    // must not change. Fill kind, for example, is compared with the FILL_ constants and shadow
    // direction 0 means no shadow.
    const auto list = [this](int id, int x, int y, int cx, std::initializer_list<const char*> items) {
        auto* c = Add(id, new QComboBox(this), x, y, cx, 14);
        for (const char* t : items)
            c->addItem(U(t));
        // activated fires for a choice by the user and not for setCurrentIndex, so filling the
        // lists in InitDialog does not run the handlers.
        connect(c, &QComboBox::activated, this, [this, id](int) { OnListChosen(id); });
        return c;
    };
    const auto picker = [this](int id, int x, int y, int cx) {
        return Add(id, new plat::ColorPickerButton(this), x, y, cx, 14);
    };

    label(IDC_OBJ_LINK_LABEL, "欲跳转到的视图名称：", 7, 7, 84);
    auto* link = Add(IDC_OBJ_LINK, new QComboBox(this), 92, 7, 258, 14);
    // The field is editable so that a name outside the page list can be typed; NoInsert keeps
    // Enter from adding the typed text to the list.
    link->setEditable(true);
    link->setInsertPolicy(QComboBox::NoInsert);

    // Position and text: three columns.
    Add(0, new QGroupBox(U("位置、文本"), this), 7, 26, 343, 74);
    label(IDC_OBJ_LEFT_LABEL, "水平位置:", 14, 40, 43);
    edit(IDC_OBJ_LEFT, 58, 40, 58);
    label(IDC_OBJ_TOP_LABEL, "垂直位置:", 14, 58, 43);
    edit(IDC_OBJ_TOP, 58, 58, 58);
    label(IDC_OBJ_ROTATION_LABEL, "旋转角度:", 14, 76, 43);
    edit(IDC_OBJ_ROTATION, 58, 76, 58);
    label(IDC_OBJ_WIDTH_LABEL, "宽度:", 124, 40, 26);
    edit(IDC_OBJ_WIDTH, 151, 40, 58);
    label(IDC_OBJ_HEIGHT_LABEL, "高度:", 124, 58, 26);
    edit(IDC_OBJ_HEIGHT, 151, 58, 58);
    label(IDC_OBJ_TEXT_LABEL, "文本:", 218, 40, 40);
    auto* fontButton = Add(IDC_OBJ_FONT, new QPushButton(U("字体...(&T)"), this), 262, 40, 80, 14);
    connect(fontButton, &QPushButton::clicked, this, &CObjDialog::OnFontButton);
    label(IDC_OBJ_HALIGN_LABEL, "水平对齐:", 218, 58, 43);
    list(IDC_OBJ_HALIGN, 262, 58, 80, {"默认", "居左", "居中", "居右"});
    label(IDC_OBJ_VALIGN_LABEL, "垂直对齐:", 218, 76, 43);
    list(IDC_OBJ_VALIGN, 262, 76, 80, {"默认", "居上", "居中", "居下"});
    // Each edit listed here needs a row in kSpinRules, because that row supplies the id of its
    // spin.
    for (int id : {IDC_OBJ_LEFT, IDC_OBJ_TOP, IDC_OBJ_ROTATION, IDC_OBJ_WIDTH, IDC_OBJ_HEIGHT}) {
        const SpinRule* rule = nullptr;
        for (const SpinRule& r : kSpinRules)
            if (r.edit == id)
                rule = &r;
        AddSpin(rule->spin, id);
    }

    // Shadow, line and fill.
    Add(0, new QGroupBox(U("阴影、线条、填充"), this), 7, 108, 343, 118);
    label(IDC_OBJ_SHADOW_DIR_LABEL, "阴影方向:", 14, 122, 43);
    list(IDC_OBJ_SHADOW_DIR, 58, 122, 60, {"无阴影", "左上", "上", "右上", "右", "右下", "下", "左下", "左"});
    label(IDC_OBJ_SHADOW_COLOR_LABEL, "颜色:", 124, 122, 26);
    picker(IDC_OBJ_SHADOW_COLOR, 151, 122, 58);
    label(IDC_OBJ_SHADOW_WIDTH_LABEL, "宽度:", 250, 122, 26);
    edit(IDC_OBJ_SHADOW_WIDTH, 277, 122, 65);
    AddSpin(IDC_OBJ_SHADOW_WIDTH_SPIN, IDC_OBJ_SHADOW_WIDTH);

    label(IDC_OBJ_LINE_COLOR_LABEL, "线条颜色:", 14, 142, 43);
    picker(IDC_OBJ_LINE_COLOR, 58, 142, 60);
    label(IDC_OBJ_LINE_STYLE_LABEL, "类型:", 124, 142, 26);
    auto* styles = Add(IDC_OBJ_LINE_STYLE, new CLineStyleComboBox(this), 151, 142, 92, 14);
    // The order matters here as well: ApplyLineWidthRule treats positions 1 and 2 as the solid
    // styles.
    for (const char* t : {"空线", "圆头实线", "方头实线", "虚线", "点线", "点划线", "双点划线"})
        styles->addItem(U(t));
    connect(styles, &QComboBox::activated, this, [this](int) { OnListChosen(IDC_OBJ_LINE_STYLE); });
    label(IDC_OBJ_LINE_WIDTH_LABEL, "宽度:", 250, 142, 26);
    edit(IDC_OBJ_LINE_WIDTH, 277, 142, 65);
    AddSpin(IDC_OBJ_LINE_WIDTH_SPIN, IDC_OBJ_LINE_WIDTH);

    label(IDC_OBJ_FILL_KIND_LABEL, "填充风格:", 14, 162, 43);
    list(IDC_OBJ_FILL_KIND, 58, 162, 60, {"默认", "颜色", "底纹", "底图", "透明"});

    // The fill's own fields, one set at a time by fill kind.
    label(IDC_OBJ_FILL_COLOR_LABEL, "颜色:", 14, 182, 43);
    picker(IDC_OBJ_FILL_COLOR, 58, 182, 60);
    auto* pictureButton = Add(IDC_OBJ_PICTURE, new QPushButton(U("图像设置(&P)"), this), 14, 182, 104, 14);
    connect(pictureButton, &QPushButton::clicked, this, &CObjDialog::OnPictureButton);
    label(IDC_OBJ_PLACEMENT_LABEL, "放置方法:", 124, 182, 43);
    list(IDC_OBJ_PLACEMENT, 168, 182, 100,
         {"缩放", "上边左", "上边中", "上边右", "中间左", "中间", "中间右", "下边左", "下边中", "下边右", "平辅",
          "无变形缩放平辅", "无变形缩放居中"});
    label(IDC_OBJ_PATTERN_COLOR_LABEL, "前景:", 14, 182, 43);
    picker(IDC_OBJ_PATTERN_COLOR, 58, 182, 60);
    label(IDC_OBJ_HATCH_BACK_LABEL, "背景:", 124, 182, 26);
    picker(IDC_OBJ_HATCH_BACK, 151, 182, 58);
    label(IDC_OBJ_PATTERN_LABEL, "类型:", 14, 202, 43);
    auto* patterns = Add(IDC_OBJ_PATTERN, new CHatchComboBox(this), 58, 202, 120, 14);
    // A pattern without a name still gets an item, an empty one, so that later positions keep
    // matching hatchIndex.
    for (int i = 0; i < PATTERN_COUNT; ++i)
        patterns->addItem(plat::GbkToQString(GetPatternName(i).value_or(std::string())));
    connect(patterns, &QComboBox::activated, this, [this](int) { OnListChosen(IDC_OBJ_PATTERN); });

    auto* ok = Add(IDC_OBJ_OK, new QPushButton(U("确定(&O)"), this), 232, 278, 56, 15);
    ok->setDefault(true);
    auto* cancel = Add(IDC_OBJ_CANCEL, new QPushButton(U("取消(&C)"), this), 294, 278, 56, 15);
    connect(ok, &QPushButton::clicked, this, &CObjDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CObjDialog::reject);
}

QWidget* CObjDialog::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}
// The typed lookups give nullptr both for an unknown id and for a control of another class.
CUnitEdit* CObjDialog::Edit(int id) const { return qobject_cast<CUnitEdit*>(Control(id)); }
QComboBox* CObjDialog::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
plat::ColorPickerButton* CObjDialog::Picker(int id) const { return qobject_cast<plat::ColorPickerButton*>(Control(id)); }
plat::UpDownButtons* CObjDialog::Spin(int id) const { return qobject_cast<plat::UpDownButtons*>(Control(id)); }

void CObjDialog::Enable(std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        if (QWidget* w = Control(id))
            w->setEnabled(on);
}

// Hides explicitly through setHidden, which is the state Live reads back with isHidden.
void CObjDialog::Show(std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        if (QWidget* w = Control(id))
            w->setHidden(!on);
}

// isHidden is used rather than isVisible because children of a dialog that is not on the screen
// yet are not visible either, though nobody has hidden them.
bool CObjDialog::Live(int id) const {
    const QWidget* w = Control(id);
    return w && w->isEnabled() && !w->isHidden();
}

void CObjDialog::showEvent(QShowEvent* event) {
    InitDialog();
    QDialog::showEvent(event);
}

// Filling happens here already, so the controls hold their values before the prompts receive the
// dialog. The later call from showEvent then finds the work done.
int CObjDialog::DoModal() {
    InitDialog();
    return plat::CurrentPrompts().RunDialog(*this);
}

// Order matters: the working copy is taken first, then the mask disables groups, then the controls
// are filled, and the three Apply rules come last because they read both work_ and the enabled
// state.
void CObjDialog::InitDialog() {
    // A second run would overwrite what the user has entered and add the page names to the link
    // list again.
    if (initialised_ || !object_)
        return;
    initialised_ = true;
    CRectCom& o = *object_;

    if (mode_ == SEVERAL_OBJECTS) {
        setWindowTitle(U("多对象属性设置对话框"));
    } else {
        const char* type = GetTypeName(o);
        setWindowTitle(plat::GbkToQString(type ? type : "") + U("属性设置对话框"));
    }
    // For a single figure its own flags decide which groups can be edited; for several, a fixed
    // mask does and the holder's flags are not read.
    const int mask = mode_ == SEVERAL_OBJECTS ? 0xF1 : (o.flags & 0xFF);

    auto* link = Combo(IDC_OBJ_LINK);
    if (view_) {
        const CViewPageList& pages = view_->PageList();
        for (int i = 0; i < pages.Count(); ++i)
            link->addItem(plat::GbkToQString(pages.PageAt(i)->pageName));
    } else {
        Show({IDC_OBJ_LINK, IDC_OBJ_LINK_LABEL}, false);
    }

    work_.lineStyle = o.lineStyle;
    work_.lineColor = o.lineColor;
    work_.shadowDir = o.shadowDir;
    work_.shadowColor = o.shadowColor;
    work_.fillKind = o.fillKind;
    work_.fillColor = o.fillColor;
    work_.hatchBack = o.hatchBack;
    work_.hatchIndex = o.hatchIndex;
    work_.picPlacement = o.picPlacement;
    work_.font = o.font;
    work_.textColor = o.textColor;
    work_.hAlign = o.hAlign;
    work_.vAlign = o.vAlign;

    // Disabling does more than grey the control out: Validate skips such a field, and ApplyOne and
    // ApplySeveral leave its property alone.
    if (!(mask & OF_ROTATE))
        Enable({IDC_OBJ_ROTATION, IDC_OBJ_ROTATION_SPIN}, false);
    if (!(mask & OF_FILL))
        Enable({IDC_OBJ_FILL_KIND, IDC_OBJ_FILL_COLOR, IDC_OBJ_PATTERN, IDC_OBJ_PATTERN_COLOR, IDC_OBJ_HATCH_BACK,
                IDC_OBJ_PICTURE},
               false);
    if (!(mask & OF_SHADOW))
        Enable({IDC_OBJ_SHADOW_DIR, IDC_OBJ_SHADOW_COLOR, IDC_OBJ_SHADOW_WIDTH, IDC_OBJ_SHADOW_WIDTH_SPIN}, false);
    if (!(mask & OF_LINE))
        Enable({IDC_OBJ_LINE_STYLE, IDC_OBJ_LINE_COLOR, IDC_OBJ_LINE_WIDTH, IDC_OBJ_LINE_WIDTH_SPIN}, false);
    if (!(mask & OF_POSITION))
        Enable({IDC_OBJ_LEFT, IDC_OBJ_LEFT_SPIN, IDC_OBJ_TOP, IDC_OBJ_TOP_SPIN}, false);
    if (!(mask & OF_SIZE))
        Enable({IDC_OBJ_HEIGHT, IDC_OBJ_HEIGHT_SPIN, IDC_OBJ_WIDTH, IDC_OBJ_WIDTH_SPIN}, false);
    if (!(mask & OF_TEXT))
        Enable({IDC_OBJ_FONT, IDC_OBJ_HALIGN, IDC_OBJ_VALIGN}, false);
    // These are switched off for several figures whatever the mask says; ApplySeveral has no code
    // that would write them.
    if (mode_ == SEVERAL_OBJECTS)
        Enable({IDC_OBJ_HALIGN, IDC_OBJ_VALIGN, IDC_OBJ_LINK}, false);

    Select(Combo(IDC_OBJ_FILL_KIND), work_.fillKind);
    Select(Combo(IDC_OBJ_PLACEMENT), work_.picPlacement);
    Select(Combo(IDC_OBJ_SHADOW_DIR), work_.shadowDir);
    Select(Combo(IDC_OBJ_LINE_STYLE), work_.lineStyle);
    Select(Combo(IDC_OBJ_PATTERN), work_.hatchIndex);
    Edit(IDC_OBJ_SHADOW_WIDTH)->SetValue(o.shadowWidth);
    Edit(IDC_OBJ_LINE_WIDTH)->SetValue(o.lineWidth, Point());
    // Rotation, size and position are not filled for several figures, since ApplySeveral takes any
    // text in these edits as a value to spread.
    if (mode_ != SEVERAL_OBJECTS) {
        Edit(IDC_OBJ_ROTATION)->SetValue(o.rotation, Degree());
        Edit(IDC_OBJ_HEIGHT)->SetValue(plat::SaturateInt(o.rect.Height()));
        Edit(IDC_OBJ_WIDTH)->SetValue(plat::SaturateInt(o.rect.Width()));
        Edit(IDC_OBJ_TOP)->SetValue(o.rect.top);
        Edit(IDC_OBJ_LEFT)->SetValue(o.rect.left);
        // Kept as the text the user sees, so that ApplyOne can tell a typed name from an untouched
        // one.
        shownLinkName_ = plat::GbkToQString(o.linkName);
        link->setEditText(shownLinkName_);
    } else {
        // Adding the first item to an empty combo box selects it, so without this the first page
        // name would stand in the field.
        link->setEditText(QString());
    }

    Select(Combo(IDC_OBJ_HALIGN), work_.hAlign);
    Select(Combo(IDC_OBJ_VALIGN), work_.vAlign);
    // The plain fill and the pattern foreground share the figure's fillColor, so both pickers
    // start from it. Only one of them is shown at a time, and ApplyOne reads the one that belongs
    // to the fill kind.
    Picker(IDC_OBJ_FILL_COLOR)->SetColor(work_.fillColor);
    Picker(IDC_OBJ_PATTERN_COLOR)->SetColor(work_.fillColor);
    Picker(IDC_OBJ_SHADOW_COLOR)->SetColor(work_.shadowColor);
    Picker(IDC_OBJ_LINE_COLOR)->SetColor(work_.lineColor);
    Picker(IDC_OBJ_HATCH_BACK)->SetColor(work_.hatchBack);

    ApplyLineWidthRule();
    ApplyFillKind();
    ApplyShadowDirection();
}

// The width can be edited only for the two solid styles, 1 and 2.
void CObjDialog::ApplyLineWidthRule() {
    // Without this test, a solid style would switch the width edit back on for a figure whose line
    // group the mask has disabled.
    if (!Control(IDC_OBJ_LINE_STYLE)->isEnabled())
        return;
    const bool solid = work_.lineStyle == 1 || work_.lineStyle == 2;
    Enable({IDC_OBJ_LINE_WIDTH, IDC_OBJ_LINE_WIDTH_SPIN}, solid);
}

// The field sets overlap in the same rows, so at most one may be shown. A kind other than colour,
// hatch or picture hides all three.
void CObjDialog::ApplyFillKind() {
    const int k = work_.fillKind;
    Show({IDC_OBJ_FILL_COLOR_LABEL, IDC_OBJ_FILL_COLOR}, k == FILL_COLOR);
    Show({IDC_OBJ_PATTERN_COLOR_LABEL, IDC_OBJ_PATTERN_COLOR, IDC_OBJ_HATCH_BACK_LABEL, IDC_OBJ_HATCH_BACK,
          IDC_OBJ_PATTERN_LABEL, IDC_OBJ_PATTERN},
         k == FILL_HATCH);
    Show({IDC_OBJ_PICTURE, IDC_OBJ_PLACEMENT_LABEL, IDC_OBJ_PLACEMENT}, k == FILL_PICTURE);
}

void CObjDialog::ApplyShadowDirection() {
    Show({IDC_OBJ_SHADOW_COLOR_LABEL, IDC_OBJ_SHADOW_COLOR, IDC_OBJ_SHADOW_WIDTH_LABEL, IDC_OBJ_SHADOW_WIDTH,
          IDC_OBJ_SHADOW_WIDTH_SPIN},
         work_.shadowDir != 0);
}

// Copies the position chosen in a list to the working copy and refreshes the controls that depend
// on it. The figure itself is not touched. The placement list needs no case because ApplyOne reads
// it directly.
void CObjDialog::OnListChosen(int listId) {
    const int i = Combo(listId)->currentIndex();
    if (i < 0)
        return;
    switch (listId) {
        case IDC_OBJ_FILL_KIND: work_.fillKind = i; ApplyFillKind(); break;
        case IDC_OBJ_SHADOW_DIR: work_.shadowDir = i; ApplyShadowDirection(); break;
        case IDC_OBJ_LINE_STYLE: work_.lineStyle = i; ApplyLineWidthRule(); break;
        case IDC_OBJ_PATTERN: work_.hatchIndex = i; break;
        case IDC_OBJ_HALIGN: work_.hAlign = static_cast<std::int16_t>(i); break;
        case IDC_OBJ_VALIGN: work_.vAlign = static_cast<std::int16_t>(i); break;
        default: break;
    }
}

// Steps one edit by its rule. With step 10, a left of 5 stepped down gives -5 and is set to 0,
// while a width of 20 stepped down gives 10, below the minimum of 15, and stays 20.
void CObjDialog::OnSpin(int spinId, int delta) {
    for (const SpinRule& r : kSpinRules) {
        if (r.spin != spinId)
            continue;
        CUnitEdit* edit = Edit(r.edit);
        // The sum is taken in 64 bits so that a very large number typed into the edit cannot
        // overflow before the range test.
        std::int64_t v = std::int64_t{edit->GetValue()} + (delta <= 0 ? r.step : -r.step);
        if (r.clampLowToZero && v < 0)
            v = 0;
        if (v >= r.low && v <= r.high)
            edit->SetValue(static_cast<int>(v), UnitText(r.unit));
        return;
    }
}

// Cancelling the font dialog changes nothing. OK sets fontChanged_ even if the same font was
// picked; ApplySeveral relies on that flag, while ApplyOne compares the fonts.
void CObjDialog::OnFontButton() {
    if (const std::optional<FigureFontChoice> c = ChooseFigureFont(work_.font, work_.textColor, this)) {
        work_.font = c->font;
        work_.textColor = c->color;
        fontChanged_ = true;
    }
}

void CObjDialog::OnPictureButton() {
    plat::FileRequest request;
    request.mode = plat::FileRequest::Open;
    request.title = U("请选择图像文件:");
    request.filter =
        U("所有图片文件(*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur)|*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur|"
          "位图(*.bmp;*.dib)|*.bmp;*.dib|JPG文件(*.jpg)|*.jpg|GIF文件(*.gif)|*.gif|图元文件(*.wmf;*.emf)|*.wmf;*.emf|"
          "图标/光标(*.ico;*.cur)|*.ico;*.cur|所有文件(*.*)|*.*||");
    const std::optional<QString> path = plat::CurrentPrompts().ChooseFile(request, this);
    if (!path)
        return;
    // The file is tried out in a local picture first. A path that cannot be written in GBK counts
    // as a failed load.
    CPic probe;
    const std::optional<std::string> gbkPath = plat::QStringToGbk(*path);
    const bool loaded = gbkPath && probe.LoadFile(*gbkPath);
    // Integer division makes this reject a picture smaller than 10 in either direction: 9 / 10 is
    // 0. On failure the function returns before the pending fields are set, so an earlier good
    // choice is kept.
    if (!loaded || probe.Width() / 10 <= 0 || probe.Height() / 10 <= 0) {
        plat::ShowInputError(U("图像文件坏或图像格式错误,不能装入!"), this);
        return;
    }
    pendingPath_ = *path;
    pendingPicture_ = probe.FileBytes();
}

// Stops at the first field that fails and shows its message, so the user sees one error at a time.
bool CObjDialog::Validate() {
    const auto fail = [this](const char* text) {
        plat::ShowInputError(U(text), this);
        return false;
    };
    // Held in 64 bits because the width and height checks add to them: a left of 19900 passes
    // alone, but with a width of 200 the right edge is 20100 and the width is refused.
    const std::int64_t left = Edit(IDC_OBJ_LEFT)->GetValue();
    const std::int64_t top = Edit(IDC_OBJ_TOP)->GetValue();
    // Only what the user can see and edit is checked: a field that is disabled or hidden
    // keeps whatever the figure had and must not block OK.
    if ((Live(IDC_OBJ_LEFT) && left > kMaxCoord) || (Live(IDC_OBJ_TOP) && top > kMaxCoord))
        return fail("对象的位置设置错误!");
    if (Live(IDC_OBJ_WIDTH) && Live(IDC_OBJ_HEIGHT)) {
        // With several figures an empty size means "leave each as it is" and is not checked.
        const auto checked = [this](int id) {
            return mode_ != SEVERAL_OBJECTS || !Edit(id)->text().isEmpty();
        };
        if (checked(IDC_OBJ_WIDTH)) {
            const std::int64_t w = Edit(IDC_OBJ_WIDTH)->GetValue();
            if (w < 15 || left + w > kMaxCoord)
                return fail("对象的宽度设置错误!");
        }
        if (checked(IDC_OBJ_HEIGHT)) {
            const std::int64_t h = Edit(IDC_OBJ_HEIGHT)->GetValue();
            if (h < 15 || top + h > kMaxCoord)
                return fail("对象的高度设置错误!");
        }
    }
    if (Live(IDC_OBJ_SHADOW_WIDTH)) {
        const int v = Edit(IDC_OBJ_SHADOW_WIDTH)->GetValue();
        if (v < 0 || v > kMaxCoord)
            return fail("阴影的宽度设置错误!");
    }
    if (Live(IDC_OBJ_LINE_WIDTH)) {
        const int v = Edit(IDC_OBJ_LINE_WIDTH)->GetValue();
        // The number is in tenths of a point, so 5000 is the 500 points of the message.
        if (v <= 0 || v > 5000)
            return fail("线条的宽度必须大于0且小于等于500磅!");
    }
    if (Live(IDC_OBJ_ROTATION)) {
        const int v = Edit(IDC_OBJ_ROTATION)->GetValue();
        // Tenths of a degree: 3599 is the largest angle accepted, and a full turn has to be
        // entered as 0.
        if (v < 0 || v >= 3600)
            return fail("旋转角度必须大于等于0且小于360度!");
    }
    return true;
}

void CObjDialog::accept() {
    if (!object_ || !Validate())
        return;
    // A link name the document cannot hold is refused before anything is stored; the figure
    // keeps its name and the dialog stays open. A name left as shown is kept as stored.
    if (mode_ != SEVERAL_OBJECTS) {
        const QString linkText = Combo(IDC_OBJ_LINK)->currentText();
        if (linkText != shownLinkName_ && !plat::QStringToGbk(linkText)) {
            plat::ShowInputError(U("欲跳转到的视图名称中含有不能保存的字符!"), this);
            Combo(IDC_OBJ_LINK)->setFocus();
            return;
        }
    }
    if (mode_ == SEVERAL_OBJECTS)
        ApplySeveral();
    else
        ApplyOne();
    QDialog::accept();
}

// Writes the filled-in fields to the holder and flags each of them, without comparing with old
// values. An empty edit sets no flag.
void CObjDialog::ApplySeveral() {
    CRectCom& h = *object_;
    const auto take = [this](int id, std::int32_t& field, std::uint32_t flag) {
        CUnitEdit* e = Edit(id);
        if (!e->isEnabled() || e->text().isEmpty())
            return;
        field = e->GetValue();
        changeFlags_ |= flag;
    };
    take(IDC_OBJ_ROTATION, h.rotation, OBJCHG_ROTATION);
    take(IDC_OBJ_LEFT, h.rect.left, OBJCHG_LEFT);
    take(IDC_OBJ_TOP, h.rect.top, OBJCHG_TOP);
    // In the holder, right and bottom carry the width and height themselves, not edges. A width of
    // 300 beside a left of 100 is stored as right = 300, not 400, so this rectangle must not be
    // read as a normal one.
    take(IDC_OBJ_WIDTH, h.rect.right, OBJCHG_WIDTH);
    take(IDC_OBJ_HEIGHT, h.rect.bottom, OBJCHG_HEIGHT);
    if (Control(IDC_OBJ_FONT)->isEnabled() && fontChanged_) {
        h.textColor = work_.textColor;
        h.font = work_.font;
        changeFlags_ |= OBJCHG_FONT;
    }
}

void CObjDialog::ApplyOne() {
    CRectCom& o = *object_;
    const auto stored = [](plat::Colour c, plat::Colour forDefault) { return c == plat::kClrDefault ? forDefault : c; };

    if (Control(IDC_OBJ_LINE_STYLE)->isEnabled() && !(work_.lineStyle == 0 && o.lineStyle == 0)) {
        // Only solid lines let the width be edited, and only an edited width was checked; a
        // dashed or empty line keeps the figure's width for when it is made solid again.
        const int width = Live(IDC_OBJ_LINE_WIDTH) ? Edit(IDC_OBJ_LINE_WIDTH)->GetValue() : o.lineWidth;
        const plat::Colour colour = Picker(IDC_OBJ_LINE_COLOR)->Color();
        if (work_.lineStyle != o.lineStyle || width != o.lineWidth || colour != o.lineColor) {
            o.lineStyle = work_.lineStyle;
            o.lineWidth = width;
            o.lineColor = stored(colour, 0);
            changeFlags_ |= OBJCHG_LINE;
        }
    }
    if (Control(IDC_OBJ_SHADOW_DIR)->isEnabled() && !(work_.shadowDir == 0 && o.shadowDir == 0)) {
        // The width is hidden, and so not checked, while there is no shadow.
        const int width = Live(IDC_OBJ_SHADOW_WIDTH) ? Edit(IDC_OBJ_SHADOW_WIDTH)->GetValue() : o.shadowWidth;
        const plat::Colour colour = Picker(IDC_OBJ_SHADOW_COLOR)->Color();
        if (work_.shadowDir != o.shadowDir || width != o.shadowWidth || colour != o.shadowColor) {
            o.shadowDir = work_.shadowDir;
            o.shadowWidth = width;
            o.shadowColor = stored(colour, DEFAULT_SHADOW_COLOR);
            changeFlags_ |= OBJCHG_SHADOW;
        }
    }
    if (Control(IDC_OBJ_FONT)->isEnabled() && (work_.textColor != o.textColor || !(work_.font == o.font))) {
        o.textColor = stored(work_.textColor, 0);
        o.font = work_.font;
        changeFlags_ |= OBJCHG_FONT;
    }
    if (Control(IDC_OBJ_HALIGN)->isEnabled() && Control(IDC_OBJ_VALIGN)->isEnabled() &&
        (work_.hAlign != o.hAlign || work_.vAlign != o.vAlign)) {
        o.hAlign = work_.hAlign;
        o.vAlign = work_.vAlign;
        changeFlags_ |= OBJCHG_ALIGN;
    }
    if (Control(IDC_OBJ_FILL_KIND)->isEnabled()) {
        const plat::Colour fill =
            (work_.fillKind == FILL_HATCH ? Picker(IDC_OBJ_PATTERN_COLOR) : Picker(IDC_OBJ_FILL_COLOR))->Color();
        const plat::Colour back = Picker(IDC_OBJ_HATCH_BACK)->Color();
        const int placementShown = Combo(IDC_OBJ_PLACEMENT)->currentIndex();
        const int placement = placementShown < 0 ? 0 : placementShown;
        bool changed = work_.fillKind != o.fillKind;
        if (!changed) {
            switch (work_.fillKind) {
                case FILL_COLOR: changed = fill != o.fillColor; break;
                case FILL_HATCH:
                    changed = fill != o.fillColor || back != o.hatchBack || work_.hatchIndex != o.hatchIndex;
                    break;
                case FILL_PICTURE: changed = placement != o.picPlacement || pendingPicture_.has_value(); break;
                default: break;
            }
        }
        if (changed) {
            o.gradDir = 0;
            o.fillKind = work_.fillKind;
            o.fillColor = stored(fill, 0xFFFFFF);
            o.hatchBack = stored(back, 0xFFFFFF);
            o.hatchIndex = work_.hatchIndex;
            o.picPlacement = placement;
            if (work_.fillKind == FILL_PICTURE) {
                // The bytes that passed the check when the file was chosen, not the file
                // again: it may have changed or gone since.
                if (pendingPicture_)
                    o.picture.SetFileBytes(*pendingPicture_);
            } else {
                o.picture.Clear();
            }
            changeFlags_ |= OBJCHG_FILL;
        }
    }
    if (Control(IDC_OBJ_ROTATION)->isEnabled()) {
        const int v = Edit(IDC_OBJ_ROTATION)->GetValue();
        if (v != o.rotation) {
            o.rotation = v;
            changeFlags_ |= OBJCHG_ROTATION;
        }
    }
    if (Control(IDC_OBJ_LEFT)->isEnabled()) {
        const int v = Edit(IDC_OBJ_LEFT)->GetValue();
        if (v != o.rect.left) {
            o.rect.right = plat::SaturateInt(std::int64_t{o.rect.right} + v - o.rect.left);
            o.rect.left = v;
            changeFlags_ |= OBJCHG_LEFT;
        }
    }
    if (Control(IDC_OBJ_TOP)->isEnabled()) {
        const int v = Edit(IDC_OBJ_TOP)->GetValue();
        if (v != o.rect.top) {
            o.rect.bottom = plat::SaturateInt(std::int64_t{o.rect.bottom} + v - o.rect.top);
            o.rect.top = v;
            changeFlags_ |= OBJCHG_TOP;
        }
    }
    if (Control(IDC_OBJ_WIDTH)->isEnabled()) {
        const int v = Edit(IDC_OBJ_WIDTH)->GetValue();
        if (v != o.rect.Width()) {
            o.rect.right = plat::SaturateInt(std::int64_t{o.rect.left} + v);
            changeFlags_ |= OBJCHG_WIDTH;
        }
    }
    if (Control(IDC_OBJ_HEIGHT)->isEnabled()) {
        const int v = Edit(IDC_OBJ_HEIGHT)->GetValue();
        if (v != o.rect.Height()) {
            o.rect.bottom = plat::SaturateInt(std::int64_t{o.rect.top} + v);
            changeFlags_ |= OBJCHG_HEIGHT;
        }
    }
    // The name is compared as the user saw it: a stored name that does not convert exactly
    // stays as it is unless the user typed another.
    const QString linkText = Combo(IDC_OBJ_LINK)->currentText();
    if (linkText != shownLinkName_) {
        if (const std::optional<std::string> gbk = plat::QStringToGbk(linkText); gbk && *gbk != o.linkName) {
            o.linkName = *gbk;
            changeFlags_ |= OBJCHG_NAME;
        }
    }
}
