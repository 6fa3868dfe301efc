// The race day of the end-to-end test as one figure: the real main window from the first start in
// a fresh data folder to the sent report, the PDF, the report loaded through File › Load RS XML at
// the next start and the settings window opened from Options › Settings. The
// MariaDB and SMTP peers must be running already (started as the test run starts them, under
// <build>/peers); their start-up is not measured, nor is the federation database of each day.
#include "BenchSetup.h"
#include "e2e/RaceDayFlow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <optional>

namespace {

struct Day : RaceDay {
    static void suite() { SetUpTestSuite(); }
    void TestBody() override {}
};

bool failed()
{
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

} // namespace

static void BM_RaceDay_FirstStartToSentReportAndBack(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data; // every day starts with a fresh data folder
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        std::optional<Day> day;
        day.emplace(); // the day's own federation database on the peer
        state.ResumeTiming();
        day->SetUp();
        day->raceDay();
        day->TearDown();
        state.PauseTiming();
        day.reset();
        state.ResumeTiming();
        if (failed()) {
            state.SkipWithError("the race day failed, see the messages above");
            break;
        }
    }
}
BENCHMARK(BM_RaceDay_FirstStartToSentReportAndBack)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::usePrivateHome(home);
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportSession session;
    appState().session = &session;
    Day::suite();
    return bench::runBenchmarks(argc, argv);
}
