// The point a StatusNotifierItem host gives with Activate, ContextMenu and SecondaryActivate.
//
// Qt puts a QSystemTrayIcon on D-Bus when a StatusNotifierWatcher runs; its adaptor turns those
// calls into QSystemTrayIcon::activated() and drops the point. It only writes the point to its
// debug category "qt.qpa.tray", as "x y", right before it emits the signal. This listens to that
// category (turned on for the purpose; what it says goes nowhere unless the user asked for it)
// and keeps the last point, so that the activation handler can tell a host's call from a click
// on an XEmbed icon, and open the menu where the host asked for it.
#pragma once

#include <QPoint>
#include <optional>

namespace platform {

// Starts listening (once; later calls do nothing). Chains to the logging filter and message
// handler in place before it.
void ListenForTrayHostPoints();

// The point logged since the last call, if any; forgets it.
std::optional<QPoint> TakeTrayHostPoint();

}  // namespace platform
