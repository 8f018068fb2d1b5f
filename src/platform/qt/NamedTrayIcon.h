// A tray icon's picture that may also carry the name of an icon in the desktop's icon theme.
//
// On a StatusNotifierItem host the item hands the host the icon's name (QIcon::name()) as
// IconName, along with its pixels (StatusNotifierItem.h): the host can then draw the theme's
// icon at the size it needs, sharp (xfce4-panel would otherwise scale the largest picture down
// to its size). The pixels stay the program's own, so an XEmbed tray shows exactly what it
// always showed.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

namespace platform {

// `picture` at the sizes panels draw, those of `drawn` first (TrayIconSizes.h), named `themeName`
// (no name when empty).
QIcon NamedTrayIcon(const QImage& picture, const std::vector<QImage>& drawn, const QString& themeName);

}  // namespace platform
