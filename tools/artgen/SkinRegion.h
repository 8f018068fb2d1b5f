// The outline of the skin window: the rectangles of its region, top to bottom, in the order the
// region stores them, in skin-picture pixels (right and bottom exclusive). Rectangle 0 is the tab,
// 1 to 18 the panel, 19 to 47 the pointer. Plain data on purpose: the art generator, the tests and
// the form resource all read it.
#pragma once

#include <array>

namespace skin {

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

inline constexpr std::array<Rect, 48> kRegionRects{{
    {176, 0, 245, 7},  {30, 7, 246, 8},   {28, 8, 248, 9},   {27, 9, 249, 10},  {26, 10, 250, 11},
    {25, 11, 251, 13}, {24, 13, 252, 15}, {23, 15, 253, 18}, {22, 18, 254, 20}, {21, 20, 255, 23},
    {20, 23, 256, 26}, {19, 26, 257, 28}, {18, 28, 258, 31}, {17, 31, 259, 33}, {16, 33, 260, 36},
    {15, 36, 261, 38}, {14, 38, 262, 41}, {13, 41, 263, 44}, {12, 44, 264, 48}, {22, 48, 69, 49},
    {27, 49, 65, 50},  {29, 50, 63, 51},  {30, 51, 61, 52},  {31, 52, 60, 53},  {32, 53, 59, 54},
    {33, 54, 58, 55},  {34, 55, 58, 56},  {34, 56, 57, 57},  {35, 57, 56, 59},  {36, 59, 55, 60},
    {37, 60, 55, 61},  {37, 61, 54, 62},  {38, 62, 54, 63},  {38, 63, 53, 64},  {39, 64, 53, 65},
    {39, 65, 52, 67},  {40, 67, 52, 68},  {40, 68, 51, 70},  {41, 70, 51, 71},  {41, 71, 50, 73},
    {42, 73, 50, 74},  {42, 74, 49, 76},  {43, 76, 49, 78},  {43, 78, 48, 80},  {44, 80, 48, 82},
    {44, 82, 47, 84},  {45, 84, 47, 85},  {45, 85, 46, 86},
}};

inline constexpr Rect kRegionBounds{12, 0, 264, 86};

// The skin picture's size; rows from kRegionBounds.bottom down are empty.
inline constexpr int kPictureWidth = 265;
inline constexpr int kPictureHeight = 91;

}  // namespace skin
