#include "widgets/WorkerThread.h"

#include <QPointer>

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
    QPointer<WorkerThread> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, result] {
            if (self && !self->stopped_ && self->userInterfaceUpdate)
                self->userInterfaceUpdate({result});
        },
        Qt::QueuedConnection);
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
    if (QThread::currentThread() != this) {
        wait();
        const std::lock_guard<std::mutex> ended(running_);
    }
}
