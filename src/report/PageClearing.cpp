/*
 * Resets the controls of one form page by name, through FormView alone, so it works on a window as
 * well as on a form held in memory. ClearFormDataOnPage at the end picks the page's routine, and
 * those routines share a few helpers for texts, pop-ups, radio buttons and device rows. Page 0
 * also writes to the race selection, and page 3 to the report model when there is one. An
 * exception from the form passes straight through, so controls reset before it stay reset.
 */
#include "report/PageClearing.h"

#include "report/FormView.h"
#include "report/ReportSession.h"

namespace PageClearing {

namespace {

void texts(FormView& form, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        form.setText(QLatin1String(n), QString());
}

// A pop-up without rows has nothing to select and is left as it is.
void firstRow(FormView& form, const QString& name)
{
    // The count is checked first because index 0 is valid only when there is at least one row.
    if (form.rowCount(name) > 0)
        form.setSelectedIndex(name, 0);
}

void firstRow(FormView& form, std::initializer_list<const char*> names)
{
    // The conversion to a string type selects the overload for a single name, so this does not
    // call itself.
    for (const char* n : names)
        firstRow(form, QLatin1String(n));
}

// Switches off both buttons of a yes/no pair, which leaves the question unanswered instead of
// answered with "no".
void radiosOff(FormView& form, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        form.setChecked(QLatin1String(n), false);
}

// Brand on its first row, no model rows, serial and homologation empty, warning label empty.
// `course` is the number that some rows carry after the column word ("" for the others).
void deviceRow(FormView& form, const QString& d, const QString& course = QString())
{
    // Both parts are filled in by one arg call. "startdevice" with course "1" gives
    // cbo_startdevice_brand1, while "timerA" with no course gives cbo_timerA_brand.
    firstRow(form, QStringLiteral("cbo_%1_brand%2").arg(d, course));
    // Comes after the brand is selected, so model rows that the selection may have brought in are
    // removed too.
    form.removeAllRows(QStringLiteral("cbo_%1_model%2").arg(d, course));
    form.setText(QStringLiteral("txt_%1_serial%2").arg(d, course), QString());
    form.setText(QStringLiteral("txt_%1_homologation%2").arg(d, course), QString());
    form.setText(QStringLiteral("lbl_%1_warning%2").arg(d, course), QString());
}

// Brand, model and serial only.
void shortRow(FormView& form, const QString& d)
{
    firstRow(form, QStringLiteral("cbo_%1_brand").arg(d));
    form.removeAllRows(QStringLiteral("cbo_%1_model").arg(d));
    form.setText(QStringLiteral("txt_%1_serial").arg(d), QString());
}

void page0(FormView& form, const QDateTime& now, RaceSelection& race)
{
    texts(form, {"txt_season", "txt_location", "txt_nation", "txt_eventname", "txt_racecodex", "txt_NATracecodex"});
    firstRow(form, {"cbo_category", "cbo_event", "cbo_gender"});
    // The selection keeps the full date and time; the text field below gets only the day.
    race.now = now;
    const QDate d = now.date();
    // Numbers are not padded: 5 March 2024 becomes "5.3.2024". An invalid date would give "0.0.0",
    // since QDate then returns 0 for each part.
    form.setText(QStringLiteral("txt_date"), QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year()));
    texts(form, {"txt_tdnumber", "txt_tdlastname", "txt_tdfirstname", "txt_tdnation"});
    texts(form, {"txt_cotlastname", "txt_cotfirstname", "txt_cotnation", "txt_cotphonenbr", "txt_cotemail"});
    texts(form, {"txt_timekeepercompany", "txt_timekeeperlastname", "txt_timekeeperfirstname", "txt_timekeepernation",
                 "txt_timekeeperphonenbr", "txt_timekeeperemail"});
}

void page1(FormView& form)
{
    deviceRow(form, QStringLiteral("timerA"));
    deviceRow(form, QStringLiteral("timerAstart"));
    deviceRow(form, QStringLiteral("timerB"));
    deviceRow(form, QStringLiteral("timerBstart"));
    // The course number goes at the end of the control name, so the two start devices are separate
    // rows with the same device name.
    deviceRow(form, QStringLiteral("startdevice"), QStringLiteral("1"));
    // The start clock and the photo finishes use the short form, which does not touch homologation
    // or warning controls. With deviceRow the form would be asked for names such as
    // txt_startclock_homologation.
    shortRow(form, QStringLiteral("startclock"));
    deviceRow(form, QStringLiteral("startdevice"), QStringLiteral("2"));
    deviceRow(form, QStringLiteral("finishcellsA"), QStringLiteral("1"));
    deviceRow(form, QStringLiteral("finishcellsB"), QStringLiteral("1"));
    deviceRow(form, QStringLiteral("finishcellsA"), QStringLiteral("2"));
    deviceRow(form, QStringLiteral("finishcellsB"), QStringLiteral("2"));
    shortRow(form, QStringLiteral("photofinishA"));
    shortRow(form, QStringLiteral("photofinishB"));
    firstRow(form, {"cbo_connectionA", "cbo_connectionB", "cbo_connectionVoice"});
    form.setChecked(QStringLiteral("chk_systemA_notused"), false);
    form.setChecked(QStringLiteral("chk_systemB_notused"), false);
    texts(form, {"txt_systemA_notused", "txt_systemB_notused"});
}

void page2(FormView& form)
{
    // Unlike on page 1, the model pop-ups here keep their rows and only go back to the first one.
    firstRow(form, {"cbo_transponder_brand", "cbo_transponder_model", "cbo_transponder_decoder_brand",
                    "cbo_transponder_decoder_model", "cbo_heatstartgates_brand", "cbo_heatstartgates_model",
                    "cbo_videofinish_brand", "cbo_videofinish_model", "cbo_videofinish_resolution",
                    "cbo_videofinish_frequency", "cbo_videostart_brand", "cbo_videostart_model",
                    "cbo_videostart_resolution", "cbo_videostart_frequency", "cbo_software_brand"});
    texts(form, {"txt_software_version"});
}

void page3(FormView& form, OrderedMap* report)
{
    texts(form, {"txt_synctime1", "txt_synctime1_hand", "txt_syncconfirm1_A", "txt_syncconfirm1_B"});
    // The start timers' confirmations are report data too: cleared with the rest.
    texts(form, {"txt_syncconfirm1_A_start", "txt_syncconfirm1_B_start"});
    // Covers 4 runs, first and last, with 8 fields each, so 64 fields. The first arg call fills in
    // the word and the second the run: run 1 and "first" give txt_startTOD_first1_A.
    for (int run = 1; run <= 4; ++run)
        for (const char* which : {"first", "last"})
            for (const char* f : {"txt_startTOD_%1%2_A", "txt_startTOD_%1%2_B", "txt_startTOD_%1%2_hand",
                                  "txt_finishTOD_%1%2_A", "txt_finishTOD_%1%2_B", "txt_finishTOD_%1%2_hand",
                                  "txt_finish_%1%2_net", "txt_finish_%1%2_BIB"})
                form.setText(QString::fromLatin1(f).arg(QLatin1String(which)).arg(run), QString());
    texts(form, {"txt_bestBIB1", "txt_besttime1", "txt_bestBIB2", "txt_besttime2"});
    form.setVisible(QStringLiteral("grp_run2"), false);
    // The hidden state of run 2 is also entered in the report model, under the control name plus
    // ".Visible". Without a report only the form changes; run 4 is hidden on the form alone.
    if (report)
        report->insert(QStringLiteral("grp_run2.Visible"), false);
    texts(form, {"txt_bestBIB3", "txt_besttime3", "txt_bestBIB4", "txt_besttime4"});
    form.setVisible(QStringLiteral("grp_run4"), false);
    radiosOff(form, {"rd_delayed_startdoor_used_yes", "rd_delayed_startdoor_used_no"});
}

void page4(FormView& form)
{
    radiosOff(form, {"rd_resultA_yes", "rd_resultA_no"});
    form.removeAllListRows(QStringLiteral("lst_missed"));
    texts(form, {"txt_comment1", "txt_comment2", "txt_comment3", "txt_comment4"});
    radiosOff(form, {"rd_verifyZEVrules_yes", "rd_verifyZEVrules_no"});
    // The list has just been emptied, so there is no row left to delete.
    form.setEnabled(QStringLiteral("btn_deleterow"), false);
    form.setText(QStringLiteral("txt_missedBIB"), QString());
    form.setEnabled(QStringLiteral("txt_missedBIB"), false);
    // The selection is put back before the control is disabled, so the greyed pop-up shows its
    // first row and not an old choice.
    firstRow(form, QStringLiteral("cbo_missedRun"));
    form.setEnabled(QStringLiteral("cbo_missedRun"), false);
    form.setEnabled(QStringLiteral("txt_otherreasons"), false);
    firstRow(form, QStringLiteral("cbo_whynotusedsystemA"));
    form.setEnabled(QStringLiteral("cbo_whynotusedsystemA"), false);
    firstRow(form, QStringLiteral("cbo_datasource"));
    form.setEnabled(QStringLiteral("cbo_datasource"), false);
    form.setEnabled(QStringLiteral("btn_add"), false);
}

} // namespace

// `now` and `race` are used for page 0 only, and `report` for page 3 only. For other pages these
// arguments have no effect, and the race selection keeps its earlier reset time.
void ClearFormDataOnPage(FormView& form, qint64 page, const QDateTime& now, RaceSelection& race, OrderedMap* report)
{
    switch (page) {
    case 0: page0(form, now, race); break;
    case 1: page1(form); break;
    case 2: page2(form); break;
    case 3: page3(form, report); break;
    case 4: page4(form); break;
    default: break;
    }
}

}
