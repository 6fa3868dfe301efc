/*
 * Checks which entries the run selector offers for a race. structureOf fills a RunStructure from
 * the checker's tables, RunSelectorEntries turns those flags into tag and label pairs, and
 * entriesText flattens the pairs for comparison. One test goes this whole way for sector and
 * discipline codes; the other sets flags by hand to show which one wins when several apply.
 */
#include "report/ClassRacesheetCheck.h"
#include "report/RunSelector.h"

#include <gtest/gtest.h>

namespace {

// The run structure of a race read from the checker's tables, as the run-structure rules define it.
RunStructure structureOf(const ClassRacesheetCheck& c, const QString& sector, const QString& category,
                         const QString& discipline)
{
    RunStructure r;
    r.Has_1run_only = c.disciplines_run1.holds(sector, discipline);
    r.Has_1Quali = c.disciplines_with_1_quali.holds(sector, discipline);
    r.Has_Finals = c.disciplines_with_finals.holds(sector, discipline);
    // Two runs are the fallback, not a table of their own: both codes are given and none of the
    // three flags above is set. The unknown pair XX YY therefore gets two runs, while an empty
    // sector or discipline doesn't. The three flags have to be filled first.
    r.Has_2run = !sector.isEmpty() && !discipline.isEmpty() && !r.Has_1run_only && !r.Has_1Quali
                 && !r.Has_Finals;
    // The category matters only for AL SL; the optional second run otherwise comes from the table.
    // AL SL offers three runs in the cases below with and without FQUA, so the entries look the
    // same either way.
    r.Has_2run_optional = (sector == "AL" && (category == "FQUA" || category == "WQUA") && discipline == "SL")
                          || c.disciplines_run2_optional.holds(sector, discipline);
    r.Has_1Quali_1Final = c.disciplines_with_1_quali_1_final.holds(sector, discipline);
    r.Has_2Quali_1Final = c.disciplines_with_2_quali_1_final.holds(sector, discipline);
    r.Has_2Quali_1Final_Quali2_optional =
        c.disciplines_with_2_quali_1_final_quali_2_optional.holds(sector, discipline);
    r.Has_1Quali_2Finals = c.disciplines_with_1_quali_2_finals.holds(sector, discipline);
    r.Has_3run = c.disciplines_run3.holds(sector, discipline);
    r.Has_4run = c.disciplines_run4.holds(sector, discipline);
    return r;
}

QString entriesText(const QList<RunSelectorEntry>& entries)
{
    QStringList parts;
    for (const auto& e : entries)
        parts << e.tag + ":" + e.label;
    return parts.join('|');
}

} // namespace

TEST(RunSelector, EntriesPerDiscipline)
{
    const ClassRacesheetCheck c;
    struct Case {
        const char* sector;
        const char* category;
        const char* discipline;
        const char* entries;
    };
    // The tag doesn't count the entries: a single entry can carry tag 2 or 3, as FS SXQF and FS MO
    // do. The same code can also differ by sector: PSLQ is one qualification in AL but two runs in
    // SB.
    const Case cases[] = {
        {"", "", "", "1:1 run"},
        {"AL", "", "GS", "1:1 run|2:2 runs"},
        {"AL", "", "DH", "1:1 run|2:2 runs"},
        {"MA", "", "SG", "1:1 run|2:2 runs"},
        {"CC", "", "IN", "1:1 run"},
        {"NK", "", "GU", "1:1 run"},
        {"TM", "", "CL", "1:1 run"},
        {"AL", "", "SL", "1:1 run|2:2 runs|3:3 runs"},
        {"AL", "FQUA", "SL", "1:1 run|2:2 runs|3:3 runs"},
        {"GS", "", "SL", "1:1 run|2:2 runs|3:3 runs|4:4 runs"},
        {"CC", "", "SF", "1:Finals"},
        {"CC", "", "TS", "1:Finals"},
        {"CC", "", "SQ", "1:Qualification"},
        {"CC", "", "TSPQ", "1:Qualification"},
        {"AL", "", "PSLQ", "1:Qualification"},
        {"AL", "", "PAR", "1:Finals"},
        {"FS", "", "SXQF", "2:Qualification + Final"},
        {"TM", "", "PSQF", "2:Qualification + Final"},
        {"FS", "", "MO", "3:Qualifications + Finals"},
        {"SB", "", "SBXQF", "3:Qualifications + Finals"},
        {"SB", "", "PGS", "3:Qualifications + Finals"},
        {"SS", "", "A", "3:Qualification + Finals"},
        {"TM", "", "TSP", "3:Qualification + Finals"},
        {"AL", "", "PARQ", "1:1 run|2:2 runs"},
        {"SB", "", "PSLQ", "1:1 run|2:2 runs"},
        {"SB", "", "PGSQ", "1:1 run|2:2 runs"},
        {"FS", "", "DM", "1:1 run|2:2 runs"},
        {"XX", "", "YY", "1:1 run|2:2 runs"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(entriesText(RunSelectorEntries(structureOf(c, k.sector, k.category, k.discipline))),
                  QString::fromLatin1(k.entries))
            << k.sector << " " << k.discipline;
}

TEST(RunSelector, LaterStepReplacesEarlierOnes)
{
    // The same structure is used throughout and no flag is cleared, so each expectation shows the
    // newest flag winning over those set before it.
    RunStructure r;
    r.Has_1run_only = r.Has_Finals = true;
    EXPECT_EQ(entriesText(RunSelectorEntries(r)), "1:Finals");
    r.Has_2Quali_1Final_Quali2_optional = true; // the second condition of its step counts alone
    EXPECT_EQ(entriesText(RunSelectorEntries(r)), "3:Qualifications + Finals");
    r.Has_4run = true;
    // Has_4run replaces the single combined entry with four, although the final and qualification
    // flags are still set.
    EXPECT_EQ(RunSelectorEntries(r).size(), 4);
    // With no flag set there is still one entry, so the selector isn't left empty.
    EXPECT_EQ(entriesText(RunSelectorEntries(RunStructure{})), "1:1 run");
}
