/* Prints a line each time an X window is drawn ("damage", through the DAMAGE extension) or moved
   or resized ("configure X Y W H"), after "ready" once it listens, so that the end-to-end
   scenarios wait for what happens on the screen instead of polling it. Ends when the window goes.
   Usage: x_events WINDOW; DISPLAY names the display. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x_events WINDOW\n");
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
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    XSelectInput(display, window, StructureNotifyMask);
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
        } else if (event.type == DestroyNotify) {
            return 0;
        }
        fflush(stdout);
    }
}
