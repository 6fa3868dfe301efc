/*
 * Creates a whole set of named controls in the constructor, then lets tests fill them through
 * short setters that return the form for chaining. Pop-ups start on row 0, and run 1 is the one
 * visible run group. Names assembled in loops follow fixed patterns of device, course and run,
 * which the tests and the derived cascading form rely on when they build names themselves.
 * Selections made through choose end in setSelectedIndex, so an override of it sees them too.
 */
#pragma once
// The report form as the main window holds it when it opens: every control the report XML writer
// reads, by name, with the rows its pop-up menus start with. Used by the xml tests and the bench.
#include "report/MemoryForm.h"

#include <QStringList>

class ReportForm : public MemoryForm {
public:
    using Rows = QList<QPair<QString, QVariant>>;

    ReportForm()
    {
        for (const char* t : {"txt_season", "txt_racecodex", "txt_NATracecodex", "txt_date", "txt_location", "txt_nation",
                              "txt_eventname", "txt_tdnumber", "txt_tdlastname", "txt_tdfirstname", "txt_tdnation",
                              "txt_cotlastname", "txt_cotfirstname", "txt_cotnation", "txt_cotemail", "txt_cotphonenbr",
                              "txt_timekeepercompany", "txt_timekeeperlastname", "txt_timekeeperfirstname",
                              "txt_timekeepernation", "txt_timekeeperemail", "txt_timekeeperphonenbr"})
            addText(t);
        addPopup("cbo_gender", {{"Select ...", ""}, {"Women", "W"}, {"Men", "M"}, {"Mixed", "A"}}, 0);
        addPopup("cbo_category", {{"Select ...", "0"}}, 0);

        // Device rows: brand and model pop-ups end with "Other".
        const QStringList devices{"timerA", "timerB", "timerAstart", "timerBstart", "startdevice", "startclock",
                                  "finishcellsA", "finishcellsB", "photofinishA", "photofinishB",
                                  "transponder", "transponder_decoder", "heatstartgates", "videostart", "videofinish"};
        for (const QString& d : devices) {
            // Start devices and finish cells exist once per course, so they get
            // cbo_startdevice_brand1 and cbo_startdevice_brand2, while timerA gets a plain
            // cbo_timerA_brand. The prefix finishcells covers both the A and the B row.
            const bool twoCourses = d == QLatin1String("startdevice") || d.startsWith(QLatin1String("finishcells"));
            for (const QString& s : twoCourses ? QStringList{"1", "2"} : QStringList{""}) {
                addPopup("cbo_" + d + "_brand" + s, {{"Select ...", "0"}, {"Other", "999"}}, 0);
                addPopup("cbo_" + d + "_model" + s, {{"Select ...", "0"}, {"Other", "999"}}, 0);
            }
        }
        for (const char* t : {"txt_timerA_serial", "txt_timerB_serial", "txt_timerA_homologation", "txt_timerB_homologation",
                              "txt_timerAstart_serial", "txt_timerAstart_homologation", "txt_timerBstart_serial",
                              "txt_timerBstart_homologation", "txt_systemA_notused", "txt_systemB_notused",
                              "txt_startdevice_serial1", "txt_startdevice_homologation1", "txt_startdevice_serial2",
                              "txt_startdevice_homologation2", "txt_startclock_serial", "txt_startclock_homologation",
                              "txt_finishcellsA_serial1", "txt_finishcellsB_serial1", "txt_finishcellsA_homologation1",
                              "txt_finishcellsB_homologation1", "txt_finishcellsA_serial2", "txt_finishcellsB_serial2",
                              "txt_finishcellsA_homologation2", "txt_finishcellsB_homologation2", "txt_photofinishA_serial",
                              "txt_photofinishB_serial", "txt_software_version"})
            addText(t);
        addCheck("chk_systemA_notused");
        addCheck("chk_systemB_notused");
        // The tags are all empty here, so rows can be told apart by their text or index alone.
        const Rows connection{{"Select ...", ""}, {"Cable", ""}, {"Radio", ""}, {"LAN", ""}, {"WLAN", ""},
                              {"Mobile", ""}, {"USB", ""}, {"No connection", ""}, {"Other", ""}};
        addPopup("cbo_connectionA", connection, 0);
        addPopup("cbo_connectionB", connection, 0);
        addPopup("cbo_connectionVoice", {{"Select ...", ""}, {"Not used", ""}, {"Cable", ""}, {"Radio", ""}, {"LAN", ""},
                                         {"WLAN", ""}, {"Mobile", ""}, {"USB", ""}, {"Other", ""}}, 0);
        // Text and tag differ where the caption carries extra words: 2160p (4K) has the tag 2160p,
        // and in the frequency list below 60 fps has the tag 60.
        const Rows resolution{{"Select ...", ""}, {"480p", "480p"}, {"576p", "576p"}, {"720p", "720p"},
                              {"1080p", "1080p"}, {"2160p (4K)", "2160p"}, {"3072p (5K)", "3072p"},
                              {"4320p (8K)", "4320p"}};
        const Rows frequency{{"Select ...", ""}, {"24 fps", "24"}, {"25 fps", "25"}, {"30 fps", "30"},
                             {"60 fps", "60"}, {"100 fps", "100"}, {">100 fps", "100+"}};
        for (const char* v : {"videostart", "videofinish"}) {
            addPopup(QStringLiteral("cbo_%1_resolution").arg(v), resolution, 0);
            addPopup(QStringLiteral("cbo_%1_frequency").arg(v), frequency, 0);
        }
        addPopup("cbo_software_brand", {{"Select...", ""}, {"Other", ""}}, 0);

        for (const char* t : {"txt_synctime1", "txt_synctime1_hand", "txt_syncconfirm1_A", "txt_syncconfirm1_B",
                              "txt_syncconfirm1_A_start", "txt_syncconfirm1_B_start"})
            addText(t);
        setVisible("txt_syncconfirm1_A_start", false);
        setVisible("txt_syncconfirm1_B_start", false);

        for (int run = 1; run <= 4; ++run) {
            addCaption(QStringLiteral("grp_run%1").arg(run));
            setVisible(QStringLiteral("grp_run%1").arg(run), run == 1);
            for (const char* which : {"first", "last"}) {
                // Each pattern takes the racer as %1 and the run as %2, so last and 2 give names
                // such as txt_finishTOD_last2_A.
                for (const char* f : {"txt_finish_%1%2_BIB", "txt_startTOD_%1%2_A", "txt_startTOD_%1%2_B",
                                      "txt_startTOD_%1%2_hand", "txt_finishTOD_%1%2_A", "txt_finishTOD_%1%2_B",
                                      "txt_finishTOD_%1%2_hand", "txt_finish_%1%2_net"})
                    addText(QString::fromLatin1(f).arg(QLatin1String(which)).arg(run));
            }
            addText(QStringLiteral("txt_bestBIB%1").arg(run));
            addText(QStringLiteral("txt_besttime%1").arg(run));
            // A comment starts as a single space, not as empty text, so an untouched field does
            // not pass for empty without trimming.
            addText(QStringLiteral("txt_comment%1").arg(run), QStringLiteral(" "));
        }
        // The integer tag is the number of runs, whatever the row's text says; selecting a row
        // changes no group visibility in this class.
        addPopup("cbo_runs", {{"1 run", 1}, {"2 runs", 2}, {"3 runs", 3}, {"4 runs", 4}}, 0);
        addRadio("rd_delayed_startdoor_used_yes", "delayed");
        addRadio("rd_delayed_startdoor_used_no", "delayed");
        addRadio("rd_resultA_yes", "resultA");
        addRadio("rd_resultA_no", "resultA");
        // Five columns in the order missed fills them: bib, run, reason, other reason, source.
        addList("lst_missed", 5);
        addRadio("rd_verifyZEVrules_yes", "verify");
        addRadio("rd_verifyZEVrules_no", "verify");

        // What the loader and the page clearing touch besides.
        addPanel("page_Racesheet", 5);
        // There is no Select row, so row 0 is already the code AL. The pop-up named cbo_discipline
        // holds these codes, while discipline rows go to cbo_event in withRaceLists.
        Rows sectors;
        for (const char* code : {"AL", "CC", "NK", "FS", "SB", "TM", "MA", "GS", "SS"})
            sectors.append({QString::fromLatin1(code), QString::fromLatin1(code)});
        addPopup("cbo_discipline", sectors, 0);
        addPopup("cbo_event", {{"Select ...", ""}}, 0);
        for (const char* d : {"timerA", "timerAstart", "timerB", "timerBstart", "startdevice_warning1",
                              "startdevice_warning2", "finishcellsA_warning1", "finishcellsB_warning1",
                              "finishcellsA_warning2", "finishcellsB_warning2"}) {
            const QString n = QString::fromLatin1(d);
            // Names that already contain _warning keep their course number at the end: timerA
            // gives lbl_timerA_warning, startdevice_warning1 gives lbl_startdevice_warning1.
            addCaption(n.contains(QLatin1String("_warning")) ? "lbl_" + n : "lbl_" + n + "_warning");
        }
        addCaption("btn_add");
        addCaption("btn_deleterow");
        addText("txt_missedBIB");
        addPopup("cbo_missedRun", {{"", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}, 0);
        addText("txt_otherreasons");
        addPopup("cbo_whynotusedsystemA", {{"Select a reason...", ""}, {"Batteries", ""}, {"Snow obscuration", ""},
                                           {"Wire break", ""}, {"Photocell alignment", ""}, {"Other", ""}}, 0);
        addPopup("cbo_datasource", {{"Select a sytem...", ""}, {"System B", ""}, {"System C", ""}, {"Manual", ""}}, 0);
    }

    // Category and discipline rows as the reference lists would give them.
    ReportForm& withRaceLists(const QStringList& categories, const QStringList& disciplines)
    {
        // Rows are added to what is there, so a second call with the same code duplicates it. In
        // the loops here the code GS becomes the text GS - GS with the tag GS, and nothing is
        // selected.
        for (const QString& c : categories)
            addRow("cbo_category", c + " - " + c, c);
        for (const QString& d : disciplines)
            addRow("cbo_event", d + " - " + d, d);
        return *this;
    }

    // Selects the row showing `text`; a row not there yet is added before a closing "Other" row.
    ReportForm& choose(const QString& popup, const QString& text, const QVariant& tag = QVariant())
    {
        Rows rows;
        for (int i = 0; i < rowCount(popup); ++i) {
            // A match ends the search at once and the tag argument is then ignored; the existing
            // row keeps its own tag.
            if (rowText(popup, i) == text) {
                setSelectedIndex(popup, i);
                return *this;
            }
            rows.append({rowText(popup, i), rowTag(popup, i)});
        }
        // With the rows Select ... and Other, choosing Lynx inserts at 2 - 1 = 1 and keeps Other
        // last. A pop-up without a closing Other gets the row at its end, as when Finals becomes
        // row 4 of cbo_runs.
        const bool other = !rows.isEmpty() && rows.last().first == QLatin1String("Other") && text != QLatin1String("Other");
        rows.insert(other ? rows.size() - 1 : rows.size(), {text, tag});
        removeAllRows(popup);
        int at = -1;
        for (int i = 0; i < rows.size(); ++i) {
            addRow(popup, rows[i].first, rows[i].second);
            if (rows[i].first == text)
                at = i;
        }
        // Selected after the rebuild, because the index refers to the new rows; in CascadeForm
        // this virtual call also starts the brand or model handler.
        setSelectedIndex(popup, at);
        return *this;
    }

    ReportForm& set(const QString& field, const QString& text)
    {
        setText(field, text);
        return *this;
    }

    // The runs shown on the timing page, e.g. {1, 2}.
    ReportForm& showRuns(const QList<int>& runs)
    {
        // Runs left out of the list are hidden, and cbo_runs stays as it is, so the chosen number
        // of runs and the visible groups can differ.
        for (int run = 1; run <= 4; ++run)
            setVisible(QStringLiteral("grp_run%1").arg(run), runs.contains(run));
        return *this;
    }

    // One row of the missed-times list; the Run cell's tag is the run number.
    ReportForm& missed(const QString& bib, int run, const QString& reason, const QString& other,
                       const QString& source)
    {
        addListRow("lst_missed", {bib, QString::number(run), reason, other, source});
        // The tag belongs on the row just added, hence the count minus one, and on column 1, where
        // the run text sits.
        setCellTag("lst_missed", listRowCount("lst_missed") - 1, 1, run);
        return *this;
    }
};
