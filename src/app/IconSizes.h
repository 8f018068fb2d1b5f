// The program's tray pictures drawn at the sizes panels draw (16 to 64 pixels), compiled into
// the program: each frame of the tray animation, and the application icon. The same pictures
// are installed in the hicolor icon theme under the names below, for panels that draw an icon
// from the theme by its name.
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

// The application's id: the desktop entry, the metainfo and the theme icons are named after it.
std::string ApplicationId();

// Frame `index` of the tray animation at each size, smallest first; empty for an unknown frame.
std::vector<QImage> TrayFrameSizes(int index);
// The frame's name in the icon theme.
QString TrayFrameThemeName(int index);

// The application icon at each size, smallest first, and its name in the icon theme.
std::vector<QImage> AppIconSizes();
QString AppIconThemeName();
