// Rules on optional devices and timing fields, and the runs expected of a race.
#include "CheckerFixture.h"

using OptionalRulesTest = CheckerTest;
using C = ClassRacesheetCheck;

// Sector and discipline are looked up as a pair. Small letters match, but the trailing blank in
// "SXQF " does not, so callers have to pass codes without blanks.
TEST_F(OptionalRulesTest, DeviceRulesListQuestionsIgnoreCaseButNotBlanks)
{
    using Rule = bool (C::*)(const QString&, const QString&) const;
    const struct {
        Rule rule;
        const char* sector;
        const char* discipline;
        bool expected;
    } cases[] = {
        {&C::Has_same_startdevice, "FS", "SXQF", true},
        {&C::Has_same_startdevice, "FS", "SXF", false},
        {&C::Has_same_startdevice, "fs", "sxqf", true},
        {&C::Has_same_startdevice, "FS", "SXQF ", false},
        {&C::Has_same_start_time_first_last, "CC", "PU", true},
        {&C::Has_same_start_time_first_last, "CC", "IN", false},
        {&C::Has_same_start_time_first_last, "NK", "SP", true},
        {&C::Has_single_startdevice, "FS", "DMT", true},
        {&C::Has_single_startdevice, "FS", "MO", false},
        {&C::Has_single_startdevice, "", "DMT", false},
        {&C::Has_timerB_optional, "GS", "PGS", true},
        {&C::Has_timerB_optional, "GS", "GS", false},
        {&C::Has_timerB_optional, "SS", "A", true},
        {&C::Has_timerB_optional, "CC", "IN", false},
        {&C::Has_photofinishB_optional, "CC", "SQ", true},
        {&C::Has_photofinishB_optional, "CC", "SF", false},
        {&C::Has_photofinishB_or_videofinish, "SB", "XT", true},
        {&C::Has_photofinishB_or_videofinish, "AL", "SL", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(((*check).*c.rule)(c.sector, c.discipline), c.expected) << c.sector << " " << c.discipline;
    EXPECT_FALSE(check->DataCheck_Timing_Same_Start_Time_First_Last("CC", "MS", 1, "10:00:00.0", "10:00:00.0"));
    EXPECT_TRUE(reports.isEmpty());
}

// The run number decides together with sector and discipline: for SB and XT only run 4 may lack
// hand timing, while runs 0, 3 and 5 may not.
TEST_F(OptionalRulesTest, HandTimingIsOptionalWhereTheRunHasNone)
{
    const struct {
        const char* sector;
        const char* discipline;
        qint64 run;
        bool expected;
    } cases[] = {
        {"FS", "SXQF", 2, true}, {"FS", "SXQF", 1, false}, {"SB", "XT", 4, true},    {"SB", "SBXQF", 3, true},
        {"SB", "XT", 3, false},  {"SB", "XT", 0, false},   {"SB", "XT", 5, false},   {"AL", "SL", 1, false},
        {"fs", "sxqf", 2, true}, {"FS", "SXQF ", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->Has_hand_timing_optional(c.sector, c.discipline, c.run), c.expected)
            << c.sector << " " << c.discipline << " " << c.run;
    EXPECT_TRUE(reports.isEmpty());
}

// A field may stay open only when it is blank and the race allows it. A filled field is never
// optional, even in FS and SXF, where an empty one is.
TEST_F(OptionalRulesTest, TimingIsOptionalForEmptyFieldsOfOptionalFinals)
{
    const struct {
        const char* value;
        const char* sector;
        const char* discipline;
        // The level matters for CC and SF: timing is required at level 0 and optional at level 2
        // or when no category row is found.
        qint64 level; // race level of the chosen category; -1: no row
        bool expected;
    } cases[] = {
        {"", "FS", "SXF", 0, true},  {"   ", "FS", "SXF", 0, true}, {"10:00:00.00", "FS", "SXF", 0, false},
        {"", "AL", "SL", 0, false},  {"", "TM", "PSQF", 0, true},  {"", "fs", "sxf", 0, true},
        {"", "CC", "SF", 0, false},  {"", "CC", "SF", 2, true},    {"", "CC", "SF", -1, true},
    };
    for (const auto& c : cases) {
        // Sets up the category row from which the race level is read, so it has to run before the
        // rule is asked.
        race(c.sector, c.level);
        EXPECT_EQ(check->Has_Timing_optional(c.value, c.sector, c.discipline), c.expected)
            << '"' << c.value << "\" " << c.sector << " " << c.discipline << " " << c.level;
    }
    EXPECT_TRUE(reports.isEmpty());

    check->Databaseoperation.reset(); // the race level cannot be asked: the failure reaches the caller
    // Unlike the header validators, this method does not turn the failure into a neutral answer,
    // so a caller must be ready for an exception. FS and MO on the next line are settled without
    // the level and therefore still work.
    EXPECT_ANY_THROW(check->Has_Timing_optional("", "CC", "SF"));
    EXPECT_FALSE(check->Has_Timing_optional("", "FS", "MO")); // no question to the database
}

// Several run structures can hold for one race, and a later one replaces an earlier one: AL and SL
// fit both two and three runs and end with three.
TEST_F(OptionalRulesTest, ExpectedRunsTakeTheLastRunStructureThatHolds)
{
    const struct {
        const char* sector;
        const char* category;
        const char* discipline;
        // The order is part of the answer, since lists compare position by position: {2, 1} is not
        // the same as {1, 2}.
        QList<qint64> runs;
    } cases[] = {
        {"", "", "", {1, 2}},
        {"TM", "WC", "CL", {1}},         // one run only
        {"AL", "WC", "DH", {1, 2}},      // one run, a second one optional
        {"CC", "WC", "SF", {1}},         // finals
        {"AL", "WC", "SL", {1, 2, 3}},   // two and three runs: three
        {"FS", "WC", "SXQF", {2, 1}},    // one qualification, one final
        {"FS", "WC", "MO", {3, 1}},      // two qualifications (second optional), one final
        {"SS", "WC", "A", {3, 2, 1}},    // one qualification, two finals
        {"GS", "WC", "SL", {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check->Get_ExpectedRuns(c.sector, c.category, c.discipline), c.runs)
            << c.sector << " " << c.category << " " << c.discipline;
    EXPECT_TRUE(reports.isEmpty());
}
