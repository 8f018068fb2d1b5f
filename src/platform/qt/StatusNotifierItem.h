// The program's own StatusNotifierItem (org.kde.StatusNotifierItem), the tray icon that
// StatusNotifierItem hosts (xfce4-panel, Plasma, GNOME's AppIndicator extension) show.
//
// It stands where Qt would put a QSystemTrayIcon's and shows hosts what Qt's shows: on a bus
// connection of its own, at /StatusNotifierItem, registered with org.kde.StatusNotifierWatcher
// under the connection's unique name (and again whenever a watcher appears on the bus); Category
// "ApplicationStatus", Id and Title the application's name, Status "Active", ItemIsMenu false,
// IconName and IconPixmap from the picture shown, no overlay nor attention icon, and Menu the
// exported menu's path (DBusMenuExport.h) once there is one. It also carries what Qt's cannot:
// IconAccessibleDesc, by which hosts name the icon for assistive technologies, and the ToolTip's
// description beside its title.
//
// A host's Activate, SecondaryActivate and ContextMenu are answered, then handed on as a left,
// middle or right press; Scroll is answered and dropped, as Qt does.
//
// What changed reaches hosts as one signal after the event that changed it, since hosts read
// properties again on a signal, some (xfce4-panel) every one of them on every signal without
// gathering those that come together: NewIcon when the picture or the description changed
// (GNOME's extension reads IconAccessibleDesc again only with the icon, as libappindicator's
// items signal it; xfce4-panel and Plasma read the tooltip too), else NewToolTip when only the
// tooltip changed, at most once a second (counted from the last of either). Nothing is sent for
// a value set again.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/Windows.h"
#include "platform/qt/DBusMenuExport.h"
#include "platform/qt/DBusTrayTypes.h"

class QDBusServiceWatcher;

namespace platform {

// A picture as the item carries it; made once per picture (TrayIcons keeps them).
struct StatusNotifierPicture {
    QString Name;            // IconName: the icon theme's name for it, or empty
    DBusImageList Pixmaps;   // IconPixmap
};

class StatusNotifierItem : public QDBusVirtualObject {
public:
    static inline const QString kPath = QStringLiteral("/StatusNotifierItem");
    static inline const QString kInterface = QStringLiteral("org.kde.StatusNotifierItem");
    static inline const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

    // Connects to the bus at `busAddress` (the session bus when empty) and exports itself there;
    // `pressed` hears the host's presses, once each call is answered.
    StatusNotifierItem(const QString& busAddress, std::function<void(TrayButton)> pressed);
    ~StatusNotifierItem() override;

    // Registers with the watcher once the current event is over: hosts show the item from then
    // on. What was set until then goes with it, unsignalled.
    void Show();

    // The bus name hosts reach the item at; empty when no bus could be reached.
    QString BusName() const;

    void SetPicture(std::shared_ptr<const StatusNotifierPicture> picture);
    void SetToolTip(const QString& title);
    void SetDescription(const QString& text);
    // The menu exported with the item, made at the first call.
    DBusMenuExport& ExportMenu(DBusMenuExport::Hooks hooks);
    DBusMenuExport* Menu() const { return menu_.get(); }
    // For tests: the least time between two signals that make hosts read the tooltip (1 s).
    void SetToolTipInterval(int ms) { toolTipInterval_ = ms; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    enum Change : unsigned { kIconChanged = 1, kToolTipChanged = 2, kMenuChanged = 4 };
    void Changed(unsigned change);
    void SendChanges();
    void Signal(const QString& name);
    void RegisterWithWatcher();
    QVariant Property(const QString& name) const;

    QString connectionName_;
    QDBusConnection bus_;
    bool registered_ = false;
    bool shown_ = false;      // Show was called
    bool announced_ = false;  // the watcher was told
    std::function<void(TrayButton)> pressed_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<DBusMenuExport> menu_;
    std::shared_ptr<const StatusNotifierPicture> picture_;
    QString toolTip_;
    QString description_;
    unsigned pending_ = 0;      // changes not yet signalled
    bool sendQueued_ = false;   // SendChanges runs once the current event is over
    QTimer toolTipTimer_;       // a tooltip's signal waiting for its second to be over
    QElapsedTimer lastReread_;  // since the last NewIcon or NewToolTip
    qint64 toolTipInterval_ = 1000;
};

}  // namespace platform
