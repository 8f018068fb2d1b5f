// Which kind of host shows the program's tray icons.
//
// Qt puts a QSystemTrayIcon on D-Bus, as a StatusNotifierItem, when at its first icon a
// StatusNotifierWatcher on the session bus says a host is registered; otherwise it embeds the
// icon in an XEmbed tray. It decides once, and says nothing about it: this asks the watcher the
// same question at the same moment. The two behave differently: an XEmbed tray hands the press
// over and Qt itself opens the icon's QMenu on the right button, while a StatusNotifierItem
// host calls over D-Bus and draws the exported menu itself.
#pragma once

#include "platform/Windows.h"

namespace platform {

// The answer for this run: asked on the first call, then kept. Only on X (Qt's xcb platform);
// elsewhere (the offscreen platform of the tests) Qt has no D-Bus tray: XEmbed.
TrayHost QtTrayHost();

}  // namespace platform
