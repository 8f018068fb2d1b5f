#include "app/IconSizes.h"

#include <array>

namespace {

constexpr std::array<int, 6> kSizes{16, 22, 24, 32, 48, 64};
constexpr int kFrameCount = 3;
// The application's id (CMakeLists.txt): the desktop entry and the theme icons are named after it.
constexpr const char* kAppId = LIGNOSCOPE_APP_ID;

// The compiled-in pictures named `stem`-SIZE.png (resources/art), in the order of kSizes.
std::vector<QImage> Sizes(const QString& stem) {
    std::vector<QImage> images;
    for (int size : kSizes) {
        QImage image(QStringLiteral(":/art/%1-%2.png").arg(stem).arg(size));
        if (!image.isNull()) images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

}  // namespace

std::vector<QImage> TrayFrameSizes(int index) {
    if (index < 0 || index >= kFrameCount) return {};
    return Sizes(QStringLiteral("tray%1").arg(index));
}

QString TrayFrameThemeName(int index) { return QStringLiteral("%1-tray%2").arg(QLatin1String(kAppId)).arg(index); }

std::vector<QImage> AppIconSizes() { return Sizes(QStringLiteral("lignoscope")); }

QString AppIconThemeName() { return QLatin1String(kAppId); }
