// Time from process start until the main window is shown and the event loop quits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

static void BM_StartupToWindowShown(benchmark::State& state)
{
    const std::string home = "/tmp/racesheet-bench-home";
    const std::string cmd = "mkdir -p " + home + " && HOME=" + home + " XDG_DATA_HOME=" + home
        + "/data QT_QPA_PLATFORM=offscreen RACESHEET_QUIT_AFTER_SHOW=1 " RACESHEET_BIN_DIR "/racesheet";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("racesheet failed");
    }
}
BENCHMARK(BM_StartupToWindowShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
