// Cost of loading a report: validation, race header, officials and timing section of a four-run
// report; and the refusal of a text over the 10 MiB limit.
#include "../tests/xml/LoadWindow.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassSettings.h"
#include "xml/XMLOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

QString fourRunReport()
{
    // __FILE__ may be relative to the build folder, the parent of the programs' folder.
    const QString self = QDir(QStringLiteral(RACESHEET_BIN_DIR "/..")).filePath(QStringLiteral(__FILE__));
    QFile f(QFileInfo(self).absolutePath() + QStringLiteral("/../tests/fixtures/xml/gs_four_runs_missed.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Setup {
    ClassRacesheetCheck check{std::make_unique<ClassDatabaseOperation>()};
    LoadWindow window;
    Setup()
    {
        ClassSettings::SetItems(OrderedMap{{"sector", "GS"}, {"xmlsavepath", ""}});
        appState().RacesheetCheck = &check;
        window.f.withRaceLists({"CIT"}, {"SL"});
        window.loaddefault_ = 1;
        XMLOperation::setLoadHost(&window);
    }
    ~Setup()
    {
        XMLOperation::setLoadHost(nullptr);
        appState().RacesheetCheck = nullptr;
    }
};

} // namespace

static void BM_LoadFourRunReport(benchmark::State& state)
{
    Setup s;
    const QString text = fourRunReport();
    if (text.isEmpty())
        state.SkipWithError("the four-run report is missing");
    for (auto _ : state) {
        XMLOperation::state().xml_content = text;
        XMLOperation::Load_XML_raceheader();
    }
    if (s.window.f.text(QStringLiteral("txt_finish_first4_net")) != QLatin1String("47.00"))
        state.SkipWithError("the report was not read");
}
BENCHMARK(BM_LoadFourRunReport)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

static void BM_RefuseOver10MiB(benchmark::State& state)
{
    Setup s;
    const QString text = QStringLiteral("<Zevresults><Raceheader Sector=\"GS\"><Place>")
        + QString(10 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("</Place></Raceheader></Zevresults>");
    for (auto _ : state)
        if (XMLOperation::Check_XML(text))
            state.SkipWithError("accepted");
}
BENCHMARK(BM_RefuseOver10MiB)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
