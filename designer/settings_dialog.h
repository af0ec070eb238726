#pragma once
// The small modal dialog of 配置 > 图形配置: the six canvas settings, applied to the document
// canvas and stored in "efl.ini" by 确定, left alone by 取消.

#include "runtime/figure_window.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace plat {
class ColorPickerButton;
}

namespace ds {

inline constexpr char kSettingsWriteFailed[] = "设置无法写入文件：";

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The controls are built and filled from the canvas (OnSettingsCreated) here.
    SettingsDialog(rt::FigureWindow& canvas, const QString& programDir, QWidget* parent = nullptr);

    void OnSettingsCreated();
    void OnSettingsOk();
    void OnSettingsCancel();

    plat::ColorPickerButton* colorPicker() const { return colorPicker_; }
    QComboBox* borderBox() const { return borderBox_; }
    QComboBox* zoomBox() const { return zoomBox_; }
    // The 真 and 假 buttons of the scrolling, text editing and popup menu groups.
    QRadioButton* scrollOn() const { return scrollOn_; }
    QRadioButton* scrollOff() const { return scrollOff_; }
    QRadioButton* editOn() const { return editOn_; }
    QRadioButton* editOff() const { return editOff_; }
    QRadioButton* popupOn() const { return popupOn_; }
    QRadioButton* popupOff() const { return popupOff_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QGroupBox* FlagGroup(const QRect& at, const char* label, QRadioButton** on, QRadioButton** off);

    rt::FigureWindow& canvas_;
    QString programDir_;
    plat::ColorPickerButton* colorPicker_ = nullptr;
    QComboBox* borderBox_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QRadioButton* scrollOn_ = nullptr;
    QRadioButton* scrollOff_ = nullptr;
    QRadioButton* editOn_ = nullptr;
    QRadioButton* editOff_ = nullptr;
    QRadioButton* popupOn_ = nullptr;
    QRadioButton* popupOff_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// OnSettingsMenu's work: the dialog built afresh and run modally through the prompts.
void OpenSettingsDialog(rt::FigureWindow& canvas, const QString& programDir);

}  // namespace ds
