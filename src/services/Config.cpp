#include "services/Config.h"
#include "services/Paths.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <mutex>

namespace {
// A read-only cache of the two configuration files of the environment: the program never writes
// them, and every reader sees the same values (reload() is for tests that change the files).
std::mutex mutex;
std::unique_ptr<QSettings> userFile;
std::unique_ptr<QSettings> defaultsFile;

void load()
{
    if (userFile)
        return;
    QString path = qEnvironmentVariable("RACESHEET_CONFIG");
    if (path.isEmpty())
        path = Paths::appDataDir() + QStringLiteral("/racesheet.conf");
    userFile = std::make_unique<QSettings>(path, QSettings::IniFormat);
    defaultsFile = std::make_unique<QSettings>(Paths::resource(QStringLiteral("racesheet.conf")),
                                               QSettings::IniFormat);
}
}

namespace Config {

QString value(const QString& key, const QString& fallback)
{
    const QByteArray env = "RACESHEET_" + key.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    const std::lock_guard<std::mutex> lock(mutex);
    load();
    if (userFile->contains(key))
        return userFile->value(key).toString();
    if (defaultsFile->contains(key))
        return defaultsFile->value(key).toString();
    return fallback;
}

int intValue(const QString& key, int fallback)
{
    bool ok = false;
    const int v = value(key).toInt(&ok);
    return ok ? v : fallback;
}

void reload()
{
    const std::lock_guard<std::mutex> lock(mutex);
    userFile.reset();
    defaultsFile.reset();
}

}
