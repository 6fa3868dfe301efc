#pragma once
// Reading back what a test wrote: a file's bytes and its permission bits.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace testfiles {

// The whole file; empty when it can't be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The permission bits; -1 when the file is missing.
inline int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}
