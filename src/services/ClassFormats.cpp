/*
 * Tests time, speed, e-mail, telephone and name texts, recognises zero times and speeds, and
 * converts times to seconds. The format tests pass a pattern and two switches to check(); the zero
 * times pass a range of table indexes to zeroChain(). Get_TODDiffAsSeconds() converts both texts
 * with Get_SecondsFromTime() and, like Get_SecondsDiffAsSeconds(), rounds through roundedDiff().
 * Exceptions caught on the way go to Errorhandler() and the caller gets false or 0, so the return
 * value alone does not tell a failure from a plain "no" or a zero.
 */
#include "services/ClassFormats.h"

#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/LeadingNumber.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

// The patterns end in \z: "$" would also match before a final line feed.
const QString patTodHHMM = QStringLiteral(R"(^([0-1]?\d|2[0-3]):[0-5]\d\z)");
// The hour may have one digit, minutes and seconds need two: "9:05:07" and "23:59:59" pass,
// "24:00:00" and "9:5:07" fail.
const QString patTodHHMMSS = QStringLiteral(R"(^([0-1]?\d|2[0-3]):[0-5]\d:[0-5]\d\z)");
const QString patTodHHMMSSZZ = QStringLiteral(R"(^([0-1]?\d|2[0-3]):[0-5]\d:[0-5]\d\.\d\d\z)");
// Three to six decimals: "9:05:07.123" passes, "9:05:07.12" fails.
const QString patTodZZZ_zzz = QStringLiteral(R"(^([0-1]?\d|2[0-3]):[0-5]\d:[0-5]\d\.\d\d\d\d?\d?\d?\z)");
// Two to six decimals, so "9:05:07.12" passes here.
const QString patTodZZ_zzzz = QStringLiteral(R"(^([0-1]?\d|2[0-3]):[0-5]\d:[0-5]\d\.\d\d\d?\d?\d?\d?\z)");
// Hours and minutes may be left out, the single decimal may not: "3.4", "1:03.4" and "2:01:03.4"
// pass, "3" and "3.45" fail.
const QString patNetZ = QStringLiteral(R"(^(\d?\d:)?([0-5]?\d:)?([0-5]?\d)\.(\d)\z)");
const QString patNetZZ = QStringLiteral(R"(^(\d?\d:)?([0-5]?\d:)?([0-5]?\d)\.\d\d\z)");
// Two or three digits before the point and two or three after: "95.25" and "123.456" pass, "9.50"
// fails.
const QString patSpeed = QStringLiteral(R"(^\d?\d\d\.\d\d\d?\z)");
// The domain part may itself contain points, so subdomains pass; the last label must be 2 to 10
// letters without digits.
const QString patEmail = QStringLiteral(
    R"(^([a-zA-Z0-9_\-.\+]+)@([a-zA-Z0-9_\-\.]+)\.([a-zA-Z]{2,10})(\.([a-zA-Z]{2,10}))?\z)");
// An international prefix, "00" or "+", then at least four digits, blanks or separators: "+49 30"
// passes, "+123" fails.
const QString patTelephone = QStringLiteral(R"(^(?:00|\+)([0-9\-\(\)\.\/\s]{4,})\z)");
// Besides A to Z it takes the characters U+00C0 to U+00FF, which hold the accented Latin-1
// letters. A text that starts with a digit fails.
const QString patName = QStringLiteral(R"(^([A-Za-z\x{00C0}-\x{00FF}\. ,-]+))");

// Zero forms: two chains of six (two and three decimals), then HH:MM:SS and HH:MM.
const char* const zeroForms[] = {
    "00:00:00.00", "0:00:00.00", "00:00.00", "0:00.00", "00.00", "0.00",
    "00:00:00.000", "0:00:00.000", "00:00.000", "0:00.000", "00.000", "0.000",
    "00:00:00", "00:00",
};

QString tag(const char* method)
{
    return QStringLiteral("ClassFormats.") + QLatin1String(method);
}

// Each pattern is compiled once per thread: the checks run for every field of every check.
const QRegularExpression& compiled(const QString& pattern)
{
    // Being thread_local, the cache needs no lock. The returned reference points into the hash,
    // and a later insertion on the same thread may move the entry, so use it at once and do not
    // store it.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern));
    return *it;
}

// Seventeen significant digits are enough to read the same double back, so the log shows binary
// error too: 0.1 appears as 0.10000000000000001.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// Writes the sign in every case, plus included. signbit() also sees the sign of a negative zero,
// which a comparison with 0 would miss.
QString signedFixed(double v, int decimals)
{
    const QString body = QString::number(std::fabs(v), 'f', decimals);
    return (std::signbit(v) ? QStringLiteral("-") : QStringLiteral("+")) + body;
}

} // namespace

ClassFormats::ClassFormats(ErrorReporter* errors)
    : log_(std::make_unique<ClassLog>(QString(), QString(), nullptr, LogClock{}, errors))
{
}

// Defined here, where ClassLog is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ClassFormats::~ClassFormats() = default;

void ClassFormats::Errorhandler(const std::exception& e, const QString& location)
{
    log_->reportError(e, location);
}

// Trims on request, settles an empty text by emptyPasses before any pattern is tried, then
// matches. With trim set, a text of blanks counts as empty. hasMatch() is also true for a match
// inside the text, so a pattern must bring its own anchors.
bool ClassFormats::check(const QString& value, const char* method, const QString& pattern, bool trim,
                         bool emptyPasses)
{
    try {
        const QString text = trim ? value.trimmed() : value;
        if (text.isEmpty())
            return emptyPasses;
        const QRegularExpression& re = compiled(pattern);
        // A broken pattern would simply never match; throwing reports it under the calling
        // method's name, and the catch below still answers false.
        if (!re.isValid())
            throw RuntimeException(QStringLiteral("invalid pattern: ") + re.errorString(), 0, "RegExException");
        return re.match(text).hasMatch();
    } catch (const std::exception& e) {
        Errorhandler(e, tag(method));
        return false;
    }
}

bool ClassFormats::CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx", patTodZZZ_zzz, true, true);
}
// Untrimmed, so " 95.25" fails for its leading blank, while an empty text passes.
bool ClassFormats::CheckSpeedFormat_kKKMMmRegEx(const QString& v)
{
    return check(v, "CheckSpeedFormat_kKKMMmRegEx", patSpeed, false, true);
}
bool ClassFormats::CheckTimeFormat_HHMMSSZRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_HHMMSSZRegEx", patNetZ, true, true);
}
bool ClassFormats::CheckTimeFormat_HHMMSSZZRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_HHMMSSZZRegEx", patNetZZ, true, true);
}
bool ClassFormats::CheckTimeFormat_TOD_HHMMRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_TOD_HHMMRegEx", patTodHHMM, true, true);
}
bool ClassFormats::CheckTimeFormat_TOD_HHMMSSRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_TOD_HHMMSSRegEx", patTodHHMMSS, true, true);
}
bool ClassFormats::CheckTimeFormat_TOD_HHMMSSZZRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_TOD_HHMMSSZZRegEx", patTodHHMMSSZZ, true, true);
}
bool ClassFormats::CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(const QString& v)
{
    return check(v, "CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx", patTodZZ_zzzz, true, true);
}
bool ClassFormats::ValidateEmail(const QString& v)
{
    return check(v, "ValidateEmail", patEmail, true, true);
}
// Unlike the e-mail test, an empty or blank text fails here: a number is required.
bool ClassFormats::ValidateTelephone(const QString& v)
{
    return check(v, "ValidateTelephone", patTelephone, true, false);
}
bool ClassFormats::CheckName_RegEx(const QString& v)
{
    return check(v, "CheckName_RegEx", patName, false, false);
}

// Tries zeroForms[first] to zeroForms[last], both included, as prefixes of the trimmed text.
// "00:00.00" matches form 2, so the range 2 to 5 accepts it and 3 to 5 does not. The indexes are
// tied to the table's order: inserting or moving a form means adjusting the calls below. An empty
// text gives false.
bool ClassFormats::zeroChain(const QString& value, const char* method, int first, int last)
{
    try {
        const QString text = value.trimmed();
        for (int i = first; i <= last; ++i)
            if (text.startsWith(QLatin1String(zeroForms[i])))
                return true;
        return false;
    } catch (const std::exception& e) {
        Errorhandler(e, tag(method));
        return false;
    }
}

// Within the two-decimal forms, 0 to 5, each following test starts one form later and so accepts
// one leading form less; the last takes "0.00" alone.
bool ClassFormats::CheckZeroTime_HHMMSSZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_HHMMSSZZ", 0, 5); }
bool ClassFormats::CheckZeroTime_HMMSSZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_HMMSSZZ", 1, 5); }
bool ClassFormats::CheckZeroTime_MMSSZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_MMSSZZ", 2, 5); }
bool ClassFormats::CheckZeroTime_MSSZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_MSSZZ", 3, 5); }
bool ClassFormats::CheckZeroTime_SSZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_SSZZ", 4, 5); }
bool ClassFormats::CheckZeroTime_SZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_SZZ", 5, 5); }
// The same narrowing over the three-decimal forms, 6 to 11.
bool ClassFormats::CheckZeroTime_HHMMSSZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_HHMMSSZZZ", 6, 11); }
bool ClassFormats::CheckZeroTime_HMMSSZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_HMMSSZZZ", 7, 11); }
bool ClassFormats::CheckZeroTime_MMSSZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_MMSSZZZ", 8, 11); }
bool ClassFormats::CheckZeroTime_MSSZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_MSSZZZ", 9, 11); }
bool ClassFormats::CheckZeroTime_SSZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_SSZZZ", 10, 11); }
bool ClassFormats::CheckZeroTime_SZZZ(const QString& v) { return zeroChain(v, "CheckZeroTime_SZZZ", 11, 11); }
// A single form each, outside both chains.
bool ClassFormats::CheckZeroTime_HHMMSS(const QString& v) { return zeroChain(v, "CheckZeroTime_HHMMSS", 12, 12); }
bool ClassFormats::CheckZeroTime_HHMM(const QString& v) { return zeroChain(v, "CheckZeroTime_HHMM", 13, 13); }

bool ClassFormats::CheckZeroSpeed_kKKMM(const QString& value)
{
    try {
        // Three prefixes are needed because a leading zero shifts the text: "00.00" does not begin
        // with "0.00".
        const QString text = value.trimmed();
        return text.startsWith(QLatin1String("0.00")) || text.startsWith(QLatin1String("00.00"))
            || text.startsWith(QLatin1String("000.00"));
    } catch (const std::exception& e) {
        Errorhandler(e, tag("CheckZeroSpeed_kKKMM"));
        return false;
    }
}

// Splits at the colons and adds the fields up in whole seconds, then adds the fraction.
// "1:02:03.5" gives 3600 + 120 + 3 = 3723 and "500000" millionths, together 3723.5. Two fields are
// read as minutes and seconds, so "1:30.0" is 90 and not an hour and a half.
double ClassFormats::Get_SecondsFromTime(const QString& time)
{
    try {
        QString hours = QStringLiteral("0"), minutes = QStringLiteral("0"), seconds = QStringLiteral("0"),
                fraction = QStringLiteral("0");
        const QStringList fields = time.trimmed().split(QLatin1Char(':'));
        auto takeSeconds = [&](const QString& field) {
            const QStringList parts = field.split(QLatin1Char('.'));
            seconds = parts.value(0);
            fraction = parts.size() > 1 ? parts.at(1) : QStringLiteral("0");
        };
        if (fields.size() == 3) {
            hours = fields.at(0);
            minutes = fields.at(1);
            takeSeconds(fields.at(2));
        } else if (fields.size() == 2) {
            minutes = fields.at(0);
            takeSeconds(fields.at(1));
        }
        // Millionths: fill up to six digits on the right; more than six are cut.
        if (!fraction.isEmpty())
            fraction = fraction.left(6).leftJustified(6, QLatin1Char('0'));
        qint64 h = 0, m = 0, whole = 0;
        // The sum stays in 64-bit integers with each step checked, since signed overflow is
        // undefined in C++. A number of hours too large for this throws, is reported below and
        // yields 0.
        if (__builtin_mul_overflow(leadingInteger(hours), qint64(3600), &h)
            || __builtin_mul_overflow(leadingInteger(minutes), qint64(60), &m) || __builtin_add_overflow(h, m, &whole)
            || __builtin_add_overflow(whole, leadingInteger(seconds), &whole))
            throw RuntimeException(QStringLiteral("time out of range: ") + time, 0, "OutOfBoundsException");
        // Filling up to six digits keeps the place value: "05" became "050000", which is 0.05,
        // where a bare 5 would count as five millionths.
        const double result = double(whole) + double(leadingInteger(fraction)) / 1000000.0;
        log_->LogDispatcher(ClassLog::DEBUG, QStringLiteral("ClassFormats.Get_SecondsFromTime"),
                            time + QStringLiteral(" - ") + hours + QLatin1Char(' ') + minutes + QLatin1Char(' ')
                                + seconds + QLatin1Char(' ') + fraction + QStringLiteral(" - time in seconds:")
                                + num(result));
        return result;
    } catch (const std::exception& e) {
        Errorhandler(e, tag("Get_SecondsFromTime"));
        return 0;
    }
}

// Rounds by writing the difference with six decimals and reading that text back, which removes the
// small binary error of a subtraction: 10.3 - 10.1 becomes "+0.200000" and then 0.2. calcLine adds
// one log line and does not affect the result. It throws if the text can't be read back, so
// callers need their own catch.
double ClassFormats::roundedDiff(double diff, const QString& source, bool calcLine, bool absolute)
{
    log_->LogDispatcher(ClassLog::DEBUG, source, QStringLiteral("not rounded: ") + num(diff));
    if (calcLine)
        log_->LogDispatcher(ClassLog::DEBUG, source,
                            QStringLiteral("formatted calc. precision: ") + signedFixed(diff, 46));
    // For the log only. floor() cuts downwards while the result is rounded to nearest: 0.0000019
    // is logged here as 0.000001 but returned as 0.000002.
    log_->LogDispatcher(ClassLog::DEBUG, source,
                        QStringLiteral("rounded max. precision: ") + num(std::floor(diff * 1000000.0) / 1000000.0));
    const QString formatted = signedFixed(diff, 6);
    log_->LogDispatcher(ClassLog::DEBUG, source, QStringLiteral("formatted max. precision: ") + formatted);
    bool ok = false;
    double result = formatted.toDouble(&ok);
    if (!ok)
        throw RuntimeException(QStringLiteral("cannot read back ") + formatted, 0, "UnsupportedFormatException");
    if (absolute)
        result = std::fabs(result);
    // For example, -0.0000002 is written as "-0.000000" and reads back as -0.0; adding 0.0 makes
    // it a plain zero.
    return result + 0.0; // no negative zero
}

// Gives t1 - t2, so a later t1 is positive unless absolute drops the sign: "10:00:01.25" and
// "10:00:00.50" give 36001.25 - 36000.5 = 0.75.
double ClassFormats::Get_TODDiffAsSeconds(const QString& t1, const QString& t2, bool absolute)
{
    try {
        // A missing time means no difference: 0 is returned without converting or logging, and
        // looks the same as two equal times.
        if (t1.trimmed().isEmpty() || t2.trimmed().isEmpty())
            return 0;
        // A conversion that fails reports its own error and returns 0, so the subtraction goes on
        // with 0 for that time.
        const double s1 = Get_SecondsFromTime(t1);
        const double s2 = Get_SecondsFromTime(t2);
        const QString source = QStringLiteral("ClassFormats.Get_TODDiffAsSeconds");
        const double result = roundedDiff(s1 - s2, source, true, absolute);
        log_->LogDispatcher(ClassLog::DEBUG, source,
                            QStringLiteral("t1: ") + num(s1) + QStringLiteral(", t2: ") + num(s2)
                                + QStringLiteral(", t1 - t2: ") + num(result));
        return result;
    } catch (const std::exception& e) {
        Errorhandler(e, tag("Get_TODDiffAsSeconds"));
        return 0;
    }
}

// For times already in seconds: the same rounding and sign rule as for the texts, without the
// 46-decimal log line.
double ClassFormats::Get_SecondsDiffAsSeconds(double timeA, double timeB, bool absolute)
{
    try {
        const QString source = QStringLiteral("ClassFormats.Get_SecondsDiffAsSeconds");
        const double result = roundedDiff(timeA - timeB, source, false, absolute);
        log_->LogDispatcher(ClassLog::DEBUG, source,
                            QStringLiteral("timeA: ") + num(timeA) + QStringLiteral(", timeB: ") + num(timeB)
                                + QStringLiteral(", timeA - timeB: ") + num(result));
        return result;
    } catch (const std::exception& e) {
        Errorhandler(e, tag("Get_SecondsDiffAsSeconds"));
        return 0;
    }
}
