// Work in batches on one helper thread, each batch under a line table's lock, which the
// thread takes only while no other thread waits for it: painting and typing go on between
// batches.
#pragma once

#include "LineManager.h"

#include <atomic>
#include <functional>
#include <thread>

namespace editor {

class TableBatchThread {
public:
    TableBatchThread() = default;
    TableBatchThread(const TableBatchThread&) = delete;
    TableBatchThread& operator=(const TableBatchThread&) = delete;
    ~TableBatchThread() { stop(); }

    // Batches are due or running; read under the table's lock.
    bool running() const { return mRunning; }
    // A thread was started and not joined yet.
    bool started() const { return mThread.joinable(); }
    // Unless running (call under the table's lock): batch() runs under the lock, again and
    // again, until it returns true; then finished() runs on the helper thread, lock released.
    void start(LineManager& table, std::function<bool()> batch, std::function<void()> finished);
    // Ends the thread after its current batch and joins it; also while the caller holds the
    // table's lock. Nothing for a thread not started.
    void stop();
    // Joins a thread that has finished its batches.
    void join()
    {
        if (mThread.joinable())
            mThread.join();
    }

private:
    std::thread mThread;
    bool mRunning = false;   // under the table's lock, or after the join
    std::atomic<bool> mStop{false};
};

} // namespace editor
