#include "engine/dialogs/unit_edit.h"

#include "engine/drawing/shapes.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>

const QString& CUnitEdit::DefaultUnit() {
    static const QString unit = QString::fromUtf8(" 毫米");
    return unit;
}

CUnitEdit::CUnitEdit(QWidget* parent) : QLineEdit(parent) { ShowSelection(false); }

void CUnitEdit::ShowSelection(bool on) {
    // A field that is not being edited keeps its selection but does not show it, so a
    // dialog full of freshly set values does not look all highlighted.
    QPalette p = palette();
    const QPalette standard = parentWidget() ? parentWidget()->palette() : QPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Highlight, on ? standard.color(g, QPalette::Highlight) : standard.color(g, QPalette::Base));
        p.setColor(g, QPalette::HighlightedText,
                   on ? standard.color(g, QPalette::HighlightedText) : standard.color(g, QPalette::Text));
    }
    setPalette(p);
}

void CUnitEdit::focusOutEvent(QFocusEvent* event) {
    ShowSelection(false);
    QLineEdit::focusOutEvent(event);
}

void CUnitEdit::SetValue(int value, const QString* unit) {
    std::string number;
    FormatTenths(value, number);
    const QString text = QString::fromLatin1(number.c_str()) + (unit ? *unit : DefaultUnit());
    if (text == this->text())
        return;
    setText(text);
    selectAll();
}

int CUnitEdit::GetValue() const { return ParseTenths(text()); }

int CUnitEdit::ParseTenths(const QString& text) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
    const auto digit = [&](qsizetype i) -> int {
        if (i >= text.size())
            return -1;
        const char16_t c = text[i].unicode();
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    };
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    std::int64_t whole = 0;
    for (int d; (d = digit(i)) >= 0; ++i)
        whole = whole > kLimit ? whole : whole * 10 + d;
    std::int64_t tenths = 0;
    if (i < text.size() && text[i] == QLatin1Char('.') && digit(i + 1) >= 0)
        tenths = digit(i + 1);
    // The smallest int has one more unit than the largest, so every value this edit shows
    // reads back as itself.
    const std::int64_t v = std::min(whole * 10 + tenths, negative ? kLimit + 1 : kLimit);
    return static_cast<int>(negative ? -v : v);
}

void CUnitEdit::focusInEvent(QFocusEvent* event) {
    // Qt hands the focus over before the press arrives, so the press has to learn from here
    // that the field was not being edited before it.
    focusedByPress_ = event->reason() == Qt::MouseFocusReason;
    ShowSelection(true);
    QLineEdit::focusInEvent(event);
}

void CUnitEdit::mousePressEvent(QMouseEvent* event) {
    const bool hadFocus = hasFocus() && !focusedByPress_;
    focusedByPress_ = false;
    QLineEdit::mousePressEvent(event);
    // A click into a field that was not being edited picks the whole value, so typing
    // replaces it.
    if (!hadFocus)
        selectAll();
}
