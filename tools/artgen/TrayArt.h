// The three 16 x 16 frames of the tray animation: a folder-shaped card whose face shows marks
// that change from frame to frame. Transparent pixels have alpha 0.
#pragma once

#include <QImage>
#include <vector>

namespace artgen {

inline constexpr int kTrayFrameSize = 16;
inline constexpr int kTrayFrameCount = 3;

std::vector<QImage> drawTrayFrames();

// The frames side by side, as the image-list stream carries them.
QImage trayStrip(const std::vector<QImage>& frames);

}  // namespace artgen
