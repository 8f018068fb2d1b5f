// A tray picture at every size panels draw icons at.
//
// Panels draw tray icons at 16 to 64 pixels (22 and 24 are common, 32 and 48 on large or HiDPI
// panels). Given one picture, a StatusNotifierItem host scales it to its size itself, blurred;
// given several (IconPixmap carries them all) it takes the one of its size. The program's
// pictures are pixel art, so each size is the picture with every pixel a square of the largest
// whole number of pixels that fits, centred: at 32, 48 and 64 pixels exactly 2, 3 and 4 times
// the 16-pixel frame, at 22 and 24 the frame itself with a transparent border. Never blurred.
#pragma once

#include <QIcon>
#include <QImage>
#include <array>

namespace platform {

inline constexpr std::array<int, 6> kTrayIconSizes{16, 22, 24, 32, 48, 64};

// `picture` at `size` x `size` pixels, as described above.
QImage TrayPictureAtSize(const QImage& picture, int size);

// An icon holding the picture at each of kTrayIconSizes (and at its own size).
QIcon TrayIconAtPanelSizes(const QImage& picture);

}  // namespace platform
