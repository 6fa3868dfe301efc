// The whole-report check: pass order, first-issue page, marking, the issues window and the way
// back, the busy window on every way out.
#include "CheckFixture.h"
#include "support/TestDatabase.h"
#include "report/ReportSession.h"

namespace {

// Nothing is added to the base fixture. Its window records the calls made to it and answers the
// issues window through window.answer, where true means Continue and false Cancel.
class WholeReportCheckTest : public ReportCheckTest {};

// The one log line a clean check is expected to leave: the competition data cannot be looked up
// here, which is noted but neither becomes an issue nor stops the output.
const char* const kNoCalendar = "[INFO] | win_mainwindow.Check_Data || competition data check could not be performed";

} // namespace

TEST_F(WholeReportCheckTest, CleanReportGoesOutForEveryKindWithoutTheIssuesWindow)
{
    // The same checker object runs three times in a row, so anything left behind by one pass would
    // show up in the next.
    for (const char* kind : {"XML", "PDF", "PREVIEW"}) {
        SCOPED_TRACE(kind);
        window.calls.clear();
        // Marks the place in the log from which checkLog reads, so that each kind is compared with
        // its own lines only.
        markLog();
        EXPECT_TRUE(whole->Check_Data(kind));
        // The full list of calls is compared, so an issues window opened without findings would
        // fail here.
        EXPECT_EQ(window.calls, QStringList({"showProcessing", "resetFieldColours", "closeProcessing"}));
        EXPECT_EQ(window.processingOpen, 0);
        EXPECT_TRUE(whole->checkdataissues.isEmpty()) << whole->checkdataissues.keys().join(", ").toStdString();
        EXPECT_EQ(whole->firstIssuePage(), -1);
        EXPECT_EQ(checkLog(), QStringList{kNoCalendar});
        // The model holds the form as copied (the clean-up leaves it as it is); the version is the program's.
        EXPECT_EQ(report("Prog_version"), "6.4.3");
        EXPECT_EQ(report("Location"), " Sölden ");
        EXPECT_EQ(report("Sync_check_A_1"), "09:30:00.000");
        EXPECT_EQ(report("Comment_3"), "Wind");
        EXPECT_EQ(report("CertifyZEV"), "yes");
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

TEST_F(WholeReportCheckTest, IssuesReachTheWindowInOrderAndOnlyTextFieldsAreMarked)
{
    form.setText("txt_location", "  ");                    // page 0, a text field
    form.setSelectedIndex("cbo_gender", 0);                // page 0, a pop-up
    // Gives two findings at once: 08:00 is earlier than the synchronisation at 09:00, and it is 1
    // h 30 min away from system B's 09:30, which is the 5400 seconds in the message.
    form.setText("txt_syncconfirm1_A", "08:00:00.000");    // page 3: two text keys
    form.setChecked("rd_resultA_yes", false);              // page 4, a radio button
    form.setPanelIndex("page_Racesheet", 2);

    EXPECT_TRUE(whole->Check_Data("PDF")); // Continue
    // The busy window has to be closed before the issues window opens, and the issues window is
    // told which kind of output was asked for.
    EXPECT_EQ(window.calls, QStringList({"showProcessing", "resetFieldColours", "closeProcessing", "showIssues PDF"}));
    EXPECT_EQ(window.shown.keys(), QStringList({"txt_location", "cbo_gender", "Sync Time earlier",
                                                "Diff Sync Confirm Timer B", "rd_resultA_yes"}));
    EXPECT_EQ(window.shown.values(),
              QVariantList({"Location", "Gender", "Synchronization confirmation time is earlier than Synchronization time.",
                            "The difference of the syncronisation time on System A and B is bigger than 0.001s. (=5400) !",
                            "All Results from system A"}));
    // Pop-ups, radio buttons and the findings whose key is a plain text are listed for the user
    // but get no colour.
    EXPECT_EQ(window.marked, QStringList{"txt_location"});
    EXPECT_EQ(whole->firstIssuePage(), 0);
    EXPECT_EQ(form.panelIndex("page_Racesheet"), 2); // Continue changes no page
    // The report's own issue entries go by the model key, here "Location", and not by the name of
    // the form field.
    EXPECT_EQ(issueOf("Location"), "Location");
    EXPECT_EQ(issueOf("Gender"), "Gender");

    // The next check starts afresh: colours reset, no message of the first one survives.
    form.setText("txt_location", "Sölden");
    form.setSelectedIndex("cbo_gender", 2);
    form.setText("txt_syncconfirm1_A", "09:30:00.000");
    form.setChecked("rd_resultA_yes", true);
    // Only the recorded calls are cleared by hand. That window.marked is empty below must come
    // from the check resetting the colours itself.
    window.calls.clear();
    EXPECT_TRUE(whole->Check_Data("XML"));
    EXPECT_FALSE(window.calls.contains("showIssues XML"));
    EXPECT_TRUE(window.marked.isEmpty());
    EXPECT_TRUE(whole->checkdataissues.isEmpty());
    EXPECT_EQ(issueOf("Location"), "");
}

TEST_F(WholeReportCheckTest, CancelLeadsBackToTheFirstPageWithAnIssue)
{
    // Each case damages a complete form, and page is where Cancel must lead. In the last case
    // pages 0 and 4 both have a finding and the lower one wins.
    struct Case {
        const char* what;
        std::function<void(MemoryForm&)> spoil;
        int page;
    } cases[] = {
        {"synchronisation only", [](MemoryForm& f) { f.setText("txt_synctime1", "9:00"); }, 3},
        {"certification only", [](MemoryForm& f) { f.setChecked("rd_verifyZEVrules_yes", false); }, 4},
        {"event data and certification", [](MemoryForm& f) {
             f.setText("txt_racecodex", "12345");
             f.setChecked("rd_verifyZEVrules_yes", false);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form = reportform::full();
        // Set away from 0 so that an unwanted reset of the inner page would be noticed.
        form.setPanelIndex("page_Timingpart1", 1);
        c.spoil(form);
        // Cancel. Check_Data then returns false, and the caller must not send or print anything.
        window.answer = false;
        EXPECT_FALSE(whole->Check_Data("XML"));
        EXPECT_EQ(form.panelIndex("page_Racesheet"), c.page);
        EXPECT_EQ(form.panelIndex("page_Timingpart1"), 1); // no run issue: the inner page stays
        EXPECT_EQ(window.processingOpen, 0);
    }
}

TEST_F(WholeReportCheckTest, WayBackToARunSetsTheInnerPageAndItsButtons)
{
    // The inner page and its buttons go together: page 0 offers the button to run 3 and page 1 the
    // one back to run 2, each only if the run's group is shown.
    struct Case {
        int subPage;
        bool run2Shown, run3Shown;
        int inner;
        bool run3Button, run2Button; // visible afterwards
    } cases[] = {
        {1, true, true, 1, false, true},
        {1, false, true, 1, false, false}, // run 2 hidden: its button keeps its state
        {0, true, true, 0, true, false},
        {0, true, false, 0, false, false}, // run 3 hidden: its button keeps its state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-page " << c.subPage << " run2 " << c.run2Shown << " run3 " << c.run3Shown);
        form = reportform::full();
        // Starts on the opposite inner page, 1 for an expected 0 and 0 for an expected 1, so that
        // the switch itself is tested.
        form.setPanelIndex("page_Timingpart1", 1 - c.inner);
        form.setVisible("grp_run2", c.run2Shown);
        form.setVisible("grp_run3", c.run3Shown);
        form.setVisible("btn_run3time", false);
        form.setVisible("btn_run2time", false);
        // Both buttons start hidden. For sub-page 1 the run 3 button is shown first, as otherwise
        // its hiding could not be told from its having been hidden already.
        if (c.subPage == 1)
            form.setVisible("btn_run3time", true);
        WholeReportCheck::leadBack(form, 3, c.subPage);
        EXPECT_EQ(form.panelIndex("page_Racesheet"), 3);
        EXPECT_EQ(form.panelIndex("page_Timingpart1"), c.inner);
        EXPECT_EQ(form.visible("btn_run3time"), c.run3Button);
        EXPECT_EQ(form.visible("btn_run2time"), c.run2Button);
    }
    form.setPanelIndex("page_Timingpart1", 1);
    // A sub-page of -1 means that no run had an issue: the main page changes and the inner page
    // stays where the user left it.
    WholeReportCheck::leadBack(form, 1, -1);
    EXPECT_EQ(form.panelIndex("page_Racesheet"), 1);
    EXPECT_EQ(form.panelIndex("page_Timingpart1"), 1);
}

TEST_F(WholeReportCheckTest, StartClockHomologationAndTextKeysAreListedButNotMarked)
{
    // Two of these keys look like ordinary text fields by their prefix but are left out all the
    // same: the start clock homologation and the comment. Of the five entries just the date is to
    // be coloured.
    const OrderedMap issues{{"txt_startclock_homologation", "Start clock homologation"},
                            {"Sync Time earlier", "x"},
                            {"txt_comment1", "area"},
                            {"cbo_event", "Event"},
                            {"txt_date", "Competition date"}};
    WholeReportCheck::markFields(issues, window);
    EXPECT_EQ(window.marked, QStringList{"txt_date"});
}

TEST_F(WholeReportCheckTest, PageWithAnIssueButNoMessageShowsNothing)
{
    // Freestyle Moguls without run 1 and 3 while their groups are hidden: the run rule takes
    // page 3 and records nothing.
    chooseRace("FS", "MO", "FIS");
    form.setVisible("cbo_startdevice_brand2", true); // Moguls has a second start device
    // Brand, model, serial and homologation are filled in completely, because a gap here would be
    // a finding on the device page and would hide the case under test.
    form.setSelectedIndex("cbo_startdevice_brand2", 1);
    form.setSelectedIndex("cbo_startdevice_model2", 1);
    form.setText("txt_startdevice_serial2", "5002");
    form.setText("txt_startdevice_homologation2", "SG.2");
    form.setVisible("grp_run1", false);
    form.setVisible("grp_run3", false);
    // The outcome depends on the recorded messages and not on the page number, so the report goes
    // out although page 3 was claimed.
    EXPECT_TRUE(whole->Check_Data("XML")) << window.shown.keys().join(", ").toStdString();
    EXPECT_EQ(whole->firstIssuePage(), 3);
    EXPECT_TRUE(whole->checkdataissues.isEmpty()) << whole->checkdataissues.keys().join(", ").toStdString();
    EXPECT_FALSE(window.calls.contains("showIssues XML"));

    // With run 1 shown but holding no times or bib (and no system to judge them by) it gets the
    // message, and Cancel leads to it.
    form.setVisible("grp_run1", true);
    for (const char* f : {"txt_startTOD_first1_A", "txt_startTOD_first1_B", "txt_finish_first1_BIB"})
        form.setText(f, "");
    // With both systems declared unused and a reason given for each, the empty times and bib raise
    // no findings of their own, and the codex rule's message stands alone.
    form.setChecked("chk_systemA_notused", true);
    form.setChecked("chk_systemB_notused", true);
    form.setText("txt_systemA_notused", "power failure");
    form.setText("txt_systemB_notused", "power failure");
    // Starts on the inner page of run 3, so that the way back to run 1 shows as a change to 0.
    form.setPanelIndex("page_Timingpart1", 1);
    window.answer = false;
    EXPECT_FALSE(whole->Check_Data("XML"));
    EXPECT_EQ(window.shown.keys(), QStringList{"txt_startTOD_first1_A"});
    EXPECT_EQ(window.marked, QStringList{"txt_startTOD_first1_A"});
    EXPECT_EQ(issueOf("Firststarttime_A_1"), ""); // the run-side codex rule keeps to the list
    EXPECT_EQ(form.panelIndex("page_Racesheet"), 3);
    EXPECT_EQ(form.panelIndex("page_Timingpart1"), 0);
}

TEST_F(WholeReportCheckTest, PageCheckThatFailsInsideTellsTheUserOnItsPage)
{
    // A control of the wrong kind makes the event-data and timing part 2 checks fail part-way.
    form.addList("txt_cotemail", 1);
    form.addText("lst_missed");
    // This answer is judged before the list of missed times is read, so its finding is recorded
    // ahead of the failure. It shows that a check breaking off half-way keeps what it has found so
    // far.
    form.setChecked("rd_resultA_yes", false);
    window.answer = false;
    EXPECT_FALSE(whole->Check_Data("XML"));
    EXPECT_EQ(window.shown.keys(), QStringList({"Internal error page 0", "rd_resultA_yes", "Internal error page 4"}));
    EXPECT_EQ(window.shown.value("Internal error page 0").toString(),
              "Internal error while checking this page, see the log file.");
    EXPECT_EQ(window.shown.value("Internal error page 4").toString(),
              "Internal error while checking this page, see the log file.");
    // One report for each failed page check and none for Check_Data itself: the failure is caught
    // at its page and the remaining pages are still checked.
    EXPECT_EQ(reports, QStringList({"win_mainwindow.Check_Data_Raceheader", "win_mainwindow.Check_Data_Timing2"}));
    EXPECT_EQ(report("CTfirstname"), "Max"); // what was copied before the failure stays
    EXPECT_EQ(form.panelIndex("page_Racesheet"), 0);
    // The keys made up for internal errors name no field, so there is nothing to colour.
    EXPECT_TRUE(window.marked.isEmpty());
}

TEST_F(WholeReportCheckTest, FailureOfTheCheckItselfClosesTheBusyWindowAndStopsTheOutput)
{
    // The failure comes after the busy window has opened, which is the moment at which it could be
    // left standing. The call list below shows it being closed all the same.
    window.failOnReset = true;
    EXPECT_FALSE(whole->Check_Data("XML"));
    EXPECT_EQ(window.calls, QStringList({"showProcessing", "resetFieldColours", "closeProcessing"}));
    EXPECT_EQ(window.processingOpen, 0);
    EXPECT_EQ(takeReports(), QStringList{"win_mainwindow.Check_Data"});

    window.failOnReset = false;
    window.calls.clear();
    CheckSources noChecker = sources();
    // The second way to fail: without a checker there is no model to copy into, so no page can be
    // judged.
    noChecker.checker = nullptr;
    ClassLog checkLog(QString(), QString(), nullptr, {}, &errorHandler); // the program's log, with its handler
    noChecker.log = &checkLog;
    // The sources are handed over on construction, so a changed set of them needs a new object.
    whole.emplace(form, window, noChecker);
    EXPECT_FALSE(whole->Check_Data("XML"));
    EXPECT_EQ(window.processingOpen, 0);
    EXPECT_FALSE(window.calls.contains("showIssues XML"));
    // Only presence is tested here, as other parts may report the missing checker as well.
    EXPECT_TRUE(takeReports().contains("win_mainwindow.Check_Data"));
}

TEST_F(WholeReportCheckTest, RunIssuesTakePageThreeAndTheInnerPageOfTheirRun)
{
    // Run 3 and run 1 both hold a bad bib: page 3, the inner page of the last run with an issue.
    form.setText("txt_finish_last3_BIB", "12345");
    // An empty bib is as much a finding as the five characters in run 3, where four are allowed.
    form.setText("txt_finish_first1_BIB", "");
    window.answer = false;
    EXPECT_FALSE(whole->Check_Data("PDF"));
    EXPECT_EQ(window.shown.keys(), QStringList({"txt_finish_first1_BIB", "txt_finish_last3_BIB"}));
    EXPECT_EQ(window.shown.value("txt_finish_first1_BIB").toString(), "BIB of the first athlete run 1");
    EXPECT_EQ(whole->firstIssuePage(), 3);
    // Runs are checked in order and each one with an issue sets the inner page, so run 3 overrides
    // run 1. The main page works the other way round and keeps the first.
    EXPECT_EQ(whole->runSubPage(), 1);
    EXPECT_EQ(form.panelIndex("page_Timingpart1"), 1);
    // The model holds the runs in use and the copied values.
    QVariantList used;
    for (qint64 run : {1, 2, 3})
        used << QVariant::fromValue(run);
    EXPECT_EQ(check->Racesheet.value("Runs_used"), QVariant(used));
    EXPECT_EQ(report("Runs"), "3");
    // A value that was found wrong is still copied, so the report shows what the user typed.
    EXPECT_EQ(report("Lastbib_3"), "12345");
}

// The report's issue entries carry the page findings of the event data and the devices; the run
// findings are listed and marked on the form but leave the run cells of the report unmarked.
TEST_F(WholeReportCheckTest, RunFindingsAreListedButLeaveTheReportsRunEntriesEmpty)
{
    // The location and the serial number below are the counterpart: findings of the event data and
    // device pages do reach the report's issue entries.
    form.setText("txt_location", "  ");
    form.setSelectedIndex("cbo_timerA_brand", 1);
    form.setSelectedIndex("cbo_timerA_model", 1);
    form.setText("txt_timerA_serial", "");
    // From here on one bad value of each sort, spread over runs 1 to 3: system A and B times, bib,
    // net time, hand time and best bib.
    form.setText("txt_startTOD_first1_A", "25:00");
    form.setText("txt_finishTOD_last1_B", "25:00");
    form.setText("txt_finish_last2_BIB", "12345");
    form.setText("txt_finish_first2_net", "1:2");
    form.setText("txt_startTOD_first3_hand", "25:00");
    form.setText("txt_bestBIB3", "12345");
    EXPECT_TRUE(whole->Check_Data("PDF"));

    EXPECT_EQ(window.shown.value("txt_location").toString(), "Location");
    EXPECT_EQ(window.shown.value("txt_timerA_serial").toString(), "Timer A serial number");
    EXPECT_EQ(window.shown.value("txt_startTOD_first1_A").toString(),
              "Start TOD system A for first athlete run 1 format or precision");
    EXPECT_EQ(window.shown.value("txt_finishTOD_last1_B").toString(),
              "Finish TOD system B for last athlete run 1 format or precision");
    EXPECT_EQ(window.shown.value("txt_finish_last2_BIB").toString(),
              "BIB of the last athlete run 2 is too long (maximum length is 4 characters or digits");
    EXPECT_EQ(window.shown.value("txt_finish_first2_net").toString(),
              "Net time for first athlete run 2 precision or time format");
    EXPECT_EQ(window.shown.value("txt_startTOD_first3_hand").toString(),
              "Precision or format of hand time finish start for first athlete run 3");
    EXPECT_TRUE(window.shown.contains("txt_bestBIB3"));
    // The run findings on page 3 do not displace page 0, where the missing location came first.
    EXPECT_EQ(whole->firstIssuePage(), 0);

    EXPECT_EQ(issueOf("Location"), "Location");
    EXPECT_EQ(issueOf("A_serial"), "Timer A serial number");
    // The %1 stands for the run number; 18 keys for each of 4 runs make 72 entries to look up,
    // including those of run 4, for which nothing was spoiled.
    const char* const runKeys[] = {
        "Firstbib_%1", "Firststarttime_A_%1", "Firstfinishtime_A_%1", "Firststarttime_B_%1",
        "Firstfinishtime_B_%1", "Firststarttime_HAND_%1", "Firstfinishtime_HAND_%1", "Firstnettime_%1",
        "Lastbib_%1", "Laststarttime_A_%1", "Lastfinishtime_A_%1", "Laststarttime_B_%1",
        "Lastfinishtime_B_%1", "Laststarttime_HAND_%1", "Lastfinishtime_HAND_%1", "Lastnettime_%1",
        "Besttime_%1", "Bestbib_%1"};
    for (int run = 1; run <= 4; ++run)
        for (const char* key : runKeys) {
            // The name is kept in a variable because issueOf takes a plain character pointer,
            // which must stay valid while it is used.
            const QByteArray name = QString::fromLatin1(key).arg(run).toLatin1();
            EXPECT_EQ(issueOf(name.constData()).toStdString(), "") << name.constData();
        }
    EXPECT_EQ(issueOf("Delayedstartdoor"), "");
}

TEST_F(WholeReportCheckTest, TimersInUseReachTheModelAndTheSynchronisationCheck)
{
    // Timer A in use without a serial number, and no synchronisation time: page 1 comes first.
    form.setSelectedIndex("cbo_timerA_brand", 1);
    form.setSelectedIndex("cbo_timerA_model", 1);
    form.setText("txt_timerA_serial", "");
    form.setText("txt_timerA_homologation", " ");
    // Without the brand in the model this would not be reported as a timer in use. The device page
    // therefore has to be copied before the synchronisation is checked.
    form.setText("txt_synctime1", "");
    EXPECT_TRUE(whole->Check_Data("XML"));
    // The synchronisation finding belongs to page 3, so the device page comes first.
    EXPECT_EQ(whole->firstIssuePage(), 1);
    EXPECT_EQ(report("A_brand"), "ALGE");
    EXPECT_EQ(report("A_model"), "Timy3");
    EXPECT_EQ(window.shown.value("txt_timerA_serial").toString(), "Timer A serial number");
    EXPECT_EQ(window.shown.value("txt_timerA_homologation").toString(), "Timer A homologation number");
    EXPECT_EQ(window.shown.value("txt_synctime1").toString(), "Timer A used but not synced");
    EXPECT_EQ(issueOf("A_serial"), "Timer A serial number");
}

TEST_F(WholeReportCheckTest, ChecksWithWhatItWasHandedNotWithTheApplicationState)
{
    // A second session with its own checker and race; the application state names neither.
    ReportSession other;
    // This checker is tied to the other session, so whatever it copies must land in that session's
    // racesheet.
    ClassRacesheetCheck otherCheck(other, std::make_unique<ClassDatabaseOperation>(testDatabaseSources()));
    // Both checkers take the time from the same source, so that date rules judge the form alike.
    otherCheck.Now = check->Now;
    // The sources take the addresses of these two strings, so they have to outlive the check that
    // uses them.
    const QString event = QStringLiteral("SL"), category = QStringLiteral("EC");
    appState().RacesheetCheck = nullptr;
    appState().session->race.competition = QStringLiteral("GS"); // would ask for a giant slalom's runs
    CheckSources handed = sources();
    handed.checker = &otherCheck;
    handed.competition = &event;
    handed.category = &category;
    handed.versionNumber = QStringLiteral("9.9.9");
    // A marker in the first session: if the check wrote to the wrong model, the version number
    // would replace it.
    session.racesheet.insert(QStringLiteral("Prog_version"), QStringLiteral("untouched"));

    WholeReportCheck own(form, window, handed);
    EXPECT_TRUE(own.Check_Data("XML"));
    EXPECT_TRUE(own.checkdataissues.isEmpty()) << own.checkdataissues.keys().join(", ").toStdString();
    EXPECT_EQ(other.racesheet.value("Prog_version").toString(), "9.9.9");
    EXPECT_EQ(other.racesheet.value("Location").toString(), " Sölden ");
    EXPECT_EQ(session.racesheet.value("Prog_version").toString(), "untouched");
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}
