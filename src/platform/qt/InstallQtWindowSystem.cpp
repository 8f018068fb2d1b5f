#include <QApplication>
#include <cstdlib>

#include "platform/Services.h"
#include "platform/qt/QtWindowSystem.h"

namespace platform {
namespace {

QtWindowSystem* installed = nullptr;

// When the X connection breaks (the server dies, the display is closed), Qt's xcb platform
// prints "The X11 connection broke" and calls exit(1) from inside the event loop: no window
// event arrives first. The one place left to act is an exit handler; run from the loop, it lets
// the form record what it holds. Nothing may be shown any more, so menus and boxes are refused
// from then on. A kill by SIGKILL, or an abort, still ends the program unrecorded.
void onExitDuringLoop() {
    if (installed != nullptr && installed->MessageLoopRunning()) installed->DisplayLost();
}

}  // namespace

QtWindowSystem& InstallQtWindowSystem(int& argc, char** argv) {
    if (installed != nullptr) {
        Current().Windows = installed;
        return *installed;
    }
    // Only an X window may be placed by its program (Wayland forbids it): under a Wayland
    // session, ask for X (XWayland). XServerReachableOrExplain has checked that one answers.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    // Every picture the program sends is small (the tray icon's frame each connected second, the
    // skin's labels): through shared memory, Qt asks the server for a reply before each one (a
    // round trip, two thread wake-ups and a reader-thread switch a second), where the socket
    // takes the few kilobytes one way. Left to the user when set.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");

    // The application and the window system live as long as the process and are never
    // destroyed: after main returns, Qt's own globals may already be gone (a window deleted
    // then crashes in QWindow's destructor), and the end of the process closes the display
    // connection with every window on it. The program's forms and tray icon are freed before
    // main returns, while everything is still in place.
    static int qtArgc = argc;
    auto* application = new QApplication(qtArgc, argv);
    argc = qtArgc;
    application->setQuitOnLastWindowClosed(false);
    installed = new QtWindowSystem;
    std::atexit(onExitDuringLoop);
    Current().Windows = installed;
    return *installed;
}

}  // namespace platform
