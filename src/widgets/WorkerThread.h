#pragma once
// A window's worker thread: its run routine never touches widgets; it queues result
// dictionaries that reach the window's update handler on the user-interface thread.
#include "services/OrderedMap.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

class WorkerThread : public QThread {
public:
    explicit WorkerThread(QObject* parent = nullptr);
    ~WorkerThread() override;

    std::function<void(WorkerThread&)> runRoutine;
    std::function<void(const QList<OrderedMap>&)> userInterfaceUpdate;

    // Starts a run; false while an earlier (abandoned) run has not ended yet.
    bool start();
    // Any thread. Results queued after stop() are dropped.
    void AddUserInterfaceUpdate(const OrderedMap& result);
    // Asks the run routine to end (isInterruptionRequested) and waits for it.
    void stop();
    // Asks the run routine to end and drops its later results without waiting for it (a
    // request the user no longer waits for must not hold the user interface).
    void abandon();

protected:
    void run() override;

private:
    std::atomic<bool> stopped_{false};
    // Held while the run routine runs; stop() takes it after wait(), so what the routine wrote
    // is ordered before what the caller does next, also where the thread had ended already.
    std::mutex running_;
};
