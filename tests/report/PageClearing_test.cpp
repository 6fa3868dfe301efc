// Emptying one page of the form: what each page resets, and what it leaves alone.
#include "report/PageClearing.h"

#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "xml/ReportForm.h"

#include <gtest/gtest.h>

namespace {

// Every control of the form holds something.
ReportForm filled()
{
    // Clearing can only be seen on controls that held something, so this gives texts, pop-ups,
    // check boxes and lists a content before each test.
    ReportForm f;
    for (const QString& n : f.names()) {
        switch (f.kind(n)) {
        case MemoryForm::Kind::Text:
        case MemoryForm::Kind::Caption: f.setText(n, "x"); break;
        case MemoryForm::Kind::Popup:
            // The new row goes to the end and is selected, so a pop-up that already had rows
            // stands away from row 0, the place a cleared one returns to.
            f.addRow(n, "chosen", "c");
            f.setSelectedIndex(n, f.rowCount(n) - 1);
            break;
        case MemoryForm::Kind::Check: f.setChecked(n, true); break;
        case MemoryForm::Kind::List: f.addListRow(n, {"1", "1", "Batteries", "", "Manual"}); break;
        default: break;
        }
    }
    // Radio buttons are left out of the loop above because checking one releases the others of its
    // group. One button of each group is set here instead.
    for (const char* r : {"rd_delayed_startdoor_used_no", "rd_resultA_no", "rd_verifyZEVrules_yes"})
        f.setChecked(r, true);
    // Shows all four runs, so that hiding runs 2 and 4 later is a visible change.
    f.showRuns({1, 2, 3, 4});
    return f;
}

const QDateTime march5(QDate(2026, 3, 5), QTime(8, 30));

// Each case names controls the page must reset and texts it must leave alone. Some of the latter
// belong to other pages, so clearing too much fails as well as clearing too little.
TEST(PageClearing, EachPageEmptiesItsOwnControls)
{
    const struct Case {
        qint64 page;
        QStringList emptied;   // texts ""
        QStringList firstRow;  // pop-ups on row 0
        QStringList noRows;    // pop-ups without rows
        QStringList off;       // check boxes and radio buttons
        QStringList untouched; // texts still "x"
    } cases[] = {
        {0, {"txt_season", "txt_NATracecodex", "txt_tdnumber", "txt_cotemail", "txt_timekeeperphonenbr"},
         {"cbo_category", "cbo_event", "cbo_gender"}, {}, {},
         {"txt_timerA_serial", "txt_synctime1", "txt_comment1"}},
        {1, {"txt_timerA_serial", "txt_timerBstart_homologation", "txt_startdevice_serial2", "txt_startclock_serial",
             "txt_finishcellsB_homologation2", "txt_photofinishB_serial", "txt_systemA_notused", "lbl_timerA_warning",
             "lbl_startdevice_warning2"},
         {"cbo_timerA_brand", "cbo_startclock_brand", "cbo_photofinishA_brand", "cbo_connectionVoice"},
         {"cbo_timerA_model", "cbo_startdevice_model2", "cbo_startclock_model", "cbo_finishcellsB_model2",
          "cbo_photofinishB_model"},
         {"chk_systemA_notused", "chk_systemB_notused"},
         {"txt_startclock_homologation", "txt_season", "txt_software_version"}},
        {2, {"txt_software_version"},
         {"cbo_transponder_model", "cbo_heatstartgates_brand", "cbo_videofinish_frequency", "cbo_videostart_resolution",
          "cbo_software_brand"},
         {}, {}, {"txt_timerA_serial", "txt_synctime1"}},
        {3, {"txt_synctime1", "txt_syncconfirm1_B", "txt_syncconfirm1_A_start", "txt_syncconfirm1_B_start",
             "txt_startTOD_first1_A", "txt_finish_last4_BIB", "txt_finishTOD_last3_hand", "txt_bestBIB1", "txt_besttime4"},
         {}, {}, {"rd_delayed_startdoor_used_yes", "rd_delayed_startdoor_used_no"},
         {"txt_comment1"}},
        {4, {"txt_comment1", "txt_comment4", "txt_missedBIB"}, {"cbo_missedRun", "cbo_whynotusedsystemA", "cbo_datasource"},
         {}, {"rd_resultA_yes", "rd_resultA_no", "rd_verifyZEVrules_yes", "rd_verifyZEVrules_no"},
         {"txt_otherreasons", "txt_bestBIB1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // A fresh form for each page keeps one clearing from hiding what the next one misses.
        ReportForm f = filled();
        RaceSelection race;
        PageClearing::ClearFormDataOnPage(f, c.page, march5, race);
        for (const QString& n : c.emptied)
            EXPECT_EQ(f.text(n), QString()) << n.toStdString();
        for (const QString& n : c.firstRow)
            EXPECT_EQ(f.selectedIndex(n), 0) << n.toStdString();
        for (const QString& n : c.noRows)
            EXPECT_EQ(f.rowCount(n), 0) << n.toStdString();
        for (const QString& n : c.off)
            EXPECT_FALSE(f.checked(n)) << n.toStdString();
        for (const QString& n : c.untouched)
            EXPECT_EQ(f.text(n), QStringLiteral("x")) << n.toStdString();
    }
}

// One form passes through pages 0, 2, 3 and 4 in turn, so the later checks see what the earlier
// clearings left behind.
TEST(PageClearing, DetailsOfThePages)
{
    ReportForm f = filled();
    RaceSelection race;
    PageClearing::ClearFormDataOnPage(f, 0, march5, race);
    // The date comes from the time passed in, written without leading zeros, and the same time is
    // stored in the race selection.
    EXPECT_EQ(f.text("txt_date"), "5.3.2026");
    EXPECT_EQ(race.now, march5);
    // The discipline keeps its selection, although category, event and gender on this page go back
    // to row 0.
    EXPECT_EQ(f.selectedText("cbo_discipline"), "chosen");

    PageClearing::ClearFormDataOnPage(f, 2, march5, race);
    EXPECT_GT(f.rowCount("cbo_transponder_model"), 1); // page 2 keeps its model rows

    // The report map is an optional last argument. When it is given, the new visibility is written
    // there too, so its entry for run 2 turns from true to false together with the group on the
    // form.
    OrderedMap report{{"grp_run2.Visible", true}};
    PageClearing::ClearFormDataOnPage(f, 3, march5, race, &report);
    EXPECT_FALSE(f.visible("grp_run2"));
    EXPECT_FALSE(f.visible("grp_run4"));
    EXPECT_TRUE(f.visible("grp_run1"));
    EXPECT_TRUE(f.visible("grp_run3"));
    EXPECT_EQ(f.selectedText("cbo_runs"), "chosen");
    EXPECT_EQ(report.value(QStringLiteral("grp_run2.Visible")), QVariant(false));

    PageClearing::ClearFormDataOnPage(f, 4, march5, race);
    EXPECT_EQ(f.listRowCount("lst_missed"), 0);
    // This text is only locked, not emptied: it still holds "x" while the control is disabled with
    // the others below.
    EXPECT_EQ(f.text("txt_otherreasons"), "x");
    for (const char* n : {"txt_otherreasons", "txt_missedBIB", "cbo_missedRun", "btn_add", "btn_deleterow",
                          "cbo_whynotusedsystemA", "cbo_datasource"})
        EXPECT_FALSE(f.enabled(n)) << n;
}

// The pages run from 0 to 4, so -1 and 5 are the nearest numbers outside. Both are ignored without
// an exception, and samples from the first and the last page keep their content.
TEST(PageClearing, PagesOutsideTheFormClearNothing)
{
    for (const qint64 page : {qint64(-1), qint64(5)}) {
        ReportForm f = filled();
        RaceSelection race;
        PageClearing::ClearFormDataOnPage(f, page, march5, race);
        EXPECT_EQ(f.text("txt_season"), "x");
        EXPECT_EQ(f.text("txt_comment1"), "x");
        EXPECT_EQ(f.listRowCount("lst_missed"), 1);
    }
}

} // namespace
