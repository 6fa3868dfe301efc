#pragma once
// What the benchmark programs share: a private home, the local database with the report checker
// as the application makes them, and the run of the registered benchmarks.
#include "check/CheckContext.h"
#include "data/ClassDatabaseOperation.h"
#include "../tests/support/TestDatabase.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReferenceLists.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace bench {

// HOME and the XDG folders in the temporary folder; call before the Qt application exists.
inline void usePrivateHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
}

// The local database built from the default values, no network, and the checker of a slalom of
// the European Cup in the sector, its clock in March 2025.
class CheckerSetup {
public:
    bool make(const QString& sector)
    {
        if (!database.SQLite_CheckDB()) {
            std::fprintf(stderr, "the local database could not be built\n");
            return false;
        }
        setTestNetworkCheck([] { return false; });
        ClassSettings::SetItems(OrderedMap{{"sector", sector}});
        ClassLog::setLogDebug(0);
        checker = std::make_unique<ClassRacesheetCheck>(
            std::make_unique<ClassDatabaseOperation>(testDatabaseSources(session.race)));
        checker->Now = [] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0)); };
        appState().RacesheetCheck = checker.get();
        appState().Databaseoperation = &database;
        appState().session = &session;
        appState().versionNumber = QStringLiteral("6.4.3");
        appState().session->race.competition = QStringLiteral("SL");
        appState().session->race.category = QStringLiteral("EC");
        return true;
    }
    ~CheckerSetup()
    {
        appState().RacesheetCheck = nullptr;
        appState().Databaseoperation = nullptr;
        appState().session = nullptr;
    }

    // The check's sources as the application hands them over.
    CheckSources sources()
    {
        return {checker.get(), &session.race.competition, &session.race.category, &lists.disciplines, &database,
                nullptr, nullptr, QStringLiteral("6.4.3")};
    }

    ReportSession session;
    ReferenceLists lists;
    ClassDatabaseOperation database{testDatabaseSources(session.race), lists};
    std::unique_ptr<ClassRacesheetCheck> checker;
};

inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}
