#include "platform/qt/TrayIcons.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

#include "platform/qt/GuardedCall.h"
#include "platform/qt/NamedTrayIcon.h"
#include "platform/qt/StatusNotifierItem.h"
#include "platform/qt/TrayHostKind.h"

namespace platform {

struct TrayIcons::Icon {
    Key Id;
    QSystemTrayIcon* Widget = nullptr;   // in an XEmbed tray
    StatusNotifierItem* Item = nullptr;  // on a StatusNotifierItem host; exports the menu
    TrayMenu Source;
    QImage Picture;  // what the icon shows, to tell a real change from a repeat
    QString Tip;
    QString Description;
    std::uint32_t CallbackMessage = 0;
    int Delivering = 0;  // presses being delivered: the icon's object is on the stack meanwhile
    QObject* Shown() const { return Widget != nullptr ? static_cast<QObject*>(Widget) : Item; }
};

TrayIcons::TrayIcons() = default;

TrayIcons::~TrayIcons() {
    for (auto& [key, icon] : icons_) {
        delete icon->Widget;
        delete icon->Item;
    }
}

QSystemTrayIcon* TrayIcons::Find(HWND window, std::uint32_t id) const {
    auto it = icons_.find({window, id});
    return it == icons_.end() ? nullptr : it->second->Widget;
}

StatusNotifierItem* TrayIcons::FindItem(HWND window, std::uint32_t id) const {
    auto it = icons_.find({window, id});
    return it == icons_.end() ? nullptr : it->second->Item;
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
    const Made made = MadeFor(picture, icon.Item != nullptr);
    if (icon.Widget != nullptr) icon.Widget->setIcon(made.Icon);
    if (icon.Item != nullptr) icon.Item->SetPicture(made.ForItem);
    ++iconChanges_;
}

TrayIcons::Made TrayIcons::MadeFor(const QImage& picture, bool forItem) {
    auto it = std::find_if(madeIcons_.begin(), madeIcons_.end(), [&](const Made& m) { return m.Picture == picture; });
    Made made;
    if (it != madeIcons_.end()) {
        made = std::move(*it);
        madeIcons_.erase(it);
    } else {
        const Description* described = FindDescription(picture);
        const bool named = described && !described->ThemeName.isEmpty() && QIcon::hasThemeIcon(described->ThemeName);
        made.Picture = picture;
        made.Icon = NamedTrayIcon(picture, described ? described->Drawn : std::vector<QImage>{},
                                  named ? described->ThemeName : QString());
    }
    if (forItem && !made.ForItem)
        made.ForItem = std::make_shared<const StatusNotifierPicture>(
            StatusNotifierPicture{made.Icon.name(), DBusImagesOf(made.Icon)});
    madeIcons_.push_front(made);
    if (madeIcons_.size() > kRememberedIcons) madeIcons_.pop_back();
    return made;
}

void TrayIcons::ShowTip(Icon& icon) {
    if (icon.Item != nullptr) icon.Item->SetToolTip(icon.Tip);
    // Qt shows an XEmbed icon's tooltip only while the pointer rests on the icon: a new text
    // costs nothing else.
    if (icon.Widget != nullptr)
        icon.Widget->setToolTip(icon.Description.isEmpty() ? icon.Tip : icon.Tip + QLatin1Char('\n') + icon.Description);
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
            ShowTip(icon);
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
    // Asked before the first icon is made, as Qt asks when it makes one.
    if (Host() == TrayHost::StatusNotifier) {
        icon->Item = new StatusNotifierItem(busAddress_, [this, key](TrayButton button) { Activated(key, button); });
    } else {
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
    }
    Apply(*icon, data);
    // A tray needs a picture to show anything, whatever the request carried.
    if (icon->Picture.isNull()) Show(*icon, PictureFor(0));
    // With no tray running yet, Qt shows the icon as soon as one starts; a watcher that starts
    // later is told of the item then.
    if (icon->Widget != nullptr) icon->Widget->show();
    if (icon->Item != nullptr) icon->Item->Show();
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
    const Icon& icon = *it->second;
    if (icon.Widget != nullptr) icon.Widget->hide();
    // Removed from its own press handler: the icon's object is still on the stack, so it goes later.
    if (icon.Delivering > 0)
        icon.Shown()->deleteLater();
    else
        delete icon.Shown();
    icons_.erase(it);
    return true;
}

bool TrayIcons::SetMenu(HWND window, std::uint32_t id, TrayMenu menu) {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return false;
    Icon& icon = *it->second;
    icon.Source = std::move(menu);
    // In an XEmbed tray the program opens its own menu on the callback message.
    if (icon.Item == nullptr) return true;
    const Key key = icon.Id;
    QObject* context = icon.Item;
    DBusMenuExport::Hooks hooks;
    // The host's call that chose it is answered first: the command may open a modal box.
    hooks.Choose = [this, key, context](int index) {
        QTimer::singleShot(0, context, [this, key, index] { Choose(key, index); });
    };
    hooks.Refresh = [this, key] {
        auto found = icons_.find(key);
        if (found != icons_.end()) RefreshMenu(*found->second);
    };
    icon.Item->ExportMenu(std::move(hooks));
    RefreshMenu(icon);
    return true;
}

bool TrayIcons::SetDescription(HWND window, std::uint32_t id, const std::string& text) {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return false;
    Icon& icon = *it->second;
    const QString description = QString::fromStdString(text);
    if (description == icon.Description) return true;
    icon.Description = description;
    if (icon.Item != nullptr) icon.Item->SetDescription(description);
    if (icon.Widget != nullptr) ShowTip(icon);
    return true;
}

void TrayIcons::RefreshMenu(Icon& icon) {
    if (icon.Item == nullptr || icon.Item->Menu() == nullptr) return;
    icon.Item->Menu()->Show(icon.Source.Entries ? icon.Source.Entries() : std::vector<MenuEntry>{});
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
    // The command may have changed an entry ("Masquer"'s check mark): the host hears of it now.
    if (icons_.count(key)) RefreshMenu(*icon);
}

void TrayIcons::Activated(const Key& key, TrayButton button) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return;
    // A host's D-Bus call: answered once this returns, so the press goes to the program
    // afterwards. The item is the context: an icon removed meanwhile gets nothing.
    if (it->second->Item != nullptr) {
        QTimer::singleShot(0, it->second->Item, [this, key, button] {
            Deliver(key, TrayActivation{button});
        });
        return;
    }
    Deliver(key, TrayActivation{button});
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
