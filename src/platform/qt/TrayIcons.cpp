#include "platform/qt/TrayIcons.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

#include "platform/qt/GuardedCall.h"
#include "platform/qt/NamedTrayIcon.h"
#include "platform/qt/TrayHostKind.h"

namespace platform {

struct TrayIcons::Icon {
    Key Id;
    QSystemTrayIcon* Widget = nullptr;
    QMenu* Menu = nullptr;  // the exported menu; deleted with the widget
    TrayMenu Source;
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

TrayHost TrayIcons::Host() const { return assumedHost_.value_or(QtTrayHost()); }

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

TrayIcons::Description* TrayIcons::FindDescription(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    auto it = std::find_if(descriptions_.begin(), descriptions_.end(),
                           [&](const Description& d) { return d.Picture == argb; });
    return it == descriptions_.end() ? nullptr : &*it;
}

void TrayIcons::DescribePicture(const QImage& picture, std::vector<QImage> drawn, const QString& themeName) {
    Description description{picture.convertToFormat(QImage::Format_ARGB32), std::move(drawn), themeName};
    if (Description* same = FindDescription(picture))
        *same = std::move(description);
    else
        descriptions_.push_back(std::move(description));
    madeIcons_.clear();  // made before this was known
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
    const Description* described = FindDescription(picture);
    const bool named = described && !described->ThemeName.isEmpty() && QIcon::hasThemeIcon(described->ThemeName);
    QIcon icon = NamedTrayIcon(picture, described ? described->Drawn : std::vector<QImage>{},
                               named ? described->ThemeName : QString());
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
    // The program updates its icon every second: the exported menu follows its items as often.
    RefreshMenu(icon);
}

bool TrayIcons::Add(const NotifyIconData& data) {
    const Key key{data.Wnd, data.Id};
    if (icons_.count(key)) return false;
    auto icon = std::make_shared<Icon>();
    icon->Id = key;
    // Asked before Qt's first icon is made, as Qt asks when it makes it.
    Host();
    icon->Widget = new QSystemTrayIcon;
    QObject::connect(icon->Widget, &QSystemTrayIcon::activated, [this, key](QSystemTrayIcon::ActivationReason why) {
        switch (why) {
            case QSystemTrayIcon::Context: Activated(key, TrayButton::Right); break;
            case QSystemTrayIcon::Trigger: Activated(key, TrayButton::Left); break;
            case QSystemTrayIcon::DoubleClick: Activated(key, TrayButton::LeftDouble); break;
            case QSystemTrayIcon::MiddleClick: Activated(key, TrayButton::Middle); break;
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

bool TrayIcons::SetMenu(HWND window, std::uint32_t id, TrayMenu menu) {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return false;
    Icon& icon = *it->second;
    icon.Source = std::move(menu);
    // In an XEmbed tray the program opens its own menu on the callback message.
    if (Host() != TrayHost::StatusNotifier) return true;
    if (icon.Menu == nullptr) {
        QMenu* exported = new QMenu;
        icon.Menu = exported;
        QObject::connect(icon.Widget, &QObject::destroyed, [exported] { delete exported; });
        const Key key = icon.Id;
        QObject::connect(exported, &QMenu::aboutToShow, icon.Widget, [this, key] {
            auto found = icons_.find(key);
            if (found != icons_.end()) RefreshMenu(*found->second);
        });
        icon.Widget->setContextMenu(exported);
    }
    RefreshMenu(icon);
    return true;
}

void TrayIcons::RefreshMenu(Icon& icon) {
    if (icon.Menu == nullptr) return;
    const std::vector<MenuEntry> entries = icon.Source.Entries ? icon.Source.Entries() : std::vector<MenuEntry>{};
    QList<QAction*> actions = icon.Menu->actions();
    if (actions.size() != static_cast<qsizetype>(entries.size())) {
        icon.Menu->clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QAction* action = icon.Menu->addAction(QString());
            const Key key = icon.Id;
            const int index = static_cast<int>(i);
            // The host's call that chose it is answered first: the command may open a modal box.
            QObject::connect(action, &QAction::triggered, icon.Widget, [this, key, index, widget = icon.Widget] {
                QTimer::singleShot(0, widget, [this, key, index] { Choose(key, index); });
            });
        }
        actions = icon.Menu->actions();
    }
    // Each setter does nothing when the value is unchanged: the host hears only of changes.
    // One column, in the host's style: a break between columns has no meaning there.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* action = actions[static_cast<qsizetype>(i)];
        action->setText(QString::fromStdString(entries[i].Caption));
        action->setCheckable(entries[i].Checked);
        action->setChecked(entries[i].Checked);
        action->setEnabled(entries[i].Enabled);
    }
}

void TrayIcons::Choose(const Key& key, int index) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    const std::shared_ptr<Icon> icon = it->second;  // the command may remove the icon
    if (!icon->Source.Choose) return;
    const std::function<void(int)> choose = icon->Source.Choose;
    ++icon->Delivering;
    GuardedCall("menu de l'icône de la zone de notification", [&] { choose(index); });
    --icon->Delivering;
    // Qt ticks a checkable entry itself when chosen: the program's state decides.
    if (icons_.count(key)) RefreshMenu(*icon);
}

void TrayIcons::Activated(const Key& key, TrayButton button) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    // A host's D-Bus call: Qt answers it once this returns, so the press goes to the program
    // afterwards. The icon's widget is the context: an icon removed meanwhile gets nothing.
    if (Host() == TrayHost::StatusNotifier) {
        QTimer::singleShot(0, it->second->Widget, [this, key, button] {
            Deliver(key, TrayActivation{button, std::nullopt, TrayHost::StatusNotifier});
        });
        return;
    }
    const QPoint pointer = QCursor::pos();
    Deliver(key, TrayActivation{button, Point{pointer.x(), pointer.y()}, TrayHost::XEmbed});
}

void TrayIcons::Deliver(const Key& key, const TrayActivation& activation) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    // Held here, since the handler may remove the icon.
    const std::shared_ptr<Icon> icon = it->second;
    if (icon->CallbackMessage == 0) return;
    ++icon->Delivering;
    GuardedCall("icône de la zone de notification",
                [&] { DeliverTrayActivation(key.first, key.second, icon->CallbackMessage, activation); });
    --icon->Delivering;
}

}  // namespace platform
