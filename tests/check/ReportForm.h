#pragma once
// The report form as the whole-report check reads it, as plain data: an alpine slalom of the
// European Cup, codex 123 of season 2025, filled so that every page check passes.
#include "report/MemoryForm.h"

namespace reportform {

using Rows = QList<QPair<QString, QVariant>>;

inline void eventData(MemoryForm& f)
{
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

inline void devices(MemoryForm& f)
{
    for (const char* h : {"txt_timerA_homologation", "txt_timerB_homologation", "txt_timerAstart_homologation",
                          "txt_timerBstart_homologation", "txt_startclock_homologation"})
        f.addText(h);
    f.addCheck("chk_systemA_notused").addCheck("chk_systemB_notused");
    f.addText("txt_systemA_notused").addText("txt_systemB_notused");
    const Rows brands = {{"Select ...", 0}, {"ALGE", 1}, {"TAG Heuer", 2}};
    const Rows models = {{"Select ...", 0}, {"Timy3", 1}, {"CP 545", 2}};
    for (const char* unit : {"timerA", "timerB", "timerAstart", "timerBstart"}) {
        const QString u = QLatin1String(unit);
        f.addPopup("cbo_" + u + "_brand", brands, 0).addPopup("cbo_" + u + "_model", models, 0).addText("txt_" + u + "_serial");
    }
}

// The eighteen fields of a run, every one acceptable (run N starts at 10:0N).
inline void runFields(MemoryForm& f, int run)
{
    const auto name = [run](const char* pattern) { return QString::fromLatin1(pattern).arg(run); };
    const auto at = [run](const char* time) { return QStringLiteral("1%1:%2").arg(run - 1).arg(QLatin1String(time)); };
    for (const char* system : {"A", "B"}) {
        const QString s = QLatin1Char('_') + QLatin1String(system);
        f.addText(name("txt_startTOD_first%1") + s, at("01:00.000"))
            .addText(name("txt_startTOD_last%1") + s, at("50:00.000"))
            .addText(name("txt_finishTOD_first%1") + s, at("01:50.120"))
            .addText(name("txt_finishTOD_last%1") + s, at("50:52.000"));
    }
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
    f.addPopup("cbo_runs", {{"1 run", "1"}, {"2 runs", "2"}, {"3 runs", "3"}, {"4 runs", "4"}}, 2)
        .addRadio("rd_delayed_startdoor_used_yes", "door")
        .addRadio("rd_delayed_startdoor_used_no", "door");
    for (int run = 1; run <= 4; ++run)
        runFields(f, run);
}

inline void closing(MemoryForm& f)
{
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
    MemoryForm f;
    eventData(f);
    devices(f);
    timing(f);
    closing(f);
    return f;
}

} // namespace reportform
