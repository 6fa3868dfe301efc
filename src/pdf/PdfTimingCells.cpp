/*
 * Judges single cells of a timing table: a value is read from the report or passed in, handed with
 * sector, discipline and run to the rule checker or the format checks, and answered with true when
 * it is faulty. Nothing is painted or stored here. Net and best times share one choice of format
 * and differ in when an empty value is excused. The checker, the formats and the report are held
 * by reference and have to outlive the object.
 */
#include "pdf/PdfTimingCells.h"

#include "pdf/PdfSections.h"

using namespace PdfSections;

QString TimingCells::value(const QString& key) const
{
    return text(report_, key);
}

bool TimingCells::systemTimeFaulty(const QString& key, const QString& notUsedKey, qint64 run) const
{
    const QString v = value(key);
    const QString t = v.trimmed();
    // The "not used" flag excuses only a missing time; a time that was entered is still tested
    // below.
    if (!report_.at(notUsedKey).toBool() && t.isEmpty() && checker().Need_timing(sector_, discipline_, run))
        return true;
    return !formats().CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(v) || formats().CheckZeroTime_HHMMSSZZZ(t);
}

bool TimingCells::handTimeFaulty(const QString& key, qint64 run) const
{
    const QString v = value(key);
    const QString t = v.trimmed();
    if (t.isEmpty() && checker().Need_hand_timing(sector_, discipline_, run))
        return true;
    return !formats().CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(v) || formats().CheckZeroTime_HHMMSSZZ(t);
}

bool TimingCells::precisionFaulty(const QString& key, const QString& homologationKey) const
{
    return !checker().Check_Timer_Precision_with_Homologation(value(key), value(homologationKey));
}

bool TimingCells::formatFaulty(const QString& time, bool trimSpeed) const
{
    // Speed is asked first, so a discipline that has both speeds and tenths is judged by the speed
    // format.
    if (checker().Has_speed(sector_, discipline_))
        return !formats().CheckSpeedFormat_kKKMMmRegEx(trimSpeed ? time.trimmed() : time);
    if (checker().Has_times_10th_seconds(sector_, discipline_))
        return !formats().CheckTimeFormat_HHMMSSZRegEx(time);
    return !formats().CheckTimeFormat_HHMMSSZZRegEx(time);
}

bool TimingCells::netTimeFaulty(const QString& time, qint64 run, bool trimSpeed) const
{
    return formatFaulty(time, trimSpeed)
        || (time.trimmed().isEmpty() && !checker().Has_nettimes_optional(sector_, discipline_, run));
}

bool TimingCells::bestTimeFaulty(const QString& time, qint64 run, bool trimSpeed) const
{
    if (time.trimmed().isEmpty() && checker().Need_timing(sector_, discipline_, run)
        && !checker().Has_besttime_optional(sector_, discipline_, run))
        return true;
    return formatFaulty(time, trimSpeed);
}

bool TimingCells::bibFaulty(qint64 run, const QString& bib, const QString& time, const QString& label,
                            bool best) const
{
    return !checker().DataCheck_Timing_BIB(sector_, discipline_, run, bib, time, label, best).isEmpty();
}

bool TimingCells::optionalRun2NotRun() const
{
    // Run 2 can be optional through either of two rules, and only the first depends on the
    // category.
    return !checker().Check_Run_used(sector_, discipline_, 2)
        && (checker().Has_2run_optional(sector_, category_, discipline_)
            || checker().Has_2Quali_1Final_Quali2_optional(sector_, discipline_));
}
