/*
 * Overwrites an X11 window's title properties with empty ones while its Qt title is empty, and
 * reads back the title the X server holds. An event filter owned by the window repeats the
 * clearing on the events that can bring a title back, and both directions borrow Qt's own
 * connection. Without that connection, clearing does nothing and reading gives no value.
 */
#include "platform/ui/window_title.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if defined(OSTRAND_HAVE_XCB)
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace plat {

namespace {

#if defined(OSTRAND_HAVE_XCB) && QT_CONFIG(xcb)
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 lets the server create a name it does not know yet, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Both names a window manager may read, _NET_WM_NAME first, made empty.
void ClearNativeTitle(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    // winId() would create a native window where none exists, so the created flag is tested first.
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // xcb buffers requests and nothing here waits for a reply to the changes, so without the flush
    // they could sit unsent.
    xcb_flush(c);
}
#else
void ClearNativeTitle(QWidget*) {}
#endif

// Qt writes the application's name into the native window when the window is made and each
// time its title is set; this comes after it on both occasions.
class EmptyTitleKeeper : public QObject {
public:
    explicit EmptyTitleKeeper(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::WinIdChange:
            case QEvent::WindowTitleChange:
                if (window_->windowTitle().isEmpty())
                    ClearNativeTitle(window_);
                break;
            default: break;
            }
        }
        // The event is only observed; true would keep it from the window.
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

void KeepEmptyTitleEmpty(QWidget* window) {
    if (!window || window->findChild<EmptyTitleKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new EmptyTitleKeeper(window));
    // A window already on screen may get none of the filtered events soon, so it is cleared at
    // once.
    if (window->windowTitle().isEmpty())
        ClearNativeTitle(window);
}

std::optional<QString> WindowSystemTitle(QWidget* window) {
#if defined(OSTRAND_HAVE_XCB) && QT_CONFIG(xcb)
    xcb_connection_t* c = X11Connection();
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    if (netWmName == XCB_ATOM_NONE)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The length counts 32-bit units, so 4096 reads at most 16384 bytes. A window without the
    // property still gets a reply, of length 0, and so yields an empty title rather than none.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (!reply)
        return std::nullopt;
    const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace plat
