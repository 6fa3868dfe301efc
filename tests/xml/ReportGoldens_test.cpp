// Whole report files compared byte for byte with hand-written files, and checked by xmllint.
#include "XmlFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "data/ClassDatabaseOperation.h"
#include "data/Sqlite.h"

#include <QProcess>

namespace {

// An AL report with two filled runs. Its values include text beyond ASCII, line breaks, an
// ampersand, spaces around entries and text in hidden fields, so the golden file pins what the
// writer makes of each.
ReportForm alTwoRuns()
{
    ReportForm f;
    f.set("txt_season", "2025").choose("cbo_gender", "Women").choose("cbo_category", "FIS - FIS race", "FIS");
    f.set("txt_racecodex", "0123").set("txt_date", "5.3.2025").set("txt_location", "Adelboden").set("txt_nation", "SUI");
    f.set("txt_eventname", QStringLiteral("Chuenisb\u00e4rgli\nCup"));
    f.set("txt_tdnumber", "12345").set("txt_tdlastname", "Muster").set("txt_tdfirstname", "Hans").set("txt_tdnation", "SUI");
    f.set("txt_cotlastname", "Keller").set("txt_cotfirstname", "Anna").set("txt_cotnation", "SUI");
    f.set("txt_cotemail", "anna.keller@example.ch").set("txt_cotphonenbr", "+41 79 000 00 00");
    // A bare ampersand is not well-formed in XML, so an unescaped one would fail the xmllint
    // check.
    f.set("txt_timekeepercompany", "Timing & Data AG").set("txt_timekeeperlastname", "Meier");
    f.set("txt_timekeeperfirstname", "Peter").set("txt_timekeepernation", "SUI");
    f.set("txt_timekeeperemail", "peter@example.ch").set("txt_timekeeperphonenbr", "+41 33 000 00 00");

    // Each pop-up has its own rows, so the brand is added again for each device; it gets no tag,
    // while the model row does.
    f.choose("cbo_timerA_brand", "ALGE-TIMING").choose("cbo_timerA_model", "TdC 8001", "ALGE.TDC8001,9999,1");
    f.set("txt_timerA_serial", "A-1001").set("txt_timerA_homologation", "ALGE.TDC8001");
    f.choose("cbo_timerB_brand", "ALGE-TIMING").choose("cbo_timerB_model", "TdC 8001", "ALGE.TDC8001,9999,1");
    f.set("txt_timerB_serial", " B-1002 ").set("txt_timerB_homologation", "ALGE.TDC8001");
    f.set("txt_timerAstart_serial", "S-1").set("txt_timerBstart_serial", "S-2");
    f.choose("cbo_startdevice_brand1", "ALGE-TIMING").choose("cbo_startdevice_model1", "StartGate SG3", "ALGE.SG3,9999,10");
    f.set("txt_startdevice_serial1", "SG-77").set("txt_startdevice_homologation1", "ALGE.SG3");
    f.choose("cbo_startclock_brand", "ALGE-TIMING").choose("cbo_startclock_model", "ASC3", "1,9999,30");
    f.set("txt_startclock_serial", "C-5").set("txt_startclock_homologation", "never written");
    f.choose("cbo_finishcellsA_brand1", "ALGE-TIMING").choose("cbo_finishcellsA_model1", "PR1a", "ALGE.PR1A,9999,40");
    f.set("txt_finishcellsA_serial1", "PR-1").set("txt_finishcellsA_homologation1", "ALGE.PR1A");
    // Brand chosen but model left on row 0, although a homologation number is filled in: in a
    // plain ReportForm no handler links these controls.
    f.choose("cbo_finishcellsB_brand1", "ALGE-TIMING");
    f.set("txt_finishcellsB_serial1", "PR-2").set("txt_finishcellsB_homologation1", "ALGE.PR1A");
    f.choose("cbo_photofinishA_brand", "ALGE-TIMING").choose("cbo_photofinishA_model", "OPTIc3", "ALGE.OPT3,9999,50");
    f.set("txt_photofinishA_serial", "OP-3").set("txt_photofinishB_serial", "hidden");
    f.setVisible("txt_photofinishB_serial", false);
    f.choose("cbo_videofinish_resolution", "2160p (4K)").choose("cbo_videofinish_frequency", ">100 fps");
    f.choose("cbo_software_brand", "Vola").set("txt_software_version", "Vola 5.2");
    f.choose("cbo_connectionA", "Cable").choose("cbo_connectionB", "Radio").choose("cbo_connectionVoice", "Not used");

    // Both calls are needed, as the plain form does not tie the run selector to the run groups.
    f.choose("cbo_runs", "2 runs").showRuns({1, 2});
    f.set("txt_synctime1", "09:00:00.000").set("txt_synctime1_hand", "09:00:00.00");
    f.set("txt_syncconfirm1_A", "10:30:00.000").set("txt_syncconfirm1_B", "10:30:00.001");
    f.set("txt_syncconfirm1_A_start", "hidden");
    // Seven entries per racer, in the order of fields below: start A, B and hand, finish A, B and
    // hand, net. The net time follows from the A times: for the first bib of run 1, 10:01:10.250 -
    // 10:00:00.000 = 1:10.25. The B times lie one or two milliseconds later, so a mix-up of A and
    // B shows in the output.
    const struct {
        int run;
        const char *firstBib, *lastBib;
        const char* first[7];
        const char* last[7];
        const char *bestBib, *best;
    } runs[] = {
        {1, " 7", "62 ",
         {"10:00:00.000", "10:00:00.001", "10:00:00.00", "10:01:10.250", "10:01:10.251", "10:01:10.25", "1:10.25"},
         {"11:30:00.000", "11:30:00.002", "11:30:00.00", "11:31:15.500", "11:31:15.501", "11:31:15.50", "1:15.50"},
         "3", "1:08.12"},
        {2, "62", "7",
         {"13:00:00.000", "13:00:00.001", "13:00:00.00", "13:01:09.000", "13:01:09.001", "13:01:09.00", "1:09.00"},
         {"14:20:00.000", "14:20:00.001", "14:20:00.00", "14:21:11.750", "14:21:11.751", "14:21:11.75", "1:11.75"},
         "7", "1:07.90"},
    };
    // Position i here has to match position i in first and last; a changed order still compiles
    // and puts times into the wrong fields.
    const char* fields[7] = {"txt_startTOD_%1%2_A", "txt_startTOD_%1%2_B", "txt_startTOD_%1%2_hand",
                             "txt_finishTOD_%1%2_A", "txt_finishTOD_%1%2_B", "txt_finishTOD_%1%2_hand",
                             "txt_finish_%1%2_net"};
    for (const auto& r : runs) {
        f.set(QStringLiteral("txt_finish_first%1_BIB").arg(r.run), r.firstBib);
        f.set(QStringLiteral("txt_finish_last%1_BIB").arg(r.run), r.lastBib);
        for (int i = 0; i < 7; ++i) {
            f.set(QString::fromLatin1(fields[i]).arg("first").arg(r.run), r.first[i]);
            f.set(QString::fromLatin1(fields[i]).arg("last").arg(r.run), r.last[i]);
        }
        f.set(QStringLiteral("txt_bestBIB%1").arg(r.run), r.bestBib).set(QStringLiteral("txt_besttime%1").arg(r.run), r.best);
    }
    f.setChecked("rd_resultA_yes", true);
    f.missed("12", 1, "Batteries", "", "System B"); // ignored: all results from System A
    f.set("txt_comment1", "Snow in the\r\nafternoon.\n");
    f.setChecked("rd_verifyZEVrules_yes", true);
    return f;
}

// An FS report written with mode 1, where system B is marked as not used and several devices are
// half filled: a brand without a model, a serial without a brand, a model on Other. The run
// selector and groups stay as constructed, so it has one run.
ReportForm fsDualMoguls()
{
    ReportForm f;
    f.set("txt_season", "2026").choose("cbo_gender", "Mixed").choose("cbo_category", "NC - National Championship", "NC");
    f.set("txt_racecodex", "5001").set("txt_NATracecodex", "SUI-77").set("txt_date", "14.02.2026");
    f.set("txt_location", "Laax").set("txt_nation", "SUI").set("txt_eventname", "Dual Moguls");
    f.set("txt_tdlastname", "Brunner").set("txt_tdfirstname", "Eva").set("txt_tdnation", "SUI");
    f.set("txt_cotlastname", "Frei").set("txt_cotfirstname", "Urs").set("txt_cotnation", "SUI");
    f.set("txt_timekeepercompany", "Laax Timing").set("txt_timekeeperlastname", "Frei");
    f.set("txt_timekeeperfirstname", "Urs").set("txt_timekeepernation", "SUI");
    f.set("txt_timekeeperemail", "urs@example.ch").set("txt_timekeeperphonenbr", "+41 81 000 00 00");

    f.choose("cbo_timerA_brand", "Microgate").choose("cbo_timerA_model", "REI2", "MG.REI2,9999,1");
    f.set("txt_timerA_serial", "M-1").set("txt_timerA_homologation", "MG.REI2");
    // The check box and its reason go together with a serial typed for timer B while its brand
    // stays on row 0, so the golden file shows which of them reach the report.
    f.setChecked("chk_systemB_notused", true);
    f.set("txt_systemB_notused", "Second timer\nbroken").set("txt_timerB_serial", "typed, brand not chosen");
    f.choose("cbo_timerAstart_brand", "Microgate").set("txt_timerAstart_serial", "MS-1");
    f.choose("cbo_startdevice_brand1", "Microgate").choose("cbo_startdevice_model1", "Other");
    f.set("txt_startdevice_serial1", "SD-1");
    f.choose("cbo_startdevice_brand2", "Microgate").set("txt_startdevice_serial2", "SD-2");
    f.choose("cbo_finishcellsA_brand1", "Microgate").choose("cbo_finishcellsA_model1", "Polifemo", "MG.POL,9999,40");
    f.set("txt_finishcellsA_serial1", "P-1").set("txt_finishcellsA_homologation1", "MG.POL");
    f.set("txt_finishcellsB_serial1", "P-2");
    f.choose("cbo_finishcellsA_brand2", "Microgate").choose("cbo_finishcellsA_model2", "Polifemo", "MG.POL,9999,40");
    f.set("txt_finishcellsA_serial2", "P-3").set("txt_finishcellsA_homologation2", "MG.POL");
    f.choose("cbo_finishcellsB_brand2", "Other").set("txt_finishcellsB_serial2", "P-4");
    f.choose("cbo_connectionA", "Radio").choose("cbo_connectionVoice", "Mobile");

    f.setChecked("rd_resultA_no", true);
    // Entered with rd_resultA_no checked, unlike the entry in alTwoRuns, and with a blank after
    // the bib and a line break in the free text.
    f.missed("12 ", 1, "Other", "Cell\nfrozen", "System B");
    f.set("txt_comment1", "Fog.");
    f.setChecked("rd_verifyZEVrules_yes", true);
    return f;
}

// A CC report with transponder, decoder and heat start gate rows and just the first racer filled
// in. Its category pop-up stays on row 0; the test supplies the race level through the session's
// category instead.
ReportForm ccSprint()
{
    ReportForm f;
    f.set("txt_season", "2026").choose("cbo_gender", "Men").set("txt_racecodex", " 2044 ").set("txt_date", "2026-01-10");
    f.set("txt_location", "Lillehammer").set("txt_nation", "NOR").set("txt_eventname", "Sprint");
    f.set("txt_tdnumber", "not for CC").set("txt_tdlastname", "Nilsson").set("txt_tdfirstname", "Karin");
    f.set("txt_tdnation", "SWE").set("txt_cotlastname", "Berg").set("txt_cotfirstname", "Lars").set("txt_cotnation", "NOR");
    f.set("txt_cotemail", "lars@example.no").set("txt_cotphonenbr", "+47 000");
    f.set("txt_timekeepercompany", "Nordic Timing").set("txt_timekeeperlastname", "Berg");
    f.set("txt_timekeeperfirstname", "Lars").set("txt_timekeepernation", "NOR");

    for (const char* s : {"A", "B"}) {
        f.choose(QStringLiteral("cbo_timer%1_brand").arg(s), "TAG Heuer");
        f.choose(QStringLiteral("cbo_timer%1_model").arg(s), "CP 545", "TAG.CP545,9999,1");
        f.set(QStringLiteral("txt_timer%1_homologation").arg(s), "TAG.CP545");
    }
    f.set("txt_timerA_serial", "T1").set("txt_timerB_serial", "T2");
    f.choose("cbo_startdevice_brand1", "TAG Heuer").choose("cbo_startdevice_model1", "Start gun", "TAG.SG,9999,16");
    f.set("txt_startdevice_serial1", "G-1");
    f.choose("cbo_finishcellsA_brand1", "TAG Heuer").choose("cbo_finishcellsA_model1", "HL 2-35", "TAG.HL235,9999,40");
    f.set("txt_finishcellsA_serial1", "F1").set("txt_finishcellsA_homologation1", "TAG.HL235");
    f.choose("cbo_photofinishA_brand", "Lynx").choose("cbo_photofinishA_model", "EtherLynx Vision", "LX,9999,50");
    f.set("txt_photofinishA_serial", "LX-9").choose("cbo_photofinishB_brand", "Lynx");
    f.setVisible("txt_photofinishB_serial", false);
    f.choose("cbo_transponder_brand", "Emit").choose("cbo_transponder_model", "Chip 300", "EM300,9999,101");
    // Tags need not have the usual three parts: this one has four and 2026 in second place, and
    // the next has a hyphen in its first part.
    f.choose("cbo_transponder_decoder_brand", "Emit").choose("cbo_transponder_decoder_model", "Decoder 9", "EM9,2026,102,x");
    f.choose("cbo_heatstartgates_brand", "Emit").choose("cbo_heatstartgates_model", "Wand gate", "HSG-1,9999,110");
    f.choose("cbo_videostart_brand", "Sony"); // no video at the start in this discipline
    f.choose("cbo_videofinish_brand", "Sony").choose("cbo_videofinish_model", "FDR");
    f.choose("cbo_videofinish_resolution", "1080p").choose("cbo_videofinish_frequency", "60 fps");
    f.choose("cbo_software_brand", "Other").set("txt_software_version", "2.1\r\nbeta");
    f.choose("cbo_connectionA", "WLAN").choose("cbo_connectionB", "LAN").choose("cbo_connectionVoice", "Radio");

    // cbo_runs has no Finals row, so it is appended as row 4 with the tag 1: the tag still says
    // one run and matches the one visible group.
    f.choose("cbo_runs", "Finals", 1);
    f.set("txt_synctime1_hand", " 08:59:59.00 ").setVisible("txt_syncconfirm1_A_start", true);
    // The net time agrees with the clock times, 12:03:01.4 - 12:00:00.0 = 3:01.4. The blanks
    // around the bib and after the B finish are part of the input, and the fields of the last
    // racer stay empty.
    f.set("txt_finish_first1_BIB", " 101 ").set("txt_startTOD_first1_A", "12:00:00.0").set("txt_startTOD_first1_B", "12:00:00.0");
    f.set("txt_finishTOD_first1_A", "12:03:01.4").set("txt_finishTOD_first1_B", "12:03:01.4 ").set("txt_finish_first1_net", "3:01.4");
    f.set("txt_bestBIB1", "101").set("txt_besttime1", "3:01.4"); // no best time in this discipline
    f.missed("55", 2, "Batteries", "", "Manual");                  // a run not shown
    f.set("txt_comment1", "Line one\n\nLine three\n");
    f.setChecked("rd_verifyZEVrules_no", true);
    return f;
}

// Run 1 is hidden while run 2 is shown and the selector says two runs, so visibility and selector
// disagree. Both runs have a first bib and a missed entry, so the output tells which of the two
// the writer follows.
ReportForm fsWithoutTimingPage()
{
    ReportForm f;
    f.set("txt_season", "2026").set("txt_NATracecodex", " N-9 ").set("txt_date", "1.2.2026").set("txt_tdnumber", "TD-4");
    f.choose("cbo_runs", "2 runs").showRuns({2});
    f.set("txt_synctime1", "09:00:00.000").set("txt_finish_first1_BIB", "1").set("txt_finish_first2_BIB", "2");
    f.setChecked("rd_resultA_yes", true);
    f.missed("3", 1, "Batteries", "", "Manual").missed("4", 2, "Wire break", "", "System B");
    f.set("txt_comment1", "Gate 3 moved");
    return f;
}

// Four runs with few fields each and no devices chosen. The missed entries come out of run order
// (3, 1, 3), so any grouping by run shows in the output.
ReportForm gsFourRuns()
{
    ReportForm f;
    f.set("txt_season", "2026").choose("cbo_gender", "Women").choose("cbo_category", "CIT - Citizen", "CIT");
    f.set("txt_racecodex", "7001").set("txt_date", "20.12.2025").set("txt_location", "Davos").set("txt_nation", "SUI");
    f.set("txt_eventname", "Grass Slalom").set("txt_tdlastname", "Weber").set("txt_tdfirstname", "Jan").set("txt_tdnation", "CZE");
    f.set("txt_cotlastname", "Roth").set("txt_cotfirstname", "Mia").set("txt_cotnation", "SUI");
    f.choose("cbo_runs", "4 runs").showRuns({1, 2, 3, 4});
    f.set("txt_synctime1", "08:00:00.000");
    // Columns are first bib, last bib and net time of the first; runs count from 1, hence run - 1.
    // Run 3 gets a first bib with a leading blank, last bib 40 and 44.80.
    const char* bibs[4][3] = {{"1", "30", "45.10"}, {"30", "1", "46.20"}, {" 5", "40", "44.80"}, {"12", "2", "47.00"}};
    for (int run = 1; run <= 4; ++run) {
        f.set(QStringLiteral("txt_finish_first%1_BIB").arg(run), bibs[run - 1][0]);
        f.set(QStringLiteral("txt_finish_last%1_BIB").arg(run), bibs[run - 1][1]);
        f.set(QStringLiteral("txt_finish_first%1_net").arg(run), bibs[run - 1][2]);
    }
    f.set("txt_bestBIB1", " 9 ").set("txt_besttime1", "44.01");
    f.setChecked("rd_resultA_no", true);
    f.missed("17", 3, "Wire break", "", "System B");
    f.missed("4", 1, "Batteries", "", "Manual");
    f.missed("22", 3, "Other", "Snow on\r\nthe cell", "System C");
    f.addListRow("lst_missed", {"8", "?", "Batteries", "", "Manual"}); // no run tag: written nowhere
    f.set("txt_comment4", "Last run\n");
    f.setChecked("rd_verifyZEVrules_yes", true);
    return f;
}

class ReportGoldens : public XmlFixture {
protected:
    // Runs once for the suite: raceLevel opens the database file through its own connection, so
    // the file has to be in place first.
    static void SetUpTestSuite()
    {
        ClassDatabaseOperation db{testDatabaseSources(), testLists()};
        ASSERT_TRUE(db.SQLite_CheckDB());
    }

    // The race level of the chosen category, for the rules that depend on it.
    static void raceLevel(const QString& sector, qint64 level)
    {
        // The session names the category and the table row gives its level; the code TST has to be
        // the same in both.
        appState().session->race.category = QStringLiteral("TST");
        sqlite::Connection c(ClassDatabaseOperation::SQLite_databasefile(), sqlite::Connection::Mode::ReadWrite);
        // Deleting by code first keeps a repeated call from leaving two TST rows; since the sector
        // is not part of the condition, a call for another sector replaces the earlier row.
        sqlite::execInTransaction(c, "DELETE FROM category WHERE Catcode = 'TST'");
        sqlite::execInTransaction(
            c, "INSERT INTO category (Sectorcode,Catcode,Description,Racelevel) VALUES (?,'TST','test',?)", {sector, level});
    }
};

// Each case sets the race, builds its form, answers the save dialog in advance and writes; then
// the state, the bytes and the well-formedness are checked. A failed EXPECT lets the later cases
// run, a failed ASSERT ends the loop.
TEST_F(ReportGoldens, SavedFilesMatchTheHandWrittenReports)
{
    raceLevel(QStringLiteral("CC"), 1); // timing of the sprint finals not required
    // mode is passed on to Write_XML, 1 just for the draft case. form is a plain function pointer,
    // which is why the lambda for the empty form must not capture.
    const struct Case {
        const char* golden;
        const char* sector;
        const char* discipline;
        qint64 mode;
        ReportForm (*form)();
    } cases[] = {
        {"al_two_runs.xml", "AL", "GS", 0, &alTwoRuns},
        {"empty_form.xml", "AL", "", 0, [] { return ReportForm(); }},
        {"fs_dual_moguls_draft.xml", "FS", "DM", 1, &fsDualMoguls},
        {"cc_sprint_heat_start_gates.xml", "CC", "SF", 0, &ccSprint},
        {"fs_without_timing_page.xml", "FS", "DMT", 0, &fsWithoutTimingPage},
        {"gs_four_runs_missed.xml", "GS", "SL", 0, &gsFourRuns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Sector and discipline come from here, as no form builder touches cbo_discipline or
        // cbo_event.
        race(QLatin1String(c.sector), QLatin1String(c.discipline));
        ReportForm form = c.form();
        const QString file = path(QLatin1String(c.golden));
        dialogs.answer = file;
        xml.Write_XML(form, c.mode);

        EXPECT_TRUE(reports.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(xml.state().xmlsaved, 1);
        const QByteArray expected = golden(c.golden);
        ASSERT_FALSE(expected.isEmpty());
        const QByteArray saved = read(file);
        // The saved file starts with the three-byte UTF-8 byte order mark and the golden files do
        // not, so the comparison starts at byte 3. xml_content is expected without the mark as
        // well.
        EXPECT_EQ(saved.left(3), QByteArray("\xEF\xBB\xBF"));
        EXPECT_EQ(saved.mid(3).toStdString(), expected.toStdString());
        EXPECT_EQ(xml.state().xml_content.toUtf8(), expected);

        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        // False when xmllint cannot be started or takes longer than 30 seconds, so the tool has to
        // be installed where the tests run.
        ASSERT_TRUE(lint.waitForFinished(30000));
        // Exit code 0 means that the file is well-formed; no schema is given, so its structure is
        // checked by the golden comparison alone.
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
}

} // namespace
