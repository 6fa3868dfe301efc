#pragma once
// Runs a program as a child process with posix_spawn and collects what it prints. QProcess starts
// its child with a clone that shares this process's memory until the exec, which leaves the thread
// checker blind to this process's locks from then on; a spawned child leaves its view intact.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace childprocess {

struct Options {
    QStringList arguments;
    // Variables set for the child (a value) or taken away (nullopt); the rest is this process's.
    QMap<QByteArray, std::optional<QByteArray>> environment;
    bool mergeOutput = false; // standard error into out
    int timeoutMs = 30000;    // then the child is killed
};

struct Result {
    bool started = false;
    bool ended = false;           // by itself, within the time limit
    bool exitedNormally = false;  // not by a signal
    int exitCode = -1;
    QByteArray out, err;
    bool passed() const { return ended && exitedNormally && exitCode == 0; }
};

inline Result run(const QString& program, const Options& options = {})
{
    Result r;
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& a : options.arguments)
        words.push_back(QFile::encodeName(a));
    std::vector<QByteArray> variables;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!options.environment.contains(entry.left(entry.indexOf('='))))
            variables.push_back(entry);
    }
    for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
        if (it.value())
            variables.push_back(it.key() + '=' + *it.value());
    std::vector<char*> argv, envp;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    for (QByteArray& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    int out[2], err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return r;
    if (!options.mergeOutput && ::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, options.mergeOutput ? out[1] : err[1], STDERR_FILENO);
    pid_t pid = 0;
    r.started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (err[1] >= 0)
        ::close(err[1]);
    struct Stream {
        int fd;
        QByteArray* into;
    } streams[] = {{out[0], &r.out}, {err[0], &r.err}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    const auto late = [&deadline] { return std::chrono::steady_clock::now() >= deadline; };
    // What it prints, until it closes its outputs.
    for (;;) {
        pollfd p[2];
        Stream* of[2];
        nfds_t n = 0;
        for (Stream& s : streams)
            if (s.fd >= 0) {
                p[n] = {s.fd, POLLIN, 0};
                of[n++] = &s;
            }
        if (n == 0 || !r.started || late())
            break;
        if (::poll(p, n, 100) <= 0)
            continue;
        for (nfds_t i = 0; i < n; ++i) {
            if (!p[i].revents)
                continue;
            char chunk[4096];
            const ssize_t got = ::read(of[i]->fd, chunk, sizeof chunk);
            if (got > 0) {
                of[i]->into->append(chunk, got);
            } else if (got == 0 || errno != EINTR) {
                ::close(of[i]->fd);
                of[i]->fd = -1;
            }
        }
    }
    for (Stream& s : streams)
        if (s.fd >= 0)
            ::close(s.fd);
    if (!r.started)
        return r;
    // Its end, within the same time.
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && !late())
        ::usleep(10000);
    r.ended = ended == pid;
    if (!r.ended) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    r.exitedNormally = WIFEXITED(status);
    r.exitCode = r.exitedNormally ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace childprocess
