#include "platform/ui/mouse_capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace plat {
namespace {

QPointer<QWidget>& Holder() {
    static QPointer<QWidget> holder;
    return holder;
}

// Hands the capture to next and tells the old holder. The registry is updated first, so a
// handler that asks who holds the capture, or takes it back, sees the new state.
QWidget* Transfer(QWidget* next) {
    static bool watchingState = false;
    if (!watchingState && qGuiApp) {
        watchingState = true;
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState s) {
            if (s != Qt::ApplicationActive)
                ReleaseMouseCapture();
        });
    }
    QWidget* previous = Holder().data();
    if (previous == next)
        return previous;
    Holder() = next;
    if (previous) {
        CaptureChangedEvent e(next);
        QCoreApplication::sendEvent(previous, &e);
    }
    return previous;
}

}  // namespace

QEvent::Type CaptureChangedEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QWidget* SetMouseCapture(QWidget* w) { return Transfer(w); }

bool ReleaseMouseCapture() {
    if (!Holder())
        return false;
    Transfer(nullptr);
    return true;
}

QWidget* MouseCaptureHolder() { return Holder().data(); }

}  // namespace plat
