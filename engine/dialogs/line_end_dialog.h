#pragma once
// The small dialog that picks the decoration of one end of a line: its kind (arrowhead,
// diamond, circle ...) and its size, one of nine length and width step pairs. Both lists
// paint samples of the decorated line.

#include "engine/dialogs/callback_combo.h"
#include "engine/objects/richline.h"

#include <QDialog>
#include <QPoint>
#include <optional>

class CRichLineDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKindItems = 12;
    static constexpr int kSizeItems = 9;

    // screenPoint: where the dialog's top-left corner goes (then kept on the screen).
    CRichLineDialog(int kind, int lengthStep, int widthStep, std::optional<QPoint> screenPoint = std::nullopt,
                    QWidget* parent = nullptr);

    // Runs modally through the current prompts; 1 for OK.
    int DoModal();

    // The results after OK (before it: the values the dialog was opened with).
    int Kind() const { return kind_; }
    int LengthStep() const { return lengthStep_; }
    int WidthStep() const { return widthStep_; }

    CCallbackComboBox* KindList() const { return kindList_; }
    CCallbackComboBox* SizeList() const { return sizeList_; }

    // A kind confirmed in the kind list (the user's choice of the list's current item).
    void OnKindChosen();
    void accept() override;

    // The painters of the two lists' items.
    static void DrawKindSample(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int index, int user);
    static void DrawSizeSample(plat::Dc& dc, plat::Colour colour, const plat::Rect& rect, int index, int user);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CCallbackComboBox* kindList_;
    CCallbackComboBox* sizeList_;
    std::optional<QPoint> screenPoint_;
    int kind_;
    int lengthStep_;
    int widthStep_;
};

// The line's seam: opens the dialog on one end's decoration and writes the choice into
// style on OK (true); Cancel leaves style alone.
bool RunLineEndDialog(LineEndStyle& style, std::optional<CPoint> screenPoint);
// Fills the line figures' seam with RunLineEndDialog, as the unit does when it starts.
void InstallLineEndDialog();
