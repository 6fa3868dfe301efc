#pragma once
// The program's one log file (racesheet.log in the application data folder). Every instance
// writes into the same file: the file, the switches and the write lock belong to the class.
// Safe to call from any thread; entries are never interleaved.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class ErrorReporter;
class HandOff;
namespace UserDialogs {
class Handler;
}

// The time as a log reads it: the entries' stamps and the rotation's today, and the creation
// date of a file. The defaults read the system's.
struct LogClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<QDateTime(const QString& path)> fileCreated = &LogClock::createdOnDisk;
    // The file system's creation date, else the stamp of the file's creation line, else its
    // last change.
    static QDateTime createdOnDisk(const QString& path);
};

class ClassLog {
public:
    // Entry types.
    enum : qint64 {
        INFO = 0, ERROR = 1, SUCCESS = 2, WARNING = 3, SEND = 4, RECEIVED = 5,
        RUNTIME_ERROR = 10, NONE_EXECUTION_ERROR = 20, DEBUG = 99
    };

    // appName names the program's log (the creator of the first log passes the program's name;
    // without one an instance joins the name given before) and locates its file,
    // <app data>/<name>/<name in lower case>.log, unless logFile (a path) is given. Only the first
    // instance of a run sets the file; a log without name and file writes nothing until one is set.
    // messages (may be missing) shows the user what went wrong with the log file. clock stamps
    // this instance's entries and dates its rotation. errors is the program's error handler, which
    // gets the errors reported through this log (missing: see reportError). monitorThread (lives on
    // the application's thread, and longer than this log) runs the debug monitor's timer for the
    // entries of every log until this log goes; without it a log arms the monitor through the one
    // made with it, and nothing arms it while there is none.
    explicit ClassLog(const QString& appName = QString(), const QString& logFile = QString(),
                      UserDialogs::Handler* messages = nullptr, LogClock clock = {},
                      ErrorReporter* errors = nullptr, HandOff* monitorThread = nullptr);
    ~ClassLog();
    ClassLog(const ClassLog&) = delete;
    ClassLog& operator=(const ClassLog&) = delete;

    // Hands a caught run-time error to the error handler this log was made with. Without one the
    // error is written as a RUNTIME ERROR entry "<location>/Exception Error (<n>): <message>;
    // <class>" and as a warning, never dropped. A report raised while this thread is reporting
    // (the handler writes through a log) is dropped. Never throws.
    void reportError(const std::exception& e, const QString& location) const;
    // The error handler this log was made with (may be missing).
    ErrorReporter* errors() const { return errors_; }

    // The one entry point: takes the write lock, writes the entry, arms the debug monitor.
    // An entry reaches the file whole or not at all. A file that cannot be written is reported
    // once (with the system's reason) and tried again by each next entry. Never throws.
    void LogDispatcher(qint64 type, const QString& source, const QString& text);
    // Writes one entry (also under the write lock, so lines never interleave).
    void WriteLogFile(qint64 type, const QString& source, const QString& text);
    // "yyyy-MM-dd HH:mm:ss.SSS", local time.
    QString GetSystemTime() const;
    // Reads the switches from the settings store (defaults while it has no dictionary).
    void LoadSettings();

    static QString GetLogTypeText(qint64 type);

    // ---- maintenance ----
    // Run once at quit: rotates the log file when the rule of logFileInterval says so.
    void LogCheck();
    // Recreates the log file empty (byte-order mark and two line ends); returns the outcome text.
    QString EmptyLogFile();
    // Recreates the log file as exactly a byte-order mark and two line ends, under the write
    // lock; false with the reason in error when it cannot be written.
    static bool ResetLogFile(QString* error);
    // Opens the log file in the program associated with it.
    void OpenLogFile();
    // Removes the files directly in folder (mode 1: only dated log backups); returns 0 or the
    // error number of the first failed removal.
    qint64 DeleteEntireFolder(const QString& folder, bool goOnAfterFailure, qint64 mode);
    // Renames the file within its folder; false (and the error handler told) on failure.
    bool RenameFileOrFolder(const QString& path, const QString& newName);

    // ---- debug monitor and system information ----
    // Memory in use as "1.25 MB"; with entry = true also a DEBUG entry.
    QString GetMemoryUsed(bool entry);
    // The processor load line as a DEBUG entry.
    void GetCPUusage();
    // The operating system and processor in one text.
    QString GetOSversion();

    // Labels of the rotation codes 0 to 6.
    QStringList logFileIntervalItems;

    // ---- shared state (class-wide) ----
    static QString logFile();
    static QString appName();
    static qint64 writeToLogFile();
    static void setWriteToLogFile(qint64 v);
    static qint64 logDebug();
    static void setLogDebug(qint64 v);
    static qint64 logFileInterval();
    static void setLogFileInterval(qint64 v);
    static qint64 newFile();

    // The time and a file's creation date from this instance's clock.
    QDateTime now() const;
    QDateTime fileCreated(const QString& path) const;
    // Delay of the debug monitor after a DEBUG entry (10 s; tests shorten it).
    static void setMonitorDelay(int ms);
    // Forgets the shared state so that the next instance starts afresh (tests).
    static void resetShared();

private:
    UserDialogs::Handler* messages_;
    LogClock clock_;
    ErrorReporter* errors_;
    HandOff* monitorThread_;
};

// Reports through log, or without one through a log of the call's own (so to the program's log
// file and as a warning).
void reportError(const ClassLog* log, const std::exception& e, const QString& location);
