// Cost of one whole synchronisation pass of the timing page, as leaving one of its six fields
// runs it: colours and tooltips cleared, six format checks, four earlier-than checks, three
// pair checks and the hand check, every finding marked. Runs on the real main window, offscreen.
#include "data/ClassDatabaseOperation.h"
#include "../tests/support/TestDatabase.h"
#include "../tests/support/TestErrors.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/TimingPage.h"
#include "mainwindow/win_mainwindow.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReferenceLists.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "widgets/Controls.h"
#include "widgets/PickerState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times Set_Warning_SyncTimeChecks on one real main window with two sets of six field texts. main
// builds the objects the window works with, publishes some of them through appState(), creates the
// window and stores its address here. The benchmarks reach the window only through this pointer,
// so they can run only between its setting and its clearing in main.
win_mainwindow* window = nullptr;

// Fills the fields by position, the hand time last. texts needs at least six entries, as the loop
// indexes it without a check.
void fill(const QStringList& texts)
{
    TimingPage& t = window->timing();
    TextField* const six[] = {t.txt_synctime1(),           t.txt_syncconfirm1_A(),       t.txt_syncconfirm1_B(),
                              t.txt_syncconfirm1_A_start(), t.txt_syncconfirm1_B_start(), t.txt_synctime1_hand()};
    for (int i = 0; i < 6; ++i) {
        six[i]->setText(texts[i]);
        six[i]->setVisible(true);
    }
}

} // namespace

// Every comparison finds something: the most work a pass does.
static void BM_SyncPass_EveryFinding(benchmark::State& state)
{
    // Both confirm times lie before 10:00:00, by 2 s and 1.5 s, and differ by 0.5 s; the start
    // times are 3 s apart, and the hand time is 1 s late.
    fill({"10:00:00", "09:59:58.000", "09:59:58.500", "09:59:59.000", "10:00:02.000", "10:00:01"});
    for (auto _ : state)
        window->Set_Warning_SyncTimeChecks();
}
BENCHMARK(BM_SyncPass_EveryFinding)->Unit(benchmark::kMicrosecond);

// All six agree: format checks and comparisons, no marks.
static void BM_SyncPass_AllAgree(benchmark::State& state)
{
    // The confirm times are equal and 5 s after 10:00:00, the start times are 1 ms apart, and the
    // hand time is a minute earlier.
    fill({"10:00:00", "10:00:05.000", "10:00:05.000", "10:00:05.001", "10:00:05.000", "09:59:00"});
    for (auto _ : state)
        window->Set_Warning_SyncTimeChecks();
}
BENCHMARK(BM_SyncPass_AllAgree)->Unit(benchmark::kMicrosecond);

// The window's dialogs: none is shown, every question takes its default.
class QuietHost : public MainWindowDialogs {
public:
    Answer ask(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return Answer::Alternate;
    }
    void message(QWidget*, const QString&) override {}
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    void showProcessing(const QString&) override {}
    void closeProcessing() override {}
    bool processingShown() const override { return false; }
    QDateTime calendar(QWidget*, const QPoint&, const QDateTime& date, const std::function<void(const QDate&)>&) override
    {
        return date;
    }
    bool showIssues(const OrderedMap&, const QString&) override { return true; }
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before QApplication is built, because Qt picks its platform plugin there; the temporary
    // home keeps the run away from the user's own data and configuration.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ClassLog::setLogDebug(0);
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}});
    ReportSession session;
    // appState() gets plain addresses of locals of main, so these must outlive every use through
    // it.
    appState().session = &session;
    appState().session->race.competition = QStringLiteral("DH");
    ClassFormats formats;
    ReferenceLists lists;
    PickerState pickers;
    appState().Formats = &formats;
    ClassRacesheetCheck check(std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    appState().RacesheetCheck = &check;
    {
        // The inner block destroys the window while the session, formats and check it was given
        // still exist and appState() still points to them.
        MainWindowServices services;
        services.dialogs = std::make_unique<QuietHost>();
        win_mainwindow w(MainWindowContext{session, check, formats, lists, pickers, testErrors(), nullptr, nullptr, nullptr, {}},
                         std::move(services));
        window = &w;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        w.exitprog = 1;
        window = nullptr;
    }
    // Cleared in the reverse order of setting, before the locals they point to are destroyed.
    appState().RacesheetCheck = nullptr;
    appState().Formats = nullptr;
    appState().session = nullptr;
    return 0;
}
