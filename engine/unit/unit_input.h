#pragma once
// Which window input travels from a unit's inner widgets to the unit and on to the runtime's
// standard events: both sides of the unit boundary decide with this one rule.

#include <QEvent>

inline bool IsForwardedUnitInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
