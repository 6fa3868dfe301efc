#include "widgets/WorkerThread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>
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

// What a run writes before it queues a result is seen by the result's update. Under the thread
// checker (scripts/tsan) the hand-over must be one it follows: the user-interface thread here takes
// the results while the run goes on (as it does between two events), never through a wake-up of
// its event loop, which alone would order the two threads.
TEST(WorkerThread, WhatTheRunWroteBeforeAResultIsOrderedBeforeItsUpdate)
{
    constexpr int kResults = 100;
    WorkerThread t;
    std::vector<QString> written(kResults); // plain memory: only the hand-over orders it
    std::atomic<int> delivered{0};          // relaxed: orders nothing
    bool inOrder = true;
    t.userInterfaceUpdate = [&](const QList<OrderedMap>& r) {
        for (const OrderedMap& m : r) {
            const int i = m.value("i").toInt();
            inOrder = inOrder && i == delivered.load(std::memory_order_relaxed)
                && written[size_t(i)] == QString::number(i);
            delivered.store(i + 1, std::memory_order_relaxed);
        }
    };
    t.runRoutine = [&](WorkerThread& self) {
        for (int i = 0; i < kResults; ++i) {
            written[size_t(i)] = QString::number(i);
            self.AddUserInterfaceUpdate({{"i", i}});
            QElapsedTimer waited;
            waited.start();
            while (delivered.load(std::memory_order_relaxed) <= i && waited.elapsed() < 2000)
                std::this_thread::yield();
        }
    };
    ASSERT_TRUE(t.start());
    QElapsedTimer clock;
    clock.start();
    while (delivered.load(std::memory_order_relaxed) < kResults && clock.elapsed() < 5000)
        QCoreApplication::sendPostedEvents();
    t.stop();
    EXPECT_EQ(delivered.load(), kResults);
    EXPECT_TRUE(inOrder);
}

// A planted race, for scripts/tsan to see the thread checker still report one at the hand-over:
// the run writes again after it has queued the result that reads the value, and ends only after
// the read (nothing the end of a thread does may order the two). Not run otherwise.
TEST(WorkerThread, DISABLED_AWriteAfterTheHandOverIsARaceTheThreadCheckerReports)
{
    WorkerThread t;
    QString plain;
    std::atomic<int> step{0}; // relaxed: orders nothing
    t.userInterfaceUpdate = [&](const QList<OrderedMap>&) {
        while (step.load(std::memory_order_relaxed) < 1)
            std::this_thread::yield();
        const QString seen = plain;
        step.store(2, std::memory_order_relaxed);
    };
    t.runRoutine = [&](WorkerThread& self) {
        plain = QStringLiteral("before");
        self.AddUserInterfaceUpdate({{"step", 1}});
        plain = QStringLiteral("after");
        step.store(1, std::memory_order_relaxed);
        while (step.load(std::memory_order_relaxed) < 2)
            std::this_thread::yield();
    };
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.load(std::memory_order_relaxed) == 2; }, 5000));
    t.stop();
}
