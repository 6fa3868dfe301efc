#pragma once
// Tells when a thread of this process waits inside poll(2): the kernel names the system call a
// thread is blocked in (/proc/self/task/<tid>/syscall), so a test can act while a wait is under way
// instead of guessing with a sleep.
#include <QFile>
#include <QThread>

#include <chrono>
#include <sys/syscall.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace insidewait {

inline pid_t thisThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The number of the system call the thread is blocked in; -1 while it runs or is in none.
inline long blockedIn(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long number = f.readLine(64).split(' ').value(0).toLong(&ok);
    return ok ? number : -1;
}

inline bool inPoll(pid_t tid)
{
    const long n = blockedIn(tid);
    return n == SYS_poll || n == SYS_ppoll;
}

// Waits until the thread is blocked in poll(2), at most timeoutMs; false when it never was.
inline bool untilInPoll(pid_t tid, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!inPoll(tid)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace insidewait
