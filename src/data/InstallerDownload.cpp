/*
 * Downloads one installer at a time over https into a file, on a worker thread. start() checks the
 * address, creates a shared Transfer and launches run(), which drives libcurl. The curl callbacks
 * vet redirects, write the body and report progress through that Transfer. Results go back as
 * closures handed to post(), which drops them once their transfer has been cancelled or replaced.
 * cancel() sets a flag, wakes curl and waits for the thread, so it must finish before the object
 * goes away.
 */
#include "data/InstallerDownload.h"

#include "data/CurlPerform.h"
#include "data/DataLibraries.h"
#include "services/Config.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>
#include <system_error>

struct InstallerDownload::Transfer {
    QString url, target;
    Options options;
    // Atomic because cancel() sets it while the worker's callbacks read it.
    std::atomic<bool> cancelled{false};
    // The transfer's multi handle while it runs, which cancel() wakes.
    std::mutex lock;
    CURLM* multi = nullptr; // under lock

    // Worker side only.
    CURL* easy = nullptr;
    // Points at a local of run(), so it is valid only while curl is running.
    QSaveFile* file = nullptr;
    QByteArray headerLocation;
    long status = 0;
    bool accepted = false; // the final answer is 200
    qint64 received = 0;
    // Starts at -1 so that the first progress call after acceptance is reported even at 0 bytes.
    curl_off_t lastReported = -1;
    QElapsedTimer sinceReport;
    // Error number that goes with ownError: the HTTP status for a rejected answer, 0 for a refused
    // redirect or a failed write.
    int ownNumber = 0;
    QString ownError; // set when we stop the transfer ourselves
    std::function<void(const QString& url, int status)> headers;
    std::function<void(qint64 received, qint64 total)> progress;
};

namespace {

QString effectiveUrl(CURL* easy)
{
    // The text belongs to the curl handle, so it is copied here and must be fetched before the
    // handle is cleaned up.
    char* u = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &u);
    return u ? QString::fromUtf8(u) : QString();
}

}

InstallerDownload::Options InstallerDownload::configured()
{
    Options o;
    o.allowedHost = Config::value(QStringLiteral("update_host")).trimmed();
    o.caFile = Config::value(QStringLiteral("update_ca_file")).trimmed();
    o.connectTimeout = Config::intValue(QStringLiteral("update_connect_timeout"), o.connectTimeout);
    o.stallTimeout = Config::intValue(QStringLiteral("update_stall_timeout"), o.stallTimeout);
    return o;
}

InstallerDownload::InstallerDownload(QObject* parent)
    : QObject(parent), options_(configured())
{
}

InstallerDownload::~InstallerDownload()
{
    // The worker uses this object, and destroying a std::thread that is still joinable ends the
    // program.
    cancel();
}

QString InstallerDownload::refusal(const QString& url, const QString& allowedHost)
{
    if (allowedHost.isEmpty())
        return QStringLiteral("No update host is configured.");
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Only https addresses are downloaded: ") + url;
    if (parsed.host().compare(allowedHost, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Downloads come only from the update host ") + allowedHost + QStringLiteral(": ") + url;
    return QString();
}

bool InstallerDownload::isRunning() const
{
    return transfer_ != nullptr;
}

// The checks sit inside the closure, so they apply when the event is delivered, not when it is
// posted. The id keeps a late event of an earlier transfer from being taken for one of the current
// transfer.
void InstallerDownload::post(quint64 id, std::function<void()> event, bool last)
{
    events_.post([this, id, last, event = std::move(event)] {
        if (!transfer_ || id != current_ || transfer_->cancelled)
            return;
        if (last) // ended: its thread may still be winding down, start() waits for it
            transfer_.reset();
        // Comes after the reset, so a slot connected to a final signal finds isRunning() false and
        // can call start() again.
        event();
    });
}

namespace {

// Curl calls this for each header line. Returning anything other than n aborts the transfer, and
// run() then reports ownError.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<InstallerDownload::Transfer*>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    // Every answer in a redirect chain begins with a status line, so a Location from the previous
    // answer must not carry over.
    if (line.startsWith("HTTP/")) {
        t->headerLocation.clear();
        return n;
    }
    if (line.toLower().startsWith("location:")) {
        t->headerLocation = line.mid(9).trimmed();
        return n;
    }
    if (!line.isEmpty())
        return n;
    // End of one answer's headers.
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // An interim answer; the real one follows with its own headers.
    if (status >= 100 && status < 200)
        return n;
    const QString current = effectiveUrl(t->easy);
    if (status >= 300 && status < 400 && !t->headerLocation.isEmpty()) {
        const QString next = QUrl(current).resolved(QUrl(QString::fromUtf8(t->headerLocation))).toString();
        const QString refused = InstallerDownload::refusal(next, t->options.allowedHost);
        if (!refused.isEmpty()) {
            t->ownError = QStringLiteral("Redirect refused. ") + refused;
            return 0;
        }
        return n;
    }
    t->status = status;
    // Posted before the status is judged, so a 404 also yields headersReceived, followed by the
    // error.
    t->headers(current, static_cast<int>(status));
    if (status != 200) {
        t->ownNumber = static_cast<int>(status);
        t->ownError = QStringLiteral("The server answered with HTTP status ") + QString::number(status) + QLatin1Char('.');
        return 0;
    }
    t->accepted = true;
    return n;
}

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<InstallerDownload::Transfer*>(user);
    const size_t n = size * count;
    // A count other than n makes curl stop with a write error.
    if (t->cancelled)
        return 0;
    if (!t->accepted) // the body of a redirect
        return n;
    if (t->file->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
        t->ownError = QStringLiteral("The installer could not be written: ") + t->file->errorString();
        return 0;
    }
    t->received += static_cast<qint64>(n);
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<InstallerDownload::Transfer*>(user);
    if (t->cancelled)
        return 1;
    // Limits reports to one per 100 ms, except for the first and for the one that reaches a known
    // total. If 0 was just reported, a call 40 ms later is skipped unless it completes the file. A
    // total of 0 means the size is unknown.
    if (t->accepted && now != t->lastReported
        && (t->lastReported < 0 || (total > 0 && now == total) || t->sinceReport.elapsed() >= 100)) {
        t->lastReported = now;
        t->sinceReport.restart();
        t->progress(static_cast<qint64>(now), static_cast<qint64>(total));
    }
    return 0;
}

}

// False means nothing was started and error_ holds the reason, with no signal sent. After true,
// the outcome arrives as a signal unless the transfer is cancelled.
bool InstallerDownload::start(const QString& url, const QString& targetFile)
{
    error_.clear();
    if (isRunning()) {
        error_ = QStringLiteral("A download is already running.");
        return false;
    }
    error_ = refusal(url, options_.allowedHost);
    if (error_.isEmpty() && targetFile.isEmpty())
        error_ = QStringLiteral("No file name for the download.");
    if (!error_.isEmpty())
        return false;
    // The previous worker may have posted its last event without having returned yet, and
    // assigning to a joinable std::thread would end the program.
    if (thread_.joinable())
        thread_.join();
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->target = targetFile;
    t->options = options_;
    const quint64 id = ++current_;
    t->headers = [this, id](const QString& u, int status) {
        post(id, [this, u, status] { emit headersReceived(u, status); });
    };
    t->progress = [this, id](qint64 received, qint64 total) {
        post(id, [this, received, total] { emit receivingProgressed(received, total); });
    };
    // Set before the thread exists, because post() discards events while transfer_ is null.
    transfer_ = t;
    try {
        // The lambda holds its own reference, so the Transfer outlives the reset done by the final
        // event.
        thread_ = std::thread([this, t, id] { run(*t, id); });
    } catch (const std::system_error& e) {
        // Without this, isRunning() would stay true and every later start() would be refused.
        transfer_.reset();
        error_ = QStringLiteral("The download could not be started: ") + QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

// Runs on the worker and blocks until the transfer ends. Each way out posts exactly one final
// event, except after a cancel, which posts none.
void InstallerDownload::run(Transfer& transfer, quint64 id)
{
    Transfer* t = &transfer;
    QSaveFile file(t->target);
    // If no temporary file can be created, open() fails instead of writing straight over the
    // target.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString message = QStringLiteral("The installer file could not be created: ") + file.errorString();
        post(id, [this, message] { emit error(0, message); }, true);
        return;
    }
    t->file = &file;
    // A library that cannot be loaded, or lacks a function, is not called at all.
    const QString unusable = QString::fromStdString(DataLibraries::curl().error());
    CURL* easy = unusable.isEmpty() ? curl_easy_init() : nullptr;
    if (!easy) {
        file.cancelWriting();
        const QString message = unusable.isEmpty() ? QStringLiteral("The download could not be prepared.")
                                                   : QStringLiteral("The download could not be prepared: ") + unusable;
        post(id, [this, message] { emit error(0, message); }, true);
        return;
    }
    t->easy = easy;
    // Has to outlive the easy handle. It starts empty so that the code below can tell whether curl
    // wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray url = t->url.toUtf8();
    const QByteArray ca = t->options.caFile.toLocal8Bit();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(t->options.maxRedirects));
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t->options.connectTimeout));
    // Together with the next option, gives up when the speed stays below 1 byte per second for
    // stallTimeout seconds. A slow download that keeps moving has no overall time limit.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t->options.stallTimeout));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    // Curl leaves progress calls off by default, and onProgress would then never run.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);
    t->sinceReport.start();
    // Remains the result if no multi handle can be created, so that case takes the ordinary error
    // path.
    CURLcode rc = CURLE_OUT_OF_MEMORY;
    if (CURLM* multi = curl_multi_init()) {
        {
            const std::lock_guard<std::mutex> held(t->lock);
            t->multi = multi;
        }
        rc = CurlPerform::run(multi, easy, [t] { return t->cancelled.load(); });
        {
            const std::lock_guard<std::mutex> held(t->lock);
            // Cleared under the lock before the cleanup, so cancel() cannot wake a handle that has
            // been freed.
            t->multi = nullptr;
        }
        curl_multi_cleanup(multi);
    }
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const QString finalUrl = effectiveUrl(easy);
    curl_easy_cleanup(easy);
    t->easy = nullptr;
    t->file = nullptr;

    int number = 0;
    QString message;
    if (t->cancelled) {
        file.cancelWriting();
        return;
    }
    // Our own reason wins over curl's, because stopping from a callback only gives curl a generic
    // write error. A 404 is thus reported as number 404 with our text, not as curl's code.
    if (rc != CURLE_OK) {
        number = t->ownError.isEmpty() ? static_cast<int>(rc) : t->ownNumber;
        message = !t->ownError.isEmpty() ? t->ownError
            : errorBuffer[0]             ? QString::fromUtf8(errorBuffer)
                                         : QString::fromUtf8(curl_easy_strerror(rc));
    } else if (t->received == 0) {
        message = QStringLiteral("The server sent an empty file.");
    } else if (announced > 0 && t->received != static_cast<qint64>(announced)) {
        // With 1000 bytes announced and 600 received, the message reads "The transfer ended after
        // 600 of 1000 bytes." Without an announced length this check is skipped.
        number = static_cast<int>(CURLE_PARTIAL_FILE);
        message = QStringLiteral("The transfer ended after %1 of %2 bytes.").arg(t->received).arg(announced);
    } else if (!file.commit()) {
        // commit() is tried only after the other checks pass, so a failed transfer leaves an
        // existing target file as it was.
        message = QStringLiteral("The installer file could not be saved: ") + file.errorString();
    }
    if (!message.isEmpty()) {
        file.cancelWriting();
        post(id, [this, number, message] { emit error(number, message); }, true);
        return;
    }
    const int status = static_cast<int>(t->status);
    const QString target = t->target;
    post(id, [this, finalUrl, status, target] { emit fileReceived(finalUrl, status, target); }, true);
}

void InstallerDownload::cancel()
{
    if (transfer_) {
        // Set before the lock is taken: if the worker has not published its multi handle yet,
        // there is nothing to wake, but its stop condition already sees the flag.
        transfer_->cancelled = true;
        const std::lock_guard<std::mutex> held(transfer_->lock);
        if (transfer_->multi)
            curl_multi_wakeup(transfer_->multi);
    }
    // Blocks until the worker has returned. It also applies when transfer_ is already null, since
    // a finished transfer can leave its thread unjoined.
    if (thread_.joinable())
        thread_.join();
    transfer_.reset();
}
