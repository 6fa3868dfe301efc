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
    stopped_ = true;
    requestInterruption();
}

void WorkerThread::stop()
{
    stopped_ = true;
    requestInterruption();
    if (QThread::currentThread() != this) {
        wait();
        const std::lock_guard<std::mutex> ended(running_);
    }
}
