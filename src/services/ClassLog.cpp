/*
 * Appends stamped entries to one log file shared by the whole process, and empties or rotates that
 * file on request. An entry comes in through LogDispatcher or WriteLogFile and is written by
 * writeEntry under the write lock. A failure travels back as an exception pointer and is reported
 * only once the lock is free, because the error handler may log again. DEBUG entries sent through
 * LogDispatcher also arm a one-shot monitor that adds memory and CPU entries. Path, name and
 * switches sit in one Shared object, while an instance carries its own clock, handlers and monitor
 * thread. Code that needs both locks takes write before state.
 */
#include "services/ClassLog.h"

#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/ErrorReporter.h"
#include "services/HandOff.h"
#include "services/Fileoperation.h"
#include "services/PrivateFiles.h"
#include "services/UserDialogs.h"
#include "services/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <atomic>
#include <exception>
#include <mutex>

namespace {

// The process-wide state behind every ClassLog. The switches are atomics so that they can be read
// and set without a lock; the strings need their mutex.
struct Shared {
    std::mutex write; // one entry at a time
    std::mutex state; // guards appName and logFile
    QString appName;
    QString logFile;
    // Only the value 1 lets entries through. writeEntry itself sets it to 0 when there is a name
    // but no file path.
    std::atomic<qint64> writeToLogFile{1};
    std::atomic<qint64> logDebug{0};
    // Rotation code: 0 to 6 index logFileIntervalItems, and a negative value means no choice was
    // made, which LogCheck treats as 50 MB or a new year.
    std::atomic<qint64> logFileInterval{-1};
    // Set to 1 when LogCheck finds rotation due and back to 0 only after the rename worked, so a
    // failed rotation stays pending for the next check in this run.
    std::atomic<qint64> newFile{0};
    std::atomic<qint64> logScreenInfo{0}, logScreenError{1}, logScreenConnection{0}, logScreenDebug{0};
    // Milliseconds between the arming entry and the monitor's entries.
    std::atomic<int> monitorDelay{10000};
    // True from arming until the monitor has written both its entries; it keeps a burst of DEBUG
    // entries from starting one timer each.
    std::atomic<bool> monitorArmed{false};
    // The application's thread, where the monitor runs: handed by the log made with it (under write).
    HandOff* monitorThread = nullptr;
    QString privateFile; // the log file whose mode was checked in this run (guarded by write)
    // The last entry could not be written and its failure was reported; the next entries are
    // tried again, and their failures are not reported again until one is written (guarded by write).
    bool failing = false;
};

// Built on first use, which the language makes thread-safe, so a log constructed during static
// initialization finds its state ready.
Shared& shared()
{
    static Shared s;
    return s;
}

QDateTime clockNow(const LogClock& clock);
std::exception_ptr writeEntry(const LogClock& clock, qint64 type, const QString& source, const QString& text) noexcept;

// Set while this thread hands an error to the error handler: the handler logs through the log
// again, and a failure of that nested entry is dropped.
thread_local int reportDepth = 0;

// Without an error handler the error becomes a RUNTIME ERROR entry and a warning.
void reportWithoutHandler(const LogClock& clock, const std::exception& e, const QString& location)
{
    const ErrorInfo info = describeError(e);
    const QString text = location + QStringLiteral("/Exception Error (") + QString::number(info.number)
        + QStringLiteral("): ") + info.message + QStringLiteral("; ") + info.fullName;
    qWarning("%s", qUtf8Printable(text));
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(shared().write);
        failure = writeEntry(clock, ClassLog::RUNTIME_ERROR, location, text);
    }
    // a failure of this entry is dropped: the warning above carries the error
}

// Passes an error on at most one level deep per thread. The counter is thread-local, so a report
// running on one thread does not suppress errors on another. Must be called without the write
// lock, since both branches may write an entry.
void deliverError(const LogClock& clock, ErrorReporter* errors, const std::exception& e, const QString& location)
{
    if (reportDepth > 0)
        return;
    ++reportDepth;
    try {
        // Whatever the handler throws is swallowed here, which also guarantees that the counter is
        // lowered again; otherwise this thread would drop all its later errors.
        if (errors)
            errors->report(e, location);
        else
            reportWithoutHandler(clock, e, location);
    } catch (...) {
    }
    --reportDepth;
}

// Turns the pointer returned by writeEntry back into an exception reference by rethrowing it. A
// null pointer means there is nothing to report, and something not derived from std::exception is
// dropped because the handler could not take it.
void reportFailure(const LogClock& clock, ErrorReporter* errors, const std::exception_ptr& failure,
                   const QString& location)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        deliverError(clock, errors, e, location);
    } catch (...) {
    }
}

// A LogClock may be given with an empty now function; the system time then stands in, so callers
// need no check.
QDateTime clockNow(const LogClock& clock)
{
    return clock.now ? clock.now() : QDateTime::currentDateTime();
}

// Follows the stamp directly in the first line of a new file. createdOnDisk relies on that line
// starting with the 23-character stamp.
const QByteArray banner = QByteArrayLiteral("============================logFile created============================");

QString dataFolder(const QString& appName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + appName;
}

// Appends bytes to the file whole: when the disk takes only part of them, that part is cut off
// again. Returns 0, or the system's error number. The caller holds the write lock.
int appendWhole(int fd, const QByteArray& bytes)
{
    // Bytes of this entry already in the file. write may take fewer than asked, so the loop goes
    // on from this offset.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // Interrupted by a signal before anything was written: try the same bytes again. errno is
        // looked at only for a negative result, as it is stale otherwise.
        if (n < 0 && errno == EINTR)
            continue;
        // Saved before fstat and ftruncate can overwrite errno. A write that returns 0 sets no
        // errno, so it counts as an I/O error instead of looping forever.
        const int err = n < 0 ? errno : EIO;
        // Appended: the entry's part is what ends the file.
        struct stat st {};
        // With 60 of 100 bytes written when the disk fills up, the file is cut by 60 and ends with
        // the previous entry again. The size test keeps the new length from going negative if the
        // file shrank meanwhile.
        if (done > 0 && ::fstat(fd, &st) == 0 && st.st_size >= done)
            while (::ftruncate(fd, st.st_size - done) < 0 && errno == EINTR) {
            }
        return err;
    }
    return 0;
}

// A failure to open or write the file: reported once, and then not again until an entry is
// written. The caller holds the write lock.
std::exception_ptr ioFailure(Shared& s, const QString& what, const QString& path, int err)
{
    if (s.failing)
        return nullptr;
    s.failing = true;
    return std::make_exception_ptr(RuntimeException(
        QStringLiteral("Could not %1 log file %2: %3").arg(what, path, QString::fromLocal8Bit(strerror(err))), err,
        "IOException"));
}

// Writes one entry; the caller holds the write lock. Returns the failure to report once the
// lock is released.
std::exception_ptr writeEntry(const LogClock& clock, qint64 type, const QString& source, const QString& text) noexcept
{
    // Nothing may be reported from inside this function: the handler could log, and the write
    // mutex is not recursive. For the same reason the clock function called below must not write
    // to the log.
    Shared& s = shared();
    try {
        if (s.writeToLogFile.load() != 1)
            return nullptr;
        if (type == ClassLog::DEBUG && s.logDebug.load() != 1)
            return nullptr;
        QString app, path;
        {
            // Both strings are copied under a short state lock, so file work does not hold up
            // readers of logFile() and appName().
            const std::lock_guard<std::mutex> l(s.state);
            app = s.appName;
            path = s.logFile;
        }
        // Neither name nor file yet: the entry is dropped but the switch stays on, so logging
        // begins as soon as one of them is set.
        if (app.isEmpty() && path.isEmpty())
            return nullptr;
        // Read while the write lock is held, so entries are stamped in the order in which they
        // reach the file.
        const QByteArray stamp = clockNow(clock).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        if (path.isEmpty()) {
            const QString folder = dataFolder(app);
            if (!QFileInfo::exists(folder))
                PrivateFiles::makeFolder(folder);
            // A name without a path means the constructor set no file. Writing is switched off,
            // and later entries return at the first check until LoadSettings, setWriteToLogFile or
            // resetShared switches it on again.
            s.writeToLogFile.store(0);
            return nullptr;
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder))
            PrivateFiles::makeFolder(folder);

        // Created owner-only; a file left by an earlier run is made so once.
        const int fd = PrivateFiles::openAppend(path);
        if (fd < 0) {
            // Copied first, because building the message strings may change errno.
            const int err = errno;
            return ioFailure(s, QStringLiteral("open"), path, err);
        }
        // Closes the descriptor on every way out, including an exception while the entry text is
        // being built.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        // The mode is set once per path and run; remembering the path saves a system call for each
        // further entry.
        if (s.privateFile != path) {
            ::fchmod(fd, 0600);
            s.privateFile = path;
        }
        struct stat st {};
        QByteArray out;
        out.reserve(160 + text.size());
        // An empty file, new or truncated to nothing, first gets the byte-order mark and the
        // creation line. They go out in the same buffer as the entry, so a failed write takes them
        // back too and the next attempt adds them again.
        if (::fstat(fd, &st) == 0 && st.st_size == 0)
            out += "\xEF\xBB\xBF" + stamp + banner + '\n';
        out += stamp + " | [" + ClassLog::GetLogTypeText(type).toUtf8() + "] | " + source.toUtf8() + " || "
            + text.toUtf8() + '\n';
        if (const int err = appendWhole(fd, out))
            return ioFailure(s, QStringLiteral("write"), path, err);
        // The next failure is a new one and will be reported.
        s.failing = false;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void timerGetMemory(const LogClock& clock);

// Starts the one-shot debug monitor on the application's thread unless it is armed already; its
// entries carry the clock of the entry that armed it. Called under the write lock.
void armMonitor(const LogClock& clock)
{
    // The caller's write lock keeps monitorThread valid here, because the destructor of the log
    // that supplied it clears the pointer under the same lock.
    Shared& s = shared();
    HandOff* thread = s.monitorThread;
    // The thread is tested first, so the flag is not set when no timer can be started. exchange
    // tests and sets in one step.
    if (!thread || s.monitorArmed.exchange(true))
        return;
    const int delay = s.monitorDelay.load();
    // The timer is created on the HandOff's own thread, since a QTimer fires only in a thread with
    // an event loop. The clock is copied into the lambdas because the arming log may be gone when
    // the timer fires.
    thread->post([thread, delay, clock] { QTimer::singleShot(delay, thread, [clock] { timerGetMemory(clock); }); });
}

// Writes an entry and, for DEBUG, arms the monitor within the same lock. The failure is handed out
// of the locked block, so the error handler can log without deadlocking.
void dispatch(const LogClock& clock, ErrorReporter* errors, qint64 type, const QString& source, const QString& text)
{
    Shared& s = shared();
    std::exception_ptr failure;
    try {
        const std::lock_guard<std::mutex> lock(s.write);
        if (s.writeToLogFile.load() == 1) {
            failure = writeEntry(clock, type, source, text);
            // The write switch is read again because writeEntry may just have turned it off; the
            // monitor's entries would then go nowhere.
            if (type == ClassLog::DEBUG && s.logDebug.load() == 1 && s.writeToLogFile.load() == 1)
                armMonitor(clock);
        }
    } catch (...) {
        // a failure of the dispatch itself is dropped
    }
    reportFailure(clock, errors, failure, QStringLiteral("ClassLog.WriteLogFile"));
}

QString memoryText()
{
    // Resident size of the process.
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 bytes = 0;
    // The second field of statm is the resident size in pages: 320 pages of 4096 bytes are 1310720
    // bytes, or 1.25 MB. An unreadable file gives 0.0 MB.
    if (statm.open(QIODevice::ReadOnly))
        bytes = statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
    QString t = QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 2);
    // Drops one trailing zero only, so 1.20 becomes 1.2 and 1.00 becomes 1.0.
    if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t + QStringLiteral(" MB");
}

// "CPU usage: 5.26% user, 10.52% sys, 84.21% idle" since the previous sample (the first one
// since boot); empty when /proc/stat cannot be read.
QString cpuLine()
{
    // The previous sample is shared by the monitor and GetCPUusage, so a line covers the time
    // since either of them last asked.
    static std::mutex mutex;
    static QList<qint64> previous;
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> f = stat.readLine().simplified().split(' ');
    if (f.size() < 5 || f.at(0) != "cpu")
        return QString();
    QList<qint64> now;
    for (qsizetype i = 1; i < f.size(); ++i)
        now.append(f.at(i).toLongLong());
    const std::lock_guard<std::mutex> l(mutex);
    // The counters grow from boot on, so load over a period is the difference of two samples.
    // Without an earlier sample of the same length the raw totals are used.
    QList<qint64> d = now;
    if (previous.size() == now.size())
        for (qsizetype i = 0; i < d.size(); ++i)
            d[i] -= previous[i];
    previous = now;
    // Fields in order are user, nice, system, idle, iowait, irq and softirq. Nice counts as user,
    // both interrupt fields as sys, and iowait as idle; later fields are left out. value() gives 0
    // for a field an older kernel lacks.
    const qint64 user = d.value(0) + d.value(1);
    const qint64 sys = d.value(2) + d.value(5) + d.value(6);
    const qint64 idle = d.value(3) + d.value(4);
    // At least 1, so two samples within the same tick do not divide by zero. Differences of 10, 20
    // and 170 give a total of 200 and thus 5.00%, 10.00% and 85.00%.
    const double total = double(qMax<qint64>(1, user + sys + idle));
    auto pct = [total](qint64 v) { return QString::number(100.0 * double(v) / total, 'f', 2) + QLatin1Char('%'); };
    return QStringLiteral("CPU usage: ") + pct(user) + QStringLiteral(" user, ") + pct(sys) + QStringLiteral(" sys, ")
        + pct(idle) + QStringLiteral(" idle");
}

void timerGetMemory(const LogClock& clock)
{
    // The monitor outlives the log that armed it: its failures go out without an error handler.
    dispatch(clock, nullptr, ClassLog::DEBUG, QStringLiteral("ClassLog.GetMemoryUsed"), QStringLiteral("memory used: ") + memoryText());
    const QString cpu = cpuLine();
    dispatch(clock, nullptr, ClassLog::DEBUG, QStringLiteral("ClassLog.GetCPUusage"),
             cpu.isEmpty() ? QStringLiteral("CPU usage not available") : cpu);
    // Cleared last on purpose: the two entries above are DEBUG entries themselves and would
    // otherwise arm the next timer, making the monitor run forever. The next DEBUG entry from
    // elsewhere arms it again.
    shared().monitorArmed.store(false);
}

// Size in MiB cut to two decimals, without a leading zero: ".50", "12.34".
QString mebibytesCut(qint64 bytes)
{
    // Integer division cuts instead of rounding. 1572864 bytes give 150 hundredths, shown as 1.50;
    // 52429 bytes give 5, padded to .05.
    const qint64 hundredths = bytes * 100 / 1048576;
    const qint64 whole = hundredths / 100;
    return (whole ? QString::number(whole) : QString()) + QLatin1Char('.')
        + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

ClassLog::ClassLog(const QString& appNameArg, const QString& logFileArg, UserDialogs::Handler* messages,
                   LogClock clock, ErrorReporter* errors, HandOff* monitorThread)
    : messages_(messages), clock_(std::move(clock)), errors_(errors), monitorThread_(monitorThread)
{
    logFileIntervalItems = {QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral(">20MB"),
                            QStringLiteral(">50MB"), QStringLiteral(">100MB"), QStringLiteral(">250MB"),
                            QStringLiteral(">500MB")};
    Shared& s = shared();
    // The latest log made with a thread supplies it for all logs; an instance without one leaves
    // the present thread in place.
    if (monitorThread_) {
        const std::lock_guard<std::mutex> w(s.write);
        s.monitorThread = monitorThread_;
    }
    QString app;
    {
        const std::lock_guard<std::mutex> l(s.state);
        if (!appNameArg.isEmpty())
            s.appName = appNameArg;
        app = s.appName;
    }
    // Runs for every instance, so constructing a log also overwrites switches changed through the
    // setters since the last load.
    LoadSettings();
    {
        const std::lock_guard<std::mutex> l(s.state);
        // The path is settled once: later instances stop here and join the existing file, even if
        // they bring a path of their own.
        if (!s.logFile.isEmpty())
            return;
        if (app.isEmpty()) { // no folder to make: the file given, else none until a name comes
            s.logFile = logFileArg;
            return;
        }
    }
    const QString folder = dataFolder(app);
    // Done without the state lock, as it touches the disk and may show a message. On failure the
    // path stays empty, and the next entry switches writing off.
    if (!PrivateFiles::makeFolder(folder)) {
        if (messages_)
            messages_->message(QStringLiteral("Could not create new folder '") + app
                               + QStringLiteral("' for log file"));
        return;
    }
    {
        const std::lock_guard<std::mutex> l(s.state);
        if (!logFileArg.isEmpty()) {
            s.logFile = logFileArg;
            return;
        }
        s.logFile = folder + QLatin1Char('/') + app.toLower() + QStringLiteral(".log");
    }
    // Called after the state lock is released, because writeEntry takes it. A path given by the
    // caller returns above without this entry.
    WriteLogFile(INFO, QStringLiteral("ClassLog.Constructor"), QStringLiteral("initialize log file"));
}

// Taking the write lock waits for an entry that is just arming the monitor, so the thread pointer
// is not in use when it is cleared.
ClassLog::~ClassLog()
{
    if (!monitorThread_)
        return;
    // The monitor's thread is handed no longer: later entries arm no monitor through it.
    Shared& s = shared();
    const std::lock_guard<std::mutex> w(s.write);
    // A newer log may have put its own thread in place; that one must stay.
    if (s.monitorThread == monitorThread_) {
        s.monitorThread = nullptr;
        // A timer on the departing thread may never fire to clear the flag, which would block the
        // monitor of the next log.
        s.monitorArmed = false;
    }
}

void ClassLog::reportError(const std::exception& e, const QString& location) const
{
    deliverError(clock_, errors_, e, location);
}

// The temporary log shares the file and name already set but has no handler, so the error takes
// the entry-and-warning path. Constructing it also reloads the switches from the settings.
void reportError(const ClassLog* log, const std::exception& e, const QString& location)
{
    if (log)
        log->reportError(e, location);
    else
        ClassLog().reportError(e, location);
}

void ClassLog::LogDispatcher(qint64 type, const QString& source, const QString& text)
{
    dispatch(clock_, errors_, type, source, text);
}

// Differs from LogDispatcher in that a DEBUG entry written this way does not arm the monitor.
void ClassLog::WriteLogFile(qint64 type, const QString& source, const QString& text)
{
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(shared().write);
        failure = writeEntry(clock_, type, source, text);
    }
    reportFailure(clock_, errors_, failure, QStringLiteral("ClassLog.WriteLogFile"));
}

QString ClassLog::GetSystemTime() const
{
    return now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Without stored settings only writing and debug go back to their defaults; the rotation code and
// the screen switches keep their values.
void ClassLog::LoadSettings()
{
    Shared& s = shared();
    if (ClassSettings::ItemsExist()) {
        s.writeToLogFile.store(ClassSettings::Get(SettingsKey::writelogfile));
        s.logDebug.store(ClassSettings::Get(SettingsKey::logdebug));
        s.logScreenDebug.store(ClassSettings::Get(SettingsKey::logscreendebug));
        s.logScreenError.store(ClassSettings::Get(SettingsKey::logscreenerror));
        s.logScreenInfo.store(ClassSettings::Get(SettingsKey::logscreeninfo));
        s.logScreenConnection.store(ClassSettings::Get(SettingsKey::logscreenconnection));
        s.logFileInterval.store(ClassSettings::Get(SettingsKey::logfileinterval));
    } else {
        s.writeToLogFile.store(1);
        s.logDebug.store(0);
    }
}

// A type without a case of its own is labelled INFO, so an unknown number still yields a readable
// entry.
QString ClassLog::GetLogTypeText(qint64 type)
{
    switch (type) {
    case ERROR: return QStringLiteral("ERROR");
    case SUCCESS: return QStringLiteral("SUCCESS");
    case WARNING: return QStringLiteral("WARNING");
    case SEND: return QStringLiteral("SEND");
    case RECEIVED: return QStringLiteral("RECEIVED");
    case RUNTIME_ERROR: return QStringLiteral("RUNTIME ERROR");
    case NONE_EXECUTION_ERROR: return QStringLiteral("NONE EXECUTION ERROR");
    case DEBUG: return QStringLiteral("DEBUG");
    default: return QStringLiteral("INFO");
    }
}

QString ClassLog::logFile()
{
    const std::lock_guard<std::mutex> l(shared().state);
    return shared().logFile;
}

QString ClassLog::appName()
{
    const std::lock_guard<std::mutex> l(shared().state);
    return shared().appName;
}

qint64 ClassLog::writeToLogFile() { return shared().writeToLogFile.load(); }
void ClassLog::setWriteToLogFile(qint64 v) { shared().writeToLogFile.store(v); }
qint64 ClassLog::logDebug() { return shared().logDebug.load(); }
void ClassLog::setLogDebug(qint64 v) { shared().logDebug.store(v); }
qint64 ClassLog::logFileInterval() { return shared().logFileInterval.load(); }
void ClassLog::setLogFileInterval(qint64 v) { shared().logFileInterval.store(v); }
qint64 ClassLog::newFile() { return shared().newFile.load(); }

QDateTime ClassLog::now() const
{
    return clockNow(clock_);
}

QDateTime ClassLog::fileCreated(const QString& path) const
{
    return clock_.fileCreated ? clock_.fileCreated(path) : LogClock::createdOnDisk(path);
}

QDateTime LogClock::createdOnDisk(const QString& path)
{
    const QFileInfo info(path);
    // Not every file system records a birth time; an invalid one leads on to the stamp in the
    // file.
    if (info.birthTime().isValid())
        return info.birthTime();
    // The stamp the first line begins with, after a BOM; read of a regular file only, so that a
    // pipe in its place is not waited on.
    QByteArray first;
    QString reason;
    // Asks for just the 3-byte mark and the 23-character stamp. A log normally holds more than
    // those 26 bytes, so TooLarge is an expected result and the bytes read are used all the same.
    if (const WholeFile::Result read = WholeFile::read(path, 3 + 23, &first, &reason);
        read == WholeFile::Result::Read || read == WholeFile::Result::TooLarge) {
        if (first.startsWith("\xEF\xBB\xBF"))
            first.remove(0, 3);
        const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(first.left(23)),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // A file emptied by ResetLogFile starts with two line ends instead of a stamp, so parsing
        // fails and the last change is used.
        if (stamp.isValid())
            return stamp;
    }
    return info.lastModified();
}

void ClassLog::setMonitorDelay(int ms)
{
    shared().monitorDelay.store(ms);
}

void ClassLog::LogCheck()
{
    try {
        Shared& s = shared();
        // Read once, so every comparison and the backup's name use the same day even if midnight
        // passes meanwhile.
        const QDateTime current = now();
        {
            // let an entry being written finish first
            const std::lock_guard<std::mutex> wait(s.write);
        }
        const QString path = logFile();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return;
        // Creation date and size are taken before the entry below is written, since that entry
        // changes the size and the time of the last change.
        const QDate created = fileCreated(path).date();
        const qint64 code = s.logFileInterval.load();
        const qint64 size = QFileInfo(path).size();
        const QString source = QStringLiteral("ClassLog.LogCheck");

        LogDispatcher(INFO, source, QStringLiteral("log file size ") + mebibytesCut(size) + QStringLiteral(" MB"));
        static const qint64 limits[] = {0, 0, 20971520, 52428800, 104857600, 262144000, 524288000};
        // Codes 0 and 1 go by date and have no size limit, which 0 stands for. Code 3 gives
        // 52428800, that is 50 times 1048576, as does a negative code; a file of exactly that size
        // is not rotated yet.
        const qint64 limit = code < 0 ? 52428800 : (code >= 2 && code <= 6 ? limits[code] : 0);
        if (limit > 0 && size > limit)
            s.newFile.store(1);
        if (code == 0 && created.weekNumber() < current.date().weekNumber()) {
            LogDispatcher(INFO, source,
                          QStringLiteral("log file creation week %1, current week %2")
                              .arg(created.weekNumber())
                              .arg(current.date().weekNumber()));
            s.newFile.store(1);
        }
        if (code == 1 && created.month() < current.date().month()) {
            LogDispatcher(INFO, source,
                          QStringLiteral("log file creation month %1, current month %2")
                              .arg(created.month())
                              .arg(current.date().month()));
            s.newFile.store(1);
        }
        if (code < 0 && created.year() < current.date().year()) {
            LogDispatcher(INFO, source,
                          QStringLiteral("log file creation year %1, current year %2")
                              .arg(created.year())
                              .arg(current.date().year()));
            s.newFile.store(1);
        }
        if (s.newFile.load() != 1)
            return;
        try {
            // Earlier backups go first, so one dated backup remains after a rotation. If one
            // cannot be removed, the rotation stops with the log file untouched and newFile still
            // 1.
            if (DeleteEntireFolder(QFileInfo(path).absolutePath(), false, 1) != 0)
                return;
        } catch (const std::exception&) {
            LogDispatcher(ERROR, source, QStringLiteral("error while deleting destination folder"));
            return;
        }
        try {
            // A failed rename has already been reported by RenameFileOrFolder, so leaving is
            // enough; newFile stays 1.
            if (!RenameFileOrFolder(path, Fileoperation::datedName(QFileInfo(path).fileName(), current.date())))
                return;
            s.newFile.store(0);
            // The old file has been moved away, so this entry creates the new one, with its mark
            // and creation line.
            LogDispatcher(INFO, source, QStringLiteral("backup and new log file created"));
        } catch (const std::exception&) {
            LogDispatcher(ERROR, source, QStringLiteral("error while deleting source folder"));
        }
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassLog.LogCheck"));
    }
}

// Works on the files directly in the folder and leaves subfolders alone. Any mode other than 1
// removes all of them, the current log included. A missing folder counts as done and returns 0.
qint64 ClassLog::DeleteEntireFolder(const QString& folder, bool goOnAfterFailure, qint64 mode)
{
    try {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return 0;
        // Mode 1 removes only the dated backups of the log file, e.g. racesheet_2024-03-07.log.
        const QString base = QFileInfo(logFile()).fileName();
        const qsizetype dot = base.indexOf(QLatin1Char('.'));
        // Split at the first dot, so racesheet.log becomes racesheet and .log, with the date
        // expected in between. A name without a dot has the date at its end.
        const QString stem = dot < 0 ? base : base.left(dot), rest = dot < 0 ? QString() : base.mid(dot);
        // Both parts are escaped so that the dot matches only a dot. The end anchor \z is strict,
        // whereas $ would also accept a name ending in a line feed. The current log has no date
        // and never matches.
        const QRegularExpression backup(QLatin1Char('^') + QRegularExpression::escape(stem)
                                        + QStringLiteral(R"(_\d{4}-\d\d-\d\d)") + QRegularExpression::escape(rest)
                                        + QStringLiteral(R"(\z)"));
        qint64 firstError = 0;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& f : files) {
            // Without a log file name there is no pattern to trust, so mode 1 then removes
            // nothing.
            if (mode == 1 && (base.isEmpty() || !backup.match(f.fileName()).hasMatch()))
                continue;
            std::error_code ec;
            // The overload with an error code does not throw on a failed removal. A file that has
            // vanished since the listing sets no error and counts as removed.
            std::filesystem::remove(f.absoluteFilePath().toStdString(), ec);
            if (ec.value() != 0) {
                if (!goOnAfterFailure)
                    return ec.value();
                if (firstError == 0)
                    firstError = ec.value();
            }
        }
        return firstError;
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassLog.DeleteEntireFolder"));
        return 0;
    }
}

// The new name is placed in the file's own folder. On POSIX systems rename silently replaces a
// file that already has the target name.
bool ClassLog::RenameFileOrFolder(const QString& path, const QString& newName)
{
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + newName;
    std::error_code ec;
    std::filesystem::rename(path.toStdString(), target.toStdString(), ec);
    if (!ec)
        return true;
    reportError(RuntimeException(QStringLiteral("Could not rename %1 to %2: %3")
                                     .arg(path, newName, QString::fromStdString(ec.message())),
                                 ec.value(), "IOException"),
                QStringLiteral("ClassLog.RenameFileOrFolder"));
    return false;
}

// Returns a text meant for display, empty if an exception was caught. The entries on the outcome
// are of type DEBUG, so they reach the file only while logDebug is 1; the returned text does not
// depend on that.
QString ClassLog::EmptyLogFile()
{
    try {
        const QString path = logFile();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return QStringLiteral("No log file available to clear.");
        QString failure;
        if (!ResetLogFile(&failure)) {
            LogDispatcher(DEBUG, QStringLiteral("ClassLog.EmptyLogFile"), failure);
            return QStringLiteral("an error occured, log file not cleared");
        }
        LogDispatcher(DEBUG, QStringLiteral("ClassLog.EmptyLogFile"),
                      QStringLiteral("======================log file cleared ")
                          + now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          + QStringLiteral("========================="));
        LogDispatcher(DEBUG, QStringLiteral("ClassLog.EmptyLogFile"),
                      QStringLiteral(" OS information:\n") + GetOSversion() + QLatin1Char('\n') + QString(65, QLatin1Char('='))
                          + QStringLiteral("\n\n"));
        return QStringLiteral("Log file cleared");
    } catch (const std::exception&) {
        return QString();
    }
}

bool ClassLog::ResetLogFile(QString* error)
{
    const QString path = logFile();
    // Held until the file is closed, so no entry can land between the truncation and the new first
    // bytes.
    const std::lock_guard<std::mutex> lock(shared().write);
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return failed(QStringLiteral("No file name specified"));
    // Only a file is emptied: a pipe in its place is neither waited on nor written.
    if (const QString instead = WholeFile::notAFile(path); !instead.isEmpty())
        return failed(instead);
    // O_NONBLOCK covers the moment between the check above and this call: if a pipe took the
    // file's place, opening it would not wait for a reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(qt_error_string(errno));
    QFile f;
    // On success the QFile owns the descriptor and closes it when it goes out of scope; on failure
    // it does not, so it is closed by hand.
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(f.errorString());
    }
    // Three bytes of byte-order mark and two line ends. As the file is then no longer empty, the
    // next entry adds no creation line.
    if (f.write("\xEF\xBB\xBF\n\n") != 5)
        return failed(f.errorString());
    return true;
}

void ClassLog::OpenLogFile()
{
    const QString path = logFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && messages_)
        messages_->message(QStringLiteral("Could not open log file.\nError: 0 no program opens ") + path);
}

QString ClassLog::GetMemoryUsed(bool entry)
{
    const QString text = memoryText();
    if (entry)
        LogDispatcher(DEBUG, QStringLiteral("ClassLog.GetMemoryUsed"), QStringLiteral("memory used: ") + text);
    return text;
}

// Also resets the shared sample, so the monitor's next line covers only the time since this call.
void ClassLog::GetCPUusage()
{
    const QString cpu = cpuLine();
    LogDispatcher(DEBUG, QStringLiteral("ClassLog.GetCPUusage"),
                  cpu.isEmpty() ? QStringLiteral("CPU usage not available") : cpu);
}

QString ClassLog::GetOSversion()
{
    QString text = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() + QLatin1Char(')');
    const qsizetype mac = text.indexOf(QLatin1String("macOS "));
    if (mac >= 0)
        text.replace(mac, 6, QStringLiteral("macOS-"));
    else
        text += QLatin1Char('-');
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    QString brand;
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        while (!cpuinfo.atEnd()) {
            const QByteArray line = cpuinfo.readLine();
            if (line.startsWith("model name") || line.startsWith("Model")) {
                brand = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                break;
            }
        }
    }
    // Only a file that could not be opened is logged as an error. One that opened but gave no
    // brand falls through to the unknown label, as does a brand that is neither Intel nor Apple.
    if (brand.isEmpty() && !cpuinfo.isOpen()) {
        LogDispatcher(ERROR, QStringLiteral("ClassLog.GetOSversion"), QStringLiteral("processor brand not readable"));
        return text;
    }
    if (brand.contains(QLatin1String("Intel"), Qt::CaseInsensitive))
        text += QStringLiteral(" (Intel)");
    else if (brand.contains(QLatin1String("Apple"), Qt::CaseInsensitive))
        text += QStringLiteral(" (Apple Silicon)");
    else
        text += QStringLiteral(" (unknown)");
    return text;
}

// Takes the locks in the same order as writeEntry; the reverse order could deadlock with an entry
// being written. The monitor's thread is left in place, since it belongs to a log that clears it
// in its own destructor.
void ClassLog::resetShared()
{
    Shared& s = shared();
    const std::lock_guard<std::mutex> w(s.write);
    const std::lock_guard<std::mutex> l(s.state);
    s.appName.clear();
    s.logFile.clear();
    s.writeToLogFile = 1;
    s.logDebug = 0;
    s.logFileInterval = -1;
    s.newFile = 0;
    s.monitorDelay = 10000;
    s.monitorArmed = false;
    s.privateFile.clear();
    s.failing = false;
}
