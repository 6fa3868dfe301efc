// Start-up time of the program beside a bare Qt window with a menu bar, each spawned directly (no
// shell), in the same run: on the X server of DISPLAY when one is set (as a user meets it), else
// on Qt's offscreen platform; RACESHEET_BENCH_PLATFORM overrides.
//
// Both programs mark their start the same way (app/FirstFrame.h): once the first frame of their
// main window is on the X server (painted, handed over, and the server caught up with it), they
// write a byte to the pipe in RACESHEET_SHOWN_FD and quit. "Frame" stops the clock at that byte,
// "whole" (the whole process) when the process has ended.
//
// A first start runs in a new, empty home (data, configuration and cache folders) each time; a
// repeat start in one home that an untimed start has filled before. Every start follows a rest.
//
// With RACESHEET_BENCH_EARLIER naming another build of the program (an earlier version, say), the
// side-by-side rows start it as well in each iteration and give its medians beside ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
struct Times {
    double frameMs = 0;
    double exitMs = 0;
    bool ok = false;
};

const std::string ours = std::string(RACESHEET_BIN_DIR) + "/racesheet";
const std::string bare = std::string(RACESHEET_BIN_DIR) + "/racesheet_bare_window";

// The other build of the program to start beside ours, or "".
std::string earlier()
{
    const char* path = std::getenv("RACESHEET_BENCH_EARLIER");
    return path ? path : "";
}

// A new home with the folders a desktop session has.
std::string newHome()
{
    char tmpl[] = "/tmp/racesheet-bench-home-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir)
        return {};
    for (const char* sub : {"/data", "/config", "/cache"})
        std::filesystem::create_directories(std::string(dir) + sub);
    return dir;
}

Times runOnce(const std::string& path, const std::string& home)
{
    int fds[2];
    if (home.empty() || ::pipe2(fds, O_CLOEXEC) != 0)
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
        bool replaced = false;
        for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "QT_QPA_PLATFORM="})
            replaced = replaced || v.rfind(name, 0) == 0;
        if (!replaced)
            env.push_back(v);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_CACHE_HOME=" + home + "/cache");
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
    t.frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    t.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.ok = n == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

// A start in a home of its kind: a new one for a first start, else the one given. Each start
// comes after a rest: started right after another program, a program pays for what the one
// before left the X server and the machine to finish, which hides part of the difference.
Times start(const std::string& program, bool first, const std::string& repeatHome)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!first)
        return runOnce(program, repeatHome);
    const std::string home = newHome();
    const Times t = runOnce(program, home);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return t;
}

// The home of repeat starts: filled by an untimed start of program, removed at the end.
struct RepeatHome {
    std::string path;
    explicit RepeatHome(const std::string& program) : path(newHome()) { runOnce(program, path); }
    ~RepeatHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void toFirstFrame(benchmark::State& state, const std::string& program, bool first)
{
    std::optional<RepeatHome> home;
    if (!first)
        home.emplace(program);
    for (auto _ : state) {
        const Times t = start(program, first, home ? home->path : std::string());
        if (!t.ok) {
            state.SkipWithError("program failed");
            break;
        }
        state.SetIterationTime(t.frameMs / 1000.0);
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The medians of one program's starts.
struct Medians {
    std::vector<double> frame, exit;
    void add(const Times& t)
    {
        frame.push_back(t.frameMs);
        exit.push_back(t.exitMs);
    }
};

// Both programs (and the earlier build, when named) in turn in each iteration, so load changes
// hit them alike; ours and the earlier build swap places each iteration. The counters give the
// median of each, to the first frame and to the process's exit (the whole process), and the
// ratios to bare of those medians (a median, as one start held up by the shared machine's disk
// or processors would move a mean).
void ratio(benchmark::State& state, bool first)
{
    const std::string other = earlier();
    std::optional<RepeatHome> oursHome, bareHome, otherHome;
    if (!first) {
        oursHome.emplace(ours);
        bareHome.emplace(bare);
        if (!other.empty())
            otherHome.emplace(other);
    }
    auto home = [](const std::optional<RepeatHome>& h) { return h ? h->path : std::string(); };
    Medians o, b, e;
    bool swap = false;
    for (auto _ : state) {
        const Times bt = start(bare, first, home(bareHome));
        Times et, ot;
        if (!other.empty() && swap)
            et = start(other, first, home(otherHome));
        ot = start(ours, first, home(oursHome));
        if (!other.empty() && !swap)
            et = start(other, first, home(otherHome));
        swap = !swap;
        if (!bt.ok || !ot.ok || (!other.empty() && !et.ok)) {
            state.SkipWithError("program failed");
            break;
        }
        b.add(bt);
        o.add(ot);
        if (!other.empty())
            e.add(et);
    }
    const double bf = median(b.frame), be = median(b.exit);
    auto put = [&](const std::string& name, const Medians& m) {
        const double f = median(m.frame), x = median(m.exit);
        state.counters[name + "_frame_ms"] = f;
        state.counters[name + "_frame_ratio"] = bf > 0 ? f / bf : 0;
        state.counters[name + "_whole_ms"] = x;
        state.counters[name + "_whole_ratio"] = be > 0 ? x / be : 0;
    };
    state.counters["bare_frame_ms"] = bf;
    state.counters["bare_whole_ms"] = be;
    put("racesheet", o);
    if (!other.empty())
        put("earlier", e);
}
}

static void BM_FirstStartToFirstFrame_Racesheet(benchmark::State& state) { toFirstFrame(state, ours, true); }
static void BM_FirstStartToFirstFrame_BareWindow(benchmark::State& state) { toFirstFrame(state, bare, true); }
static void BM_RepeatStartToFirstFrame_Racesheet(benchmark::State& state) { toFirstFrame(state, ours, false); }
static void BM_RepeatStartToFirstFrame_BareWindow(benchmark::State& state) { toFirstFrame(state, bare, false); }
static void BM_FirstStartBesideBareWindow_ToFirstFrameAndWholeProcess(benchmark::State& state) { ratio(state, true); }
static void BM_RepeatStartBesideBareWindow_ToFirstFrameAndWholeProcess(benchmark::State& state) { ratio(state, false); }

BENCHMARK(BM_FirstStartToFirstFrame_Racesheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstStartToFirstFrame_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepeatStartToFirstFrame_Racesheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepeatStartToFirstFrame_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstStartBesideBareWindow_ToFirstFrameAndWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_RepeatStartBesideBareWindow_ToFirstFrameAndWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

BENCHMARK_MAIN();
