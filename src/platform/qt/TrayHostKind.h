// Which kind of host shows the program's tray icons.
//
// Where at the first icon a StatusNotifierWatcher on the session bus says a host is registered,
// the program's icons are StatusNotifierItems of its own (StatusNotifierItem.h); otherwise they
// are QSystemTrayIcons that Qt embeds in an XEmbed tray. This is the question Qt asks before it
// chooses between its own D-Bus icon and an XEmbed one, asked once, at the same moment, so that
// a QSystemTrayIcon made on the XEmbed path is one that Qt embeds. The two behave differently:
// an XEmbed tray hands the press over and Qt itself opens the icon's QMenu on the right button,
// while a StatusNotifierItem host calls over D-Bus and draws the exported menu itself.
#pragma once

namespace platform {

// What shows the icons. An XEmbed tray hands the program the press itself. A StatusNotifierItem
// host is told about the icon over D-Bus and calls back (Activate, ContextMenu); most such hosts
// draw the icon's exported menu themselves (TrayMenu) and never pass the right button on.
enum class TrayHost { XEmbed, StatusNotifier };

// The answer for this run: asked on the first call, then kept. Only on X (Qt's xcb platform);
// elsewhere (the offscreen platform of the tests) Qt has no D-Bus tray: XEmbed.
TrayHost QtTrayHost();

}  // namespace platform
