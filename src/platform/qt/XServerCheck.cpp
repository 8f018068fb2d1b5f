/*
 * Tests for an X server with a short-lived xcb connection before Qt needs one. On failure it
 * builds its message from DISPLAY and WAYLAND_DISPLAY, so the advice fits the session.
 */
#include "platform/qt/XServerCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace platform {

bool XServerReachableOrExplain() {
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    // Only the start is compared: "offscreen" returns true without a connection, while "xcb", an
    // empty value or none goes on to the test.
    if (requested != nullptr && *requested != '\0' && std::string(requested).rfind("xcb", 0) != 0) return true;
    // A connection of its own, closed at once: Qt opens its own afterwards.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect does not return null on failure: the error is read from the connection object,
    // which has to be disconnected in either case.
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reachable) return true;

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string text = "Lignoscope a besoin d'un serveur X pour afficher sa fenêtre, et ";
    if (display == nullptr || *display == '\0')
        text += "aucun n'est indiqué (la variable DISPLAY est vide).";
    else
        text += "celui de l'affichage « " + std::string(display) + " » ne répond pas.";
    if (wayland != nullptr && *wayland != '\0')
        text += "\nSous une session Wayland, il fonctionne avec XWayland : activez XWayland dans le "
                "compositeur et lancez le programme avec la variable DISPLAY qu'il indique.";
    else
        text += "\nLancez-le dans une session X, ou sous Wayland avec XWayland.";
    std::fprintf(stderr, "%s\n", text.c_str());
    return false;
}

}  // namespace platform
