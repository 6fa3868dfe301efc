#pragma once
// Test fixture of the server operations: a database of the test's own on the MariaDB peer, one
// database service, the log file and the error handler's reports.
#include "ServerTestDb.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "support/LogLines.h"

#include "data/ClassDatabaseOperation.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

class ServerFixture : public ::testing::Test {
protected:
    explicit ServerFixture(const QString& peer = QStringLiteral("mariadb")) : db(peer)
    {
        errorHandler.handler = [this](const std::exception& e, const QString& where) {
            const std::lock_guard<std::mutex> l(reportsLock);
            reports.append(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        };
        op = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler), testLists());
        ClassLog::setWriteToLogFile(1);
        ClassLog::setLogDebug(1);
        ClassDatabaseOperation::setErrorinfo(QString());
    }
    ~ServerFixture() override { errorHandler.handler = nullptr; }

    // Log lines written since the last call, without their time stamps.
    QStringList newLogLines() { return logLines.next(); }
    // The lines of one source tag (e.g. "[ERROR] | ClassDatabaseOperation.MySQL_DB_Connect || ...").
    QStringList logOf(const QString& method)
    {
        QStringList out;
        for (const QString& l : newLogLines())
            if (l.contains(QStringLiteral("| ClassDatabaseOperation.") + method + QStringLiteral(" ||")))
                out.append(l);
        return out;
    }
    static QString textOf(const QString& line) { return line.section(QStringLiteral(" || "), 1); }

    servertest::ServerTestDb db;
    TestErrors errorHandler; // the database service's error handler
    std::unique_ptr<ClassDatabaseOperation> op;
    QStringList reports;
    std::mutex reportsLock;
    LogLines logLines;
};
