// Construction of the main window: window properties and the first four creation steps
// (frame, event-data page, closing page, timekeeper, certification, device-grid head).
#include "mainwindow/win_mainwindow.h"

#include "mainwindow/MainWindowSupport.h"

#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QTimer>

namespace {
using K = ControlKind;

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey5E(0x5E, 0x5E, 0x5E);
// Both hints are passed as placeholders, not as text, for the contact fields of the chief of
// timing and of the timekeeper.
const QString kPhoneHint = QStringLiteral("+4179123456");
const QString kEmailHint = QStringLiteral("name@example.com");

// Sets no tab index; the few labels that have one add it in their own entry.
ControlSpec label(const QString& name, const QString& parent, int l, int t, int w, int h, const QString& caption)
{
    return control(name, K::Label, parent, l, t, w, h).text(caption).colour(kBlack);
}

// White and black are also what Reset_Textfield_Colors puts back after a warning, so a change of
// the default colours has to be made in both places.
ControlSpec field(const QString& name, const QString& parent, int l, int t, int w, int h, int tabIndex)
{
    return control(name, K::TextField, parent, l, t, w, h).tab(tabIndex).background(kWhite).colour(kBlack);
}

// Size and parent are fixed because the comment areas share one format: panel picks the page of
// page_Timingpart2, and l places the area in the left (30) or right (456) half.
ControlSpec area(const QString& name, int panel, int l, int t, int tabIndex, const QString& text)
{
    return control(name, K::TextArea, QStringLiteral("page_Timingpart2"), l, t, 414, 182)
        .onPage(panel).tab(tabIndex).text(text).background(kWhite).colour(kBlack);
}

ControlSpec popup(const QString& name, const QString& parent, int l, int t, int w, int h, int tabIndex)
{
    return control(name, K::PopupMenu, parent, l, t, w, h).tab(tabIndex);
}

// Needed only for direct children of a page panel. Controls inside a group box carry no page
// number of their own, since they come and go with the box that holds them.
ControlSpec onPage(ControlSpec s, int page)
{
    return s.onPage(page);
}
}

// Has to run before CreateControls, because the creation steps place their controls in content_,
// which is made here.
void win_mainwindow::Layout()
{
    // The window keeps the platform's background (its own colour EEEEEE is set but not painted).
    setWindowTitle(QString());
    // CustomizeWindowHint switches off the platform's default title-bar set, so only the hints
    // listed here apply: title, close and minimise, with no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::CustomizeWindowHint);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    // The controls are placed by fixed coordinates, not by a layout, so this size is the frame
    // they are measured against. can_background, for example, starts at 58 and is 612 high, ending
    // exactly at 670.
    content_->setFixedSize(900, 670);
    // The window takes ownership of content_ and deletes it with itself.
    setCentralWidget(content_);
    // Not resizable: the content area keeps 900 x 670 whatever the menu bar takes.
    setMinimumSize(900, 585);
    setMaximumSize(1900, 1200);
}

// The order of the steps matters, because later ones put controls into parents made by earlier
// ones: grp_event comes from step 0 and gets more fields in step 1, grp_chiefoftiming from step 1
// is completed in step 2, and grp_timing2 from step 2 gets its run menu in step 3.
void win_mainwindow::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    _CreateControls3();
    _CreateMembers();
}

void win_mainwindow::_CreateControls0()
{
    const QString disp = QStringLiteral("can_display");
    // Inside a list, too, a parent stands before the controls that name it; an empty parent name
    // marks a top-level control. The update badge and its label are each marked hidden, so both
    // have to be considered when the badge is to appear.
    ControlFactory::createAll(registry_, content_, {
        control("can_display", K::Canvas, "", 0, 0, 900, 60),
        label("lbl_report", disp, 117, 7, 665, 32, "Racesheet").font("Myriad Pro", 24).colour(kGrey5E)
            .aligned(Qt::AlignHCenter).tab(1),
        control("can_ZEV", K::Canvas, disp, 9, 9, 42, 42),
        label("lbl_forcodex", disp, 120, 36, 660, 20, "").font("Myriad Pro", 14).colour(kGrey5E)
            .aligned(Qt::AlignHCenter).tab(2),
        control("can_updateavailable", K::Canvas, disp, 780, 0, 120, 60).tab(3).hidden(),
        label("lbl_updateavailable", "can_updateavailable", 785, 12, 111, 36, "NEW VERSION\navailable")
            .font("Arial", 12, true).colour(kWhite).aligned(Qt::AlignHCenter).lines().hidden(),
    });
    // Fetches the canvas by name, so it has to come after the list that creates it.
    registry_.get<Canvas>(QStringLiteral("can_ZEV"))->setBackdrop(MainWindowSupport::picture(QStringLiteral("ZEV_42")));
    // The window is the parent and frees the worker; the registry entry makes it reachable by
    // name.
    registry_.addMember(QStringLiteral("thread_checkupdate"), new WorkerThread(this));
    auto* watchdog = new QTimer(this);
    // Only the interval of one second is set; the timer is not started here.
    watchdog->setInterval(1000);
    registry_.addMember(QStringLiteral("timer_checkupdates"), watchdog);

    const QString bg = QStringLiteral("can_background");
    // Positions are measured from the content area even for nested controls: btn_reset has top 634
    // although its parent can_background is only 612 high. The page panel ends at 78 + 546 = 624,
    // which leaves 10 pixels above the button row. The buttons' tab indices start at 900, higher
    // than those of the page fields, and run from Next (900) through Back and Cancel to Reset
    // (904), so Return reaches them after the fields.
    ControlFactory::createAll(registry_, content_, {
        control("can_background", K::Canvas, "", 0, 58, 900, 612).tab(1),
        control("btn_reset", K::PushButton, bg, 20, 634, 130, 20).tab(904).text("Reset page")
            .tip("Reset all fields of the current page"),
        control("btn_outputs", K::BevelButton, bg, 162, 634, 130, 21).tab(903, false).text("Outputs")
            .tip("Output options").background(kWhite).colour(kBlack).hidden(),
        control("btn_discard", K::PushButton, bg, 467, 634, 130, 20).tab(902).text("Cancel and Close"),
        control("btn_back", K::PushButton, bg, 609, 634, 130, 20).tab(901).text("&Back").disabled(),
        control("btn_wizard_continue_ok", K::PushButton, bg, 750, 634, 130, 20).tab(900).text("&Next"),
        label("lbl_reportlanguageinfo", bg, 20, 60, 860, 20,
              "Accepted languages for report content: English, French, German")
            .font("Arial", 14).colour(QColor(0xFF, 0x54, 0x4D)).aligned(Qt::AlignHCenter),
        control("page_Racesheet", K::PagePanel, bg, 20, 78, 860, 546).tab(1, false).pageCount(5),
    });

    // Event-data page, first part.
    const QString ev = QStringLiteral("grp_event");
    // The tab indices follow the rows on screen, left to right, and not the order of creation,
    // because the box is filled in two steps. The second row, for example, reads season 26, codex
    // 28, fetch button 29 and national code 31, with only the codex made here. A new field needs
    // an unused index that fits its place. Where a field has both a mask and a limit, the mask is
    // as long as the limit, as with 999# and 4, so the two change together.
    ControlFactory::createAll(registry_, content_, {
        onPage(control("grp_event", K::GroupBox, "page_Racesheet", 20, 78, 860, 193).text("Event data")
                   .font("Arial", 14, true), 1),
        label("lbl_codex", ev, 319, 143, 117, 20, "Competition Codex"),
        label("lbl_location", ev, 30, 175, 85, 20, "Location"),
        label("lbl_eventname", ev, 30, 239, 85, 20, "Event Name"),
        label("lbl_event", ev, 319, 207, 117, 20, "Event"),
        popup("cbo_event", ev, 440, 207, 247, 20, 42).tip("competition discipline"),
        label("lbl_race_date", ev, 319, 109, 117, 20, "Competition Date"),
        field("txt_date", ev, 440, 108, 80, 22, 22).tab(22, false).tip("competition date").limit(10)
            .aligned(Qt::AlignHCenter).readonly(),
        field("txt_racecodex", ev, 440, 141, 80, 22, 28).tip("ZEV competition codex of the competition").limit(4)
            .masked("999#").aligned(Qt::AlignRight),
        field("txt_location", ev, 121, 173, 170, 22, 36).tip("location of the event").limit(50),
        field("txt_eventname", ev, 121, 237, 170, 22, 44).tip("name of the event").limit(50),
        label("lbl_gender", ev, 319, 239, 117, 20, "Gender"),
        label("lbl_nation", ev, 30, 207, 85, 20, "Nation"),
        field("txt_nation", ev, 121, 205, 50, 22, 40).tip("nation of the location").limit(3).masked("???"),
    });
}

void win_mainwindow::_CreateControls1()
{
    const QString ev = QStringLiteral("grp_event");
    const QString td = QStringLiteral("grp_technicaldelegate");
    const QString cot = QStringLiteral("grp_chiefoftiming");
    // The fetch button is created without disabled(), so it follows season, codex and discipline
    // only once EnableDisable_PageControls has run for page 1. The delegate box and the
    // chief-of-timing box are the first two of three boxes, each 284 wide with a gap of 4: they
    // start at 20 and 308, and the timekeeper box at 596 ends at 880, level with the event box
    // above. The delegate's number and its label are created hidden, so TabToNextControl passes
    // over the field, going from nation (55) on to the next usable index.
    ControlFactory::createAll(registry_, content_, {
        control("btn_calendar", K::BevelButton, ev, 524, 108, 22, 22).tab(23).font("Arial", 10, true)
            .background(kWhite).colour(kBlack),
        label("lbl_season", ev, 30, 143, 85, 20, "Season"),
        field("txt_season", ev, 121, 141, 50, 22, 26).limit(4).masked("####").aligned(Qt::AlignRight),
        label("lbl_category", ev, 319, 175, 117, 20, "Category"),
        popup("cbo_category", ev, 440, 173, 247, 20, 38).tip("competition category"),
        popup("cbo_gender", ev, 440, 238, 80, 20, 46).tip("gender of competition"),
        label("lbl_NATcodex", ev, 626, 143, 151, 20, "National Competition Code").aligned(Qt::AlignRight),
        label("lbl_optional", ev, 788, 163, 54, 17, "(optional)").font("Arial", 10).colour(QColor(0x55, 0x55, 0x55)),
        field("txt_NATracecodex", ev, 788, 142, 80, 22, 31)
            .tip("optional national competition codex of the competition, not needed for ZEV").limit(15),
        popup("cbo_discipline", ev, 121, 108, 163, 22, 20).tip("select a ZEV discipline for racesheet"),
        label("lbl_sector", ev, 30, 109, 85, 20, "ZEV Discipline"),
        control("btn_getcompetitiondata", K::PushButton, ev, 524, 141, 100, 20).tab(29).text("Get comp. data")
            .tip("select the ZEV discipline, enter season and competition codex to receive the competition data "
                 "from ZEV database (only with internet connection)"),
        onPage(control("grp_technicaldelegate", K::GroupBox, "page_Racesheet", 20, 284, 284, 230).tab(1)
                   .text("Technical Delegate").font("Arial", 14, true), 1),
        field("txt_tdnation", td, 121, 387, 50, 22, 55).limit(3).masked("???"),
        label("lbl_tdnation", td, 30, 387, 79, 20, "Nation"),
        label("lbl_tdfirstname", td, 30, 355, 79, 20, "First Name"),
        label("lbl_tdlastname", td, 31, 323, 79, 20, "Last Name"),
        field("txt_tdnumber", td, 121, 418, 80, 22, 57).limit(10).aligned(Qt::AlignLeft).hidden(),
        label("lbl_tdnumber", td, 30, 418, 79, 20, "TD Number").hidden(),
        field("txt_tdlastname", td, 122, 323, 170, 22, 51).limit(30),
        field("txt_tdfirstname", td, 121, 355, 170, 22, 53).limit(30),
        onPage(control("grp_chiefoftiming", K::GroupBox, "page_Racesheet", 308, 284, 284, 230).tab(2)
                   .text("Chief of Timing and Calculation").font("Arial", 14, true), 1),
        label("lbl_cotemail", cot, 319, 451, 79, 20, "Email"),
        label("lbl_cotphonenbr", cot, 319, 419, 79, 20, "Telephone"),
        field("txt_cotnation", cot, 410, 386, 50, 22, 65).limit(3).masked("???"),
        label("lbl_cotnation", cot, 319, 387, 79, 20, "Nation"),
        label("lbl_cotfirstname", cot, 319, 355, 79, 20, "First Name"),
        label("lbl_cotlastname", cot, 319, 323, 79, 20, "Last Name"),
        field("txt_cotemail", cot, 410, 450, 170, 22, 69).limit(50).placeholder(kEmailHint),
        field("txt_cotphonenbr", cot, 410, 418, 170, 22, 67).limit(20).placeholder(kPhoneHint),
    });
}

void win_mainwindow::_CreateControls2()
{
    const QString cot = QStringLiteral("grp_chiefoftiming");
    const QString t2 = QStringLiteral("grp_timing2");
    const QString tp2 = QStringLiteral("page_Timingpart2");
    // The controls for listing results not taken from system A start disabled, and only the Yes
    // and No buttons of that question are usable at first. The list takes five tab-separated
    // headings and five column entries, so a new column has to be added to both strings. In the
    // inner panel, page 1 holds the comments for runs 1 and 2, and page 2 those for runs 3 and 4.
    // The two page buttons share the position 730, 345, so one replaces the other when the page
    // changes. Comment areas start with blanks, so a test for an empty comment has to trim first.
    ControlFactory::createAll(registry_, content_, {
        field("txt_cotfirstname", cot, 410, 354, 170, 22, 63).limit(30),
        field("txt_cotlastname", cot, 410, 322, 170, 22, 61).limit(30),
        onPage(control("grp_timing2", K::GroupBox, "page_Racesheet", 20, 78, 860, 486).tab(9)
                   .text("Timing Part 2").font("Arial", 14, true), 5),
        label("lbl_whynotusedsystemA", t2, 154, 157, 60, 20, "Reason").tab(708, false),
        popup("cbo_whynotusedsystemA", t2, 152, 177, 145, 20, 722).font(QString(), 12).disabled(),
        popup("cbo_datasource", t2, 501, 177, 257, 20, 724).font(QString(), 12).disabled(),
        control("btn_add", K::PushButton, t2, 770, 178, 100, 20).tab(725).text("Add to list").disabled(),
        control("lst_missed", K::ListBox, t2, 30, 205, 728, 132).tab(730)
            .text("BIB\tRun\tReason\tOther\tData Source").columns("50,70,150,200,*").disabled(),
        label("lbl_missedBIB", t2, 32, 157, 45, 20, "BIB"),
        label("lbl_missedRun", t2, 84, 157, 55, 20, "Run"),
        label("lbl_otherreasons", t2, 304, 157, 180, 20, "Other reasons"),
        field("txt_otherreasons", t2, 302, 177, 194, 22, 723).font(QString(), 12).disabled(),
        control("btn_deleterow", K::PushButton, t2, 770, 205, 100, 20).tab(740).text("Delete row").disabled(),
        label("lbl_datasourcereplacement", t2, 503, 157, 250, 20, "Data source for replacement system A time?"),
        label("lbl_allresultsfromsystemA", t2, 30, 108, 214, 20, "Were all results from system A?"),
        label("lbl_BIBnotusedsystemA", t2, 30, 135, 840, 17,
              "List any or all BIB numbers used in the results timed on any system other than system A in all "
              "runs (indicate run):").lines(),
        field("txt_missedBIB", t2, 30, 177, 45, 22, 720).font(QString(), 12).aligned(Qt::AlignRight).disabled(),
        control("rd_resultA_no", K::RadioButton, t2, 310, 108, 47, 20).tab(702).text("No"),
        control("rd_resultA_yes", K::RadioButton, t2, 248, 108, 54, 20).tab(701).text("Yes"),
        control("page_Timingpart2", K::PagePanel, t2, 30, 341, 840, 220).tab(5).pageCount(2),
        onPage(label("lbl_comments1", tp2, 30, 354, 178, 20, "Comments run 1"), 1),
        area("txt_comment1", 1, 30, 374, 751, " "),
        onPage(label("lbl_comments2", tp2, 456, 354, 205, 20, "Comments run 2"), 1),
        area("txt_comment2", 1, 456, 374, 753, "   "),
        area("txt_comment3", 2, 30, 374, 771, " "),
        onPage(label("lbl_comments3", tp2, 30, 354, 200, 20, "Comments run 3"), 2),
        onPage(control("btn_run3comment", K::PushButton, tp2, 730, 345, 140, 20).tab(760).text("run 3 ->")
                   .systemFont().hidden(), 1),
        onPage(control("btn_run2comment", K::PushButton, tp2, 730, 345, 140, 20).tab(780).text("<- run 1+2")
                   .systemFont(), 2),
        onPage(label("lbl_comments4", tp2, 456, 354, 184, 20, "Comments run 4").hidden(), 2),
        area("txt_comment4", 2, 456, 374, 773, " ").hidden(),
    });
}

void win_mainwindow::_CreateControls3()
{
    const QString tk = QStringLiteral("grp_timekeeper");
    const QString t3 = QStringLiteral("grp_timing3");
    const QString hw = QStringLiteral("grp_HardwareSoftware");
    // The run menu comes first because it completes the entry row of grp_timing2: its index 721
    // falls between BIB (720) and reason (722). In the device grid, rows are 25 pixels apart and
    // tab indices rise by 10 per row: the serial field of timer A is at 122 with index 113, and
    // that of the start device, four rows down at 222, has 153. Columns are 150 apart, each 140
    // wide. Keeping to both steps lets Return move through the grid from top to bottom. The
    // certification box starts at 587, below grp_timing2, which ends at 564; both are on page 5.
    ControlFactory::createAll(registry_, content_, {
        popup("cbo_missedRun", "grp_timing2", 82, 177, 65, 20, 721).systemFont().disabled(),
        onPage(control("grp_timekeeper", K::GroupBox, "page_Racesheet", 596, 284, 284, 230).tab(3)
                   .text("Timekeeper").font("Arial", 14, true), 1),
        field("txt_timekeepernation", tk, 698, 418, 50, 22, 77).limit(3).masked("???"),
        label("lbl_timekeeperemail", tk, 608, 483, 79, 20, "Email"),
        label("lbl_timekeeperphonenbr", tk, 608, 451, 79, 20, "Telephone"),
        label("lbl_timekeepernation", tk, 608, 419, 79, 20, "Nation"),
        label("lbl_timekeeperfirstname", tk, 608, 387, 79, 20, "First Name"),
        label("lbl_timekeeperlastname", tk, 608, 355, 79, 20, "Last Name"),
        label("lbl_timekeepercompany", tk, 608, 323, 79, 20, "Company"),
        field("txt_timekeepercompany", tk, 698, 322, 170, 22, 71).limit(50),
        field("txt_timekeeperlastname", tk, 698, 354, 170, 22, 73).limit(30),
        field("txt_timekeeperfirstname", tk, 698, 386, 170, 22, 75).limit(30),
        field("txt_timekeeperphonenbr", tk, 699, 452, 170, 22, 79).limit(20).placeholder(kPhoneHint),
        field("txt_timekeeperemail", tk, 698, 482, 170, 22, 81).limit(50).placeholder(kEmailHint),
        onPage(control("grp_timing3", K::GroupBox, "page_Racesheet", 20, 587, 860, 36).tab(1).systemFont(), 5),
        label("lbl_verifyZEVrules", t3, 30, 596, 438, 20,
              "We certify that the timing and calculations of this event adhered to the ZEV rules."),
        control("rd_verifyZEVrules_yes", K::RadioButton, t3, 486, 596, 52, 20).tab(791).text("Yes"),
        control("rd_verifyZEVrules_no", K::RadioButton, t3, 550, 596, 47, 20).tab(791).text("No"),
        onPage(control("grp_HardwareSoftware", K::GroupBox, "page_Racesheet", 20, 78, 860, 546).tab(1)
                   .text("Timing Devices").font("Arial", 14, true), 2),
        label("lbl_timerA", hw, 34, 118, 145, 20, "System A Timer (at finish)"),
        label("lbl_finishcellsA1", hw, 34, 297, 145, 20, "Finish Cells A"),
        label("lbl_brand", hw, 185, 102, 140, 20, "Brand / Company").aligned(Qt::AlignHCenter),
        label("lbl_model", hw, 335, 102, 140, 20, "Model").aligned(Qt::AlignHCenter),
        label("lbl_serialnumber", hw, 485, 102, 140, 20, "Serial number").aligned(Qt::AlignHCenter),
        label("lbl_homologation", hw, 635, 102, 140, 20, "Homologation").aligned(Qt::AlignHCenter),
        field("txt_finishcellsB_serial1", hw, 485, 322, 140, 22, 193).limit(20).disabled(),
        field("txt_finishcellsA_serial1", hw, 485, 297, 140, 22, 183).limit(20).disabled(),
        field("txt_startdevice_serial1", hw, 485, 222, 140, 22, 153).limit(20).disabled(),
        field("txt_timerB_serial", hw, 485, 147, 140, 22, 123).limit(20).disabled(),
        field("txt_timerA_serial", hw, 485, 122, 140, 22, 113).limit(20).disabled(),
    });
}

// Members of the last creation step that this window's own code needs: the competition-data
// and initialisation workers, their timers and the version mark.
void win_mainwindow::_CreateMembers()
{
    // Both workers are only created and registered here, not started, and belong to the window.
    registry_.addMember(QStringLiteral("thread_getcompetitiondata"), new WorkerThread(this));
    registry_.addMember(QStringLiteral("thread_init"), new WorkerThread(this));
    auto* data = new QTimer(this);
    // Ten ticks a second once started, while the key timer below is set to a hundred; neither is
    // started here.
    data->setInterval(100);
    registry_.addMember(QStringLiteral("timer_getcompetitiondata"), data);
    auto* keys = new QTimer(this);
    keys->setInterval(10);
    registry_.addMember(QStringLiteral("timer_KeyDetection"), keys);
    // Takes the same top right corner as the update badge (780, 0, 120 wide), but only 25 high
    // instead of 60. Both start hidden, so code that shows one has to keep the overlap in mind.
    ControlFactory::create(registry_, content_, control("can_version", K::Canvas, "", 780, 0, 120, 25).hidden());
}
