// Notification-area icons, one per (window, id). A press on an icon reaches the owning message
// window as a TrayActivation (DeliverTrayActivation).
//
// Where a StatusNotifierWatcher says a host is registered (TrayHostKind.h), each icon is a
// StatusNotifierItem of the program's own on the session bus (StatusNotifierItem.h), which
// exports the program's menu (DBusMenuExport.h): most such hosts only ever show an exported menu.
// Otherwise it is a QSystemTrayIcon, which Qt embeds in an XEmbed tray.
//
// A press in an XEmbed tray is delivered at once, from the press's own event. A host's D-Bus call (Activate, ContextMenu, SecondaryActivate) is answered first and
// delivered afterwards from the event loop: the program may open its menu modally, and the host
// must not wait for the menu to close. Neither carries a point: the press was on the icon, so
// the pointer (GetCursorPos) is where the program opens its menu; a host's call gives a point,
// which is not used.
//
// The exported menu's entries are read again whenever the host opens it, after each command and
// with each update of the icon, so a check mark follows the program's. In an XEmbed tray no QMenu
// is set: Qt would open it itself on the right button, over the program's own menu.
//
// An icon may carry a description besides its tooltip (SetDescription): a StatusNotifierItem
// gives it to hosts as IconAccessibleDesc and as the tooltip's description; in an XEmbed tray it
// is the tooltip's second line, which Qt shows only while the pointer rests on the icon.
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
#include "platform/qt/TrayHostKind.h"

class QSystemTrayIcon;

namespace platform {

class StatusNotifierItem;
struct StatusNotifierPicture;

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
    // The icon's description (UTF-8); false when there is no such icon.
    bool SetDescription(HWND window, std::uint32_t id, const std::string& text);

    // For tests: take the icons as shown by this kind of host, whatever the session bus says;
    // put StatusNotifierItems on the bus at `address` instead of the session bus.
    void AssumeHost(TrayHost host) { assumedHost_ = host; }
    void UseBus(const QString& address) { busAddress_ = address; }

    // For tests: the icon shown for (window, id) in an XEmbed tray, or null; the item shown for
    // it on a StatusNotifierItem host, or null; how often a picture was handed to an icon.
    QSystemTrayIcon* Find(HWND window, std::uint32_t id) const;
    StatusNotifierItem* FindItem(HWND window, std::uint32_t id) const;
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
    // A picture as icons show it: Qt's icon, and what a StatusNotifierItem carries (made only
    // once an item shows the picture).
    struct Made {
        QImage Picture;
        QIcon Icon;
        std::shared_ptr<const StatusNotifierPicture> ForItem;
    };

    void Apply(Icon& icon, const NotifyIconData& data);
    void Show(Icon& icon, const QImage& picture);
    void ShowTip(Icon& icon);
    void Activated(const Key& key, TrayButton button);
    void Deliver(const Key& key, const TrayActivation& activation);
    void RefreshMenu(Icon& icon);
    void Choose(const Key& key, int index);
    static QImage PictureFor(HICON handle);
    Made MadeFor(const QImage& picture, bool forItem);
    Description* FindDescription(const QImage& picture);

    // The icons last made, one per picture. The animation hands the same three frames over
    // and over, each time in a new handle: a new QIcon each second would be a new key in Qt's
    // pixmap cache each time the tray paints it (a kilobyte a second, kept until the cache is
    // full at 10 MB), and an item's pictures would be converted again each second. The same
    // picture gets back the same QIcon and the same converted pictures.
    static constexpr std::size_t kRememberedIcons = 8;
    std::deque<Made> madeIcons_;
    std::map<Key, std::shared_ptr<Icon>> icons_;
    int iconChanges_ = 0;
    std::vector<Description> descriptions_;
    std::optional<TrayHost> assumedHost_;
    QString busAddress_;
};

}  // namespace platform
