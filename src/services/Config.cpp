#include "services/Config.h"
#include "services/Paths.h"
#include "services/WholeFile.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <mutex>

namespace {
// A read-only cache of the two configuration files of the environment: the program never writes
// them, and every reader sees the same values (reload() is for tests that change the files). A
// file that is not used stays null.
std::mutex mutex;
bool loaded = false;
std::unique_ptr<QSettings> userFile;
std::unique_ptr<QSettings> defaultsFile;

// The configuration file at path when it is a regular file of sensible size. Anything else is
// not read (a pipe would wait for a writer, a device never end) and counts as a missing file,
// with a warning that names it and why.
std::unique_ptr<QSettings> openConfig(const QString& path)
{
    constexpr qint64 limit = 1024 * 1024;
    if (!QFileInfo::exists(path))
        return nullptr;
    QString reason;
    if (WholeFile::check(path, limit, &reason) != WholeFile::Result::Read) {
        qWarning("The configuration file %s is not read. %s", qUtf8Printable(path), qUtf8Printable(reason));
        return nullptr;
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void load()
{
    if (loaded)
        return;
    loaded = true;
    QString path = qEnvironmentVariable("RACESHEET_CONFIG");
    if (path.isEmpty())
        path = Paths::appDataDir() + QStringLiteral("/racesheet.conf");
    userFile = openConfig(path);
    defaultsFile = openConfig(Paths::resource(QStringLiteral("racesheet.conf")));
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
    for (const QSettings* file : {userFile.get(), defaultsFile.get()})
        if (file && file->contains(key))
            return file->value(key).toString();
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
    loaded = false;
    userFile.reset();
    defaultsFile.reset();
}

}
