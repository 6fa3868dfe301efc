/*
 * Checks a worker that runs a batch callback over and over, holding the line table's lock during
 * each call, until the callback returns true and a second callback reports the end. One test lets
 * it finish by itself and joins it; the other stops it from outside and expects no report.
 */
#include "editor/TableBatchThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using editor::GapBuffer;
using editor::LineManager;
using editor::LinesLock;
using editor::TableBatchThread;

namespace {

struct Table {
    GapBuffer text;
    LineManager lines{text, 4};
};

} // namespace

TEST(TableBatchThread, RunsBatchesUnderTheLockUntilDoneThenReports)
{
    Table t;
    TableBatchThread thread;
    std::atomic<int> batches{0};
    std::atomic<bool> heldEachTime{true};
    std::promise<void> finished;
    thread.start(
        t.lines,
        [&] {
            // The lock is held: another thread cannot take it now.
            heldEachTime = heldEachTime && !std::async(std::launch::async, [&] {
                                               // Tried from a separate thread, since the batch's
                                               // own thread is the one holding the lock; a lock
                                               // gained by mistake is given back.
                                               const bool got = t.lines.linesLock().try_lock();
                                               if (got)
                                                   t.lines.linesLock().unlock();
                                               return got;
                                           }).get();
            return ++batches == 5;
        },
        [&] { finished.set_value(); });
    finished.get_future().wait();
    thread.join();
    EXPECT_EQ(batches, 5);
    EXPECT_TRUE(heldEachTime);
    EXPECT_FALSE(thread.running());
    EXPECT_FALSE(thread.started());
}

TEST(TableBatchThread, StopEndsEndlessBatchesAlsoWhileTheCallerHoldsTheLock)
{
    Table t;
    TableBatchThread thread;
    std::atomic<int> batches{0};
    bool finished = false;
    thread.start(
        t.lines, [&] { return ++batches < 0; }, [&] { finished = true; });
    while (batches < 3) {
    }
    {
        LinesLock lock(t.lines);
        EXPECT_TRUE(thread.running());
        thread.start(
            t.lines, [] { return true; }, nullptr);   // running: no second thread
        // The worker may be waiting for the lock held here, so stop() has to end it without
        // needing that lock released.
        thread.stop();
    }
    EXPECT_FALSE(thread.running());
    EXPECT_FALSE(thread.started());
    EXPECT_FALSE(finished);
    thread.stop();   // nothing to stop
}
