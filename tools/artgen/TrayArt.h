// The frames of the tray animation: a folder-shaped card whose face shows marks that change from
// frame to frame. The card is designed on a 16-unit grid and drawn at each size the panels draw
// (16 to 64 pixels) by mapping the grid onto the pixels, with lines that grow slower than the
// size: sharp at every size, never a scaled picture. Transparent pixels have alpha 0.
#pragma once

#include <QImage>
#include <array>
#include <vector>

namespace artgen {

inline constexpr int kTrayFrameSize = 16;
inline constexpr int kTrayFrameCount = 3;
// The sizes the frames are drawn at: those of tray icons on today's panels.
inline constexpr std::array<int, 6> kTrayIconSizes{16, 22, 24, 32, 48, 64};

// The frames at `size` x `size` pixels.
std::vector<QImage> drawTrayFrames(int size = kTrayFrameSize);

// The frames side by side, as the image-list stream carries them.
QImage trayStrip(const std::vector<QImage>& frames);

}  // namespace artgen
