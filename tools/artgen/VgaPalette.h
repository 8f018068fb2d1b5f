// The standard 16-colour palette of 4-bit icons, in index order.
#pragma once

#include <QColor>
#include <array>

namespace artgen::vga {

inline constexpr std::array<QRgb, 16> kPalette{{
    0xFF000000u,  // 0 black
    0xFF800000u,  // 1 dark red
    0xFF008000u,  // 2 dark green
    0xFF808000u,  // 3 dark yellow
    0xFF000080u,  // 4 dark blue
    0xFF800080u,  // 5 dark magenta
    0xFF008080u,  // 6 dark cyan
    0xFFC0C0C0u,  // 7 light grey
    0xFF808080u,  // 8 dark grey
    0xFFFF0000u,  // 9 red
    0xFF00FF00u,  // 10 green
    0xFFFFFF00u,  // 11 yellow
    0xFF0000FFu,  // 12 blue
    0xFFFF00FFu,  // 13 magenta
    0xFF00FFFFu,  // 14 cyan
    0xFFFFFFFFu,  // 15 white
}};

inline constexpr QRgb kBlack = kPalette[0];
inline constexpr QRgb kDarkRed = kPalette[1];
inline constexpr QRgb kDarkBlue = kPalette[4];
inline constexpr QRgb kLightGrey = kPalette[7];
inline constexpr QRgb kDarkGrey = kPalette[8];
inline constexpr QRgb kRed = kPalette[9];
inline constexpr QRgb kBlue = kPalette[12];
inline constexpr QRgb kWhite = kPalette[15];

}  // namespace artgen::vga
