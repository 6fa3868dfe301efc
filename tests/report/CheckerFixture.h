#pragma once
// A checker over a local database built from the default values, with the error handler's
// reports collected and rows of the local database set up per test.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/Sqlite.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <gtest/gtest.h>

#include <QFile>

class CheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClassDatabaseOperation db{testDatabaseSources(), testLists()};
        ASSERT_TRUE(db.SQLite_CheckDB());
    }

    void SetUp() override
    {
        check = std::make_unique<ClassRacesheetCheck>(
            session, std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler)), &errorHandler);
        errorHandler.handler = [this](const std::exception&, const QString& location) { reports << location; };
        race("AL", 0);
        ClassLog::setLogDebug(1);
        markLog();
    }
    void TearDown() override
    {
        errorHandler.handler = nullptr;
        check->Define_Racesheet();
    }

    // The settings' sector and the chosen category with its race level (-1: no category row).
    void race(const QString& sector, qint64 level)
    {
        ClassSettings::SetItems(OrderedMap{{"sector", sector}});
        appState().session->race.category = QStringLiteral("TST");
        exec("DELETE FROM category WHERE Catcode = 'TST'");
        if (level >= 0)
            exec("INSERT INTO category (Sectorcode,Catcode,Description,Racelevel) VALUES (?,'TST','test',?)",
                 {sector, level});
    }

    static void exec(const QString& sql, const QVariantList& values = {})
    {
        sqlite::Connection c(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
        sqlite::execInTransaction(c, sql, values);
    }

    // A timer of that homologation codex with that precision text.
    static void timer(const QString& codex, const QVariant& precision)
    {
        exec("DELETE FROM timingdevices WHERE Codex = ?", {codex});
        exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Precision) "
             "VALUES (1,1,'Test timer',?,'2099',?)",
             {codex, precision});
    }

    // Log lines count from here on.
    void markLog() { logStart = QFile(ClassLog::logFile()).size(); }
    // "source || text" of the lines written since markLog that come from the checker.
    QStringList checkerLog() const
    {
        QFile f(ClassLog::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(logStart);
        QStringList out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(QStringLiteral("] | ClassRacesheetCheck."));
            if (at >= 0)
                out << line.mid(line.lastIndexOf(QLatin1Char('['), at)).trimmed();
        }
        return out;
    }

    // Reports handed to the error handler since the last call.
    QStringList takeReports() { return std::exchange(reports, {}); }

    ReportSession session; // the report the checker fills; declared first, it outlives the checker
    TestErrors errorHandler; // the checker's error handler
    std::unique_ptr<ClassRacesheetCheck> check;
    QStringList reports;
    qint64 logStart = 0;
};
