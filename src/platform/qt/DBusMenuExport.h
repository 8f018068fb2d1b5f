// A tray icon's menu exported over com.canonical.dbusmenu, for StatusNotifierItem hosts that draw
// an item's menu themselves (xfce4-panel, Plasma, GNOME's AppIndicator extension).
//
// The menu is one level of entries with ids 1 to N under the root 0, in one column. An entry's
// properties are those Qt's own export gives: "label" (the caption with its access key marked by
// "_" instead of "&", and a literal "_" doubled), "enabled", "visible", and for an entry the
// program reports as a check item "toggle-type" "checkmark" with "toggle-state" 0 or 1, whether
// checked or not. Show compares the entries with those exported: the host hears
// ItemsPropertiesUpdated with only the properties that changed, or LayoutUpdated when the number
// of entries changed, and nothing when nothing did.
//
// A chosen entry ("clicked") reaches the owner through its hook once the host's call is
// answered. Whenever the host is about to read the whole menu or show it (GetLayout,
// AboutToShow, the "opened" event), the owner is asked first to show the entries again, so that
// the answer holds them as they are now (the program sets what it reports of an entry after the
// menu was first handed over: "Masquer" is a check item from then on).
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "platform/Windows.h"
#include "platform/qt/DBusTrayTypes.h"

namespace platform {

class DBusMenuExport : public QDBusVirtualObject {
public:
    static inline const QString kPath = QStringLiteral("/MenuBar");
    static inline const QString kInterface = QStringLiteral("com.canonical.dbusmenu");

    struct Hooks {
        std::function<void(int)> Choose;  // the entry at this index was chosen
        std::function<void()> Refresh;    // the host is about to read or show the menu: call Show
    };

    // Exported at kPath on `bus` (when connected) until destroyed.
    DBusMenuExport(const QDBusConnection& bus, Hooks hooks);
    ~DBusMenuExport() override;

    void Show(const std::vector<MenuEntry>& entries);

    // The label an exported menu gives a caption ("&" marks the access key).
    static QString Label(const std::string& caption);
    // An entry's properties as exported.
    static QVariantMap PropertiesOf(const MenuEntry& entry);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void Signal(const QString& name, const QVariantList& arguments);
    bool KnownId(int id) const { return id >= 0 && id <= static_cast<int>(items_.size()); }
    QVariantMap Properties(int id, const QStringList& names) const;
    DBusMenuLayout Layout(int id, int depth, const QStringList& names) const;
    // Runs the event; false for an id the menu does not have.
    bool Event(int id, const QString& eventId);
    QVariant Property(const QString& name) const;

    QDBusConnection bus_;
    Hooks hooks_;
    bool registered_ = false;
    std::vector<MenuEntry> entries_;   // as last shown, to tell a change cheaply
    std::vector<QVariantMap> items_;   // entry id - 1 -> its properties as exported
    quint32 revision_ = 1;
};

}  // namespace platform
