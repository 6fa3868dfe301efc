#include "TableBatchThread.h"

#include <chrono>
#include <mutex>

namespace editor {

void TableBatchThread::start(LineManager& table, std::function<bool()> batch, std::function<void()> finished)
{
    LinesLock lock(table);
    if (mRunning)
        return;   // the running thread goes on with the next batch
    if (mThread.joinable())
        mThread.join();   // it has left the lock for good
    mRunning = true;
    mStop = false;
    mThread = std::thread([this, &table, batch = std::move(batch), finished = std::move(finished)] {
        for (;;) {
            // Stopped also while the stopping thread holds the lock.
            std::unique_lock<std::recursive_mutex> held(table.linesLock(), std::defer_lock);
            while (!mStop && (table.lockWaiters() > 0 || !held.try_lock()))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (mStop) {
                mRunning = false;   // the stopping thread joins before it reads
                return;
            }
            if (batch()) {
                mRunning = false;
                break;
            }
        }
        if (finished)
            finished();
    });
}

void TableBatchThread::stop()
{
    if (!mThread.joinable())
        return;
    mStop = true;
    mThread.join();
}

} // namespace editor
