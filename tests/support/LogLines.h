#pragma once
// Reads the lines the log file gained since the last read, without their time stamps
// ("[ERROR] | Source || text").
#include "services/ClassLog.h"

#include <QFile>
#include <QStringList>

class LogLines {
public:
    QStringList next()
    {
        QFile f(ClassLog::logFile());
        QStringList lines;
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        f.seek(offset_);
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).chopped(1);
            const qsizetype i = line.indexOf(QStringLiteral(" | ["));
            lines.append(i < 0 ? line : line.mid(i + 3));
        }
        offset_ = f.pos();
        return lines;
    }

private:
    qint64 offset_ = 0;
};
