// Cost of loading a report: validation, race header, officials and timing section of a four-run
// report; the refusal of a text over the 10 MiB limit; and the hostile files of each reader
// (report load, which the mail-inbox review shares, and settings import): one element with as
// many attributes as 10 MiB hold, and 10 MiB of elements each with the most attributes allowed.
#include "../tests/xml/LoadWindow.h"
#include "../tests/support/TestDatabase.h"
#include "report/ReportSession.h"
#include "services/AppState.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassSettings.h"
#include "services/XmlScan.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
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
    ClassRacesheetCheck check{std::make_unique<ClassDatabaseOperation>(testDatabaseSources())};
    LoadWindow window;
    const XMLOperation::XmlSources sources{nullptr, nullptr, &check, nullptr, {}, {}, {}};
    NoXmlPreview preview;
    XMLOperation::Module xml{*appState().session, sources, preview};
    Setup()
    {
        ClassSettings::SetItems(OrderedMap{{"sector", "GS"}, {"xmlsavepath", ""}});
        window.f.withRaceLists({"CIT"}, {"SL"});
        window.loaddefault_ = 1;
        xml.setLoadTarget(&window);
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
        state.PauseTiming(); // each load starts from an empty form, as the menu's load does
        for (int page = 0; page < s.window.pageCount(); ++page)
            s.window.ClearFormDataOnPage(page);
        state.ResumeTiming();
        s.xml.state().xml_content = text;
        s.xml.Load_XML_raceheader();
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
        if (s.xml.Check_XML(text))
            state.SkipWithError("accepted");
}
BENCHMARK(BM_RefuseOver10MiB)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

namespace {

constexpr qsizetype tenMiB = 10 * 1024 * 1024;

QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out;
}

// `head`, then one element `name` with as many attributes as fit before `tail` within 10 MiB.
QByteArray oneCrowdedElement(const QByteArray& head, const QByteArray& name, const QByteArray& tail)
{
    QByteArray out = head + '<' + name;
    for (int i = 0; out.size() + 16 + tail.size() < tenMiB; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out + "/>" + tail;
}

// `head`, then elements `name` each with the most attributes allowed, up to 10 MiB with `tail`.
QByteArray manyFullElements(const QByteArray& head, const QByteArray& name, const QByteArray& tail)
{
    const QByteArray element = '<' + name + attributes(XmlScan::maxAttributes) + "/>";
    QByteArray out = head;
    while (out.size() + element.size() + tail.size() <= tenMiB)
        out += element;
    return out + tail;
}

const QByteArray reportHead = "<Zevresults><Raceheader Sector=\"GS\"><Type>RS</Type></Raceheader><GS_race>";
const QByteArray reportTail = "</GS_race></Zevresults>";

void checkReport(benchmark::State& state, const QByteArray& bytes, bool accepted)
{
    Setup s;
    const QString text = QString::fromUtf8(bytes);
    for (auto _ : state)
        if (s.xml.Check_XML(text) != accepted)
            state.SkipWithError(accepted ? "refused" : "accepted");
    state.counters["MiB"] = double(bytes.size()) / (1024 * 1024);
}

void checkSettings(benchmark::State& state, const QByteArray& bytes, bool accepted)
{
    QTemporaryDir home;
    ClassSettings::setSettingsfile(home.filePath(QStringLiteral("racesheet.xml")));
    ClassSettings store(appState().Log, nullptr, {QStringLiteral("Racesheet"), QStringLiteral("6.4.3")});
    const QString text = QString::fromUtf8(bytes);
    for (auto _ : state) {
        store.xml_content_settings = text;
        if (store.Check_XML_Settings() != accepted)
            state.SkipWithError(accepted ? "refused" : "accepted");
    }
    ClassSettings::setSettingsfile(QString());
    state.counters["MiB"] = double(bytes.size()) / (1024 * 1024);
}

} // namespace

static void BM_RefuseReportWithOneCrowdedElement(benchmark::State& state)
{
    checkReport(state, oneCrowdedElement(reportHead, "Place", reportTail), false);
}
BENCHMARK(BM_RefuseReportWithOneCrowdedElement)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ReadReportOfFullElements(benchmark::State& state)
{
    checkReport(state, manyFullElements(reportHead, "Place", reportTail), true);
}
BENCHMARK(BM_ReadReportOfFullElements)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RefuseSettingsWithOneCrowdedElement(benchmark::State& state)
{
    checkSettings(state, oneCrowdedElement("<Settings>", "sector", "</Settings>"), false);
}
BENCHMARK(BM_RefuseSettingsWithOneCrowdedElement)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ReadSettingsOfFullElements(benchmark::State& state)
{
    checkSettings(state, manyFullElements("<Settings>", "sector", "</Settings>"), true);
}
BENCHMARK(BM_ReadSettingsOfFullElements)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    ReportSession session;
    appState().session = &session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
