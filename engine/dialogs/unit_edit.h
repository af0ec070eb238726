#pragma once
// The edit of the property dialog that shows a length, an angle or a line width kept in
// tenths, followed by its unit ("12.5 毫米", "90°", "0.5磅"), and reads the number back from
// whatever the user typed.

#include <QLineEdit>
#include <QString>

class CUnitEdit : public QLineEdit {
    Q_OBJECT
public:
    // The unit shown when none is given; note the leading blank.
    static const QString& DefaultUnit();

    explicit CUnitEdit(QWidget* parent = nullptr);

    // Shows value (tenths) with unit, or DefaultUnit() for a null unit. The text is replaced
    // only when it differs, and then all of it is selected.
    void SetValue(int value, const QString* unit = nullptr);
    void SetValue(int value, const QString& unit) { SetValue(value, &unit); }
    // The number at the start of the text in tenths: "-", digits, and at most one decimal
    // digit after a point; everything after it is ignored. No number gives 0. A digit string
    // too long for an int saturates, so a range check rejects it instead of seeing a wrapped
    // small value.
    int GetValue() const;

    // The number grammar on its own.
    static int ParseTenths(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowSelection(bool on);

    bool focusedByPress_ = false;
};
