#include "app/IconSizes.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The application's id (CMakeLists.txt): the desktop entry and the theme icons are named after it.
constexpr const char* kAppId = LIGNOSCOPE_APP_ID;

// The compiled-in pictures named `stem`-SIZE.png (resources/art, the sizes the build lists),
// smallest first.
std::vector<QImage> Sizes(const QString& stem) {
    const QRegularExpression name(QStringLiteral("^%1-[0-9]+\\.png$").arg(QRegularExpression::escape(stem)));
    std::vector<QImage> images;
    for (QDirIterator it(QStringLiteral(":/art"), QDir::Files); it.hasNext();) {
        const QString path = it.next();
        if (!name.match(it.fileName()).hasMatch()) continue;
        QImage image(path);
        if (!image.isNull()) images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    std::sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    return images;
}

}  // namespace

std::string ApplicationId() { return kAppId; }

std::vector<QImage> TrayFrameSizes(int index) { return Sizes(QStringLiteral("tray%1").arg(index)); }

QString TrayFrameThemeName(int index) { return QStringLiteral("%1-tray%2").arg(QLatin1String(kAppId)).arg(index); }

std::vector<QImage> AppIconSizes() { return Sizes(QStringLiteral("lignoscope")); }

QString AppIconThemeName() { return QLatin1String(kAppId); }
