// Rules on optional devices and timing fields, and the runs a race is expected to hold.
#include "report/ClassRacesheetCheck.h"

#include "report/ValidatorText.h"

using namespace ValidatorText;

// A discipline without any hand timing counts as optional too, so this test comes before the
// lists, whatever the run.
bool ClassRacesheetCheck::Has_hand_timing_optional(const QString& sector, const QString& discipline,
                                                   qint64 run) const
{
    return guarded(*this, "Has_hand_timing_optional", false, [&] {
        // The rule tables hold upper-case codes; asked so, the predicate ignores case as this rule does.
        if (Has_no_hand_timing(sector.toUpper(), discipline.toUpper(), run))
            return true;
        // Runs 1 and 4 share a list, while runs 2 and 3 have their own. A run outside 1 to 4 is
        // not optional, unless the test above has already said so.
        switch (run) {
        case 1:
        case 4: return listHolds(disciplines_handtiming_optional, sector, discipline);
        case 2: return listHolds(disciplines_handtiming_optional_2, sector, discipline);
        case 3: return listHolds(disciplines_handtiming_optional_3, sector, discipline);
        default: return false;
        }
    });
}

// Answers whether an empty time may stay empty. It has no guard, so an exception from the rule
// tables or the race level goes to the caller.
bool ClassRacesheetCheck::Has_Timing_optional(const QString& value, const QString& sector,
                                              const QString& discipline) const
{
    if (!Has_Finals_optional(sector.toUpper(), discipline.toUpper()))
        return false;
    // An entered value needs no excuse, so the answer is false although the discipline allows the
    // field to be empty. Callers must not read false as "required".
    if (!value.trimmed().isEmpty())
        return false;
    // In sector CC the race level decides as well: at level 0 the time is not optional, at any
    // other level it is.
    if (same(sector, QStringLiteral("CC")))
        return raceLevel() != 0; // -1 (no category row) counts as not 0
    return true;
}

bool ClassRacesheetCheck::Has_same_startdevice(const QString& sector, const QString& discipline) const
{
    return guarded(*this, "Has_same_startdevice", false,
                   [&] { return listHolds(disciplines_with_same_startdevice, sector, discipline); });
}

bool ClassRacesheetCheck::Has_same_start_time_first_last(const QString& sector, const QString& discipline) const
{
    return guarded(*this, "Has_same_start_time_first_last", false,
                   [&] { return listHolds(disciplines_same_start_time_first_last, sector, discipline); });
}

bool ClassRacesheetCheck::Has_single_startdevice(const QString& sector, const QString& discipline) const
{
    return guarded(*this, "Has_single_startdevice", false,
                   [&] { return listHolds(disciplines_with_single_startdevice, sector, discipline); });
}

bool ClassRacesheetCheck::Has_different_startdevices_A_B(const QString& sector, const QString& discipline) const
{
    return guarded(*this, "Has_different_startdevices_A_B", false,
                   [&] { return listHolds(disciplines_with_different_startdevices_A_B, sector, discipline); });
}

bool ClassRacesheetCheck::DataCheck_Timing_Same_Start_Time_First_Last(const QString&, const QString&, qint64,
                                                                      const QString&, const QString&) const
{
    return false;
}

// The order within each list is part of the result: where qualification and final rules apply, the
// highest run comes first, as in {2, 1}. Callers must not expect ascending numbers.
QList<qint64> ClassRacesheetCheck::Get_ExpectedRuns(const QString& sector, const QString& category,
                                                    const QString& discipline) const
{
    // The default for a discipline that no rule below names.
    QList<qint64> runs = {1, 2};
    try {
        // Every row is asked; the last that holds decides.
        if (Has_1run_only(sector, discipline))
            runs = {1};
        if (Has_1Quali(sector, discipline))
            runs = {1};
        if (Has_Finals(sector, discipline))
            runs = {1};
        // The one place where the category counts. This rule also overrides a single run set
        // above: if Has_Finals and Has_2run both hold, {1} becomes {1, 2}.
        if (Has_2run(sector, discipline) || Has_2run_optional(sector, category, discipline))
            runs = {1, 2};
        if (Has_1Quali_1Final(sector, discipline))
            runs = {2, 1};
        // Run 2 is left out on purpose of the list, which names runs 3 and 1 alone; the rule
        // below, with two finals, lists all three.
        if (Has_2Quali_1Final(sector, discipline) || Has_2Quali_1Final_Quali2_optional(sector, discipline))
            runs = {3, 1};
        if (Has_1Quali_2Finals(sector, discipline))
            runs = {3, 2, 1};
        if (Has_3run(sector, discipline))
            runs = {1, 2, 3};
        if (Has_4run(sector, discipline))
            runs = {1, 2, 3, 4};
    } catch (const std::exception& e) {
        // The list keeps what was set before the failure. If Has_3run throws after
        // Has_1Quali_1Final held and no later rule did, {2, 1} is returned.
        Errorhandler(e, Tag + QStringLiteral("Get_ExpectedRuns"));
    }
    return runs;
}
