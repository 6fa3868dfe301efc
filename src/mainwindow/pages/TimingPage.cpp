/*
 * Builds the synchronisation box and the run times of the racesheet, and fits both to the race.
 * controls() supplies the layout, bind() attaches the handlers and open() sets the starting masks.
 * configureRunStructure() first puts captions and columns back to a base state and then lays the
 * race format over it; configureTimeColumns() only adds to that state, so it has to come after.
 * The number of runs chosen in cbo_runs decides which run groups appear, together with the
 * matching comment areas on the closing page. Rule questions read the sector and the competition
 * at the moment they are asked, so no answer is kept between calls.
 */
#include "mainwindow/pages/TimingPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/HelpPopups.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"
#include "mainwindow/pages/ShowControls.h"

#include "report/ClassRacesheetCheck.h"
#include "report/RunSelection.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

using namespace TableRows;
using K = ControlKind;

namespace {

// Parent names for the specs below. They are plain text, so each must match the name under which
// controls() declares the group or panel.
const QString kSync = QStringLiteral("grp_synchronisation");
const QString kTiming1 = QStringLiteral("grp_timing1");
const QString kRunPanel = QStringLiteral("page_Timingpart1");

ControlSpec header(const QString& name, const QString& parent, int l, int t, int w, const QString& text)
{
    return label(name, parent, l, t, w, 20, text).aligned(Qt::AlignHCenter);
}

// Right-aligned so that the digits of times below each other line up. The limit of 15 characters
// leaves room for HH:MM:SS, a point and six decimals (8 + 1 + 6).
ControlSpec timeField(const QString& name, const QString& parent, int l, int t, int tabIndex)
{
    return field(name, parent, l, t, 100, 22, tabIndex).limit(15).aligned(Qt::AlignRight);
}

// Seven characters are exactly what the starting mask of open() needs: one digit, a colon, two
// digits, a point and two digits. A longer mask would need a higher limit here.
ControlSpec netField(const QString& name, const QString& parent, int l, int t, int tabIndex)
{
    return field(name, parent, l, t, 70, 22, tabIndex).limit(7).aligned(Qt::AlignRight);
}

ControlSpec bibField(const QString& name, const QString& parent, int l, int t, int tabIndex)
{
    return field(name, parent, l, t, 35, 22, tabIndex).limit(4).aligned(Qt::AlignRight);
}

// `panel` counts from 1, whereas setSelectedPanelIndex() counts from 0: runs 1 and 2 are made with
// panel 1 and come to the front with index 0, runs 3 and 4 with panel 2 and index 1.
ControlSpec runGroup(const QString& name, int panel, int l, int tabIndex, const QString& caption)
{
    return control(name, K::GroupBox, kRunPanel, l, 254, 330, 270).onPage(panel).tab(tabIndex).text(caption)
        .font("Arial", 12, true);
}

// The fixed top of 480 puts the line between the last net time, which ends at 451 + 22 = 473, and
// the best time, which starts at 490.
ControlSpec separator(const QString& name, const QString& parent, int l, int w)
{
    return control(name, K::Separator, parent, l, 480, w, 4);
}

// Runs 3 and 4 stand on the second panel where runs 1 and 2 stand on the first. Their tab
// numbers run column by column from the run's block (540 or 580), the captions included.
struct LaterRun {
    // `group`, `a`, `bib`, `b` and `hand` are left edges, `block` and `groupTab` are tab numbers.
    // The hand caption has an edge of its own because in run 4 it stands at 771 while its fields
    // stand at 768.
    int run, group, a, bib, b, hand, handCaption, block, groupTab;
    const char* caption;
};

// Makes the group of one later run with its three columns. Heights are the same for both runs, so
// only the left edges, the tab block and the caption come from `r`. The names follow the pattern
// of runFieldNames(), which is how the rest of the page finds these fields.
QList<ControlSpec> laterRun(const LaterRun& r)
{
    const QString n = QString::number(r.run);
    const QString g = QStringLiteral("grp_run") + n;
    // Puts a time-of-day name together from its parts: for run 3, "finish", "last" and "B" give
    // txt_finishTOD_last3_B.
    auto tod = [&](const char* what, const char* who, const char* column, int left, int top, int tab) {
        return timeField(QStringLiteral("txt_%1TOD_%2%3_%4").arg(what, who, n, column), g, left, top, tab);
    };
    // Each column starts its own stretch of tab numbers. Block 540 gives 540 to 551 for system A,
    // 560 to 564 for system B and 570 to 574 for hand times; block 580 ends at 614. With blocks 40
    // apart the two runs do not collide, and a column that grows must stay inside its stretch.
    const int a = r.block, b = r.block + 20, h = r.block + 30;
    return {
        runGroup(g, 2, r.group, r.groupTab, r.caption).hidden(),
        header("lbl_run" + n + "systemAtod", g, r.a, 275, 100, "System A").tab(a, false),
        header("lbl_run" + n + "systemBtod", g, r.b, 275, 100, "System B").tab(b, false),
        header("lbl_run" + n + "handtod", g, r.handCaption, 275, 100, "Hand").tab(h, false),
        tod("start", "first", "A", r.a, 301, a + 1),
        tod("finish", "first", "A", r.a, 331, a + 2),
        netField("txt_finish_first" + n + "_net", g, r.a, 361, a + 3),
        bibField("txt_finish_first" + n + "_BIB", g, r.bib, 361, a + 4),
        tod("start", "last", "A", r.a, 391, a + 5),
        tod("finish", "last", "A", r.a, 421, a + 6),
        netField("txt_finish_last" + n + "_net", g, r.a, 451, a + 7),
        bibField("txt_finish_last" + n + "_BIB", g, r.bib, 451, a + 8),
        separator("Separator" + n, g, r.a, 319).tab(a + 9, false),
        netField("txt_besttime" + n, g, r.a, 490, a + 10),
        bibField("txt_bestBIB" + n, g, r.bib, 490, a + 11),
        tod("start", "first", "B", r.b, 301, b + 1),
        tod("finish", "first", "B", r.b, 331, b + 2),
        tod("start", "last", "B", r.b, 391, b + 3),
        tod("finish", "last", "B", r.b, 421, b + 4),
        tod("start", "first", "hand", r.hand, 301, h + 1),
        tod("finish", "first", "hand", r.hand, 331, h + 2),
        tod("start", "last", "hand", r.hand, 391, h + 3),
        tod("finish", "last", "hand", r.hand, 421, h + 4),
    };
}

// The race of this moment, read anew for every question.
QString sector()
{
    return ClassSettings::ItemText(SettingsKey::sector);
}

using ShowControls::hide;
using ShowControls::show;

} // namespace

// Takes a pointer to a checker method, so it serves just those rules that ask for the sector and
// the competition. Rules that also need the category or a further number are called on checker()
// directly.
bool TimingPage::holds(Rule rule) const
{
    return (checker().*rule)(sector(), context().session.race.competition);
}

// True means that the run has no best time, so callers hide fields on a true answer.
bool TimingPage::holdsForRun(qint64 run) const
{
    return checker().Has_no_besttime(sector(), context().session.race.competition, run);
}

// The 18 fields of run `n`, for loops that treat the runs alike. open() and bindTimeChecks() read
// the kind of a field from its name ("TOD", "_net", "txt_besttime", "_hand"), so a field added
// here must follow the same pattern to get the right mask and check.
QStringList TimingPage::runFieldNames(int n)
{
    const QString d = QString::number(n);
    QStringList names;
    for (const char* f : {"txt_startTOD_first%1_A", "txt_finishTOD_first%1_A", "txt_finish_first%1_net",
                          "txt_finish_first%1_BIB", "txt_startTOD_last%1_A", "txt_finishTOD_last%1_A",
                          "txt_finish_last%1_net", "txt_finish_last%1_BIB", "txt_besttime%1", "txt_bestBIB%1",
                          "txt_startTOD_first%1_B", "txt_finishTOD_first%1_B", "txt_startTOD_last%1_B",
                          "txt_finishTOD_last%1_B", "txt_startTOD_first%1_hand", "txt_finishTOD_first%1_hand",
                          "txt_startTOD_last%1_hand", "txt_finishTOD_last%1_hand"})
        names << QString::fromLatin1(f).arg(d);
    return names;
}

// Left and top use the same coordinates for a child as for its parent; they are not offsets inside
// the parent. The run panel covers 209 to 879, and grp_run2 at 544 with a width of 330 ends at
// 874, inside it. Moving a group therefore means changing the numbers of its children as well.
QList<ControlSpec> TimingPage::controls() const
{
    const QString& s = kSync;
    const QString& t1 = kTiming1;
    const QString r1 = QStringLiteral("grp_run1");
    const QString r2 = QStringLiteral("grp_run2");
    const QString syncTip = QStringLiteral("information for syncronisation");
    QList<ControlSpec> specs = {
        // ---- synchronisation ----
        onPage(control("grp_synchronisation", K::GroupBox, "page_Racesheet", 20, 80, 860, 105).tab(2, false)
                   .text("Synchronization").font(QString(), 14, true), 4),
        header("lbl_run1handsync1", s, 438, 102, 100, "Hand").tab(402, false),
        header("lbl_run1systemAtod1", s, 209, 102, 110, "System A (at finish)").tab(400, false),
        header("lbl_run1systemBtod1", s, 328, 102, 110, "System B (at finish)").tab(401, false),
        label("lbl_synchronizationtime", s, 27, 126, 186, 22, "Synchronization time").tab(410, false),
        timeField("txt_syncconfirm1_A", s, 218, 157, 424),
        timeField("txt_syncconfirm1_B", s, 331, 157, 425),
        field("txt_synctime1", s, 218, 127, 100, 22, 411).limit(8).placeholder("HH:MM:SS").aligned(Qt::AlignRight),
        field("txt_synctime1_hand", s, 438, 127, 100, 22, 412).limit(10).placeholder("HH:MM:SS")
            .aligned(Qt::AlignRight),
        header("lbl_systemAstartsync", s, 551, 102, 100, "Timer A Start").tab(403, false).hidden(),
        header("lbl_systemBstartsync", s, 660, 102, 100, "Timer B Start").tab(404, false).hidden(),
        timeField("txt_syncconfirm1_B_start", s, 660, 157, 427).hidden(),
        timeField("txt_syncconfirm1_A_start", s, 550, 157, 426).hidden(),
        label("lbl_syncconfirm", s, 27, 156, 162, 20, "Synchronization confirmation").tab(420, false),
        control("btn_synchelp", K::BevelButton, s, 192, 158, 22, 22).tab(423, false).text("?").tip(syncTip)
            .systemFont().background(kWhite).colour(kBlack),
        control("btn_synchelp_mac", K::PushButton, s, 192, 158, 24, 24).tab(421).tip(syncTip).systemFont().hidden(),

        // ---- the Timing Part 1 frame ----
        onPage(control("grp_timing1", K::GroupBox, "page_Racesheet", 20, 190, 860, 433).tab(3)
                   .text("Timing Part 1").font("Arial", 14, true), 4),
        label("lbl_timeofday", t1, 28, 219, 181, 68,
              "Time of day (TOD) expressed in precision used for net time calculations equal to the precision "
              "\rof the timing device")
            .font("Arial", 11).colour(QColor(0xFF, 0x54, 0x4D)).lines(),
        label("lbl_startTODfirstcompetitor", t1, 27, 301, 180, 20, "Start TOD First"),
        label("lbl_finishTODfirst", t1, 27, 331, 180, 20, "Finish TOD First"),
        label("lbl_nettimefirstcompetitor", t1, 27, 361, 180, 20, "Net Time System A / BIB First"),
        label("lbl_nettimelastcompetitor", t1, 27, 451, 180, 20, "Net Time System A / BIB Last"),
        label("lbl_finishTODlast", t1, 28, 421, 180, 20, "Finish TOD Last"),
        label("lbl_startTODlastcompetitor", t1, 27, 391, 180, 20, "Start TOD Last"),
        label("lbl_completedata", t1, 28, 511, 154, 29, "First and Last to Finish with complete data.")
            .font("Arial", 10).colour(QColor(0x66, 0x66, 0x66)).lines().hidden(),
        label("lbl_bestruntimesystemA", t1, 27, 490, 180, 20, "Net Time System A / BIB Best"),
        label("lbl_delayed_startdoor_used", t1, 27, 548, 190, 20, "Delayed start door used for run 2?")
            .tip("Delayed start door used for run 2 ?").hidden(),
        label("lbl_nettimes_optional", t1, 28, 470, 154, 20, "Net times only if applicapable")
            .font("Arial", 10).colour(QColor(0x6C, 0x6C, 0x6C)).hidden(),
        control("rd_delayed_startdoor_used_no", K::RadioButton, t1, 283, 548, 46, 20).tab(522).text("No").hidden(),
        control("rd_delayed_startdoor_used_yes", K::RadioButton, t1, 221, 548, 50, 20).tab(521).text("Yes").hidden(),
        control("page_Timingpart1", K::PagePanel, t1, 209, 243, 670, 289).tab(2, false).pageCount(2),

        // ---- run 2 (made before run 1) ----
        runGroup(r2, 1, 544, 5, "2nd Run    ").hidden(),
        header("lbl_run2systemAtod", r2, 549, 275, 100, "System A"),
        header("lbl_run2systemBtod", r2, 659, 275, 100, "System B"),
        header("lbl_run2handtod", r2, 768, 275, 100, "Hand"),
        timeField("txt_finishTOD_last2_A", r2, 549, 421, 486),
        timeField("txt_startTOD_last2_A", r2, 549, 391, 485),
        timeField("txt_finishTOD_first2_A", r2, 549, 331, 482),
        timeField("txt_finishTOD_last2_B", r2, 659, 421, 504),
        netField("txt_finish_last2_net", r2, 549, 451, 487),
        timeField("txt_startTOD_last2_B", r2, 659, 391, 503),
        netField("txt_finish_first2_net", r2, 549, 361, 483),
        timeField("txt_finishTOD_first2_B", r2, 659, 331, 502),
        timeField("txt_startTOD_first2_B", r2, 659, 301, 501),
        bibField("txt_finish_first2_BIB", r2, 623, 361, 484),
        netField("txt_besttime2", r2, 549, 490, 490),
        separator("Separator2", r2, 549, 319),
        timeField("txt_startTOD_first2_A", r2, 549, 301, 481),
        bibField("txt_finish_last2_BIB", r2, 623, 451, 488),
        bibField("txt_bestBIB2", r2, 623, 490, 491),
        timeField("txt_startTOD_last2_hand", r2, 768, 391, 513),
        timeField("txt_startTOD_first2_hand", r2, 768, 301, 511),
        timeField("txt_finishTOD_last2_hand", r2, 768, 421, 514),
        timeField("txt_finishTOD_first2_hand", r2, 768, 331, 512),

        // ---- run 1 ----
        runGroup(r1, 1, 213, 4, "1st Run  "),
        header("lbl_run1systemAtod", r1, 217, 275, 100, "System A"),
        header("lbl_run1systemBtod", r1, 327, 275, 100, "System B"),
        header("lbl_run1handtod", r1, 437, 275, 100, "Hand"),
        timeField("txt_startTOD_first1_B", r1, 327, 301, 461),
        timeField("txt_startTOD_first1_A", r1, 217, 301, 441),
        timeField("txt_finishTOD_first1_B", r1, 327, 331, 462),
        timeField("txt_finishTOD_first1_A", r1, 217, 331, 442),
        netField("txt_finish_first1_net", r1, 217, 361, 443),
        timeField("txt_startTOD_last1_B", r1, 327, 391, 463),
        timeField("txt_startTOD_last1_A", r1, 217, 391, 445),
        timeField("txt_finishTOD_last1_B", r1, 327, 421, 464),
        timeField("txt_finishTOD_last1_A", r1, 217, 421, 446),
        bibField("txt_bestBIB1", r1, 291, 490, 451),
        netField("txt_finish_last1_net", r1, 217, 451, 447),
        bibField("txt_finish_first1_BIB", r1, 291, 361, 444),
        bibField("txt_finish_last1_BIB", r1, 291, 451, 448),
        netField("txt_besttime1", r1, 217, 490, 450),
        separator("Separator1", r1, 217, 320),
        timeField("txt_startTOD_first1_hand", r1, 437, 301, 471),
        timeField("txt_finishTOD_first1_hand", r1, 437, 331, 472),
        timeField("txt_finishTOD_last1_hand", r1, 437, 421, 474),
        // made with runs 3 and 4
        timeField("txt_startTOD_last1_hand", r1, 437, 391, 473),
    };
    // Run 3 takes over the left edges of run 1, and run 4 those of run 2, so the columns stay in
    // place when the panel turns.
    specs << laterRun({3, 213, 217, 291, 327, 437, 437, 540, 6, "3rd Run    "});
    specs << laterRun({4, 544, 549, 623, 659, 768, 771, 580, 7, "4th Run    "});
    // btn_run2time and btn_run3time share one place and must not be visible together. The first
    // starts hidden, and the two press handlers swap them.
    specs << QList<ControlSpec>{
        // ---- run selector and run-page buttons ----
        popup("cbo_runs", t1, 319, 219, 220, 20, 432).systemFont(),
        label("lbl_runs", t1, 219, 219, 100, 20, "Select runs used").tab(431, false),
        control("btn_run2time", K::PushButton, t1, 732, 219, 140, 20).tab(531).text("<- run 1+2").systemFont()
            .hidden(),
        control("btn_run3time", K::PushButton, t1, 732, 219, 140, 20).tab(530).text("run 3 ->").systemFont(),
    };
    return specs;
}

// Needs the controls to exist already, because the fields are looked up by name and the signals
// connected directly. The name lists grow on the way: the run fields are added to `fields`, and
// then all of `fields` to `clickable`.
void TimingPage::bind()
{
    using namespace ControlFamilies;
    const QStringList syncFields = {"txt_syncconfirm1_A", "txt_syncconfirm1_B", "txt_synctime1", "txt_synctime1_hand",
                                    "txt_syncconfirm1_B_start", "txt_syncconfirm1_A_start"};
    QStringList fields = syncFields;
    QStringList clickable = {"grp_synchronisation", "lbl_run1handsync1", "lbl_run1systemAtod1", "lbl_run1systemBtod1",
                             "lbl_synchronizationtime", "lbl_systemAstartsync", "lbl_systemBstartsync",
                             "lbl_syncconfirm", "grp_timing1", "lbl_timeofday", "lbl_startTODfirstcompetitor",
                             "lbl_finishTODfirst", "lbl_nettimefirstcompetitor", "lbl_nettimelastcompetitor",
                             "lbl_finishTODlast", "lbl_startTODlastcompetitor", "lbl_completedata",
                             "lbl_bestruntimesystemA", "lbl_nettimes_optional", "btn_run2time", "btn_run3time"};
    for (int n = 1; n <= 4; ++n) {
        const QString d = QString::number(n);
        clickable << "grp_run" + d << "lbl_run" + d + "systemAtod" << "lbl_run" + d + "systemBtod"
                  << "lbl_run" + d + "handtod";
        fields << runFieldNames(n);
    }
    // Added last, so that a click into an entry field closes an open information pop-up just as a
    // click on a caption does.
    clickable << fields;
    closeInfoOnClick(w_, clickable);
    // The run selector joins the fields for the Enter key only. It is no text field, so it is left
    // out of the colour reset on the next line.
    enterAsTab(w_, fields + QStringList{"cbo_runs"});
    resetColoursOnChange(w_, fields);

    // Controls without a click handler keep the click from the frame's handler.
    for (QWidget* quiet : std::initializer_list<QWidget*>{lbl_runs(), lbl_delayed_startdoor_used(), page_Timingpart1()})
        quiet->setAttribute(Qt::WA_NoMousePropagation);

    bindTimeChecks();

    // The window widget is the context object of these connections, so Qt drops them when it is
    // destroyed. The lambdas hold a bare pointer to the page, which must therefore stay alive as
    // long as the window and these controls can still send signals.
    QObject::connect(cbo_runs(), &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_runs_SelectionChanged(); });
    QObject::connect(btn_run3time(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_run3time_Pressed(); });
    QObject::connect(btn_run2time(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_run2time_Pressed(); });
    QObject::connect(btn_synchelp(), &QToolButton::clicked, w_.windowWidget(), [this] { btn_synchelp_Pressed(); });
    QObject::connect(btn_synchelp_mac(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_synchelp_mac_Pressed(); });
}

// The pop-ups belong to the timing devices page and are fetched at every press, so a set exchanged
// there takes effect here at once. The other help handler does the same and differs only in the
// source name it passes along.
void TimingPage::btn_synchelp_Pressed()
{
    HelpPopups::press(w_.timingDevices().informationPopups(), InformationPopups::Kind::Sync,
                      QStringLiteral("win_mainwindow.btn_synchelp.Pressed"), context().errors);
}

void TimingPage::btn_synchelp_mac_Pressed()
{
    HelpPopups::press(w_.timingDevices().informationPopups(), InformationPopups::Kind::Sync,
                      QStringLiteral("win_mainwindow.btn_synchelp_mac.Pressed"), context().errors);
}

void TimingPage::open()
{
    // The native help button stands in for the bevel one, which keeps its place for the pop-up.
    btn_synchelp()->setVisible(false);
    btn_synchelp_mac()->setVisible(true);
    // This platform has no help-button style: the button draws the circular "?" itself.
    styleHelpButton(btn_synchelp_mac());
    txt_finishTOD_first1_hand()->setAttribute(Qt::WA_MacShowFocusRect, false);

    // Starting masks; the page configuration gives the net and best fields the race's own.
    for (const char* f : {"txt_synctime1", "txt_synctime1_hand"})
        get<TextField>(QString::fromLatin1(f))->setFieldMask(QStringLiteral("#9\\:##\\:##"));
    for (const char* f : {"txt_syncconfirm1_A", "txt_syncconfirm1_B", "txt_syncconfirm1_A_start",
                          "txt_syncconfirm1_B_start"})
        w_.Set_Validation_Mask_TOD(get<TextField>(QString::fromLatin1(f)));
    // The name picks the mask. "TOD" anywhere in it gives the time-of-day mask, and the ending
    // "_net" or the start "txt_besttime" gives the net mask. A field such as txt_bestBIB1 matches
    // neither and gets no mask here.
    for (int n = 1; n <= 4; ++n)
        for (const QString& name : runFieldNames(n)) {
            TextField* f = get<TextField>(name);
            if (name.contains(QStringLiteral("TOD")))
                w_.Set_Validation_Mask_TOD(f);
            else if (name.endsWith(QStringLiteral("_net")) || name.startsWith(QStringLiteral("txt_besttime")))
                f->setFieldMask(QStringLiteral("#\\:##\\.##"));
        }
}

// Hangs a check on the loss of focus of each time field. The check runs before the entry is
// logged. BIB fields get the hook too, but only for the log.
void TimingPage::bindTimeChecks()
{
    // Copied by value into each hook, since the hooks run long after this method has returned. It
    // captures the page pointer and no local variable, so the copies stay valid.
    auto logged = [this](TextField* f) {
        log(QStringLiteral("win_mainwindow.") + f->objectName() + QStringLiteral(".FocusLost"),
            QStringLiteral("text entered: ") + f->text());
    };
    for (const char* name : {"txt_synctime1", "txt_syncconfirm1_A", "txt_syncconfirm1_B", "txt_syncconfirm1_A_start",
                             "txt_syncconfirm1_B_start", "txt_synctime1_hand"}) {
        TextField* f = get<TextField>(QString::fromLatin1(name));
        // The sync check takes no field as argument: leaving any of the six runs the same check
        // over the synchronisation box.
        Hooks::of(f).focusLost = [this, f, logged] {
            w_.Set_Warning_SyncTimeChecks();
            logged(f);
        };
    }
    for (int n = 1; n <= 4; ++n)
        for (const QString& name : runFieldNames(n)) {
            TextField* f = get<TextField>(name);
            // The kind of field is worked out once, while binding, and travels into the hook as
            // flags, so leaving a field costs no further look at its name.
            const bool hand = name.endsWith(QStringLiteral("_hand"));
            const bool tod = name.contains(QStringLiteral("TOD"));
            const bool net = name.endsWith(QStringLiteral("_net")) || name.startsWith(QStringLiteral("txt_besttime"));
            // True for the start and finish times of systems A and B in run 1, eight fields in
            // all. Hand times and later runs stay out, so they do not change the net mask.
            const bool run1 = tod && !hand && n == 1;
            // Three examples: txt_startTOD_first1_A gets the ZZZ_zzz check, the log and the update
            // of the net mask; txt_startTOD_first1_hand gets the ZZ_zzzz check and the log;
            // txt_finish_first3_net gets the net check and the log.
            Hooks::of(f).focusLost = [this, f, logged, hand, tod, net, run1] {
                if (tod && hand)
                    w_.Set_Background_TOD_Warning_HHMMSSZZ_zzzz(f);
                else if (tod)
                    w_.Set_Background_TOD_Warning_HHMMSSZZZ_zzz(f);
                else if (net)
                    w_.Set_Background_NET_Warning_HHMMSSZZ(f);
                logged(f);
                // Comes last, after the entry has been checked and logged. The field itself is
                // passed on, so the update can work from what was just typed.
                if (run1)
                    w_.Update_Validationmask_Net(f);
            };
        }
}

// Shows controls and changes captions but hides nothing and restores no caption. It relies on
// configureRunStructure() having cleared the hand columns and put the captions back; without that,
// the columns of a hand-timed race would remain for the next race.
void TimingPage::configureTimeColumns()
{
    // The hand column is switched on for all four runs, whatever the number of runs in use. Fields
    // inside a hidden run group stay off the screen until cbo_runs_SelectionChanged() shows the
    // group.
    if (holds(&ClassRacesheetCheck::Has_hand_timing)) {
        show({lbl_run1handsync1(), txt_synctime1_hand()});
        for (int n = 1; n <= 4; ++n)
            for (const char* c : {"lbl_run%1handtod", "txt_startTOD_first%1_hand", "txt_startTOD_last%1_hand",
                                  "txt_finishTOD_first%1_hand", "txt_finishTOD_last%1_hand"})
                get<QWidget>(QString::fromLatin1(c).arg(n))->setVisible(true);
    }
    if (checker().Has_nettimes_optional(sector(), context().session.race.competition, 3))
        show({lbl_nettimes_optional()});
    // Only the captions change for a speed race; the fields keep their names and their "_net"
    // ending, so checks and masks still find them.
    if (holds(&ClassRacesheetCheck::Has_speed)) {
        lbl_nettimefirstcompetitor()->setText(QStringLiteral("Speed System A / BIB First"));
        lbl_nettimelastcompetitor()->setText(QStringLiteral("Speed System A / BIB Last"));
        lbl_bestruntimesystemA()->setText(QStringLiteral("Speed System A / BIB Best"));
    }
    for (const char* pattern : {"txt_finish_first%1_net", "txt_finish_last%1_net", "txt_besttime%1"})
        for (int n = 1; n <= 4; ++n) {
            TextField* f = get<TextField>(QString::fromLatin1(pattern).arg(n));
            // isHidden() looks at the field's own state. Testing isVisible() instead would also
            // leave out fields whose run group or panel is merely not on screen, and they would
            // come up later with the wrong mask. A best time hidden by the run structure is
            // skipped and keeps its earlier mask.
            if (!f->isHidden())
                w_.Set_Validation_Mask_Net(f, 7);
        }
}

// ---- run structure ----

void TimingPage::Set_Run_Selection()
{
    // Errors end here: they go to the reporter and do not reach the caller. A failure before
    // removeAllRows() leaves the old rows in place; a later one can leave the list partly filled.
    try {
        if (!ClassSettings::HasItem(SettingsKey::sector))
            throw std::runtime_error("no sector in the settings");
        // The rows follow from the sector, the category and the competition, so this has to run
        // again when one of them changes.
        const RunSelection selection =
            RunSelectionFor(RunStructureOf(checker(), sector(), context().session.race.category, context().session.race.competition));
        // Index 3 is the racesheet panel that holds this page, whose groups are made with onPage
        // 4. The move option is offered only while that panel is in front and the race format
        // allows a limit above zero; otherwise it is taken away.
        if (w_.page_Racesheet()->selectedPanelIndex() == 3 && selection.moveLimit > 0)
            w_.ShowHide_OptionMoveMenu(true, selection.moveLimit);
        else
            w_.ShowHide_OptionMoveMenu(false, 0);
        PopupMenu* runs = cbo_runs();
        runs->removeAllRows();
        for (const RunSelectorEntry& e : selection.entries) {
            runs->addRow(e.label);
            // The tag carries the number of runs as text, which cbo_runs_SelectionChanged() turns
            // back into a number. The label is free to read differently, such as for heats.
            runs->setRowTag(runs->lastRowIndex(), e.tag);
        }
        // Chosen only after all rows and tags are in, because the selection handler reads the tag
        // of the selected row.
        runs->setSelectedRowIndex(selection.defaultRow);
        // With a single entry there is nothing to choose, so the selector and its caption
        // disappear. The row stays selected and still tells how many runs there are.
        const bool choice = selection.entries.size() > 1;
        runs->setVisible(choice);
        lbl_runs()->setVisible(choice);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Set_Run_Selection"));
    }
}

void TimingPage::configureRunStructure()
{
    // The comment areas and their paging buttons stand on the closing page but follow the same
    // race format, so their captions are set here together with those of the run groups.
    ClosingPage& c = w_.closing();
    // The run panel stays on runs 3 and 4 when it shows them.
    if (page_Timingpart1()->selectedPanelIndex() != 1)
        page_Timingpart1()->setSelectedPanelIndex(0);

    // Base state, whatever the race.
    grp_synchronisation()->setTitle(QStringLiteral("Synchronization"));
    // Every caption that a branch further down replaces is first put back in this block. A new
    // branch that changes another caption needs its reset here too, or the text would survive into
    // the next race.
    grp_run1()->setTitle(QStringLiteral("1st Run"));
    grp_run2()->setTitle(QStringLiteral("2nd Run"));
    grp_run3()->setTitle(QStringLiteral("3rd Run"));
    grp_run4()->setTitle(QStringLiteral("4th Run"));
    btn_run3time()->setText(QStringLiteral("run 3 ->"));
    c.btn_run3comment()->setText(QStringLiteral("run 3 ->"));
    hide({c.btn_run3comment()});
    btn_run2time()->setText(QStringLiteral("<- run 1+2"));
    c.btn_run2comment()->setText(QStringLiteral("<- run 1+2"));
    // The best-time fields are shown for all runs first, since the finals branches below hide some
    // of them and nothing else would bring them back after a change of race.
    show({lbl_bestruntimesystemA(), txt_bestBIB1(), txt_besttime1(), txt_bestBIB2(), txt_besttime2(), txt_bestBIB3(),
          txt_besttime3(), txt_bestBIB4(), txt_besttime4()});
    show({c.lbl_comments2(), c.txt_comment2()});
    hide({c.lbl_comments4(), c.txt_comment4()});
    c.lbl_comments1()->setText(QStringLiteral("Comments run 1"));
    c.lbl_comments2()->setText(QStringLiteral("Comments run 2"));
    c.lbl_comments3()->setText(QStringLiteral("Comments run 3"));
    hide({rd_delayed_startdoor_used_no(), rd_delayed_startdoor_used_yes(), lbl_delayed_startdoor_used()});
    hide({txt_synctime1_hand(), lbl_run1handsync1()});
    hide({lbl_run1handtod(), lbl_run2handtod(), lbl_run3handtod(), lbl_run4handtod()});
    for (const char* row : {"txt_startTOD_first%1_hand", "txt_startTOD_last%1_hand", "txt_finishTOD_first%1_hand",
                            "txt_finishTOD_last%1_hand"})
        for (int n = 1; n <= 4; ++n)
            get<TextField>(QString::fromLatin1(row).arg(n))->setVisible(false);
    hide({lbl_nettimes_optional()});
    lbl_nettimefirstcompetitor()->setText(QStringLiteral("Net Time System A / BIB First"));
    lbl_nettimelastcompetitor()->setText(QStringLiteral("Net Time System A / BIB Last"));
    lbl_bestruntimesystemA()->setText(QStringLiteral("Net Time System A / BIB Best"));

    // The runs of a report being loaded stand as the file set them.
    if (!w_.services().xml->runset())
        Set_Run_Selection();

    // Group 2 goes away only if the race has one run and no optional second one. The test comes
    // after the run selection so that it has the last word on this group.
    if (holds(&ClassRacesheetCheck::Has_1run_only)
        && !checker().Has_2run_optional(sector(), context().session.race.category, context().session.race.competition))
        hide({grp_run2()});

    if (holds(&ClassRacesheetCheck::Has_Finals)) {
        // Finals may come without a best time, as the rule for run 1 tells. The caption hidden
        // here serves all runs, which is why the qualification branches below show it again.
        if (holdsForRun(1))
            hide({lbl_bestruntimesystemA(), txt_bestBIB1(), txt_besttime1()});
        if (holds(&ClassRacesheetCheck::Has_Finals_optional)) {
            grp_synchronisation()->setTitle(QStringLiteral("Synchronization (optional)"));
            grp_run1()->setTitle(QStringLiteral("All Final heats (optional)"));
        } else {
            grp_run1()->setTitle(QStringLiteral("All Final heats"));
        }
    }

    // From here on the formats are separate tests and not alternatives: if two hold for a race,
    // the later one overwrites the captions of the earlier. Their order therefore matters.
    if (holds(&ClassRacesheetCheck::Has_1Quali)) {
        show({lbl_bestruntimesystemA()});
        grp_run1()->setTitle(QStringLiteral("Qualification"));
    }

    if (holds(&ClassRacesheetCheck::Has_2Quali)) {
        show({lbl_bestruntimesystemA()});
        grp_run1()->setTitle(QStringLiteral("Qualification 1st Run"));
        grp_run2()->setTitle(QStringLiteral("Qualification 2nd Run"));
    }

    if (holds(&ClassRacesheetCheck::Has_1Quali_1Final)) {
        show({lbl_bestruntimesystemA()});
        grp_run1()->setTitle(QStringLiteral("Qualification"));
        if (holds(&ClassRacesheetCheck::Has_Finals_optional)) {
            grp_run2()->setTitle(QStringLiteral("All Final heats (optional)"));
            c.lbl_comments2()->setText(QStringLiteral("Comments All Final heats (optional)"));
        } else {
            grp_run2()->setTitle(QStringLiteral("All Final heats"));
            c.lbl_comments2()->setText(QStringLiteral("Comments All Final heats"));
        }
        c.lbl_comments1()->setText(QStringLiteral("Comments Qualification"));
        // The final is run 2 in this format, so the rule is asked for run 2. Only the fields of
        // that run go; the row caption stays for the qualification in run 1.
        if (holdsForRun(2))
            hide({txt_bestBIB2(), txt_besttime2()});
    }

    // The finals take group 3, which stands on the second panel. That is why the paging buttons
    // change their captions here and in the next format, but not where the final stands beside the
    // qualification.
    if (holds(&ClassRacesheetCheck::Has_2Quali_1Final)) {
        btn_run3time()->setText(QStringLiteral("Finals ->"));
        btn_run2time()->setText(QStringLiteral("<- Quali run 1+2"));
        show({c.btn_run3comment()});
        c.btn_run3comment()->setText(QStringLiteral("Finals ->"));
        c.btn_run2comment()->setText(QStringLiteral("<- Quali run 1+2"));
        show({lbl_bestruntimesystemA()});
        grp_run1()->setTitle(QStringLiteral("Qualification 1st Run"));
        grp_run2()->setTitle(QStringLiteral("Qualification 2nd Run"));
        if (holds(&ClassRacesheetCheck::Has_Finals_optional)) {
            grp_run3()->setTitle(QStringLiteral("All Final heats (optional)"));
            c.lbl_comments3()->setText(QStringLiteral("Comments All Final heats (optional)"));
        } else {
            grp_run3()->setTitle(QStringLiteral("All Final heats"));
            c.lbl_comments3()->setText(QStringLiteral("Comments All Final heats"));
        }
        c.lbl_comments1()->setText(QStringLiteral("Comments Qualification 1st Run"));
        c.lbl_comments2()->setText(QStringLiteral("Comments Qualification 2nd Run"));
        show({txt_bestBIB3(), txt_besttime3()});
    }

    // The qualification is run 1 and the finals are runs 2 and 3, so the finals are split over the
    // two panels and the buttons name what stands on each side.
    if (holds(&ClassRacesheetCheck::Has_1Quali_2Finals)) {
        btn_run3time()->setText(QStringLiteral("Final run 2 ->"));
        btn_run2time()->setText(QStringLiteral("<- Quali + FInal run 1"));
        show({c.btn_run3comment()});
        c.btn_run3comment()->setText(QStringLiteral("Final run 2 ->"));
        c.btn_run2comment()->setText(QStringLiteral("<- Quali + FInal run 1"));
        show({lbl_bestruntimesystemA()});
        grp_run1()->setTitle(QStringLiteral("Qualification"));
        grp_run2()->setTitle(QStringLiteral("FInal run 1"));
        grp_run3()->setTitle(QStringLiteral("Final run 2"));
        c.lbl_comments1()->setText(QStringLiteral("Comments Qualification"));
        c.lbl_comments2()->setText(QStringLiteral("Comments Final run 1"));
        c.lbl_comments3()->setText(QStringLiteral("Comments Final run 2"));
        show({txt_bestBIB3(), txt_besttime3()});
    }

    if (holds(&ClassRacesheetCheck::Has_delayed_startdoor))
        show({rd_delayed_startdoor_used_no(), rd_delayed_startdoor_used_yes(), lbl_delayed_startdoor_used()});

    // These are the formats that fill group 3, so the third comment area belongs to them.
    if (holds(&ClassRacesheetCheck::Has_3run) || holds(&ClassRacesheetCheck::Has_1Quali_2Finals)
        || holds(&ClassRacesheetCheck::Has_2Quali_1Final))
        show({c.lbl_comments3(), c.txt_comment3()});

    // Comes after the formats above so that its button captions win: with four runs the second
    // panel holds two groups, and the button has to name both.
    if (holds(&ClassRacesheetCheck::Has_4run)) {
        btn_run3time()->setText(QStringLiteral("run 3+4 ->"));
        c.btn_run3comment()->setText(QStringLiteral("run 3+4 ->"));
        show({c.lbl_comments4(), c.txt_comment4()});
    }
}

// ---- handlers ----

void TimingPage::cbo_runs_SelectionChanged()
{
    ClosingPage& c = w_.closing();
    // Hides everything that depends on the number of runs; each case below then shows only what it
    // needs. Nothing can remain from the previous choice, provided that a control added to a case
    // is also added to this list.
    hide({grp_run1(), grp_run2(), grp_run3(), grp_run4(), btn_run2time(), btn_run3time(), c.btn_run2comment(),
          c.btn_run3comment(), c.lbl_comments1(), c.lbl_comments2(), c.lbl_comments3(), c.lbl_comments4(),
          c.txt_comment1(), c.txt_comment2(), c.txt_comment3(), c.txt_comment4()});
    // Turns the run panel and the comment panel together, so the comments in view belong to the
    // runs in view. Index 0 holds runs 1 and 2, index 1 holds runs 3 and 4.
    auto front = [&](int panel) {
        page_Timingpart1()->setSelectedPanelIndex(panel);
        c.page_Timingpart2()->setSelectedPanelIndex(panel);
    };
    front(0);
    // No row selected, or a tag that is no run count: nothing is shown.
    bool ok = false;
    const int runs = cbo_runs()->selectedRowTag().toString().toInt(&ok);
    switch (ok ? runs : 0) {
    case 1:
        // A single run is not always group 1. In formats with qualification and finals it is the
        // final, which keeps its usual place: group 3 after two qualification runs, group 2 after
        // one. Since group 3 stands on the second panel, that panel must come to the front.
        if (holds(&ClassRacesheetCheck::Has_2Quali_1Final)
            || holds(&ClassRacesheetCheck::Has_2Quali_1Final_Quali2_optional)) {
            show({grp_run3(), c.txt_comment3(), c.lbl_comments3()});
            front(1);
        } else {
            show({grp_run1(), c.txt_comment1(), c.lbl_comments1()});
        }
        // The branch above has already shown group 1 with its comments for this format, so here
        // they are taken back and replaced by group 2. The same holds for the next test.
        if (holds(&ClassRacesheetCheck::Has_1Quali_2Finals)) {
            hide({grp_run1()});
            show({grp_run2()});
            hide({c.txt_comment1(), c.lbl_comments1()});
            show({c.txt_comment2(), c.lbl_comments2()});
            front(0);
        }
        if (holds(&ClassRacesheetCheck::Has_1Quali_1Final)) {
            hide({grp_run1(), c.txt_comment1(), c.lbl_comments1()});
            show({grp_run2(), c.txt_comment2(), c.lbl_comments2()});
            front(0);
        }
        break;
    case 2:
        show({grp_run1(), grp_run2(), c.txt_comment1(), c.txt_comment2(), c.lbl_comments1(), c.lbl_comments2()});
        // With two finals planned, two runs mean groups 2 and 3 and no qualification. Group 3
        // stands on the second panel, so the button leading there has to appear as well.
        if (holds(&ClassRacesheetCheck::Has_1Quali_2Finals)) {
            show({btn_run3time(), grp_run3(), c.btn_run3comment(), c.txt_comment3(), c.lbl_comments3()});
            hide({grp_run1()});
        }
        break;
    case 3:
        // The first panel stays in front; run 3 is reached through btn_run3time. The button back
        // is left hidden until that one is pressed.
        show({grp_run1(), grp_run2(), grp_run3(), c.txt_comment1(), c.txt_comment2(), c.txt_comment3(),
              c.lbl_comments1(), c.lbl_comments2(), c.lbl_comments3(), btn_run3time(), c.btn_run3comment()});
        break;
    case 4:
        show({grp_run1(), grp_run2(), grp_run3(), grp_run4(), c.txt_comment1(), c.txt_comment2(), c.txt_comment3(),
              c.txt_comment4(), c.lbl_comments1(), c.lbl_comments2(), c.lbl_comments3(), c.lbl_comments4(),
              btn_run3time(), c.btn_run3comment()});
        break;
    default:
        break;
    }
}

// Turns only the run panel; the comment panel stays where it is. The panel turns before the focus
// moves, so that the first field of run 3 is on screen when it receives the focus.
void TimingPage::btn_run3time_Pressed()
{
    page_Timingpart1()->setSelectedPanelIndex(1);
    btn_run3time()->setVisible(false);
    btn_run2time()->setVisible(true);
    txt_startTOD_first3_A()->setFocus(Qt::OtherFocusReason);
}

// The way back: the buttons swap again, and the focus goes to the first field of run 1.
void TimingPage::btn_run2time_Pressed()
{
    page_Timingpart1()->setSelectedPanelIndex(0);
    btn_run2time()->setVisible(false);
    btn_run3time()->setVisible(true);
    txt_startTOD_first1_A()->setFocus(Qt::OtherFocusReason);
}

// ---- controls ----

#define TIMING_PAGE_DEFINE(Type, name) FORM_PAGE_ACCESSOR(TimingPage, Type, name)
// Writes one accessor for each type and name in the control list. A control added to controls()
// needs its entry in that list before code can call it as a method; get<>() with the name as text
// works from the name alone.
TIMING_PAGE_CONTROLS(TIMING_PAGE_DEFINE)
#undef TIMING_PAGE_DEFINE
