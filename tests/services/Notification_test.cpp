// Desktop notifications on a private session bus with a notification service of the test's own.
#include "services/NotificationClass.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Records the notifications it is asked to show.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received; // "app|summary|body"

public slots:
    // The argument and return types form the D-Bus signature that callers must match, so the
    // unnamed ones have to stay. The count serves as the notification's id and so begins at 1.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        received << app + QLatin1Char('|') + summary + QLatin1Char('|') + body;
        return uint(received.size());
    }
};

// Sets a variable, or unsets it when value is null, and puts the old state back at the end of the
// scope. Unlike an empty text, a null pointer is what asks for unsetting.
struct EnvSwap {
    QByteArray name, old;
    bool had;
    // All three members are filled before the body changes the variable, so they hold the state to
    // be restored.
    EnvSwap(const char* n, const QByteArray* value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        if (value)
            qputenv(n, *value);
        else
            qunsetenv(n);
    }
    ~EnvSwap()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// Keeps handling events while it waits, since the fake's slot runs in this thread and would
// otherwise never be called. The final done() also counts a condition met in the last round.
bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs first: no session bus connection exists yet in this process.
TEST(Notification, WithoutASessionBusReturnsAtOnce)
{
    EnvSwap bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    QElapsedTimer t;
    t.start();
    NotificationClass(QStringLiteral("Racesheet")).CreateNotification(QString(), QString(), QStringLiteral("Update available."));
    EXPECT_LT(t.elapsed(), 100);
}

TEST(Notification, ReachesTheSessionsNotificationService)
{
    QProcess daemon;
    // With --nofork the daemon stays the process that QProcess started, so kill reaches it.
    // --print-address writes the bus address to its output, where the test reads it.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon is missing (scripts/install-deps installs dbus)";
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    {
        // This scope ends before the daemon is killed, so the old address is back and the fake is
        // gone while the bus still runs.
        EnvSwap bus("DBUS_SESSION_BUS_ADDRESS", &address);
        // The connection is opened under a name of its own, by which it is closed at the end.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake"));
        ASSERT_TRUE(service.isConnected());
        FakeNotifications fake;

        // No service yet: the call does not wait for one.
        QElapsedTimer t;
        t.start();
        NotificationClass(QStringLiteral("Racesheet")).CreateNotification(QString(), QString(), QStringLiteral("Update available."));
        EXPECT_LT(t.elapsed(), 1000);

        // The object is registered before the service name, so a call sent as soon as the name
        // appears already finds it.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        NotificationClass n(QStringLiteral("Racesheet"));
        // An empty title is replaced by the application's name, and a second text goes before the
        // message on its own line. A notification with no text at all is still sent.
        n.CreateNotification(QString(), QString(), QStringLiteral("Update available."));
        n.CreateNotification(QStringLiteral("Reference lists"), QStringLiteral("Federation server"),
                             QStringLiteral("Timing devices has been updated."));
        n.CreateNotification(QString(), QString(), QString());
        // Exactly three: the call made before the service existed must not be delivered
        // afterwards.
        ASSERT_TRUE(waitFor([&] { return fake.received.size() == 3; })) << fake.received.join('\n').toStdString();
        EXPECT_EQ(fake.received, (QStringList{"Racesheet|Racesheet|Update available.",
                                              "Racesheet|Reference lists|Federation server\nTiming devices has been updated.",
                                              "Racesheet|Racesheet|"}));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }
    daemon.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    daemon.waitForFinished(5000);
}

} // namespace

#include "Notification_test.moc"
