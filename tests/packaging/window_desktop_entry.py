#!/usr/bin/env python3
"""Which desktop entry, and which icon, GNOME Shell and KWin give an X window.

    xprop -id WINDOW -notype WM_CLASS _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID |
        window_desktop_entry.py APPLICATIONS_DIRECTORY

prints two lines, "gnome ID ICON" and "kwin ID ICON", with "-" for no entry (the desktop then
shows the window's own icon, or a generic one, and the program file's name).

The rules, as the desktops apply them to a window of their own (not transient for another):
- GNOME Shell 43 (shell-window-tracker.c, get_app_for_window and get_app_from_window_wmclass;
  shell-app-system.c): the WM_CLASS instance, then the class, against the entries'
  StartupWMClass (exact); then "INSTANCE.desktop", then "CLASS.desktop" as entry ids, each as it
  is, then in lower case with spaces made dashes; then "_GTK_APPLICATION_ID.desktop". (Its later
  steps, by process id, startup notification or window group, only find entries already found
  for another window. Vendor prefixes such as "debian-" are left out.)
- KWin 5.27 (X11Window::manage, Window::iconFromDesktopFile): the name in
  _KDE_NET_WM_DESKTOP_FILE, else in _GTK_APPLICATION_ID, located as NAME.desktop (else NAME)
  among the entries; the title bar shows that entry's Icon. Without one it shows the icon the
  window carries (_NET_WM_ICON), or its generic icon.
"""
import configparser
import pathlib
import re
import sys


def window_properties(text):
    """xprop's lines ("NAME = "a", "b"" or "NAME:  not found.") as {NAME: [strings]}."""
    found = {}
    for line in text.splitlines():
        match = re.match(r'^(\w+)(?:\([\w]+\))? = (.*)$', line)
        if match:
            found[match.group(1)] = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2))
    return found


def entries(directory):
    """The desktop entries of `directory` by id (file name), each as its [Desktop Entry] group."""
    found = {}
    for path in sorted(pathlib.Path(directory).glob('*.desktop')):
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        parser.optionxform = str  # keys keep their case
        parser.read(path, encoding='utf-8')
        if parser.has_section('Desktop Entry'):
            found[path.name] = dict(parser['Desktop Entry'])
    return found


def gnome(window, apps):
    wm_class = window.get('WM_CLASS', [])
    instance = wm_class[0] if len(wm_class) > 0 else None
    klass = wm_class[1] if len(wm_class) > 1 else None
    for name in (instance, klass):
        for app_id, entry in apps.items():
            if name is not None and entry.get('StartupWMClass') == name:
                return app_id
    for name in (instance, klass):
        if name is None:
            continue
        for candidate in (name, name.lower().replace(' ', '-')):
            if candidate + '.desktop' in apps:
                return candidate + '.desktop'
    gtk_id = window.get('_GTK_APPLICATION_ID', [None])[0]
    if gtk_id is not None and gtk_id + '.desktop' in apps:
        return gtk_id + '.desktop'
    return None


def kwin(window, apps):
    name = (window.get('_KDE_NET_WM_DESKTOP_FILE') or window.get('_GTK_APPLICATION_ID') or [''])[0]
    if not name:
        return None
    for candidate in (name + '.desktop', name):
        if candidate in apps:
            return candidate
    return None


def main():
    apps = entries(sys.argv[1])
    window = window_properties(sys.stdin.read())
    for desktop, rule in (('gnome', gnome), ('kwin', kwin)):
        app_id = rule(window, apps)
        icon = apps[app_id].get('Icon', '-') if app_id else '-'
        print(desktop, app_id or '-', icon)


if __name__ == '__main__':
    main()
