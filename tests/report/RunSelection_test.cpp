// The run selector's configuration from the checker's own rules: rows, default row, move limit.
#include "report/ClassRacesheetCheck.h"
#include "report/RunSelection.h"

#include <gtest/gtest.h>

// Goes from the checker's tables through RunStructureOf to RunSelectionFor. In these cases a
// selection with one row starts on that row with move limit 0, and one with several rows starts on
// the second.
TEST(RunSelection, RowsDefaultRowAndMoveLimitPerRace)
{
    const ClassRacesheetCheck check;
    struct Case {
        const char* sector;
        const char* category;
        const char* competition;
        const char* rows; // the default row marked with '*'
        qint64 moveLimit;
    };
    const Case cases[] = {
        {"AL", "", "", "*1:1 run", 0}, // no event chosen
        {"", "", "SL", "*1:1 run", 0},
        {"CC", "", "IN", "*1:1 run", 0},
        {"AL", "", "GS", "1:1 run|*2:2 runs", 2},
        {"AL", "", "DH", "1:1 run|*2:2 runs", 2}, // one run, a second one optional
        {"MA", "", "GS", "1:1 run|*2:2 runs", 2},
        {"AL", "", "SL", "1:1 run|*2:2 runs|3:3 runs", 3},
        {"AL", "FQUA", "SL", "1:1 run|*2:2 runs|3:3 runs", 3},
        {"GS", "", "SL", "1:1 run|*2:2 runs|3:3 runs|4:4 runs", 3}, // no item names run 4
        {"CC", "", "SQ", "*1:Qualification", 0},
        {"CC", "", "SF", "*1:Finals", 0},
        {"AL", "", "PAR", "*1:Finals", 0},
        {"FS", "", "SXQF", "*2:Qualification + Final", 0},
        {"FS", "", "MO", "*3:Qualifications + Finals", 0},
        {"SB", "", "PGS", "*3:Qualifications + Finals", 0},
        {"SS", "", "A", "*3:Qualification + Finals", 0},
        {"TM", "", "TSP", "*3:Qualification + Finals", 0},
        {"AL", "", "PARQ", "1:1 run|*2:2 runs", 2},
    };
    for (const auto& k : cases) {
        const RunSelection s = RunSelectionFor(RunStructureOf(check, k.sector, k.category, k.competition));
        QStringList rows;
        // Turns the selection into one string, with the star in front of the row whose index is
        // defaultRow. Two rows with defaultRow 1 give "1:1 run|*2:2 runs". The tag is separate
        // from the index: FS MO has its only row at index 0 with tag 3.
        for (int i = 0; i < s.entries.size(); ++i)
            rows << QString(i == s.defaultRow ? "*" : "") + s.entries[i].tag + ":" + s.entries[i].label;
        EXPECT_EQ(rows.join('|'), k.rows) << k.sector << " " << k.category << " " << k.competition;
        // The limit need not equal the number of rows: GS SL offers four rows but stops at 3.
        EXPECT_EQ(s.moveLimit, k.moveLimit) << k.sector << " " << k.competition;
    }
}
