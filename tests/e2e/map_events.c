/* Prints "map WINDOW CLASS TYPE" each time a window directly under the root window is mapped, after
   "ready" once it listens: a record of every top-level window, menus included, that showed on the
   screen, however briefly, in the order the X server mapped them. WINDOW is the id in decimal (as
   xdotool prints it); CLASS the first string of its WM_CLASS and TYPE the first of its
   _NET_WM_WINDOW_TYPE, both read as it maps (a menu's window may be gone when the record is read),
   "-" when it has none.
   Usage: map_events; DISPLAY names the display. Ends when the display goes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

static int ignore_errors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;  // a window destroyed before it is read is printed with "-"
}

static void print_type(Display* display, Window window, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != NULL && count > 0 && format == 32) {
        char* name = XGetAtomName(display, ((Atom*)data)[0]);
        printf(" %s", name != NULL ? name : "-");
        if (name != NULL) XFree(name);
    } else {
        printf(" -");
    }
    if (data != NULL) XFree(data);
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "map_events: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) continue;
        const Window window = event.xmap.window;
        XClassHint hint = {NULL, NULL};
        printf("map %lu", (unsigned long)window);
        if (XGetClassHint(display, window, &hint) && hint.res_name != NULL && hint.res_name[0] != '\0')
            printf(" %s", hint.res_name);
        else
            printf(" -");
        if (hint.res_name != NULL) XFree(hint.res_name);
        if (hint.res_class != NULL) XFree(hint.res_class);
        print_type(display, window, windowType);
        putchar('\n');
        fflush(stdout);
    }
}
