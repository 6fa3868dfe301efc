// The whole-report check of a full four-run report on the in-memory form, the calendar request
// failing at once (no network), as in the finish hut without a connection.
#include "../tests/check/ReportForm.h"
#include "BenchSetup.h"

#include "check/CheckWindow.h"
#include "check/DeviceRows.h"
#include "check/PageChecks.h"
#include "check/WholeReportCheck.h"
#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

class QuietWindow : public CheckWindow {
public:
    void showProcessing() override {}
    void closeProcessing() override {}
    void resetFieldColours() override {}
    bool isTextField(const QString& key) const override { return key.startsWith(QLatin1String("txt_")); }
    void markTextField(const QString&) override {}
    bool showIssues(const OrderedMap&, const QString&) override { return true; }
};

// The set-up main made: the check's sources as the application hands them over.
bench::CheckerSetup* setupNow = nullptr;
CheckSources sources()
{
    return setupNow->sources();
}

// The whole check of the form, once per iteration; the form must pass.
void checkRepeatedly(benchmark::State& state, MemoryForm& form)
{
    QuietWindow window;
    WholeReportCheck check(form, window, sources());
    for (auto _ : state) {
        const bool out = check.Check_Data(QStringLiteral("XML"));
        if (!out || !check.checkdataissues.isEmpty())
            state.SkipWithError("the report did not pass");
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

static void BM_Check_Data_FourRuns(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    checkRepeatedly(state, form);
}
BENCHMARK(BM_Check_Data_FourRuns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same check with the missed-times list holding n rows (results not all from System A): the
// check should grow with the rows in a straight line.
static void BM_Check_Data_MissedTimes(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    form.setChecked(state.range(0) > 0 ? "rd_resultA_no" : "rd_resultA_yes", true);
    const QString list = QStringLiteral("lst_missed");
    const QString runs[] = {QStringLiteral("Run 1"), QStringLiteral("Run 2"), QStringLiteral("Run 3")};
    for (int row = 0; row < state.range(0); ++row) {
        form.addListRow(list, {QString::number(100 + row), runs[row % 3], QStringLiteral("Failure of System A"),
                               QStringLiteral("cell blocked"), QStringLiteral("System B")});
        form.setCellTag(list, row, 1, QString::number(row % 3 + 1));
    }
    checkRepeatedly(state, form);
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_Check_Data_MissedTimes)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The four run checks of a four-run giant slalom, every field filled and acceptable.
static void BM_RunChecks_FourRuns(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    ClassSettings::SetItems(OrderedMap{{"sector", "GS"}});
    appState().session->race.competition = QStringLiteral("SL");
    OrderedMap issues;
    for (auto _ : state) {
        appState().RacesheetCheck->Define_Racesheet();
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        qint64 found = -1;
        for (auto run : {PageChecks::Check_Data_Timing1_run1, PageChecks::Check_Data_Timing1_run2,
                         PageChecks::Check_Data_Timing1_run3, PageChecks::Check_Data_Timing1_run4})
            found = std::max(found, run(ctx));
        if (found >= 0 || appState().RacesheetCheck->Racesheet.value("Runs_used").toList().size() != 4)
            state.SkipWithError("the four runs did not pass");
        benchmark::DoNotOptimize(found);
    }
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}});
}
BENCHMARK(BM_RunChecks_FourRuns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The timers and start units, all four in use and acceptable (the model-kind look-up asks the
// local database for every row).
static void BM_DeviceRows_TimersAndStartUnits(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    reportform::timersAndStartUnits(form);
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"})
        form.setText("txt_" + QLatin1String(unit) + "_homologation", "H-1");
    OrderedMap issues;
    for (auto _ : state) {
        appState().RacesheetCheck->Define_Racesheet();
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        DeviceRows::Engine engine(ctx);
        engine.timersAndStartUnits();
        if (engine.issue())
            state.SkipWithError("the devices did not pass");
    }
}
BENCHMARK(BM_DeviceRows_TimersAndStartUnits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The timing-device and support-device checks of the full slalom form, every row acceptable; the
// model list of transponder and photo-finish systems is asked once per device check.
static void BM_DeviceAndSupportChecks(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    OrderedMap issues;
    for (auto _ : state) {
        appState().RacesheetCheck->Define_Racesheet();
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        const bool found = PageChecks::Check_Data_TimingDevices(ctx) | PageChecks::Check_Data_TimingSupportDevices(ctx);
        if (found || !issues.isEmpty())
            state.SkipWithError("the device pages did not pass");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_DeviceAndSupportChecks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline of the same run: the same sections through the engine, every model-kind check asking the
// local database for the model list.
static void BM_DeviceAndSupportChecks_ListPerRow(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    OrderedMap issues;
    for (auto _ : state) {
        appState().RacesheetCheck->Define_Racesheet();
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        DeviceRows::Engine engine(ctx);
        engine.timingDevicesPage();
        engine.supportDevices();
        if (engine.issue() || !issues.isEmpty())
            state.SkipWithError("the device pages did not pass");
    }
}
BENCHMARK(BM_DeviceAndSupportChecks_ListPerRow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::CheckerSetup setup;
    if (!setup.make(QStringLiteral("AL")))
        return 1;
    setupNow = &setup;
    return bench::runBenchmarks(argc, argv);
}
