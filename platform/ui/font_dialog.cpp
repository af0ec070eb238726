/*
 * Lays out the font dialog and turns the state of its controls back into a font and colour. The
 * constructor records the face, style and size as first shown, fills the controls with them, and
 * only then connects their change signals. Choice starts from the initial font and writes just the
 * properties whose control differs from that record. UpdateSample runs on every such signal and
 * shows what Choice would answer at that moment.
 */
#include "platform/ui/font_dialog.h"

#include "platform/ui/color_picker.h"
#include "platform/ui/dialog_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace plat {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Style items: regular, italic, bold, bold italic.
int StyleOf(const QFont& f) { return (f.italic() ? 1 : 0) + (f.weight() >= QFont::Bold ? 2 : 0); }

// A font sized in pixels reports -1 as its point size, so pixels are tried first. With no usable
// size the text is empty.
QString SizeText(const QFont& f) {
    const int points = f.pixelSize() > 0 ? FontDialog::PixelsToPoints(f.pixelSize()) : f.pointSize();
    return points > 0 ? QString::number(points) : QString();
}

}  // namespace

// Adding half the divisor rounds to the nearest whole point: 12 pixels give 912 / 96 = 9. The way
// back is not always exact: 14 pixels show as 11 points, and 11 points give 15 pixels. Choice
// therefore converts only a size the user has changed.
int FontDialog::PixelsToPoints(int pixels) { return (pixels * 72 + 48) / 96; }
int FontDialog::PointsToPixels(int points) { return (points * 96 + 36) / 72; }

FontDialog::FontDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      initial_(initial) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(U("字体"));
    // Set before the controls are made; as children they inherit it, and the dialog units below
    // are measured for this font.
    setFont(DialogFont());
    const DialogUnits du = DialogUnits::Standard();
    setFixedSize(du.Size(252, 134));

    auto* faceLabel = new QLabel(U("字体(&F):"), this);
    faceLabel->setGeometry(du.Rect(7, 7, 98, 9));
    face_ = new QComboBox(this);
    face_->setObjectName(QStringLiteral("face"));
    // Editable, so that a face missing from this machine's list can still be shown and kept.
    face_->setEditable(true);
    face_->addItems(QFontDatabase::families());
    face_->setGeometry(du.Rect(7, 17, 98, 14));
    faceLabel->setBuddy(face_);

    auto* styleLabel = new QLabel(U("字形(&Y):"), this);
    styleLabel->setGeometry(du.Rect(112, 7, 64, 9));
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("style"));
    // The order is fixed by StyleOf and Choice, which use the index as bits: 1 for italic, 2 for
    // bold, so 3 is bold italic.
    style_->addItems({U("常规"), U("倾斜"), U("粗体"), U("粗偏斜")});
    style_->setGeometry(du.Rect(112, 17, 64, 14));
    styleLabel->setBuddy(style_);

    auto* sizeLabel = new QLabel(U("大小(&S):"), this);
    sizeLabel->setGeometry(du.Rect(183, 7, 62, 9));
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("size"));
    size_->setEditable(true);
    for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size_->addItem(QString::number(pt));
    size_->setGeometry(du.Rect(183, 17, 62, 14));
    sizeLabel->setBuddy(size_);

    auto* effects = new QGroupBox(U("效果"), this);
    // Controls inside a group box are placed relative to that box, so (6, 14) in this one is (13,
    // 52) in the dialog.
    effects->setGeometry(du.Rect(7, 38, 98, 70));
    strikeOut_ = new QCheckBox(U("删除线(&K)"), effects);
    strikeOut_->setGeometry(du.Rect(6, 14, 86, 12));
    underline_ = new QCheckBox(U("下划线(&U)"), effects);
    underline_->setGeometry(du.Rect(6, 29, 86, 12));
    auto* colorLabel = new QLabel(U("颜色(&C):"), effects);
    colorLabel->setGeometry(du.Rect(6, 48, 40, 10));
    color_ = new ColorPickerButton(effects);
    color_->setGeometry(du.Rect(48, 46, 44, 14));
    colorLabel->setBuddy(color_);

    auto* sampleBox = new QGroupBox(U("示例"), this);
    sampleBox->setGeometry(du.Rect(112, 38, 133, 70));
    sample_ = new QLabel(sampleBox);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setGeometry(du.Rect(4, 10, 125, 56));

    auto* ok = new QPushButton(U("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.Rect(140, 114, 50, 14));
    auto* cancel = new QPushButton(U("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(du.Rect(195, 114, 50, 14));
    // Neither button alters the controls, and Choice() reads them either way. After a cancel it
    // still gives the edited state, so a caller must look at the dialog's result first.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // These are the values as displayed, not as stored in the font. Choice must compare like with
    // like, or rounding in the size text would count as a change.
    initialFace_ = initial.font.family();
    initialStyle_ = StyleOf(initial.font);
    initialSize_ = SizeText(initial.font);
    face_->setEditText(initialFace_);
    style_->setCurrentIndex(initialStyle_);
    size_->setEditText(initialSize_);
    underline_->setChecked(initial.font.underline());
    strikeOut_->setChecked(initial.font.strikeOut());
    color_->SetColor(initial.color);

    // Connected only after the controls are filled, so the sample is not rebuilt for each initial
    // value; the single call at the end draws it.
    connect(face_, &QComboBox::currentTextChanged, this, &FontDialog::UpdateSample);
    connect(style_, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
    connect(size_, &QComboBox::currentTextChanged, this, &FontDialog::UpdateSample);
    connect(underline_, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
    connect(strikeOut_, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
    connect(color_, &ColorPickerButton::colorChosen, this, &FontDialog::UpdateSample);
    UpdateSample();
}

FontChoice FontDialog::Choice() const {
    FontChoice c = initial_;
    QFont& f = c.font;
    if (face_->currentText() != initialFace_)
        f.setFamily(face_->currentText());
    // An index of -1 means no style is selected and changes nothing. A weight between normal and
    // bold is shown as regular, and it survives as long as the style is left alone.
    if (style_->currentIndex() >= 0 && style_->currentIndex() != initialStyle_) {
        f.setItalic(style_->currentIndex() & 1);
        f.setWeight(style_->currentIndex() & 2 ? QFont::Bold : QFont::Normal);
    }
    if (size_->currentText() != initialSize_) {
        bool ok = false;
        const int points = size_->currentText().trimmed().toInt(&ok);
        // Text that is no number, or one outside 1 to 1638, keeps the initial size, so half-typed
        // input does no harm. A valid 12 becomes 1188 / 72 = 16 pixels.
        if (ok && points > 0 && points <= 1638)
            f.setPixelSize(PointsToPixels(points));
    }
    if (underline_->isChecked() != initial_.font.underline())
        f.setUnderline(underline_->isChecked());
    if (strikeOut_->isChecked() != initial_.font.strikeOut())
        f.setStrikeOut(strikeOut_->isChecked());
    // Needs no comparison: the button was given the initial colour and hands it back, apart from a
    // top byte that SetColor clears.
    c.color = color_->Color();
    return c;
}

void FontDialog::UpdateSample() {
    const FontChoice c = Choice();
    sample_->setFont(c.font);
    QPalette p = sample_->palette();
    // The default marker has no colour of its own, so the sample takes the dialog's normal text
    // colour for it.
    p.setColor(QPalette::WindowText, c.color == kClrDefault ? palette().color(QPalette::WindowText) : ToQColor(c.color));
    sample_->setPalette(p);
    sample_->setText(U("AaBbYy中文"));
}

}  // namespace plat
