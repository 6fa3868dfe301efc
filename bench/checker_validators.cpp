// Cost of the checker's validators that ask the local database on every call: a timer's time of
// day with its precision look-up, and the transponder/photo-finish word check of a model.
// Runs on a local database built from the shipped default values in a private home folder.
#include "data/ClassDatabaseOperation.h"
#include "../tests/support/TestDatabase.h"
#include "data/Sqlite.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// Benchmarks are plain functions that get nothing but the state, so they reach the check through
// this pointer. main points it at a local object before the run, so it is valid only until main
// returns.
ClassRacesheetCheck* checker = nullptr;

// main must have set appState().session before this call, because the category is written through
// it. Without a database there is nothing to measure, so a failed build ends the process with
// status 1.
void prepareDatabase()
{
    ClassDatabaseOperation db{testDatabaseSources()};
    if (!db.SQLite_CheckDB()) {
        std::fprintf(stderr, "the local database could not be built\n");
        std::exit(1);
    }
    // Timer T-0401 of the default values counts in thousandths.
    sqlite::Connection c(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
    sqlite::execInTransaction(c, "UPDATE timingdevices SET Precision = 1000 WHERE Codex = 'T-0401'");
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}});
    appState().session->race.category = QStringLiteral("WC");
    ClassLog::setLogDebug(0);
}

} // namespace

static void BM_DataCheck_Timing_TOD_HHMMSSZZZ(benchmark::State& state)
{
    // Three decimals fit the precision of 1000 that prepareDatabase gave this codex.
    const QString time = QStringLiteral("10:00:51.225");
    const QString codex = QStringLiteral("T-0401");
    for (auto _ : state) {
        const QString issue =
            checker->DataCheck_Timing_TOD_HHMMSSZZZ("AL", "SL", 1, time, codex, "A", "Start", "first", "run 1");
        // An empty text means the time was accepted. A complaint marks the run as failed, so that
        // the time of a refused value is not taken for the cost of a good one.
        if (!issue.isEmpty())
            state.SkipWithError(issue.toStdString().c_str());
        benchmark::DoNotOptimize(issue);
    }
}
BENCHMARK(BM_DataCheck_Timing_TOD_HHMMSSZZZ)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_DataCheck_TimingDevices_Device_Model_Decoder_Photo(benchmark::State& state)
{
    const QString model = QStringLiteral("NT 400");
    for (auto _ : state) {
        const bool accepted = checker->DataCheck_TimingDevices_Device_Model_Decoder_Photo(model);
        if (!accepted)
            state.SkipWithError("model refused");
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(BM_DataCheck_TimingDevices_Device_Model_Decoder_Photo)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // The folders are redirected before the application object exists and before prepareDatabase
    // asks for the database file. home is declared first and so destroyed last, after the session
    // and the check.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QCoreApplication app(argc, argv);
    ReportSession session;
    appState().session = &session;
    prepareDatabase();
    ClassRacesheetCheck check(std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    checker = &check;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
