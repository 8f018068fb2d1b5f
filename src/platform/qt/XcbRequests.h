// The few X requests the form window sends itself, on Qt's own xcb connection, where Qt's
// window API would cost round trips and events: a move (with the raise) as one one-way
// ConfigureWindow, the input shape, the end of structure notifications, and whether a
// compositing manager runs. Only on Qt's xcb platform; elsewhere Available() is false and the
// callers use Qt's API.
#pragma once

#include <QRegion>
#include <cstdint>
#include <optional>

namespace platform::xcb {

// Qt's xcb platform is in use and its connection can be reached.
bool Available();

// One one-way ConfigureWindow carrying what is given: x, y, and stack mode Above when `raise`;
// flushed at once. No reply is asked for, and no event comes back to a window whose structure
// notifications are off.
void ConfigureWindow(std::uint32_t window, std::optional<int> x, std::optional<int> y, bool raise);

// The input shape: the pointer reaches the window only inside `region` (window pixels). An
// empty region puts the default (the whole window) back.
void SetInputShape(std::uint32_t window, const QRegion& region);

// The events Qt selected on the window (one round trip).
std::uint32_t EventMask(std::uint32_t window);
// Sets the window's event mask; `structureNotify` false leaves out configure, map and unmap
// notifications, so that a move wakes nobody (each notification would wake Qt's event thread,
// then the main thread, and Qt then asks the server where the window is, three round trips).
void SetEventMask(std::uint32_t window, std::uint32_t mask, bool structureNotify);

// A compositing manager owns the _NET_WM_CM_S0 selection. Two round trips.
bool CompositingManagerRunning();

// The window that has the keyboard focus now (one round trip); it may also be None (0) or
// PointerRoot (1), the X server's two special values.
std::uint32_t InputFocus();
// Gives the keyboard focus to `window` (or to one of the special values), at the current time:
// the program's own activation has no X event of its own whose time it could give. Answers
// false when the server refused (the window is gone or not viewable); one round trip.
bool SetInputFocus(std::uint32_t window);

}  // namespace platform::xcb
