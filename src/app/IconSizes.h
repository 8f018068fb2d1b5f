// The program's tray pictures drawn at the sizes panels draw (16 to 64 pixels), compiled into
// the program: each frame of the tray animation, and the application icon. The same pictures
// are installed in the hicolor icon theme under the names below, for panels that draw an icon
// from the theme by its name. They are handed out as their PNG files' bytes, as the application
// icon's file is (Resources.h): the tray decodes them (QtWindowSystem::DescribeTrayPictureFiles).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The application's id: the desktop entry, the metainfo and the theme icons are named after it.
std::string ApplicationId();

// Frame `index` of the tray animation at each size, smallest first; empty for an unknown frame.
std::vector<std::string_view> TrayFrameSizeFiles(int index);
// The frame's name in the icon theme.
std::string TrayFrameThemeName(int index);

// The application icon at each size, smallest first, and its name in the icon theme.
std::vector<std::string_view> AppIconSizeFiles();
std::string AppIconThemeName();
