#!/usr/bin/python3
"""Reads the program through AT-SPI, as a screen reader does (pyatspi, what Orca uses).

    atspi_probe.py skin LIMIT [REGEX]     the skin window's children, one a line:
                                          "x y w h<TAB>role<TAB>name<TAB>text", once one of its
                                          labels has a name matching REGEX if given
    atspi_probe.py name-change REGEX LIMIT  prints "ready" once it listens, then waits for a
                                          name-change event from the label of the program whose
                                          name matched REGEX; prints the old and the new name
    atspi_probe.py press-skin NAME        runs the press action of the skin's child NAME
    atspi_probe.py menu LIMIT [NAME]      prints "ready" once it listens, then waits for the
                                          program's popup menu to take the focus (a popup is no
                                          child of the application: a screen reader meets it by
                                          its focus events); prints its items, "role<TAB>name<TAB>
                                          checkable<TAB>checked<TAB>actions", then runs the press
                                          action of the item NAME
    atspi_probe.py dialog REGEX LIMIT     waits for a dialog or alert of the program with a text
                                          matching REGEX among its labels; prints its role and
                                          the matching text

Every wait ends as soon as what it waits for is there; LIMIT (seconds) only guards against a
hang. Exits 1 when the thing waited for never came, 2 when the program is not in the tree.
"""
import re
import sys

import pyatspi
from gi.repository import GLib

APP = "lignoscope"


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == APP:
            return a
    return None


def children(obj):
    out = []
    for i in range(obj.childCount):
        c = obj.getChildAtIndex(i)
        if c is not None:
            out.append(c)
    return out


def role(obj):
    return obj.getRoleName()


def text_of(obj):
    try:
        t = obj.queryText()
    except NotImplementedError:
        return ""
    return t.getText(0, t.characterCount)


def skin_window():
    a = app()
    if a is None:
        return None
    for w in children(a):
        # The skin is the program's window whose children are the form's controls.
        if any(role(c) in ("label", "progress bar", "push button") for c in children(w)) and \
                any(role(c) == "label" for c in children(w)):
            return w
    return None


def listen(kinds, on_event, limit, ready=False):
    """Runs the main loop with `on_event` listening to the AT-SPI events `kinds` until
    `on_event` answers True or `limit` seconds have passed, a hang guard. With `ready`,
    prints "ready" once it listens, for a caller that then acts."""
    loop = GLib.MainLoop()

    def guarded(event):
        try:
            if on_event(event):
                loop.quit()
        except Exception:  # an object gone meanwhile
            pass

    for kind in kinds:
        pyatspi.Registry.registerEventListener(guarded, kind)
    if ready:
        print("ready", flush=True)
    GLib.timeout_add(int(limit * 1000), loop.quit)
    loop.run()
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(guarded, kind)


# What changes in the tree when an application registers, a window or a dialog shows, or a
# control is added: the moments at which something looked for may have come.
TREE_EVENTS = ["object:children-changed", "window:create", "window:activate",
               "object:state-changed:showing", "object:property-change:accessible-name", "focus:"]


def until(limit, find):
    """`find`'s answer once it is something other than None: asked now, then again at each
    change of the tree, for up to `limit` seconds."""
    found = [find()]
    if found[0] is None:
        def on_event(_event):
            found[0] = find()
            return found[0] is not None
        listen(TREE_EVENTS, on_event, limit)
    return found[0]


def extents(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return "%d %d %d %d" % (e.x, e.y, e.width, e.height)


def cmd_skin(limit, pattern=None):
    regex = re.compile(pattern or "")

    def labelled_skin():
        w = skin_window()
        if w is not None and any(role(c) == "label" and regex.search(c.name) for c in children(w)):
            return w
        return None

    w = until(limit, labelled_skin)
    if w is None:
        print("no skin window with controls in the tree of %s%s" % (
            APP, " and a label matching %r" % pattern if pattern else ""), file=sys.stderr)
        dump()
        return 1
    for c in children(w):
        print("%s\t%s\t%s\t%s" % (extents(c), role(c), c.name, text_of(c)))
    return 0


def cmd_name_change(pattern, limit):
    regex = re.compile(pattern)
    w = skin_window()
    if w is None:
        return 2
    watched = [c for c in children(w) if role(c) == "label" and regex.search(c.name)]
    if not watched:
        print("no label matching %r" % pattern, file=sys.stderr)
        return 1
    target = watched[0]
    before = target.name
    seen = {}

    def on_event(event):
        if event.source == target and event.source.name != before:
            seen["name"] = event.source.name
            return True
        return False

    listen(["object:property-change:accessible-name"], on_event, limit, ready=True)
    if "name" not in seen:
        print("no name change from the label %r" % before, file=sys.stderr)
        return 1
    print(before)
    print(seen["name"])
    return 0


def press(obj):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            return action.doAction(i)
    print("%r has no press action" % obj.name, file=sys.stderr)
    return False


def press_child(parent, name, what):
    """Runs the press action of `parent`'s child named `name`; the exit status."""
    for c in children(parent):
        if c.name == name:
            return 0 if press(c) else 1
    print("no child %r in the %s" % (name, what), file=sys.stderr)
    return 1


def cmd_press_skin(name):
    w = skin_window()
    if w is None:
        return 2
    return press_child(w, name, "skin")


def menu_of(obj):
    """The popup menu `obj` is or is an item of, or None."""
    for o in (obj, obj.parent if obj is not None else None):
        if o is not None and role(o) == "popup menu":
            return o
    return None


def cmd_menu(limit, press_name=None):
    found = {}

    def on_event(event):
        if event.host_application.name != APP:
            return False
        found["menu"] = menu_of(event.source)
        return found["menu"] is not None

    listen(["focus:", "object:state-changed:focused", "object:state-changed:showing"], on_event, limit,
           ready=True)
    m = found.get("menu")
    if m is None:
        print("no popup menu of %s took the focus" % APP, file=sys.stderr)
        dump()
        return 1
    for item in children(m):
        state = item.getState()
        try:
            action = item.queryAction()
            actions = ",".join(action.getName(i).lower() for i in range(action.nActions))
        except NotImplementedError:
            actions = ""
        print("%s\t%s\t%d\t%d\t%s" % (role(item), item.name, state.contains(pyatspi.STATE_CHECKABLE),
                                      state.contains(pyatspi.STATE_CHECKED), actions), flush=True)
    if press_name is None:
        return 0
    return press_child(m, press_name, "menu")


def labels_below(obj, depth=0):
    out = []
    for c in children(obj):
        if role(c) == "label":
            out.append(c.name or text_of(c))
        if depth < 4:
            out.extend(labels_below(c, depth + 1))
    return out


def cmd_dialog(pattern, limit):
    regex = re.compile(pattern)

    def find():
        a = app()
        if a is None:
            return None
        for w in children(a):
            if role(w) not in ("dialog", "alert"):
                continue
            for text in labels_below(w):
                if regex.search(text):
                    return role(w), text
        return None

    found = until(limit, find)
    if found is None:
        print("no dialog of %s with a text matching %r" % (APP, pattern), file=sys.stderr)
        dump()
        return 1
    print("%s\t%s" % (found[0], found[1].replace("\n", " ")))
    return 0


def dump(obj=None, depth=0):
    """The program's tree, for the failure evidence."""
    if obj is None:
        obj = app()
        if obj is None:
            print("(%s is not in the AT-SPI tree)" % APP, file=sys.stderr)
            return
    print("%s%s %r" % ("  " * depth, role(obj), obj.name), file=sys.stderr)
    if depth < 4:
        for c in children(obj):
            dump(c, depth + 1)


def main(argv):
    cmd, args = argv[1], argv[2:]
    if cmd == "skin":
        return cmd_skin(float(args[0]), args[1] if len(args) > 1 else None)
    if cmd == "name-change":
        return cmd_name_change(args[0], float(args[1]))
    if cmd == "press-skin":
        return cmd_press_skin(args[0])
    if cmd == "menu":
        return cmd_menu(float(args[0]), args[1] if len(args) > 1 else None)
    if cmd == "dialog":
        return cmd_dialog(args[0], float(args[1]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
