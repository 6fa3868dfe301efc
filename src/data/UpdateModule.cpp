#include "data/UpdateModule.h"

#include "data/LeadingNumber.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QMutex>
#include <QStringList>
#include <QUrl>

namespace {
QMutex mutex;
QString downloadUrl;
}

namespace UpdateModule {

QString DownloadURL()
{
    QMutexLocker l(&mutex);
    return downloadUrl;
}

void setDownloadURL(const QString& url)
{
    QMutexLocker l(&mutex);
    downloadUrl = url;
}

QString progVersion()
{
    QMutexLocker l(&mutex);
    return appState().prog_version;
}

void setProgVersion(const QString& version)
{
    QMutexLocker l(&mutex);
    appState().prog_version = version;
}

bool IsUpdateAvailable()
{
    try {
        const QString text = progVersion();
        QStringList fields = text.split(QLatin1Char('.'));
        if (fields.size() == 1) {
            fields.clear();
            for (const QChar c : text)
                fields.append(QString(c));
        }
        if (fields.isEmpty())
            return false;
        if (fields.size() < 3) {
            if (text.size() < 3)
                return false;
            fields = {text.mid(0, 1), text.mid(1, 1), text.mid(2, 1)};
        }
        major = static_cast<qint64>(leadingNumber(fields.at(0)));
        minor = static_cast<qint64>(leadingNumber(fields.at(1)));
        bug = static_cast<qint64>(leadingNumber(fields.at(2)));

        const AppState& app = appState();
        const bool newer = major > app.majorVersion
            || (major == app.majorVersion && minor > app.minorVersion)
            || (major == app.majorVersion && minor == app.minorVersion && bug > app.bugVersion);
        if (newer && app.Log)
            app.Log->LogDispatcher(0, QStringLiteral("UpdateModule.IsUpdateAvailable"),
                                   QStringLiteral("software update available"));
        return newer;
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("UpdateModule.IsUpdateAvailable"));
        return false;
    }
}

QString secureDownloadURL(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QString();
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return trimmed;
    if (scheme == QLatin1String("http")) // the scheme opens the trimmed text
        return QStringLiteral("https") + trimmed.mid(4);
    return QString();
}

}
