// Notification-area icons: one QSystemTrayIcon per (window, id). A press on an icon reaches the
// owning message window as a TrayActivation (DeliverTrayActivation).
//
// Qt shows the icons in an XEmbed tray, or on D-Bus as StatusNotifierItems where a
// StatusNotifierWatcher runs (TrayHostKind.h). A press in an XEmbed tray is delivered at once,
// from the press's own event, with the pointer's position. A host's D-Bus call (Activate,
// ContextMenu, SecondaryActivate) is answered first and delivered afterwards from the event
// loop: the program may open its menu modally, and the host must not wait for the menu to close.
// Qt keeps the point of such a call to itself; the host calls because the user clicked its
// icon, so the pointer is where the program opens its menu.
//
// On a StatusNotifierItem host the icon also exports the program's menu (com.canonical.dbusmenu,
// through QSystemTrayIcon::setContextMenu): most hosts only ever show an exported menu. Its
// entries are read again whenever the host opens it, after each command and with each update
// of the icon, so a check mark follows the program's. In an XEmbed tray no QMenu is set: Qt
// would open it itself on the right button, over the program's own menu.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Windows.h"

class QSystemTrayIcon;

namespace platform {

class TrayIcons {
public:
    TrayIcons();
    ~TrayIcons();

    bool Add(const NotifyIconData& data);
    bool Modify(const NotifyIconData& data);
    bool Delete(const NotifyIconData& data);

    // An icon showing `picture` offers `drawn` too (the same picture drawn at other sizes, see
    // TrayIconSizes.h) and carries `themeName` as its name where the icon theme has an icon of
    // that name (see NamedTrayIcon.h): the program's icon and its animation's frames, installed
    // in hicolor. Said again of the same picture, the later description holds.
    void DescribePicture(const QImage& picture, std::vector<QImage> drawn, const QString& themeName);

    bool SetMenu(HWND window, std::uint32_t id, TrayMenu menu);

    // For tests: take the icons as shown by this kind of host, whatever the session bus says.
    void AssumeHost(TrayHost host) { assumedHost_ = host; }

    // For tests: the icon shown for (window, id), or null; how often a picture was handed to
    // an icon.
    QSystemTrayIcon* Find(HWND window, std::uint32_t id) const;
    TrayHost Host() const;
    int IconChanges() const { return iconChanges_; }

private:
    using Key = std::pair<HWND, std::uint32_t>;
    struct Icon;
    // What DescribePicture said of a picture.
    struct Description {
        QImage Picture;
        std::vector<QImage> Drawn;
        QString ThemeName;
    };

    void Apply(Icon& icon, const NotifyIconData& data);
    void Show(Icon& icon, const QImage& picture);
    void Activated(const Key& key, TrayButton button);
    void Deliver(const Key& key, const TrayActivation& activation);
    void RefreshMenu(Icon& icon);
    void Choose(const Key& key, int index);
    static QImage PictureFor(HICON handle);
    QIcon IconFor(const QImage& picture);
    Description* FindDescription(const QImage& picture);

    // The icons last made, one per picture. The animation hands the same three frames over
    // and over, each time in a new handle: a new QIcon each second would be a new key in Qt's
    // pixmap cache each time the tray paints it (a kilobyte a second, kept until the cache is
    // full at 10 MB). The same picture gets back the same QIcon, so the cache holds one pixmap
    // per frame.
    static constexpr std::size_t kRememberedIcons = 8;
    std::deque<std::pair<QImage, QIcon>> madeIcons_;
    std::map<Key, std::shared_ptr<Icon>> icons_;
    int iconChanges_ = 0;
    std::vector<Description> descriptions_;
    std::optional<TrayHost> assumedHost_;
};

}  // namespace platform
