#pragma once
// SMTP client on libcurl. It lives on the thread that made it (the e-mail window's); send()
// runs the transfer on a thread of its own and every event below arrives on the client's
// thread, one at a time, in this order for one send:
//   connectionEstablished (the greeting) once per connection,
//   sendProgress any number of times,
//   then either mailSent (after a serverError for each message the server refused)
//   or error (the connection failed; lastErrorCode() tells why).
// close() ends a transfer at once; no event of it arrives afterwards.
//
// With the secure connection on, the server's certificate and name are verified (the system's
// CAs plus caFile) and a server that offers no TLS is refused: never a plain fallback.
#include "mail/MailMessage.h"
#include "services/HandOff.h"

#include <QObject>
#include <QString>

#include <memory>

class ClassLog;

class SmtpClient : public QObject {
    Q_OBJECT
public:
    // Last error codes of the error event.
    enum ErrorCode : qint64 {
        NoError = 0,
        OpenDriverError = 100,
        LostConnection = 102,
        NameResolutionError = 103,
        AddressInUseError = 105,
        InvalidStateError = 106,
        InvalidPortError = 107,
        OutOfMemoryError = 108,
        UnknownError = 109,
        TlsError = 110,
        TimeOutError = 111,
        PlainLoginRefused = 112,
        ConnectionRefused = 113,
    };
    enum class ConnectionType { StartTls, SslTls };
    // Secure-connection types: a version negotiated with the server, or TLS. Both accept
    // TLS 1.2 and later only.
    enum SecureType : int { Negotiated = 1, Tls = 3 };

    // How a libcurl result ends a transfer.
    struct Outcome {
        enum Kind { Sent, ServerError, Error, Cancelled } kind = Sent;
        qint64 code = 0; // the server's reply code (ServerError) or the last error code (Error)
    };
    // curlCode: a CURLcode; replyCode: the server's last reply code (0 if none).
    static Outcome outcomeOf(int curlCode, int replyCode);
    // The text of a last error code ("Unknown Error" for codes without one of their own).
    static QString ErrorText(qint64 code);

    explicit SmtpClient(QObject* parent = nullptr);
    ~SmtpClient() override;

    // Connection settings, read at send(). caFile and the time-outs start from the
    // configuration (smtp_ca_file, smtp_connect_timeout, smtp_timeout).
    QString address;
    int port = 25;
    bool secure = false;
    int secureType = Tls;
    ConnectionType connectionType = ConnectionType::StartTls;
    QString username; // empty: no login
    QString password;
    QString caFile;         // trusted besides the system's CAs
    int connectTimeout = 15; // seconds until connected, greeted and logged in
    int timeout = 60;        // seconds for each server reply, and without any data moving

    // The queue. send() takes every queued message and leaves the queue empty.
    void appendMessage(const MailMessage& message);
    void clearMessages();
    const QList<MailMessage>& messages() const { return queue_; }

    // Starts a transfer of the queued messages. False (and no event) while a transfer runs or
    // when nothing is queued.
    bool send();
    bool isSending() const;
    // Connected: the server has greeted and the transfer has not ended.
    bool isConnected() const;
    // Ends a connection under way (the connection is ended after each transfer anyway).
    void disconnect();
    // Ends a transfer under way at once; its events are dropped.
    void close();
    qint64 lastErrorCode() const { return lastError_; }
    // The library's own text of the last failure (empty after a successful send).
    QString lastErrorMessage() const { return lastErrorMessage_; }

signals:
    void connectionEstablished(const QString& greeting);
    void sendProgress(qint64 bytesSent, qint64 bytesLeft);
    void mailSent();
    void serverError(qint64 code, const QString& replyText, const MailMessage& message);
    void error(qint64 code, const QString& message);

public:
    // Internal: the running transfer and what it reports (SmtpClient.cpp).
    struct Transfer;
    struct Event;

private:
    void deliver(quint64 id, const Event& event);
    void finish(quint64 id, const Event& event);
    void stopTransfer();
    void log(qint64 type, const QString& text);

    QList<MailMessage> queue_;
    std::shared_ptr<Transfer> transfer_;
    quint64 transferId_ = 0;
    bool greeted_ = false;
    qint64 lastError_ = 0;
    QString lastErrorMessage_;
    std::unique_ptr<ClassLog> log_;
    HandOff events_; // from the transfer's thread to this object's
};
