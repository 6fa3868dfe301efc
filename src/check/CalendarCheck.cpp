// Page 0: the event data against the federation calendar's entry for the entered codex.
#include "check/PageChecks.h"

#include "data/ClassDatabaseOperation.h"
#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/ValidatorText.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QDate>

using ValidatorText::same;

namespace {

// Middle part of the mismatch messages: the field goes before it and the codex after it, hence the
// blanks at both ends.
const QString kCalendar = QStringLiteral(" does not match with data from ZEV Calendar for competition codex ");

// day.month.year, leading zeros optional; an invalid date when the text is none.
QDate calendarDate(const QString& text)
{
    // "1.2.2024" and "01.02.2024" both give 1 February 2024. "1.2" has too few parts, and
    // "31.2.2024" passes the number checks but still ends as an invalid QDate.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QDate();
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        // Comparing with the trimmed part refuses blanks inside the date, as in "1. 2.2024";
        // blanks around the whole text were removed before the split.
        if (!ok || parts[i].trimmed() != parts[i] || parts[i].isEmpty())
            return QDate();
    }
    return QDate(numbers[2], numbers[1], numbers[0]);
}

QString entry(const OrderedMap& data, const char* key) { return data.value(QLatin1String(key)).toString(); }

// The description of an event code in the event list; null when it has none.
QString eventDescription(const OrderedMap& disciplines, const QString& code)
{
    // Codes are compared with same(), as elsewhere in this check, so the list is walked entry by
    // entry; the first match wins.
    for (const auto& e : disciplines.entries())
        if (same(e.first, code))
            return e.second.toString();
    return QString();
}

// Asked apart from eventDescription, whose null result cannot be told from a listed code with a
// null description.
bool hasEventDescription(const OrderedMap& disciplines, const QString& code)
{
    for (const auto& e : disciplines.entries())
        if (same(e.first, code))
            return true;
    return false;
}

} // namespace

namespace PageChecks {

// Fetches the calendar entry, then compares category, event, gender and date in turn. A mismatch
// does not stop the later comparisons, so one run can report several fields.
void Check_CompetitionData(CheckContext& ctx)
{
    const QString sector = CheckContext::sector();
    const QString season = ctx.form.text(QStringLiteral("txt_season")).trimmed();
    const QString codex = ctx.form.text(QStringLiteral("txt_racecodex")).trimmed();

    // A requestCompetitionData function, when set, takes the place of the database query. The
    // result stays in ctx after the check.
    ctx.competitionData = ctx.requestCompetitionData ? ctx.requestCompetitionData(sector, season, codex)
                                                     : ctx.database().MySQL_Get_CompetitionData(sector, season, codex);
    // No result and an empty result differ: without a result the check is only logged as not
    // performed, while an empty entry means the codex was not found and is recorded as an issue.
    if (!ctx.competitionData) {
        ctx.log(ClassLog::INFO, QStringLiteral("competition data check could not be performed"));
        return;
    }
    const OrderedMap data = *ctx.competitionData;
    if (data.isEmpty()) {
        ctx.log(ClassLog::INFO, QStringLiteral("no competition data found for ") + sector + QLatin1Char(' ') + season
                                    + QLatin1Char(' ') + codex);
        ctx.takePage(0);
        const QString message = QStringLiteral("There was no competition found with codex ") + codex
            + QStringLiteral(" in ZEV Calendar for current season. Please double check the competition codex.");
        ctx.record(QStringLiteral("txt_racecodex"), message);
        // The message is stored twice: above under the name of the form's field, here under the
        // calendar's name for the value. Event, gender and date do the same.
        ctx.checker().CheckIssues.insert(QStringLiteral("Racecodex"), message);
        return;
    }

    const QString catcode = entry(data, "Catcode");
    ctx.log(ClassLog::DEBUG, QStringLiteral("competition data: ")
                                 + QStringList{entry(data, "Racecodex"), entry(data, "Disciplinecode"), catcode,
                                               entry(data, "Gender"), entry(data, "Seasoncode"),
                                               entry(data, "Racedate"), entry(data, "Procstatuscode")}
                                       .join(QStringLiteral(", ")));

    const ClassRacesheetCheck& checker = ctx.checker();
    const QString category = QStringLiteral("cbo_category");
    if (ValidatorText::listHolds(checker.categories_no_racesheet, sector, catcode)) {
        ctx.record(category, QStringLiteral("For competition category ") + catcode
                                 + QStringLiteral(" the Racesheet must not be sent."));
        ctx.takePage(0);
    }
    // A category that already has an issue, from the test above or from an earlier check, is not
    // compared again, so a second message does not join the first.
    if (!ctx.issues.contains(category)) {
        const QString formCategory = ctx.form.selectedTag(category).toString().trimmed();
        if (!same(formCategory, catcode)) {
            ctx.record(category, QStringLiteral("Selected Category of the Racesheet") + kCalendar + codex
                                     + QStringLiteral(". Should be ") + catcode);
            ctx.takePage(0);
            // Runs only when the category differs from the calendar's.
            Check_FinalsCodex_Calendar(ctx, data);
        }
    }

    const QString formEvent = ctx.form.selectedTag(QStringLiteral("cbo_event")).toString().trimmed();
    // The expected code is worked out by the checker, which also gets the event chosen in the
    // form; it is not read straight from the entry.
    const QString expected = checker.Get_Disciplinecode(sector, data, formEvent);
    if (!same(formEvent, expected)) {
        QString message = QStringLiteral("Selected Event of the Racesheet") + kCalendar + codex
            + QStringLiteral(". Should be ") + expected;
        // A listed code is followed by its description in brackets; for an unlisted one the
        // message ends with the code.
        if (hasEventDescription(ctx.disciplines(), expected))
            message += QStringLiteral(" (") + eventDescription(ctx.disciplines(), expected) + QLatin1Char(')');
        ctx.record(QStringLiteral("cbo_event"), message);
        ctx.checker().CheckIssues.insert(QStringLiteral("Disciplinecode"), message);
        ctx.takePage(0);
    }

    const QString gender = entry(data, "Gender");
    const QString formGender = ctx.form.selectedTag(QStringLiteral("cbo_gender")).toString().trimmed();
    // Only the comparison uses the trimmed gender; the message quotes the calendar's value as it
    // came.
    if (!same(formGender, gender.trimmed())) {
        const QString message =
            QStringLiteral("Selected Gender of the Racesheet") + kCalendar + codex + QStringLiteral(". Should be ") + gender;
        ctx.record(QStringLiteral("cbo_gender"), message);
        ctx.checker().CheckIssues.insert(QStringLiteral("Gender"), message);
        ctx.takePage(0);
    }

    // A date field that is empty or holds no date is reported by the event-data checks already;
    // the comparison is left out then rather than ending the whole check.
    const QDate formDate = calendarDate(ctx.form.text(QStringLiteral("txt_date")));
    const QDate calendar = calendarDate(entry(data, "Racedate"));
    // Dates are compared, not texts, so "05.03.2024" in the form matches "5.3.2024" in the
    // calendar. The message writes day and month without leading zeros.
    if (formDate.isValid() && calendar.isValid() && formDate != calendar) {
        const QString message = QStringLiteral("Competition date of the Racesheet") + kCalendar + codex
            + QStringLiteral(". Should be ") + QStringLiteral("%1.%2.%3").arg(calendar.day()).arg(calendar.month()).arg(calendar.year());
        ctx.record(QStringLiteral("txt_date"), message);
        ctx.checker().CheckIssues.insert(QStringLiteral("Racedate"), message);
        ctx.takePage(0);
    }
}

} // namespace PageChecks
