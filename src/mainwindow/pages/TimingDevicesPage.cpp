/*
 * Builds and runs the timing-devices page: thirteen device rows, the connections to the start and
 * the reasons for a system not used. kDeviceRows drives it; namesOf() turns a row into the control
 * names that controls() creates and that bind() and the handlers look up. open() fills the
 * connection lists, Load_DeviceLists() the brand lists, and Configure() shows what the rules
 * allow. A brand choice refills the row's model list, a model choice updates serial number and
 * homologation. Both depend on the window's open state and on cbo_oldindex in the picker state,
 * stored at the mouse press.
 */
#include "mainwindow/pages/TimingDevicesPage.h"

#include "mainwindow/pages/HelpPopups.h"
#include "mainwindow/pages/OtherRows.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/MainWindowPickers.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"

#include "report/ClassRacesheetCheck.h"
#include "report/ConnectionLists.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/DevicePickers.h"

#include <QPainter>

using namespace TableRows;
using K = ControlKind;

namespace {

const QString kDevicesGroup = QStringLiteral("grp_HardwareSoftware");
const QColor kWarningRed(0xFF, 0x54, 0x4D);
const QColor kOptionalGrey(0x80, 0x80, 0x80);
const QColor kHelpBlue(0x2B, 0x76, 0xCD);

// Which controls of a device row are shown when the page is built.
enum class FirstShown { All, CanvasOnly, Nothing, CanvasAndWarning };

// One device row as data. The word and the course number become part of the control names, so
// changing either also means changing the accessors, the name lists in Configure() and the marking
// list in bind().
struct DeviceRow {
    const char* word;   // device word of the names
    const char* course; // "1", "2" or "" for a row without a course number
    const char* caption;
    bool optional; // an "(if used)" row: grey caption
    FirstShown shown;
};

// The rows top to bottom; row k lies at top 122 + 25 k with tab numbers from 110 + 10 k.
const DeviceRow kDeviceRows[] = {
    {"timerA", "", "System A Timer (at finish)", false, FirstShown::All},
    {"timerB", "", "System B Timer (at finish)", false, FirstShown::All},
    {"timerAstart", "", "Timer A Start (if used)", true, FirstShown::All},
    {"timerBstart", "", "Timer B Start (if used)", true, FirstShown::All},
    {"startdevice", "1", "Start Device", false, FirstShown::All},
    {"startdevice", "2", "Start Device red course", false, FirstShown::CanvasOnly},
    {"startclock", "", "Start Clock / Beep", false, FirstShown::Nothing},
    {"finishcellsA", "1", "Finish Cells A", false, FirstShown::All},
    {"finishcellsB", "1", "Finish Cells B", false, FirstShown::All},
    {"finishcellsA", "2", "Finish Cells A red course", false, FirstShown::CanvasOnly},
    {"finishcellsB", "2", "Finish Cells B red course", false, FirstShown::CanvasOnly},
    {"photofinishA", "", "Photo Finish A (if used)", true, FirstShown::CanvasAndWarning},
    {"photofinishB", "", "Photo Finish B (if used)", true, FirstShown::CanvasAndWarning},
};

// Device categories and the settings key of the default model, by row.
const qint64 kCategory[] = {1, 1, 1, 1, 10, 10, 40, 20, 20, 20, 20, 30, 30};
// Parallel to kDeviceRows, as kCategory is, so all three need the same order and length. The keys
// cannot be built from the control names: the first course has no number here, so row 4 reads
// startdevice_model and row 5 startdevice_model2. They are used when a brand changes in state 1.
const char* const kModelKey[] = {"timerA_model", "timerB_model", "timerAstart_model", "timerBstart_model",
                                 "startdevice_model", "startdevice_model2", "startclock_model",
                                 "finishcellsA_model", "finishcellsB_model", "finishcellsA_model2",
                                 "finishcellsB_model2", "photofinishA_model", "photofinishB_model"};

// The window's brand pop-ups with the settings key of their saved brand, in filling order.
const std::pair<const char*, const char*> kBrandDefaults[] = {
    {"cbo_timerA_brand", "timerA_brand"},
    {"cbo_timerB_brand", "timerB_brand"},
    {"cbo_timerAstart_brand", "timerAstart_brand"},
    {"cbo_timerBstart_brand", "timerBstart_brand"},
    {"cbo_startdevice_brand1", "startdevice_brand"},
    {"cbo_startdevice_brand2", "startdevice_brand2"},
    {"cbo_startclock_brand", "startclock_brand"},
    {"cbo_finishcellsA_brand1", "finishcellsA_brand"},
    {"cbo_finishcellsB_brand1", "finishcellsB_brand"},
    {"cbo_finishcellsA_brand2", "finishcellsA_brand2"},
    {"cbo_finishcellsB_brand2", "finishcellsB_brand2"},
    {"cbo_photofinishA_brand", "photofinishA_brand"},
    {"cbo_photofinishB_brand", "photofinishB_brand"},
    {"cbo_videostart_brand", "videostart_brand"},
    {"cbo_videofinish_brand", "videofinish_brand"},
    {"cbo_transponder_brand", "transponder_brand"},
    {"cbo_transponder_decoder_brand", "transponder_decoder_brand"},
    {"cbo_heatstartgates_brand", "heatstartgates_brand"},
};

// The control names of one row, the single link between the table and the widgets made from it.
struct RowNames {
    QString label, brand, model, serial, homologation, canvas, warning;
};

// The course number goes to the very end of a name: startdevice with course 1 gives
// cbo_startdevice_brand1, can_startdevice1 and lbl_startdevice_warning1, while timerA with its
// empty course gives cbo_timerA_brand. For the photo-finish labels the last letter of the word is
// kept, so photofinishB becomes lbl_photopfinishB.
RowNames namesOf(const DeviceRow& r)
{
    const QString w = QString::fromLatin1(r.word);
    const QString c = QString::fromLatin1(r.course);
    RowNames n;
    // The photo-finish labels carry an extra "p".
    n.label = w.startsWith(QLatin1String("photofinish")) ? QStringLiteral("lbl_photopfinish") + w.right(1)
                                                          : QStringLiteral("lbl_") + w + c;
    n.brand = QStringLiteral("cbo_") + w + QStringLiteral("_brand") + c;
    n.model = QStringLiteral("cbo_") + w + QStringLiteral("_model") + c;
    n.serial = QStringLiteral("txt_") + w + QStringLiteral("_serial") + c;
    n.homologation = QStringLiteral("txt_") + w + QStringLiteral("_homologation") + c;
    n.canvas = QStringLiteral("can_") + w + c;
    n.warning = QStringLiteral("lbl_") + w + QStringLiteral("_warning") + c;
    return n;
}

// bind() goes through this list to collect its names, so a row added to the table is wired without
// a change there.
QList<RowNames> allRows()
{
    QList<RowNames> out;
    for (const DeviceRow& r : kDeviceRows)
        out << namesOf(r);
    return out;
}

// The seven controls of device row k.
QList<ControlSpec> deviceRow(int k)
{
    const DeviceRow& r = kDeviceRows[k];
    const RowNames n = namesOf(r);
    // Row 4, for example, lies at 122 + 100 = 222 and takes its tab numbers from 150.
    const int top = 122 + 25 * k;
    const int base = 110 + 10 * k;
    // The help buttons of the Timer A start and photo finish A rows take two numbers after the
    // label; finish cells B red course leaves 215 free.
    const int shift = (k == 2 || k == 11) ? 2 : 0;
    // Row 2 starts at 130: the label has 130, the help buttons 131 and 132, the brand 133 and the
    // warning 138, just before row 3 begins at 140. Row 10 starts at 210: its homologation has
    // 214, and the tail of 1 puts the canvas at 216 and the warning at 217.
    const int tail = k == 10 ? 1 : 0;
    // Label, pop-ups and text fields share one flag, while canvas and warning have their own.
    // CanvasOnly thus hides six of the seven controls and CanvasAndWarning five. This is just the
    // state at creation; Configure() changes it later.
    const bool all = r.shown == FirstShown::All;
    const bool canvas = r.shown != FirstShown::Nothing;
    const bool warning = all || r.shown == FirstShown::CanvasAndWarning;

    ControlSpec label = TableRows::label(n.label, kDevicesGroup, 34, top, 145, 20, QString::fromUtf8(r.caption)).tab(base, false);
    if (r.optional)
        label.colour(kOptionalGrey);
    // The brand is the one input that starts enabled. Model, serial number and homologation start
    // disabled, since they depend on the brand and model chosen.
    ControlSpec brand = popup(n.brand, kDevicesGroup, 185, top, 140, 20, base + 1 + shift);
    ControlSpec model = popup(n.model, kDevicesGroup, 335, top, 140, 20, base + 2 + shift).disabled();
    ControlSpec serial = field(n.serial, kDevicesGroup, 485, top, 140, 22, base + 3 + shift).limit(20).disabled();
    ControlSpec homologation = field(n.homologation, kDevicesGroup, 635, top, 140, 22, base + 4 + shift).limit(20).disabled();
    ControlSpec status = control(n.canvas, K::Canvas, kDevicesGroup, 776, top, 21, 21).tab(base + 5 + shift + tail, false);
    // The warning is 29 high and starts 3 above its row to make room for more than one line. As
    // the rows are 25 apart, neighbours overlap by 4: row 1 covers 144 to 173 and row 2 starts at
    // 169.
    ControlSpec warn = TableRows::label(n.warning, kDevicesGroup, 800, top - 3, 80, 29, QString())
                           .font(QStringLiteral("Arial"), 10).colour(kWarningRed).lines()
                           .tab(base + 6 + shift + tail, false);
    // Works through pointers because the specs are separate local values; a loop over copies would
    // leave the ones returned below unchanged.
    if (!all) {
        for (ControlSpec* s : {&label, &brand, &model, &serial, &homologation})
            s->hidden();
    }
    if (!canvas)
        status.hidden();
    if (!warning)
        warn.hidden();

    // Places that differ from the grid.
    if (k == 0) {
        // moveTop() shifts the rectangle and keeps its size. Here the label goes from 122 to 118
        // and the warning from 119 to 118.
        label.rect.moveTop(118);
        warn.rect.moveTop(118);
    } else if (k == 4) {
        // One down from the grid, which gives 222 for row 4.
        status.rect.moveTop(223);
    } else if (k == 7) {
        // One up from the grid, which gives 297 for row 7; the serial number beside it stays at
        // 297.
        homologation.rect.moveTop(296);
        status.rect.moveTop(296);
    }
    return {label, brand, model, serial, homologation, status, warn};
}

// The rules are asked by sector, so a missing one throws here instead of letting them answer for
// an empty name. The handlers catch this and report it; Configure() lets it through to its caller.
QString settingsSector()
{
    if (!ClassSettings::HasItem(SettingsKey::sector))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    return ClassSettings::ItemText(SettingsKey::sector);
}

} // namespace

// Asks the window for its dialogs during construction, so the window must have them ready before
// it makes this page. The pickers are made here too and belong to the page, though the
// support-systems page uses them as well.
TimingDevicesPage::TimingDevicesPage(PageWindow& window)
    : FormPage(window), popups_(window.dialogs().informationPopups()),
      pickers_(std::make_unique<MainWindowPickers>(window))
{
}

// Defined here, where the types owned by the unique_ptr members are complete, as deleting them
// requires.
TimingDevicesPage::~TimingDevicesPage() = default;

// Takes ownership of the given pop-ups and drops the former ones. Null asks the window's dialogs
// for a set again, so the help-button handlers, which dereference popups_ without a check, are not
// left with the null that was passed in.
void TimingDevicesPage::setInformationPopups(std::unique_ptr<InformationPopups> popups)
{
    popups_ = popups ? std::move(popups) : w_.dialogs().informationPopups();
}

QList<ControlSpec> TimingDevicesPage::controls() const
{
    const QString hw = kDevicesGroup;
    QList<ControlSpec> list = {
        onPage(control("grp_HardwareSoftware", K::GroupBox, "page_Racesheet", 20, 78, 860, 546).tab(1)
                   .text("Timing Devices").font("Arial", 14, true), 2),
        label("lbl_brand", hw, 185, 102, 140, 20, "Brand / Company").aligned(Qt::AlignHCenter).tab(100, false),
        label("lbl_model", hw, 335, 102, 140, 20, "Model").aligned(Qt::AlignHCenter).tab(101, false),
        label("lbl_serialnumber", hw, 485, 102, 140, 20, "Serial number").aligned(Qt::AlignHCenter).tab(102, false),
        label("lbl_homologation", hw, 635, 102, 140, 20, "Homologation").aligned(Qt::AlignHCenter).tab(103, false),
    };
    for (int k = 0; k < int(std::size(kDeviceRows)); ++k)
        list << deviceRow(k);
    // The help buttons lie over the row labels: made after them.
    list << control("btn_timerstarthelp", K::BevelButton, hw, 158, 172, 22, 22).tab(132, false).text("?")
                .systemFont().background(kWhite).colour(kHelpBlue)
         << control("btn_timerstarthelp_mac", K::PushButton, hw, 159, 180, 24, 24).tab(131).systemFont().hidden()
         << control("btn_photofinishhelp", K::BevelButton, hw, 158, 396, 22, 22).tab(221, false).text("?")
                .systemFont().background(kWhite).colour(kHelpBlue).hidden()
         << control("btn_photofinishhelp_mac", K::PushButton, hw, 159, 405, 24, 24).tab(222).systemFont().hidden();
    // Connections to the start and the systems not used.
    list << label("lbl_con_systemA", hw, 185, 452, 140, 20, "System A").aligned(Qt::AlignHCenter).tab(251, false)
         << label("lbl_connection", hw, 34, 465, 145, 36, "Connection to start device (cable, radio or other)")
                .lines().tab(250, false)
         << control("Separator5", K::Separator, hw, 33, 448, 834, 4).tab(240, false)
         << popup("cbo_connectionA", hw, 185, 472, 140, 20, 252)
         << popup("cbo_connectionB", hw, 335, 472, 140, 20, 254)
         << popup("cbo_connectionVoice", hw, 485, 472, 140, 20, 256)
         << label("lbl_con_systemB", hw, 335, 452, 140, 20, "System B").aligned(Qt::AlignHCenter).tab(253, false)
         << control("chk_systemB_notused", K::CheckBox, hw, 470, 506, 273, 20).tab(262)
                .text("System B not used (enter the reason)")
         << control("chk_systemA_notused", K::CheckBox, hw, 34, 506, 273, 20).tab(260)
                .text("System A not used (enter the reason)")
         << control("txt_systemA_notused", K::TextArea, hw, 34, 526, 400, 90).tab(261).systemFont()
                .background(kWhite).colour(kBlack).disabled()
         << control("txt_systemB_notused", K::TextArea, hw, 470, 526, 400, 90).tab(263).systemFont()
                .background(kWhite).colour(kBlack).disabled()
         << control("Separator6", K::Separator, hw, 33, 503, 834, 4).tab(260, false)
         << label("lbl_con_voicecom", hw, 485, 452, 140, 20, "Voice communication").aligned(Qt::AlignHCenter)
                .tab(264, false);
    return list;
}

// Works by name on the controls made from controls(), so it needs them in place. The lambdas hold
// this page and widget pointers, while the connections last as long as the window widget; the page
// must not be gone before that.
void TimingDevicesPage::bind()
{
    using namespace ControlFamilies;
    QStringList passive = {"grp_HardwareSoftware", "lbl_brand", "lbl_model", "lbl_serialnumber", "lbl_homologation",
                           "lbl_con_systemA", "lbl_connection", "lbl_con_systemB", "lbl_con_voicecom"};
    QStringList fields;
    QStringList devicePopups;
    // Sorts the controls of each row by what they need: labels, canvas and warning just close an
    // information pop-up, the two text fields also get the field behaviour, and brand and model
    // get the mouse hook further down.
    for (const RowNames& n : allRows()) {
        passive << n.label << n.canvas << n.warning;
        fields << n.serial << n.homologation;
        devicePopups << n.brand << n.model;
    }
    const QStringList areas = {"txt_systemA_notused", "txt_systemB_notused"};
    const QStringList connections = {"cbo_connectionA", "cbo_connectionB", "cbo_connectionVoice"};
    const QStringList boxes = {"chk_systemA_notused", "chk_systemB_notused"};

    // The device pop-ups are left out because devicePopup_MouseDown() closes the information
    // pop-up for them.
    closeInfoOnClick(w_, passive + fields + areas + connections + boxes);
    // Every field passes Return on as Tab, txt_finishcellsB_homologation2 like its twin.
    enterAsTab(w_, fields + devicePopups + connections);
    for (const QString& n : areas) {
        // Return moves on like Tab and puts no line break into the reason just left.
        QWidget* a = get<QWidget>(n);
        // EnterToTab() is given each key, whichever it is. The hook answers true for a carriage
        // return and for character 3 alone, so other keys still reach the text.
        Hooks::of(a).keyDown = [this, a](const QString& key) {
            w_.EnterToTab(key, a);
            return key == QStringLiteral("\r") || key == QString(QChar(3));
        };
    }
    resetColoursOnChange(w_, fields);
    logTextOnFocusLost(w_, fields + areas);
    for (const QString& n : areas) {
        auto* a = get<TextArea>(n);
        // The signal carries no argument, so the lambda captures the area whose colours are to be
        // reset.
        QObject::connect(a, &QPlainTextEdit::textChanged, w_.windowWidget(), [this, a] { w_.Reset_Textarea_Colors(a); });
    }

    // A press on a device pop-up remembers its row; these also mark the change as made by hand.
    static const QStringList marking = {"cbo_timerA_brand", "cbo_timerA_model", "cbo_timerB_model",
                                        "cbo_timerBstart_model", "cbo_startdevice_model1", "cbo_startdevice_model2",
                                        "cbo_startclock_model", "cbo_finishcellsA_model1", "cbo_finishcellsB_model1",
                                        "cbo_finishcellsA_model2", "cbo_photofinishA_model", "cbo_photofinishB_model"};
    for (const QString& n : devicePopups) {
        PopupMenu* p = get<PopupMenu>(n);
        // Looked up once while wiring and copied into the hook, so a press needs no search. Adding
        // a pop-up to the marking list is enough to change how it behaves.
        const bool mark = marking.contains(n);
        Hooks::of(p).mouseDown = [this, p, mark](int, int) { return devicePopup_MouseDown(p, mark); };
    }

    for (const QString& n : connections) {
        PopupMenu* p = get<PopupMenu>(n);
        QObject::connect(p, &PopupMenu::selectionChanged, w_.windowWidget(), [this, p] { connection_SelectionChanged(p); });
    }
    // Connects brand and model of each row to one handler pair. k is copied into the lambdas and
    // is the index into kDeviceRows, kCategory and kModelKey.
    for (int k = 0; k < int(std::size(kDeviceRows)); ++k) {
        const RowNames n = namesOf(kDeviceRows[k]);
        QObject::connect(get<PopupMenu>(n.brand), &PopupMenu::selectionChanged, w_.windowWidget(),
                         [this, k] { brand_SelectionChanged(k); });
        QObject::connect(get<PopupMenu>(n.model), &PopupMenu::selectionChanged, w_.windowWidget(),
                         [this, k] { model_SelectionChanged(k); });
    }
    // toggled is also emitted when code changes the box, unlike clicked, so the reason area
    // follows a box that the program sets as well as one the user ticks.
    QObject::connect(chk_systemA_notused(), &QCheckBox::toggled, w_.windowWidget(), [this] { chk_systemA_notused_ValueChanged(); });
    QObject::connect(chk_systemB_notused(), &QCheckBox::toggled, w_.windowWidget(), [this] { chk_systemB_notused_ValueChanged(); });

    // Each help topic has two buttons, and open() and Configure() decide which of them is seen.
    // Both are wired, so either can be shown without a change here.
    QObject::connect(btn_timerstarthelp(), &QToolButton::clicked, w_.windowWidget(), [this] { btn_timerstarthelp_Pressed(); });
    QObject::connect(btn_timerstarthelp_mac(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_timerstarthelp_mac_Pressed(); });
    QObject::connect(btn_photofinishhelp(), &QToolButton::clicked, w_.windowWidget(), [this] { btn_photofinishhelp_Pressed(); });
    QObject::connect(btn_photofinishhelp_mac(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_photofinishhelp_mac_Pressed(); });
    styleHelpButtons();
}

void TimingDevicesPage::styleHelpButtons()
{
    for (PushButton* b : {btn_timerstarthelp_mac(), btn_photofinishhelp_mac()})
        styleHelpButton(b);
    for (BevelButton* b : {btn_timerstarthelp(), btn_photofinishhelp()}) {
        QPalette p = b->palette();
        // With autoFillBackground set, Qt paints a widget in the colour of its background role,
        // which for a tool button is Button. Changing another role would leave the button's ground
        // as it was.
        p.setColor(QPalette::Button, kWhite);
        b->setPalette(p);
        b->setAutoFillBackground(true);
    }
    // The reason areas: Arial at the platform's size.
    for (TextArea* a : {txt_systemA_notused(), txt_systemB_notused()}) {
        QFont f = a->font();
        f.setFamily(QStringLiteral("Arial"));
        a->setFont(f);
    }
}

// Meant to run once for the page: the connection lists are added to and not emptied first, so a
// second run would give each of them its rows twice. It has to come before
// selectDefaultConnections(), which picks among these rows.
void TimingDevicesPage::open()
{
    // The timer-start help shows its push button only; the photo-finish pair waits for the page
    // configuration.
    btn_timerstarthelp()->setVisible(false);
    btn_timerstarthelp_mac()->setVisible(true);
    connection_Opening(cbo_connectionA(), ConnectionLists::CONNECTION_TO_START());
    connection_Opening(cbo_connectionB(), ConnectionLists::CONNECTION_TO_START());
    connection_Opening(cbo_connectionVoice(), ConnectionLists::CONNECTION_TO_START_VOICE());
}

// ---- page configuration ----

void TimingDevicesPage::Configure()
{
    using Rule = bool (ClassRacesheetCheck::*)(const QString&, const QString&) const;
    // Answers a rule for the current sector and competition. When ruleAnswers_ is set, it is asked
    // by the rule's name in place of the checker. The sector is read in both cases, so a missing
    // one throws even then.
    auto askRule = [this](const char* name, Rule rule) {
        const ClassRacesheetCheck& c = checker();
        const QString s = settingsSector();
        return ruleAnswers_ ? ruleAnswers_(QString::fromLatin1(name)) : (c.*rule)(s, context().session.race.competition);
    };
// Makes the name and the member pointer from one word, so the two cannot drift apart. It fits
// rules that take sector and competition.
#define ASK_RULE(rule) askRule(#rule, &ClassRacesheetCheck::rule)
    // Later calls override earlier ones, so the order of the steps below matters: first the base
    // state, then the rows the rules add, and at the end the homologation columns they take away.
    auto show = [this](std::initializer_list<const char*> names, bool visible) {
        for (const char* n : names)
            get<QWidget>(QString::fromLatin1(n))->setVisible(visible);
    };
    auto caption = [this](const char* name, const char* text) {
        get<Label>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };

    // Base state: timers and first-course finish cells with their homologation columns; second
    // course, second start device, start clock and photo finish hidden; base captions.
    show({"lbl_homologation"}, true);
    show({"cbo_timerA_brand", "cbo_timerA_model", "txt_timerA_serial", "txt_timerA_homologation", "cbo_timerB_brand",
          "txt_timerB_serial", "txt_timerB_homologation", "can_timerA", "can_timerB", "lbl_timerA_warning",
          "lbl_timerB_warning"},
         true);
    show({"cbo_timerAstart_model", "cbo_timerBstart_model", "txt_timerAstart_serial", "txt_timerBstart_serial",
          "txt_timerAstart_homologation", "txt_timerBstart_homologation", "can_timerAstart", "can_timerBstart",
          "lbl_timerAstart_warning", "lbl_timerBstart_warning"},
         true);
    // Puts back what the two-course step replaces. Without this, a run after a two-course
    // competition would keep "blue course" in the captions.
    caption("lbl_finishcellsA1", "Finish Cells A");
    caption("lbl_finishcellsB1", "Finish Cells B");
    show({"cbo_finishcellsA_brand1", "cbo_finishcellsA_model1", "cbo_finishcellsB_model1", "txt_finishcellsA_serial1",
          "txt_finishcellsB_serial1", "txt_finishcellsA_homologation1", "txt_finishcellsB_homologation1",
          "can_finishcellsA1", "can_finishcellsB1", "lbl_finishcellsA_warning1", "lbl_finishcellsB_warning1"},
         true);
    show({"lbl_finishcellsA2", "lbl_finishcellsB2", "cbo_finishcellsA_brand2", "cbo_finishcellsA_model2",
          "cbo_finishcellsB_brand2", "cbo_finishcellsB_model2", "txt_finishcellsA_serial2", "txt_finishcellsB_serial2",
          "txt_finishcellsA_homologation2", "txt_finishcellsB_homologation2", "can_finishcellsA2", "can_finishcellsB2",
          "lbl_finishcellsA_warning2", "lbl_finishcellsB_warning2"},
         false);
    show({"lbl_startdevice1"}, true);
    caption("lbl_startdevice1", "Start device");
    show({"cbo_startdevice_brand1", "cbo_startdevice_model1", "txt_startdevice_homologation1", "txt_startdevice_serial1",
          "can_startdevice1", "lbl_startdevice_warning1"},
         true);
    // The caption is reset although the row is hidden next, since the steps below may have named
    // it "Start Device B" or "Start Device Finals" in an earlier run.
    caption("lbl_startdevice2", "Start Device red course");
    show({"lbl_startdevice2"}, false);
    show({"cbo_startdevice_brand2", "cbo_startdevice_model2", "txt_startdevice_homologation2", "txt_startdevice_serial2",
          "can_startdevice2", "lbl_startdevice_warning2"},
         false);
    // The start clock's homologation field, canvas and warning are not in this list: they are
    // created hidden, and no step here shows them.
    show({"lbl_startclock", "cbo_startclock_brand", "cbo_startclock_model", "txt_startclock_serial"}, false);
    show({"lbl_photopfinishA", "lbl_photopfinishB", "cbo_photofinishA_brand", "cbo_photofinishB_brand",
          "cbo_photofinishA_model", "cbo_photofinishB_model", "txt_photofinishA_serial", "txt_photofinishB_serial",
          "btn_photofinishhelp", "btn_photofinishhelp_mac", "lbl_photofinishA_warning", "lbl_photofinishB_warning"},
         false);

    // First start device: neither a start device nor a start gun hides it.
    if (!ASK_RULE(Has_startdevice) && !ASK_RULE(Has_startgun))
        show({"lbl_startdevice1", "cbo_startdevice_brand1", "cbo_startdevice_model1", "txt_startdevice_homologation1",
              "txt_startdevice_serial1", "can_startdevice1", "lbl_startdevice_warning1"},
             false);
    // Shows the four controls hidden above and no more, so a start clock appears without
    // homologation, canvas and warning.
    if (ASK_RULE(Has_startclock))
        show({"lbl_startclock", "cbo_startclock_brand", "cbo_startclock_model", "txt_startclock_serial"}, true);
    const std::initializer_list<const char*> secondStartDevice = {
        "lbl_startdevice2", "cbo_startdevice_brand2", "cbo_startdevice_model2", "txt_startdevice_homologation2",
        "txt_startdevice_serial2", "can_startdevice2", "lbl_startdevice_warning2"};
    // A second start device that differs in kind is named after the part of the race it serves,
    // otherwise the two become A and B. With two courses these captions may be replaced once more
    // below.
    if (ASK_RULE(Has_startdeviceB)) {
        if (ASK_RULE(Has_different_startdevices_A_B)) {
            caption("lbl_startdevice1", "Start Device Qualification");
            caption("lbl_startdevice2", "Start Device Finals");
        } else {
            caption("lbl_startdevice1", "Start Device A");
            caption("lbl_startdevice2", "Start Device B");
        }
        show(secondStartDevice, true);
    }

    // Two courses: the red-course finish cells, blue-course captions and perhaps the red-course
    // start device.
    if (ASK_RULE(Has_2Courses)) {
        show({"cbo_finishcellsA_brand2", "cbo_finishcellsA_model2", "cbo_finishcellsB_brand2", "cbo_finishcellsB_model2",
              "txt_finishcellsA_serial2", "txt_finishcellsB_serial2", "txt_finishcellsA_homologation2",
              "txt_finishcellsB_homologation2", "can_finishcellsA2", "can_finishcellsB2", "lbl_finishcellsA_warning2",
              "lbl_finishcellsB_warning2", "lbl_finishcellsA2", "lbl_finishcellsB2"},
             true);
        caption("lbl_finishcellsA1", "Finish Cells A blue course");
        caption("lbl_finishcellsB1", "Finish Cells B blue course");
        // The second start device belongs to the red course when there is one per course or when a
        // start gun is used. With a device B, a single start device and no gun this is false, and
        // the captions of the step before stay.
        const bool redCourseStart =
            (ASK_RULE(Has_startdeviceB) && !ASK_RULE(Has_single_startdevice)) || ASK_RULE(Has_startgun);
        if (redCourseStart) {
            // Written over "Start Device A" and "B" or "Qualification" and "Finals", which is why
            // this step follows the one for device B. With a start gun and no device B the row
            // first becomes visible here.
            caption("lbl_startdevice1", "Start device blue course");
            caption("lbl_startdevice2", "Start device red course");
            show({"lbl_startdevice2", "cbo_startdevice_brand2", "cbo_startdevice_model2", "txt_startdevice_serial2",
                  "txt_startdevice_homologation2", "can_startdevice2", "lbl_startdevice_warning2"},
                 true);
        }
        // A second-course homologation number already entered stays editable.
        for (const char* n : {"txt_finishcellsA_homologation2", "txt_finishcellsB_homologation2",
                              "txt_startdevice_homologation2"}) {
            TextField* f = get<TextField>(QString::fromLatin1(n));
            // These fields are created disabled, so a number that came from elsewhere could
            // otherwise be seen but not corrected. An empty field is left as it is.
            if (!f->text().isEmpty())
                f->setEnabled(true);
        }
    }

    // Shows no homologation field and no warning, matching the handlers, which pass null for these
    // on the photo-finish rows. Of the two help buttons just the push button appears, as with the
    // timer-start help in open().
    if (ASK_RULE(Has_photofinish))
        show({"lbl_photopfinishA", "lbl_photopfinishB", "cbo_photofinishA_brand", "cbo_photofinishB_brand",
              "cbo_photofinishA_model", "cbo_photofinishB_model", "txt_photofinishA_serial", "txt_photofinishB_serial",
              "btn_photofinishhelp_mac"},
             true);

    // Has to follow the start-device steps, which show these same controls. Brand, model and
    // serial number stay visible.
    if (!ASK_RULE(Need_homologation_startdevice))
        show({"txt_startdevice_homologation1", "txt_startdevice_homologation2", "can_startdevice1", "can_startdevice2",
              "lbl_startdevice_warning1", "lbl_startdevice_warning2"},
             false);

    const ClassRacesheetCheck& c = checker();
    const QString s = settingsSector();
    // Asked separately because this rule takes the sector alone and does not fit the signature
    // askRule() expects. ruleAnswers_ still comes first when it is set.
    const bool homologation = ruleAnswers_ ? ruleAnswers_(QStringLiteral("Need_homologation")) : c.Need_homologation(s);
#undef ASK_RULE
    // Last of all steps, since nearly every step before it can show some of these controls. It
    // takes away the column heading, fields, canvases and warnings together and leaves brand,
    // model and serial number in place. The start clock and photo finish are missing because their
    // homologation fields are not shown by this method.
    if (!homologation)
        show({"lbl_homologation", "txt_timerA_homologation", "txt_timerB_homologation", "txt_timerAstart_homologation",
              "txt_timerBstart_homologation", "txt_finishcellsA_homologation1", "txt_finishcellsB_homologation1",
              "txt_finishcellsA_homologation2", "txt_finishcellsB_homologation2", "txt_startdevice_homologation1",
              "txt_startdevice_homologation2", "can_finishcellsA1", "can_finishcellsB1", "can_finishcellsA2",
              "can_finishcellsB2", "can_timerA", "can_timerB", "can_timerAstart", "can_timerBstart",
              "can_startdevice1", "can_startdevice2", "lbl_finishcellsA_warning1", "lbl_finishcellsB_warning1",
              "lbl_finishcellsA_warning2", "lbl_finishcellsB_warning2", "lbl_timerA_warning", "lbl_timerB_warning",
              "lbl_timerAstart_warning", "lbl_timerBstart_warning", "lbl_startdevice_warning1",
              "lbl_startdevice_warning2"},
             false);
}

// Needs the lists filled by connection_Opening(); before that each has no rows, and no default
// would be selected.
void TimingDevicesPage::selectDefaultConnections()
{
    const std::pair<PopupMenu*, IntSetting> defaults[] = {
        {cbo_connectionA(), SettingsKey::connectionA}, {cbo_connectionB(), SettingsKey::connectionB},
        {cbo_connectionVoice(), SettingsKey::connectionvoicecom}};
    for (const auto& [popup, key] : defaults) {
        // The setting is a row number that counts "Select ..." as 0. In a list of four rows 3 is
        // the last that fits, so a saved 4 or -1 changes nothing. The default 0 selects "Select
        // ...".
        const qint64 row = ClassSettings::ItemInt(key, 0);
        // A row the list does not have leaves "Select ...".
        if (row >= 0 && row < popup->rowCount())
            popup->setSelectedRowIndex(int(row));
    }
}

// ---- start-device model lists ----

QList<qint64> TimingDevicesPage::Get_StartDeviceCategory(bool all)
{
    // Answers without asking the rules or needing a sector. Callers use it in state 1, so that a
    // saved model can be restored even if the current competition would not offer it.
    if (all)
        return {10, 15, 16, 17, 20};
    const ClassRacesheetCheck& check = checker();
    const QString s = settingsSector();
    const QString& competition = context().session.race.competition;
    // Built up in rising order from the rules that hold: a start device and a start gun give 10,
    // 16, 17. When none holds, the list stays empty.
    QList<qint64> ids;
    if (check.Has_startdevice(s, competition))
        ids << 10;
    if (check.Has_startdoor(s))
        ids << 15;
    // One rule brings two categories.
    if (check.Has_startgun(s, competition))
        ids << 16 << 17;
    if (check.Has_startcells(s))
        ids << 20;
    return ids;
}

// Refills both start-device model lists for the rules that hold now, without a new brand choice.
// An error in the first row ends the loop, so the second row then keeps its old list.
void TimingDevicesPage::Set_StartDeviceModels()
{
    try {
        const bool all = w_.openState() == 1;
        for (const QString& row : {QStringLiteral("1"), QStringLiteral("2")}) {
            PopupMenu* model = get<PopupMenu>(QStringLiteral("cbo_startdevice_model") + row);
            // Read before the refill replaces the rows, and passed on so that the same model can
            // be selected again if the new list still has it.
            const QString modelText = model->selectedRowText();
            changeTimingDeviceModel(Get_StartDeviceCategory(all), get<PopupMenu>(QStringLiteral("cbo_startdevice_brand") + row),
                                    model, modelText, get<QWidget>(QStringLiteral("txt_startdevice_serial") + row),
                                    get<QWidget>(QStringLiteral("txt_startdevice_homologation") + row),
                                    get<QWidget>(QStringLiteral("can_startdevice") + row),
                                    get<QWidget>(QStringLiteral("lbl_startdevice_warning") + row));
        }
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Set_StartDeviceModels"));
    }
}

// Adds this page's pickers to the call, so the brand handler and Set_StartDeviceModels() refill
// through one place. The last four widgets may be null for a row that lacks them, as the
// photo-finish rows do for all but the serial number.
void TimingDevicesPage::changeTimingDeviceModel(const QList<qint64>& categories, PopupMenu* brand, PopupMenu* model,
                                                const QString& modelText, QWidget* serial, QWidget* homologation,
                                                QWidget* status, QWidget* warning)
{
    DevicePickers::Change_timingdevicemodel(*pickers_, categories, brand, model, modelText, serial, homologation,
                                            status, warning);
}

// The page keeps ownership. The support-systems page works on the same object, so cbo_oldindex and
// manualChange always belong to the pop-up pressed last on either page.
PickerContext& TimingDevicesPage::pickers() const
{
    return *pickers_;
}

// Loads categories and brands from the database and fills the brand pop-ups of this page and of
// the support systems, then the result software. The saved brand goes in with each list, and the
// brand handlers look after the models.
void TimingDevicesPage::Load_DeviceLists()
{
    // The program fills the form: the brand handlers restore the saved models (state 1), also
    // when the opening has already gone back to 0 (no update check ran).
    const qint64 state = w_.setOpenState(1);
    // Puts the former state back when the method is left, also by an exception. Otherwise a
    // database error would leave the window in state 1, where the handlers take the user's choices
    // for the program's and restore saved models over them.
    struct Restore {
        PageWindow& w;
        qint64 state;
        ~Restore() { w.setOpenState(state); }
    } restore{w_, state};
    MainWindowDatabase& db = *w_.services().database;
    db.SQLite_Set_DeviceCategory();
    // Runs after the device categories have been set. If it returns false, the brand pop-ups are
    // left as they are, but the software company below is still loaded.
    if (db.SQLite_Set_TimingDeviceBrand()) {
        for (const auto& [name, key] : kBrandDefaults) {
            const QString n = QString::fromLatin1(name);
            // The support-systems page's pop-ups are filled once that page has them.
            if (w_.registry().contains(n))
                DevicePickers::Load_timingdevicebrand(*pickers_, get<PopupMenu>(n), ClassSettings::ItemText(QLatin1String(key)));
        }
    }
    // Company and version belong to the support-systems page and are looked up by name, so this
    // method also works while that page has not been registered. The version is written after the
    // company so that the saved text is what remains.
    if (w_.registry().contains(QStringLiteral("cbo_software_brand"))) {
        DevicePickers::Load_resultcompany(*pickers_, get<PopupMenu>(QStringLiteral("cbo_software_brand")),
                                          ClassSettings::Get(SettingsKey::software_brand));
        get<TextField>(QStringLiteral("txt_software_version"))->setText(ClassSettings::Get(SettingsKey::software_version));
    }
}

// Refills the model list of row k for the brand now selected and hands the serial, homologation,
// canvas and warning controls along. It runs for choices made by the user and by the program, and
// the open state tells which model text to keep.
void TimingDevicesPage::brand_SelectionChanged(int k)
{
    const RowNames n = namesOf(kDeviceRows[k]);
    const QString tag = QStringLiteral("win_mainwindow.") + n.brand + QStringLiteral(".SelectionChanged");
    try {
        PopupMenu* brand = get<PopupMenu>(n.brand);
        PopupMenu* model = get<PopupMenu>(n.model);
        log(ClassLog::DEBUG, tag, QStringLiteral("selected: ") + brand->selectedRowText());
        // The two start-device rows have no fixed category: refill() asks the rules for theirs.
        // The other rows store their entry of kCategory in the window first, and refill() reads it
        // back.
        const bool startDevice = k == 4 || k == 5;
        if (!startDevice)
            w_.setDeviceCategories({kCategory[k]});
        // Read before OtherRows::brand() can open a window, so the branches below go by the state
        // at the time of the choice.
        const qint64 open = w_.openState();
        OtherRows::brand(w_, brand, model);
        // Rows 11 and 12, the photo finish. They pass null for homologation, canvas and warning,
        // although the controls exist.
        const bool photo = k >= 11;
        QWidget* serial = get<QWidget>(n.serial);
        QWidget* homologation = photo ? nullptr : get<QWidget>(n.homologation);
        QWidget* status = photo ? nullptr : get<QWidget>(n.canvas);
        QWidget* warning = photo ? nullptr : get<QWidget>(n.warning);
        // The flag matters for the start devices alone: true takes all their categories, false
        // those the rules allow. keep is the model text to be selected again.
        auto refill = [&](bool allStartCategories, const QString& keep) {
            const QList<qint64> codes = startDevice ? Get_StartDeviceCategory(allStartCategories) : w_.deviceCategories();
            changeTimingDeviceModel(codes, brand, model, keep, serial, homologation, status, warning);
        };
        // State 1 restores the saved model, and 99 refills with no model kept. In the remaining
        // states the list is refilled when the brand differs from the one at the press, when row 0
        // is chosen or in state 2. With row 3 shown, choosing row 3 again while editing leaves the
        // model alone, and choosing row 5 refills.
        if (open == 1)
            refill(true, ClassSettings::ItemText(QLatin1String(kModelKey[k])));
        else if (open == 99)
            refill(false, QString());
        else if (pickers_->state().cbo_oldindex != brand->selectedRowIndex() || brand->selectedRowIndex() == 0 || open == 2)
            refill(false, model->selectedRowText());
        // A start timer with a brand brings in the synchronisation controls of its system; for row
        // 2 these are lbl_systemAstartsync and txt_syncconfirm1_A_start. This page does not create
        // them, so they must be registered before a brand of these rows changes.
        if (k == 2 || k == 3) {
            // Row 0 means that no brand is chosen, and -1 that no row is selected; both hide the
            // controls.
            const bool shown = brand->selectedRowIndex() > 0;
            const QString side = k == 2 ? QStringLiteral("A") : QStringLiteral("B");
            get<QWidget>(QStringLiteral("lbl_system") + side + QStringLiteral("startsync"))->setVisible(shown);
            get<QWidget>(QStringLiteral("txt_syncconfirm1_") + side + QStringLiteral("_start"))->setVisible(shown);
        }
        w_.TabToNextControl(brand);
    } catch (const std::exception& e) {
        context().errors.report(e, tag);
    }
}

// Updates what hangs on the model of row k: serial number, homologation, warning and canvas. The
// list itself is not refilled here.
void TimingDevicesPage::model_SelectionChanged(int k)
{
    const RowNames n = namesOf(kDeviceRows[k]);
    const QString tag = QStringLiteral("win_mainwindow.") + n.model + QStringLiteral(".SelectionChanged");
    try {
        PopupMenu* model = get<PopupMenu>(n.model);
        PopupMenu* brand = get<PopupMenu>(n.brand);
        log(ClassLog::DEBUG, tag, QStringLiteral("selected: ") + model->selectedRowText());
        // The start-device rows set their categories before the add window can open, since their
        // brand handler does not store any in the window. For the other rows this handler leaves
        // the window's categories as they are.
        if (k == 4) {
            w_.setDeviceCategories(Get_StartDeviceCategory(w_.openState() == 1));
        } else if (k == 5) {
            // The second start device starts from a fixed list, whatever the open state. Just the
            // start gun is asked for, and it adds 16 and 17.
            w_.setDeviceCategories({10, 15, 20});
            if (checker().Has_startgun(settingsSector(), context().session.race.competition))
                w_.setDeviceCategories({10, 15, 16, 17, 20});
        }
        OtherRows::model(w_, model, brand);
        // The add window may have put a new model in place of "Other": read the row afresh.
        const int row = model->selectedRowIndex();
        // Choosing the row that was shown at the press changes nothing, so typed numbers are not
        // disturbed. Row 0 goes through in any case, so the fields can follow when the model is
        // taken away. "Other" is left out because no device stands behind it.
        if ((row != pickers_->state().cbo_oldindex || row == 0) && !OtherRows::chosen(model)) {
            const bool photo = k >= 11;
            // The photo-finish rows hand over the serial field alone; homologation, warning and
            // canvas are null for them.
            DevicePickers::Change_timingdevicehomologation(
                *pickers_, model, get<QWidget>(n.serial), photo ? nullptr : get<QWidget>(n.homologation),
                photo ? nullptr : get<Label>(n.warning), photo ? nullptr : get<Canvas>(n.canvas));
        }
        w_.TabToNextControl(model);
    } catch (const std::exception& e) {
        context().errors.report(e, tag);
    }
}

// ---- handlers ----

bool TimingDevicesPage::devicePopup_MouseDown(PopupMenu* popup, bool mark)
{
    w_.Close_InfoWindow();
    // Set here and never taken back here: a press on an unmarked pop-up leaves an earlier mark
    // standing.
    if (mark)
        pickers_->state().manualChange = true;
    // Must happen at the press, while the old row is still selected. The brand and model handlers
    // compare with it to see whether the choice changed anything.
    pickers_->state().cbo_oldindex = popup->selectedRowIndex();
    return false;
}

// Adds "Select ..." as row 0 in front of the given rows, so entry n of the list, counted from 0,
// becomes row n + 1. The saved connection settings count the same way. Rows already in the pop-up
// are not removed.
void TimingDevicesPage::connection_Opening(PopupMenu* popup, const QStringList& rows)
{
    try {
        popup->addRow(QStringLiteral("Select ..."));
        for (const QString& r : rows)
            popup->addRow(r);
        popup->setSelectedRowIndex(0);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.") + popup->objectName() + QStringLiteral(".Opening"));
    }
}

// Nothing else on the page depends on a connection, so the choice is logged and the focus moves
// on.
void TimingDevicesPage::connection_SelectionChanged(PopupMenu* popup)
{
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.") + popup->objectName() + QStringLiteral(".SelectionChanged"),
        QStringLiteral("selected: ") + popup->selectedRowText());
    w_.TabToNextControl(popup);
}

// The reason can be typed in just while the box is ticked. Clearing the box disables the area but
// does not erase its text, so it is there again when the box is ticked once more.
void TimingDevicesPage::notUsedChanged(CheckBox* box, TextArea* reason, const QString& tag)
{
    try {
        // Has to precede the move of the focus: the reason area follows the box in tab order, and
        // a disabled widget cannot take the focus.
        reason->setEnabled(box->isChecked());
        w_.TabToNextControl(box);
    } catch (const std::exception& e) {
        context().errors.report(e, tag);
    }
}

void TimingDevicesPage::chk_systemA_notused_ValueChanged()
{
    notUsedChanged(chk_systemA_notused(), txt_systemA_notused(),
                   QStringLiteral("win_mainwindow.chk_systemA_notused.ValueChanged"));
}

void TimingDevicesPage::chk_systemB_notused_ValueChanged()
{
    notUsedChanged(chk_systemB_notused(), txt_systemB_notused(),
                   QStringLiteral("win_mainwindow.chk_systemB_notused.ValueChanged"));
}

// Uses the same kind as the other timer-start button, so either of them closes the pop-up that the
// other opened. The tag alone differs and shows in an error report which button was pressed.
void TimingDevicesPage::btn_timerstarthelp_Pressed()
{
    HelpPopups::press(*popups_, InformationPopups::Kind::TimerStart, QStringLiteral("win_mainwindow.btn_timerstarthelp.Pressed"), context().errors);
}

void TimingDevicesPage::btn_timerstarthelp_mac_Pressed()
{
    HelpPopups::press(*popups_, InformationPopups::Kind::TimerStart, QStringLiteral("win_mainwindow.btn_timerstarthelp_mac.Pressed"), context().errors);
}

// The photo-finish pair works like the timer-start pair, with its own kind of pop-up. press()
// takes care of errors, so there is no try block here.
void TimingDevicesPage::btn_photofinishhelp_Pressed()
{
    HelpPopups::press(*popups_, InformationPopups::Kind::PhotoFinish, QStringLiteral("win_mainwindow.btn_photofinishhelp.Pressed"), context().errors);
}

void TimingDevicesPage::btn_photofinishhelp_mac_Pressed()
{
    HelpPopups::press(*popups_, InformationPopups::Kind::PhotoFinish, QStringLiteral("win_mainwindow.btn_photofinishhelp_mac.Pressed"), context().errors);
}

// ---- controls ----

FORM_PAGE_ACCESSOR(TimingDevicesPage, GroupBox, grp_HardwareSoftware)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_serialnumber)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerA_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerA_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerA_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerA_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_timerA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerA_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerB_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerB_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerB_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerB_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_timerB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerB_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerAstart)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerAstart_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerAstart_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerAstart_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerAstart_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_timerAstart)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerAstart_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerBstart)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerBstart_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_timerBstart_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerBstart_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_timerBstart_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_timerBstart)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_timerBstart_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startdevice1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startdevice_brand1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startdevice_model1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startdevice_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startdevice_homologation1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_startdevice1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startdevice_warning1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startdevice2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startdevice_brand2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startdevice_model2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startdevice_serial2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startdevice_homologation2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_startdevice2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startdevice_warning2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startclock)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startclock_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_startclock_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startclock_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_startclock_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_startclock)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_startclock_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsA1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsA_brand1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsA_model1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsA_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsA_homologation1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_finishcellsA1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsA_warning1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsB1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsB_brand1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsB_model1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsB_serial1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsB_homologation1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_finishcellsB1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsB_warning1)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsA2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsA_brand2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsA_model2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsA_serial2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsA_homologation2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_finishcellsA2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsA_warning2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsB2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsB_brand2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_finishcellsB_model2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsB_serial2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_finishcellsB_homologation2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_finishcellsB2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_finishcellsB_warning2)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_photopfinishA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_photofinishA_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_photofinishA_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_photofinishA_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_photofinishA_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_photofinishA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_photofinishA_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_photopfinishB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_photofinishB_brand)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_photofinishB_model)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_photofinishB_serial)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextField, txt_photofinishB_homologation)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Canvas, can_photofinishB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_photofinishB_warning)
FORM_PAGE_ACCESSOR(TimingDevicesPage, BevelButton, btn_timerstarthelp)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PushButton, btn_timerstarthelp_mac)
FORM_PAGE_ACCESSOR(TimingDevicesPage, BevelButton, btn_photofinishhelp)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PushButton, btn_photofinishhelp_mac)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_con_systemA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_connection)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Separator, Separator5)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_connectionA)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_connectionB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, PopupMenu, cbo_connectionVoice)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_con_systemB)
FORM_PAGE_ACCESSOR(TimingDevicesPage, CheckBox, chk_systemB_notused)
FORM_PAGE_ACCESSOR(TimingDevicesPage, CheckBox, chk_systemA_notused)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextArea, txt_systemA_notused)
FORM_PAGE_ACCESSOR(TimingDevicesPage, TextArea, txt_systemB_notused)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Separator, Separator6)
FORM_PAGE_ACCESSOR(TimingDevicesPage, Label, lbl_con_voicecom)
