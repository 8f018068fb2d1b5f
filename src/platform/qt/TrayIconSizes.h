// A tray picture at every size panels draw icons at.
//
// Panels draw tray icons at 16 to 64 pixels (22 and 24 are common, 32 and 48 on large or HiDPI
// panels). An XEmbed icon draws the picture of its window's size; a StatusNotifierItem host is
// handed them all (IconPixmap) and picks one (KDE's the nearest size; xfce4-panel the largest,
// which it scales down: only a theme icon's name gets a picture of its size there, see
// NamedTrayIcon.h). The program's pictures come drawn at each size; a size it lacks is made from
// the picture with every pixel a square of the largest whole number of pixels that fits,
// centred (pixel art: never blurred).
#pragma once

#include <QIcon>
#include <QImage>
#include <array>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::array<int, 6> kTrayIconSizes{16, 22, 24, 32, 48, 64};

// `picture` at `size` x `size` pixels, as described above.
QImage TrayPictureAtSize(const QImage& picture, int size);

// An icon holding `picture` at its own size and one picture at each of kTrayIconSizes: the one of
// `drawn` of that size, else `picture` made to that size as above.
QIcon TrayIconAtPanelSizes(const QImage& picture, const std::vector<QImage>& drawn = {});

// The pictures of image files (PNG, or any format Qt reads), in ARGB32; a file that does not
// read is left out.
std::vector<QImage> PicturesFromFiles(const std::vector<std::string_view>& files);

}  // namespace platform
