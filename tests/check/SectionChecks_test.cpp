// Page 3 and 4 checks on their own: synchronisation, finals-codex rules, timing part 2.
#include "CheckFixture.h"
#include "report/ReportSession.h"

#include "check/PageChecks.h"

namespace {

// The form, the checker and the sources come from ReportCheckTest; this fixture adds the issue
// list and short ways to run one page check without the whole-report pass around it.
class SectionCheckTest : public ReportCheckTest {
protected:
    // The base SetUp must run first, because check is used straight after it. Define_Racesheet
    // then gives the test a blank model, so that a report value can only come from the check under
    // test or from set().
    void SetUp() override
    {
        ReportCheckTest::SetUp();
        check->Define_Racesheet();
    }
    // Each call gives a new context, in which firstIssuePage is still -1, while the issues map and
    // the form stay those of the fixture.
    CheckContext context() { return CheckContext(form, issues, sources()); }
    // Empties the issue list but not the Racesheet, so values put there with set() beforehand are
    // still seen by the check. The result is -1 when nothing was found and 0 when there was an
    // issue.
    qint64 synchronisation()
    {
        issues = OrderedMap();
        CheckContext ctx = context();
        return PageChecks::Check_Data_Synchronisation(ctx);
    }
    // Writes straight into the model, in place of the page checks that would have copied the value
    // from the form. It has to follow Define_Racesheet, which would wipe the entry again.
    void set(const char* key, const QString& value) { check->Racesheet.insert(key, value); }

    // Kept in the fixture because the context that fills it is local to the helpers, and the tests
    // read the findings after that context is gone.
    OrderedMap issues;
};

// Wording for systems A and B. The start timer's message is worded differently ("confirm time"),
// and that difference tells the two apart, as both are stored under the same key.
const QString kEarlier = QStringLiteral("Synchronization confirmation time is earlier than Synchronization time.");

} // namespace

TEST_F(SectionCheckTest, SynchronisationCopiesTheSixTimesAndPassesAGoodGroup)
{
    // The surrounding blanks test the copying: the model must hold the trimmed "09:30:00.000", as
    // expected below.
    form.setText("txt_syncconfirm1_A_start", " 09:30:00.000 ");
    EXPECT_EQ(synchronisation(), -1);
    EXPECT_TRUE(issues.isEmpty()) << issues.keys().join(", ").toStdString();
    EXPECT_EQ(report("Sync_1"), "09:00:00");
    EXPECT_EQ(report("Handsync_1"), "08:59:00");
    EXPECT_EQ(report("Sync_check_ASTART_1"), "09:30:00.000");

    // A discipline without the synchronisation page: nothing copied, nothing judged.
    check->Define_Racesheet();
    // Sector and event together decide whether the page applies. The unreadable time set below
    // would give a format message if the page were still judged.
    ClassSettings::SetItem("sector", "FS");
    appState().session->race.competition = "DM";
    form.setText("txt_synctime1", "bad");
    EXPECT_EQ(synchronisation(), -1);
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_EQ(report("Sync_1"), "");
}

TEST_F(SectionCheckTest, SynchronisationFindsMissingEarlyAndDistantConfirmations)
{
    // Each case spoils a complete form in one respect, and expected lists the full set of findings
    // in order, so an extra message fails as surely as a missing one.
    struct Case {
        const char* what;
        std::function<void(MemoryForm&)> setUp;
        OrderedMap expected;
    } cases[] = {
        {"timer A used but not synchronised",
         [this](MemoryForm& f) {
             set("A_brand", "ALGE");
             // A single blank counts as no time. Because the model names a brand for timer A, the
             // finding says that the timer is used but not synchronised.
             f.setText("txt_synctime1", " ");
         },
         {{"txt_synctime1", "Timer A used but not synced"}}},
        {"timer A used without confirmation",
         [this](MemoryForm& f) {
             set("A_brand", "ALGE");
             f.setText("txt_syncconfirm1_A", "   ");
         },
         {{"txt_syncconfirm1_A", "Timer A used but no sync check"}}},
        {"both confirmations earlier",
         [](MemoryForm& f) {
             // Both times lie before the synchronisation at 09:00:00 but are equal to each other,
             // so the distance check stays silent and the shared key leaves one entry.
             f.setText("txt_syncconfirm1_A", "08:30:00.000");
             f.setText("txt_syncconfirm1_B", "08:30:00.000");
         },
         {{"Sync Time earlier", kEarlier}}},
        {"timer B start earlier",
         [](MemoryForm& f) {
             f.setText("txt_syncconfirm1_A", "08:30:00.000");
             f.setText("txt_syncconfirm1_B", "08:30:00.000");
             f.setText("txt_syncconfirm1_B_start", "08:30:00.000");
             // Choosing a brand brings the start timer into the comparison. A and B are early here
             // as well, but all findings of this sort share one key, so the start timer's wording
             // is the one that remains.
             f.setSelectedIndex("cbo_timerBstart_brand", 1);
         },
         {{"Sync Time earlier", "Synchronization confirm time is earlier than Synchronization time."}}},
        {"exactly 0.001 s apart", [](MemoryForm& f) { f.setText("txt_syncconfirm1_B", "09:30:00.001"); }, {}},
        {"0.0015 s apart",
         [](MemoryForm& f) { f.setText("txt_syncconfirm1_B", "09:30:00.0015"); },
         {{"Diff Sync Confirm Timer B",
           "The difference of the syncronisation time on System A and B is bigger than 0.001s. (=0.0015) !"}}},
        {"0.0015 s apart the other way",
         [](MemoryForm& f) {
             // System A is now the later one. The distance is taken without its sign:
             // 09:30:00.0015 against 09:30:00.000 gives 0.0015, which is above the 0.001 limit,
             // whereas exactly 0.001 is still accepted.
             f.setText("txt_syncconfirm1_A", "09:30:00.0015");
             f.setText("txt_syncconfirm1_B", "09:30:00.000");
         },
         {{"Diff Sync Confirm Timer B",
           "The difference of the syncronisation time on System A and B is bigger than 0.001s. (=0.0015) !"}}},
        {"timer B missing: its format message, no distance",
         [](MemoryForm& f) { f.setText("txt_syncconfirm1_B", ""); },
         {{"txt_syncconfirm1_B", "Synchronization confirmation TOD system B format or precision format or precision"}}},
        {"start timer not chosen: not judged",
         [](MemoryForm& f) { f.setText("txt_syncconfirm1_A_start", "rubbish"); }, {}},
        {"timer A start far off",
         [](MemoryForm& f) {
             // The pop-up selection is what makes the start confirmation count; in the case
             // before, the same field holds rubbish and passes. Here 09:30:00.002 against system
             // A's 09:30:00.000 gives 0.002, above the limit.
             f.setSelectedIndex("cbo_timerAstart_brand", 2);
             f.setText("txt_syncconfirm1_A_start", "09:30:00.002");
         },
         {{"Diff Sync Confirm Timer A Start", "The difference of the syncronisation confirmation time on System A and "
                                              "Timer A Start is bigger than 0.001s. (=0.002) !"}}},
        {"timer B start used without confirmation",
         [this](MemoryForm& f) {
             set("B_start_brand", "TAG Heuer");
             // The model's brand marks the start timer as used and the pop-up marks it as chosen.
             // The case fills in the confirmation of start timer A, not that of B, so the missing
             // one for B is reported.
             f.setSelectedIndex("cbo_timerBstart_brand", 2);
             f.setText("txt_syncconfirm1_A_start", "09:30:00.000");
         },
         {{"txt_syncconfirm1_B_start", "Timer B Start used but no sync check"}}},
        {"hand synchronisation after the system's",
         [](MemoryForm& f) {
             // The system time moves to 10:00:00 and the hand time to five seconds later. The
             // confirmations have to move to 10:30 too, or they would be earlier than the new
             // synchronisation time and add a second finding.
             f.setText("txt_synctime1", "10:00:00");
             f.setText("txt_synctime1_hand", "10:00:05");
             f.setText("txt_syncconfirm1_A", "10:30:00.000");
             f.setText("txt_syncconfirm1_B", "10:30:00.000");
         },
         {{"txt_synctime1_hand", "Manual timer synchronisation must be done before or together with the "
                                 "synchronisation of the whole system."}}},
        {"hand synchronisation equal", [](MemoryForm& f) { f.setText("txt_synctime1_hand", "09:00:00"); }, {}},
        {"hand field hidden: order not compared",
         [](MemoryForm& f) {
             // Ten minutes after the system's 09:00:00, which would be reported if the field were
             // visible.
             f.setText("txt_synctime1_hand", "09:10:00");
             f.setVisible("txt_synctime1_hand", false);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Form and model are both renewed before setUp runs, since some cases write a brand into
        // the model and it must neither leak into the next case nor be wiped before the check.
        form = reportform::full();
        check->Define_Racesheet();
        c.setUp(form);
        EXPECT_EQ(synchronisation(), c.expected.isEmpty() ? -1 : 0);
        // Comparing the key lists checks the order of the findings as well as their presence.
        EXPECT_EQ(issues.keys(), c.expected.keys());
        EXPECT_EQ(issues.values(), c.expected.values());
    }
    EXPECT_EQ(report("Sync_check_A_1"), "09:30:00.000");
}

TEST_F(SectionCheckTest, RunSideFinalsCodexRules)
{
    // A row without a field expects no message, yet it may still expect a page: the check can
    // claim page 3 without recording anything. Page -1 means that no page was claimed.
    struct Case {
        const char* sector;
        const char* event;
        const char* category;
        // Used means that the model holds a value of the run; shown means that its group is
        // visible on the form. The Moguls rule looks at both, so the two are set independently.
        bool run1Used, run3Used, run1Shown, run3Shown;
        const char* field; // nullptr: no message
        const char* message;
        int page;
        int inner;
    } cases[] = {
        {"AL", "MO", "QUA", false, false, true, true, nullptr, nullptr, -1, 1},
        {"FS", "SXQF", "QUA", true, true, true, true, "txt_startTOD_first1_A",
         "Please use the competition codex for Finals to send the Racesheet for FS Cross Qualification + Final together.", 3, 1},
        {"FS", "SXQF", "FIS", true, true, true, true, nullptr, nullptr, -1, 1},
        {"SB", "SBXQF", "QUA", true, true, true, true, "txt_startTOD_first1_A",
         "Please use the competition codex for Finals to send the Racesheet for SB Cross Qualification + Final together.", 3, 1},
        {"SB", "PGS", "QUA", true, true, true, true, "txt_startTOD_first1_A",
         "Please use the competition codex for Finals to send the Racesheet for SB Parallel events together.", 3, 1},
        {"FS", "MO", "FIS", true, true, true, true, nullptr, nullptr, -1, 1},
        {"FS", "MO", "QUA", false, false, true, true, "txt_startTOD_first1_A",
         "Please use the competition codex for Finals to send the Racesheet for FS Moguls Qualification and Finals together.", 3, 0},
        {"FS", "MO", "FIS", true, false, true, true, "txt_startTOD_first3_A",
         "Please use the competition codex for Finals to send the Racesheet for FS Moguls Qualification and Finals together.", 3, 1},
        {"FS", "MO", "FIS", true, false, true, false, nullptr, nullptr, 3, 1},
        {"FS", " MO ", "FIS", false, false, true, true, nullptr, nullptr, -1, 1}, // stored tag not trimmed here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sector << " " << c.event << " " << c.category << " run1 " << c.run1Used
                                        << " run3 " << c.run3Used);
        form = reportform::full();
        // Starting on inner page 1 makes the move to 0 for a missing run 1 visible. An expected 1
        // covers both a page left alone and one set for run 3.
        form.setPanelIndex("page_Timingpart1", 1);
        form.setVisible("grp_run1", c.run1Shown);
        form.setVisible("grp_run3", c.run3Shown);
        check->Define_Racesheet();
        // One value is enough for a run to count as used, and it need not come from system A: here
        // it is the system B start time, and for run 3 below just a bib.
        if (c.run1Used)
            set("Firststarttime_B_1", "10:01:00.00");
        if (c.run3Used)
            set("Firstbib_3", "7");
        ClassSettings::SetItem("sector", c.sector);
        appState().session->race.competition = c.event;
        appState().session->race.category = c.category;
        // An issue already sits on the run 1 field, so the rows show whether the rule replaces its
        // text or leaves the entry where it is.
        issues = OrderedMap{{"txt_startTOD_first1_A", "earlier run-1 issue"}};
        CheckContext ctx = context();
        PageChecks::Check_FinalsCodex_Runs(ctx);
        // The earlier run-1 issue keeps its place (or is replaced); a run-3 message follows it.
        QStringList keys{"txt_startTOD_first1_A"};
        // A message for the run 1 field overwrites the existing entry and the list keeps one key;
        // a message for run 3 is added as the second key.
        if (c.field && QLatin1String(c.field) != keys.first())
            keys << c.field;
        EXPECT_EQ(issues.keys(), keys);
        if (c.field) {
            EXPECT_EQ(issues.value(c.field).toString(), c.message);
        }
        EXPECT_EQ(ctx.firstIssuePage, c.page);
        EXPECT_EQ(ctx.runSubPage, -1); // the rules leave the way back to the run checks
        EXPECT_EQ(form.panelIndex("page_Timingpart1"), c.inner);
    }

    // An earlier page keeps its place as the first.
    CheckContext ctx = context();
    // Page 0 stands for a finding of an earlier check. Later checks must not move it, because
    // Cancel leads the user back to the first page with an issue.
    ctx.firstIssuePage = 0;
    ClassSettings::SetItem("sector", "SB");
    appState().session->race.competition = "PSL";
    PageChecks::Check_FinalsCodex_Runs(ctx);
    EXPECT_EQ(ctx.firstIssuePage, 0);
}

TEST_F(SectionCheckTest, CalendarSideFinalsCodexRules)
{
    // The event comes from the tag of the chosen pop-up entry and the category from the calendar
    // row. The row with " SXQF " and "qua" shows that blanks and letter case do not matter on this
    // side.
    struct Case {
        const char* sector;
        const char* eventTag;
        const char* calendarCategory;
        const char* message; // nullptr: none
    } cases[] = {
        {"FS", "MO", "QUA", "Racesheet for Freestyle Moguls Qualification + Final should be sent only for the competition "
                            "codex of the Finals. Please resend the report with competition codex for Finals."},
        {"FS", " SXQF ", "qua", "Racesheet for Freestyle Ski Cross Qualification + Final should be sent only for the "
                                "competition codex of the Finals. Please resend the report with competition codex for Finals."},
        {"SB", "SBXQF", "QUA", "Racesheet for Snowboard Cross Qualification + Final should be sent only for the competition "
                               "codex of the Finals. Please resend the report with competition codex for Finals."},
        {"SB", "PRT", "QUA", "Racesheet for Snowboard Parallel events should be sent only for the competition codex of the "
                             "Finals. Please resend the report with competition codex for Finals."},
        {"FS", "MO", "WC", nullptr},
        {"AL", "MO", "QUA", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sector << " '" << c.eventTag << "' " << c.calendarCategory);
        // The entry's text is just "chosen", so a match can come only from its tag.
        form.addPopup("cbo_event", {{"Select ...", "0"}, {"chosen", c.eventTag}}, 1);
        ClassSettings::SetItem("sector", c.sector);
        // The codex field already carries its ordinary message. The rule must replace that text
        // when it applies and leave it as it is when it does not.
        issues = OrderedMap{{"txt_racecodex", "Competition codex"}};
        CheckContext ctx = context();
        PageChecks::Check_FinalsCodex_Calendar(ctx, OrderedMap{{"Catcode", c.calendarCategory}});
        EXPECT_EQ(issues.value("txt_racecodex").toString(), c.message ? c.message : "Competition codex");
        EXPECT_EQ(ctx.firstIssuePage, -1); // the category mismatch takes the page
    }
}

TEST_F(SectionCheckTest, TimingPartTwoCopiesTheMissedTimesAndAsksForTheAnswers)
{
    // Unlike the synchronisation check this one returns a bool, true when something was found. The
    // model is not cleared here, so each part below resets it itself.
    auto timing2 = [&] {
        issues = OrderedMap();
        CheckContext ctx = context();
        return PageChecks::Check_Data_Timing2(ctx);
    };

    // Nothing answered.
    form.setChecked("rd_resultA_yes", false);
    form.setChecked("rd_verifyZEVrules_yes", false);
    EXPECT_TRUE(timing2());
    EXPECT_EQ(issues.keys(), QStringList({"rd_resultA_yes", "rd_verifyZEVrules_yes"}));
    EXPECT_EQ(issues.value("rd_verifyZEVrules_yes").toString(),
              "Certify that the timing and calculations of this event adhered to the ZEV rules");
    EXPECT_EQ(report("CertifyZEV"), "");
    EXPECT_EQ(report("Comment_2"), "");

    // "No" without rows.
    check->Define_Racesheet();
    form.setChecked("rd_resultA_no", true);
    // A "no" to the rules question is a valid answer and is copied as such; the finding expected
    // below comes from the other "no", which needs rows explaining the missed times.
    form.setChecked("rd_verifyZEVrules_no", true);
    EXPECT_TRUE(timing2());
    EXPECT_EQ(issues.keys(), QStringList{"txt_missedBIB"});
    EXPECT_EQ(issues.value("txt_missedBIB").toString(), "Reason for the BIB's where you did not use system A");
    EXPECT_EQ(report("Bib_not_from_A"), "");
    EXPECT_EQ(report("CertifyZEV"), "no");

    // Three rows; the Run cell's tag names the run even where its text is a label.
    check->Define_Racesheet();
    set("Firststarttime_A_1", "10:00:00.00");
    set("Firstbib_2", "12");
    // The cells are bib, run, reason, free text for another reason and source of the time; each
    // column becomes one comma-separated report value.
    form.addListRow("lst_missed", {"12", "Qualification", "Timer failure", "", "System B"});
    // Row 0, column 1 gets tag 2, so the row labelled "Qualification" counts against run 2
    // although its text holds no number.
    form.setCellTag("lst_missed", 0, 1, 2);
    form.addListRow("lst_missed", {"34", "Finals", "Other", "x", "Hand"});
    form.setCellTag("lst_missed", 1, 1, 3);
    form.addListRow("lst_missed", {"56", "3", "Timer failure", "", "System B"}); // no tag: the text
    EXPECT_FALSE(timing2());
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_EQ(report("Bib_not_from_A"), "12,34,56");
    // The report lists the visible text of the cells; the tags serve only to decide the All_from_a
    // values below.
    EXPECT_EQ(report("Run_not_from_A"), "Qualification,Finals,3");
    EXPECT_EQ(report("Reason_missed"), "Timer failure,Other,Timer failure");
    // Empty cells keep their place, so that the entries of every list still line up by row: the
    // "x" belongs to bib 34.
    EXPECT_EQ(report("Reason_other"), ",x,");
    EXPECT_EQ(report("Time_from"), "System B,Hand,System B");
    EXPECT_EQ(report("All_from_a_1"), "yes"); // used, no row
    EXPECT_EQ(report("All_from_a_2"), "no");  // used, named by a row
    // No value of run 3 was set in the model, so being named by a row is enough for "no".
    EXPECT_EQ(report("All_from_a_3"), "no");
    EXPECT_EQ(report("All_from_a_4"), "");    // not used, no row
    // The keys are built from the run number, not from the label in the cell.
    EXPECT_FALSE(check->Racesheet.contains("All_from_a_Finals"));
    EXPECT_EQ(report("Comment_3"), "Wind");

    // "Yes" with rows left from before: accepted, still copied.
    check->Define_Racesheet();
    // Define_Racesheet clears the model but not the form, so the three rows are still in the list
    // when the answer changes to "yes".
    form.setChecked("rd_resultA_yes", true);
    EXPECT_FALSE(timing2());
    EXPECT_EQ(report("Bib_not_from_A"), "12,34,56");
}
