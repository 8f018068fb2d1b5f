/*
 * Keeps icon images in one process-wide table under numeric handles, and picks from an .ico file
 * the picture nearest a wanted width. An image stays until its handle is destroyed; after that the
 * handle gives a null image.
 */
#include "platform/Icons.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>

#include "platform/HandleTable.h"

namespace platform {
namespace {
HandleTable<QImage>& table() {
    static HandleTable<QImage> icons(0x1000);
    return icons;
}
}  // namespace

HICON CreateIconHandle(const QImage& image) {
    return table().Add(image);
}

void DestroyIconHandle(HICON icon) { table().Remove(icon); }

std::size_t IconHandleCount() { return table().Size(); }

QImage IconImage(HICON icon) {
    const QImage* image = table().Find(icon);
    return image == nullptr ? QImage() : *image;
}

QImage ReadIconFile(const QByteArray& ico, int size) {
    QByteArray bytes = ico;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage best;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage img = reader.read();
        if (img.isNull()) continue;
        // On a tie the earlier picture stays: for size 16, a width of 12 read before 20 is kept.
        if (best.isNull() || std::abs(img.width() - size) < std::abs(best.width() - size)) best = img;
    }
    return best;
}

}  // namespace platform
