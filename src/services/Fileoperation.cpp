/*
 * Copies a file or a folder tree and tells the outcome only as a bool. The form without a date
 * passes today's to the other, which picks the case: copyFolder, calling itself for subfolders, or
 * a single file copy.
 */
#include "services/Fileoperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An existing target folder is accepted and filled further, but QFile::copy does not overwrite, so
// a file already there under the same name ends the copy with false.
bool copyFolder(const QString& source, const QString& destination)
{
    const QString target = QDir(destination).filePath(QFileInfo(source).fileName());
    if (!QDir().mkpath(target))
        return false;
    const QFileInfoList items = QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& item : items) {
        if (item.isDir()) {
            if (!copyFolder(item.absoluteFilePath(), target))
                return false;
        } else if (!QFile::copy(item.absoluteFilePath(), QDir(target).filePath(item.fileName()))) {
            return false;
        }
    }
    return true;
}

}

namespace Fileoperation {

// Only the first dot counts: "a.tar.gz" becomes "a_2024-03-15.tar.gz".
QString datedName(const QString& name, const QDate& date)
{
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name + QLatin1Char('_') + d : name.left(dot) + QLatin1Char('_') + d + name.mid(dot);
}

bool CopyFileorFolder(const QString& source, const QString& destination)
{
    return CopyFileorFolder(source, destination, QDate::currentDate());
}

bool CopyFileorFolder(const QString& source, const QString& destination, const QDate& today)
{
    try {
        const QFileInfo src(source);
        if (!src.exists())
            return false;
        if (src.isDir())
            return QFileInfo(destination).isDir() && copyFolder(src.absoluteFilePath(), destination);
        QString target = destination;
        if (QFileInfo(destination).isDir())
            target = QDir(destination).filePath(datedName(src.fileName(), today));
        // QFile::copy refuses an existing target, so the old file has to go first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return false;
        return QFile::copy(src.absoluteFilePath(), target);
    } catch (...) {
        return false;
    }
}

}
