// Cost of "Save XML and Email" up to the file: building a four-run report from the form, the
// pretty print and the save (file with byte-order mark, remembered folder in the settings file).
#include "../tests/xml/ReportForm.h"
#include "../tests/support/TestDatabase.h"
#include "report/ReportSession.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/UserDialogs.h"
#include "xml/XMLOperation.h"
#include "xml/XmlPreview.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Stands in for the user at the save dialog: `saveFile` hands back the preset `path` without
// blocking, so `path` must be set before the first write. `openFile` gives an empty name, since
// nothing is loaded here.
struct AnswerWith : UserDialogs::Handler {
    QString path;
    void message(const QString&) override {}
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return path; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
};

// Four runs with every time filled, missed times in runs 1 and 3, comments.
ReportForm fourRuns()
{
    ReportForm f;
    f.set("txt_season", "2026").choose("cbo_gender", "Women").set("txt_racecodex", "7001").set("txt_date", "20.12.2025");
    f.set("txt_location", "Davos").set("txt_nation", "SUI").set("txt_eventname", "Grass Slalom");
    for (const char* t : {"txt_tdlastname", "txt_tdfirstname", "txt_cotlastname", "txt_cotfirstname", "txt_cotemail",
                          "txt_timekeepercompany", "txt_timekeeperlastname", "txt_timekeeperemail"})
        f.set(t, "Name");
    // The third argument goes with the model shown, a comma-separated text of its own; it is set
    // together with brand and model.
    f.choose("cbo_timerA_brand", "ALGE-TIMING").choose("cbo_timerA_model", "TdC 8001", "ALGE.TDC8001,9999,1");
    f.choose("cbo_startdevice_brand1", "ALGE-TIMING").choose("cbo_startdevice_model1", "SG3", "ALGE.SG3,9999,10");
    f.choose("cbo_runs", "4 runs").showRuns({1, 2, 3, 4}).set("txt_synctime1", "08:00:00.000");
    for (int run = 1; run <= 4; ++run) {
        // The two `arg` calls fill `%1` with first or last and `%2` with the run, so run 3 gives
        // `txt_finish_first3_BIB`. Each pass sets eight fields, which makes sixteen per run before
        // the best time and the comment.
        for (const char* which : {"first", "last"}) {
            f.set(QStringLiteral("txt_finish_%1%2_BIB").arg(which).arg(run), "17");
            for (const char* t : {"txt_startTOD_%1%2_A", "txt_startTOD_%1%2_B", "txt_startTOD_%1%2_hand",
                                  "txt_finishTOD_%1%2_A", "txt_finishTOD_%1%2_B", "txt_finishTOD_%1%2_hand"})
                f.set(QString::fromLatin1(t).arg(which).arg(run), "10:00:00.000");
            f.set(QStringLiteral("txt_finish_%1%2_net").arg(which).arg(run), "45.10");
        }
        f.set(QStringLiteral("txt_bestBIB%1").arg(run), "9").set(QStringLiteral("txt_besttime%1").arg(run), "44.01");
        // The line break inside the comment is deliberate input: the writer has to carry
        // multi-line text, as it does for the missed-times rows.
        f.set(QStringLiteral("txt_comment%1").arg(run), "Snow in the\nafternoon.");
    }
    f.setChecked("rd_resultA_no", true);
    // Even `i` goes to run 1 and odd `i` to run 3, so the ten rows split five and five, while runs
    // 2 and 4 have none.
    for (int i = 0; i < 10; ++i)
        f.missed(QString::number(i), i % 2 ? 3 : 1, "Other", "Cell\nfrozen", "System B");
    f.setChecked("rd_verifyZEVrules_yes", true);
    return f;
}

} // namespace

static void BM_WriteAndSaveFourRunReport(benchmark::State& state)
{
    // Declared first and so destroyed last: the folder is removed only after the log, the settings
    // and the module that use paths in it are gone.
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    ClassLog::resetShared();
    ClassLog log(QStringLiteral("Racesheet"), dir.filePath(QStringLiteral("racesheet.log")));
    // The settings path is static and has to point into the temporary folder before the settings
    // object below is made.
    ClassSettings::setSettingsfile(dir.filePath(QStringLiteral("racesheet.xml")));
    ClassSettings settings(&log, nullptr, {QStringLiteral("Racesheet"), QStringLiteral("6.4.3")});
    ClassSettings::SetItem(QStringLiteral("sector"), QStringLiteral("GS"));
    ClassRacesheetCheck check(std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    ReportSession session;
    session.race.competition = QStringLiteral("SL");
    AnswerWith dialog;
    dialog.path = dir.filePath(QStringLiteral("2026GS7001RS.xml"));
    // The sources carry plain addresses of the locals above, which therefore have to outlive
    // `xml`; the order of declaration sees to that.
    const XMLOperation::XmlSources sources{&log, &settings, &check, &dialog, QStringLiteral("6.4.3"), QString(),
                                           QStringLiteral("1.16")};
    NoXmlPreview window;
    XMLOperation::Module xml(session, sources, window);
    // Filled once outside the loop, so the time measured is that of writing, not of setting up the
    // form.
    ReportForm form = fourRuns();

    for (auto _ : state) {
        xml.Write_XML(form, 0);
        // Without this test a write that ended early would be reported as a very fast save.
        if (xml.xmlsaved() != 1)
            state.SkipWithError("the report was not saved");
    }
    // Converted to UTF-8 first because a QString counts UTF-16 units, which differ from bytes for
    // non-ASCII text.
    state.counters["bytes"] = double(xml.xml_content().toUtf8().size());
    ClassLog::resetShared();
}
BENCHMARK(BM_WriteAndSaveFourRunReport)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same report built and pretty-printed only (the preview path): the share of the save.
static void BM_WriteAndPreviewFourRunReport(benchmark::State& state)
{
    ClassSettings::SetItems(OrderedMap{{"sector", "GS"}});
    ClassRacesheetCheck check(std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    ReportSession session;
    session.race.competition = QStringLiteral("SL");
    // Only the check is supplied; log, settings and dialog stay null, as this path saves no file.
    const XMLOperation::XmlSources sources{nullptr, nullptr, &check, nullptr, {}, {}, {}};
    NoXmlPreview window;
    XMLOperation::Module xml(session, sources, window);
    ReportForm form = fourRuns();
    for (auto _ : state) {
        // Set again before each write, so that every iteration takes the preview path whatever
        // state the previous one left.
        xml.setView(true);
        xml.Write_XML(form, 0);
    }
}
BENCHMARK(BM_WriteAndPreviewFourRunReport)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the settings' defaults read the screens
    // Qt gets a count of its own that covers just the program name, leaving the benchmark flags in
    // `argc` for `Initialize`. QGuiApplication keeps a reference to the count, so it must live as
    // long as `app`.
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
