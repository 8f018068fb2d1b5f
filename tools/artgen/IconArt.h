// The application icon: a red question mark with dark-red shading in front of a net of
// dark-blue lines edged in grey, on a transparent background, in the 16 colours of the standard
// palette only, without anti-aliasing.
#pragma once

#include <QImage>

namespace artgen {

// A square ARGB32 image of the given size (16 to 48 pixels); alpha is 0 or 255.
QImage drawAppIcon(int size);

}  // namespace artgen
