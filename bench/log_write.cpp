// Cost of one log entry: lock, time stamp, open-append-close of the log file.
#include "services/ClassLog.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Times LogDispatcher on a ClassLog whose file lies in a temporary folder, once with an INFO entry
// and once with a DEBUG entry. Both benchmarks create the folder, reset the shared state and build
// the log before the loop, so the timing covers the calls alone, and reset the shared state again
// at the end.
static void BM_LogDispatcherEntry(benchmark::State& state)
{
    // Declared before the log, so destroyed after it: the folder outlives the object that writes
    // there.
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QStringLiteral("Racesheet"), dir.filePath(QStringLiteral("racesheet.log")));
    const QString source = QStringLiteral("win_mainwindow.btn_outputs.MenuSelected");
    const QString text = QStringLiteral("XML file saved to /home/timing/Documents/AL_2024_1234.xml");
    for (auto _ : state)
        log.LogDispatcher(ClassLog::INFO, source, text);
    ClassLog::resetShared();
}
BENCHMARK(BM_LogDispatcherEntry)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A DEBUG entry while debug logging is off: nothing is written.
static void BM_LogDispatcherDroppedDebug(benchmark::State& state)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QStringLiteral("Racesheet"), dir.filePath(QStringLiteral("racesheet.log")));
    for (auto _ : state)
        log.LogDispatcher(ClassLog::DEBUG, QStringLiteral("ClassFormats.Get_SecondsFromTime"), QStringLiteral("x"));
    ClassLog::resetShared();
}
BENCHMARK(BM_LogDispatcherDroppedDebug)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
