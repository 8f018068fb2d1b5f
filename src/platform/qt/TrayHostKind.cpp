/*
 * Chooses the kind of tray icon for the whole run from the Qt platform and one question to the
 * session bus.
 */
#include "platform/qt/TrayHostKind.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>

namespace platform {
namespace {

bool StatusNotifierHostRegistered() {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    // A property that cannot be read gives an invalid variant, which toBool makes false: XEmbed.
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

TrayHost QtTrayHost() {
    // Off xcb the && stops early and the bus is not contacted.
    static const TrayHost host = QGuiApplication::platformName() == QLatin1String("xcb") && StatusNotifierHostRegistered()
                                     ? TrayHost::StatusNotifier
                                     : TrayHost::XEmbed;
    return host;
}

}  // namespace platform
