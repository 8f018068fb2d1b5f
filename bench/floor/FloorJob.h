// The visible job of the indicator window done the plainest way, shared by the two bars the
// program is measured against: the floor (its own poll loop) and the Qt floor (Qt's event loop).
// A shaped override-redirect window over the skin's bounding box, with the skin as its background
// pixmap (the X server paints it, the program never does), hanging at Top -48 and moved one pixel
// right a step with the program's wrap, each step one one-way ConfigureWindow carrying x and stack
// mode Above; /proc/net/route read once a second, as the program's connection test does.
#pragma once

#include <xcb/xcb.h>

namespace floorjob {

constexpr int kStepMs = 100;

class SkinWindow {
public:
    // Made and mapped on `screen`; the connection must stay open as long as the window is used.
    SkinWindow(xcb_connection_t* connection, const xcb_screen_t* screen);
    // One step to the right, wrapping as the program does; flushed.
    void Step();

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    int screenWidth_;
    int boxLeft_;
    int left_ = 0;
};

// What the program's connection test reads once a second.
void ReadRoutes();

}  // namespace floorjob
