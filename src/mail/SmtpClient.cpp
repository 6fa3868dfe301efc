/*
 * Sends queued messages through libcurl on a worker thread and reports back on the client's own
 * thread. send() moves the queue and a copy of the settings into a Transfer; run() passes the
 * messages one by one to sendOne(), whose libcurl callbacks supply the body, parse the server's
 * replies and notice an abort. outcomeOf() turns the library's result and the last reply code into
 * a refusal, after which the next message is still tried, or an error, which ends the run. Events
 * return through post(), deliver() and finish(); the lock, the client pointer and the transfer id
 * keep a stopped transfer from reaching the client.
 */
#include "mail/SmtpClient.h"

#include "data/CurlPerform.h"
#include "data/DataLibraries.h"
#include "services/ClassLog.h"
#include "services/Config.h"

#include <QMetaObject>
#include <arpa/inet.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// libcurl's global set-up belongs to the process, not to one client, so all clients share this
// flag.
std::once_flag curlInit;

// Longest wait of close() for the transfer's thread; a thread stuck in a name look-up is left
// to end on its own (it holds everything it uses).
constexpr auto closeWait = std::chrono::seconds(2);
// Longest wait for the answer to QUIT: the outcome is known by then, and a server that has
// stopped answering would otherwise hold it for another reply time-out.
constexpr auto quitWait = std::chrono::seconds(1);

// outcomeOf() asks this before it looks at the reply code: a server that answers STARTTLS with 454
// ends as CURLE_USE_SSL_FAILED and is reported as TlsError, not as a refused message.
bool isTlsFailure(int c)
{
    switch (c) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

// Only a server on this computer, named "localhost" or by a loopback address, may be logged in to
// without encryption: a name is not trusted to resolve to loopback.
bool isLoopbackHost(QString host)
{
    host = host.trimmed();
    // "localhost." with the root dot is the same name as "localhost".
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // inet_pton takes no brackets, so "[::1]" is tested as "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

}

// What the transfer thread reports, copied whole into the hand-off so that the client's thread
// shares no data with it. Which fields count depends on type: greeting for Greeting, sent and left
// for Progress, the rest for Finished.
struct SmtpClient::Event {
    enum Type { Greeting, Progress, Finished } type = Finished;
    QString greeting;
    qint64 sent = 0, left = 0;
    // One message the server refused; message is its index in Transfer::messages, from which
    // finish() fetches the message for the signal.
    struct Rejection {
        qsizetype message;
        qint64 code;
        QString reply;
    };
    QList<Rejection> rejections;
    qint64 errorCode = 0;
    QString errorText;
    int curlCode = 0;
};

// One run of send(), owned jointly by the client and the transfer thread. The settings are copies,
// so changing the client's fields during a transfer has no effect on it. lock guards client and
// multi, doneLock guards done, and abort is atomic because the callbacks read it without a lock.
struct SmtpClient::Transfer {
    // What send() handed over.
    QString host;
    int port = 0;
    // implicitTls counts only together with secure; without secure the scheme stays "smtp".
    bool secure = false, implicitTls = false;
    QByteArray user, password, caFile;
    long connectTimeout = 15, timeout = 60;
    QList<MailMessage> messages;

    // Shared with the client's thread: client is cleared (under lock) when the client lets go.
    std::mutex lock;
    SmtpClient* client = nullptr;
    quint64 id = 0;
    CURLM* multi = nullptr;
    std::atomic<bool> abort{false};
    std::thread thread;
    std::mutex doneLock;
    std::condition_variable doneCv;
    bool done = false;

    // The transfer thread's own state.
    QByteArray body;
    qsizetype bodyPos = 0;
    curl_off_t lastSent = -1;
    QByteArray input;
    QStringList replyLines;
    int replyCode = 0;
    QString reply;
    bool expectGreeting = true;
    bool quitting = false;
    std::chrono::steady_clock::time_point quitSent;

    // Only whether the command is QUIT is looked at; the rest (the login among it) is not kept.
    void clientData(const char* data, size_t size)
    {
        if (size >= 4 && qstrnicmp(data, "QUIT", 4) == 0 && !quitting) {
            quitting = true;
            quitSent = std::chrono::steady_clock::now();
        }
    }

    // The lock is held until the event is in the hand-off. stopTransfer() clears client under the
    // same lock, so the client cannot be destroyed between the test and the post.
    void post(const Event& e)
    {
        std::lock_guard<std::mutex> g(lock);
        if (!client)
            return;
        SmtpClient* c = client;
        const quint64 i = id;
        c->events_.post([c, i, e] { c->deliver(i, e); });
    }

    // Server lines arrive in pieces; a reply ends with "ddd " (no hyphen after the code).
    void serverData(const char* data, size_t size)
    {
        // input keeps an unfinished line for the next call: "250 O" followed by "K\r\n" becomes
        // one line.
        input.append(data, static_cast<qsizetype>(size));
        qsizetype nl;
        while ((nl = input.indexOf('\n')) >= 0) {
            QByteArray line = input.left(nl);
            input.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            replyLines.append(QString::fromUtf8(line));
            // "250-SIZE" announces more lines, "250 HELP" ends the reply; a bare "250" ends it
            // too, being shorter than four characters.
            if (line.size() >= 4 && line[3] == '-')
                continue;
            // The answer to QUIT must not replace replyCode and reply, which still describe the
            // message itself.
            if (quitting) {
                replyLines.clear();
                continue;
            }
            replyCode = line.left(3).toInt();
            reply = replyLines.join(QStringLiteral("\r\n"));
            // Later replies can carry 220 as well, such as the one to STARTTLS; expectGreeting
            // limits the event to the first reply of a connection. mid(4) cuts "220 " off.
            if (expectGreeting && replyCode == 220) {
                Event g;
                g.type = Event::Greeting;
                g.greeting = replyLines.first().mid(4);
                post(g);
            }
            expectGreeting = false;
            replyLines.clear();
        }
    }

    void run();
    Event sendOne(CURL* easy, CURLM* multi, const MailMessage& message, int& curlCode);
};

namespace {

// Only the protocol lines in both directions are used; libcurl's own remarks and the message data
// pass by unread.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* p)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<SmtpClient::Transfer*>(p)->serverData(data, size);
    else if (type == CURLINFO_HEADER_OUT)
        static_cast<SmtpClient::Transfer*>(p)->clientData(data, size);
    return 0;
}

// Hands out the body in pieces: 100000 bytes with room for 65536 go as 65536, then 34464, and then
// 0, which tells libcurl that the upload is complete.
size_t onRead(char* buffer, size_t size, size_t n, void* p)
{
    auto* t = static_cast<SmtpClient::Transfer*>(p);
    if (t->abort)
        return CURL_READFUNC_ABORT;
    const qsizetype len = std::min<qsizetype>(static_cast<qsizetype>(size * n), t->body.size() - t->bodyPos);
    memcpy(buffer, t->body.constData() + t->bodyPos, static_cast<size_t>(len));
    t->bodyPos += len;
    return static_cast<size_t>(len);
}

int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto* t = static_cast<SmtpClient::Transfer*>(p);
    if (t->abort)
        return 1;
    // Ending the wait for QUIT leaves the transfer's result as it was.
    if (t->quitting && std::chrono::steady_clock::now() - t->quitSent > quitWait)
        return 1;
    // libcurl calls this far more often than bytes move, so an event is posted only for a new
    // count. With 400 of 1000 bytes sent it reports 400 and 600; the lower bound keeps left at 0
    // when the total is not known.
    if (upNow > 0 && upNow != t->lastSent) {
        t->lastSent = upNow;
        SmtpClient::Event e;
        e.type = SmtpClient::Event::Progress;
        e.sent = upNow;
        e.left = std::max<curl_off_t>(0, upTotal - upNow);
        t->post(e);
    }
    return 0;
}

}

void SmtpClient::Transfer::run()
{
    Event fin;
    // A library that cannot be loaded, or lacks a function, is not called at all.
    const QString unusable = QString::fromStdString(DataLibraries::curl().error());
    CURL* easy = unusable.isEmpty() ? curl_easy_init() : nullptr;
    CURLM* m = unusable.isEmpty() ? curl_multi_init() : nullptr;
    if (!easy || !m) {
        fin.errorCode = OpenDriverError;
        fin.errorText = QStringLiteral("the mail library could not be started");
        if (!unusable.isEmpty())
            fin.errorText += QStringLiteral(": ") + unusable;
    } else {
        {
            // From here on stopTransfer() can wake the transfer out of a wait.
            std::lock_guard<std::mutex> g(lock);
            multi = m;
        }
        for (qsizetype i = 0; i < messages.size() && !abort; ++i) {
            int rc = CURLE_OK;
            const Event one = sendOne(easy, m, messages[i], rc);
            if (abort)
                break;
            // sendOne() handles a single message and puts 0 as the index; the place in the list is
            // filled in here. A refusal does not leave the loop, whereas an error does, and the
            // messages after it are not tried.
            if (!one.rejections.isEmpty())
                fin.rejections.append({i, one.rejections.first().code, one.rejections.first().reply});
            if (one.errorCode) {
                fin.errorCode = one.errorCode;
                fin.errorText = one.errorText;
                fin.curlCode = rc;
                break;
            }
        }
    }
    {
        // multi is withdrawn before the handle is freed, so stopTransfer() cannot wake a handle
        // that no longer exists.
        std::lock_guard<std::mutex> g(lock);
        multi = nullptr;
    }
    if (easy)
        curl_easy_cleanup(easy);
    if (m)
        curl_multi_cleanup(m);
    if (!abort)
        post(fin);
    // done is set under doneLock so that the wait in stopTransfer() cannot miss the notification.
    std::lock_guard<std::mutex> g(doneLock);
    done = true;
    doneCv.notify_all();
}

SmtpClient::Event SmtpClient::Transfer::sendOne(CURL* easy, CURLM* m, const MailMessage& message, int& rc)
{
    Event out;
    auto fail = [&out](qint64 code, const QString& text) {
        out.errorCode = code;
        out.errorText = text;
        return out;
    };
    // The three checks below run before anything is allocated or connected, so they can return
    // without cleaning up. rc stays 0 for them, and the log line then carries no libcurl code.
    if (port < 1 || port > 65535)
        return fail(InvalidPortError, QStringLiteral("port %1 is not a TCP port").arg(port));
    // Copy recipients need an envelope entry of their own; a Cc header alone delivers nothing.
    QStringList rcpts = message.recipients() + message.ccRecipients();
    if (rcpts.isEmpty())
        return fail(InvalidStateError, QStringLiteral("the message has no recipient"));
    if (!secure && !user.isEmpty() && !isLoopbackHost(host))
        return fail(PlainLoginRefused,
                    QStringLiteral("the password would cross the network unencrypted; not connected"));

    CURLU* url = curl_url();
    const QByteArray hostBytes = host.toUtf8(), portText = QByteArray::number(port);
    // The URL is set part by part, so the text of the host field is taken as a host and not parsed
    // as a whole URL.
    const bool urlOk = url && curl_url_set(url, CURLUPART_SCHEME, implicitTls && secure ? "smtps" : "smtp", 0) == CURLUE_OK
        && curl_url_set(url, CURLUPART_HOST, hostBytes.constData(), 0) == CURLUE_OK
        && curl_url_set(url, CURLUPART_PORT, portText.constData(), 0) == CURLUE_OK;
    if (!urlOk) {
        curl_url_cleanup(url);
        return fail(NameResolutionError, QStringLiteral("\"%1\" is not a host name").arg(host));
    }

    // The handle is used for all messages in turn; the reset drops the options of the one before.
    curl_easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // libcurl must not use signals for its time-outs here, because signals concern the whole
    // process and this is not its only thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Each message gets a connection of its own, which is why the greeting is expected anew below.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // Less than one byte per second for timeout seconds ends the transfer. No limit on the total
    // time is set, so a large attachment on a slow line may take as long as it needs.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    if (secure) {
        // With STARTTLS the connection begins in plain text, and CURLUSESSL_ALL makes the transfer
        // fail unless it is upgraded. With implicit TLS the "smtps" scheme has settled this
        // already.
        if (!implicitTls)
            curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
    if (!user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = message.sender().toUtf8();
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcptList = nullptr;
    for (const QString& r : rcpts)
        rcptList = curl_slist_append(rcptList, r.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcptList);
    // The body is a member because onRead() takes from it during the transfer; its exact size,
    // given below, is also the total that onProgress() receives.
    body = message.toMime();
    bodyPos = 0;
    lastSent = -1;
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // The debug callback is called only in verbose mode, and it is the one source of the greeting
    // and the reply codes. Without it replyCode would stay 0 and a refusal would be reported as an
    // error.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);

    // The parser's state belongs to one connection. A quitting left over from the previous message
    // would make onProgress() end this one as soon as quitWait had passed, and an old 550 would
    // look like its refusal.
    input.clear();
    replyLines.clear();
    replyCode = 0;
    reply.clear();
    expectGreeting = true;
    quitting = false;

    rc = CurlPerform::run(m, easy, [this] { return abort.load(); });
    // The buffer holds the detailed text of this failure; when libcurl left it empty, the general
    // text for the code is used.
    const QString libraryText =
        QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(static_cast<CURLcode>(rc)));
    // The handle lets go of the buffer, the URL and the lists before they go.
    curl_easy_reset(easy);
    curl_slist_free_all(rcptList);
    curl_url_cleanup(url);
    body.clear();

    // Sent and Cancelled both leave the event empty; run() recognises a cancelled transfer by
    // abort.
    const Outcome o = outcomeOf(rc, replyCode);
    if (o.kind == Outcome::ServerError)
        out.rejections.append({0, o.code, reply});
    else if (o.kind == Outcome::Error)
        return fail(o.code, libraryText);
    return out;
}

// The order of the tests decides the outcome. Time-outs and TLS failures come before the reply
// code, and the reply code before the remaining library codes: CURLE_RECV_ERROR after a 421 is
// ServerError 421, but after a 250 it is LostConnection.
SmtpClient::Outcome SmtpClient::outcomeOf(int c, int replyCode)
{
    if (c == CURLE_OK)
        return {Outcome::Sent, 0};
    if (c == CURLE_ABORTED_BY_CALLBACK)
        return {Outcome::Cancelled, 0};
    if (c == CURLE_OPERATION_TIMEDOUT)
        return {Outcome::Error, TimeOutError};
    if (isTlsFailure(c))
        return {Outcome::Error, TlsError};
    if (replyCode >= 400)
        return {Outcome::ServerError, replyCode};
    switch (c) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
        return {Outcome::Error, OpenDriverError};
    case CURLE_COULDNT_CONNECT:
        return {Outcome::Error, ConnectionRefused};
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return {Outcome::Error, LostConnection};
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Outcome::Error, NameResolutionError};
    case CURLE_INTERFACE_FAILED:
        return {Outcome::Error, AddressInUseError};
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return {Outcome::Error, InvalidStateError};
    case CURLE_OUT_OF_MEMORY:
        return {Outcome::Error, OutOfMemoryError};
    default:
        return {Outcome::Error, UnknownError};
    }
}

QString SmtpClient::ErrorText(qint64 code)
{
    switch (code) {
    case OpenDriverError: return QStringLiteral("Open Driver Error");
    case LostConnection: return QStringLiteral("Lost Connection");
    case NameResolutionError: return QStringLiteral("Name Resolution Error");
    case AddressInUseError: return QStringLiteral("Address In Use Error");
    case InvalidStateError: return QStringLiteral("Invalid State Error");
    case InvalidPortError: return QStringLiteral("Invalid Port Error");
    case OutOfMemoryError: return QStringLiteral("Out Of Memory Error");
    case TlsError: return QStringLiteral("TLS Error");
    case TimeOutError: return QStringLiteral("Time Out Error");
    case PlainLoginRefused: return QStringLiteral("Login Needs Encryption: set SSL/TLS secure to SSL or TSL");
    case ConnectionRefused: return QStringLiteral("Connection Refused");
    default: return QStringLiteral("Unknown Error");
    }
}

SmtpClient::SmtpClient(QObject* parent)
    : QObject(parent), log_(std::make_unique<ClassLog>())
{
    // This has to be done before the first handle is made; later clients skip it.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    caFile = Config::value(QStringLiteral("smtp_ca_file"));
    const int ct = Config::intValue(QStringLiteral("smtp_connect_timeout"), connectTimeout);
    const int t = Config::intValue(QStringLiteral("smtp_timeout"), timeout);
    // A configured value of 0 or less is ignored: smtp_timeout = 0 keeps the default of 60
    // seconds.
    connectTimeout = ct > 0 ? ct : connectTimeout;
    timeout = t > 0 ? t : timeout;
}

// The transfer holds a plain pointer to this object, so it has to be cleared before the object
// goes.
SmtpClient::~SmtpClient() { stopTransfer(); }

void SmtpClient::appendMessage(const MailMessage& message) { queue_.append(message); }

void SmtpClient::clearMessages() { queue_.clear(); }

bool SmtpClient::send()
{
    if (transfer_ || queue_.isEmpty())
        return false;
    auto t = std::make_shared<Transfer>();
    t->host = address;
    t->port = port;
    t->secure = secure;
    t->implicitTls = connectionType == ConnectionType::SslTls;
    t->user = username.toUtf8();
    t->password = password.toUtf8();
    t->caFile = caFile.toLocal8Bit();
    // At least 1, as the fields are public and libcurl reads 0 differently: its own default for
    // connecting, no check at all for the low-speed time.
    t->connectTimeout = std::max(1, connectTimeout);
    t->timeout = std::max(1, timeout);
    t->messages = std::exchange(queue_, {});
    t->client = this;
    // The new id makes deliver() drop events of an earlier transfer that are still waiting in the
    // hand-off.
    t->id = ++transferId_;
    greeted_ = false;
    lastError_ = 0;
    lastErrorMessage_.clear();
    transfer_ = t;
    // The thread's own shared pointer keeps the Transfer alive even after stopTransfer() has
    // detached the thread.
    t->thread = std::thread([t] { t->run(); });
    return true;
}

bool SmtpClient::isSending() const { return transfer_ != nullptr; }

bool SmtpClient::isConnected() const { return transfer_ && greeted_; }

void SmtpClient::disconnect() { stopTransfer(); }

void SmtpClient::close() { stopTransfer(); }

// Lets go of the transfer first, so that events already handed over find no transfer_ and are
// dropped, and then ends the thread. The caller is blocked for up to closeWait. Without a running
// transfer it does nothing.
void SmtpClient::stopTransfer()
{
    std::shared_ptr<Transfer> t = std::move(transfer_);
    transfer_.reset();
    greeted_ = false;
    if (!t)
        return;
    {
        std::lock_guard<std::mutex> g(t->lock);
        t->client = nullptr;
        t->abort = true;
        // Without the wake-up a thread waiting for the network would notice abort only when that
        // wait ended.
        if (t->multi)
            curl_multi_wakeup(t->multi);
    }
    bool done;
    {
        std::unique_lock<std::mutex> g(t->doneLock);
        done = t->doneCv.wait_for(g, closeWait, [&t] { return t->done; });
    }
    // One of the two must happen: destroying a std::thread that is still joinable ends the
    // program.
    if (done)
        t->thread.join();
    else
        t->thread.detach();
}

void SmtpClient::deliver(quint64 id, const Event& e)
{
    if (!transfer_ || id != transferId_)
        return;
    switch (e.type) {
    case Event::Greeting:
        greeted_ = true;
        emit connectionEstablished(e.greeting);
        break;
    case Event::Progress:
        emit sendProgress(e.sent, e.left);
        break;
    case Event::Finished:
        finish(id, e);
        break;
    }
}

void SmtpClient::finish(quint64 id, const Event& e)
{
    // The thread posts this as its last act: joining it takes no time.
    std::shared_ptr<Transfer> t = std::move(transfer_);
    // Cleared before the signals go out, so that a handler may call send() again straight away; t
    // keeps the host and messages that are needed below.
    transfer_.reset();
    greeted_ = false;
    {
        std::lock_guard<std::mutex> g(t->lock);
        t->client = nullptr;
    }
    t->thread.join();
    lastError_ = e.errorCode;
    lastErrorMessage_ = e.errorText;
    // Refusals are reported even when the run ended in an error: if message 0 is refused and
    // message 1 loses the connection, serverError is followed by error and there is no mailSent.
    for (const Event::Rejection& r : e.rejections) {
        emit serverError(r.code, r.reply, t->messages.at(r.message));
        // A handler has started another transfer; the rest of this one's outcome would be taken
        // for the new one's.
        if (transferId_ != id)
            return;
    }
    if (e.errorCode) {
        QString text = QStringLiteral("SMTP %1:%2 %3 (%4): %5")
                           .arg(t->host).arg(t->port).arg(ErrorText(e.errorCode)).arg(e.errorCode).arg(e.errorText);
        if (e.curlCode)
            text += QStringLiteral(" [libcurl %1]").arg(e.curlCode);
        log(ClassLog::ERROR, text);
        emit error(e.errorCode, e.errorText);
    } else {
        emit mailSent();
    }
}

void SmtpClient::log(qint64 type, const QString& text)
{
    log_->LogDispatcher(type, QStringLiteral("SmtpClient.send"), text);
}
