// Ties the program's windows to its desktop entry, so that desktops show the entry's name and
// icon for them (GNOME Shell's top bar, KWin's title bars and task switcher).
//
// GNOME Shell finds the entry from WM_CLASS: its instance, then its class, against the entries'
// StartupWMClass, then against their ids (shell-window-tracker.c). Qt makes both parts the
// program file's name (QXcbIntegration::wmClass: argv[0]'s base name and the application
// name, which defaults to it), and the entry names that class in StartupWMClass.
//
// KWin 5.27 reads the entry's id from the window's _KDE_NET_WM_DESKTOP_FILE (else from
// _GTK_APPLICATION_ID) and takes the title bar's icon from that entry's Icon (X11Window::manage,
// getIcons). Qt 6.4's xcb platform never sets that property (KDE's own platform theme does, from
// QGuiApplication::desktopFileName, where it is installed): this sets it on each top-level window
// as Qt creates it.
#pragma once

#include <string>

namespace platform {

// Names `desktopId` (the entry's file name without ".desktop") as the application's desktop file
// and writes it into _KDE_NET_WM_DESKTOP_FILE of every top-level window made from now on. Needs
// the QApplication; off Qt's xcb platform only the application's desktop file name is set.
void LinkWindowsToDesktopEntry(const std::string& desktopId);

}  // namespace platform
