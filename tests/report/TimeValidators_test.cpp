// Time-of-day, bib and net-time validators against the real rule tables and timers of the local
// database with precision "1000", "" and "0"; differences between the systems; clean-up.
#include "CheckerFixture.h"

#include "services/ClassFormats.h"

namespace {

using C = ClassRacesheetCheck;

// Adds three timers to the common fixture, one for each kind of stored precision the time-of-day
// check meets: a number, an empty text and zero. The tests pick one by passing its name as the
// homologation.
class TimeTest : public CheckerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the timers are added to a fixture that is already
        // prepared.
        CheckerTest::SetUp();
        timer("T-PREC", "1000");
        timer("T-EMPTY", "");
        timer("T-ZERO", "0");
    }

    // First athlete, start, System A.
    QString startA(const QString& time, const QString& homologation = QStringLiteral("T-PREC"),
                   const QString& sector = QStringLiteral("AL"), const QString& discipline = QStringLiteral("SL"),
                   qint64 run = 1)
    {
        // The last three texts only word the message. They stay "first" and "run 1" whatever run
        // is passed, so a test for run 2 still has to expect "run 1" in a message.
        return check->DataCheck_Timing_TOD_HHMMSSZZZ(sector, discipline, run, time, homologation, "A", "Start",
                                                     "first", "run 1");
    }
};

// The common middle part of the messages from startA, put together from its system, point, athlete
// and run texts.
const QString D = QStringLiteral("Start TOD system A for first athlete run 1");

} // namespace

// Each time gets one answer: nothing, a format complaint, a question whether a zero time is real,
// or a precision complaint that names the timer.
TEST_F(TimeTest, TimeOfDayFormatZeroAndPrecisionMessages)
{
    const QString format = D + " format or precision";
    // With T-PREC three decimals pass, two are a format fault, and four are well formed but finer
    // than 1/1000th, so they get the precision message. Seven decimals are a format fault. An
    // empty, zero or unknown timer sets no limit, so the same four decimals pass. Blanks around
    // the time are removed before it is judged and quoted.
    const struct {
        const char* time;
        const char* homologation;
        QString expected;
    } cases[] = {
        {" 9:05:07.123 ", "T-PREC", ""},
        {"", "T-PREC", format},
        {"   ", "T-PREC", format},
        {"24:00:00.000", "T-PREC", format},
        {"10:00:00.1234567", "T-PREC", format},
        {"10:00:00.12", "T-PREC", format},
        {"00:00:00.000", "T-PREC", "Is the entered time 00:00:00.000 for " + D + " a real time?"},
        {" 0:00:00.000", "T-PREC", "Is the entered time 0:00:00.000 for " + D + " a real time?"},
        {"00:00.000", "T-PREC", format},
        {"00:00:01.000", "T-PREC", ""},
        {"00:00:00.0004", "T-ZERO", "Is the entered time 00:00:00.0004 for " + D + " a real time?"},
        {"10:00:00.1234", "T-PREC",
         "time precision " + D + " (10:00:00.1234) does not correspond to the precision of Timer A (1/1000th)"},
        {"10:00:00.1234", " T-PREC ", // the homologation is trimmed
         "time precision " + D + " (10:00:00.1234) does not correspond to the precision of Timer A (1/1000th)"},
        {"10:00:00.1234", "T-EMPTY", ""},
        {"10:00:00.1234", "T-ZERO", ""},
        {"10:00:00.1234", "", ""},
        {"10:00:00.1234", "T-UNKNOWN", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startA(c.time, c.homologation), c.expected) << '"' << c.time << "\" " << c.homologation;

    // Here the system text is "A Start" and the athlete text is empty. The words "for ... athlete"
    // then drop out and the last text follows the system directly.
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSSZZZ("AL", "SL", 1, "", "T-PREC", "A Start",
                                                    "Synchronization confirmation", "", "Synchronization time"),
              "Synchronization confirmation TOD system A Start Synchronization time format or precision");
    // Findings about entered times are return values. The reports list stays empty because it is
    // for failures inside the checks themselves.
    EXPECT_TRUE(reports.isEmpty());
}

// An empty time is accepted for two separate reasons, and each is tested with a discipline where
// the other doesn't apply.
TEST_F(TimeTest, EmptyTimesWhereNoTimingIsNeededOrTheSecondQualificationIsOptional)
{
    EXPECT_EQ(startA("", "T-PREC", "FS", "XT"), "");
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("FS", "XT", 1, "", "Synchronization time"), "");
    EXPECT_TRUE(check->DataCheck_Timing_TOD_Hand_HHMMSSZZ("FS", "XT", 1, ""));

    // FS MO: two qualifications and a final, the second optional; timing and hand timing needed.
    race("FS", 1);
    // These preconditions make sure that run 2 passes because the qualification is optional, not
    // because FS MO needs no timing at all. ASSERT ends the test if they don't hold, since the
    // answers below would then prove nothing.
    ASSERT_TRUE(check->Need_timing("FS", "MO", 2));
    ASSERT_TRUE(check->Need_hand_timing("FS", "MO", 2));
    EXPECT_EQ(startA("", "T-PREC", "FS", "MO", 2), "");
    // The first qualification isn't optional, so the same empty time is a fault in run 1.
    EXPECT_EQ(startA("", "T-PREC", "FS", "MO", 1), D + " format or precision");
    EXPECT_TRUE(check->DataCheck_Timing_TOD_Hand_HHMMSSZZ("FS", "MO", 2, " "));
    // A first bib marks the second qualification as used. From then on its times are required, and
    // the blank hand time that passed a moment ago is refused.
    check->Racesheet.insert("Firstbib_2", "17");
    EXPECT_FALSE(check->DataCheck_Timing_TOD_Hand_HHMMSSZZ("FS", "MO", 2, " "));
    EXPECT_TRUE(reports.isEmpty());
}

// Covers three validators that differ in how they answer: a Boolean for hand times, the bare label
// for synchronization times, and the label followed by "format" for synchronization times taken by
// hand.
TEST_F(TimeTest, HandAndSynchronisationTimes)
{
    ASSERT_TRUE(check->Need_hand_timing("AL", "SL", 1));
    // Hand times need at least two decimals: .12 and .123456 pass, .1 does not. The answer is only
    // yes or no, so a zero time is refused like a malformed one instead of raising a question.
    const struct {
        const char* time;
        bool expected;
    } hand[] = {{" 10:00:00.12 ", true}, {"10:00:00.123456", true}, {"10:00", false},
                {"00:00:00.00", false},  {"10:00:00.1", false},      {"", false}};
    for (const auto& c : hand)
        EXPECT_EQ(check->DataCheck_Timing_TOD_Hand_HHMMSSZZ("AL", "SL", 1, c.time), c.expected) << c.time;

    const QString label = QStringLiteral("Synchronization time");
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("AL", "SL", 1, "", label), label);
    // This format has whole seconds only, so a decimal is a fault even though the time itself is
    // plausible.
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("AL", "SL", 1, "10:00:00.5", label), label);
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("AL", "SL", 1, " 00:00:00 ", label),
              "Is the entered time 00:00:00 for Synchronization time a real time?");
    // The hour may have one digit.
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("AL", "SL", 1, "9:59:00", label), "");

    const QString handLabel = QStringLiteral("Synchronization time hand");
    EXPECT_EQ(check->DataCheck_Timing_TOD_Hand_HHMMSS("AL", "SL", 1, "", handLabel), "Synchronization time hand format");
    EXPECT_EQ(check->DataCheck_Timing_TOD_Hand_HHMMSS("AL", "SL", 1, "10:00:00.5", handLabel),
              "Synchronization time hand format");
    EXPECT_EQ(check->DataCheck_Timing_TOD_Hand_HHMMSS("AL", "SL", 1, "00:00:00", handLabel),
              "Is the entered time 00:00:00 for Synchronization time hand a real time?");
    // FS XT needs no timing, so the empty time that was a format fault for AL SL is accepted.
    EXPECT_EQ(check->DataCheck_Timing_TOD_Hand_HHMMSS("FS", "XT", 1, "", handLabel), "");
    EXPECT_TRUE(reports.isEmpty());
}

// The report is filled step by step, so the order of the inserts matters: each expectation depends
// on the entries made before it.
TEST_F(TimeTest, RunInUseReadsTheFirstTimesAndBibOfTheRun)
{
    EXPECT_FALSE(check->Check_Run_used("AL", "SL", 1));
    // A value of blanks counts as empty, so the run stays unused.
    check->Racesheet.insert("Firststarttime_A_1", "   ");
    EXPECT_FALSE(check->Check_Run_used("AL", "SL", 1));
    // One filled value is enough, and it may come from System B while System A is still blank.
    check->Racesheet.insert("Firststarttime_B_1", "10:00:00.000");
    EXPECT_TRUE(check->Check_Run_used("AL", "SL", 1));
    check->Racesheet.insert("Firstbib_3", "5");
    EXPECT_TRUE(check->Check_Run_used("AL", "SL", 3));  // three runs
    EXPECT_FALSE(check->Check_Run_used("AL", "DH", 3)); // no third run
    check->Racesheet.insert("Firstbib_4", "5");
    EXPECT_TRUE(check->Check_Run_used("AL", "DH", 4));  // run 4 only looks at the keys
    check->Racesheet.remove("Firstbib_4");
    EXPECT_FALSE(check->Check_Run_used("AL", "SL", 4)); // a missing key counts as empty
    EXPECT_TRUE(reports.isEmpty());
}

// Provokes failures by emptying the report and then taking away the Formats object. Some checks
// catch the failure, report it and return a neutral answer; others let the exception through to
// the caller.
TEST_F(TimeTest, TimeOfDayFailuresGiveTheirNeutralTextOrReachTheCaller)
{
    // An entirely empty report is a failure that gets reported, whereas a single missing key in a
    // filled one simply counts as empty. The answer is false in both cases, so only the reports
    // list tells them apart.
    check->Racesheet.clear();
    EXPECT_FALSE(check->Check_Run_used("AL", "SL", 1));
    check->Formats.reset();
    EXPECT_EQ(startA("10:00:00.123"), "error in TOD check");
    EXPECT_EQ(check->DataCheck_Timing_TOD_HHMMSS("AL", "SL", 1, "10:00:00", "Synchronization time"),
              "error in TOD check");
    // The names come in the order of the calls. Taking the reports also empties the list, which
    // the last check of this test relies on.
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Check_Run_used",
                                          "ClassRacesheetCheck.DataCheck_Timing_TOD_HHMMSSZZZ",
                                          "ClassRacesheetCheck.DataCheck_Timing_TOD_HHMMSS"}));
    // These three validators don't turn the failure into a result and don't report it, so a caller
    // has to handle the exception.
    EXPECT_ANY_THROW(check->DataCheck_Timing_TOD_Hand_HHMMSSZZ("AL", "SL", 1, "10:00:00.12"));
    EXPECT_ANY_THROW(check->DataCheck_Timing_TOD_Hand_HHMMSS("AL", "SL", 1, "10:00:00", "x"));
    EXPECT_ANY_THROW(check->DataCheck_Timing_NetTime("AL", "SL", 1, "1:02.34", false, "x"));
    EXPECT_TRUE(reports.isEmpty());
}

// Whether a missing bib is a fault depends on the race and on the time beside it, so each row
// gives both, along with the choice between net and best time.
TEST_F(TimeTest, BibsAreJudgedWithTheTimeOfTheSameAthlete)
{
    const QString label = QStringLiteral("BIB of the first athlete run 1");
    const QString tooLong = label + " is too long (maximum length is 4 characters or digits";
    // The length is counted after trimming and checked before the zero test: 0000 has four
    // characters and counts as missing, while 00000 is too long. Letters are allowed, so ABCD
    // passes. Where the time is optional and empty, an empty or zero bib passes too.
    const struct {
        const char* sector;
        const char* discipline;
        qint64 run;
        const char* bib;
        const char* time;
        bool best;
        QString expected;
    } cases[] = {
        {"AL", "SL", 1, "", "1:02.34", false, label},
        {"AL", "SL", 1, " 12 ", "1:02.34", false, ""},
        {"AL", "SL", 1, "0000", "1:02.34", false, label},
        {"AL", "SL", 1, "00000", "1:02.34", false, tooLong},
        {"AL", "SL", 1, "ABCD", "1:02.34", false, ""},
        {"AL", "SL", 1, "ABCDE", "1:02.34", false, tooLong},
        {"AL", "SL", 1, "0", "1:02.34", true, label}, // best time not optional: no timing question
        {"AL", "SL", 1, "", "", false, label},         // required, nothing entered
        {"AL", "PGS", 1, "", "", false, ""},           // net times optional
        {"SB", "PRT", 1, "0", "", true, ""},           // best time optional
        {"FS", "MO", 2, "", "", false, ""},            // optional second qualification
        {"FS", "MO", 1, "", "", false, label},
    };
    race("FS", 1);
    for (const auto& c : cases)
        EXPECT_EQ(check->DataCheck_Timing_BIB(c.sector, c.discipline, c.run, c.bib, c.time, label, c.best), c.expected)
            << c.sector << c.discipline << c.run << " '" << c.bib << "' '" << c.time << "' " << c.best;
    EXPECT_TRUE(reports.isEmpty());
}

// One validator serves net times, best times and speeds. The sector and discipline choose the
// format, the best flag chooses the rule for empty values, and the label ends up in the message.
TEST_F(TimeTest, NetTimesBestTimesAndSpeeds)
{
    const QString label = QStringLiteral("first athlete run 1");
    const QString netFormat = QStringLiteral("Net time for first athlete run 1 precision or time format");
    const QString bestFormat = QStringLiteral("Best time first athlete run 1 precision or time format");
    // The number of decimals depends on the discipline: 1:02.34 is right for AL SL but a fault for
    // CC IN, which takes 1:02:03.4. A zero in the two-decimal format raises a question, while 0.0
    // for CC IN passes. An optional value may be left empty, but once something is entered its
    // format is still checked.
    const struct {
        const char* sector;
        const char* discipline;
        qint64 run;
        const char* value;
        bool best;
        QString expected;
    } cases[] = {
        // Two decimals.
        {"AL", "SL", 1, " 1:02.34 ", false, ""},
        {"AL", "SL", 1, "1:02.3", false, netFormat},
        {"AL", "SL", 1, "0.00", false, "Is the entered Net time 0.00 for first athlete run 1 a real time?"},
        {"AL", "SL", 1, "00:00.00", true, "Is the entered Best time 00:00.00 for first athlete run 1 a real time?"},
        // A required time left empty is reported in the words of a malformed one.
        {"AL", "SL", 1, "", false, netFormat},
        {"AL", "SL", 1, "  ", true, bestFormat},
        // One decimal.
        {"CC", "IN", 1, "1:02.34", false, netFormat},
        {"CC", "IN", 1, "1:02:03.4", false, ""},
        {"CC", "IN", 1, "0.0", false, ""},
        // Optional or absent.
        {"AL", "PGS", 1, "", false, ""},
        {"AL", "PGS", 1, "", true, ""},
        {"AL", "PGS", 1, "1:02.3", true, bestFormat}, // no best time, yet a value is still judged
        {"FS", "XT", 1, "", false, ""},
        {"FS", "MO", 2, "", false, ""},
        {"SB", "PRT", 1, "", true, ""},
        // Speeds.
        {"SS", "A", 1, "", false, "Speed for first athlete run 1"},
        {"SS", "A", 1, "", true, "Best speed first athlete run 1"},
        {"SS", "A", 1, "123.45", false, ""},
        {"SS", "A", 1, "0.00", false, "Speed for first athlete run 1 precision or speed format"},
        {"SS", "A", 1, "00.00", false, "Is the entered Best speed 00.00 for first athlete run 1 a real speed"},
        {"SS", "A", 1, "000.00", true, "Is the entered Best speed 000.00 for first athlete run 1 a real speed"},
    };
    race("FS", 1);
    for (const auto& c : cases)
        EXPECT_EQ(check->DataCheck_Timing_NetTime(c.sector, c.discipline, c.run, c.value, c.best, label), c.expected)
            << c.sector << c.discipline << c.run << " '" << c.value << "' " << c.best;
    EXPECT_TRUE(reports.isEmpty());
}

// The two systems should record nearly the same moment. The tolerance is 0.03s at the start and
// 0.05s at the finish, and only a larger difference gives a message.
TEST_F(TimeTest, DifferencesBetweenSystemAAndBAtStartAndFinish)
{
    const QString start031 = QStringLiteral(
        "Difference of TOD between Timer A and B at start is bigger than \n0.03s (0.031s) for first athlete run 1\n"
        " and possibly indicates either a setup issue or an issue of entered times.");
    // 0.131 less 0.100 is 0.031, just over the limit. The next line swaps the systems and expects
    // the same text, so the sign of the difference plays no part.
    EXPECT_EQ(check->Check_TOD_Diffs_Start("10:00:00.100", "10:00:00.131", "start", "first", "run 1"), start031);
    EXPECT_EQ(check->Check_TOD_Diffs_Start("10:00:00.131", "10:00:00.100", "start", "first", "run 1"), start031);
    // A difference of exactly 0.030 is still within the tolerance. Rounding noise in the
    // subtraction must not push it over.
    EXPECT_EQ(check->Check_TOD_Diffs_Start("10:00:00.100", "10:00:00.130", "start", "first", "run 1"), "");
    EXPECT_EQ(check->Check_TOD_Diffs_Start("10:00:00.100", "10:00:00.100", "start", "first", "run 1"), "");
    // With one time blank there is nothing to compare, so the answer is empty. A missing time is
    // left to the time-of-day validators.
    EXPECT_EQ(check->Check_TOD_Diffs_Start("  ", "10:00:00.500", "start", "first", "run 1"), "");
    // Both times are read as belonging to the same day: 86399.990 less 0.010 gives 86399.98
    // seconds, although the clocks are 0.020 apart across midnight.
    EXPECT_TRUE(check->Check_TOD_Diffs_Start("23:59:59.990", "00:00:00.010", "start", "last", "run 2")
                    .contains("0.03s (86399.98s) for last athlete run 2"));

    const QString finish051 = QStringLiteral(
        "Difference of TOD between Timer A and B at finish is bigger than \n0.05s (0.051s) for run 1 athlete first\n"
        " and possibly indicates either a setup issue or an issue of entered times.");
    // The last two arguments are placed before and after the word "athlete". The start calls pass
    // athlete then run, these pass run then athlete, which gives "run 1 athlete first" in the
    // text.
    EXPECT_EQ(check->Check_TOD_Diffs_Finish("10:00:00.000", "10:00:00.051", "finish", "run 1", "first"), finish051);
    EXPECT_EQ(check->Check_TOD_Diffs_Finish("10:00:00.051", "10:00:00.000", "finish", "run 1", "first"), finish051);
    EXPECT_EQ(check->Check_TOD_Diffs_Finish("10:00:00.000", "10:00:00.050", "finish", "run 1", "first"), "");
    EXPECT_EQ(check->Check_TOD_Diffs_Finish("10:00:00.000", "", "finish", "run 1", "first"), "");
    EXPECT_TRUE(reports.isEmpty());
}

// Drift compares the difference between the systems at the first athlete with that at the last. In
// the first case 0.064 less the tolerance of 0.03 leaves 0.034, the first difference is 0, and
// 0.034 is over the limit of 0.03. With 0.060 the result is exactly 0.030, which passes.
TEST_F(TimeTest, DriftTakesTheStartToleranceOffEachDifference)
{
    // Differences at the first and at the last athlete, in milliseconds of System B after A.
    const struct {
        const char* firstB;
        const char* lastB;
        QString expected;
    } cases[] = {
        {"10:00:00.000", "10:05:00.064",
         "Difference of TOD between Timer A and B at start is bigger than \n0.03s (0.034s) between first and last "
         "athletes at start for run 1\n and possibly indicates a high drift of one of the timers."},
        {"10:00:00.010", "10:05:00.050", ""}, // 0.050 becomes 0.020: drift 0.010
        {"10:00:00.000", "10:05:00.060", ""}, // drift exactly 0.03
        {"10:00:00.030", "10:05:00.000", ""}, // 0.030 is not reduced
        {"10:00:00.020", "10:04:59.980", ""}, // sizes only
        {"10:00:00.020", " ", ""},
    };
    // System A is fixed at 10:00:00.000 and 10:05:00.000, so each row needs only the two System B
    // times. In the row with +0.020 and -0.020 both sizes are equal and the drift is 0; signed
    // values would have given 0.040.
    for (const auto& c : cases)
        EXPECT_EQ(check->Check_TOD_Drift("10:00:00.000", c.firstB, "10:05:00.000", c.lastB, "run 1"), c.expected)
            << c.firstB << " " << c.lastB;
    EXPECT_TRUE(reports.isEmpty());

    // Without the Formats object these three checks report the failure and answer with an empty
    // text. That is the same answer as for times that agree, so only the reports show that nothing
    // was compared.
    check->Formats.reset();
    EXPECT_EQ(check->Check_TOD_Drift("10:00:00.000", "10:00:00.000", "10:05:00.000", "10:05:00.064", "run 1"), "");
    EXPECT_EQ(check->Check_TOD_Diffs_Start("10:00:00.100", "10:00:00.200", "start", "first", "run 1"), "");
    EXPECT_EQ(check->Check_TOD_Diffs_Finish("10:00:00.100", "10:00:00.200", "finish", "run 1", "first"), "");
    EXPECT_EQ(takeReports(), (QStringList{"ClassRacesheetCheck.Check_TOD_Drift", "ClassRacesheetCheck.Check_TOD_Diffs_Start",
                                          "ClassRacesheetCheck.Check_TOD_Diffs_Finish"}));
}

// The values contain line breaks, both kinds of quotes, outer blanks, a non-ASCII letter and a
// list, all of which a clean-up might be expected to alter.
TEST_F(TimeTest, CleanupLeavesTheReportAsEntered)
{
    check->Racesheet.insert("Comment_1", "first line\r\nsecond 'quoted' \"line\"\n");
    check->Racesheet.insert("Location", "  Kitzb\u00FChel  ");
    check->Racesheet.insert("Runs_used", QVariantList{1, 2});
    // A copy taken before the call is what the report is compared with afterwards.
    const OrderedMap before = check->Racesheet;
    EXPECT_TRUE(check->Cleanup_RacesheetValues());
    EXPECT_EQ(check->Racesheet, before);
    // The types are checked as well as the values, since a flag or run number turned into text
    // could still look the same when printed.
    EXPECT_EQ(check->Racesheet.at("A_Timer_notused").typeId(), QMetaType::Bool);
    EXPECT_EQ(check->Racesheet.at("Runs").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(reports.isEmpty());

    // As with Check_Run_used, an empty report counts as a failure: the answer is false and one
    // report is left.
    check->Racesheet.clear();
    EXPECT_FALSE(check->Cleanup_RacesheetValues());
    EXPECT_EQ(takeReports(), QStringList{"ClassRacesheetCheck.Cleanup_RacesheetValues"});
}
