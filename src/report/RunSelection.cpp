/*
 * Turns a race's sector, category and competition into the settings of the run selector in two
 * steps. RunStructureOf collects the checker's answers as flags, and RunSelectionFor derives the
 * rows from them and then the default row and move limit from the row count alone.
 */
#include "report/RunSelection.h"

#include "report/ClassRacesheetCheck.h"

RunSelection RunSelectionFor(const RunStructure& race)
{
    RunSelection s;
    s.entries = RunSelectorEntries(race);
    // Only the lists that start with "1 run" offer a choice; they begin "1 run", "2 runs".
    const qsizetype rows = s.entries.size();
    // Two rows give default row 1 and limit 2, four rows give 1 and 3, one row gives 0 and 0. An
    // empty list also gives 0, so check entries before using defaultRow as an index.
    s.defaultRow = rows > 1 ? 1 : 0;
    s.moveLimit = rows == 2 ? 2 : rows > 2 ? 3 : 0;
    return s;
}

RunStructure RunStructureOf(const ClassRacesheetCheck& check, const QString& sector, const QString& category,
                            const QString& competition)
{
    RunStructure r;
    r.Has_1run_only = check.Has_1run_only(sector, competition);
    r.Has_1Quali = check.Has_1Quali(sector, competition);
    r.Has_Finals = check.Has_Finals(sector, competition);
    r.Has_2run = check.Has_2run(sector, competition);
    // The negated flag must already be set, so this line has to stay below the Has_2run
    // assignment; the two flags are then never both true.
    r.Has_2run_optional = !r.Has_2run && check.Has_2run_optional(sector, category, competition);
    r.Has_1Quali_1Final = check.Has_1Quali_1Final(sector, competition);
    r.Has_2Quali_1Final = check.Has_2Quali_1Final(sector, competition);
    r.Has_2Quali_1Final_Quali2_optional =
        !r.Has_2Quali_1Final && check.Has_2Quali_1Final_Quali2_optional(sector, competition);
    r.Has_1Quali_2Finals = check.Has_1Quali_2Finals(sector, competition);
    r.Has_3run = check.Has_3run(sector, competition);
    r.Has_4run = check.Has_4run(sector, competition);
    return r;
}
