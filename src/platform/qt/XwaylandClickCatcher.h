// Lets a popup see a click anywhere outside it under Xwayland, as its pointer grab does on X11.
//
// Xwayland hears of the pointer only while it is over an X window: when the pointer goes onto a
// Wayland window or the bare desktop, the popup's grab gets a LeaveNotify and then nothing at
// all, not even for a click there (the compositor gives it to its own client), so the popup
// would stay open. While a catcher lives, a fully transparent override-redirect window that
// selects no events covers the whole X screen just below the popup: every click lands on an X
// window, and the grab reports it to the popup as a press outside it. It takes no focus and is
// no Qt window, so the popup's keyboard grab, the X focus and what an assistive technology sees
// stay as they were. Between popups the window waits one pixel in size, off the screen. On
// plain X11, or off xcb, it does nothing at all.
#pragma once

class QWidget;

namespace platform {

class XwaylandClickCatcher {
public:
    // Call before `popup` is shown: the catcher goes just below it.
    explicit XwaylandClickCatcher(QWidget& popup);
    ~XwaylandClickCatcher();
    XwaylandClickCatcher(const XwaylandClickCatcher&) = delete;
    XwaylandClickCatcher& operator=(const XwaylandClickCatcher&) = delete;

    // The X server is Xwayland. Asked once, at the first popup.
    static bool UnderXwayland();

private:
    bool spread_ = false;
};

}  // namespace platform
