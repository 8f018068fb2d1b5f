/*
 * Runs a private session bus for the tests and gives them both ends of a conversation on it. The
 * first request for the address starts the daemon, and every peer and watcher then opens its own
 * named connection to that address. Calls go out asynchronously and are waited for by running the
 * event loop, which also delivers incoming signals and lets objects in the same thread answer.
 * Signals gather in Heard and item registrations in Registered, for tests to inspect afterwards.
 */
#include "dbus_test_bus.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <limits>

#include "qt_event_loop.h"

namespace platform {
namespace {

constexpr int kHangGuardMs = 60'000;  // only against a hang: a loaded machine may be very slow
// Shared by peers and watchers to keep connection names distinct, such as peer-1 then watcher-2.
// Qt would hand back the existing connection if a name were reused.
int connectionsMade = 0;

// The daemon: started once, ended by the kernel when the test program ends (however it ends).
QProcess* daemonProcess = nullptr;

// Returns the address the daemon prints, or an empty string if it is not installed, does not
// start, exits early or stays silent past the hang guard.
QString StartDaemon() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return QString();
    daemonProcess = new QProcess;
    // Runs in the child between fork and exec, and the setting survives the exec. With --nofork
    // the daemon remains that same process, so the signal reaches it.
    daemonProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemonProcess->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemonProcess->waitForStarted(kHangGuardMs)) return QString();
    QByteArray printed;
    QElapsedTimer elapsed;
    elapsed.start();
    // The address may arrive in pieces, so output is gathered up to the line end. Each wait lasts
    // at most a second, so that a dead daemon or the hang guard is noticed.
    while (!printed.contains('\n')) {
        if (daemonProcess->state() != QProcess::Running || elapsed.elapsed() > kHangGuardMs) return QString();
        daemonProcess->waitForReadyRead(1000);
        printed += daemonProcess->readAllStandardOutput();
    }
    return QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
}

}  // namespace

QString TestBusAddress() {
    // Initialised on the first call only. A failure is kept as well: later calls return the same
    // empty string without trying again.
    static const QString address = StartDaemon();
    return address;
}

// name_ must be declared before bus_ in the class, since members are initialised in that order and
// the connection is opened under that name.
BusPeer::BusPeer(const QString& name)
    : name_(QStringLiteral("%1-%2").arg(name).arg(++connectionsMade)),
      bus_(QDBusConnection::connectToBus(TestBusAddress(), name_)) {}

// Qt keeps a named connection open in its own table, so destroying bus_ alone would not close it.
BusPeer::~BusPeer() { QDBusConnection::disconnectFromBus(name_); }

QDBusPendingCall BusPeer::Start(const QString& service, const QString& path, const QString& interface,
                                const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // No time limit of D-Bus's own: the tests' hang guard is the only one.
    return bus_.asyncCall(call, std::numeric_limits<int>::max());
}

QDBusMessage BusPeer::Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments) {
    // A blocking call would stop the very thread that has to produce the answer. If the wait gives
    // up, the caller gets an error message carrying the method name, so reply types can be checked
    // the same way in both cases.
    QDBusPendingCall pending = Start(service, path, interface, method, arguments);
    if (!RunEventsUntil([&] { return pending.isFinished(); }))
        return QDBusMessage::createError(QStringLiteral("org.lignoscope.Test.NoAnswer"), method);
    return pending.reply();
}

QVariant BusPeer::Property(const QString& service, const QString& path, const QString& interface, const QString& name) {
    const QDBusMessage reply =
        Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    // Checked before at(0), which requires an argument to be there. Get wraps its result in a
    // D-Bus variant, which the next line removes.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return QVariant();
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

void BusPeer::Listen(const QString& service, const QString& path, const QString& interface, const QStringList& names) {
    // SLOT names Record as text, so a change to its name or parameter type would break delivery at
    // run time, not at compile time.
    for (const QString& name : names) bus_.connect(service, path, interface, name, this, SLOT(Record(QDBusMessage)));
    // The bus handles a connection's messages in order: once this is answered, the match rules
    // sent before it are in force.
    Call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
}

void BusPeer::Record(const QDBusMessage& signal) { Heard.push_back(signal); }

QStringList BusPeer::HeardNames() const {
    QStringList names;
    for (const QDBusMessage& signal : Heard) names << signal.member();
    return names;
}

// Counts from the start of Heard, not from this call: with two signals already there, waiting for
// one more takes a count of 3.
bool BusPeer::WaitForSignals(std::size_t count) { return RunEventsUntil([&] { return Heard.size() >= count; }); }

TestWatcher::TestWatcher()
    : name_(QStringLiteral("watcher-%1").arg(++connectionsMade)),
      bus_(QDBusConnection::connectToBus(TestBusAddress(), name_)) {
    // Without a bus, owned_ stays false and nothing is registered.
    if (!bus_.isConnected()) return;
    // The object goes up before the name is claimed, so a program that sees the service appear
    // finds the object already answering.
    bus_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this, QDBusConnection::SingleNode);
    owned_ = bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

TestWatcher::~TestWatcher() {
    // The name goes first, the reverse of construction, so it is not left pointing at a missing
    // object.
    if (owned_) bus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(name_);
}

QString TestWatcher::introspect(const QString&) const {
    return QStringLiteral(
        "  <interface name=\"org.kde.StatusNotifierWatcher\">\n"
        "    <method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>\n"
        "  </interface>\n");
}

bool TestWatcher::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // The signature check guarantees exactly one string argument, which makes at(0) valid below.
    if (message.member() == QLatin1String("RegisterStatusNotifierItem") && message.signature() == QLatin1String("s")) {
        // Recorded before the reply is sent, so a caller that has its answer can count on finding
        // the entry.
        Registered << message.arguments().at(0).toString();
        connection.send(message.createReply());
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }
    // True tells Qt the message was dealt with. Both branches have replied by then, so Qt must not
    // add an error of its own.
    return true;
}

}  // namespace platform
