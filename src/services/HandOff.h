#pragma once
// Work handed from any thread to the thread this object lives on, run there one piece per turn of
// its event loop, in the order posted. The work waits in a queue under a lock of ours, and Qt's
// event queue carries only a wake-up that holds nothing of ours: what the posting thread did
// before post() is ordered before the work, also for the thread checker, which cannot follow
// Qt's own locks.
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

class HandOff : public QObject {
    Q_OBJECT
public:
    // Made on the thread that runs the work.
    explicit HandOff(QObject* parent = nullptr);
    ~HandOff() override;

    // Any thread, while this object lives. Work still queued when it goes is dropped.
    void post(std::function<void()> work);

signals:
    void posted(QPrivateSignal);

private:
    void runNext();

    std::mutex lock_;
    std::deque<std::function<void()>> queue_; // under lock_
};
