/*
 * Builds the settings dialog at fixed pixel positions and carries values between its controls and
 * the canvas. The constructor creates the controls and then fills them through OnSettingsCreated;
 * nothing reaches the canvas until 确定. OnSettingsOk sets the canvas first, because
 * WriteSettingsFile takes five of its six values from there, and then reads the written file back
 * through ApplySettingsFile, so canvas and file agree. The dialog holds a reference to the canvas,
 * which must outlive it.
 */
#include "designer/settings_dialog.h"

#include "designer/settings_file.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/prompts.h"
#include "platform/ui/window_title.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ds {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// An item's position is the border number handed to the canvas, 0 for 无边框 up to 5 for 单线边框式, so
// reordering the names would change what stored settings mean.
const char* const kBorderNames[] = {"无边框", "凹入式", "凸出式", "浅凹入式", "镜框式", "单线边框式"};
const char* const kZoomItems[] = {"20", "30", "50", "70", "80", "90", "100"};
// Index 6 is the last item of kZoomItems, "100"; it has to follow when the list changes.
constexpr int kZoomDefaultItem = 6;

QLabel* Label(QWidget* parent, const char* text, const QRect& at) {
    auto* l = new QLabel(U(text), parent);
    l->setGeometry(at);
    return l;
}

}  // namespace

SettingsDialog::SettingsDialog(rt::FigureWindow& canvas, const QString& programDir, QWidget* parent)
    : QDialog(parent), canvas_(canvas), programDir_(programDir) {
    // No caption, and the window system is to show none, not the program's name.
    setWindowTitle(QString());
    plat::KeepEmptyTitleEmpty(this);
    setFixedSize(232, 345);

    Label(this, "背景颜色", QRect(16, 16, 64, 16));
    colorPicker_ = new plat::ColorPickerButton(this);
    colorPicker_->setGeometry(96, 11, 104, 24);

    Label(this, "边框", QRect(19, 40, 56, 16));
    borderBox_ = new QComboBox(this);
    borderBox_->setEditable(false);
    for (const char* n : kBorderNames) borderBox_->addItem(U(n));
    borderBox_->setGeometry(96, 38, 104, 20);

    Label(this, "显示比例( ％)", QRect(16, 66, 80, 16));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setEditable(true);
    for (const char* z : kZoomItems) zoomBox_->addItem(U(z));
    zoomBox_->setGeometry(97, 62, 104, 20);

    FlagGroup(QRect(9, 144, 208, 35), "允许滚动", &scrollOn_, &scrollOff_);
    FlagGroup(QRect(8, 180, 208, 35), "允许编辑文本", &editOn_, &editOff_);
    FlagGroup(QRect(8, 214, 208, 35), "允许右键菜单", &popupOn_, &popupOff_);

    ok_ = new QPushButton(U("确定"), this);
    ok_->setGeometry(16, 264, 80, 32);
    ok_->setDefault(true);
    cancel_ = new QPushButton(U("取消"), this);
    cancel_->setGeometry(136, 264, 80, 32);
    connect(ok_, &QPushButton::clicked, this, [this] { OnSettingsOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnSettingsCancel(); });

    // Comes last because it writes through the control pointers, which are null until the lines
    // above have set them.
    OnSettingsCreated();
}

// Fills *on and *off, the addresses of the dialog's own members, before it uses them. The box
// belongs to the dialog and the buttons to the box, so Qt's parent ownership deletes them all.
QGroupBox* SettingsDialog::FlagGroup(const QRect& at, const char* label, QRadioButton** on, QRadioButton** off) {
    auto* box = new QGroupBox(this);
    box->setGeometry(at);
    Label(box, label, QRect(8, 8, 80, 24));
    *on = new QRadioButton(U("真 "), box);
    (*on)->setGeometry(88, 8, 48, 24);
    *off = new QRadioButton(U("假"), box);
    (*off)->setGeometry(145, 8, 48, 24);
    // A button group is exclusive by default: checking one button clears the other, which lets
    // OnSettingsOk read only the 真 button of each pair.
    auto* group = new QButtonGroup(box);
    group->addButton(*on);
    group->addButton(*off);
    (*on)->setChecked(true);
    return box;
}

void SettingsDialog::OnSettingsCreated() {
    colorPicker_->SetColor(canvas_.BackColor());
    const std::int32_t border = canvas_.Border();
    // A border the list does not name leaves no item chosen; 确定 then keeps it.
    borderBox_->setCurrentIndex(border >= 0 && border < borderBox_->count() ? border : -1);
    zoomBox_->setCurrentIndex(kZoomDefaultItem);
    // The groups show what the canvas does now, so 确定 without changes changes nothing.
    (canvas_.AllowScroll() ? scrollOn_ : scrollOff_)->setChecked(true);
    (canvas_.AllowTextEdit() ? editOn_ : editOff_)->setChecked(true);
    (canvas_.AllowPopupMenu() ? popupOn_ : popupOff_)->setChecked(true);
}

void SettingsDialog::OnSettingsOk() {
    // Kept in a local because the file gets the dialog's colour directly, not the canvas's.
    const plat::ColorRef color = colorPicker_->Color();
    canvas_.SetBackColor(color);
    if (borderBox_->currentIndex() >= 0)
        canvas_.SetBorder(borderBox_->currentIndex());
    canvas_.SetAllowScroll(scrollOn_->isChecked());
    // A text that is no number gives 0, which the canvas ignores.
    canvas_.SetDisplayScale(IniNumber(zoomBox_->currentText()));
    canvas_.SetAllowTextEdit(editOn_->isChecked());
    canvas_.SetAllowPopupMenu(popupOn_->isChecked());
    // The outcome itself is the condition and stays in scope in the else branch, where its error
    // text is used.
    if (const plat::WriteOutcome written = WriteSettingsFile(canvas_, color, programDir_)) {
        ApplySettingsFile(canvas_, programDir_);
    } else {
        // The canvas already holds the dialog's values; reading back a file that was not
        // written would replace them with whatever it holds.
        plat::MessageRequest m;
        m.caption = U(plat::kCaptionInformation);
        m.text = U(kSettingsWriteFailed) + QDir::toNativeSeparators(SettingsFilePath(programDir_));
        if (!written.error.isEmpty())
            m.text += QLatin1Char('\n') + written.error;
        m.icon = plat::MessageIcon::Error;
        plat::CurrentPrompts().Message(m, this);
    }
    // Closes after a failed write too; the settings then hold on the canvas but not in the file.
    accept();
}

void SettingsDialog::OnSettingsCancel() { reject(); }

// The dialog lives on the stack, so RunDialog has to return only after it has closed.
void OpenSettingsDialog(rt::FigureWindow& canvas, const QString& programDir) {
    SettingsDialog dialog(canvas, programDir);
    plat::CurrentPrompts().RunDialog(dialog);
}

}  // namespace ds
