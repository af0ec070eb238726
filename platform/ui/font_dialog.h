#pragma once
// The program's own font dialog: face, style, size, underline, strike-out and text colour,
// with a sample. It answers the font it was given with only what the user changed put in,
// so a font whose face or size this machine does not have comes back as it went in when
// the user only looked.

#include "platform/ui/prompts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace plat {

class ColorPickerButton;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(const FontChoice& initial, QWidget* parent = nullptr);

    // What the dialog shows now, as a change of the initial choice.
    FontChoice Choice() const;

    QComboBox* FaceBox() const { return face_; }
    QComboBox* StyleBox() const { return style_; }
    QComboBox* SizeBox() const { return size_; }
    QCheckBox* UnderlineBox() const { return underline_; }
    QCheckBox* StrikeOutBox() const { return strikeOut_; }
    ColorPickerButton* ColorButton() const { return color_; }

    // Point sizes shown for pixel heights at 96 dpi, and back.
    static int PixelsToPoints(int pixels);
    static int PointsToPixels(int points);

private:
    void UpdateSample();

    FontChoice initial_;
    QString initialFace_;
    int initialStyle_;
    QString initialSize_;
    QComboBox* face_;
    QComboBox* style_;
    QComboBox* size_;
    QCheckBox* underline_;
    QCheckBox* strikeOut_;
    ColorPickerButton* color_;
    QLabel* sample_;
};

}  // namespace plat
