#include "widgets/WorkerThread.h"

#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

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
    t.wait();
    QTest::qWait(20);
    EXPECT_EQ(seen.size(), 1); // the late result is dropped
    EXPECT_TRUE(t.start());
    go.release();
    t.wait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 2000));
}
