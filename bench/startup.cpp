// Time from exec until the main window is shown, beside a bare Qt window with a menu bar started
// the same way in the same run: on the X server of DISPLAY when one is set (as a user meets it),
// else on Qt's offscreen platform; RACESHEET_BENCH_PLATFORM overrides. Each program is spawned
// directly (no shell) with a pipe in RACESHEET_SHOWN_FD; it writes to the pipe in the first
// event-loop turn after show and then quits.
// "Shown" stops the clock at that byte; "exit" also counts the program's shutdown.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
struct Times {
    double shownMs = 0;
    double exitMs = 0;
    bool ok = false;
};

Times runOnce(const char* program)
{
    const std::string home = "/tmp/racesheet-bench-home";
    std::filesystem::create_directories(home + "/data");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    // The write end goes to the child as fd 3, without close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    const char* platform = std::getenv("RACESHEET_BENCH_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (!platform || !*platform)
        platform = display && *display ? "xcb" : "offscreen";
    env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    env.push_back("RACESHEET_QUIT_AFTER_SHOW=1");
    env.push_back("RACESHEET_SHOWN_FD=3");
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string path = std::string(RACESHEET_BIN_DIR) + "/" + program;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    Times t;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return {};
    }
    char byte = 0;
    ssize_t n;
    do
        n = ::read(fds[0], &byte, 1);
    while (n < 0 && errno == EINTR);
    t.shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    t.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.ok = n == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

void runShown(benchmark::State& state, const char* program)
{
    for (auto _ : state) {
        const Times t = runOnce(program);
        if (!t.ok) {
            state.SkipWithError("program failed");
            break;
        }
        state.SetIterationTime(t.shownMs / 1000.0);
    }
}
}

static void BM_StartupToWindowShown(benchmark::State& state)
{
    runShown(state, "racesheet");
}
BENCHMARK(BM_StartupToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_BareWindowShown(benchmark::State& state)
{
    runShown(state, "racesheet_bare_window");
}
BENCHMARK(BM_BareWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Both programs in turn in each iteration, so load changes hit both alike; the counters give the
// mean of each, to the window shown and to the process's exit, and the ratios.
static void BM_StartupRatioToBareWindow(benchmark::State& state)
{
    Times ours, bare;
    for (auto _ : state) {
        const Times b = runOnce("racesheet_bare_window");
        const Times o = runOnce("racesheet");
        if (!b.ok || !o.ok) {
            state.SkipWithError("program failed");
            break;
        }
        bare.shownMs += b.shownMs;
        bare.exitMs += b.exitMs;
        ours.shownMs += o.shownMs;
        ours.exitMs += o.exitMs;
    }
    const double n = double(state.iterations());
    state.counters["racesheet_ms"] = ours.shownMs / n;
    state.counters["bare_ms"] = bare.shownMs / n;
    state.counters["ratio"] = bare.shownMs > 0 ? ours.shownMs / bare.shownMs : 0;
    state.counters["racesheet_exit_ms"] = ours.exitMs / n;
    state.counters["bare_exit_ms"] = bare.exitMs / n;
    state.counters["exit_ratio"] = bare.exitMs > 0 ? ours.exitMs / bare.exitMs : 0;
}
BENCHMARK(BM_StartupRatioToBareWindow)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

BENCHMARK_MAIN();
