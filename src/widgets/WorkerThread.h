#pragma once
// A window's worker thread: its run routine never touches widgets; it queues result
// dictionaries that reach the window's update handler on the user-interface thread.
#include "services/OrderedMap.h"

#include <QThread>
#include <atomic>
#include <functional>

class WorkerThread : public QThread {
public:
    explicit WorkerThread(QObject* parent = nullptr);
    ~WorkerThread() override;

    std::function<void(WorkerThread&)> runRoutine;
    std::function<void(const QList<OrderedMap>&)> userInterfaceUpdate;

    void start(); // clears an earlier stop()
    // Any thread. Results queued after stop() are dropped.
    void AddUserInterfaceUpdate(const OrderedMap& result);
    // Asks the run routine to end (isInterruptionRequested) and waits for it.
    void stop();

protected:
    void run() override;

private:
    std::atomic<bool> stopped_{false};
};
