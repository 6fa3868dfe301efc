/*
 * Decides whether the version named by the server is newer than the running one, and keeps the
 * download details for the update. The query stores the version text; IsUpdateAvailable later
 * splits it into three numbers, publishes them in major, minor and bug, and compares them in that
 * order. One mutex guards the three strings, whose getters return copies, while the numbers are
 * atomics outside it. The log is not owned and must outlive the object.
 */
#include "data/UpdateModule.h"

#include "services/LeadingNumber.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QStringList>
#include <QUrl>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The number a version part begins with, held to the range of qint64 (a server text of twenty
// digits must not overflow the conversion).
qint64 versionPart(const QString& text)
{
    const double value = leadingNumber(text);
    // Just below the largest qint64, about 9.22e18, because converting a double outside the range
    // is undefined behaviour.
    constexpr double limit = 9.2e18;
    // Comes before the limits, so infinity counts as 0 and not as the largest number.
    if (!std::isfinite(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
}

UpdateModule::UpdateModule(qint64 runningMajor, qint64 runningMinor, qint64 runningBug, ClassLog* log)
    : runningMajor_(runningMajor), runningMinor_(runningMinor), runningBug_(runningBug), log_(log)
{
}

QString UpdateModule::DownloadURL() const
{
    const std::lock_guard<std::mutex> l(mutex_);
    return downloadUrl_;
}

void UpdateModule::setDownloadURL(const QString& url)
{
    const std::lock_guard<std::mutex> l(mutex_);
    downloadUrl_ = url;
}

QString UpdateModule::DownloadPath() const
{
    const std::lock_guard<std::mutex> l(mutex_);
    return downloadPath_;
}

void UpdateModule::setDownloadPath(const QString& name)
{
    const std::lock_guard<std::mutex> l(mutex_);
    downloadPath_ = name;
}

QString UpdateModule::progVersion() const
{
    const std::lock_guard<std::mutex> l(mutex_);
    return progVersion_;
}

void UpdateModule::setProgVersion(const QString& version)
{
    const std::lock_guard<std::mutex> l(mutex_);
    progVersion_ = version;
}

bool UpdateModule::IsUpdateAvailable()
{
    try {
        // Works on a copy, so the lock is free again before the parsing and the logging.
        const QString text = progVersion();
        QStringList fields = text.split(QLatin1Char('.'));
        // A text without dots is read character by character: 213 becomes 2, 1 and 3. The empty
        // text splits into one empty field, yields no characters and ends at the next test.
        if (fields.size() == 1) {
            fields.clear();
            for (const QChar c : text)
                fields.append(QString(c));
        }
        if (fields.isEmpty())
            return false;
        if (fields.size() < 3) {
            // Too short for three parts, such as 12: no update, and major, minor and bug keep
            // their former values.
            if (text.size() < 3)
                return false;
            fields = {text.mid(0, 1), text.mid(1, 1), text.mid(2, 1)};
        }
        major = versionPart(fields.at(0));
        minor = versionPart(fields.at(1));
        bug = versionPart(fields.at(2));

        // A later part counts only when the ones before it are equal. Numbers are compared, not
        // text: against a running 2.9.5, a server version 2.10.0 is newer because 10 is greater
        // than 9.
        const bool newer = major > runningMajor_ || (major == runningMajor_ && minor > runningMinor_)
            || (major == runningMajor_ && minor == runningMinor_ && bug > runningBug_);
        if (newer && log_) {
            // A failed log entry is reported but leaves the answer as it is.
            try {
                log_->LogDispatcher(0, QStringLiteral("UpdateModule.IsUpdateAvailable"),
                                    QStringLiteral("software update available"));
            } catch (const std::exception& e) {
                reportError(log_, e, QStringLiteral("UpdateModule.IsUpdateAvailable"));
            }
        }
        return newer;
    } catch (const std::exception& e) {
        reportError(log_, e, QStringLiteral("UpdateModule.IsUpdateAvailable"));
        return false;
    }
}

QString UpdateModule::secureDownloadURL(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    const QUrl parsed(trimmed, QUrl::StrictMode);
    // Text without a scheme has no host for QUrl and is refused here as well.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QString();
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return trimmed;
    if (scheme == QLatin1String("http")) // the scheme opens the trimmed text
        return QStringLiteral("https") + trimmed.mid(4);
    return QString();
}
