// Rule predicates of the start-device rows against the real rule tables.
#include "report/ClassRacesheetCheck.h"

#include <gtest/gtest.h>

namespace {

// Checks yes-or-no rules that depend only on the sector and discipline passed in. A
// default-constructed checker is enough for them, so these tests do without the database fixture.
// Values are compared as passed: a blank beside the sector, as in " FS" or "AL ", makes the answer
// false. Sector and discipline count as a pair, so SXQF needs different start devices in FS but
// not in SB.
TEST(DevicePredicates, AnswerFromTheirTablesForTheCodesAsPassed)
{
    const ClassRacesheetCheck check;
    struct Case {
        const char* sector;
        const char* discipline;
        bool different; // Has_different_startdevices_A_B
        bool single;    // Has_single_startdevice
    } cases[] = {
        {"FS", "SXQF", true, false},  {"SB", "SBXQF", true, false}, {"FS", "SBXQF", false, false},
        {"SB", "SXQF", false, false}, {"AL", "SXQF", false, false}, {"", "SXQF", false, false},
        {"FS", "DM", false, true},    {"FS", "DMT", false, true},   {"FS", "MO", false, false},
        {" FS", "SXQF", false, false}, {"FS", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check.Has_different_startdevices_A_B(c.sector, c.discipline), c.different)
            << c.sector << " " << c.discipline;
        EXPECT_EQ(check.Has_single_startdevice(c.sector, c.discipline), c.single) << c.sector << " " << c.discipline;
    }
}

// AL, FS and SB expect both start cells and a start door, NK, TM and SS only cells, the other rows
// neither. The quotes in the failure text make a stray blank in the sector visible.
TEST(DevicePredicates, StartCellsAndStartDoorBySector)
{
    const ClassRacesheetCheck check;
    struct Case {
        const char* sector;
        bool cells;
        bool door;
    } cases[] = {
        {"AL", true, true},   {"FS", true, true},   {"SB", true, true},   {"NK", true, false},
        {"TM", true, false},  {"SS", true, false},  {"CC", false, false}, {"MA", false, false},
        {"GS", false, false}, {"", false, false},   {" AL", false, false}, {"AL ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check.Has_startcells(c.sector), c.cells) << '"' << c.sector << '"';
        EXPECT_EQ(check.Has_startdoor(c.sector), c.door) << '"' << c.sector << '"';
    }
}

} // namespace
