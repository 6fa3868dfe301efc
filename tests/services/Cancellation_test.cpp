// A cancellation made on one thread ends a socket wait and runs the watches of another at once;
// a watch that has ended never runs.
#include "services/Cancellation.h"
#include "services/SystemNetwork.h"
#include "support/InsideWait.h"

#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct SocketPair {
    int fd[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
    ~SocketPair()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
};

// What a cancel made from another thread once a wait was under way saw.
struct CancelInsideWait {
    std::atomic<bool> waiting{false}; // the waiting thread was inside poll when the cancel came
    std::atomic<std::chrono::steady_clock::rep> at{0}; // when the cancel came
    std::thread thread;

    // Cancels c as soon as the thread `waiter` is inside poll(2); after 10 s without that, all
    // the same (so that nothing hangs), with waiting false.
    CancelInsideWait(Cancellation& c, pid_t waiter)
        : thread([this, &c, waiter] {
            waiting = insidewait::untilInPoll(waiter);
            at = std::chrono::steady_clock::now().time_since_epoch().count();
            c.cancel();
        })
    {
    }
    ~CancelInsideWait() { thread.join(); }
    // Milliseconds from the cancel until now.
    qint64 msSince() const
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch()
            - std::chrono::steady_clock::duration(at.load());
        return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }
};

} // namespace

TEST(Cancellation, AWaitEndsAtTheRequestOrWithItsOwnOutcome)
{
    SocketPair quiet;
    Cancellation c;
    EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, 50), Cancellation::Wait::TimedOut);
    EXPECT_EQ(c.wait(quiet.fd[0], POLLOUT, 5000), Cancellation::Wait::Ready);

    // Made on another thread while the wait, which has no limit, is under way.
    {
        const CancelInsideWait other(c, insidewait::thisThread());
        EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, -1), Cancellation::Wait::Cancelled);
        EXPECT_LT(other.msSince(), 1000);
        ASSERT_TRUE(other.waiting) << "the cancel did not come while the wait was under way";
    }
    // It holds for every later wait, even with the socket ready, until taken back.
    ASSERT_EQ(::write(quiet.fd[1], "x", 1), 1);
    EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, 5000), Cancellation::Wait::Cancelled);
    c.reset();
    EXPECT_FALSE(c.cancelled());
    EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, 5000), Cancellation::Wait::Ready);
}

TEST(Cancellation, AWatchRunsOnceWhileItLivesAlsoWhenTheRequestCameFirst)
{
    Cancellation c;
    int runs = 0;
    {
        const Cancellation::Watch gone(c, [&runs] { ++runs; });
    }
    {
        const Cancellation::Watch watch(c, [&runs] { ++runs; });
        c.cancel();
        c.cancel();
        EXPECT_EQ(runs, 1);
        const Cancellation::Watch late(c, [&runs] { ++runs; });
        EXPECT_EQ(runs, 2);
    }
    c.reset();
    const Cancellation::Watch after(c, [&runs] { ++runs; });
    EXPECT_EQ(runs, 2);

    // From another thread, racing with watches that come and go: each one that has ended
    // before the request is never run, each one alive at it runs exactly once.
    for (int round = 0; round < 200; ++round) {
        Cancellation r;
        std::thread canceller([&r] { r.cancel(); });
        for (int i = 0; i < 20; ++i) {
            int mine = 0; // written by the cancelling thread only while the watch lives
            {
                const Cancellation::Watch w(r, [&mine] { ++mine; });
            }
            EXPECT_LE(mine, 1);
        }
        canceller.join();
    }
}

// A reset and a cancel made on another thread at the same moment: one of them comes first as a
// whole, so a wait afterwards ends as cancelled only when cancelled() says so.
TEST(Cancellation, AResetRacingACancelLeavesNoStrayWakeUp)
{
    SocketPair quiet;
    // Each round one thread resets them from the first on while the other cancels them from the
    // last on, both let go by the same store: where the two meet, a cancel falls inside a reset.
    constexpr int count = 32, rounds = 5000;
    std::vector<std::unique_ptr<Cancellation>> all;
    for (int i = 0; i < count; ++i)
        all.push_back(std::make_unique<Cancellation>());
    std::atomic<int> started{0}, cancelled{0}; // the rounds each thread has begun, has ended
    const auto awaitRound = [](const std::atomic<int>& counter, int round) {
        while (counter.load(std::memory_order_acquire) < round)
            std::this_thread::yield();
    };
    std::thread canceller([&] {
        for (int r = 1; r <= rounds; ++r) {
            awaitRound(started, r);
            for (int i = count - 1; i >= 0; --i)
                all[i]->cancel();
            cancelled.store(r, std::memory_order_release);
        }
    });
    int stray = 0, left = 0;
    for (int r = 1; r <= rounds; ++r) {
        started.store(r, std::memory_order_release);
        for (const auto& c : all)
            c->reset();
        awaitRound(cancelled, r);
        for (const auto& c : all) {
            if (c->cancelled())
                continue;
            ++left;
            if (c->wait(quiet.fd[0], POLLIN, 0) != Cancellation::Wait::TimedOut)
                ++stray;
        }
        for (const auto& c : all)
            c->reset(); // the next round starts without the request
    }
    canceller.join();
    EXPECT_EQ(stray, 0) << "of " << left << " left without the request";
}

TEST(Cancellation, ALookUpThatHangsEndsAtTheRequest)
{
    // The resolver answers only when let go; the look-up's thread outlives the wait.
    auto letGo = std::make_shared<QSemaphore>();
    auto ended = std::make_shared<QSemaphore>();
    const auto hanging = [letGo, ended](const QString&) {
        letGo->acquire();
        ended->release();
        return QStringLiteral("192.0.2.1");
    };
    Cancellation c;
    {
        const CancelInsideWait canceller(c, insidewait::thisThread());
        EXPECT_EQ(SystemNetwork::firstAddress("probe.example", c, hanging), "");
        EXPECT_LT(canceller.msSince(), 1000);
        ASSERT_TRUE(canceller.waiting) << "the cancel did not come while the look-up was under way";
    }
    letGo->release();
    ASSERT_TRUE(ended->tryAcquire(1, 10000));

    // Not cancelled: the answer.
    Cancellation running;
    EXPECT_EQ(SystemNetwork::firstAddress("127.0.0.1", running), "127.0.0.1");
    letGo->release();
    EXPECT_EQ(SystemNetwork::firstAddress("probe.example", running, hanging), "192.0.2.1");
}
