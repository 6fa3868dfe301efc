/*
 * Runs a caller-supplied routine on a thread of its own and queues its results for the owner's
 * update handler. Stopping sets a flag, an interruption request and a cancellation together;
 * start() takes back the flag and the cancellation before the thread runs, so it refuses while a
 * run is still going.
 */
#include "widgets/WorkerThread.h"

WorkerThread::WorkerThread(QObject* parent)
    : QThread(parent)
{
}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::run()
{
    const std::lock_guard<std::mutex> lock(running_);
    if (runRoutine)
        runRoutine(*this);
}

bool WorkerThread::start()
{
    if (isRunning())
        return false;
    stopped_ = false;
    cancellation_.reset();
    QThread::start();
    return true;
}

void WorkerThread::AddUserInterfaceUpdate(const OrderedMap& result)
{
    if (stopped_)
        return;
    // Queued results go with this object (results_ is a member).
    results_.post([this, result] {
        // Tested again at delivery: a stop may come after the result was queued.
        if (!stopped_ && userInterfaceUpdate)
            userInterfaceUpdate({result});
    });
}

void WorkerThread::abandon()
{
    requestStop();
}

void WorkerThread::requestStop()
{
    stopped_ = true;
    requestInterruption();
    cancellation_.cancel();
}

void WorkerThread::stop()
{
    requestStop();
    join();
}

void WorkerThread::join()
{
    // A thread cannot wait for itself, so a call from the routine returns at once.
    if (QThread::currentThread() == this)
        return;
    wait();
    const std::lock_guard<std::mutex> ended(running_);
}
