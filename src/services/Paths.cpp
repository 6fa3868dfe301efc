/*
 * Finds the folder the program writes to and the one it reads its resources from. Nothing is
 * cached, so a changed variable or folder counts from the next call on.
 */
#include "services/Paths.h"

#include "services/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

QString appDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Racesheet");
    // The path is returned even when the folder could not be made.
    PrivateFiles::makeFolder(dir);
    return dir;
}

QString resourcesDir()
{
    const QString env = qEnvironmentVariable("RACESHEET_RESOURCES");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // applicationDirPath() needs the application object; without one, only the variable and the
    // built-in path count.
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString beside = QDir::cleanPath(bin + "/../Resources");
        if (QFileInfo(beside).isDir())
            return beside;
        // Installed under any prefix, also one unpacked elsewhere.
        const QString installed = QDir::cleanPath(bin + "/../share/racesheet/Resources");
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(RACESHEET_INSTALL_RESOURCES);
}

QString resource(const QString& name)
{
    return resourcesDir() + QLatin1Char('/') + name;
}

}
