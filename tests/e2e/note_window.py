#!/usr/bin/python3
"""A small GTK window with a labelled text entry, titled by the first argument: in the
screen-reader scenario it stands for the user's editor, the accessible application that has the
focus while the program runs beside it (Orca hears the keyboard only while one has it). Its
WM_CLASS is ("note", "Note"). GTK and its Python binding come with Orca."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

GLib.set_prgname("note")
Gdk.set_program_class("Note")
window = Gtk.Window(title=sys.argv[1] if len(sys.argv) > 1 else "Brouillon")
box = Gtk.Box(spacing=6)
label = Gtk.Label.new_with_mnemonic("Note :")
entry = Gtk.Entry()
label.set_mnemonic_widget(entry)
box.pack_start(label, False, False, 0)
box.pack_start(entry, True, True, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
entry.grab_focus()
Gtk.main()
