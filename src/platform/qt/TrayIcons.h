// Notification-area icons: one QSystemTrayIcon per (window, id). A press on an icon reaches the
// owning message window as its callback message, the button in lParam, as the program expects.
//
// Qt shows the icons in an XEmbed tray, or on D-Bus as StatusNotifierItems where a
// StatusNotifierWatcher runs. A press in an XEmbed tray is delivered at once, from the press's
// own event. A host's D-Bus call (Activate, ContextMenu, SecondaryActivate) is answered first and
// delivered afterwards from the event loop: the program may open its menu modally, and the host
// must not wait for the menu to close. While that call is delivered, CursorPos answers the point
// the host gave, where the program then opens its menu.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>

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

    // An icon showing `picture` carries `themeName` as its name where the icon theme has an icon
    // of that name (see NamedTrayIcon.h): the program's own icon, installed in hicolor.
    void NameThemeIcon(const QImage& picture, const QString& themeName);

    // The point a host gave with the call being delivered, if one is.
    std::optional<QPoint> HostPoint() const { return hostPoint_; }

    // For tests: the icon shown for (window, id), or null; how often a picture was handed to
    // an icon.
    QSystemTrayIcon* Find(HWND window, std::uint32_t id) const;
    int IconChanges() const { return iconChanges_; }

private:
    using Key = std::pair<HWND, std::uint32_t>;
    struct Icon;

    void Apply(Icon& icon, const NotifyIconData& data);
    void Show(Icon& icon, const QImage& picture);
    void Activated(const Key& key, std::intptr_t button);
    void Deliver(const Key& key, std::intptr_t button, std::optional<QPoint> hostPoint);
    static QImage PictureFor(HICON handle);
    QIcon IconFor(const QImage& picture);

    // The icons last made, one per picture. The animation hands the same three frames over
    // and over, each time in a new handle: a new QIcon each second would be a new key in Qt's
    // pixmap cache each time the tray paints it (a kilobyte a second, kept until the cache is
    // full at 10 MB). The same picture gets back the same QIcon, so the cache holds one pixmap
    // per frame.
    static constexpr std::size_t kRememberedIcons = 8;
    std::deque<std::pair<QImage, QIcon>> madeIcons_;
    std::map<Key, std::shared_ptr<Icon>> icons_;
    int iconChanges_ = 0;
    QImage themePicture_;
    QString themeName_;
    std::optional<QPoint> hostPoint_;
};

}  // namespace platform
