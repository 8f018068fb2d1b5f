// The binary forms in which a form resource carries pictures and image lists.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Streams.h"

// A picture: one byte N, N bytes of class name ("TBitmap" or "TIcon"), then for a bitmap a
// 32-bit little-endian size and a BMP file of that size, for an icon the rest of the stream as
// an .ico file. Replaces the picture's graphic; anything malformed raises EReadError and leaves
// the picture as it was.
void ReadPictureData(TPicture& picture, TStream& stream);

// An image list: "LSIL", then 32-bit little-endian count, width and height of the images, the
// size and bytes of a BMP file holding the images side by side, the size and bytes of a 1-bit
// BMP mask of the same layout whose white pixels are transparent. Replaces the list's images
// (transparent pixels get alpha 0) and sets its Width and Height; anything malformed raises
// EReadError and leaves the list as it was.
void ReadImageListBitmap(TImageList& list, TStream& stream);
