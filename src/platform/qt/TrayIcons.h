// Notification-area icons: one QSystemTrayIcon per (window, id). A press on an icon reaches the
// owning message window as its callback message, the button in lParam, as the program expects.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <deque>
#include <map>
#include <memory>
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

    // For tests: the icon shown for (window, id), or null; how often a picture was handed to
    // an icon.
    QSystemTrayIcon* Find(HWND window, std::uint32_t id) const;
    int IconChanges() const { return iconChanges_; }

    static constexpr std::intptr_t kLeftButtonDown = 0x0201;    // WM_LBUTTONDOWN
    static constexpr std::intptr_t kLeftDoubleClick = 0x0203;   // WM_LBUTTONDBLCLK
    static constexpr std::intptr_t kRightButtonDown = 0x0204;   // WM_RBUTTONDOWN
    static constexpr std::intptr_t kMiddleButtonDown = 0x0207;  // WM_MBUTTONDOWN

private:
    using Key = std::pair<HWND, std::uint32_t>;
    struct Icon;

    void Apply(Icon& icon, const NotifyIconData& data);
    void Activated(const Key& key, std::intptr_t button);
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
};

}  // namespace platform
