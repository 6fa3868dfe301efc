#pragma once
// A request to stop, made on one thread for work that runs on another. The work asks cancelled()
// between its steps, waits for sockets with wait(), which returns as soon as the request is made,
// and for a wait it does not control (inside a library) has a Watch cut it short. Once made, the
// request holds until reset().
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class Cancellation {
public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Any thread, any number of times.
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // Takes the request back for the next piece of work: only while nothing waits on this object.
    // A cancel() on another thread meanwhile comes wholly before it (and is taken back) or wholly
    // after it (and holds).
    void reset();

    // Waits until fd has one of events (poll(2) flags), timeoutMs has passed (below 0: no limit)
    // or the request is made, and says which: Ready, TimedOut, Cancelled, or Failed (errno set).
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    Wait wait(int fd, short events, int timeoutMs) const;

    // While it lives, abort runs on the thread that cancels (at once, on this thread, when the
    // request was made before), under a lock its end also takes: once it is gone, abort has ended
    // and does not run again. abort must be quick and must not cancel.
    class Watch {
    public:
        Watch(const Cancellation& cancellation, std::function<void()> abort);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class Cancellation;
        const Cancellation& cancellation_;
        const std::function<void()> abort_;
    };

private:
    // The flag and the wake-up change together, under requestLock_: the pipe holds a byte exactly
    // while the flag is set.
    std::mutex requestLock_;
    std::atomic<bool> cancelled_{false};
    // Readable from the request on: the wake-up of a wait. -1 when the system gave none; a wait
    // then looks at cancelled() every few milliseconds.
    int wake_[2] = {-1, -1};
    mutable std::mutex watchLock_;
    mutable std::vector<Watch*> watches_; // under watchLock_
};
