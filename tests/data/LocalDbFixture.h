#pragma once
// Shared set-up of the local database tests: a fresh application data folder, the log read back
// from the point where a test began, and the error handler's reports collected.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/Sqlite.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <mutex>

class LocalDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("RACESHEET_RESOURCES");
        QDir dir(Paths::appDataDir());
        for (const QString& f : dir.entryList({QStringLiteral("racesheet.sqlite*")}, QDir::Files))
            dir.remove(f);
        db = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler), testLists());
        ClassLog::setLogDebug(1);
        markLog();
        errorHandler.handler = [this](const std::exception&, const QString& location) {
            const std::lock_guard<std::mutex> l(reportsLock);
            reports << location;
        };
    }
    void TearDown() override { errorHandler.handler = nullptr; }

    // Log lines count from here on.
    void markLog() { logStart = QFile(ClassLog::logFile()).size(); }

    QString dbFile() const { return Paths::appDataDir() + QStringLiteral("/racesheet.sqlite"); }

    // Log lines written since the test began.
    QStringList logLines() const
    {
        QFile f(ClassLog::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(logStart);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Lines whose source and text are as given ("[TYPE] | source || text" ends with them).
    int logCount(const QString& type, const QString& source, const QString& textStart) const
    {
        const QString needle = QStringLiteral("[") + type + QStringLiteral("] | ClassDatabaseOperation.") + source
            + QStringLiteral(" || ") + textStart;
        int n = 0;
        for (const QString& l : logLines())
            n += l.contains(needle) ? 1 : 0;
        return n;
    }
    QStringList reported() const
    {
        const std::lock_guard<std::mutex> l(reportsLock);
        return reports;
    }

    // A separate connection for looking at the file from the outside.
    static QStringList column(sqlite::Connection& c, const QString& sql)
    {
        QStringList out;
        sqlite::Statement st(c, sql);
        while (st.next())
            out << st.text(0);
        return out;
    }
    static qint64 scalar(sqlite::Connection& c, const QString& sql)
    {
        sqlite::Statement st(c, sql);
        return st.next() ? st.int64(0) : -1;
    }

    TestErrors errorHandler; // the database service's error handler
    std::unique_ptr<ClassDatabaseOperation> db;
    qint64 logStart = 0;
    mutable std::mutex reportsLock;
    QStringList reports;
};
