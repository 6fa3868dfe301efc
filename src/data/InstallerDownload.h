#pragma once
// HTTPS download of the program's installer into a file, on a thread of its own. The server's
// certificate is verified (system CAs and an optional CA file), the address and every redirect
// must be https on the configured update host, only HTTP 200 with a non-empty body counts, and
// the body goes to a temporary file beside the target that replaces the target only when the
// transfer is complete. A cancelled or failed transfer leaves no file and an older target intact.
//
// Events reach the object's thread through its event loop, in this order: headersReceived (the
// final answer), receivingProgressed (zero or more), then fileReceived or error. After cancel()
// none follows.
#include "services/HandOff.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class InstallerDownload : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString allowedHost;     // the only host addresses and redirects may name
        QString caFile;          // extra CA file ("" : system CAs only)
        int connectTimeout = 15; // seconds to connect (TLS included)
        int stallTimeout = 30;   // seconds without any data before the transfer fails
        int maxRedirects = 5;
    };
    // From the configuration: update_host, update_ca_file, update_connect_timeout,
    // update_stall_timeout.
    static Options configured();

    explicit InstallerDownload(QObject* parent = nullptr);
    ~InstallerDownload() override; // cancels a running transfer

    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    // Starts the transfer and returns at once. false when it cannot start (a running transfer,
    // an address that is not https on the update host, no target); errorString() says why and
    // no event follows.
    bool start(const QString& url, const QString& targetFile);
    // Stops a running transfer and waits for it to end; its temporary file is removed.
    void cancel();
    // From start() until its fileReceived or error has been delivered, or cancel().
    bool isRunning() const;
    QString errorString() const { return error_; }

    // The reason an address is refused ("" when it may be requested).
    static QString refusal(const QString& url, const QString& allowedHost);

    struct Transfer; // one transfer's state, shared with its thread

signals:
    void headersReceived(const QString& url, int status);
    // total is 0 or less when the server announced no size.
    void receivingProgressed(qint64 received, qint64 total);
    void fileReceived(const QString& url, int status, const QString& file);
    void error(int number, const QString& message);

private:
    void post(quint64 id, std::function<void()> event, bool last = false);
    void run(Transfer& transfer, quint64 id);
    Options options_;
    quint64 current_ = 0; // the transfer whose events are delivered
    QString error_;
    std::shared_ptr<Transfer> transfer_;
    std::thread thread_;
    HandOff events_; // from the transfer's thread to this object's
};
