/*
 * Builds the set of pictures a tray icon offers, from one main picture and optional ones drawn at
 * other sizes. TrayIconAtPanelSizes takes a drawn picture where one fits exactly and has
 * TrayPictureAtSize make the rest; PicturesFromFiles decodes images already held in memory.
 */
#include "platform/qt/TrayIconSizes.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace platform {

QImage TrayPictureAtSize(const QImage& picture, int size) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int side = std::max(source.width(), source.height());
    if (side == size) return source;
    QImage out(size, size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // A null picture has side 0: it gives a transparent square and never reaches the division.
    if (side <= 0) return out;
    // A 16 pixel picture at 48 gets factor 3 and fills it; at 22 it gets factor 1 and a margin of
    // 3 on each side. From 32 down to 24 the factor is 0, and smooth scaling takes over.
    const int factor = size / side;
    const QImage scaled = factor >= 1
                              ? source.scaled(source.width() * factor, source.height() * factor, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation)
                              : source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    // Copies the pixels, alpha included, instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return out;
}

QIcon TrayIconAtPanelSizes(const QImage& picture, const std::vector<QImage>& drawn) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture));
    for (int size : kTrayIconSizes) {
        // Already added above at its own size.
        if (size == std::max(picture.width(), picture.height())) continue;
        auto ofSize = std::find_if(drawn.begin(), drawn.end(),
                                   [size](const QImage& image) { return image.size() == QSize(size, size); });
        icon.addPixmap(QPixmap::fromImage(ofSize != drawn.end() ? *ofSize : TrayPictureAtSize(picture, size)));
    }
    return icon;
}

std::vector<QImage> PicturesFromFiles(const std::vector<std::string_view>& files) {
    std::vector<QImage> pictures;
    for (std::string_view file : files) {
        // Each view holds a file's bytes, not its path.
        const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()));
        if (!picture.isNull()) pictures.push_back(picture.convertToFormat(QImage::Format_ARGB32));
    }
    return pictures;
}

}  // namespace platform
