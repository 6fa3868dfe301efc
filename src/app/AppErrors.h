#pragma once
// The program-wide error handler and the logging of unhandled exceptions. The application owns
// one; it writes through the application's log object (none: nothing is written).
#include "services/ErrorReporter.h"

#include <mutex>
#include <QString>
#include <exception>
#include <functional>

class ClassLog;

class AppErrors : public ErrorReporter {
public:
    explicit AppErrors(const QString& versionName) : versionName_(versionName) {}

    // The error handler as the lower layers reach it: Errorhandler.
    void report(const std::exception& exception, const QString& location) override
    {
        Errorhandler(exception, location);
    }

    void setLog(ClassLog* log) { log_ = log; }
    ClassLog* log() const { return log_; }

    // Writes "<Version>/<location>/Exception Error (<n>): <message>; <class with namespace>" as a
    // RUNTIME ERROR entry under location. One report at a time (errorsem); a report raised while
    // this thread is already reporting is dropped.
    void Errorhandler(const std::exception& exception, const QString& location);
    // Writes "Exception Error <n>: <message>; <short class>" as an ERROR entry; always false.
    bool Event_UnhandledException(const std::exception* exception);

    static QString errorText(const QString& versionName, const std::exception& exception,
                             const QString& location);
    static QString unhandledText(const std::exception& exception);

    // Runs deliver(); an exception that escapes it is logged as unhandled and false returned.
    bool guarded(const std::function<bool()>& deliver);

private:
    QString versionName_;
    ClassLog* log_ = nullptr;
    std::mutex errorsem;
};
