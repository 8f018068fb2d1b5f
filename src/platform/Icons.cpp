#include "platform/Icons.h"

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

QImage IconImage(HICON icon) {
    auto it = table().find(icon);
    return it == table().end() ? QImage() : it->second;
}

}  // namespace platform
