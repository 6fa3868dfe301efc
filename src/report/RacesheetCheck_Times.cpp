// Validators of times of day, bibs, net and best times and speeds; differences between the
// times of System A and B; the report clean-up.
#include "report/ClassRacesheetCheck.h"

#include "report/ReferenceLookups.h"
#include "report/ValidatorText.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

using namespace ValidatorText;

namespace {

// The fallback of the guarded time checks that return text. An empty string there means "no
// finding", so a failure has to return some text to stay visible.
const QString TodError = QStringLiteral("error in TOD check");

#ifdef Q_OS_WIN
const QString Eol = QStringLiteral("\r\n");
#else
const QString Eol = QStringLiteral("\n");
#endif

// Both limits are in seconds. The start limit also serves the drift check, so changing it moves
// two rules at once.
constexpr double StartTolerance = 0.03;
constexpr double FinishTolerance = 0.05;

QString tolerance(double seconds)
{
    return decimal(seconds);
}

// The warning of a difference between the two systems at one place.
QString differenceWarning(const QString& where, double limit, double diff, const QString& middle,
                          const QString& last)
{
    // The two callers fill the last texts differently: the start check passes athlete and label,
    // the finish check passes the run label and then the athlete. The word "athlete" always stands
    // between them.
    return QStringLiteral("Difference of TOD between Timer A and B at ") + where + QStringLiteral(" is bigger than ")
        + Eol + tolerance(limit) + QStringLiteral("s (") + decimal(diff) + QStringLiteral("s) for ") + middle
        + QStringLiteral(" athlete ") + last + Eol
        + QStringLiteral(" and possibly indicates either a setup issue or an issue of entered times.");
}

bool zeroBib(const QString& bib)
{
    static const QStringList zeros = {"0", "00", "000", "0000"};
    // Compares the text as it is, so callers trim first. A longer "00000" is not in the list and
    // is left to the length limit of the bib check.
    return bib.isEmpty() || zeros.contains(bib);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Run use and times of day

bool ClassRacesheetCheck::Check_Run_used(const QString& sector, const QString& discipline, qint64 run) const
{
    return guarded(*this, "Check_Run_used", false, [&] {
        // An empty model is a failure and not an unused run. The exception is caught by the guard,
        // which then returns false.
        if (Racesheet.isEmpty())
            throw RuntimeException(QStringLiteral("the report model does not exist"), 0, "NilObjectException");
        // Run 3 exists under these three rules alone. For other disciplines, values standing in
        // its fields do not make it count as used.
        if (run == 3 && !Has_3run(sector, discipline) && !Has_1Quali_2Finals(sector, discipline)
            && !Has_2Quali_1Final(sector, discipline))
            return false;
        const QString n = QString::number(run);
        // One filled field is enough. For run 2 the keys are "Firststarttime_A_2",
        // "Firststarttime_B_2" and "Firstbib_2".
        for (const char* key : {"Firststarttime_A_", "Firststarttime_B_", "Firstbib_"})
            if (!Racesheet.value(QLatin1String(key) + n).toString().trimmed().isEmpty())
                return true;
        return false;
    });
}

// An empty result means no finding; otherwise it is the text of the finding. The tests run from
// emptiness to format, zero time and timer precision, and the first that fails decides.
QString ClassRacesheetCheck::DataCheck_Timing_TOD_HHMMSSZZZ(const QString& sector, const QString& discipline,
                                                            qint64 run, const QString& time,
                                                            const QString& homologation, const QString& system,
                                                            const QString& position, const QString& athlete,
                                                            const QString& label) const
{
    return guarded(*this, "DataCheck_Timing_TOD_HHMMSSZZZ", TodError, [&] {
        const QString t = time.trimmed();
        const QString codex = homologation.trimmed();
        // The name of the field is shared by the messages below. Without an athlete the "for ...
        // athlete" part is dropped.
        const QString field = athlete.isEmpty()
            ? position + QStringLiteral(" TOD system ") + system + QLatin1Char(' ') + label
            : position + QStringLiteral(" TOD system ") + system + QStringLiteral(" for ") + athlete
                + QStringLiteral(" athlete ") + label;
        if (t.isEmpty()) {
            // A second run that is optional may stay empty, so this has to come before
            // Need_timing, which could still ask for it.
            if (run == 2 && Has_2run(sector, discipline) && Has_2Quali_1Final_Quali2_optional(sector, discipline))
                return QString();
            if (Need_timing(sector, discipline, run))
                return field + QStringLiteral(" format or precision");
            return QString();
        }
        ClassFormats& f = formats();
        // The format is settled first, so the zero and precision tests below receive well-formed
        // times only.
        if (!f.CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(t))
            return field + QStringLiteral(" format or precision");
        if (f.CheckZeroTime_HHMMSSZZZ(t))
            return QStringLiteral("Is the entered time ") + t + QStringLiteral(" for ") + field
                + QStringLiteral(" a real time?");
        if (!Check_Timer_Precision_with_Homologation(t, codex)) {
            requireDatabase();
            // The precision is read here for the wording of the message: a value of "1000" gives
            // "(1/1000th)".
            const QString precision = Databaseoperation->SQL_Get_Timer_Precision(codex);
            return QStringLiteral("time precision ") + field + QStringLiteral(" (") + t + QLatin1Char(')')
                + QStringLiteral(" does not correspond to the precision of Timer ") + system + QStringLiteral(" (1/")
                + precision + QStringLiteral("th)");
        }
        return QString();
    });
}

// Returns true for an acceptable time, while the other time-of-day checks return a text. It has no
// guard of its own, so a missing format object throws to the caller.
bool ClassRacesheetCheck::DataCheck_Timing_TOD_Hand_HHMMSSZZ(const QString& sector, const QString& discipline,
                                                             qint64 run, const QString& time) const
{
    const QString t = time.trimmed();
    if (!t.isEmpty()) {
        ClassFormats& f = formats();
        return f.CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(t) && !f.CheckZeroTime_HHMMSSZZ(t);
    }
    // An optional second run is excused as long as nothing was entered for it. Once Check_Run_used
    // finds a start time or a first bib, the usual rules below apply.
    if (run == 2 && Has_2run(sector, discipline) && Has_2Quali_1Final_Quali2_optional(sector, discipline)
        && !Check_Run_used(sector, discipline, run))
        return true;
    // Both optional rules must hold for a needed hand time to stay empty. The text is empty here,
    // so the value test inside Has_Timing_optional does not decide the answer.
    if (Need_hand_timing(sector, discipline, run)
        && (!Has_hand_timing_optional(sector, discipline, run) || !Has_Timing_optional(t, sector, discipline)))
        return false;
    return true;
}

QString ClassRacesheetCheck::DataCheck_Timing_TOD_HHMMSS(const QString& sector, const QString& discipline,
                                                         qint64 run, const QString& time, const QString& label) const
{
    return guarded(*this, "DataCheck_Timing_TOD_HHMMSS", TodError, [&] {
        const QString t = time.trimmed();
        ClassFormats& f = formats();
        // An empty time that is not needed still goes to the format check, so its outcome depends
        // on how that check takes empty text.
        if ((t.isEmpty() && Need_timing(sector, discipline, run)) || !f.CheckTimeFormat_TOD_HHMMSSRegEx(t))
            return label;
        if (f.CheckZeroTime_HHMMSS(t))
            return QStringLiteral("Is the entered time ") + t + QStringLiteral(" for ") + label
                + QStringLiteral(" a real time?");
        return QString();
    });
}

QString ClassRacesheetCheck::DataCheck_Timing_TOD_Hand_HHMMSS(const QString& sector, const QString& discipline,
                                                              qint64 run, const QString& time,
                                                              const QString& label) const
{
    const QString t = time.trimmed();
    ClassFormats& f = formats();
    // The same steps as DataCheck_Timing_TOD_HHMMSS, but with the rule for hand timing and without
    // a guard: a failure reaches the caller as an exception and not as TodError.
    if ((t.isEmpty() && Need_hand_timing(sector, discipline, run)) || !f.CheckTimeFormat_TOD_HHMMSSRegEx(t))
        return label + QStringLiteral(" format");
    if (f.CheckZeroTime_HHMMSS(t))
        return QStringLiteral("Is the entered time ") + t + QStringLiteral(" for ") + label
            + QStringLiteral(" a real time?");
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Differences between System A and B

QString ClassRacesheetCheck::Check_TOD_Diffs_Start(const QString& timeA, const QString& timeB, const QString& where,
                                                   const QString& athlete, const QString& label) const
{
    // After a failure the result is empty, the same as for no finding, so a failed comparison
    // raises no warning.
    return guarded(*this, "Check_TOD_Diffs_Start", QString(), [&] {
        if (timeA.trimmed().isEmpty() || timeB.trimmed().isEmpty())
            return QString();
        // The true asks for the size of the difference without its sign, so it does not matter
        // which system is ahead.
        const double diff = formats().Get_TODDiffAsSeconds(timeA, timeB, true);
        if (diff > StartTolerance)
            return differenceWarning(where, StartTolerance, diff, athlete, label);
        return QString();
    });
}

QString ClassRacesheetCheck::Check_TOD_Diffs_Finish(const QString& todA, const QString& todB, const QString& place,
                                                    const QString& runLabel, const QString& athlete) const
{
    return guarded(*this, "Check_TOD_Diffs_Finish", QString(), [&] {
        if (todA.trimmed().isEmpty() || todB.trimmed().isEmpty())
            return QString();
        const double diff = formats().Get_TODDiffAsSeconds(todA, todB, true);
        // A difference of 0.04 seconds passes here, while the start check already warns about it.
        if (diff > FinishTolerance)
            return differenceWarning(place, FinishTolerance, diff, runLabel, athlete);
        return QString();
    });
}

// Drift is the change in the distance between the two systems from the first athlete to the last.
// A constant offset does not count, however large it is; the start check reports that one.
QString ClassRacesheetCheck::Check_TOD_Drift(const QString& firstTOD_A, const QString& firstTOD_B,
                                             const QString& lastTOD_A, const QString& lastTOD_B,
                                             const QString& runLabel) const
{
    const QString src = Tag + QStringLiteral("Check_TOD_Drift");
    return guarded(*this, "Check_TOD_Drift", QString(), [&] {
        // All four times are needed; with one missing, the change cannot be worked out.
        for (const QString* t : {&firstTOD_A, &firstTOD_B, &lastTOD_A, &lastTOD_B})
            if (t->trimmed().isEmpty())
                return QString();
        ClassFormats& f = formats();
        ClassLog& l = log();
        double first = f.Get_TODDiffAsSeconds(firstTOD_A, firstTOD_B, true);
        l.LogDispatcher(ClassLog::DEBUG, src, QStringLiteral("timedifffirst: ") + decimal(first));
        double last = f.Get_TODDiffAsSeconds(lastTOD_A, lastTOD_B, true);
        l.LogDispatcher(ClassLog::DEBUG, src, QStringLiteral("timedifflast: ") + decimal(last));
        // The start tolerance each system may differ by is not drift.
        if (first > StartTolerance) {
            first -= StartTolerance;
            l.LogDispatcher(ClassLog::DEBUG, src,
                            QStringLiteral("timedifffirst without Check_TOD_Diff: ") + decimal(first));
        }
        if (last > StartTolerance) {
            last -= StartTolerance;
            l.LogDispatcher(ClassLog::DEBUG, src,
                            QStringLiteral("timedifflast without Check_TOD_Diff: ") + decimal(last));
        }
        const double drift = f.Get_SecondsDiffAsSeconds(first, last, true);
        l.LogDispatcher(ClassLog::DEBUG, src, QStringLiteral("tdiff: ") + decimal(drift));
        if (drift > StartTolerance)
            return QStringLiteral("Difference of TOD between Timer A and B at start is bigger than ") + Eol
                + tolerance(StartTolerance) + QStringLiteral("s (") + decimal(drift)
                + QStringLiteral("s) between first and last athletes at start for ") + runLabel + Eol
                + QStringLiteral(" and possibly indicates a high drift of one of the timers.");
        return QString();
    });
}

// ---------------------------------------------------------------------------------------------
// Bibs, net and best times, speeds

QString ClassRacesheetCheck::DataCheck_Timing_BIB(const QString& sector, const QString& discipline, qint64 run,
                                                  const QString& bib, const QString& time, const QString& label,
                                                  bool best) const
{
    // Bib and time are judged together, both trimmed. A time without a bib is an error even where
    // the time itself is optional, so that test stands before the optional rules.
    const QString b = bib.trimmed();
    const QString t = time.trimmed();
    if (!t.isEmpty() && b.isEmpty())
        return label;
    // Without a time, an optional entry needs no bib. This returns before the length test, so a
    // bib standing there alone is not examined.
    if (t.isEmpty()
        && ((best && Has_besttime_optional(sector, discipline, run)) || Has_nettimes_optional(sector, discipline, run)
            || (run == 2 && Has_2run(sector, discipline) && Has_2Quali_1Final_Quali2_optional(sector, discipline))))
        return QString();
    // A best time asks for a real bib unless it is optional. A net time asks for one only if
    // timing is needed for the run as well.
    if (best) {
        if (!Has_besttime_optional(sector, discipline, run) && zeroBib(b))
            return label;
    } else if (!Has_nettimes_optional(sector, discipline, run) && zeroBib(b) && Need_timing(sector, discipline, run)) {
        return label;
    }
    // Last, so that it applies to entries which passed the rules above: "10001" has five
    // characters and is reported.
    if (b.size() > 4)
        return label + QStringLiteral(" is too long (maximum length is 4 characters or digits");
    return QString();
}

QString ClassRacesheetCheck::DataCheck_Timing_NetTime(const QString& sector, const QString& discipline, qint64 run,
                                                      const QString& value, bool best, const QString& label) const
{
    const QString v = value.trimmed();
    // The same exemptions as in DataCheck_Timing_BIB; the two lists must stay in step, or a time
    // and its bib would be judged by different rules.
    if (v.isEmpty()
        && ((best && Has_besttime_optional(sector, discipline, run)) || Has_nettimes_optional(sector, discipline, run)
            || (run == 2 && Has_2run(sector, discipline) && Has_2Quali_1Final_Quali2_optional(sector, discipline))))
        return QString();
    // Where there is no best time, the field is ignored whatever it holds. The exception is a
    // value entered where the best time is optional as well: that one goes through the format
    // tests below.
    if (best && Has_no_besttime(sector, discipline, run)
        && !(Has_besttime_optional(sector, discipline, run) && !v.isEmpty()))
        return QString();
    ClassFormats& f = formats();
    // For speed disciplines the field holds a speed and not a time, so this branch has its own
    // tests and returns in every case.
    if (Has_speed(sector, discipline)) {
        const QString kind = best ? QStringLiteral("Best speed ") : QStringLiteral("Speed for ");
        if (v.isEmpty() && Need_timing(sector, discipline, run))
            return kind + label;
        if (!f.CheckSpeedFormat_kKKMMmRegEx(v))
            return kind + label + QStringLiteral(" precision or speed format");
        if (f.CheckZeroSpeed_kKKMM(v))
            return QStringLiteral("Is the entered Best speed ") + v + QStringLiteral(" for ") + label
                + QStringLiteral(" a real speed");
        return QString();
    }
    const QString format = (best ? QStringLiteral("Best time ") : QStringLiteral("Net time for ")) + label
        + QStringLiteral(" precision or time format");
    // A required time left empty is reported like a malformed one.
    if (v.isEmpty() && Need_timing(sector, discipline, run))
        return format;
    // The discipline decides between tenths and hundredths of a second.
    const bool formatOk = Has_times_10th_seconds(sector, discipline) ? f.CheckTimeFormat_HHMMSSZRegEx(v)
                                                                     : f.CheckTimeFormat_HHMMSSZZRegEx(v);
    if (!formatOk)
        return format;
    // One zero test serves both precisions. It runs after the format test, so a malformed value is
    // reported for its form first.
    if (f.CheckZeroTime_HHMMSSZZ(v))
        return QStringLiteral("Is the entered ") + (best ? QStringLiteral("Best time ") : QStringLiteral("Net time "))
            + v + QStringLiteral(" for ") + label + QStringLiteral(" a real time?");
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Clean-up

bool ClassRacesheetCheck::Cleanup_RacesheetValues() const
{
    // Values are kept as they are: the report is written with what the user entered.
    return guarded(*this, "Cleanup_RacesheetValues", false, [&] {
        // The result tells only whether there is a report model: the exception for an empty one
        // ends in the guard, which returns false.
        if (Racesheet.isEmpty())
            throw RuntimeException(QStringLiteral("the report model does not exist"), 0, "NilObjectException");
        return true;
    });
}
