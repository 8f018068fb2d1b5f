#include "platform/Icons.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>

#include <map>

namespace platform {
namespace {
std::map<HICON, QImage>& table() {
    static std::map<HICON, QImage> icons;
    return icons;
}
HICON nextHandle = 0x1000;
}  // namespace

HICON CreateIconHandle(const QImage& image) {
    HICON h = nextHandle++;
    table()[h] = image;
    return h;
}

void DestroyIconHandle(HICON icon) { table().erase(icon); }

std::size_t IconHandleCount() { return table().size(); }

QImage IconImage(HICON icon) {
    auto it = table().find(icon);
    return it == table().end() ? QImage() : it->second;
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
        if (best.isNull() || std::abs(img.width() - size) < std::abs(best.width() - size)) best = img;
    }
    return best;
}

}  // namespace platform
