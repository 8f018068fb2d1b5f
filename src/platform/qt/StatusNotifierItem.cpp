/*
 * Answers a tray host's D-Bus calls from values kept in memory and signals it when those values
 * should be read again. The setters store a value and mark a bit in pending_; a zero-delay timer
 * then lets SendChanges turn the gathered bits into signals. Before Show's deferred step sets
 * announced_, those bits are discarded, because registering is what brings hosts to read. Incoming
 * calls arrive at handleMessage, which has property reads served by Property. Deferred work and
 * replies need a running event loop.
 */
#include "platform/qt/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <cstdio>

#include "platform/qt/DBusObjectCalls.h"

namespace platform {
namespace {

// Only the interface element, without a node around it: Qt wraps what introspect returns in the
// node itself.
const char* const kInterfaceXml = R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="IconAccessibleDesc" type="s" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewMenu"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
)xml";

// Kept in step with the XML above and with Property, which answers an empty string for a name it
// has no case for: a new property of another type needs its own case there.
const QStringList kPropertyNames{
    QStringLiteral("Category"),          QStringLiteral("Id"),
    QStringLiteral("Title"),             QStringLiteral("Status"),
    QStringLiteral("WindowId"),          QStringLiteral("IconThemePath"),
    QStringLiteral("Menu"),              QStringLiteral("ItemIsMenu"),
    QStringLiteral("IconName"),          QStringLiteral("IconPixmap"),
    QStringLiteral("IconAccessibleDesc"), QStringLiteral("OverlayIconName"),
    QStringLiteral("OverlayIconPixmap"), QStringLiteral("AttentionIconName"),
    QStringLiteral("AttentionIconPixmap"), QStringLiteral("AttentionMovieName"),
    QStringLiteral("ToolTip")};

// Numbers the connections (the first is lignoscope-tray-1). Qt hands back the existing connection
// when a name is reused, and two items would then compete for the same object path.
int itemsMade = 0;

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QString& busAddress, std::function<void(TrayButton)> pressed)
    : connectionName_(QStringLiteral("lignoscope-tray-%1").arg(++itemsMade)),
      bus_(busAddress.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)
                                : QDBusConnection::connectToBus(busAddress, connectionName_)),
      pressed_(std::move(pressed)) {
    // A static's initializer runs once, so the D-Bus types are registered by the first item only,
    // before anything is exported.
    static const bool typesKnown = (RegisterDBusTrayTypes(), true);
    (void)typesKnown;
    toolTipTimer_.setSingleShot(true);
    // A coarse timer may fire some 5% early, at 950 ms of 1000 say; SendChanges would then find
    // the interval unfinished and have to wait again.
    toolTipTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&toolTipTimer_, &QTimer::timeout, this, [this] { SendChanges(); });
    // Without a bus registered_ stays false: the setters still store their values, while Signal
    // and RegisterWithWatcher do nothing.
    if (!bus_.isConnected()) return;
    registered_ = bus_.registerVirtualObject(kPath, this, QDBusConnection::SingleNode);
    // A watcher that starts (again) knows nothing of the item: tell it.
    watcher_ = std::make_unique<QDBusServiceWatcher>(kWatcher, bus_, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // Before the announcement there is nothing to repeat: Show's deferred step will register
        // by itself.
        if (announced_) RegisterWithWatcher();
    });
}

void StatusNotifierItem::Show() {
    if (shown_) return;
    shown_ = true;
    // Registered once the event that made the item is over (the program sets the icon's menu and
    // description there): hosts read all of it then, so nothing set until then is signalled.
    QTimer::singleShot(0, this, [this] {
        announced_ = true;
        // Drops what was set between Show and this step; a SendChanges still queued then finds no
        // bit and sends nothing.
        pending_ = 0;
        RegisterWithWatcher();
    });
}

StatusNotifierItem::~StatusNotifierItem() {
    // The menu and the watcher were made on bus_, so they go before the connection is closed; left
    // to the members' own destruction they would outlive it.
    menu_.reset();
    watcher_.reset();
    if (registered_) bus_.unregisterObject(kPath);
    // The unique name goes with the connection: hosts take the item away.
    QDBusConnection::disconnectFromBus(connectionName_);
}

QString StatusNotifierItem::BusName() const { return bus_.isConnected() ? bus_.baseService() : QString(); }

// Asynchronous, so a slow or absent watcher does not block the program. A failure is only printed;
// the next attempt comes when a watcher appears on the bus.
void StatusNotifierItem::RegisterWithWatcher() {
    if (!registered_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << bus_.baseService();
    // Owned by the item, so an answer arriving after its destruction calls nothing; otherwise it
    // frees itself once finished.
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            std::fprintf(stderr, "lignoscope: icône de la zone de notification non inscrite auprès de %s : %s\n",
                         qPrintable(kWatcher), qPrintable(finished->error().message()));
        finished->deleteLater();
    });
}

void StatusNotifierItem::SetPicture(std::shared_ptr<const StatusNotifierPicture> picture) {
    // Compares pointers, not pixels: an equal picture in a new object still counts as a change.
    if (picture == picture_) return;
    picture_ = std::move(picture);
    Changed(kIconChanged);
}

void StatusNotifierItem::SetToolTip(const QString& title) {
    if (title == toolTip_) return;
    toolTip_ = title;
    Changed(kToolTipChanged);
}

void StatusNotifierItem::SetDescription(const QString& text) {
    if (text == description_) return;
    description_ = text;
    // The text is served both as IconAccessibleDesc and in the ToolTip, hence both bits (1 | 2 =
    // 3), which SendChanges covers with a single NewIcon.
    Changed(kIconChanged | kToolTipChanged);
}

// Hooks given once the menu exists are ignored. The reference holds as long as the item does.
DBusMenuExport& StatusNotifierItem::ExportMenu(DBusMenuExport::Hooks hooks) {
    if (!menu_) {
        menu_ = std::make_unique<DBusMenuExport>(bus_, std::move(hooks));
        Changed(kMenuChanged);
    }
    return *menu_;
}

void StatusNotifierItem::Changed(unsigned change) {
    pending_ |= change;
    if (sendQueued_) return;
    sendQueued_ = true;
    // After the event that changed things: what one event changes goes in one signal.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a later change can queue a new run.
        sendQueued_ = false;
        SendChanges();
    });
}

// Runs from the zero-delay timer of Changed and from toolTipTimer_; a bit stays in pending_ until
// its signal goes out.
void StatusNotifierItem::SendChanges() {
    if (!announced_) {
        pending_ = 0;  // hosts have read nothing yet
        return;
    }
    if (pending_ & kIconChanged) {
        // Hosts read the tooltip again with the icon: no NewToolTip of its own.
        Signal(QStringLiteral("NewIcon"));
        lastReread_.start();
        // A delayed tooltip signal is now superfluous, as its bit is cleared with the icon's.
        toolTipTimer_.stop();
        pending_ &= ~(kIconChanged | kToolTipChanged);
    } else if (pending_ & kToolTipChanged) {
        // With the last reread 300 ms ago and an interval of 1000, the timer gets 700 ms and the
        // bit stays set; titles set meanwhile just replace toolTip_, so hosts read the newest.
        // Before any signal the clock is invalid, since equals the interval and the signal leaves
        // at once.
        const qint64 since = lastReread_.isValid() ? lastReread_.elapsed() : toolTipInterval_;
        if (since < toolTipInterval_) {
            if (!toolTipTimer_.isActive()) toolTipTimer_.start(static_cast<int>(toolTipInterval_ - since));
        } else {
            Signal(QStringLiteral("NewToolTip"));
            lastReread_.start();
            pending_ &= ~kToolTipChanged;
        }
    }
    // Outside the tooltip's branch, so a waiting tooltip does not hold the menu's signal back.
    if (pending_ & kMenuChanged) {
        Signal(QStringLiteral("NewMenu"));
        pending_ &= ~kMenuChanged;
    }
}

void StatusNotifierItem::Signal(const QString& name) {
    if (registered_ && announced_) bus_.send(QDBusMessage::createSignal(kPath, kInterface, name));
}

// Each value's C++ type must give the D-Bus type declared in the XML, hence qint32 for "i" and an
// empty but typed image list rather than an empty variant.
QVariant StatusNotifierItem::Property(const QString& name) const {
    if (name == QLatin1String("Category")) return QStringLiteral("ApplicationStatus");
    if (name == QLatin1String("Id") || name == QLatin1String("Title")) return QCoreApplication::applicationName();
    if (name == QLatin1String("Status")) return QStringLiteral("Active");
    if (name == QLatin1String("WindowId")) return qint32(0);
    // An object path may not be empty in D-Bus, so a placeholder path stands in until ExportMenu
    // has made the menu.
    if (name == QLatin1String("Menu"))
        return QVariant::fromValue(QDBusObjectPath(menu_ ? DBusMenuExport::kPath : QStringLiteral("/NO_DBUSMENU")));
    if (name == QLatin1String("ItemIsMenu")) return false;
    if (name == QLatin1String("IconName")) return picture_ ? picture_->Name : QString();
    if (name == QLatin1String("IconPixmap")) return QVariant::fromValue(picture_ ? picture_->Pixmaps : DBusImageList());
    if (name == QLatin1String("IconAccessibleDesc")) return description_;
    if (name == QLatin1String("OverlayIconPixmap") || name == QLatin1String("AttentionIconPixmap"))
        return QVariant::fromValue(DBusImageList());
    // Field order follows the signature (sa(iiay)ss): icon name, pixmaps, title, description.
    if (name == QLatin1String("ToolTip")) return QVariant::fromValue(DBusToolTip{QString(), {}, toolTip_, description_});
    return QString();  // IconThemePath, OverlayIconName, AttentionIconName, AttentionMovieName
}

QString StatusNotifierItem::introspect(const QString&) const { return QLatin1String(kInterfaceXml); }

// Answers true on every path, since each call has been dealt with by then; false would have Qt
// treat it as unhandled.
bool StatusNotifierItem::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const DBusObjectDescription description{kInterface, QLatin1String(kInterfaceXml), kPropertyNames,
                                            [this](const QString& name) { return Property(name); }};
    if (AnswerStandardCall(message, connection, description)) return true;
    static const struct {
        const char* Member;
        TrayButton Button;
    } kPresses[] = {{"Activate", TrayButton::Left}, {"SecondaryActivate", TrayButton::Middle}, {"ContextMenu", TrayButton::Right}};
    for (const auto& press : kPresses) {
        // The argument signature counts too: an Activate without two integers falls through to the
        // unknown method answer.
        if (!IsCall(message, kInterface, press.Member, "ii")) continue;
        // Replied to first, because the handler may take long, and the host would be left waiting
        // for its answer.
        connection.send(message.createReply());
        if (pressed_) pressed_(press.Button);
        return true;
    }
    if (IsCall(message, kInterface, "Scroll", "is"))
        connection.send(message.createReply());
    else
        AnswerUnknownMethod(message, connection);
    return true;
}

}  // namespace platform
