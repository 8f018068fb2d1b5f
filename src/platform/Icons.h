// Icon handles: the platform's name for a picture handed to the notification area.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace platform {

using HICON = std::uintptr_t;

HICON CreateIconHandle(const QImage& image);
void DestroyIconHandle(HICON icon);
// Handles alive (for tests: nothing may pile up over the ticks).
std::size_t IconHandleCount();
// The picture behind a handle; a null image for 0 or a destroyed handle.
QImage IconImage(HICON icon);

// The picture of an icon file (.ico) whose width is nearest to `size`; null when none reads.
QImage ReadIconFile(const QByteArray& ico, int size);

}  // namespace platform
