// Time from process start until the main window is shown and the event loop quits, beside a bare
// Qt window with a menu bar started the same way in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {
std::string command(const char* program)
{
    const std::string home = "/tmp/racesheet-bench-home";
    return "mkdir -p " + home + " && HOME=" + home + " XDG_DATA_HOME=" + home
        + "/data QT_QPA_PLATFORM=offscreen RACESHEET_QUIT_AFTER_SHOW=1 " RACESHEET_BIN_DIR "/" + program;
}

double runMs(const std::string& cmd, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0)
        state.SkipWithError("program failed");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}

static void BM_StartupToWindowShown(benchmark::State& state)
{
    const std::string cmd = command("racesheet");
    for (auto _ : state)
        runMs(cmd, state);
}
BENCHMARK(BM_StartupToWindowShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_BareWindowShown(benchmark::State& state)
{
    const std::string cmd = command("racesheet_bare_window");
    for (auto _ : state)
        runMs(cmd, state);
}
BENCHMARK(BM_BareWindowShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Both programs in turn in each iteration, so load changes hit both alike; the counters give the
// mean of each and their ratio.
static void BM_StartupRatioToBareWindow(benchmark::State& state)
{
    const std::string ours = command("racesheet");
    const std::string bare = command("racesheet_bare_window");
    double oursMs = 0, bareMs = 0;
    for (auto _ : state) {
        bareMs += runMs(bare, state);
        oursMs += runMs(ours, state);
    }
    const double n = double(state.iterations());
    state.counters["racesheet_ms"] = oursMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
}
BENCHMARK(BM_StartupRatioToBareWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

BENCHMARK_MAIN();
