// Errors caught anywhere in the running program reach the application's error handler, which writes
// them with the program's version in front; an object made without the handler would write them
// without it.
#include "ProgramApplication.h"

#include "app/App.h"
#include "mainwindow/win_mainwindow.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/ErrorReporter.h"

#include <QFile>
#include <gtest/gtest.h>

// Four ways into error reporting are tried in one run of the program, each under its own name, so
// that a missing entry shows which object lacks the application's handler.
TEST(ErrorHandlerWiring, TheWindowTheCheckerTheFormatsAndTheLogReportToTheApplicationsHandler)
{
    if (!ProgramApplication::runHere())
        return;
    QString log;
    ASSERT_TRUE(ProgramApplication::runProgram([&](class App&, win_mainwindow& w) {
        const MainWindowContext& c = w.context();
        c.errors.report(RuntimeException(QStringLiteral("one")), QStringLiteral("Wiring.Window"));
        c.checker.Errorhandler(RuntimeException(QStringLiteral("two")), QStringLiteral("Wiring.Checker"));
        c.formats.Errorhandler(RuntimeException(QStringLiteral("three")), QStringLiteral("Wiring.Formats"));
        // A failed ASSERT leaves only this callback, not the test; log then stays empty and the
        // four counts below fail as well.
        ASSERT_TRUE(c.log);
        c.log->reportError(RuntimeException(QStringLiteral("four")), QStringLiteral("Wiring.Log"));
        QFile f(ClassLog::logFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        log = QString::fromUtf8(f.readAll());
    }));
    const QString version = appState().versionName;
    for (const char* where : {"Wiring.Window", "Wiring.Checker", "Wiring.Formats", "Wiring.Log"}) {
        // For "Wiring.Log" this gives "[RUNTIME ERROR] | Wiring.Log || ", the version, then
        // "/Wiring.Log/Exception Error (0): ". A count of 1 fails both when the version is absent
        // and when the error is written twice.
        const QString entry = QStringLiteral("[RUNTIME ERROR] | ") + where + QStringLiteral(" || ") + version
            + QLatin1Char('/') + where + QStringLiteral("/Exception Error (0): ");
        EXPECT_EQ(log.count(entry), 1) << where;
    }
}
