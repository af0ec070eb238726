#pragma once
// Keyboard input for widgets on the offscreen platform, delivered through the application
// so that unhandled keys travel up to the parent as real ones do.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testinput {

inline void PressKey(QWidget* w, int key, const QString& text = QString(),
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

// One key press per character; letters and digits carry their key code, anything else
// travels as text alone.
inline void TypeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        int key = Qt::Key_unknown;
        if (ch.isLetterOrNumber() && ch.unicode() < 0x80)
            key = ch.toUpper().unicode();
        else if (ch == QLatin1Char(' '))
            key = Qt::Key_Space;
        PressKey(w, key, QString(ch));
    }
}

inline void PressEnter(QWidget* w) { PressKey(w, Qt::Key_Return, QStringLiteral("\r")); }
inline void PressEscape(QWidget* w) { PressKey(w, Qt::Key_Escape, QStringLiteral("\x1b")); }

}  // namespace testinput
