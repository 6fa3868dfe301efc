#pragma once
// A window's worker thread: its run routine never touches widgets; it queues result
// dictionaries that reach the window's update handler on the user-interface thread. The run
// routine hands cancellation() to the network work it does: stopping or abandoning the worker
// cancels it, so that work ends at once instead of waiting for the server. A worker still running
// when the program leaves its event loop is stopped there.
#include "services/Cancellation.h"
#include "services/HandOff.h"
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
    // Waits for the run to end, without asking it to: what the run wrote is then ordered before
    // what the caller does next.
    void join();
    // Asks the run routine to end (isInterruptionRequested, cancellation()) and waits for it.
    void stop();
    // The same without the wait: several workers asked first end side by side.
    void requestStop();
    // Asks the run routine to end and drops its later results without waiting for it (a
    // request the user no longer waits for must not hold the user interface).
    void abandon();
    // Made by stop(), requestStop() and abandon(); taken back when the next run starts.
    const Cancellation& cancellation() const { return cancellation_; }

protected:
    void run() override;

private:
    std::atomic<bool> stopped_{false};
    Cancellation cancellation_;
    HandOff results_; // to the thread this object lives on
    // Held while the run routine runs; stop() and join() take it after wait(), so what the routine wrote
    // is ordered before what the caller does next, also where the thread had ended already.
    std::mutex running_;
};
