/*
 * Sends a handful of window requests straight over the xcb connection that Qt owns. Each function
 * fetches it through Connection() and does nothing, or gives a zero or false answer, when there is
 * none. Setters mostly queue a request and go on; the queries, and SetInputFocus, block until the
 * server has answered. The connection stays Qt's and is never closed here, but replies and errors
 * belong to the caller, so each is freed once read.
 */
#include "platform/qt/XcbRequests.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace platform::xcb {
namespace {

// Qt's connection, looked up once: the platform and its connection last as long as the
// application, and the crawl asks ten times a second.
xcb_connection_t* Connection() {
    // The first result is kept, null included, so the first call has to come after the
    // QGuiApplication is made.
    static xcb_connection_t* const connection = []() -> xcb_connection_t* {
        if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }();
    return connection;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void ConfigureWindow(std::uint32_t window, std::optional<int> x, std::optional<int> y, bool raise) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return;
    // Values in the order of their mask bits: x, y, stack mode.
    std::uint32_t values[3];
    std::uint16_t mask = 0;
    // Counts the values packed so far, without gaps for what is left out: with only y and raise,
    // values[0] is y and values[1] the stack mode.
    int n = 0;
    if (x) {
        mask |= XCB_CONFIG_WINDOW_X;
        // Through a signed 32-bit type, so that a negative position keeps its two's complement
        // bits: -5 travels as 0xFFFFFFFB.
        values[n++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(*x));
    }
    if (y) {
        mask |= XCB_CONFIG_WINDOW_Y;
        values[n++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(*y));
    }
    if (raise) {
        mask |= XCB_CONFIG_WINDOW_STACK_MODE;
        values[n++] = XCB_STACK_MODE_ABOVE;
    }
    // With neither a position nor a raise asked for, nothing is sent.
    if (mask == 0) return;
    xcb_configure_window(c, window, mask, values);
    xcb_flush(c);
}

void SetInputShape(std::uint32_t window, const QRegion& region) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return;
    if (region.isEmpty()) {
        // Setting the mask to None removes the shape. An empty list of rectangles would do the
        // opposite and leave the window no input area at all.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                                        static_cast<std::uint16_t>(r.width()),
                                        static_cast<std::uint16_t>(r.height())});
    // Unsorted promises the server nothing about the order of the rectangles. SET replaces the
    // former input shape instead of adding to it.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
}

std::uint32_t EventMask(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return 0;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    // Null when the request failed, for instance because the window is gone; the caller then sees
    // an empty mask.
    if (attributes == nullptr) return 0;
    // What this connection selected, not what other clients of the window did.
    const std::uint32_t mask = attributes->your_event_mask;
    std::free(attributes);
    return mask;
}

void SetEventMask(std::uint32_t window, std::uint32_t mask, bool structureNotify) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return;
    // The request replaces the connection's whole selection on the window, so the caller passes
    // all the events to keep, such as EventMask's answer. Only the structure bit is decided here,
    // whatever `mask` says of it.
    std::uint32_t value = mask;
    if (structureNotify)
        value |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    else
        value &= ~std::uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &value);
    xcb_flush(c);
}

bool CompositingManagerRunning() {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return false;
    const char name[] = "_NET_WM_CM_S0";
    // The 1 is only_if_exists: the server does not create the atom but answers None if nobody has
    // interned the name, which already means there is no such manager.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (owner == nullptr) return false;
    // The atom outlives the manager that interned it, so only a current owner shows that one is
    // running.
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

std::uint32_t InputFocus() {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return XCB_NONE;
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // A lost connection gives the same answer as a server where nothing has the focus.
    if (focus == nullptr) return XCB_NONE;
    const std::uint32_t window = focus->focus;
    std::free(focus);
    return window;
}

bool SetInputFocus(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return false;
    // Checked: a window gone meanwhile is an answer here, not an error that Qt would print.
    const std::uint8_t revert =
        window == XCB_INPUT_FOCUS_POINTER_ROOT ? XCB_INPUT_FOCUS_POINTER_ROOT : XCB_INPUT_FOCUS_PARENT;
    // Waits for the server's verdict: null means the request was accepted, otherwise the error is
    // ours to free. The revert value says where the focus goes if the window later stops being
    // viewable: to its parent, for an ordinary window.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_set_input_focus_checked(c, revert, window, XCB_CURRENT_TIME));
    if (error == nullptr) return true;
    std::free(error);
    return false;
}

}  // namespace platform::xcb
