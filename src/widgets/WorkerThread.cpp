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
    if (runRoutine)
        runRoutine(*this);
}

void WorkerThread::start()
{
    stopped_ = false;
    QThread::start();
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

void WorkerThread::stop()
{
    stopped_ = true;
    requestInterruption();
    if (QThread::currentThread() != this)
        wait();
}
