/*
 * Lets the user choose a line end from two painted lists, one for its kind and one for its size.
 * RunLineEndDialog builds the dialog from a style, runs it and writes the style back only after
 * OK. The chosen kind is kept in kind_ and also given to the size list as its user value, so the
 * size samples show that kind; the steps are read from the size list only in accept().
 */
#include "engine/dialogs/line_end_dialog.h"

#include "engine/drawing/decorations.h"
#include "engine/drawing/geometry.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompts.h"
#include "platform/ui/window_place.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A square-ended solid line 0.5 mm wide across the left two thirds of the item, with the
// decoration at its right end.
void DrawSample(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int kind, int lengthStep, int widthStep) {
    // The logical mapping set next is undone by RestoreDC at the end, so the caller's context is
    // left in device pixels.
    dc.SaveDC();
    SetupLogicalMapping(dc);
    const int y = rect.top + (rect.bottom - rect.top) / 2;
    // The ends are chosen in pixels and converted once the mapping is in place. An item from 0 to
    // 90 gets a line from 0 to 60, which leaves the last third free for the decoration.
    const plat::Point from = dc.DPtoLP(plat::Point{rect.left, y});
    const plat::Point to = dc.DPtoLP(plat::Point{rect.right - (rect.right - rect.left) / 3, y});
    DrawDecoratedLine(dc, from, to, 2, 5, kind, lengthStep, widthStep, DECO_NONE, 1, 1, colour);
    dc.RestoreDC(-1);
}

// Only steps a line can hold name a size item; anything else leaves the list without one.
bool ValidStep(int step) { return step >= 1 && step <= 3; }

}  // namespace

// The item's index is the kind itself, shown with both steps at 1.
void CRichLineDialog::DrawKindSample(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int index, int) {
    DrawSample(dc, colour, rect, index, 1, 1);
}

// Here user is the kind and the index holds both steps, length running fastest: index 5 gives
// length 5 % 3 + 1 = 3 and width 5 / 3 + 1 = 2. accept() splits it the same way and the
// constructor reverses it, so the three have to agree.
void CRichLineDialog::DrawSizeSample(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int index, int user) {
    DrawSample(dc, colour, rect, user, index % 3 + 1, index / 3 + 1);
}

CRichLineDialog::CRichLineDialog(int kind, int lengthStep, int widthStep, std::optional<QPoint> screenPoint,
                                 QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      screenPoint_(screenPoint),
      kind_(kind),
      lengthStep_(lengthStep),
      widthStep_(widthStep) {
    setObjectName(QStringLiteral("quadrel_IDD_RICHLINE_DIALOG"));
    setWindowTitle(QString::fromUtf8("线条端点设定:"));
    setFont(plat::DialogFont());
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    setFixedSize(du.Size(206, 84));

    auto* kindLabel = new QLabel(QString::fromUtf8("端点类型:"), this);
    kindLabel->setGeometry(du.Rect(7, 12, 44, 10));
    kindList_ = new CCallbackComboBox(this);
    kindList_->setObjectName(QStringLiteral("combo143"));
    kindList_->setGeometry(du.Rect(52, 8, 90, 17));
    auto* sizeLabel = new QLabel(QString::fromUtf8("端点尺寸:"), this);
    sizeLabel->setGeometry(du.Rect(7, 45, 44, 10));
    sizeList_ = new CCallbackComboBox(this);
    sizeList_->setObjectName(QStringLiteral("combo142"));
    sizeList_->setGeometry(du.Rect(52, 38, 90, 25));
    auto* ok = new QPushButton(QString::fromUtf8("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(du.Rect(150, 8, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setGeometry(du.Rect(150, 27, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CRichLineDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CRichLineDialog::reject);

    // Setup comes before any setCurrentIndex, as the lists are empty until then. Base 0 takes the
    // kind items' height from the font; base 30 makes the size items 34 pixels high.
    kindList_->Setup(&CRichLineDialog::DrawKindSample, kKindItems, 0);
    sizeList_->Setup(&CRichLineDialog::DrawSizeSample, kSizeItems, 30);
    sizeList_->SetUserValue(kind_);
    sizeList_->setEnabled(kind_ != 0);
    // A kind outside the list selects nothing, but kind_ keeps it, so OK without a new choice
    // returns it unchanged.
    kindList_->setCurrentIndex(kind_ >= 0 && kind_ < kKindItems ? kind_ : -1);
    // Length step 2 and width step 3 select item 1 + 2 * 3 = 7.
    if (kind_ != 0 && ValidStep(lengthStep_) && ValidStep(widthStep_))
        sizeList_->setCurrentIndex((lengthStep_ - 1) + (widthStep_ - 1) * 3);
    else
        sizeList_->setCurrentIndex(-1);
    // activated comes from the user's choices only, so the selections made above do not trigger
    // OnKindChosen and reset the size.
    connect(kindList_, &QComboBox::activated, this, [this](int) { OnKindChosen(); });

    if (screenPoint_)
        plat::MoveWindowOnScreen(this, *screenPoint_);
}

void CRichLineDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The frame is known only once the window is shown: place the outer corner again.
    if (screenPoint_)
        plat::MoveWindowOnScreen(this, *screenPoint_);
}

int CRichLineDialog::DoModal() { return plat::CurrentPrompts().RunDialog(*this); }

void CRichLineDialog::OnKindChosen() {
    const int index = kindList_->currentIndex();
    if (index < 0)
        return;
    kind_ = index;
    sizeList_->SetUserValue(kind_);
    sizeList_->setEnabled(kind_ != 0);
    // A newly chosen kind starts at item 0, both steps 1; kind 0 has no size, so its list is
    // disabled and shows none.
    sizeList_->setCurrentIndex(kind_ != 0 ? 0 : -1);
    sizeList_->update();
}

void CRichLineDialog::accept() {
    if (kind_ != 0) {
        const int i = sizeList_->currentIndex();
        // Without a selected size the steps that came in stay as they are, so values outside 1 to
        // 3 are not replaced by a guess.
        if (i >= 0) {
            lengthStep_ = i % 3 + 1;
            widthStep_ = i / 3 + 1;
        }
    } else {
        // Kind 0 always leaves with both steps at 1, whatever they were before.
        lengthStep_ = 1;
        widthStep_ = 1;
    }
    QDialog::accept();
}

bool RunLineEndDialog(LineEndStyle& style, std::optional<CPoint> screenPoint) {
    std::optional<QPoint> at;
    if (screenPoint)
        at = QPoint(screenPoint->x, screenPoint->y);
    CRichLineDialog dialog(style.kind, style.lengthStep, style.widthStep, at);
    // Cancelling or closing the window returns here, with the caller's style untouched.
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // The steps are 1..3 and the kinds 0..11 unless they came in otherwise and were kept.
    style = {static_cast<std::uint8_t>(dialog.Kind()), static_cast<std::uint8_t>(dialog.LengthStep()),
             static_cast<std::uint8_t>(dialog.WidthStep())};
    return true;
}

// Only the function's address is handed over; a dialog is built anew each time it is called.
void InstallLineEndDialog() { SetLineEndDialog(&RunLineEndDialog); }
