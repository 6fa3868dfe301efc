#include "services/ClassLog.h"

#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <atomic>
#include <exception>

namespace {

struct Shared {
    QMutex write; // one entry at a time
    QMutex state; // guards appName, logFile and clock
    QString appName;
    QString logFile;
    std::function<QDateTime()> clock;
    std::atomic<qint64> writeToLogFile{1};
    std::atomic<qint64> logDebug{0};
    std::atomic<qint64> logFileInterval{-1};
    std::atomic<qint64> newFile{0};
    std::atomic<qint64> logScreenInfo{0}, logScreenError{1}, logScreenConnection{0}, logScreenDebug{0};
};

Shared& shared()
{
    static Shared s;
    return s;
}

// Set while this thread hands one of the log's own failures to the error handler: the handler
// logs through the log again, and a failure of that nested entry is dropped.
thread_local int reportDepth = 0;

void reportFailure(const std::exception_ptr& failure, const QString& location)
{
    if (!failure || reportDepth > 0)
        return;
    ++reportDepth;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        try {
            ErrorHook::report(e, location);
        } catch (...) {
        }
    } catch (...) {
    }
    --reportDepth;
}

const QByteArray banner = QByteArrayLiteral("============================logFile created============================");

QString dataFolder(const QString& appName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + appName;
}

// Writes one entry; the caller holds the write lock. Returns the failure to report once the
// lock is released.
std::exception_ptr writeEntry(qint64 type, const QString& source, const QString& text) noexcept
{
    Shared& s = shared();
    try {
        if (s.writeToLogFile.load() != 1)
            return nullptr;
        if (type == ClassLog::DEBUG && s.logDebug.load() != 1)
            return nullptr;
        QString app, path;
        {
            QMutexLocker l(&s.state);
            app = s.appName;
            path = s.logFile;
        }
        if (app.isEmpty())
            return nullptr;
        const QByteArray stamp = ClassLog::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        if (path.isEmpty()) {
            const QString folder = dataFolder(app);
            if (!QFileInfo::exists(folder))
                QDir().mkpath(folder);
            s.writeToLogFile.store(0);
            return nullptr;
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);

        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            s.writeToLogFile.store(0);
            throw RuntimeException(QStringLiteral("Could not open log file %1: %2").arg(path, file.errorString()),
                                   int(file.error()), "IOException");
        }
        QByteArray out;
        out.reserve(160 + text.size());
        if (file.size() == 0)
            out += "\xEF\xBB\xBF" + stamp + banner + '\n';
        out += stamp + " | [" + ClassLog::GetLogTypeText(type).toUtf8() + "] | " + source.toUtf8() + " || "
            + text.toUtf8() + '\n';
        if (file.write(out) != out.size()) {
            s.writeToLogFile.store(0);
            throw RuntimeException(QStringLiteral("Could not write log file %1: %2").arg(path, file.errorString()),
                                   int(file.error()), "IOException");
        }
        file.close();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

ClassLog::ClassLog(const QString& appNameArg, const QString& logFileArg)
{
    logFileIntervalItems = {QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral(">20MB"),
                            QStringLiteral(">50MB"), QStringLiteral(">100MB"), QStringLiteral(">250MB"),
                            QStringLiteral(">500MB")};
    Shared& s = shared();
    QString app;
    {
        QMutexLocker l(&s.state);
        if (!appNameArg.isEmpty())
            s.appName = appNameArg;
        if (s.appName.isEmpty())
            s.appName = QString(appState().versionName).remove(QLatin1Char(' '));
        app = s.appName;
    }
    LoadSettings();
    {
        QMutexLocker l(&s.state);
        if (!s.logFile.isEmpty())
            return;
    }
    const QString folder = dataFolder(app);
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        UserDialogs::message(QStringLiteral("Could not create new folder '") + app + QStringLiteral("' for log file"));
        return;
    }
    {
        QMutexLocker l(&s.state);
        if (!logFileArg.isEmpty()) {
            s.logFile = logFileArg;
            return;
        }
        s.logFile = folder + QLatin1Char('/') + app.toLower() + QStringLiteral(".log");
    }
    WriteLogFile(INFO, QStringLiteral("ClassLog.Constructor"), QStringLiteral("initialize log file"));
}

void ClassLog::LogDispatcher(qint64 type, const QString& source, const QString& text)
{
    std::exception_ptr failure;
    try {
        QMutexLocker lock(&shared().write);
        if (shared().writeToLogFile.load() == 1)
            failure = writeEntry(type, source, text);
    } catch (...) {
        // a failure of the dispatch itself is dropped
    }
    reportFailure(failure, QStringLiteral("ClassLog.WriteLogFile"));
}

void ClassLog::WriteLogFile(qint64 type, const QString& source, const QString& text)
{
    std::exception_ptr failure;
    {
        QMutexLocker lock(&shared().write);
        failure = writeEntry(type, source, text);
    }
    reportFailure(failure, QStringLiteral("ClassLog.WriteLogFile"));
}

QString ClassLog::GetSystemTime() const
{
    return now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void ClassLog::LoadSettings()
{
    Shared& s = shared();
    if (ClassSettings::ItemsExist()) {
        s.writeToLogFile.store(ClassSettings::ItemInt(QStringLiteral("writelogfile"), 1));
        s.logDebug.store(ClassSettings::ItemInt(QStringLiteral("logdebug"), 0));
        s.logScreenDebug.store(ClassSettings::ItemInt(QStringLiteral("logscreendebug"), 0));
        s.logScreenError.store(ClassSettings::ItemInt(QStringLiteral("logscreenerror"), 1));
        s.logScreenInfo.store(ClassSettings::ItemInt(QStringLiteral("logscreeninfo"), 0));
        s.logScreenConnection.store(ClassSettings::ItemInt(QStringLiteral("logscreenconnection"), 0));
        s.logFileInterval.store(ClassSettings::ItemInt(QStringLiteral("logfileinterval"), -1));
    } else {
        s.writeToLogFile.store(1);
        s.logDebug.store(0);
    }
}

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
    QMutexLocker l(&shared().state);
    return shared().logFile;
}

QString ClassLog::appName()
{
    QMutexLocker l(&shared().state);
    return shared().appName;
}

qint64 ClassLog::writeToLogFile() { return shared().writeToLogFile.load(); }
void ClassLog::setWriteToLogFile(qint64 v) { shared().writeToLogFile.store(v); }
qint64 ClassLog::logDebug() { return shared().logDebug.load(); }
void ClassLog::setLogDebug(qint64 v) { shared().logDebug.store(v); }
qint64 ClassLog::logFileInterval() { return shared().logFileInterval.load(); }
void ClassLog::setLogFileInterval(qint64 v) { shared().logFileInterval.store(v); }
qint64 ClassLog::newFile() { return shared().newFile.load(); }

void ClassLog::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker l(&shared().state);
    shared().clock = std::move(clock);
}

QDateTime ClassLog::now()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker l(&shared().state);
        clock = shared().clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void ClassLog::resetShared()
{
    Shared& s = shared();
    QMutexLocker w(&s.write);
    QMutexLocker l(&s.state);
    s.appName.clear();
    s.logFile.clear();
    s.clock = nullptr;
    s.writeToLogFile = 1;
    s.logDebug = 0;
    s.logFileInterval = -1;
    s.newFile = 0;
}
