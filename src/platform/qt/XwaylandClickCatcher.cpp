#include "platform/qt/XwaylandClickCatcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {
namespace {

xcb_connection_t* Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

bool AskWhetherXwayland(xcb_connection_t* c) {
    // Xwayland names its outputs XWAYLAND0, XWAYLAND1, ... (Qt's screens carry those names).
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String("XWAYLAND"))) return true;
    // Xwayland 23.1 and later also have an extension of that name, whatever the outputs are
    // called. One round trip, once.
    constexpr char kName[] = "XWAYLAND";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    const bool present = reply != nullptr && reply->present != 0;
    std::free(reply);
    return present;
}

// A 32-bit TrueColor visual: its pixel 0 is fully transparent to the compositor.
xcb_visualid_t ArgbVisual(const xcb_screen_t* screen) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem > 0; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32) continue;
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual))
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visual.data->visual_id;
    }
    return XCB_NONE;
}

// The catcher's window, made at the first popup and then kept, mapped but shrunk to one pixel
// off the screen, between popups. It is never unmapped: Xwayland keeps the surface of a window
// that goes for a while (a second, seen with Xwayland 22 under weston), at the size it last
// showed, and the compositor still hands it the clicks that land on it, so a full-screen catcher
// taken away would swallow every click for that second. Shrunk, it reaches the compositor at
// its new size and place at once.
xcb_window_t catcher = XCB_NONE;

xcb_window_t MakeCatcher(xcb_connection_t* c, const xcb_screen_t* screen) {
    const xcb_visualid_t visual = ArgbVisual(screen);
    if (visual == XCB_NONE) return XCB_NONE;
    // A visual other than the root's needs its own colormap, and a border pixel.
    const xcb_colormap_t colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    const xcb_window_t window = xcb_generate_id(c);
    // Values in the order of their mask bits: background and border pixels (transparent),
    // override-redirect, the colormap; no event mask, so the clicks go to the popup's grab.
    const std::uint32_t values[] = {0, 0, 1, colormap};
    xcb_create_window(c, 32, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    return window;
}

}  // namespace

bool XwaylandClickCatcher::UnderXwayland() {
    static const bool xwayland = [] {
        xcb_connection_t* c = Connection();
        return c != nullptr && AskWhetherXwayland(c);
    }();
    return xwayland;
}

XwaylandClickCatcher::XwaylandClickCatcher(QWidget& popup) {
    if (!UnderXwayland()) return;
    xcb_connection_t* c = Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (catcher == XCB_NONE) catcher = MakeCatcher(c, screen);
    if (catcher == XCB_NONE) return;
    // The root window spans every output, as they are now (one round trip).
    xcb_get_geometry_reply_t* root = xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr);
    if (root == nullptr) return;
    // Over the whole screen, just below the popup. Values in the order of their mask bits.
    const std::uint32_t values[] = {
        0, 0, root->width, root->height, static_cast<std::uint32_t>(popup.winId()), XCB_STACK_MODE_BELOW};
    std::free(root);
    xcb_configure_window(c, catcher,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_map_window(c, catcher);
    xcb_flush(c);
    spread_ = true;
}

XwaylandClickCatcher::~XwaylandClickCatcher() {
    if (!spread_) return;
    xcb_connection_t* c = Connection();
    const std::uint32_t offScreen[] = {static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1), 1, 1};
    xcb_configure_window(c, catcher,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         offScreen);
    xcb_flush(c);
}

}  // namespace platform
