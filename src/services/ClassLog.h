#pragma once
// The program's one log file (racesheet.log in the application data folder). Every instance
// writes into the same file: the file, the switches and the write lock belong to the class.
// Safe to call from any thread; entries are never interleaved.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class ClassLog {
public:
    // Entry types.
    enum : qint64 {
        INFO = 0, ERROR = 1, SUCCESS = 2, WARNING = 3, SEND = 4, RECEIVED = 5,
        RUNTIME_ERROR = 10, NONE_EXECUTION_ERROR = 20, DEBUG = 99
    };

    // appName and logFile (a path) may be empty: the application's name and
    // <app data>/<name in lower case>.log are used. Only the first instance of a run sets the file.
    explicit ClassLog(const QString& appName = QString(), const QString& logFile = QString());

    // The one entry point: takes the write lock, writes the entry, arms the debug monitor.
    // Never throws.
    void LogDispatcher(qint64 type, const QString& source, const QString& text);
    // Writes one entry (also under the write lock, so lines never interleave).
    void WriteLogFile(qint64 type, const QString& source, const QString& text);
    // "yyyy-MM-dd HH:mm:ss.SSS", local time.
    QString GetSystemTime() const;
    // Reads the switches from the settings store (defaults while it has no dictionary).
    void LoadSettings();

    static QString GetLogTypeText(qint64 type);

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

    // Clock of time stamps and rotation (tests replace it; empty = the real local time).
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();
    // Forgets the shared state so that the next instance starts afresh (tests).
    static void resetShared();
};
