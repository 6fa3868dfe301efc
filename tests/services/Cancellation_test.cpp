// A cancellation made on one thread ends a socket wait and runs the watches of another at once;
// a watch that has ended never runs.
#include "services/Cancellation.h"
#include "services/SystemNetwork.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <memory>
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

} // namespace

TEST(Cancellation, AWaitEndsAtTheRequestOrWithItsOwnOutcome)
{
    SocketPair quiet;
    Cancellation c;
    EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, 50), Cancellation::Wait::TimedOut);
    EXPECT_EQ(c.wait(quiet.fd[0], POLLOUT, 5000), Cancellation::Wait::Ready);

    // Made on another thread while the wait has no limit.
    std::thread other([&c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.cancel();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(c.wait(quiet.fd[0], POLLIN, -1), Cancellation::Wait::Cancelled);
    EXPECT_LT(t.elapsed(), 1000);
    other.join();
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
    std::thread canceller([&c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.cancel();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(SystemNetwork::firstAddress("probe.example", c, hanging), "");
    EXPECT_LT(t.elapsed(), 1000);
    canceller.join();
    letGo->release();
    ASSERT_TRUE(ended->tryAcquire(1, 10000));

    // Not cancelled: the answer.
    Cancellation running;
    EXPECT_EQ(SystemNetwork::firstAddress("127.0.0.1", running), "127.0.0.1");
    letGo->release();
    EXPECT_EQ(SystemNetwork::firstAddress("probe.example", running, hanging), "192.0.2.1");
}
