// The synchronisation table and the timing tables of runs 1 to 4: captions by race format, the
// cells by run state, the marks of failed checks, conflicts and recorded issues, the table-top
// arithmetic, the delayed start door answers and the page limit after the runs 3 and 4 section.
#include "SectionFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include "data/ClassDatabaseOperation.h"
#include "data/Sqlite.h"
#include "pdf/PdfSections.h"

using namespace pdftest;

namespace {



// Renders the synchronisation table and the timing tables of runs 1 to 4, then compares texts,
// colours, borders and positions with the report. SetUp fills all four runs with consistent times,
// and a test changes some values, the runs in use or the recorded issues before rendering. The
// section for runs 3 and 4 relies on the one before it for the runs in use, so tests of its tables
// run both in that order. Yellow stands for a failed check or a recorded issue, red for a conflict
// between timers and grey for a cell that does not apply.
class TimingTablesTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        // Taken before any section has run, so that looping tests can go back to a report without
        // findings.
        noIssues = issues();
        set({{"Sync_1", "09:00:00"},
             {"Handsync_1", "08:59:00"},
             {"Sync_check_A_1", "12:00:00.000"},
             {"Sync_check_B_1", "12:00:00.000"},
             {"Sync_check_ASTART_1", "12:00:00.000"},
             {"A_brand", "ALGE"},
             {"B_brand", "ALGE"},
             {"A_start_brand", "ALGE"},
             {"B_start_brand", "Select ..."},
             {"A_connect", "Cable"},
             {"B_connect", "Cable"},
             {"A_Timer_notused", false},
             {"B_Timer_notused", false}});
        // All four runs are filled even where a test uses fewer. Empty columns then prove that the
        // section left the run out, not that its values were missing.
        for (int run = 1; run <= 4; ++run)
            fillRun(run);
    }
    // Run n timed cleanly on both systems and by hand.
    void fillRun(int run)
    {
        // Puts the run number into a key, so "Besttime_%1" becomes "Besttime_3" for run 3.
        auto k = [&](const char* stem) { return QString::fromLatin1(stem).arg(run); };
        // Both systems get identical times with three decimals, the hand times below have two. The
        // tests treat a timer value with two decimals as malformed, so the formats must not be
        // mixed.
        for (const char* system : {"A", "B"}) {
            const QString s = QLatin1String(system);
            set({{QStringLiteral("Firststarttime_%1_%2").arg(s).arg(run), "10:00:00.000"},
                 {QStringLiteral("Firstfinishtime_%1_%2").arg(s).arg(run), "10:01:00.000"},
                 {QStringLiteral("Laststarttime_%1_%2").arg(s).arg(run), "10:30:00.000"},
                 {QStringLiteral("Lastfinishtime_%1_%2").arg(s).arg(run), "10:31:00.000"}});
        }
        set({{QStringLiteral("Firststarttime_HAND_%1").arg(run), "10:00:00.00"},
             {QStringLiteral("Firstfinishtime_HAND_%1").arg(run), "10:01:00.00"},
             {QStringLiteral("Laststarttime_HAND_%1").arg(run), "10:30:00.00"},
             {QStringLiteral("Lastfinishtime_HAND_%1").arg(run), "10:31:00.00"},
             {k("Firstnettime_%1"), "1:00.00"},
             {k("Lastnettime_%1"), "1:01.00"},
             {k("Besttime_%1"), "59.50"},
             {k("Firstbib_%1"), "1"},
             {k("Lastbib_%1"), "60"},
             {k("Bestbib_%1"), "7"}});
    }
    // Copied back into the issues before each case of a loop.
    OrderedMap noIssues;
    // Gives each coloured cell as "table:row,column", all counted from 0. "2:1,5" is the third
    // table, second row, column 5. Cells come in drawing order, so the expected lists must be in
    // that order too.
    static QStringList cells(const std::vector<DrawnTable>& tables, const QString& colour)
    {
        QStringList out;
        for (std::size_t i = 0; i < tables.size(); ++i)
            for (const QString& rc : marked(tables[i], colour))
                out << QStringLiteral("%1:%2").arg(i).arg(rc);
        return out;
    }
};

// ---- synchronisation ----

TEST_F(TimingTablesTest, SynchronisationMarksFailedChecksConflictsAndIssues)
{
    struct Case {
        // Row 1 holds the synchronisation times and row 2 the confirmations; columns 1 to 4 are
        // System A, System B, hand and the start timer of A. A difference of 0.001 s between A and
        // B is accepted, 0.002 s turns both confirmations red. A hand time of 08:59 is fine
        // against 09:00 but too late against 00:00:00, so that case marks both times yellow.
        const char* name;
        OrderedMap changes;
        // A null pointer means that no issue is recorded. When an issue meets a conflict in the
        // same cell, yellow replaces red there and the other cell of the conflict stays red.
        const char* issueKey;
        QStringList yellow, red;
    } cases[] = {
        {"all agree", {}, nullptr, {}, {}},
        {"Timer B 0.002 s from Timer A", {{"Sync_check_B_1", "12:00:00.002"}}, nullptr, {}, {"2,1", "2,2"}},
        {"Timer B 0.001 s from Timer A", {{"Sync_check_B_1", "12:00:00.001"}}, nullptr, {}, {}},
        {"hand synchronised after the system", {{"Handsync_1", "09:00:01"}}, nullptr, {"1,1", "1,3"}, {}},
        {"start timer confirmed before the synchronisation",
         {{"Sync_check_ASTART_1", "08:00:00.000"}},
         nullptr,
         {},
         {"1,1", "2,1", "2,4"}},
        {"wireless B without a start timer", {{"B_connect", "Radio"}}, nullptr, {}, {"2,5"}},
        {"an issue wins over a conflict", {{"Sync_check_B_1", "12:00:00.002"}}, "Sync_check_B_1", {"2,2"}, {"2,1"}},
        {"an issue on the hand time", {}, "Handsync_1", {"1,3"}, {}},
        {"timer A not used, nothing confirmed",
         {{"Sync_check_A_1", ""}, {"A_Timer_notused", true}, {"A_brand", ""}, {"A_start_brand", ""},
          {"Sync_check_ASTART_1", ""}},
         nullptr,
         {},
         {}},
        {"zero synchronisation time, so the hand one is later", {{"Sync_1", "00:00:00"}}, nullptr, {"1,1", "1,3"}, {}},
        {"Timer B confirmation missing", {{"Sync_check_B_1", ""}}, nullptr, {"2,2"}, {}},
    };
    const OrderedMap base = report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Conflicts spread over several cells, so a value left from the case before would change
        // marks far away from it.
        report() = base;
        issues() = noIssues;
        set(c.changes);
        if (c.issueKey)
            issue(QLatin1String(c.issueKey), QStringLiteral("wrong"));
        const Run r = make("AL", "WC", "SL", {"PDF_Synchronisation"}, {}, 300);
        ASSERT_TRUE(r.written);
        const auto t = r.of("PDF_Synchronisation");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(marked(t[0], yellow), c.yellow);
        EXPECT_EQ(marked(t[0], red), c.red);
    }
}

TEST_F(TimingTablesTest, SynchronisationTableTextsGreyCellsAndPosition)
{
    const Run r = make("AL", "WC", "SL", {"PDF_Synchronisation"}, {}, 300);
    const DrawnTable t = r.of("PDF_Synchronisation").at(0);
    // The start timer of System B holds the placeholder "Select ...", which counts as not entered,
    // so its heading is empty.
    EXPECT_EQ(t.rowTexts(0), (QStringList{"SYNCHRONIZATION", "System A\n(at finish)", "System B\n(at finish)", "Hand",
                                          "Timer A Start", "", ""}));
    EXPECT_EQ(t.rowTexts(1), (QStringList{"Syncronization time", "09:00:00", "", "08:59:00", "", "", ""}));
    EXPECT_EQ(t.rowTexts(2), (QStringList{"Syncronization confirmation", "12:00:00.000", "12:00:00.000", "",
                                          "12:00:00.000", "", ""}));
    // Cell 2,5 is missing from the grey list although it is empty. It is the confirmation of the
    // start timer of B, which turns red when B is wireless and has no such timer.
    EXPECT_EQ(marked(t, grey), (QStringList{"0,5", "0,6", "1,2", "1,4", "1,5", "1,6", "2,3", "2,6"}));
    double height = 0;
    for (double h : t.heights)
        height += h;
    EXPECT_EQ(r.topAfter["PDF_Synchronisation"], qint64(300 + height + 5));

    // No timing page for the discipline: nothing drawn, the position kept.
    const Run none = make("FS", "WC", "DM", {"PDF_Synchronisation"}, {}, 300);
    EXPECT_TRUE(none.of("PDF_Synchronisation").empty());
    // Not even the gap of 5 is added when the discipline has no timing page.
    EXPECT_EQ(none.topAfter["PDF_Synchronisation"], 300);
}

// ---- runs 1 and 2 ----

TEST_F(TimingTablesTest, RunCaptionsFollowTheRaceFormat)
{
    struct Case {
        const char* sector;
        const char* discipline;
        QVariantList used;
        const char* run1;
        // The caption stands in the middle of a run's three columns, so run 1 has it in column 2
        // and run 2 in column 5.
        const char* run2; // "" = grey run 2 columns
        const char* run3; // nullptr = no runs 3 and 4 tables
    } cases[] = {
        {"AL", "GS", runs({1, 2}), "1st Run", "2nd Run", nullptr},
        {"AL", "GS", runs({1}), "1st Run", "", nullptr},
        {"FS", "MO", runs({1, 2, 3}), "Qualification 1st Run", "Qualification 2nd Run", "Final"},
        {"TM", "TSP", runs({1, 2, 3}), "Qualification", "Final run 1", "Final run 2"},
        {"AL", "PGS", runs({1}), "Finals All Heats", "", nullptr},
        {"AL", "SL", runs({1, 2, 3}), "1st Run", "2nd Run", "3rd Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + " " + c.discipline);
        set({{"Runs_used", c.used}});
        const Run r = make(c.sector, "WC", c.discipline, {"PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"}, {}, 200);
        const auto t12 = r.of("PDF_Timing1_Run1_2");
        // Four is the lower limit because the PGS has no table for the best time.
        ASSERT_GE(t12.size(), 4u);
        EXPECT_EQ(t12[0].text(0, 0), "TIMIING");
        EXPECT_EQ(t12[0].text(0, 2), QLatin1String(c.run1));
        EXPECT_EQ(t12[0].text(0, 5), QLatin1String(c.run2));
        // The first character decides: an empty caption ends at once and calls for a grey cell,
        // any other caption for a cell without colour.
        EXPECT_EQ(t12[0].back(0, 5), QLatin1String(*c.run2 ? "" : grey));
        const auto t34 = r.of("PDF_Timing1_Run3_4");
        // The PGS draws the start door row in this section, so a table alone does not prove that
        // run 3 was drawn. The door row has one row, the first table of runs 3 and 4 has three.
        const bool runTables = !t34.empty() && t34[0].rows() == 3;
        EXPECT_EQ(runTables, c.run3 != nullptr);
        if (c.run3 && runTables) {
            EXPECT_EQ(t34[0].text(0, 2), QLatin1String(c.run3));
        }
    }
}

TEST_F(TimingTablesTest, RunsTwoTablesStackWithTheirHeights)
{
    set({{"Runs_used", runs({1, 2})}});
    const Run r = make("AL", "WC", "GS", {"PDF_Timing1_Run1_2"}, {}, 200);
    const auto t = r.of("PDF_Timing1_Run1_2");
    ASSERT_EQ(t.size(), 5u);
    double top = 200;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Each table has to start exactly where the one above ended, after the cut to whole
        // points.
        EXPECT_EQ(t[i].y, top) << "table " << i;
        double h = 0;
        for (double x : t[i].heights)
            h += x;
        // The cut happens after every table, and the gap of 5 is added once, after the fifth. A
        // top of 200 and a height of 30.7 put the next table at 230.
        top = double(qint64(top + h + (i == 4 ? 5 : 0)));
    }
    EXPECT_EQ(r.topAfter["PDF_Timing1_Run1_2"], qint64(top));
    // tablewidth 495: 115 + 6 x 63.333333; the net-time grid splits System A in 2/3 and 1/3.
    EXPECT_NEAR(t[0].widths[1], 63.333333, 1e-6);
    // The six equal columns share 495 - 115 = 380 points. The net-time tables split each System A
    // column for time and bib, so they have nine columns and run 2 starts at column 5, not 4.
    EXPECT_NEAR(t[1].widths[1], 42.222222, 1e-6);
    EXPECT_NEAR(t[1].widths[2], 21.111111, 1e-6);
    EXPECT_EQ(t[4].text(0, 0), "Net Time System A / BIB Best");

    // Without a best time for run 1 the section ends after four tables, without the gap.
    const Run noBest = make("AL", "WC", "PGS", {"PDF_Timing1_Run1_2"}, {}, 200);
    const auto n = noBest.of("PDF_Timing1_Run1_2");
    // The PGS keeps the first four tables and leaves out the one for the best time.
    ASSERT_EQ(n.size(), 4u);
    double h = 0;
    for (double x : n[3].heights)
        h += x;
    EXPECT_EQ(noBest.topAfter["PDF_Timing1_Run1_2"], qint64(n[3].y + h));
}

TEST_F(TimingTablesTest, RunsOneAndTwoCellsByRunState)
{
    struct Case {
        // Tables 0 and 2 hold the times of the first and the last competitor, tables 1 and 3 their
        // net times, table 4 the best time. In the malformed case "2:1,5" is the last finish on
        // System B in run 2, which is zero, and "3:0,6" the last bib of run 2 with its five
        // digits.
        const char* name;
        const char* category;
        QVariantList used;
        OrderedMap changes;
        // These keys get an issue recorded while their values stay valid. The two absent runs
        // differ: issues of run 2 disappear under the grey, issues of run 1 are still shown.
        QStringList issueKeys;
        QStringList yellow, grey;
    } cases[] = {
        {"both runs clean", "WC", runs({1, 2}), {}, {}, {},
         // head rows: none grey with hand timing in both runs; net tables: B and hand columns
         {"1:0,3", "1:0,4", "1:0,7", "1:0,8", "3:0,3", "3:0,4", "3:0,7", "3:0,8", "4:0,3", "4:0,4", "4:0,7",
          "4:0,8"}},
        {"run 2 absent: grey, issues not shown", "WC", runs({1}), {}, {"Firststarttime_A_2", "Besttime_2"}, {},
         {"0:0,4", "0:0,5", "0:0,6", "0:1,4", "0:1,5", "0:1,6", "0:2,4", "0:2,5", "0:2,6", "0:3,4", "0:3,5",
          "0:3,6", "1:0,3", "1:0,4", "1:0,5", "1:0,6", "1:0,7", "1:0,8", "2:0,4", "2:0,5", "2:0,6", "2:1,4",
          "2:1,5", "2:1,6", "3:0,3", "3:0,4", "3:0,5", "3:0,6", "3:0,7", "3:0,8", "4:0,3", "4:0,4", "4:0,5",
          "4:0,6", "4:0,7", "4:0,8"}},
        {"run 1 absent: empty and white, issues still shown", "WC", runs({2}), {}, {"Firststarttime_A_1", "Bestbib_1"},
         {"0:2,1", "4:0,2"},
         {"1:0,3", "1:0,4", "1:0,7", "1:0,8", "3:0,3", "3:0,4", "3:0,7", "3:0,8", "4:0,3", "4:0,4", "4:0,7",
          "4:0,8"}},
        {"malformed, zero and missing values", "WC", runs({1, 2}),
         {{"Firststarttime_A_1", "10:00:00.12"},
          {"Lastfinishtime_B_2", "00:00:00.000"},
          {"Firstfinishtime_HAND_1", "10:01:00.1234567"},
          {"Firstnettime_1", "1:02.3"},
          {"Lastbib_2", "12345"},
          {"Besttime_2", ""}},
         {},
         {"0:2,1", "0:3,3", "1:0,1", "2:1,5", "3:0,6", "4:0,5"},
         {"1:0,3", "1:0,4", "1:0,7", "1:0,8", "3:0,3", "3:0,4", "3:0,7", "3:0,8", "4:0,3", "4:0,4", "4:0,7",
          "4:0,8"}},
    };
    const OrderedMap base = report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report() = base;
        // Without this, issues recorded for the absent run 2 would turn up in the next case, where
        // run 2 is in use.
        issues() = noIssues;
        set(c.changes);
        set({{"Runs_used", c.used}});
        for (const QString& key : c.issueKeys)
            issue(key, QStringLiteral("wrong"));
        const Run r = make("AL", c.category, "GS", {"PDF_Timing1_Run1_2"}, {}, 200);
        const auto t = r.of("PDF_Timing1_Run1_2");
        ASSERT_EQ(t.size(), 5u);
        EXPECT_EQ(cells(t, yellow), c.yellow);
        EXPECT_EQ(cells(t, grey), c.grey);
        // With run 1 not in use, its three cells must be blank although the report holds times for
        // it, and run 2 must keep its own columns.
        if (!c.used.contains(QVariant::fromValue<qint64>(1))) {
            EXPECT_EQ(t[0].rowTexts(2), (QStringList{"Start TOD First", "", "", "", "10:00:00.000", "10:00:00.000",
                                                     "10:00:00.00"}));
        }
    }
}

TEST_F(TimingTablesTest, OptionalSecondRunNotRunStaysWhite)
{
    // Run 2 is listed as in use, but neither system has a first start and there is no first bib.
    // In this category that counts as a second run which did not take place.
    for (const char* stem : {"Firststarttime_A_2", "Firststarttime_B_2", "Firstbib_2"})
        set({{QLatin1String(stem), ""}});
    set({{"Runs_used", runs({1, 2})}});
    issue("Lastnettime_2", "wrong");
    issue("Firstnettime_2", "wrong");
    const Run r = make("AL", "FQUA", "SL", {"PDF_Timing1_Run1_2"}, {}, 200);
    const auto t = r.of("PDF_Timing1_Run1_2");
    ASSERT_EQ(t.size(), 5u);
    // The hand time of run 2 is still in the report, so its empty cell shows that the whole run is
    // left out, not just the emptied values.
    EXPECT_EQ(t[0].rowTexts(2).mid(4), (QStringList{"", "", ""}));
    EXPECT_EQ(t[0].back(2, 4), "");
    EXPECT_EQ(t[1].back(0, 5), "");            // first competitor: no issue mark here
    EXPECT_EQ(t[3].back(0, 5), yellow);        // last competitor: the issue shows
    // The grey of the columns for System B and hand does not depend on whether the run took place.
    EXPECT_EQ(t[3].back(0, 7), grey);
}

TEST_F(TimingTablesTest, StartTimesComparedWhereEveryoneStartsTogether)
{
    set({{"Runs_used", runs({1, 2})}, {"Laststarttime_A_1", "10:00:30.000"}, {"Laststarttime_A_2", "11:00:00.000"}});
    const Run r = make("CC", "WC", "MS", {"PDF_Timing1_Run1_2"}, {}, 200);
    const auto t = r.of("PDF_Timing1_Run1_2");
    ASSERT_GE(t.size(), 3u);
    // The first start is 10:00:00 and the last 10:00:30. Both must be the same where all start
    // together, so both cells are marked.
    EXPECT_EQ(t[0].back(2, 1), yellow); // Start TOD First, System A run 1
    EXPECT_EQ(t[2].back(0, 1), yellow); // Start TOD Last
    // The starts of run 2 differ by an hour and still give no mark.
    EXPECT_EQ(t[0].back(2, 4), "");     // run 2 never compared
    EXPECT_EQ(t[0].back(3, 1), "");     // finish rows never compared
}

TEST_F(TimingTablesTest, PrecisionOfTheHomologatedTimerFromTheLocalDatabase)
{
    ClassDatabaseOperation db{testDatabaseSources(), testLists()};
    // The database has to be checked and ready before a second connection opens the same file
    // below.
    ASSERT_TRUE(db.SQLite_CheckDB());
    sqlite::Connection conn(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
    // The database file may still hold this row from an earlier run of the test. Deleting it first
    // keeps the homologation code unique.
    sqlite::execInTransaction(conn, "DELETE FROM timingdevices WHERE Codex = 'T-PREC'", {});
    sqlite::execInTransaction(conn,
                              "INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,"
                              "Precision) VALUES (1,1,'Test timer','T-PREC','2099','1000')",
                              {});
    // Creating the check below replaces the report, so the filled one is copied before and put
    // back after.
    const OrderedMap filled = report();
    // makes a fresh report
    ClassRacesheetCheck withDatabase(session(), std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    report() = filled;
    // The sections reach the check through this global pointer. It now points to a local object
    // that can look up the timer by its homologation code.
    appState().RacesheetCheck = &withDatabase;
    set({{"Runs_used", runs({1, 2, 3, 4})},
         {"A_homol", "T-PREC"},
         {"B_homol", ""},
         {"Firstfinishtime_A_1", "10:01:00.0001"},
         {"Firstfinishtime_A_3", "10:01:00.0001"},
         {"Firstfinishtime_B_3", "10:01:00.0001"},
         {"Sync_check_A_1", "12:00:00.0001"},
         {"Sync_check_B_1", "12:00:00.0001"},
         {"Sync_check_ASTART_1", "12:00:00.0001"}});
    const Run r = make("GS", "WC", "SL", {"PDF_Synchronisation", "PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"}, {}, 120);
    // The local check ends with this test, so the pointer must go back to the fixture's own check
    // before that.
    appState().RacesheetCheck = check.get();
    // All three confirmations have four decimals, but just System A carries the code with a stored
    // precision. The other two have nothing to be measured against and stay unmarked.
    EXPECT_EQ(marked(r.of("PDF_Synchronisation").at(0), yellow), QStringList{"2,1"});
    // Row 3 is the first finish here. The table for runs 3 and 4 has one heading row fewer, so the
    // same time stands in row 2 there.
    EXPECT_EQ(marked(r.of("PDF_Timing1_Run1_2").at(0), yellow), QStringList{"3,1"});
    EXPECT_EQ(marked(r.of("PDF_Timing1_Run3_4").at(0), yellow), QStringList{"2,1"}); // B has no homologation
}

// ---- runs 3 and 4 ----

TEST_F(TimingTablesTest, RunsThreeAndFourWithAndWithoutTheFourthRun)
{
    set({{"Runs_used", runs({1, 2, 3, 4})}});
    // runs_used comes from the runs 1 and 2 section.
    const QStringList live{"PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"};
    const Run four = make("GS", "WC", "SL", live, {}, 120);
    const auto t = four.of("PDF_Timing1_Run3_4");
    ASSERT_EQ(t.size(), 5u);
    // The start depends on the heights of the tables for runs 1 and 2, so it is taken from the run
    // and not written as a number.
    const qint64 begin = four.topBefore["PDF_Timing1_Run3_4"];
    EXPECT_EQ(t[0].y, begin - 5); // 5 points above where the section began
    EXPECT_EQ(t[0].rowTexts(0), (QStringList{"", "", "3rd Run", "", "", "4th Run", ""}));
    EXPECT_EQ(t[0].rowTexts(1), (QStringList{"Start TOD First", "10:00:00.000", "10:00:00.000", "10:00:00.00",
                                             "10:00:00.000", "10:00:00.000", "10:00:00.00"}));
    EXPECT_EQ(t[4].rowTexts(0), (QStringList{"Net Time System A / BIB Best", "59.50", "7", "", "", "59.50", "7", "", ""}));
    EXPECT_EQ(cells(t, yellow), QStringList{});
    EXPECT_EQ(t[0].at(1, 0).border[3], 0.5); // caption: left and bottom lines with run 4
    // Follows the tables in the same way as for runs 1 and 2, with a cut after each one.
    double top = double(begin - 5);
    for (const auto& table : t) {
        EXPECT_EQ(table.y, top);
        double h = 0;
        for (double x : table.heights)
            h += x;
        top = double(qint64(top + h));
    }
    // No gap is added after the last table of this section.
    EXPECT_EQ(four.topAfter["PDF_Timing1_Run3_4"], qint64(top));

    // Run 4 not in use: its columns empty and grey, the run-4 values never read.
    set({{"Runs_used", runs({1, 2, 3})}});
    // The issue sits on a run that is not in use. If the section read run 4 all the same, this
    // cell would be yellow and not grey.
    issue("Firststarttime_A_4", "wrong");
    const Run three = make("GS", "WC", "SL", live, {}, 120);
    const auto u = three.of("PDF_Timing1_Run3_4");
    ASSERT_EQ(u.size(), 5u);
    EXPECT_EQ(u[0].text(0, 5), "");
    EXPECT_EQ(u[0].rowTexts(1).mid(4), (QStringList{"", "", ""}));
    EXPECT_EQ(marked(u[0], grey), (QStringList{"1,4", "1,5", "1,6", "2,4", "2,5", "2,6"}));
    EXPECT_EQ(marked(u[1], grey), (QStringList{"0,3", "0,4", "0,5", "0,6", "0,7", "0,8"}));
    EXPECT_EQ(u[0].at(1, 0).border[1], 0.5); // caption: left and top lines without run 4
    // The lower line goes with the fourth run and the upper one replaces it.
    EXPECT_EQ(u[0].at(1, 0).border[3], 0.0);
}

TEST_F(TimingTablesTest, RunsThreeAndFourMarkTheirFindingsAndRecordedIssues)
{
    set({{"Runs_used", runs({1, 2, 3, 4})},
         {"Laststarttime_B_3", "10:30:00.12"},        // two decimals on a timer
         {"Lastfinishtime_HAND_4", "00:00:00.00"},    // zero hand time
         {"Lastnettime_3", ""},                       // required net time missing (its bib 60 stays white)
         {"Firstbib_4", "0000"},
         {"Besttime_4", "1:02.3"}});
    // Issues the check recorded: every cell of runs 3 and 4 shows them, in every row.
    for (const char* key : {"Firstfinishtime_A_3", "Lastfinishtime_B_4", "Firstnettime_3", "Bestbib_4"})
        issue(QLatin1String(key), QStringLiteral("wrong"));
    const Run r = make("GS", "WC", "SL", {"PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"}, {}, 120);
    const auto t = r.of("PDF_Timing1_Run3_4");
    ASSERT_EQ(t.size(), 5u);
    // Five marks come from the values and four from the issues. "2:0,2" is the last start on
    // System B with two decimals, "1:0,6" the bib of zeros and "3:0,1" the missing net time.
    // "0:2,1", "1:0,1", "2:1,5" and "4:0,6" hold valid values and are marked for their issues
    // alone.
    EXPECT_EQ(cells(t, yellow), (QStringList{"0:2,1", "1:0,1", "1:0,6", "2:0,2", "2:1,5", "2:1,6", "3:0,1",
                                             "4:0,5", "4:0,6"}));
}

TEST_F(TimingTablesTest, DelayedStartDoorAnswers)
{
    struct Case {
        const char* answer;
        const char* yesBox;
        const char* noBox;
        // Just the completely empty answer is marked. Blanks or an unknown word leave both boxes
        // empty as well, but without colour.
        bool marked;
    } cases[] = {
        {"yes", "X", "", false}, {"no", "", "X", false}, {"", "", "", true}, {"  ", "", "", false}, {"maybe", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
        set({{"Delayedstartdoor", QLatin1String(c.answer)}, {"Runs_used", runs({1, 2})}});
        const Run r = make("AL", "WC", "PGS", {"PDF_Timing1_Run3_4"}, {}, 600);
        const auto t = r.of("PDF_Timing1_Run3_4");
        ASSERT_EQ(t.size(), 1u); // the door row alone, at the table top the section began with
        EXPECT_EQ(t[0].y, 600);
        EXPECT_EQ(t[0].rowTexts(0), (QStringList{"Delayed start door used for run 2?", "Yes", c.yesBox, "No", c.noBox, ""}));
        EXPECT_EQ(marked(t[0], yellow), (c.marked ? QStringList{"0,2", "0,4"} : QStringList{}));
        // The row's height is added without a gap, and the sum is cut to whole points.
        EXPECT_EQ(r.topAfter["PDF_Timing1_Run3_4"], qint64(600 + t[0].heights[0]));
    }
    // No door question in the discipline: nothing drawn.
    const Run none = make("AL", "WC", "GS", {"PDF_Timing1_Run3_4"}, {}, 600);
    EXPECT_TRUE(none.of("PDF_Timing1_Run3_4").empty());
    EXPECT_EQ(none.topAfter["PDF_Timing1_Run3_4"], 600);
}

TEST_F(TimingTablesTest, NewPageOnlyPastTheLimit)
{
    // GS has no door question and no third run here: the section draws nothing, then tests the limit.
    struct Case {
        // The limit itself still fits: 680 stays on the page, 681 starts a new one and the table
        // top goes back to the top of the body.
        qint64 top;
        int pages;
        qint64 after;
    } cases[] = {{680, 1, 680}, {681, 2, ClassRacesheetPDF::bodyTop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const Run r = make("AL", "WC", "GS", {"PDF_Timing1_Run3_4"}, {}, c.top);
        EXPECT_EQ(r.topAfter["PDF_Timing1_Run3_4"], c.after);
        // Takes the text after "Pages:" up to the end of that line, so "Pages:   2" followed by
        // further lines gives 2.
        const int pages = run("pdfinfo", {r.file}).out.section("Pages:", 1).trimmed().section('\n', 0, 0).toInt();
        EXPECT_EQ(pages, c.pages);
    }
}

// ---- pixels ----

TEST_F(TimingTablesTest, ConflictIssueAndCheckBoxesShowOnThePage)
{
    set({{"Sync_check_B_1", "12:00:00.002"}, {"Delayedstartdoor", ""}, {"Runs_used", runs({1, 2})}});
    issue("Firststarttime_A_1", "wrong");
    const Run r = make("AL", "WC", "PGS", {"PDF_Synchronisation", "PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"}, {}, 150);
    ASSERT_TRUE(r.written);
    const QImage page = render(r.file, 1, dir.path());
    ASSERT_FALSE(page.isNull());
    keepShot(page, QStringLiteral("timing-tables.png"));
    // Adds up the widths and heights before the cell and reads the pixel a little inside its top
    // left corner, clear of the border and the text. One pixel stands for one point.
    auto colourAt = [&](const DrawnTable& t, int row, int column, double dx = 3, double dy = 2) {
        double x = t.x, y = t.y;
        for (int c = 0; c < column; ++c)
            x += t.widths[std::size_t(c)];
        for (int i = 0; i < row; ++i)
            y += t.heights[std::size_t(i)];
        return page.pixelColor(int(x + dx), int(y + dy)).name();
    };
    const DrawnTable sync = r.of("PDF_Synchronisation").at(0);
    // Timer B is 0.002 s from Timer A, so its confirmation is in conflict.
    EXPECT_EQ(colourAt(sync, 2, 2), red);
    const DrawnTable first = r.of("PDF_Timing1_Run1_2").at(0);
    EXPECT_EQ(colourAt(first, 2, 1), yellow);
    // The door row's empty answer: the cell is marked, and its check box stays on top of it.
    const DrawnTable door = r.of("PDF_Timing1_Run3_4").at(0);
    EXPECT_EQ(colourAt(door, 0, 2, 2, 6), yellow);
    // 2 points from the left edge, as above, is still beside the check box; 10 points in is inside
    // it. The box has its own colour there, so it was painted after the mark.
    EXPECT_EQ(colourAt(door, 0, 2, 10, 7), QStringLiteral("#e2e2e2"));
}

TEST_F(TimingTablesTest, AFailingSectionIsReportedAndTheNextRuns)
{
    // This value belongs to the fourth table of runs 1 and 2, so the section has drawn three
    // tables when it fails.
    report().remove(QStringLiteral("Lastnettime_1"));
    report().remove(QStringLiteral("Sync_1"));
    set({{"Runs_used", runs({1, 2, 3})}});
    const Run r = make("AL", "WC", "SL", {"PDF_Synchronisation", "PDF_Timing1_Run1_2", "PDF_Timing1_Run3_4"}, {}, 150);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(reports, (QStringList{"ClassRacesheetPDF.PDF_Synchronisation", "ClassRacesheetPDF.PDF_Timing1_Run1_2"}));
    // The missing synchronisation time stops that section before its table, so the next one starts
    // at the same place.
    EXPECT_EQ(r.topAfter["PDF_Synchronisation"], 150);
    EXPECT_EQ(r.of("PDF_Timing1_Run1_2").size(), 3u); // tables drawn before the failure stay
    // Run 3 is drawn although the section before it broke off, so the runs in use were already
    // known by then.
    EXPECT_FALSE(r.of("PDF_Timing1_Run3_4").empty());
}

}
