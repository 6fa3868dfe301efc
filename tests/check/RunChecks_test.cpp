// The four run checks on their own: gates, copy, runs in use, captions, messages, the door.
#include "CheckFixture.h"
#include "report/ReportSession.h"

#include "check/PageChecks.h"

namespace {

using RunFn = qint64 (*)(CheckContext&);
// Indexed by run number minus one, as the tests count runs from 1.
const RunFn kRuns[] = {PageChecks::Check_Data_Timing1_run1, PageChecks::Check_Data_Timing1_run2,
                       PageChecks::Check_Data_Timing1_run3, PageChecks::Check_Data_Timing1_run4};

// QString::arg replaces the lowest-numbered marker present. A text holding only %2 would thus get
// the run number in place of the caption, so captions are put in with replace() instead.
QString named(const char* pattern, int run) { return QString::fromLatin1(pattern).arg(run); }

// Every field of a run as an official might mistype it.
void spoil(MemoryForm& f, int run)
{
    // The hour 25 makes the time invalid, and the blanks around it let a test see that even a
    // refused value is stored trimmed, as "25:00".
    for (const char* t : {"txt_startTOD_first%1_A", "txt_startTOD_last%1_A", "txt_finishTOD_first%1_A",
                          "txt_finishTOD_last%1_A", "txt_startTOD_first%1_B", "txt_startTOD_last%1_B",
                          "txt_finishTOD_first%1_B", "txt_finishTOD_last%1_B", "txt_startTOD_first%1_hand",
                          "txt_finishTOD_first%1_hand", "txt_startTOD_last%1_hand", "txt_finishTOD_last%1_hand"})
        f.setText(named(t, run), " 25:00 ");
    // Five characters, one more than the four that the messages allow for a bib.
    for (const char* b : {"txt_finish_first%1_BIB", "txt_finish_last%1_BIB", "txt_bestBIB%1"})
        f.setText(named(b, run), "12345");
    for (const char* n : {"txt_finish_first%1_net", "txt_finish_last%1_net", "txt_besttime%1"})
        f.setText(named(n, run), "1:2");
}

// The messages for a spoilt run, by control; %1 is the run number, %2 the caption.
const std::pair<const char*, const char*> kSystemA[] = {
    {"txt_startTOD_first%1_A", "Start TOD system A for first athlete %2 format or precision"},
    {"txt_startTOD_last%1_A", "Start TOD system A for last athlete %2 format or precision"},
    {"txt_finishTOD_first%1_A", "Finish TOD system A for first athlete %2 format or precision"},
    {"txt_finishTOD_last%1_A", "Finish TOD system A for last athlete %2 format or precision"},
    {"txt_startTOD_first%1_hand", "Precision or format of hand time finish start for first athlete %2"},
    {"txt_finishTOD_first%1_hand", "Precision or format of hand time finish finish for first athlete %2"},
    {"txt_startTOD_last%1_hand", "Precision or format of hand time finish start for last athlete %2"},
    {"txt_finishTOD_last%1_hand", "Precision or format of hand time finish finish for last athlete %2"},
    {"txt_finish_first%1_BIB", "BIB of the first athlete %2 is too long (maximum length is 4 characters or digits"},
    {"txt_finish_last%1_BIB", "BIB of the last athlete %2 is too long (maximum length is 4 characters or digits"},
    {"txt_finish_first%1_net", "Net time for first athlete %2 precision or time format"},
    {"txt_finish_last%1_net", "Net time for last athlete %2 precision or time format"},
    {"txt_bestBIB%1", "BIB of the best athlete %2 is too long (maximum length is 4 characters or digits"},
};
// Only these four findings depend on System B. Hand times, bibs, net times and the best time are
// judged together with System A, which is why they stand in the table above or, for the best time,
// in the list below.
const std::pair<const char*, const char*> kSystemB[] = {
    {"txt_startTOD_first%1_B", "Start TOD system B for first athlete %2 format or precision"},
    {"txt_startTOD_last%1_B", "Start TOD system B for last athlete %2 format or precision"},
    {"txt_finishTOD_first%1_B", "Finish TOD system B for first athlete %2 format or precision"},
    {"txt_finishTOD_last%1_B", "Finish TOD system B for last athlete %2 format or precision"},
};
// The best time's label: the caption alone in runs 1 and 2, "best athlete " before it in 3 and 4.
const char* const kBestTime[] = {"Best time %2 precision or time format", "Best time %2 precision or time format",
                                 "Best time best athlete %2 precision or time format",
                                 "Best time best athlete %2 precision or time format"};

// Drives the run checks through the fixture's form and one issue map. The model and the map are
// set up once per test and not per call, so consecutive checks add to the same list of runs; a
// test that wants a clean start renews form, model and issues itself.
class RunCheckTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        // The member function check(int) below hides the fixture's member of the same name, so the
        // checker has to be reached as CheckerTest::check throughout this class and its tests.
        CheckerTest::check->Define_Racesheet();
        onRace("GS", "SL"); // four runs, hand timing, net and best times required
    }
    // Sector and discipline live in different places, the settings and the session's race. The
    // form's own pop-ups are not changed, so the run checks are steered without them.
    void onRace(const char* sector, const char* discipline)
    {
        ClassSettings::SetItem("sector", sector);
        appState().session->race.competition = discipline;
    }
    // Takes a run from 1 to 4 and does not test the range. The result is the sub-page to show, 0
    // for runs 1 and 2 or 1 for runs 3 and 4, and -1 if there was nothing to report.
    qint64 check(int run)
    {
        CheckContext ctx(form, issues, sources());
        return kRuns[run - 1](ctx);
    }
    static QVariantList used(std::initializer_list<qint64> runs)
    {
        QVariantList l;
        for (qint64 r : runs)
            l << QVariant::fromValue(r);
        return l;
    }
    // An invalid QVariant means that no run has entered itself in the list yet, which is different
    // from an empty list.
    QVariant runsUsed() const { return CheckerTest::check->Racesheet.value("Runs_used"); }

    OrderedMap issues;
};

} // namespace

// Crosses the four runs with seven situations, 28 passes in all, and compares return value,
// findings and stored values in each.
TEST_F(RunCheckTest, EachRunOverItsGatesAndSystems)
{
    enum Scenario { NoTimingPage, GroupHidden, ANotUsed, BNotUsed, NeitherUsed, AllValid, AllBad };
    const char* const names[] = {"timing page absent", "group hidden", "System A not used", "System B not used",
                                 "both not used", "all valid", "every field bad"};
    for (int run = 1; run <= 4; ++run) {
        const QString caption = QStringLiteral("run %1").arg(run);
        // Runs 1 and 2 share the first timing sub-page, runs 3 and 4 the second.
        const qint64 subPage = run <= 2 ? 0 : 1;
        for (Scenario s : {NoTimingPage, GroupHidden, ANotUsed, BNotUsed, NeitherUsed, AllValid, AllBad}) {
            SCOPED_TRACE(testing::Message() << "run " << run << ", " << names[s]);
            // Form, model, issues and race are all renewed, because the previous pass may have
            // hidden a group, ticked a system as not used or changed the race.
            form = reportform::full();
            CheckerTest::check->Define_Racesheet();
            issues = OrderedMap();
            onRace("GS", "SL");
            // The fields are spoilt in the gated situations too. If a gate did not hold, the bad
            // values would raise messages, so an empty issue map there is a real result.
            if (s != AllValid)
                spoil(form, run);
            // A race in this discipline has no timing page, so the check has to leave before it
            // copies anything.
            if (s == NoTimingPage)
                onRace("FS", "DM");
            if (s == GroupHidden)
                form.setVisible(named("grp_run%1", run), false);
            form.setChecked("chk_systemA_notused", s == ANotUsed || s == NeitherUsed);
            form.setChecked("chk_systemB_notused", s == BNotUsed || s == NeitherUsed);

            OrderedMap expected;
            const auto expect = [&](const char* field, const char* message) {
                expected.insert(named(field, run), QString::fromLatin1(message).replace("%2", caption));
            };
            // The expected entries are inserted in the order the check reports them: System A with
            // hand times, bibs and net times, then the best time, then System B. The key lists are
            // compared as sequences, so this order matters.
            if (s == BNotUsed || s == AllBad) {
                for (const auto& [field, message] : kSystemA)
                    expect(field, message);
                expect("txt_besttime%1", kBestTime[run - 1]);
            }
            if (s == ANotUsed || s == AllBad)
                for (const auto& [field, message] : kSystemB)
                    expect(field, message);

            EXPECT_EQ(check(run), expected.isEmpty() ? -1 : subPage);
            EXPECT_EQ(issues.keys(), expected.keys());
            for (const QString& key : expected.keys())
                EXPECT_EQ(issues.value(key).toString().toStdString(), expected.value(key).toString().toStdString());

            // Copying depends on the page and the group alone. With both systems marked as not
            // used nothing is judged, yet the spoilt bib "12345" is still stored.
            const bool copied = s != NoTimingPage && s != GroupHidden;
            // Each pass starts from a fresh model and checks one run, so the list holds that run
            // alone, for example only 3 when run 3 is checked.
            EXPECT_EQ(runsUsed(), copied ? QVariant(used({run})) : QVariant());
            EXPECT_EQ(report(named("Firstbib_%1", run).toLatin1()), copied ? (s == AllValid ? "1" : "12345") : "");
            EXPECT_EQ(report(named("Firststarttime_HAND_%1", run).toLatin1()),
                      copied ? (s == AllValid ? QStringLiteral("1%1:01:00.00").arg(run - 1) : "25:00") : "");
            EXPECT_EQ(report(named("Bestbib_%1", run).toLatin1()), copied ? (s == AllValid ? "7" : "12345") : "");
            // Only run 1 writes the run count, from the run selector's tag, past the page gate.
            const QVariant runs = CheckerTest::check->Racesheet.value("Runs");
            // The hidden group falls in this branch as well: run 1 stores the count before it
            // looks at its group. The stored value is the selector's text "3", whereas an
            // untouched model holds the number 1.
            if (run == 1 && s != NoTimingPage)
                EXPECT_EQ(runs, QVariant(QStringLiteral("3")));
            else
                EXPECT_EQ(runs, QVariant::fromValue<qint64>(1));
        }
    }
    // No pass may have ended in an internal failure, as those are collected in reports under the
    // name of the check.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(RunCheckTest, CopiesAllEighteenFieldsTrimmedInOrder)
{
    // Leading blanks and a trailing tab both have to go. The hour 11 is that of run 2.
    form.setText("txt_finishTOD_last2_B", "  11:50:52.000\t");
    // A field of blanks is stored as an empty string.
    form.setText("txt_besttime2", "   ");
    check(2);
    const QStringList keys = CheckerTest::check->Racesheet.keys();
    const QStringList copied = {"Firstbib_2", "Firststarttime_A_2", "Firstfinishtime_A_2", "Firststarttime_B_2",
                                "Firstfinishtime_B_2", "Firststarttime_HAND_2", "Firstfinishtime_HAND_2",
                                "Firstnettime_2", "Lastbib_2", "Laststarttime_A_2", "Lastfinishtime_A_2",
                                "Laststarttime_B_2", "Lastfinishtime_B_2", "Laststarttime_HAND_2",
                                "Lastfinishtime_HAND_2", "Lastnettime_2", "Besttime_2", "Bestbib_2"};
    for (const QString& k : copied)
        EXPECT_TRUE(keys.contains(k)) << k.toStdString();
    EXPECT_EQ(report("Firstbib_2"), "1");
    EXPECT_EQ(report("Lastfinishtime_B_2"), "11:50:52.000");
    EXPECT_EQ(report("Besttime_2"), "");
    EXPECT_EQ(report("Firstfinishtime_A_2"), "11:01:50.120");
}

TEST_F(RunCheckTest, RunsInUseFollowTheShownGroupsAndAreCreatedWhenRunOneIsHidden)
{
    struct Case {
        std::array<bool, 4> shown;
        QVariantList expected;
    } cases[] = {
        {{true, true, true, true}, used({1, 2, 3, 4})},
        {{true, false, true, false}, used({1, 3})},
        {{false, true, true, true}, used({2, 3, 4})}, // no list from run 1: the next run starts one
        {{false, false, false, true}, used({4})},
    };
    // Each case gets a new model, and all groups are shown or hidden before the first check runs.
    for (const Case& c : cases) {
        CheckerTest::check->Define_Racesheet();
        form = reportform::full();
        issues = OrderedMap();
        for (int run = 1; run <= 4; ++run)
            form.setVisible(named("grp_run%1", run), c.shown[run - 1]);
        // The runs are checked in ascending order on one model, each adding itself to the list.
        // With groups 1 and 3 shown the result is 1, 3.
        for (int run = 1; run <= 4; ++run)
            EXPECT_EQ(check(run), -1);
        EXPECT_EQ(runsUsed(), QVariant(c.expected));
        EXPECT_TRUE(issues.isEmpty()) << issues.keys().join(", ").toStdString();
        // Run 2 is copied and judged also without run 1.
        EXPECT_EQ(report("Firstbib_2"), c.shown[1] ? "1" : "");
    }
    // Run 1 starts a new list whatever the model held.
    form.setVisible("grp_run1", true);
    // The planted list 3, 4 is replaced and not extended, leaving 1 alone. Run 1 therefore has to
    // be checked before the others, or their entries would be lost.
    CheckerTest::check->Racesheet.insert("Runs_used", used({3, 4}));
    EXPECT_EQ(check(1), -1);
    EXPECT_EQ(runsUsed(), QVariant(used({1})));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// The caption shows up only inside messages, so each case provokes one finding and reads the
// caption from its text.
TEST_F(RunCheckTest, CaptionsFollowTheCompetitionFormat)
{
    struct Case {
        int run;
        const char* sector;
        const char* discipline;
        const char* caption;
    } cases[] = {
        {1, "AL", "SL", "run 1"},
        {1, "AL", "PSL", "Finals"},
        {1, "FS", "SXQF", "Qualification"},      // one qualification and one final
        {1, "CC", "SQ", "Qualification"},        // one qualification
        {1, "FS", "MO", "Qualification run 1"},  // two qualifications and one final
        {1, "AL", "PSLQ", "Qualification run 1"},// one qualification and two qualifications: the later wins
        {1, "TM", "TSP", "Finals"},
        {2, "AL", "SL", "run 2"},
        {2, "FS", "SXQF", "Finals"},
        {2, "TM", "TSP", "Final run 1"},
        {2, "FS", "MO", "Qualification run 2"},
        {2, "AL", "PGSQ", "Qualification run 2"},
        {3, "AL", "SL", "run 3"},
        {3, "FS", "MO", "Finals"},
        {3, "TM", "TSP", "Final run 2"},
        {3, "FS", "SXQF", "run 3"},
        {3, "AL", "PGSQ", "run 3"},
        {4, "GS", "SL", "run 4"},
    };
    for (const Case& c : cases) {
        // Every format is tried with and without System A. Run 1 of "MO" is called "Qualification
        // run 1" with it and plain "run 1" without it.
        for (bool systemA : {true, false}) {
            SCOPED_TRACE(testing::Message() << "run " << c.run << " " << c.sector << " " << c.discipline
                                            << (systemA ? "" : ", System A not used"));
            form = reportform::full();
            issues = OrderedMap();
            CheckerTest::check->Define_Racesheet();
            onRace(c.sector, c.discipline);
            form.setChecked("chk_systemA_notused", !systemA);
            // A System B field is the one spoilt because it is judged in both passes; a System A
            // field would raise nothing once System A is marked as not used.
            form.setText(named("txt_startTOD_first%1_B", c.run), "bad");
            check(c.run);
            // Without System A the caption is never settled.
            const QString caption = systemA ? QLatin1String(c.caption) : QStringLiteral("run %1").arg(c.run);
            EXPECT_EQ(issues.value(named("txt_startTOD_first%1_B", c.run)).toString(),
                      "Start TOD system B for first athlete " + caption + " format or precision");
        }
    }
}

TEST_F(RunCheckTest, HandTimesAreJudgedOnlyWhereTheRunHasThem)
{
    // No hand timing in the discipline: malformed hand times pass.
    onRace("FS", "SXF");
    form.setText("txt_startTOD_first1_hand", "nonsense");
    check(1);
    EXPECT_FALSE(issues.contains("txt_startTOD_first1_hand"));

    // Hand timing not needed: the validator accepts a blank field, yet it is reported unless
    // timing or hand timing may stay empty.
    issues = OrderedMap();
    // This discipline does not need hand times, but it does not allow them to stay empty either,
    // so a field of blanks is still reported.
    onRace("AL", "SC");
    form.setText("txt_startTOD_first1_hand", "  ");
    check(1);
    EXPECT_EQ(issues.value("txt_startTOD_first1_hand").toString(),
              "Precision or format of hand time finish start for first athlete run 1");

    // Required hand timing and a blank field.
    issues = OrderedMap();
    onRace("AL", "SL");
    form.setText("txt_finishTOD_last3_hand", "");
    // Run 3 reads its own fields only. The blank hand time left in run 1 by the step above does
    // not appear among the issues.
    EXPECT_EQ(check(3), 1);
    EXPECT_EQ(issues.keys(), QStringList{"txt_finishTOD_last3_hand"});
    EXPECT_EQ(issues.value("txt_finishTOD_last3_hand").toString(),
              "Precision or format of hand time finish finish for last athlete run 3");
}

TEST_F(RunCheckTest, EmptyTimesForgivenWhereTheFinalsMayStayUntimed)
{
    onRace("TM", "PSQF");
    // In this format an empty time is accepted for either system, and a field of blanks, as in the
    // next line, counts as empty.
    form.setText("txt_startTOD_first1_A", "");
    form.setText("txt_finishTOD_last1_B", "  ");
    form.setText("txt_startTOD_last1_A", "10:50"); // filled: never forgiven
    check(1);
    EXPECT_FALSE(issues.contains("txt_startTOD_first1_A"));
    EXPECT_FALSE(issues.contains("txt_finishTOD_last1_B"));
    EXPECT_EQ(issues.value("txt_startTOD_last1_A").toString(),
              "Start TOD system A for last athlete Qualification format or precision");
}

TEST_F(RunCheckTest, RunOneSameStartTimeRule)
{
    // The message is filed under the start time of the last athlete, separately for each system.
    const QString ruleA = "Start time for first and last athlete in system A should be the same for this competition format.";
    const QString ruleB = "Start time for first and last athlete in system B should be the same for this competition format.";
    // Times are compared after trimming, so blanks around the same time do no harm, while a
    // difference of 0.001 breaks the rule. A missing time breaks it too: two empty fields are
    // equal but still get the rule's message.
    struct Case {
        const char* sector;
        const char* discipline;
        const char* first;
        const char* last;
        bool broken;
    } cases[] = {
        {"CC", "MS", "10:00:00.000", " 10:00:00.000 ", false},
        {"CC", "MS", "10:00:00.000", "10:00:00.001", true},
        {"CC", "MS", "  ", "10:00:00.000", true},
        {"CC", "MS", "", "", true},
        {"AL", "SL", "10:00:00.000", "10:30:00.000", false}, // the rule does not apply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sector << " " << c.discipline << " '" << c.first << "' '" << c.last << "'");
        issues = OrderedMap();
        onRace(c.sector, c.discipline);
        // Both systems get the same pair of times, so each case expects either both messages or
        // neither.
        for (const char* s : {"A", "B"}) {
            form.setText(QStringLiteral("txt_startTOD_first1_") + s, c.first);
            form.setText(QStringLiteral("txt_startTOD_last1_") + s, c.last);
        }
        check(1);
        // A control without an issue yields an empty string, so the cases that keep the rule also
        // prove that no other message stands on this control.
        EXPECT_EQ(issues.value("txt_startTOD_last1_A").toString(), c.broken ? ruleA : QString());
        EXPECT_EQ(issues.value("txt_startTOD_last1_B").toString(), c.broken ? ruleB : QString());
    }
}

TEST_F(RunCheckTest, NetAndBestTimesLeftOutWhereOptional)
{
    // Net times and best time optional in run 3 of Moguls: none of the six fields is judged.
    onRace("FS", "MO");
    spoil(form, 3);
    check(3);
    // Only these six are claimed to be left out. The spoilt system and hand times of the run are
    // not looked at here.
    for (const char* f : {"txt_finish_first3_BIB", "txt_finish_last3_BIB", "txt_finish_first3_net",
                          "txt_finish_last3_net", "txt_bestBIB3", "txt_besttime3"})
        EXPECT_FALSE(issues.contains(f)) << f;
}

TEST_F(RunCheckTest, RunFourBestTimeJudgedLikeTheOtherRuns)
{
    // A filled but malformed best time, and a best bib missing beside a filled best time.
    form.setText("txt_besttime4", "49,87");
    // The best time has text in it, so the empty bib is missed. The message then lacks the note
    // about the maximum length that a bib of five characters gets.
    form.setText("txt_bestBIB4", "");
    EXPECT_EQ(check(4), 1);
    EXPECT_EQ(issues.value("txt_besttime4").toString(), "Best time best athlete run 4 precision or time format");
    EXPECT_EQ(issues.value("txt_bestBIB4").toString(), "BIB of the best athlete run 4");

    // No fourth run in the discipline: nothing, even with the group shown.
    issues = OrderedMap();
    // The first check has stored run 4 in the model. Without a new one, Firstbib_4 and the list of
    // runs would still hold its values and the last two expectations would fail.
    CheckerTest::check->Define_Racesheet();
    onRace("AL", "SL");
    EXPECT_EQ(check(4), -1);
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_EQ(report("Firstbib_4"), "");
    EXPECT_EQ(runsUsed(), QVariant());
}

// Covers the unanswered question, both answers, and a discipline where the question does not
// arise.
TEST_F(RunCheckTest, DelayedStartDoorOnlyInRunTwoOfDisciplinesWithOne)
{
    // In the "SL" case with yes ticked, stored stays empty: the answer is not copied where the
    // discipline has no such door.
    struct Case {
        const char* discipline;
        bool yes, no, systemA;
        const char* stored;
        const char* message; // nullptr: none
    } cases[] = {
        {"PGS", false, false, true, "", "Delayed start door for Qualification run 2 used?"},
        {"PGS", false, false, false, "", "Delayed start door for run 2 used?"},
        {"PGS", true, false, true, "yes", nullptr},
        {"PGS", false, true, true, "no", nullptr},
        {"SL", true, false, true, "", nullptr}, // no door in the discipline
        {"SL", false, false, true, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.discipline << " yes " << c.yes << " no " << c.no << " A " << c.systemA);
        form = reportform::full();
        issues = OrderedMap();
        CheckerTest::check->Define_Racesheet();
        onRace("SB", c.discipline);
        form.setChecked("rd_delayed_startdoor_used_yes", c.yes);
        form.setChecked("rd_delayed_startdoor_used_no", c.no);
        form.setChecked("chk_systemA_notused", !c.systemA);
        // System B is off in every case, and the form is otherwise valid, so the door question is
        // the only finding that can make run 2 return 0. The second case has both systems off and
        // is still asked, which shows that the door does not depend on them.
        form.setChecked("chk_systemB_notused", true);
        const qint64 result = check(2);
        EXPECT_EQ(report("Delayedstartdoor"), c.stored);
        // The question is filed under the "yes" button, whichever answer is missing. Its caption
        // is "Qualification run 2" with System A and "run 2" without.
        EXPECT_EQ(issues.value("rd_delayed_startdoor_used_yes").toString(), c.message ? c.message : "");
        EXPECT_EQ(result, c.message ? 0 : -1);
        // Runs 1, 3 and 4 never ask.
        issues = OrderedMap();
        // The form still holds the same door answers, and the issues were emptied, so an entry on
        // the button could only come from one of these three runs.
        for (int run : {1, 3, 4})
            check(run);
        EXPECT_FALSE(issues.contains("rd_delayed_startdoor_used_yes"));
    }
}

TEST_F(RunCheckTest, AFailureInsideKeepsEarlierIssuesAndShowsAnInternalError)
{
    // With no row chosen in the run selector, run 1 cannot read the run count and fails inside the
    // check.
    form.setSelectedIndex("cbo_runs", -1);
    issues = OrderedMap{{"txt_synctime1", "earlier"}};
    // A failure still returns the run's own sub-page, 0 here, so the page with the trouble can be
    // shown.
    EXPECT_EQ(check(1), 0);
    // The earlier entry stays in front and the internal error is added behind it. The key is built
    // from 3 for run 1 and for run 3 alike, so it does not name the run.
    EXPECT_EQ(issues.keys(), QStringList({"txt_synctime1", CheckContext::internalErrorKey(3)}));
    EXPECT_EQ(issues.value(CheckContext::internalErrorKey(3)).toString(), InternalErrorMessage);
    EXPECT_EQ(reports, QStringList{"win_mainwindow.Check_Data_Timing1_run1"});

    // A control missing in run 3: the run is noted, the run's page is shown.
    MemoryForm partial;
    // This form has the group of run 3 but none of its fields, so the check passes the group gate
    // and fails on the first control it wants to read.
    partial.addCaption("grp_run3");
    issues = OrderedMap();
    reports.clear();
    // check() works on the fixture's form, so the context for this other form is built by hand.
    CheckContext ctx(partial, issues, sources());
    EXPECT_EQ(PageChecks::Check_Data_Timing1_run3(ctx), 1);
    EXPECT_EQ(issues.keys(), QStringList{CheckContext::internalErrorKey(3)});
    // Run 3 enters itself before it reads its fields, so it stays in the list despite the failure.
    // Run 1 is absent because its failure came before that step.
    EXPECT_EQ(runsUsed(), QVariant(used({3})));
    EXPECT_EQ(reports, QStringList{"win_mainwindow.Check_Data_Timing1_run3"});
}

// The run checks keep their findings by control only: with every field of a run refused, the
// report keys' issue entries all keep their fresh values.
TEST_F(RunCheckTest, RunFindingsStayOutOfCheckIssues)
{
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        form = reportform::full();
        CheckerTest::check->Define_Racesheet();
        // A copy taken before the check runs, as the comparison below needs the values from
        // before.
        const OrderedMap fresh = CheckerTest::check->CheckIssues;
        issues = OrderedMap();
        spoil(form, run);
        // The door question is left open as well, so that it would be among the findings wherever
        // the discipline asks it.
        form.setChecked("rd_delayed_startdoor_used_yes", false);
        form.setChecked("rd_delayed_startdoor_used_no", false);
        EXPECT_EQ(check(run), run <= 2 ? 0 : 1);
        // A lower bound is enough here: it makes sure the run was really judged, since a check
        // that left early would leave CheckIssues untouched too.
        EXPECT_GE(issues.size(), 17);
        // The keys are compared first, so that an added or missing entry is noticed as well as a
        // changed value.
        EXPECT_EQ(CheckerTest::check->CheckIssues.keys(), fresh.keys());
        for (const QString& key : fresh.keys())
            EXPECT_EQ(CheckerTest::check->CheckIssues.value(key).toString().toStdString(),
                      fresh.value(key).toString().toStdString())
                << key.toStdString();
    }
}
