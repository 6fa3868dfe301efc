#include "widgets/WorkerThread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(WorkerThread, ResultsReachTheUserInterfaceThreadUntilAbandoned)
{
    WorkerThread t;
    QSemaphore go;
    QList<OrderedMap> seen;
    QThread* deliveredOn = nullptr;
    t.userInterfaceUpdate = [&](const QList<OrderedMap>& r) {
        seen += r;
        deliveredOn = QThread::currentThread();
    };
    t.runRoutine = [&](WorkerThread& self) {
        self.AddUserInterfaceUpdate({{"step", 1}});
        go.acquire(); // a request that does not answer
        self.AddUserInterfaceUpdate({{"step", 2}});
    };
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 2000));
    EXPECT_EQ(deliveredOn, QThread::currentThread());

    t.abandon(); // returns at once although the run still waits
    EXPECT_TRUE(t.isRunning());
    EXPECT_FALSE(t.start()); // no second run beside the old one
    go.release();
    t.wait(); // the late result was queued before the run ended (or dropped at once)
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen.size(), 1); // the late result is dropped
    EXPECT_TRUE(t.start());
    go.release();
    t.wait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 2000));
}

TEST(WorkerThread, StoppingOrAbandoningCancelsTheRunsWaitsAndTheNextRunStartsAfresh)
{
    int quiet[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, quiet), 0);
    WorkerThread t;
    std::atomic<int> outcome{-1};
    int limit = -1; // no time-out: only the cancellation ends the wait
    t.runRoutine = [&](WorkerThread& self) { outcome = int(self.cancellation().wait(quiet[0], POLLIN, limit)); };
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandoned" : "stopped");
        outcome = -1;
        ASSERT_TRUE(t.start());
        QElapsedTimer clock;
        clock.start();
        if (abandon) {
            t.abandon();
            ASSERT_TRUE(t.wait(1000));
        } else {
            t.stop();
        }
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(outcome, int(Cancellation::Wait::Cancelled));
    }
    limit = 20; // a run after them is not cancelled
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(t.wait(5000));
    EXPECT_EQ(outcome, int(Cancellation::Wait::TimedOut));
    ::close(quiet[0]);
    ::close(quiet[1]);
}
