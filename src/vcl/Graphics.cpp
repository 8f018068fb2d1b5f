/*
 * Turns colour values into paintable RGB and ties an icon's picture to a platform handle. The
 * handle is made on the first request and destroyed whenever the picture is replaced, so callers
 * must ask for it again after a change.
 */
#include "vcl/Graphics.h"

#include <QByteArray>

#include "platform/Icons.h"

bool ColorToRgb(TColor color, QRgb& rgb) {
    if (color == clNone) return false;
    // System colours have the top bit set, which makes them negative here; their low byte picks
    // the case.
    if (color < 0) {
        // System colours: the caption text is white on the skin, window text black.
        switch (color & 0xFF) {
            case 9: rgb = qRgb(255, 255, 255); return true;
            case 15: rgb = qRgb(212, 208, 200); return true;
            default: rgb = qRgb(0, 0, 0); return true;
        }
    }
    // Red is the lowest byte: 0x0000FF gives (255, 0, 0).
    rgb = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return true;
}

TIcon::~TIcon() {
    if (handle_ != 0) platform::DestroyIconHandle(handle_);
}

void TIcon::Assign(const TIcon* source) { SetImage(source != nullptr ? source->Image() : QImage()); }

void TIcon::SetImage(const QImage& image) {
    TGraphic::SetImage(image);
    if (handle_ != 0) {
        platform::DestroyIconHandle(handle_);
        handle_ = 0;
    }
}

void TIcon::LoadFromIconFile(std::string_view ico, int size) {
    const QByteArray bytes = QByteArray::fromRawData(ico.data(), static_cast<qsizetype>(ico.size()));
    SetImage(platform::ReadIconFile(bytes, size).convertToFormat(QImage::Format_ARGB32));
}

std::uintptr_t TIcon::Handle() {
    if (handle_ == 0 && !image_.isNull()) handle_ = platform::CreateIconHandle(image_);
    return handle_;
}
