/*
 * Carries a stop request between threads in three ways: an atomic flag for work that asks, a pipe
 * byte that ends the poll() in wait(), and the callbacks of registered Watch objects. cancel()
 * sets the flag, writes the byte, then runs the callbacks; reset() drains the pipe and clears the
 * flag. wait() leaves the byte unread, so one request wakes every waiting thread.
 */
#include "services/Cancellation.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Without a wake-up descriptor a wait looks at the flag this often.
constexpr int kFlagPollMs = 20;
}

Cancellation::Cancellation()
{
    // O_NONBLOCK lets the drain loop in reset() end at an empty pipe instead of blocking there.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
}

Cancellation::~Cancellation()
{
    for (const int fd : wake_)
        if (fd >= 0)
            ::close(fd);
}

void Cancellation::cancel()
{
    {
        const std::lock_guard<std::mutex> request(requestLock_);
        // Only the first request since the last reset() goes on, so the pipe never holds more than
        // one byte. A second caller may return while the callbacks are still running.
        if (cancelled_.exchange(true, std::memory_order_acq_rel))
            return;
        if (wake_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
        }
    }
    const std::lock_guard<std::mutex> held(watchLock_);
    for (const Watch* w : watches_)
        w->abort_();
}

Cancellation::Watch::Watch(const Cancellation& cancellation, std::function<void()> abort)
    : cancellation_(cancellation), abort_(std::move(abort))
{
    const std::lock_guard<std::mutex> held(cancellation_.watchLock_);
    // cancel() sets the flag before it takes the lock: a request made meanwhile is seen here,
    // and the watch is not in the list it walks.
    if (cancellation_.cancelled())
        abort_();
    else
        cancellation_.watches_.push_back(this);
}

Cancellation::Watch::~Watch()
{
    const std::lock_guard<std::mutex> held(cancellation_.watchLock_);
    // Removes nothing when the constructor ran abort_ at once and did not list this watch.
    std::erase(cancellation_.watches_, this);
}

void Cancellation::reset()
{
    const std::lock_guard<std::mutex> request(requestLock_);
    if (wake_[0] >= 0) {
        char drain[16];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
    cancelled_.store(false, std::memory_order_release);
}

Cancellation::Wait Cancellation::wait(int fd, short events, int timeoutMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (cancelled())
            return Wait::Cancelled;
        int slice = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            slice = left > 0 ? int(left) : 0;
        }
        // Without the pipe, a 50 ms wait sleeps about 20, 20 and 10 ms and looks at the flag in
        // between.
        if (wake_[0] < 0 && (slice < 0 || slice > kFlagPollMs))
            slice = kFlagPollMs;
        pollfd p[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
        const int n = ::poll(p, wake_[0] >= 0 ? 2 : 1, slice);
        if (n < 0) {
            // A signal is no failure: the next round works out the time left from the fixed
            // deadline.
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        // Tested before fd, so a request wins over data that is ready at the same moment.
        if (wake_[0] >= 0 && p[1].revents)
            return Wait::Cancelled;
        // Also reached for POLLERR, POLLHUP and POLLNVAL, which poll() reports without being
        // asked.
        if (n > 0)
            return Wait::Ready;
        if (timeoutMs >= 0 && Clock::now() >= deadline)
            return Wait::TimedOut;
    }
}
