#pragma once
// Which widget holds the mouse capture. Drags and capturing figures need to know whether they
// still own the mouse and to hear at once when they lose it: the losing widget receives a
// CaptureChangedEvent (sent, not posted) whenever the capture goes to another widget or is
// released, also when the application stops being the active one. A destroyed holder simply
// drops the capture.
//
// Qt already routes the pointer to the pressed widget while a button is down; this registry
// adds the ownership and the loss notification on top of that.

#include <QEvent>

class QWidget;

namespace plat {

class CaptureChangedEvent : public QEvent {
public:
    explicit CaptureChangedEvent(QWidget* newHolder) : QEvent(EventType()), newHolder_(newHolder) {}
    static QEvent::Type EventType();
    // The widget that took the capture, or nullptr when it was released.
    QWidget* newHolder() const { return newHolder_; }

private:
    QWidget* newHolder_;
};

// Gives w the capture and returns the previous holder (which is told of its loss).
QWidget* SetMouseCapture(QWidget* w);
// Releases whatever holds the capture; false when nothing did.
bool ReleaseMouseCapture();
QWidget* MouseCaptureHolder();
inline bool HasMouseCapture(const QWidget* w) { return w && MouseCaptureHolder() == w; }

}  // namespace plat
