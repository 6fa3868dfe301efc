// The event data against the federation calendar on the MariaDB test peer.
#include "CheckFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/ServerTestDb.h"

#include "check/PageChecks.h"

namespace {

// Runs PageChecks::Check_CompetitionData over the in-memory form with the race rows of the test
// peer behind it. The full form carries codex 123, which the peer holds as race 1001 (SL, EC, M,
// 5.3.2025). A test changes some controls and expects just those differences back, by control name
// in issues and by report key through issueOf.
class CalendarCheckTest : public ReportCheckTest {
protected:
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        // Has to follow the base SetUp, which answers "no network". With that answer left in place
        // the check would only log that it could not be performed, and no comparison would run.
        setTestNetworkCheck([] { return true; });
        check->Define_Racesheet();
        // Freestyle and snowboard qualifications with a codex of their own; a children's race.
        server.exec("INSERT INTO A_racefs VALUES "
                    "(4001, 2025, 1, 201, 'MO', 'QUA', NULL, NULL, 'W', '2025-01-18', 'Idre', 'SWE', 501, 0, 0, 0, NULL, NULL, NULL, 1, 0, 'OK'),"
                    "(4002, 2025, 1, 202, 'SX', 'QUA', NULL, NULL, 'M', '2025-01-19', 'Idre', 'SWE', 501, 0, 0, 0, NULL, NULL, NULL, 1, 0, 'OK')");
        server.exec("INSERT INTO A_racesb VALUES "
                    "(5001, 2025, 1, 301, 'PGS', 'QUA', NULL, NULL, 'M', '2025-02-01', 'Rogla', 'SLO', 501, 0, 0, 0, NULL, NULL, NULL, 1, 0, 'OK')");
        // ' W ' is three characters long. VARCHAR(5) has room for it and keeps the trailing blank,
        // which the gender message of the refused-category test expects. The column must be
        // widened before the row goes in.
        server.exec("ALTER TABLE A_raceal MODIFY Gender VARCHAR(5)");
        server.exec("INSERT INTO A_raceal VALUES "
                    "(1005, 2025, 1, 124, 'GS', 'CHI', NULL, NULL, ' W ', '2025-03-06', 'Sölden', 'AUT', 501, 0, 0, 0, NULL, NULL, NULL, 0, 0, 'OK')");
    }

    void calendar()
    {
        // An empty map and a new context for each run, so neither an issue nor a page number can
        // remain from the run before. Tests that need an entry in the map beforehand build their
        // context themselves.
        issues = OrderedMap();
        CheckContext ctx(form, issues, sources());
        PageChecks::Check_CompetitionData(ctx);
        page = ctx.firstIssuePage;
    }

    servertest::ServerTestDb server;
    OrderedMap issues;
    // Neither of the results the tests expect, which are -1 for no issue and 0 for the first page,
    // so a test that never ran calendar() cannot pass by chance.
    int page = -2;
};

// The middle of every mismatch message: the label goes before it, the codex and the calendar's
// value after it, as in "Selected Gender" + kMatch + "123. Should be M".
const QString kMatch = QStringLiteral(" of the Racesheet does not match with data from ZEV Calendar for competition codex ");

} // namespace

TEST_F(CalendarCheckTest, MatchingEntryRecordsNothingAndLogsTheCalendarValues)
{
    markLog();
    calendar();
    EXPECT_TRUE(issues.isEmpty()) << issues.keys().join(", ").toStdString();
    EXPECT_EQ(page, -1);
    // The whole list is compared, so a second line from this source would fail too. The DEBUG line
    // is there only because the base SetUp switches logdebug on.
    EXPECT_EQ(checkLog(),
              QStringList{"[DEBUG] | win_mainwindow.Check_Data || competition data: 123, SL, EC, M, 2025, 05.03.2025, OK"});
}

TEST_F(CalendarCheckTest, WithoutNetworkOnlyTheLogLine)
{
    setTestNetworkCheck([] { return false; });
    form.setSelectedIndex("cbo_gender", 1); // would differ
    markLog();
    calendar();
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_EQ(page, -1);
    EXPECT_EQ(checkLog(),
              QStringList{"[INFO] | win_mainwindow.Check_Data || competition data check could not be performed"});
}

TEST_F(CalendarCheckTest, UnknownCodexIsReportedOnTheCodexAndNothingIsCompared)
{
    // The blanks are cut off before the look-up: both the message and the log line below name the
    // codex as 9999.
    form.setText("txt_racecodex", " 9999 ");
    form.setSelectedIndex("cbo_gender", 1);
    markLog();
    // An entry already on the codex control is replaced by the check's message. calendar() would
    // have emptied the map, hence the context of its own.
    issues = OrderedMap{{"txt_racecodex", "Competition codex"}};
    CheckContext ctx(form, issues, sources());
    PageChecks::Check_CompetitionData(ctx);
    const QString message = "There was no competition found with codex 9999 in ZEV Calendar for current season. "
                            "Please double check the competition codex.";
    // The comparison of the whole map also shows that the gender, set to another row above, was
    // not judged: without a calendar race there is nothing to hold it against.
    EXPECT_EQ(issues, (OrderedMap{{"txt_racecodex", message}}));
    EXPECT_EQ(issueOf("Racecodex"), message);
    EXPECT_EQ(ctx.firstIssuePage, 0);
    EXPECT_EQ(checkLog(), QStringList{"[INFO] | win_mainwindow.Check_Data || no competition data found for AL 2025 9999"});
}

TEST_F(CalendarCheckTest, CategoryEventGenderAndDateDifferences)
{
    select("cbo_category", "FIS");
    select("cbo_event", "GS");
    select("cbo_gender", "W");
    form.setText("txt_date", "6.3.2025");
    calendar();
    // Comparing the key list fixes the order as well: category, event, gender, date.
    EXPECT_EQ(issues.keys(), QStringList({"cbo_category", "cbo_event", "cbo_gender", "txt_date"}));
    EXPECT_EQ(issues.value("cbo_category").toString(), "Selected Category" + kMatch + "123. Should be EC");
    EXPECT_EQ(issues.value("cbo_event").toString(), "Selected Event" + kMatch + "123. Should be SL (Slalom)");
    EXPECT_EQ(issues.value("cbo_gender").toString(), "Selected Gender" + kMatch + "123. Should be M");
    EXPECT_EQ(issues.value("txt_date").toString(), "Competition date" + kMatch + "123. Should be 5.3.2025");
    EXPECT_EQ(issueOf("Disciplinecode"), issues.value("cbo_event").toString());
    EXPECT_EQ(issueOf("Gender"), issues.value("cbo_gender").toString());
    EXPECT_EQ(issueOf("Racedate"), issues.value("txt_date").toString());
    EXPECT_EQ(issueOf("Catcode"), ""); // category issues stay off the report's issues
    EXPECT_EQ(page, 0);

    // The same date written with leading zeros, an event code not in the list.
    form.setText("txt_date", "05.03.2025");
    // "(Slalom)" in the message above came from this list. With SL gone from it the message ends
    // at the bare code. The list is shared by the tests, and the base SetUp fills it again for the
    // next one.
    testLists().disciplines = OrderedMap{{"0", "Select ..."}};
    calendar();
    EXPECT_FALSE(issues.contains("txt_date"));
    EXPECT_EQ(issues.value("cbo_event").toString(), "Selected Event" + kMatch + "123. Should be SL");
}

TEST_F(CalendarCheckTest, RefusedCategoryBlanksInTheGenderAndNoDate)
{
    // A children's race: refused whatever the form says, so no mismatch and no finals rule.
    form.setText("txt_racecodex", "124");
    select("cbo_event", "GS");
    // "W" against the calendar's " W " is no mismatch, so the blanks are cut off for the
    // comparison. The empty date is not compared either, which leaves the refused category alone.
    select("cbo_gender", "W");
    form.setText("txt_date", "");
    calendar();
    EXPECT_EQ(issues.keys(), QStringList{"cbo_category"});
    EXPECT_EQ(issues.value("cbo_category").toString(), "For competition category CHI the Racesheet must not be sent.");
    EXPECT_EQ(page, 0);

    // The calendar gender's blanks count only in the message.
    select("cbo_gender", "M");
    calendar();
    // Two blanks stand after "be": one belongs to the message, the other to the calendar's value "
    // W ", which is shown as stored.
    EXPECT_EQ(issues.value("cbo_gender").toString(), "Selected Gender" + kMatch + "124. Should be  W ");

    // An earlier category issue of the event data: no comparison of the category.
    form.setText("txt_racecodex", "123");
    select("cbo_category", "FIS");
    select("cbo_gender", "M");
    form.setText("txt_date", "5.3.2025");
    select("cbo_event", "SL");
    // FIS differs from the calendar's EC, yet the earlier entry stays as it was and no second text
    // replaces it. The page remains -1 because this run recorded nothing itself.
    issues = OrderedMap{{"cbo_category", "Category"}};
    CheckContext ctx(form, issues, sources());
    PageChecks::Check_CompetitionData(ctx);
    EXPECT_EQ(issues, (OrderedMap{{"cbo_category", "Category"}}));
    EXPECT_EQ(ctx.firstIssuePage, -1);
}

TEST_F(CalendarCheckTest, QualificationCodexOfFreestyleAndSnowboard)
{
    struct Case {
        const char* sector;
        const char* codex;
        const char* event;
        const char* message;
    } cases[] = {
        {"FS", "201", "MO", "Racesheet for Freestyle Moguls Qualification + Final should be sent only for the competition "
                            "codex of the Finals. Please resend the report with competition codex for Finals."},
        {"FS", "202", "SXQF", "Racesheet for Freestyle Ski Cross Qualification + Final should be sent only for the "
                              "competition codex of the Finals. Please resend the report with competition codex for Finals."},
        {"SB", "301", "PGS", "Racesheet for Snowboard Parallel events should be sent only for the competition codex of the "
                             "Finals. Please resend the report with competition codex for Finals."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codex);
        chooseRace(c.sector, c.event, "FIS");
        form.setText("txt_racecodex", c.codex);
        calendar();
        EXPECT_EQ(issues.value("cbo_category").toString(),
                  "Selected Category" + kMatch + c.codex + ". Should be QUA");
        EXPECT_EQ(issues.value("txt_racecodex").toString(), c.message);
        // The calendar knows the ski cross race as SX while the form has SXQF. The two count as
        // the same event, so only the category and the codex are reported.
        EXPECT_FALSE(issues.contains("cbo_event")) << issues.value("cbo_event").toString().toStdString();
        EXPECT_EQ(page, 0);
    }

    // The qualification's category chosen: no mismatch, the calendar side stays silent.
    chooseRace("FS", "SXQF", "QUA");
    form.setText("txt_racecodex", "202");
    calendar();
    EXPECT_FALSE(issues.contains("txt_racecodex"));
    EXPECT_FALSE(issues.contains("cbo_category"));
}

TEST_F(CalendarCheckTest, WholeCheckShowsTheCalendarIssuesWhileTheBusyWindowIsClosed)
{
    select("cbo_gender", "W");
    // The user's answer in the issues window becomes the result of Check_Data, hence false here.
    // With no issue to show, the window is not asked at all.
    window.answer = false;
    EXPECT_FALSE(whole->Check_Data("XML"));
    EXPECT_EQ(window.calls, QStringList({"showProcessing", "resetFieldColours", "closeProcessing", "showIssues XML"}));
    EXPECT_EQ(window.shown.keys(), QStringList{"cbo_gender"});
    EXPECT_EQ(form.panelIndex("page_Racesheet"), 0);
    // The race the check compared with is the check's own result.
    ASSERT_TRUE(whole->competitionData);
    EXPECT_EQ(whole->competitionData->value("Raceid").toString(), "1001");
}

TEST_F(CalendarCheckTest, SilentServerEndsWithTheTimeOutsAndTheReportStillGoesOut)
{
    // The server takes the connection and never answers: the request gives up after the
    // configured time-outs, inside the busy phase, and the check goes on without the calendar.
    servertest::SilentServer silent;
    // Done after SetUp, so the network check still says yes and the request is really sent. It
    // ends in the same log line as a missing network.
    server.pointConfigHere(silent.port);
    markLog();
    EXPECT_TRUE(whole->Check_Data("PDF"));
    EXPECT_EQ(window.calls, QStringList({"showProcessing", "resetFieldColours", "closeProcessing"}));
    // Opened and closed equally often: the time-out must not leave the busy window standing.
    EXPECT_EQ(window.processingOpen, 0);
    EXPECT_FALSE(whole->competitionData);
    EXPECT_EQ(checkLog(),
              QStringList{"[INFO] | win_mainwindow.Check_Data || competition data check could not be performed"});
}
