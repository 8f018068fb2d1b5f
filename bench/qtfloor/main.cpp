// The Qt floor: the floor's job (floor/FloorJob.h), the same window and the same requests, driven
// by Qt's event loop as the program is: a QApplication on the xcb platform, a coarse 100-ms QTimer
// whose slot makes the step's one request on Qt's own X connection, and a coarse one-second QTimer
// that reads the routing table. Nothing else: no Qt window, no tray icon, no painting. What it
// costs beyond the floor is what Qt's loop and timers cost a program that wakes as often.
#include <QApplication>
#include <QTimer>

#include "floor/FloorJob.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return 1;
    xcb_connection_t* connection = x11->connection();
    // The first screen, as on the displays measured (one screen each).
    floorjob::SkinWindow window(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data);

    QTimer step;
    step.setTimerType(Qt::CoarseTimer);
    step.setInterval(floorjob::kStepMs);
    QObject::connect(&step, &QTimer::timeout, [&window] { window.Step(); });
    step.start();

    QTimer tick;
    tick.setTimerType(Qt::CoarseTimer);
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [] { floorjob::ReadRoutes(); });
    tick.start();

    return QApplication::exec();
}
