// The skin picture: panel, tab and pointer, drawn over the window region plus one column to the
// left of it in every row, pure black everywhere else.
#pragma once

#include <QImage>

namespace artgen {

// An RGB32 image of skin::kPictureWidth x skin::kPictureHeight.
QImage drawSkin();

}  // namespace artgen
