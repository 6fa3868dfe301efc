/*
 * Turns exceptions into log entries in two ways. Errorhandler reports errors caught at a known
 * location, one at a time and without nesting. Event_UnhandledException logs what nobody caught
 * and falls back on Errorhandler when that logging itself throws. guarded() wraps a delivery and
 * sends what escapes it down the second way.
 */
#include "app/AppErrors.h"

#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QStringList>
#include <cxxabi.h>

namespace {
// Kept per thread, so a report on one thread does not cause another thread's report to be dropped;
// that one waits for the mutex. The flag is tested before locking because a std::mutex must not be
// locked again by the thread holding it.
thread_local bool reporting = false;

// Exceptions that are not std::exception still get an entry.
class UnknownException : public std::exception {
public:
    const char* what() const noexcept override { return "unknown exception"; }
};
}

QString AppErrors::errorText(const QString& versionName, const std::exception& exception,
                             const QString& location)
{
    const ErrorInfo info = describeError(exception);
    return versionName + QLatin1Char('/') + location + QStringLiteral("/Exception Error (")
        + QString::number(info.number) + QStringLiteral("): ") + info.message + QStringLiteral("; ")
        + info.fullName + info.stack.join(QStringLiteral("; "));
}

QString AppErrors::unhandledText(const std::exception& exception)
{
    const ErrorInfo info = describeError(exception);
    return QStringLiteral("Exception Error ") + QString::number(info.number) + QStringLiteral(": ")
        + info.message + QStringLiteral("; ") + info.shortName + info.stack.join(QStringLiteral("; "));
}

void AppErrors::Errorhandler(const std::exception& exception, const QString& location)
{
    if (reporting)
        return;
    reporting = true;
    // Clears the flag on every way out, including the return without a log and an exception from
    // the log.
    struct Reset {
        ~Reset() { reporting = false; }
    } reset;
    const std::lock_guard<std::mutex> lock(errorsem);
    if (!log_)
        return;
    log_->LogDispatcher(ClassLog::RUNTIME_ERROR, location, errorText(versionName_, exception, location));
}

bool AppErrors::Event_UnhandledException(const std::exception* exception)
{
    if (!exception)
        return false;
    try {
        // With no log this ends in Errorhandler, which finds none either and writes nothing; the
        // caller still gets false.
        if (!log_)
            throw RuntimeException(QStringLiteral("no log object"), 0, "NilObjectException");
        log_->LogDispatcher(ClassLog::ERROR, QStringLiteral("App.UnhandledException"), unhandledText(*exception));
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("App.UnhandledException"));
    }
    return false;
}

bool AppErrors::guarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        return Event_UnhandledException(&e);
    } catch (abi::__forced_unwind&) {
        // This clause has to stand before catch (...), which would otherwise swallow the unwinding
        // of a cancelled thread; the C library ends the process when that happens.
        throw; // a thread being cancelled passes on
    } catch (...) {
        const UnknownException e;
        return Event_UnhandledException(&e);
    }
}
