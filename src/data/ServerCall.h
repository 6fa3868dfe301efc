#pragma once
// What a caller hands to a server operation of the database service besides its arguments: its
// cancellation, the time-out latch of the run of work the operation belongs to, and where a
// refused TLS connection is reported.
#include "services/Cancellation.h"

#include <QString>
#include <mutex>

// Shared by the server operations of one run of work, such as the program's start: once a
// connection of that run has failed on its time-out, its later operations do not try again and
// fail at once, as with a server that cannot be reached.
class ConnectTimeoutLatch {
public:
    bool tripped() const
    {
        const std::lock_guard<std::mutex> held(lock_);
        return tripped_;
    }
    // The database error of the connection that timed out.
    QString reason() const
    {
        const std::lock_guard<std::mutex> held(lock_);
        return reason_;
    }
    // The first connection that timed out; later ones change nothing.
    void trip(const QString& reason)
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (tripped_)
            return;
        tripped_ = true;
        reason_ = reason;
    }

private:
    mutable std::mutex lock_;
    bool tripped_ = false;
    QString reason_;
};

struct ServerCall {
    // Ends the operation early as a failed one: its connection, its waits for the server and its
    // writing into the local database stop at once.
    const Cancellation* cancel = nullptr;
    ConnectTimeoutLatch* latch = nullptr;
    // Where a connection whose server certificate or TLS was refused leaves the text that tells the
    // user so, with the reason (e.g. the certificate has expired); untouched otherwise.
    QString* refusedTls = nullptr;

    bool cancelled() const { return cancel && cancel->cancelled(); }
};
