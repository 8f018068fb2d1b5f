/* Prints a line for each thing that happens to an X window, after "ready" once it listens, so
   that scripts wait for what happens on the screen instead of polling it: "damage" when it is
   drawn (through the DAMAGE extension; on the root window, when anything on the screen is),
   "configure X Y W H" when it is moved or resized, "map" and "unmap", "message NAME" for a client
   message sent to it (a tray taking the notification area's selection announces itself so on the
   root window), and with -p "property NAME" when one of its properties changes (a window manager
   names itself in one of the root window's). Ends when the window goes.
   Usage: x_events [-p] WINDOW|root; DISPLAY names the display. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void printAtom(Display* display, const char* what, Atom atom) {
    char* name = XGetAtomName(display, atom);
    printf("%s %s\n", what, name != NULL ? name : "?");
    if (name != NULL) XFree(name);
}

int main(int argc, char** argv) {
    const int properties = argc == 3 && strcmp(argv[1], "-p") == 0;
    if (argc != 2 + properties) {
        fprintf(stderr, "usage: x_events [-p] WINDOW|root\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x_events: cannot open the display\n");
        return 1;
    }
    int damageBase, errorBase;
    if (!XDamageQueryExtension(display, &damageBase, &errorBase)) {
        fprintf(stderr, "x_events: the X server has no DAMAGE extension\n");
        return 1;
    }
    const char* which = argv[argc - 1];
    const Window window = strcmp(which, "root") == 0 ? DefaultRootWindow(display) : (Window)strtoul(which, NULL, 0);
    XSelectInput(display, window, StructureNotifyMask | (properties ? PropertyChangeMask : 0));
    // One event for the first drawing after each subtraction: a burst of drawing is one line.
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageBase + XDamageNotify) {
            XDamageSubtract(display, damage, None, None);
            puts("damage");
        } else if (event.type == ConfigureNotify) {
            printf("configure %d %d %d %d\n", event.xconfigure.x, event.xconfigure.y, event.xconfigure.width,
                   event.xconfigure.height);
        } else if (event.type == MapNotify) {
            puts("map");
        } else if (event.type == UnmapNotify) {
            puts("unmap");
        } else if (event.type == ClientMessage) {
            printAtom(display, "message", event.xclient.message_type);
        } else if (event.type == PropertyNotify) {
            printAtom(display, "property", event.xproperty.atom);
        } else if (event.type == DestroyNotify) {
            return 0;
        }
        fflush(stdout);
    }
}
