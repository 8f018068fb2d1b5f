// The bar the tray's animation is measured against: a plain QSystemTrayIcon that shows the next
// of the program's three 16x16 tray frames once a second, and nothing else (no window, no menu,
// no tooltip). bench/panel-cpu.sh runs it beside the program to see what a panel spends on an
// icon that changes each second.
//   lignoscope_plaintray [--panel-sizes]
// With --panel-sizes each frame is offered at every size the program offers its own pictures at
// (TrayIconAtPanelSizes), to tell the cost of those sizes from the rest of the program's.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/qt/TrayIconSizes.h"

extern const unsigned char lignoscope_plaintray_frame0[];
extern const std::size_t lignoscope_plaintray_frame0_size;
extern const unsigned char lignoscope_plaintray_frame1[];
extern const std::size_t lignoscope_plaintray_frame1_size;
extern const unsigned char lignoscope_plaintray_frame2[];
extern const std::size_t lignoscope_plaintray_frame2_size;

namespace {

QIcon Frame(const unsigned char* data, std::size_t size, bool panelSizes) {
    QImage image;
    image.loadFromData(data, static_cast<int>(size), "PNG");
    return panelSizes ? platform::TrayIconAtPanelSizes(image) : QIcon(QPixmap::fromImage(image));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool panelSizes = argc > 1 && std::strcmp(argv[1], "--panel-sizes") == 0;
    app.setQuitOnLastWindowClosed(false);
    const std::array<QIcon, 3> frames{
        Frame(lignoscope_plaintray_frame0, lignoscope_plaintray_frame0_size, panelSizes),
        Frame(lignoscope_plaintray_frame1, lignoscope_plaintray_frame1_size, panelSizes),
        Frame(lignoscope_plaintray_frame2, lignoscope_plaintray_frame2_size, panelSizes),
    };
    QSystemTrayIcon tray(frames[0]);
    tray.show();
    std::size_t next = 1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        tray.setIcon(frames[next]);
        next = (next + 1) % frames.size();
    });
    timer.start(1000);
    return app.exec();
}
