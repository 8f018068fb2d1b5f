// Writes a .ico file of 16-colour images: each image a BITMAPINFOHEADER (height doubled), the
// standard 16-colour palette, a 4-bit colour bitmap and a 1-bit AND mask.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace artgen {

// Pixels with alpha below 128 become transparent (colour index 0, mask bit 1); every other pixel
// takes the nearest palette colour. Images must be at most 256 pixels square.
std::vector<std::uint8_t> encodeIco4(const std::vector<QImage>& images);

}  // namespace artgen
