// The program needs an X server: only an X window may be placed by its own program (a Wayland
// compositor places its windows itself), so under a Wayland session it runs on XWayland.
#pragma once

namespace platform {

// Whether the program can start its window system: true when Qt is asked for a platform other
// than X (tests, benchmarks) or when an X server answers on DISPLAY. Otherwise writes a French
// message saying what is missing to standard error and returns false; the caller ends with
// status 1 (without this, Qt aborts with a message of its own).
bool XServerReachableOrExplain();

}  // namespace platform
