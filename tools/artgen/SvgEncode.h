// Pixel art as a scalable SVG: one square per pixel of the design, joined into runs along each
// row, drawn with crisp edges, so the picture scales to any size without blur.
#pragma once

#include <QImage>
#include <string>

namespace artgen {

// An SVG document whose view box is the image's pixel grid; fully transparent pixels are left
// out, every other pixel is drawn opaque in its colour.
std::string encodePixelSvg(const QImage& image);

}  // namespace artgen
