/*
 * Answers the introspection and property calls that D-Bus objects have in common, using a
 * DBusObjectDescription for whatever differs between them. An object's message handler tries
 * AnswerStandardCall first, then matches its own methods with IsCall, and hands the rest to
 * AnswerUnknownMethod. Nothing is kept between calls: property values are fetched through the
 * description's Value function at the time of the request.
 */
#include "platform/qt/DBusObjectCalls.h"

#include <QDBusVariant>
#include <QVariantMap>

namespace platform {
namespace {

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Placed ahead of the object's own interface in the introspection document, so it holds bare
// interface elements without a surrounding node.
const char* const kStandardInterfaces = R"xml(  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId"><arg name="machine_uuid" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="values" type="a{sv}" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg name="interface_name" type="s"/>
      <arg name="changed_properties" type="a{sv}"/>
      <arg name="invalidated_properties" type="as"/>
    </signal>
  </interface>
)xml";

// The interface a Properties call names: the object's own, or none (which means the same).
bool OwnInterface(const QString& named, const DBusObjectDescription& object) {
    return named.isEmpty() || named == object.Interface;
}

}  // namespace

// The signature must match exactly: a GetLayout call with "ii" is no match for "iias". Handlers
// rely on this to index the arguments without counting them. An empty signature stands for a call
// without arguments.
bool IsCall(const QDBusMessage& message, const QString& interface, const char* member, const char* signature) {
    return message.member() == QLatin1String(member) &&
           (message.interface().isEmpty() || message.interface() == interface) &&
           message.signature() == QLatin1String(signature);
}

void AnswerUnknownMethod(const QDBusMessage& message, const QDBusConnection& connection) {
    // Quotes the call as it was sent, so the interface may be empty: 'No method .Foo with
    // signature "i" at /MenuBar'.
    connection.send(message.createErrorReply(
        QDBusError::UnknownMethod, QStringLiteral("No method %1.%2 with signature \"%3\" at %4")
                                       .arg(message.interface(), message.member(), message.signature(), message.path())));
}

// True means that a reply, possibly an error, has been sent and the caller must not send another.
// False means that nothing was sent and the caller still owes an answer.
bool AnswerStandardCall(const QDBusMessage& message, const QDBusConnection& connection,
                        const DBusObjectDescription& object) {
    const QVariantList arguments = message.arguments();
    if (IsCall(message, kIntrospectable, "Introspect", "")) {
        // InterfaceXml is inserted unescaped between the opening and closing node tags, so it has
        // to be well-formed XML by itself.
        const QString document =
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                           "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
            QLatin1String(kStandardInterfaces) + object.InterfaceXml + QStringLiteral("</node>\n");
        connection.send(message.createReply(document));
        return true;
    }
    if (IsCall(message, kProperties, "Get", "ss")) {
        const QString interface = arguments.at(0).toString(), name = arguments.at(1).toString();
        // The interface is checked before the name, and Value is called just for listed names, so
        // it need not handle unknown ones. QDBusVariant gives the reply the type "v" that Get
        // declares.
        if (!OwnInterface(interface, object))
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface)));
        else if (!object.PropertyNames.contains(name))
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1").arg(name)));
        else
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(object.Value(name)))));
        return true;
    }
    if (IsCall(message, kProperties, "GetAll", "s")) {
        const QString interface = arguments.at(0).toString();
        if (!OwnInterface(interface, object)) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface)));
            return true;
        }
        // A QVariantMap is sent as a{sv}, which wraps each value in a variant, so no QDBusVariant
        // is needed here as it is in Get.
        QVariantMap all;
        for (const QString& name : object.PropertyNames) all.insert(name, object.Value(name));
        connection.send(message.createReply(all));
        return true;
    }
    if (IsCall(message, kProperties, "Set", "ssv")) {
        // Refused whatever the interface or name, without looking either up. Argument 1 is the
        // property name.
        connection.send(message.createErrorReply(QDBusError::PropertyReadOnly,
                                                 QStringLiteral("Property %1 is read-only").arg(arguments.at(1).toString())));
        return true;
    }
    return false;
}

}  // namespace platform
