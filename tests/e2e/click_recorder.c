/* A small override-redirect X window, filled with one colour, that prints "press BUTTON X Y" on
   standard output for every button press it receives, and "mapped" once it is on screen. The
   end-to-end tests place it below the program's window to see where clicks go.
   Usage: click_recorder X Y WIDTH HEIGHT; DISPLAY names the display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "click_recorder: cannot open display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = 0x3050c0;
    attributes.event_mask = ButtonPressMask | StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), atoi(argv[1]), atoi(argv[2]),
                                  (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                                  &attributes);
    XClassHint hint = {"click_recorder", "click_recorder"};
    XSetClassHint(display, window, &hint);
    XMapRaised(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            printf("mapped\n");
            fflush(stdout);
        } else if (event.type == ButtonPress) {
            printf("press %u %d %d\n", event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root);
            fflush(stdout);
        }
    }
}
