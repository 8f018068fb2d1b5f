/*
 * Keeps a property map per menu entry and serves those maps to hosts through a D-Bus virtual
 * object. Show rebuilds the maps, signals how they differ from those held and stores them;
 * handleMessage answers calls from the stored ones. The size of items_ decides which ids are
 * valid, and a Refresh hook that calls Show can change it in the middle of a call, so the order of
 * refreshing, checking an id and reading matters. RegisterDBusTrayTypes has to run before layouts,
 * items or events are sent or read, because Qt marshals them through that registration.
 */
#include "platform/qt/DBusMenuExport.h"

#include <QDBusMessage>
#include <QLocale>
#include <algorithm>

#include "platform/qt/DBusObjectCalls.h"
#include "platform/qt/MenuCaption.h"

namespace platform {
namespace {

// Hosts read this description, while dispatch goes by the signatures that handleMessage passes to
// IsCall. Keep the two in step: the i, s, v and u arguments of Event here are the "isvu" there.
const char* const kInterfaceXml = R"xml(  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
)xml";

// The names that Get accepts and GetAll returns. A name added here needs its own branch in
// Property, or it is answered with the empty string list at the end of that method.
const QStringList kPropertyNames{QStringLiteral("Version"), QStringLiteral("TextDirection"), QStringLiteral("Status"),
                                 QStringLiteral("IconThemePath")};

// Show stops early when this holds for each pair, so a field that PropertiesOf comes to depend on
// must be compared here too, or a change in it would go unnoticed.
bool SameEntry(const MenuEntry& a, const MenuEntry& b) {
    return a.Caption == b.Caption && a.Checked == b.Checked && a.Enabled == b.Enabled && a.Checkable == b.Checkable;
}

// `all` less the properties not named in `names` (none named: all of them).
QVariantMap Only(const QVariantMap& all, const QStringList& names) {
    // Names that the map lacks are left out without an error; GetProperty, which has to report
    // them, makes its own check.
    if (names.isEmpty()) return all;
    QVariantMap some;
    for (const QString& name : names)
        if (all.contains(name)) some.insert(name, all.value(name));
    return some;
}

// An array of integers arrives as a QDBusArgument still to be unpacked, which a plain QVariant
// conversion would not do.
QList<int> IdsOf(const QVariant& argument) { return qdbus_cast<QList<int>>(argument); }

}  // namespace

DBusMenuExport::DBusMenuExport(const QDBusConnection& bus, Hooks hooks) : bus_(bus), hooks_(std::move(hooks)) {
    // SingleNode claims kPath alone, not the paths below it. Without a connection, or when
    // registration fails, registered_ stays false: Show still updates the stored state, but Signal
    // sends nothing.
    if (bus_.isConnected()) registered_ = bus_.registerVirtualObject(kPath, this, QDBusConnection::SingleNode);
}

DBusMenuExport::~DBusMenuExport() {
    // Registration can fail because another object holds the path; unregistering then would remove
    // that object.
    if (registered_) bus_.unregisterObject(kPath);
}

// KeyIndex counts in the parsed text, before underscores are doubled, so the marker is placed
// while copying. Text "Save_as" with KeyIndex 0 gives "_Save__as". An index outside the text adds
// no marker.
QString DBusMenuExport::Label(const std::string& caption) {
    const MenuCaption parsed = ParseMenuCaption(caption);
    QString label;
    label.reserve(parsed.Text.size() + 2);
    for (qsizetype i = 0; i < parsed.Text.size(); ++i) {
        if (i == parsed.KeyIndex) label += QLatin1Char('_');
        label += parsed.Text[i];
        if (parsed.Text[i] == QLatin1Char('_')) label += QLatin1Char('_');
    }
    return label;
}

QVariantMap DBusMenuExport::PropertiesOf(const MenuEntry& entry) {
    QVariantMap properties{{QStringLiteral("label"), Label(entry.Caption)},
                           {QStringLiteral("enabled"), entry.Enabled},
                           {QStringLiteral("visible"), true}};
    // An entry that is checked counts as a check item even if it is not marked checkable. For
    // other entries the two toggle keys are absent rather than empty, which lets Show report them
    // as removed.
    if (entry.Checkable || entry.Checked) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), entry.Checked ? 1 : 0);
    }
    return properties;
}

void DBusMenuExport::Show(const std::vector<MenuEntry>& entries) {
    // Compares the raw entries first, so that a repeated Refresh with nothing new costs no caption
    // parsing and sends no signal.
    if (entries.size() == entries_.size() && std::equal(entries.begin(), entries.end(), entries_.begin(), SameEntry)) return;
    entries_ = entries;
    std::vector<QVariantMap> items;
    items.reserve(entries.size());
    for (const MenuEntry& entry : entries) items.push_back(PropertiesOf(entry));
    // Ids are positions, so a different count adds or drops ids and the host has to fetch the
    // layout again. The maps and the revision are updated before the signal, so that a GetLayout
    // it prompts finds the new state. Parent 0 is the root.
    if (items.size() != items_.size()) {
        items_ = std::move(items);
        ++revision_;
        Signal(QStringLiteral("LayoutUpdated"), {QVariant::fromValue(revision_), QVariant::fromValue(qint32(0))});
        return;
    }
    // The counts are equal here, so items_[i] holds the previous properties of the same id. Two
    // entries that swap places are therefore reported as property changes on both ids, and the
    // revision stays as it was.
    DBusMenuItemList updated;
    DBusMenuItemKeysList removed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        DBusMenuItem changed{id, {}};
        // A key missing from the old map yields an invalid QVariant, which differs from the new
        // value, so added properties count as changed. When entry 2 becomes a check item, its two
        // toggle keys land in `changed`; when it stops being one, the loop below puts them in
        // `gone`.
        for (auto it = items[i].cbegin(); it != items[i].cend(); ++it)
            if (items_[i].value(it.key()) != it.value()) changed.Properties.insert(it.key(), it.value());
        DBusMenuItemKeys gone{id, {}};
        for (auto it = items_[i].cbegin(); it != items_[i].cend(); ++it)
            if (!items[i].contains(it.key())) gone.Keys.append(it.key());
        if (!changed.Properties.isEmpty()) updated.append(std::move(changed));
        if (!gone.Keys.isEmpty()) removed.append(std::move(gone));
    }
    items_ = std::move(items);
    // Both lists can be empty although the entries differ: a checked entry that becomes checkable
    // exports the same properties as before.
    if (!updated.isEmpty() || !removed.isEmpty())
        Signal(QStringLiteral("ItemsPropertiesUpdated"), {QVariant::fromValue(updated), QVariant::fromValue(removed)});
}

// The arguments must follow the order and types that kInterfaceXml declares for the signal.
void DBusMenuExport::Signal(const QString& name, const QVariantList& arguments) {
    if (!registered_) return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
    signal.setArguments(arguments);
    bus_.send(signal);
}

// Requires an id that KnownId accepts, since the index is not checked: id 1 reads items_[0], and
// the root has no map of its own.
QVariantMap DBusMenuExport::Properties(int id, const QStringList& names) const {
    if (id == 0) return Only({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    return Only(items_[static_cast<std::size_t>(id) - 1], names);
}

// Depth counts the levels below the node. 0 gives the root alone, 1 adds the entries, and a
// negative depth such as -1 sets no limit because it never reaches 0. Recursion ends at the
// entries, which have no children.
DBusMenuLayout DBusMenuExport::Layout(int id, int depth, const QStringList& names) const {
    DBusMenuLayout node{id, Properties(id, names), {}};
    if (id == 0 && depth != 0)
        for (std::size_t i = 0; i < items_.size(); ++i) node.Children.push_back(Layout(static_cast<int>(i) + 1, depth - 1, names));
    return node;
}

QVariant DBusMenuExport::Property(const QString& name) const {
    if (name == QLatin1String("Version")) return QVariant::fromValue(quint32(4));
    // Read at each call, so it follows the default locale of the moment.
    if (name == QLatin1String("TextDirection"))
        return QLocale().textDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
    if (name == QLatin1String("Status")) return QStringLiteral("normal");
    return QStringList();  // IconThemePath: the entries have no icons
}

// Other event names are accepted and ignored. Entry ids start at 1 and the hook takes an index
// from 0, so a click on id 3 calls Choose(2). An empty std::function throws when called, hence the
// tests of the hooks.
bool DBusMenuExport::Event(int id, const QString& eventId) {
    if (!KnownId(id)) return false;
    if (id == 0 && eventId == QLatin1String("opened") && hooks_.Refresh) hooks_.Refresh();
    if (id > 0 && eventId == QLatin1String("clicked") && hooks_.Choose) hooks_.Choose(id - 1);
    return true;
}

QString DBusMenuExport::introspect(const QString&) const { return QLatin1String(kInterfaceXml); }

// Returns true on each path, since an unmatched call gets an error reply here. IsCall compares the
// whole signature before a branch reads its arguments, which keeps the arguments.at calls in
// range.
bool DBusMenuExport::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const DBusObjectDescription description{kInterface, QLatin1String(kInterfaceXml), kPropertyNames,
                                            [this](const QString& name) { return Property(name); }};
    if (AnswerStandardCall(message, connection, description)) return true;
    const QVariantList arguments = message.arguments();
    auto unknownId = [&](int id) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu entry %1").arg(id)));
    };
    if (IsCall(message, kInterface, "GetLayout", "iias")) {
        const int id = arguments.at(0).toInt();
        // Must come before the id check and before revision_ is read, as Show may change both. If
        // it signals a new layout and the host asks again, unchanged entries cause no further
        // signal, so the exchange ends.
        if (id == 0 && hooks_.Refresh) hooks_.Refresh();
        if (!KnownId(id))
            unknownId(id);
        else
            connection.send(message.createReply(
                {QVariant::fromValue(revision_),
                 QVariant::fromValue(Layout(id, arguments.at(1).toInt(), arguments.at(2).toStringList()))}));
    } else if (IsCall(message, kInterface, "GetGroupProperties", "aias")) {
        QList<int> ids = IdsOf(arguments.at(0));
        // An empty list asks for the entries 1 to N; the root is not among them.
        if (ids.isEmpty())
            for (std::size_t i = 0; i < items_.size(); ++i) ids.append(static_cast<int>(i) + 1);
        const QStringList names = arguments.at(1).toStringList();
        DBusMenuItemList properties;
        // The reply has no place for errors, so unknown ids are left out.
        for (int id : ids)
            if (KnownId(id)) properties.append(DBusMenuItem{id, Properties(id, names)});
        connection.send(message.createReply(QVariant::fromValue(properties)));
    } else if (IsCall(message, kInterface, "GetProperty", "is")) {
        const int id = arguments.at(0).toInt();
        const QString name = arguments.at(1).toString();
        // The empty name list fetches the full map, so that a missing property can be told from a
        // present one. The value is later wrapped in QDBusVariant because the declared result is
        // "v", not the value's own type.
        const QVariantMap properties = KnownId(id) ? Properties(id, {}) : QVariantMap();
        if (!KnownId(id))
            unknownId(id);
        else if (!properties.contains(name))
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property %1").arg(name)));
        else
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
    } else if (IsCall(message, kInterface, "Event", "isvu")) {
        const int id = arguments.at(0).toInt();
        if (!KnownId(id)) {
            unknownId(id);
        } else {
            // Replying first keeps the host from waiting on a hook that may take long.
            connection.send(message.createReply());
            Event(id, arguments.at(1).toString());
        }
    } else if (IsCall(message, kInterface, "EventGroup", "a(isvu)")) {
        const DBusMenuEventList events = qdbus_cast<DBusMenuEventList>(arguments.at(0));
        QList<int> errors;
        for (const DBusMenuEvent& event : events)
            if (!KnownId(event.Id)) errors.append(event.Id);
        // The call fails as a whole when no event has a known id. With three entries, events for
        // ids 1 and 9 get the reply [9], and the one for id 1 still runs. An empty batch gets an
        // empty list.
        if (!events.isEmpty() && errors.size() == events.size()) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such menu entries")));
        } else {
            connection.send(message.createReply(QVariant::fromValue(errors)));
            // Event checks the id again, which skips the unknown ones and also covers an earlier
            // "opened" in the batch whose Refresh shortened the menu.
            for (const DBusMenuEvent& event : events) Event(event.Id, event.EventId);
        }
    } else if (IsCall(message, kInterface, "AboutToShow", "i")) {
        const int id = arguments.at(0).toInt();
        if (!KnownId(id)) {
            unknownId(id);
        } else {
            if (id == 0 && hooks_.Refresh) hooks_.Refresh();
            // False even after a change: Show has already signalled it during Refresh, so the host
            // needs no extra fetch.
            connection.send(message.createReply(false));
        }
    } else if (IsCall(message, kInterface, "AboutToShowGroup", "ai")) {
        const QList<int> ids = IdsOf(arguments.at(0));
        QList<int> errors;
        // Ids are judged against the menu as it stood before Refresh. The first list of the reply
        // stays empty for the same reason that AboutToShow answers false.
        for (int id : ids)
            if (!KnownId(id)) errors.append(id);
        if (ids.contains(0) && hooks_.Refresh) hooks_.Refresh();
        connection.send(message.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)}));
    } else {
        // A known method called with another signature ends here too.
        AnswerUnknownMethod(message, connection);
    }
    return true;
}

}  // namespace platform
