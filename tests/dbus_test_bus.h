// A D-Bus of the tests' own, so that tests talk to the program's D-Bus objects as the desktop's
// programs do: a dbus-daemon started once for the test program (it ends with it), a peer that
// calls like a StatusNotifierItem host and records the signals it hears, and a stand-in for the
// StatusNotifierWatcher that records the items registering with it.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform {

// The bus's address; empty when no dbus-daemon could be started (tests skip then).
QString TestBusAddress();

// A connection to the test bus: calls and waits for the answer while running the event loop (the
// objects answering live in the test's thread), and records the signals it listens to.
class BusPeer : public QObject {
    Q_OBJECT
public:
    explicit BusPeer(const QString& name = QStringLiteral("peer"));
    ~BusPeer() override;

    QDBusConnection& Bus() { return bus_; }
    QDBusPendingCall Start(const QString& service, const QString& path, const QString& interface,
                           const QString& method, const QVariantList& arguments = {});
    // The answer; an error message when none came before the hang guard.
    QDBusMessage Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // A property by org.freedesktop.DBus.Properties.Get, unwrapped from its variant; invalid on error.
    QVariant Property(const QString& service, const QString& path, const QString& interface, const QString& name);

    // Records the signals `names` of `interface` that `service` sends from `path`.
    void Listen(const QString& service, const QString& path, const QString& interface, const QStringList& names);
    std::vector<QDBusMessage> Heard;
    QStringList HeardNames() const;
    // Runs the event loop until `count` signals in all have been heard.
    bool WaitForSignals(std::size_t count);

public Q_SLOTS:
    void Record(const QDBusMessage& signal);

private:
    QString name_;
    QDBusConnection bus_;
};

// org.kde.StatusNotifierWatcher on the test bus, at /StatusNotifierWatcher, until destroyed.
class TestWatcher : public QDBusVirtualObject {
public:
    TestWatcher();
    ~TestWatcher() override;
    bool Owned() const { return owned_; }
    QStringList Registered;  // the service each RegisterStatusNotifierItem named, in order

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString name_;
    QDBusConnection bus_;
    bool owned_ = false;
};

}  // namespace platform
