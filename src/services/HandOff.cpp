/*
 * Queues work under a lock and wakes the object's own thread, where runNext takes one piece for
 * each wake-up.
 */
#include "services/HandOff.h"

HandOff::HandOff(QObject* parent)
    : QObject(parent)
{
    // Made here, on the running thread: the connection holds nothing a poster wrote.
    connect(this, &HandOff::posted, this, &HandOff::runNext, Qt::QueuedConnection);
}

HandOff::~HandOff() = default;

void HandOff::post(std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> held(lock_);
        queue_.push_back(std::move(work));
    }
    emit posted(QPrivateSignal());
}

void HandOff::runNext()
{
    std::function<void()> work;
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (queue_.empty())
            return;
        work = std::move(queue_.front());
        queue_.pop_front();
    }
    // Runs after the lock is released, so the work may call post() itself without a deadlock.
    work();
}
