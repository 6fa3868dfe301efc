/*
 * Builds an in-memory form, group by group, for tests that then change single controls and look at
 * what the checks report. Each builder adds its controls to the MemoryForm it is handed, and
 * full() chains them into one complete form. The device pages take two steps: devices() creates
 * the controls with nothing chosen, and useDevices() then selects rows and fills in numbers by
 * control name, so it has to come second. timersAndStartUnits() is an alternative filling that
 * full() leaves out. Control names are assembled from patterns, so a changed pattern must be
 * changed in both steps.
 */
#pragma once
// The report form as the whole-report check reads it, as plain data: an alpine slalom of the
// European Cup, codex 123 of season 2025, filled so that every page check passes.
#include "report/MemoryForm.h"

namespace reportform {

using Rows = QList<QPair<QString, QVariant>>;

// Some texts carry blanks on purpose, so that a test can tell trimmed values from untouched ones:
// " 123 " is expected in the report as "123", while " Sölden " and " IRL " are expected with their
// blanks.
inline void eventData(MemoryForm& f)
{
    // A pop-up row is a label with its tag, and the last argument is the index of the chosen row.
    // Row 0 is the "Select ..." entry, so index 1 here means "Alpine" with the tag "AL", and index
    // 2 of the gender pop-up means "Men" with "M".
    f.addPopup("cbo_discipline", {{"Select ...", "0"}, {"Alpine", "AL"}, {"Freestyle", "FS"}, {"Snowboard", "SB"}}, 1)
        .addText("txt_season", "2025")
        .addText("txt_location", " Sölden ")
        .addText("txt_nation", "AUT")
        .addText("txt_eventname", "Coupe d'Europe")
        .addText("txt_date", "5.3.2025")
        .addText("txt_racecodex", " 123 ")
        .addText("txt_NATracecodex", " A1 ")
        .addPopup("cbo_category", {{"Select ...", ""}, {"European Cup", "EC"}, {"FIS Races", "FIS"}, {"Qualification", "QUA"}}, 1)
        .addPopup("cbo_event", {{"Select ...", "0"}, {"Slalom", "SL"}, {"Giant Slalom", "GS"}, {"Moguls", "MO"},
                                {"Ski Cross Qualification + Final", "SXQF"}, {"Parallel Giant Slalom", "PGS"},
                                {"Snowboard Cross Qualification + Final", "SBXQF"}}, 1)
        .addPopup("cbo_gender", {{"Select ...", ""}, {"Women", "W"}, {"Men", "M"}, {"Mixed", "A"}}, 2)
        .addText("txt_tdnumber", "T123")
        .addText("txt_tdlastname", "O'Brien")
        .addText("txt_tdfirstname", "Zoë")
        .addText("txt_tdnation", " IRL ")
        .addText("txt_timekeepercompany", " Alge Timing ")
        .addText("txt_timekeeperlastname", " Huber ")
        .addText("txt_timekeeperfirstname", "Anna")
        .addText("txt_timekeepernation", "AUT")
        .addText("txt_timekeeperphonenbr", "+43 664 1234567")
        .addText("txt_timekeeperemail", "anna@timing.example.at")
        .addText("txt_cotlastname", "Berger")
        .addText("txt_cotfirstname", "Max")
        .addText("txt_cotnation", "AUT")
        .addText("txt_cotphonenbr", "")
        .addText("txt_cotemail", "");
}

// Shared by the brand pop-ups built through deviceRow. Tag and row index agree here, so selecting
// index 1 chooses "ALGE".
inline const Rows kBrands = {{"Select ...", 0}, {"ALGE", 1}, {"TAG Heuer", 2}, {"Other", 3}};

// A device row: brand and model pop-ups on their first row, serial and homologation fields.
inline void deviceRow(MemoryForm& f, const QString& brand, const QString& model, const Rows& models,
                      const QString& serial = {}, const QString& homologation = {})
{
    // Both pop-ups start on row 0, which means nothing is chosen until a test or useDevices()
    // selects a row.
    f.addPopup(brand, kBrands, 0).addPopup(model, models, 0);
    // An omitted name adds no control. The photo finish rows have no homologation field this way,
    // and the transponder, heat start gate and video rows have neither field.
    if (!serial.isEmpty())
        f.addText(serial);
    if (!homologation.isEmpty())
        f.addText(homologation);
}

// Both device pages as built: the rows of other disciplines hidden, nothing chosen.
inline void devices(MemoryForm& f)
{
    f.addCheck("chk_systemA_notused").addCheck("chk_systemB_notused");
    f.addText("txt_systemA_notused").addText("txt_systemB_notused");
    // Timer tags are plain numbers, whereas the model lists further down use text tags, with "999"
    // for "Other". Code that reads a model's tag meets both kinds.
    const Rows timers = {{"Select ...", 0}, {"Timy3", 1}, {"CP 545", 2}, {"Other", 3}};
    // The unit name goes into all four control names: "timerAstart" gives cbo_timerAstart_brand,
    // cbo_timerAstart_model, txt_timerAstart_serial and txt_timerAstart_homologation.
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"}) {
        const QString u = QLatin1String(unit);
        deviceRow(f, "cbo_" + u + "_brand", "cbo_" + u + "_model", timers, "txt_" + u + "_serial",
                  "txt_" + u + "_homologation");
    }
    const Rows starts = {{"Select ...", "0"}, {"Start gate SG1", "SG1,2026,10"}, {"Start gun SP", "SP,2026,16"},
                         {"Other", "999"}};
    for (const char* n : {"1", "2"})
        deviceRow(f, QStringLiteral("cbo_startdevice_brand") + n, QStringLiteral("cbo_startdevice_model") + n, starts,
                  QStringLiteral("txt_startdevice_serial") + n, QStringLiteral("txt_startdevice_homologation") + n);
    const Rows clocks = {{"Select ...", "0"}, {"Start clock SC1", "SC1,2026,40"}, {"Other", "999"}};
    deviceRow(f, "cbo_startclock_brand", "cbo_startclock_model", clocks, "txt_startclock_serial",
              "txt_startclock_homologation");
    const Rows cells = {{"Select ...", "0"}, {"PR1a Delta", "PR1,2026,30"}, {"Other", "999"}};
    // System letter and position are filled in by a single arg call, so "B" and "2" give
    // cbo_finishcellsB_brand2 and its three companions.
    for (const char* s : {"A", "B"})
        for (const char* n : {"1", "2"})
            deviceRow(f, QStringLiteral("cbo_finishcells%1_brand%2").arg(s, n),
                      QStringLiteral("cbo_finishcells%1_model%2").arg(s, n), cells,
                      QStringLiteral("txt_finishcells%1_serial%2").arg(s, n),
                      QStringLiteral("txt_finishcells%1_homologation%2").arg(s, n));
    const Rows photos = {{"Select ...", "0"}, {"Finish camera F9", "F9,2026,130"}, {"Other", "999"}};
    for (const char* s : {"A", "B"})
        deviceRow(f, QStringLiteral("cbo_photofinish%1_brand").arg(s), QStringLiteral("cbo_photofinish%1_model").arg(s),
                  photos, QStringLiteral("txt_photofinish%1_serial").arg(s));
    // The two system connections and the voice connection number their rows differently. "Cable"
    // is row 1 here, but row 2 in the voice list, where "Not used" comes first.
    const Rows connections = {{"Select ...", 0}, {"Cable", 1}, {"Radio", 2}, {"LAN", 3}, {"WLAN", 4}, {"Mobile", 5},
                              {"USB", 6}, {"No connection", 7}, {"Other", 8}};
    f.addPopup("cbo_connectionA", connections, 0).addPopup("cbo_connectionB", connections, 0);
    f.addPopup("cbo_connectionVoice", {{"Select ...", 0}, {"Not used", 1}, {"Cable", 2}, {"Radio", 3}, {"LAN", 4},
                                        {"WLAN", 5}, {"Mobile", 6}, {"USB", 7}, {"Other", 8}}, 0);

    deviceRow(f, "cbo_transponder_brand", "cbo_transponder_model",
              {{"Select ...", "0"}, {"Chip active", "C1,2026,100"}, {"Chip passive", "C2,2026,101"}, {"Other", "999"}});
    deviceRow(f, "cbo_transponder_decoder_brand", "cbo_transponder_decoder_model",
              {{"Select ...", "0"}, {"Decoder D1", "D1,2026,103"}, {"Other", "999"}});
    deviceRow(f, "cbo_heatstartgates_brand", "cbo_heatstartgates_model",
              {{"Select ...", "0"}, {"Gate with wand", "W1,2026,110"}, {"Gate with cell", "W2,2026,111"},
               {"Gate odd", "W3,2026,112"}, {"Other", "999"}});
    const Rows resolutions = {{"Select ...", 0}, {"480p", 1}, {"1080p", 2}, {"2160p (4K)", 3}};
    const Rows frequencies = {{"Select ...", 0}, {"25 fps", 1}, {">100 fps", 2}};
    for (const char* v : {"videostart", "videofinish"}) {
        const QString p = QStringLiteral("cbo_") + QLatin1String(v);
        deviceRow(f, p + "_brand", p + "_model", {{"Select ...", "0"}, {"Cam V1", "V1"}, {"Other", "999"}});
        f.addPopup(p + "_resolution", resolutions, 0).addPopup(p + "_frequency", frequencies, 0);
    }
    f.addPopup("cbo_software_brand", {{"Select...", 0}, {"Vola", 1}, {"-", 2}, {"Other", 3}}, 0);
    f.addText("txt_software_version");

    // Only the brand pop-up of a row is hidden; the model, serial and homologation controls are
    // not touched. A test that needs one of these rows therefore shows its brand pop-up, as
    // useDevices() does for photo finish A.
    for (const char* hidden : {"cbo_startdevice_brand2", "cbo_startclock_brand", "cbo_finishcellsA_brand2",
                               "cbo_finishcellsB_brand2", "cbo_photofinishA_brand", "cbo_photofinishB_brand",
                               "cbo_heatstartgates_brand", "cbo_videostart_brand", "cbo_videofinish_brand"})
        f.setVisible(hidden, false);
}

// What an alpine slalom of the European Cup needs on the device pages.
inline void useDevices(MemoryForm& f)
{
    // Incremented before use and carried on through both loops: timers A and B get 1001 and 1002,
    // finish cells A and B get 1003 and 1004. No two devices share a serial number.
    int serial = 1000;
    // The start units timerAstart and timerBstart are left on "Select ...".
    for (const char* unit : {"timerA", "timerB"}) {
        const QString u = QLatin1String(unit);
        f.setSelectedIndex("cbo_" + u + "_brand", 1);
        f.setSelectedIndex("cbo_" + u + "_model", 1);
        f.setText("txt_" + u + "_serial", QString::number(++serial));
        f.setText("txt_" + u + "_homologation", "TIM.123");
    }
    for (const char* s : {"A", "B"}) {
        f.setSelectedIndex(QStringLiteral("cbo_finishcells%1_brand1").arg(s), 1);
        f.setSelectedIndex(QStringLiteral("cbo_finishcells%1_model1").arg(s), 1);
        f.setText(QStringLiteral("txt_finishcells%1_serial1").arg(s), QString::number(++serial));
        f.setText(QStringLiteral("txt_finishcells%1_homologation1").arg(s), "PR.11");
    }
    f.setSelectedIndex("cbo_startdevice_brand1", 1);
    f.setSelectedIndex("cbo_startdevice_model1", 1);
    f.setText("txt_startdevice_serial1", "5001");
    f.setText("txt_startdevice_homologation1", "SG.1");
    // devices() hid this row, so it is shown again before it is filled.
    f.setVisible("cbo_photofinishA_brand", true);
    f.setSelectedIndex("cbo_photofinishA_brand", 1);
    f.setSelectedIndex("cbo_photofinishA_model", 1);
    f.setText("txt_photofinishA_serial", "9001");
    f.setSelectedIndex("cbo_connectionA", 1);
    f.setSelectedIndex("cbo_connectionB", 1);
    // Row 3 is "Radio" in the voice list, while row 1 chosen above for systems A and B is "Cable".
    f.setSelectedIndex("cbo_connectionVoice", 3);
    f.setSelectedIndex("cbo_software_brand", 1);
    f.setText("txt_software_version", " Vola 12.3 ");
}

// The eighteen fields of a run, every one acceptable (run N starts at 10:0N).
inline void runFields(MemoryForm& f, int run)
{
    // Puts the run number into a control name. The system suffix is appended afterwards, so run 2
    // and system A give txt_startTOD_first2_A.
    const auto name = [run](const char* pattern) { return QString::fromLatin1(pattern).arg(run); };
    // Each run has its own hour: run 1 is timed from 10:01:00.000, run 2 from 11:01:00.000, run 4
    // from 13:01:00.000. The single digit placed after the "1" holds for the four runs used here.
    const auto at = [run](const char* time) { return QStringLiteral("1%1:%2").arg(run - 1).arg(QLatin1String(time)); };
    for (const char* system : {"A", "B"}) {
        const QString s = QLatin1Char('_') + QLatin1String(system);
        // The times agree with the net times below: 01:00.000 to 01:50.120 is 50.12 for the first
        // athlete, 50:00.000 to 50:52.000 is 52.00 for the last. Keep them in step when changing
        // one.
        f.addText(name("txt_startTOD_first%1") + s, at("01:00.000"))
            .addText(name("txt_startTOD_last%1") + s, at("50:00.000"))
            .addText(name("txt_finishTOD_first%1") + s, at("01:50.120"))
            .addText(name("txt_finishTOD_last%1") + s, at("50:52.000"));
    }
    // Hand times have two decimals where the system times have three. The bib " 1 " is padded so
    // that its trimming shows in the report.
    f.addText(name("txt_startTOD_first%1_hand"), at("01:00.00"))
        .addText(name("txt_finishTOD_first%1_hand"), at("01:50.10"))
        .addText(name("txt_startTOD_last%1_hand"), at("50:00.00"))
        .addText(name("txt_finishTOD_last%1_hand"), at("50:52.00"))
        .addText(name("txt_finish_first%1_BIB"), " 1 ")
        .addText(name("txt_finish_first%1_net"), "50.12")
        .addText(name("txt_finish_last%1_BIB"), "60")
        .addText(name("txt_finish_last%1_net"), "52.00")
        .addText(name("txt_bestBIB%1"), "7")
        .addText(name("txt_besttime%1"), "49.87");
}

inline void timing(MemoryForm& f)
{
    f.addPanel("page_Racesheet", 5, 0)
        .addPanel("page_Timingpart1", 2, 0)
        .addCaption("grp_run1", "1st Run  ")
        .addCaption("grp_run2", "2nd Run")
        .addCaption("grp_run3", "3rd Run")
        .addCaption("grp_run4", "4th Run")
        .addCaption("btn_run3time", "run 3 ->")
        .addCaption("btn_run2time", "<- run 1+2")
        .addText("txt_synctime1", "09:00:00")
        .addText("txt_synctime1_hand", "08:59:00")
        .addText("txt_syncconfirm1_A", "09:30:00.000")
        .addText("txt_syncconfirm1_B", "09:30:00.000")
        .addText("txt_syncconfirm1_A_start", "")
        .addText("txt_syncconfirm1_B_start", "");
    f.setVisible("btn_run2time", false);
    // Index 2 selects "3 runs" with the tag "3", the text the run tests expect as the stored run
    // count. The two door buttons form one group, and neither is marked as chosen here.
    f.addPopup("cbo_runs", {{"1 run", "1"}, {"2 runs", "2"}, {"3 runs", "3"}, {"4 runs", "4"}}, 2)
        .addRadio("rd_delayed_startdoor_used_yes", "door")
        .addRadio("rd_delayed_startdoor_used_no", "door");
    // Fields for four runs are created whatever the discipline, so a test can switch to a format
    // with more runs without extending the form.
    for (int run = 1; run <= 4; ++run)
        runFields(f, run);
}

inline void closing(MemoryForm& f)
{
    // Both questions are answered "yes" from the start. Of the four comments only the third has
    // text; the others are blanks, which differ from empty strings until trimmed.
    f.addRadio("rd_resultA_yes", "resultA", true)
        .addRadio("rd_resultA_no", "resultA")
        .addList("lst_missed", 5)
        .addText("txt_missedBIB")
        .addText("txt_comment1", " ")
        .addText("txt_comment2", "   ")
        .addText("txt_comment3", " Wind ")
        .addText("txt_comment4", " ")
        .addRadio("rd_verifyZEVrules_yes", "verify", true)
        .addRadio("rd_verifyZEVrules_no", "verify");
}

// The four timers and start units chosen, with serial numbers 101 to 104.
inline void timersAndStartUnits(MemoryForm& f)
{
    // Fills no homologation numbers. On a form from full() it would replace the serial numbers
    // 1001 and 1002 of timers A and B by 101 and 102.
    int serial = 100;
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"}) {
        const QString u = QLatin1String(unit);
        f.setSelectedIndex("cbo_" + u + "_brand", 1);
        f.setSelectedIndex("cbo_" + u + "_model", 1);
        f.setText("txt_" + u + "_serial", QString::number(++serial));
    }
}

// The text areas among the text controls.
inline bool isArea(const QString& name) { return name.startsWith(QLatin1String("txt_comment")); }

inline MemoryForm full()
{
    // Built anew on each call, so a test may spoil its form and call full() again for a fresh
    // start.
    MemoryForm f;
    eventData(f);
    devices(f);
    useDevices(f);
    timing(f);
    closing(f);
    return f;
}

} // namespace reportform
