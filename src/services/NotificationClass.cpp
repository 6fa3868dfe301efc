/*
 * Sends a Notify call to the desktop's notification service over D-Bus. CreateNotification gives
 * up silently when no session bus is announced or connected; otherwise it fills the message with
 * the texts from summaryOf and bodyOf.
 */
#include "services/NotificationClass.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace {

// A session bus is named by the session (or lies at the per-user runtime path); without one
// no connection is tried, so nothing starts a bus or waits for one.
bool sessionBusAnnounced()
{
    // A set address is enough here; whether the bus answers shows only in isConnected().
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QDir(runtime).filePath(QStringLiteral("bus"))).exists();
}

}

QString NotificationClass::summaryOf(const QString& title) const
{
    return title.isEmpty() ? programName_ : title;
}

QString NotificationClass::bodyOf(const QString& subtitle, const QString& informativeText)
{
    QStringList lines;
    if (!subtitle.isEmpty())
        lines << subtitle;
    if (!informativeText.isEmpty())
        lines << informativeText;
    // Only the parts present are joined, so a missing subtitle leaves no blank first line.
    return lines.join(QLatin1Char('\n'));
}

void NotificationClass::CreateNotification(const QString& title, const QString& subtitle,
                                           const QString& informativeText)
{
    // Has to precede sessionBus(), which already tries to connect.
    if (!sessionBusAnnounced())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("Notify"));
    // Order and types follow the Notify signature: 0u must stay unsigned and means a new banner,
    // and -1 leaves the display time to the service.
    m << programName_ << 0u << QStringLiteral("racesheet") << summaryOf(title)
      << bodyOf(subtitle, informativeText) << QStringList() << QVariantMap() << -1;
    bus.send(m); // no answer awaited
}
