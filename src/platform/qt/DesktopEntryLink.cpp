/*
 * Publishes the desktop entry's id, through Qt for the application and, on X11, as a property on
 * its top-level windows. The entry function first writes the property on windows that already have
 * a native handle, then leaves a filter on the application object to do the same for later ones.
 * Both paths end in the same setter and share its cached atoms.
 */
#include "platform/qt/DesktopEntryLink.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Watches the application's events for native windows being made: a top-level one gets the
// property before it is first mapped, so a window manager reads it as it takes the window.
class DesktopFileProperty : public QObject {
public:
    DesktopFileProperty(xcb_connection_t* connection, QByteArray desktopId)
        : connection_(connection), desktopId_(std::move(desktopId)) {}

    void Set(const QWindow& window) {
        // An atom that could not be interned stays XCB_ATOM_NONE, so this window is skipped and
        // the next one asks again.
        if (atom_ == XCB_ATOM_NONE) atom_ = Atom("_KDE_NET_WM_DESKTOP_FILE");
        if (utf8_ == XCB_ATOM_NONE) utf8_ = Atom("UTF8_STRING");
        if (atom_ == XCB_ATOM_NONE || utf8_ == XCB_ATOM_NONE) return;
        // The length counts 8-bit units without a terminator: "org.app" gives 7. Replace mode
        // makes a repeated write harmless.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom_, utf8_,
                            8, static_cast<std::uint32_t>(desktopId_.size()), desktopId_.constData());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::PlatformSurface) return false;
        // The same event type also announces a surface about to be destroyed, when there is
        // nothing to set.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && window->isTopLevel() && window->type() != Qt::ForeignWindow) Set(*window);
        // False lets the event go on to the window.
        return false;
    }

private:
    // Interned once, with one round trip, at the first window.
    xcb_atom_t Atom(const char* name) {
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        if (reply == nullptr) return XCB_ATOM_NONE;
        const xcb_atom_t atom = reply->atom;
        // xcb allocates the reply with malloc and leaves it to the caller.
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    QByteArray desktopId_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
};

}  // namespace

void LinkWindowsToDesktopEntry(const std::string& desktopId) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopId));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    // Lives as long as the application, which owns it.
    auto* property = new DesktopFileProperty(x11->connection(), QByteArray::fromStdString(desktopId));
    property->setParent(qGuiApp);
    // These windows' creation events are already past. Those without a handle are left to the
    // filter, since winId() would force their native window into being.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() != nullptr && window->type() != Qt::ForeignWindow) property->Set(*window);
    qGuiApp->installEventFilter(property);
}

}  // namespace platform
