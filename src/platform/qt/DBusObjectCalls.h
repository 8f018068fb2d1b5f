// What the program's own D-Bus objects (the tray's StatusNotifierItem and its exported menu)
// answer alike: org.freedesktop.DBus.Introspectable and org.freedesktop.DBus.Properties, for an
// object whose properties all belong to one interface and are read-only.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace platform {

struct DBusObjectDescription {
    QString Interface;             // the interface the properties belong to
    QString InterfaceXml;          // its introspection data: an <interface> element
    QStringList PropertyNames;     // in the order GetAll gives them
    std::function<QVariant(const QString&)> Value;  // a property's value now
};

// Answers `message` when it is Introspect or a Properties call (Get, GetAll; Set is refused) and
// returns true; false for any other message.
bool AnswerStandardCall(const QDBusMessage& message, const QDBusConnection& connection,
                        const DBusObjectDescription& object);

// Whether `message` calls `member` of `interface` with arguments of `signature` (a call that
// names no interface matches any).
bool IsCall(const QDBusMessage& message, const QString& interface, const char* member, const char* signature);

// Answers a call that matched nothing the object offers.
void AnswerUnknownMethod(const QDBusMessage& message, const QDBusConnection& connection);

}  // namespace platform
