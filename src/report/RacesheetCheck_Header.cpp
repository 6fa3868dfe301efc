// Validators of the race header and the officials, the race date and the season; the checker's
// access to its service objects.
#include "report/ClassRacesheetCheck.h"

#include "report/ReferenceLookups.h"
#include "report/ValidatorText.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/Season.h"

#include <QRegularExpression>

using namespace ValidatorText;

namespace {

// Builds the exception without throwing it, so each accessor has its own throw statement. The
// argument ends the sentence, as in "the checker has no log object".
RuntimeException missing(const char* what)
{
    return RuntimeException(QStringLiteral("the checker has no ") + QLatin1String(what), 0, "NilObjectException");
}

// A Boolean validator refuses the value after a failure.
template <typename Body>
bool refusing(const ClassRacesheetCheck& check, const char* name, Body body)
{
    return guarded(check, name, false, body);
}

// Whole text as an integer; false when any character is not part of it.
bool wholeNumber(const QString& text, qint64* value)
{
    // toLongLong reports failure and returns 0 for empty text, for "2024x" and for a number beyond
    // 64 bits. *value is therefore written in every case and means something only when the result
    // is true.
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

// A plain decimal number: optional sign, digits, optional point with digits.
bool readsAsNumber(const QString& text)
{
    // The \z stands for the very end of the text, where a $ would also accept a line break after
    // the number. "12", "12." and ".5" match; a lone "." does not, as each alternative needs a
    // digit.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)\z)"));
    return number.match(text).hasMatch();
}

// A date part as an integer; 0 when it does not read as one.
int datePart(const QString& part)
{
    bool ok = false;
    // Returning 0 lets the caller do without a separate error path: 0 lies outside the valid range
    // of day, month and year, so the range checks there refuse it.
    const int n = part.toInt(&ok);
    return ok ? n : 0;
}

// The month must be 1 to 12, because it indexes the table without a check. The race date check
// tests the month before it calls this.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 is a leap year by the first rule, 1900 is not because it divides by 100, and 2000 is
    // one again because it divides by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// An SQL date with an optional time of day, local time; invalid when it is none.
QDateTime sqlDateTime(const QString& text)
{
    // fromString has to match the whole text, so a time with seconds is not cut short by the
    // format without them, and fractions of a second fit none of the formats.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // A bare date stands for the first moment of that day in local time, usually midnight.
    // Check_RaceDate counts its days from there.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

} // namespace

// Gives a reference, so callers need no null test. A missing object becomes an exception, which a
// guarded validator turns into its fallback and an unguarded one passes on to its caller.
ClassFormats& ClassRacesheetCheck::formats() const
{
    if (!Formats)
        throw missing("value-format object");
    return *Formats;
}

ClassLog& ClassRacesheetCheck::log() const
{
    if (!Log)
        throw missing("log object");
    return *Log;
}

// Must run before Databaseoperation is followed, as the pointer itself is used afterwards. It
// returns nothing; coming back at all means that the service is there.
void ClassRacesheetCheck::requireDatabase() const
{
    if (!Databaseoperation)
        throw missing("database service object");
}

// ---------------------------------------------------------------------------------------------
// Race header and officials

bool ClassRacesheetCheck::DataCheck_Raceheader_Sector(const QString& sector) const
{
    return refusing(*this, "DataCheck_Raceheader_Sector", [&] {
        if (!chosen(sector))
            return false;
        const QString code = sector.trimmed();
        for (const auto& e : sectors_racesheett)
            if (same(e.first, code))
                return true;
        return false;
    });
}

// The season has to be the current one for the sector, not merely a plausible year, so the answer
// for the same text changes when the season does.
bool ClassRacesheetCheck::DataCheck_Raceheader_Season(const QString& sector, const QString& season) const
{
    return refusing(*this, "DataCheck_Raceheader_Season", [&] {
        const QString s = season.trimmed();
        qint64 year = 0;
        if (s.size() < 4 || !wholeNumber(s, &year))
            return false;
        // This range also protects the comparison below. Get_Currentseason gives 0 after a
        // failure, and a year of at least 1990 cannot equal that, so an unknown season refuses the
        // value.
        if (year < 1990 || year > 2099)
            return false;
        return year == Get_Currentseason(sector); // 0 when the season is unknown
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_Location(const QString& location) const
{
    return refusing(*this, "DataCheck_Raceheader_Location", [&] { return !location.trimmed().isEmpty(); });
}

bool ClassRacesheetCheck::DataCheck_Nation(const QString& nation) const
{
    return refusing(*this, "DataCheck_Nation", [&] {
        const QString code = nation.trimmed();
        // The length is settled before the database is needed, so a code such as "AU" is refused
        // even when there is no database service.
        if (code.size() != 3)
            return false;
        requireDatabase();
        return Databaseoperation->SQL_Check_Nation(code.toUpper());
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_RaceCodex(const QString& codex) const
{
    return refusing(*this, "DataCheck_Raceheader_RaceCodex", [&] {
        const QString c = codex.trimmed();
        // The limit applies after trimming: " 0123 " has four characters left and passes, "12345"
        // is too long, and "12a" fails as a number.
        if (c.isEmpty() || c.size() > 4)
            return false;
        return readsAsNumber(c);
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_Category(const QString& sector, const QString& category) const
{
    return refusing(*this, "DataCheck_Raceheader_Category", [&] {
        if (!chosen(category))
            return false;
        requireDatabase();
        // The category is looked up in the case it was entered, unlike the nation code, which is
        // upper-cased first.
        return Databaseoperation->SQL_Check_Category(sector, category.trimmed());
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_Event(const QString& event) const
{
    return refusing(*this, "DataCheck_Raceheader_Event", [&] { return chosen(event); });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_Gender(const QString& gender) const
{
    return refusing(*this, "DataCheck_Raceheader_Gender", [&] {
        return chosen(gender) && oneOf(gender.trimmed(), Genders);
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_TDNumber(const QString& sector, const QString& number) const
{
    return refusing(*this, "DataCheck_Raceheader_TDNumber", [&] {
        const QString n = number.trimmed();
        // A lone "-" counts as no number. No number is acceptable for sectors outside the list;
        // any other text passes for every sector without a look at its form.
        if (n.isEmpty() || n == QLatin1String("-"))
            return !oneOf(sector, sector_with_TDnumber);
        return true;
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_FirstLastName(const QString& name) const
{
    return refusing(*this, "DataCheck_Raceheader_FirstLastName", [&] {
        const QString n = name.trimmed();
        if (n.isEmpty())
            return false;
        // A single character is accepted as it stands and skips the name format, so an initial
        // does not need to satisfy that pattern.
        if (n.size() == 1)
            return true;
        // These words say that there is no such person, so they are refused although they might
        // pass as names.
        return formats().CheckName_RegEx(n) && !oneOf(n, {"no", "non", "none"});
    });
}

// The timekeeper's address is required, so blank text is refused before the format is asked.
bool ClassRacesheetCheck::DataCheck_Raceheader_TimekeeperEmail(const QString& email) const
{
    return refusing(*this, "DataCheck_Raceheader_TimekeeperEmail", [&] {
        const QString e = email.trimmed();
        return !e.isEmpty() && formats().ValidateEmail(e);
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_ChiefOfTimingEmail(const QString& email) const
{
    return refusing(*this, "DataCheck_Raceheader_ChiefOfTimingEmail", [&] {
        const QString e = email.trimmed();
        // This address is optional: blank passes, and the format object is not needed for it. A
        // given address must still be well formed.
        return e.isEmpty() || formats().ValidateEmail(e);
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_EventName(const QString& name) const
{
    return refusing(*this, "DataCheck_Raceheader_EventName", [&] { return !name.trimmed().isEmpty(); });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_NATRaceCodex(const QString& codex) const
{
    return refusing(*this, "DataCheck_Raceheader_NATRaceCodex", [&] { return !codex.trimmed().isEmpty(); });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_TimekeeperTelephone(const QString& phone) const
{
    // Required like the timekeeper's e-mail address, with blank refused before the number format
    // is asked.
    return refusing(*this, "DataCheck_Raceheader_TimekeeperTelephone", [&] {
        const QString p = phone.trimmed();
        return !p.isEmpty() && formats().ValidateTelephone(p);
    });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_Type(const QString& type) const
{
    return refusing(*this, "DataCheck_Raceheader_Type", [&] { return same(type.trimmed(), QStringLiteral("RS")); });
}

bool ClassRacesheetCheck::DataCheck_Raceheader_TimekeeperCompany(const QString& company) const
{
    return refusing(*this, "DataCheck_Raceheader_TimekeeperCompany", [&] { return !company.trimmed().isEmpty(); });
}

// ---------------------------------------------------------------------------------------------
// Race date and season

bool ClassRacesheetCheck::DataCheck_Raceheader_RaceDate(const QString& date) const
{
    return refusing(*this, "DataCheck_Raceheader_RaceDate", [&] {
        if (date.trimmed().isEmpty())
            return false;
        // A point anywhere selects day.month.year, otherwise year-month-day is read. "05.01.2024"
        // and "2024-01-05" both give day 5, month 1 and year 2024.
        const bool dayFirst = date.contains(QLatin1Char('.'));
        const QStringList parts = date.split(dayFirst ? QLatin1Char('.') : QLatin1Char('-'));
        if (parts.size() < 3)
            return false;
        int year = 0, month = 0, day = 0;
        if (dayFirst) {
            // A fourth or later part is not looked at.
            if (parts[0].isEmpty() || parts[1].isEmpty() || parts[2].size() < 4)
                return false;
            day = datePart(parts[0]);
            month = datePart(parts[1]);
            year = datePart(parts[2]);
        } else {
            // The year needs four characters in either order, so a short year such as "24" is
            // refused and not taken for the year 24.
            if (parts[0].size() < 4)
                return false;
            // The loop covers each part after the year, so "2024-01-" is refused for its empty
            // day.
            for (qsizetype i = 1; i < parts.size(); ++i)
                if (parts[i].isEmpty())
                    return false;
            year = datePart(parts[0]);
            month = datePart(parts[1]);
            day = datePart(parts[2]);
        }
        // The month has to be tested first, because daysInMonth indexes its table with it. For
        // "31.02.2024" month and year pass, the limit is 29, and the reason becomes "Day out of
        // range".
        QString reason;
        if (month < 1 || month > 12)
            reason = QStringLiteral("Month out of range");
        else if (year < 1)
            reason = QStringLiteral("Year out of range");
        else if (day < 1 || day > daysInMonth(year, month))
            reason = QStringLiteral("Day out of range");
        if (reason.isEmpty())
            return true;
        // Dates of the right shape with an impossible value are logged with the reason. Text of
        // the wrong shape has already returned false without an entry.
        log().LogDispatcher(ClassLog::ERROR, Tag + QStringLiteral("DataCheck_Raceheader_RaceDate"), reason);
        return false;
    });
}

// Gives the season that Season::forDate finds for today's date and the sector. It does not throw
// for standard exceptions: they go to Errorhandler and the result is 0, as it is for a season text
// that is not a number.
qint64 ClassRacesheetCheck::Get_Currentseason(const QString& sector) const
{
    try {
        const bool grass = same(sector, QStringLiteral("GS"));
        return Season::forDate(Now().date(), grass ? QStringLiteral("GS") : sector).toLongLong();
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Get_Currentseason"));
        return 0;
    }
}

// Returns 0 when the date raises no finding, 1 when it lies too far back and 2 when it lies too
// far ahead. A failed check also returns 0, so an unreadable date is reported through Errorhandler
// and not through the result.
qint64 ClassRacesheetCheck::Check_RaceDate(const OrderedMap& options, const QString& racedate) const
{
    const QString src = Tag + QStringLiteral("Check_RaceDate");
    try {
        // The reference lies 12 hours (43200 seconds) before now, which shifts both limits below
        // by half a day.
        const QDateTime reference = Now().addSecs(-43200);
        const QDateTime rd = sqlDateTime(racedate.trimmed());
        if (!rd.isValid())
            throw RuntimeException(QStringLiteral("not an SQL date: ") + racedate, 0, "UnsupportedFormatException");
        ClassLog& l = log();
        const qint64 rdSeconds = rd.toSecsSinceEpoch();
        const qint64 refSeconds = reference.toSecsSinceEpoch();
        l.WriteLogFile(ClassLog::DEBUG, src,
                       QStringLiteral("racedate ") + racedate + QStringLiteral(" rd.SQLDateTime ")
                           + rd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" rd.totalseconds ")
                           + QString::number(rdSeconds) + QStringLiteral(" sec ") + QString::number(refSeconds));
        // Positive for a race in the past. With race date 2024-01-10 and now 18:00 that day, the
        // reference is 06:00, the difference 21600 seconds and the days 0, so there is no finding.
        const qint64 diff = refSeconds - rdSeconds;
        const qint64 days = diff / 86400; // truncated toward zero
        l.WriteLogFile(ClassLog::DEBUG, src,
                       QStringLiteral("diffInSeconds ") + QString::number(diff) + QStringLiteral(" days difference ")
                           + QString::number(days));
        // The switch is read after both log lines, so the computed difference is still logged when
        // the test is skipped. Only the text "1" turns the test off.
        const QVariant* skip = find(options, QStringLiteral("Skipdatetest"));
        if (skip && skip->toString() == QLatin1String("1"))
            return 0;
        // Six full days are needed. For race date 2024-01-10, now 2024-01-16 11:00 still gives 5
        // and passes, while 12:00 gives 6 and returns 1.
        if (days > 5)
            return 1;
        // Truncation makes less than a full day ahead of the reference 0, so a race starting less
        // than 12 hours from now passes. At 12 hours the difference is -86400 seconds, the days
        // are -1 and the result is 2.
        if (days < 0)
            return 2;
        return 0;
    } catch (const std::exception& e) {
        Errorhandler(e, src);
        return 0;
    }
}
