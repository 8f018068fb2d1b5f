#include "platform/qt/TrayIcons.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/qt/GuardedCall.h"
#include "platform/qt/NamedTrayIcon.h"
#include "platform/qt/TrayHostPoint.h"

namespace platform {

struct TrayIcons::Icon {
    QSystemTrayIcon* Widget = nullptr;
    QImage Picture;  // what the icon shows, to tell a real change from a repeat
    QString Tip;
    std::uint32_t CallbackMessage = 0;
    int Delivering = 0;  // presses being delivered: Qt is inside the icon's event meanwhile
};

TrayIcons::TrayIcons() = default;

TrayIcons::~TrayIcons() {
    for (auto& [key, icon] : icons_) delete icon->Widget;
}

QSystemTrayIcon* TrayIcons::Find(HWND window, std::uint32_t id) const {
    auto it = icons_.find({window, id});
    return it == icons_.end() ? nullptr : it->second->Widget;
}

QImage TrayIcons::PictureFor(HICON handle) {
    QImage picture = IconImage(handle);
    if (!picture.isNull()) return picture;
    // A tray shows nothing for an empty icon: fall back to the program's icon or a blank square.
    const QIcon fallback = QApplication::windowIcon();
    if (!fallback.isNull()) return fallback.pixmap(16, 16).toImage();
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

void TrayIcons::NameThemeIcon(const QImage& picture, const QString& themeName) {
    themePicture_ = picture.convertToFormat(QImage::Format_ARGB32);
    themeName_ = themeName;
    madeIcons_.clear();  // made before the name was known
}

void TrayIcons::Show(Icon& icon, const QImage& picture) {
    icon.Picture = picture;
    icon.Widget->setIcon(IconFor(picture));
    ++iconChanges_;
}

QIcon TrayIcons::IconFor(const QImage& picture) {
    for (auto it = madeIcons_.begin(); it != madeIcons_.end(); ++it) {
        if (it->first == picture) {
            QIcon icon = it->second;
            madeIcons_.erase(it);
            madeIcons_.emplace_front(picture, icon);
            return icon;
        }
    }
    const bool named = !themeName_.isEmpty() && picture.convertToFormat(QImage::Format_ARGB32) == themePicture_ &&
                       QIcon::hasThemeIcon(themeName_);
    QIcon icon = NamedTrayIcon(picture, named ? themeName_ : QString());
    madeIcons_.emplace_front(picture, icon);
    if (madeIcons_.size() > kRememberedIcons) madeIcons_.pop_back();
    return icon;
}

void TrayIcons::Apply(Icon& icon, const NotifyIconData& data) {
    if (data.Flags & NIF_MESSAGE) icon.CallbackMessage = data.CallbackMessage;
    if (data.Flags & NIF_ICON) {
        QImage picture = PictureFor(data.Icon);
        // The program hands the same picture every second; only a change goes to the tray.
        if (picture != icon.Picture) Show(icon, picture);
    }
    if (data.Flags & NIF_TIP) {
        const QString tip = QString::fromStdString(data.Tip);
        if (tip != icon.Tip) {
            icon.Tip = tip;
            icon.Widget->setToolTip(tip);
        }
    }
}

bool TrayIcons::Add(const NotifyIconData& data) {
    const Key key{data.Wnd, data.Id};
    if (icons_.count(key)) return false;
    auto icon = std::make_shared<Icon>();
    icon->Widget = new QSystemTrayIcon;
    // No context menu of Qt's: the program opens its own on the callback message.
    QObject::connect(icon->Widget, &QSystemTrayIcon::activated, [this, key](QSystemTrayIcon::ActivationReason why) {
        switch (why) {
            case QSystemTrayIcon::Context: Activated(key, WM_RBUTTONDOWN); break;
            case QSystemTrayIcon::Trigger: Activated(key, WM_LBUTTONDOWN); break;
            case QSystemTrayIcon::DoubleClick: Activated(key, WM_LBUTTONDBLCLK); break;
            case QSystemTrayIcon::MiddleClick: Activated(key, WM_MBUTTONDOWN); break;
            default: break;
        }
    });
    Apply(*icon, data);
    // A tray needs a picture to show anything, whatever the request carried.
    if (icon->Picture.isNull()) Show(*icon, PictureFor(0));
    // With no tray running yet, Qt shows the icon as soon as one starts.
    icon->Widget->show();
    icons_[key] = std::move(icon);
    return true;
}

bool TrayIcons::Modify(const NotifyIconData& data) {
    auto it = icons_.find({data.Wnd, data.Id});
    if (it == icons_.end()) return false;
    Apply(*it->second, data);
    return true;
}

bool TrayIcons::Delete(const NotifyIconData& data) {
    auto it = icons_.find({data.Wnd, data.Id});
    if (it == icons_.end()) return false;
    QSystemTrayIcon* widget = it->second->Widget;
    widget->hide();
    // Removed from its own press handler: Qt is still inside the icon's event, so it goes later.
    if (it->second->Delivering > 0)
        widget->deleteLater();
    else
        delete widget;
    icons_.erase(it);
    return true;
}

void TrayIcons::Activated(const Key& key, std::intptr_t button) {
    // Taken first, so that a point never outlives the activation it came with.
    const std::optional<QPoint> hostPoint = TakeTrayHostPoint();
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    // A point logged just before the signal means a host's D-Bus call: Qt answers the call once
    // this returns, so the press goes to the program afterwards. The icon's widget is the
    // context: an icon removed meanwhile gets nothing.
    if (hostPoint) {
        QTimer::singleShot(0, it->second->Widget, [this, key, button, hostPoint] { Deliver(key, button, hostPoint); });
        return;
    }
    Deliver(key, button, std::nullopt);
}

void TrayIcons::Deliver(const Key& key, std::intptr_t button, std::optional<QPoint> hostPoint) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    // Held here, since the handler may remove the icon.
    const std::shared_ptr<Icon> icon = it->second;
    if (icon->CallbackMessage == 0) return;
    ++icon->Delivering;
    const std::optional<QPoint> outer = hostPoint_;
    hostPoint_ = hostPoint;
    GuardedCall("icône de la zone de notification", [&] { SendMessage(key.first, icon->CallbackMessage, key.second, button); });
    hostPoint_ = outer;
    --icon->Delivering;
}

}  // namespace platform
