// The whole report PDF of a four-run grass-skiing slalom (two pages, every section), written
// atomically to a file: the sections' rule look-ups, the timer precisions from the local
// database, the template, the embedded fonts and the write. The report comes from the
// whole-report check over the in-memory form, run once before the measurement.
#include "../tests/pdf/FourRunReport.h"
#include "report/ReportSession.h"
#include "BenchSetup.h"

#include "check/CheckWindow.h"
#include "check/WholeReportCheck.h"
#include "pdf/ClassRacesheetPDF.h"
#include "services/AppState.h"
#include "report/ClassRacesheetCheck.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class QuietWindow : public CheckWindow {
public:
    void showProcessing() override {}
    void closeProcessing() override {}
    void resetFieldColours() override {}
    bool isTextField(const QString&) const override { return false; }
    void markTextField(const QString&) override {}
    bool showIssues(const OrderedMap&, const QString&) override { return true; }
};

QString outputFolder;
bench::CheckerSetup* setupNow = nullptr; // the set-up main made

} // namespace

static void BM_ReportPdf_FourRuns(benchmark::State& state)
{
    MemoryForm form = reportform::full();
    reportform::fourRunReport(form);
    QuietWindow window;
    const AppState& app = appState();
    WholeReportCheck check(form, window, setupNow->sources());
    if (!check.Check_Data(QStringLiteral("PDF"))) {
        state.SkipWithError("the check failed");
        return;
    }
    const QString file = outputFolder + QStringLiteral("/GS-SL.pdf");
    for (auto _ : state) {
        ClassRacesheetPDF writer(QStringLiteral("GS"), QStringLiteral("EC"), QStringLiteral("SL"),
                                 app.RacesheetCheck->Racesheet, nullptr, nullptr, nullptr,
                                 {app.RacesheetCheck, app.Formats, app.Log, nullptr, app.versionName, app.versionNumber});
        if (!writer.Process_PDF(file))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["bytes"] = double(QFile(file).size());
}
BENCHMARK(BM_ReportPdf_FourRuns)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(false);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    outputFolder = home.path();
    bench::CheckerSetup setup;
    if (!setup.make(QStringLiteral("GS")))
        return 1;
    setupNow = &setup;
    return bench::runBenchmarks(argc, argv);
}
