// The bar the program is measured against: the skin window hanging from the top edge with only
// its pointer in view, moved one pixel to the right every 100 ms with the same wrap, a tray icon
// showing the application icon, and a one-second timer that does nothing.
#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstddef>

#include "SkinWindow.h"
#include "platform/Icons.h"

extern const unsigned char lignoscope_baseline_skin[];
extern const std::size_t lignoscope_baseline_skin_size;
extern const unsigned char lignoscope_baseline_icon[];
extern const std::size_t lignoscope_baseline_icon_size;

namespace {

QByteArray Embedded(const unsigned char* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The 16-pixel image of the application icon, as the program puts in the tray.
QImage TrayPicture() { return platform::ReadIconFile(Embedded(lignoscope_baseline_icon, lignoscope_baseline_icon_size), 16); }

constexpr int kPointerTop = -48;    // only the pointer below the skin's first 48 rows shows
constexpr int kWrapMargin = 235;    // the program wraps when its left edge passes width - 235

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);

    QImage skin;
    skin.loadFromData(Embedded(lignoscope_baseline_skin, lignoscope_baseline_skin_size), "BMP");
    baseline::SkinWindow window(skin.convertToFormat(QImage::Format_RGB32));
    window.move(0, kPointerTop);
    window.show();

    QSystemTrayIcon tray(QIcon(QPixmap::fromImage(TrayPicture())));
    tray.show();

    QTimer motion;
    motion.setTimerType(Qt::CoarseTimer);
    motion.setInterval(100);
    QObject::connect(&motion, &QTimer::timeout, [&window] {
        int left = window.x() + 1;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr && screen->geometry().width() - kWrapMargin < left) left = 0;
        window.move(left, kPointerTop);
    });
    motion.start();

    QTimer idle;
    idle.setTimerType(Qt::CoarseTimer);
    idle.setInterval(1000);
    QObject::connect(&idle, &QTimer::timeout, [] {});
    idle.start();

    return QApplication::exec();
}
