// Encoders for the bitmap files we ship: each takes a QImage and returns the complete file bytes,
// with headers laid out field by field so that the result does not depend on Qt's writers.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace artgen {

// 24 bits per pixel, BITMAPINFOHEADER, BI_RGB, bottom-up rows padded to 4 bytes. Alpha is ignored.
std::vector<std::uint8_t> encodeBmp24(const QImage& image);

// 16 bits per pixel, BI_BITFIELDS with the RGB565 masks, bottom-up. Alpha is ignored.
std::vector<std::uint8_t> encodeBmp565(const QImage& image);

// 1 bit per pixel with a black/white palette: white (1) where the pixel's alpha is below 128,
// black (0) where it is opaque.
std::vector<std::uint8_t> encodeMaskBmp(const QImage& image);

}  // namespace artgen
