/*
 * Runs page 1 of the form: the competition, the technical delegate, the chief of timing and the
 * timekeeper. The choices depend on each other from top to bottom: the discipline is stored as the
 * sector setting, that setting decides which categories and events are loaded, and the chosen
 * category and event go into the session for the other pages. Because selecting a row in code can
 * run the same handler as a user's choice, RefillGuard marks the time in which a list is being
 * rebuilt. In a similar way, many handlers hold back their wider effects while openState() is not
 * 0. Competition data received from outside enters through fillFromCompetitionData().
 */
#include "mainwindow/pages/EventDataPage.h"

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"

#include "report/ClassRacesheetCheck.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

#include <QTimer>

using namespace TableRows;
using K = ControlKind;

namespace {
// Shown as placeholders to give the expected form. A placeholder is not part of the field's text,
// so an untouched field still reads as empty.
const QString kPhoneHint = QStringLiteral("+4179123456");
const QString kEmailHint = QStringLiteral("name@example.com");
// Common start of the log texts of the pop-up handlers.
const QString kSelected = QStringLiteral("selected: ");

QString sectorSetting()
{
    // Read afresh on each call, because cbo_discipline_SelectionChanged() can change the setting
    // while the form is in use.
    return ClassSettings::ItemText(SettingsKey::sector);
}

bool noSector(const QString& s)
{
    // Both an empty setting and "0" count as no sector. The two load functions then leave their
    // pop-up empty and still report success.
    return s.isEmpty() || s == QStringLiteral("0");
}

// Selects the first row; an empty pop-up keeps no selection.
void selectFirstRow(PopupMenu* m)
{
    // Selecting row 0 of an empty pop-up would name a row that does not exist.
    if (m->rowCount() > 0)
        m->setSelectedRowIndex(0);
}

}

// Marks a pop-up as being refilled for as long as the guard lives. It counts instead of setting a
// flag, so that guards may nest, and the destructor counts down on early returns and exceptions
// too. While the count is above 0, the category handler does not load the events and the event
// handler does not report a change. The page has to outlive the guard.
struct EventDataPage::RefillGuard {
    explicit RefillGuard(EventDataPage& p) : p_(p) { ++p_.refilling_; }
    ~RefillGuard() { --p_.refilling_; }
    EventDataPage& p_;
};

// The table of the page's widgets. Positions of children are in the same system as those of their
// group, not relative to it: the timekeeper group is 230 high, yet its email field sits at 482.
// Moving a group therefore means moving its children as well. The date field is read-only because
// the calendar fills it, and the TD number starts hidden until Configure() finds a sector that
// needs it.
QList<ControlSpec> EventDataPage::controls() const
{
    const QString ev = QStringLiteral("grp_event");
    const QString td = QStringLiteral("grp_technicaldelegate");
    const QString cot = QStringLiteral("grp_chiefoftiming");
    const QString tk = QStringLiteral("grp_timekeeper");
    return {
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
        field("txt_cotfirstname", cot, 410, 354, 170, 22, 63).limit(30),
        field("txt_cotlastname", cot, 410, 322, 170, 22, 61).limit(30),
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
    };
}

// Connects the widgets to shared behaviour by name and to this page's handlers by accessor, so the
// widgets of controls() have to exist before it runs. A field that needs more than the shared
// behaviour is left out of the matching list and gets its own handler further down.
void EventDataPage::bind()
{
    using namespace ControlFamilies;
    closeInfoOnClick(w_, {"grp_event", "grp_technicaldelegate", "grp_chiefoftiming", "grp_timekeeper", "lbl_codex",
                          "lbl_location", "lbl_eventname", "lbl_event", "lbl_race_date", "lbl_gender", "lbl_nation",
                          "lbl_season", "lbl_category", "lbl_NATcodex", "lbl_optional", "lbl_sector", "lbl_tdnation",
                          "lbl_tdfirstname", "lbl_tdlastname", "lbl_tdnumber", "lbl_cotemail", "lbl_cotphonenbr",
                          "lbl_cotnation", "lbl_cotfirstname", "lbl_cotlastname", "lbl_timekeeperemail",
                          "lbl_timekeeperphonenbr", "lbl_timekeepernation", "lbl_timekeeperfirstname",
                          "lbl_timekeeperlastname", "lbl_timekeepercompany", "cbo_event", "cbo_category", "cbo_gender",
                          "cbo_discipline"});
    // The codex field is missing here because txt_racecodex_KeyDown() handles its confirming keys:
    // it fetches the competition data before it moves on.
    enterAsTab(w_, {"cbo_event", "cbo_category", "cbo_gender", "cbo_discipline", "txt_location", "txt_eventname",
                    "txt_nation", "txt_season", "txt_NATracecodex", "txt_tdnation", "txt_tdnumber", "txt_tdlastname",
                    "txt_tdfirstname", "txt_cotnation", "txt_cotemail", "txt_cotphonenbr", "txt_cotfirstname",
                    "txt_cotlastname", "txt_timekeepercompany", "txt_timekeeperlastname", "txt_timekeeperfirstname",
                    "txt_timekeepernation", "txt_timekeeperphonenbr", "txt_timekeeperemail"});
    // Codex and season are not listed, as their own text handlers below reset the colours.
    resetColoursOnChange(w_, {"txt_date", "txt_location", "txt_eventname", "txt_NATracecodex", "txt_tdnumber",
                              "txt_tdlastname", "txt_tdfirstname", "txt_cotemail", "txt_cotphonenbr",
                              "txt_cotfirstname", "txt_cotlastname", "txt_timekeepercompany",
                              "txt_timekeeperlastname", "txt_timekeeperfirstname", "txt_timekeeperphonenbr",
                              "txt_timekeeperemail"});
    nationUpperCase(w_, {"txt_nation", "txt_tdnation", "txt_cotnation", "txt_timekeepernation"});
    // The codex field is left out, since txt_racecodex_FocusLost() writes its own log entry.
    logTextOnFocusLost(w_, {"txt_date", "txt_location", "txt_eventname", "txt_nation", "txt_season",
                            "txt_NATracecodex", "txt_tdnation", "txt_tdnumber", "txt_tdlastname", "txt_tdfirstname",
                            "txt_cotnation", "txt_cotemail", "txt_cotphonenbr", "txt_cotfirstname",
                            "txt_cotlastname", "txt_timekeepercompany", "txt_timekeeperlastname",
                            "txt_timekeeperfirstname", "txt_timekeepernation", "txt_timekeeperphonenbr",
                            "txt_timekeeperemail"});

    // These handlers run for choices made by the user and also for row changes made in code, for
    // example by Reset_Event() or by the load functions. That is why they test openState() and
    // refilling_ before doing more than showing the choice.
    QObject::connect(cbo_discipline(), &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_discipline_SelectionChanged(); });
    QObject::connect(cbo_category(), &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_category_SelectionChanged(); });
    QObject::connect(cbo_event(), &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_event_SelectionChanged(); });
    QObject::connect(cbo_gender(), &PopupMenu::selectionChanged, w_.windowWidget(), [this] { cbo_gender_SelectionChanged(); });

    // The hook passes the handler's answer back: true for a confirming key that has been dealt
    // with, false for a key that the field should treat as usual.
    Hooks::of(txt_racecodex()).keyDown = [this](const QString& key) { return txt_racecodex_KeyDown(key); };
    Hooks::of(txt_racecodex()).focusLost = [this] { txt_racecodex_FocusLost(); };
    // The colours are reset on each change, but EnableDisable_PageControls(1) waits until
    // openState() is 0, so that a text set before then does not trigger it.
    QObject::connect(txt_racecodex(), &QLineEdit::textChanged, w_.windowWidget(), [this] {
        w_.Reset_Textfield_Colors(txt_racecodex());
        if (w_.openState() == 0)
            w_.EnableDisable_PageControls(1);
    });
    QObject::connect(txt_season(), &QLineEdit::textChanged, w_.windowWidget(), [this] { txt_season_TextChanged(); });
    QObject::connect(btn_getcompetitiondata(), &QPushButton::clicked, w_.windowWidget(), [this] {
        // The info window is closed before the data is requested, so it does not stay open over
        // the request.
        w_.Close_InfoWindow();
        w_.Get_RaceData();
    });

    // The field cannot be typed into, so a click on it opens the calendar just as the button does.
    Hooks::of(txt_date()).mouseDown = [this](int, int) {
        Show_Calendar();
        return false;
    };
    // Icon state 1 is set on pressing and state 0 on release. The icon changes before the calendar
    // opens, so that the press shows first.
    Hooks::of(btn_calendar()).mouseDown = [this](int, int) {
        btn_calendar()->setIcon(w_.Set_Button_Background(btn_calendar(), 1));
        Show_Calendar();
        return true;
    };
    Hooks::of(btn_calendar()).mouseUp = [this](int, int) {
        btn_calendar()->setIcon(w_.Set_Button_Background(btn_calendar(), 0));
        return true;
    };
    // Gives the keyboard the same way into the calendar as the mouse. Keys that do not confirm are
    // answered with false and left to the button.
    Hooks::of(btn_calendar()).keyDown = [this](const QString& key) {
        if (!MainWindowSupport::isConfirmingKey(key))
            return false;
        btn_calendar()->setIcon(w_.Set_Button_Background(btn_calendar(), 1));
        Show_Calendar();
        return true;
    };
}

void EventDataPage::open()
{
    // Goes through setDateField(), so that the session's time and the field start from the same
    // moment.
    setDateField(QDateTime::currentDateTime());
    txt_season()->setText(MainWindowSupport::currentSeason());
    try {
        // Each pair is code first and text second, the reverse of the order that addRow() takes.
        // The code becomes the row's tag, by which fillFromCompetitionData() finds the row: "W"
        // selects "Women". The prompt has an empty code and stays at row 0, which Show_Raceinfo()
        // reads as no choice.
        const QList<std::pair<QString, QString>> genders = {
            {QString(), QStringLiteral("Select ...")}, {QStringLiteral("W"), QStringLiteral("Women")},
            {QStringLiteral("M"), QStringLiteral("Men")}, {QStringLiteral("A"), QStringLiteral("Mixed")}};
        for (const auto& g : genders)
            cbo_gender()->addRow(g.second, g.first);
        cbo_gender()->setSelectedRowIndex(0);
    } catch (const std::exception& e) {
        // An error with the gender rows is reported here, so the calendar button below still gets
        // its icon.
        context().errors.report(e, QStringLiteral("win_mainwindow.cbo_gender.Opening"));
    }
    // The icon is made as large as the button, so that the drawn background fills it.
    btn_calendar()->setIconSize(btn_calendar()->size());
    btn_calendar()->setIcon(w_.Set_Button_Background(btn_calendar(), 0));
}

void EventDataPage::setDateField(const QDateTime& when)
{
    // The session keeps the full date and time, while the field shows just the day. Day and month
    // have no leading zeros: day 5 of month 3 starts with "5.3.".
    context().session.race.now = when;
    const QDate day = when.date();
    txt_date()->setText(QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()));
}

namespace {
bool sameText(const QString& a, const QString& b)
{
    // Used for the codes as well as for the keys of the competition data, so "gender" and "Gender"
    // are the same key.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Selects the first row whose tag equals code (letter case ignored); false when none does.
bool selectRowByTag(PopupMenu* m, const QString& code)
{
    // An empty code matches a row with an empty tag, such as the prompt of the gender pop-up. A
    // caller that does not want this has to test for an empty code first.
    for (int i = 0; i < m->rowCount(); ++i)
        if (sameText(m->rowTag(i).toString(), code)) {
            // A row already chosen is no change: its handler does not run again.
            if (m->selectedRowIndex() != i)
                m->setSelectedRowIndex(i);
            return true;
        }
    return false;
}
}

// Puts received competition data into the form, key by key in the order of the map. Keys that are
// not known here are passed over, and fields without a key in the data keep their content.
void EventDataPage::fillFromCompetitionData(const OrderedMap& data)
{
    const ClassRacesheetCheck* check = &checker();
    // Keys whose value goes into a text field unchanged. Codes that have to be matched with pop-up
    // rows are handled separately in the loop.
    const QList<std::pair<QString, TextField*>> texts = {
        {QStringLiteral("Racedate"), txt_date()},         {QStringLiteral("Place"), txt_location()},
        {QStringLiteral("Eventname"), txt_eventname()},   {QStringLiteral("Nationcode"), txt_nation()},
        {QStringLiteral("Lastname"), txt_tdlastname()},   {QStringLiteral("Firstname"), txt_tdfirstname()},
        {QStringLiteral("Country"), txt_tdnation()},      {QStringLiteral("TDnum"), txt_tdnumber()}};
    // Each change runs the control's own handler before the next key is taken.
    for (qsizetype p = 0; p < data.size(); ++p) {
        // The order of the keys has an effect: a new category can refill the event pop-up through
        // its handler, so a Disciplinecode that comes after Catcode is looked up among the new
        // rows.
        const QString key = data.keys().at(p);
        const QString value = data.value(key).toString();
        if (sameText(key, QStringLiteral("Catcode"))) {
            // The checker works out the category from the whole data and the sector, not from this
            // value alone. If no row has the resulting code, the choice stays as it was.
            if (check)
                selectRowByTag(cbo_category(), check->Get_Categorycode(sectorSetting(), data));
        } else if (sameText(key, QStringLiteral("Disciplinecode"))) {
            // Like the category, the code is derived from the whole data. An empty result is
            // dropped before the search, because it would match a row with an empty tag.
            const QString code = check ? check->Get_Disciplinecode(sectorSetting(), data, QString()) : QString();
            // The session is set here too, because selectRowByTag() does not select a row again
            // that is already chosen, and then the event handler that normally stores the
            // competition does not run.
            if (!code.isEmpty() && selectRowByTag(cbo_event(), code) && cbo_event()->selectedRowIndex() >= 0)
                context().session.race.competition = cbo_event()->selectedRowTag().toString();
        } else if (sameText(key, QStringLiteral("Gender"))) {
            // The value is compared with the row tags directly, so "W", "M" and "A" find their
            // rows and an unknown value changes nothing.
            selectRowByTag(cbo_gender(), value);
        } else {
            for (const auto& [name, field] : texts)
                if (sameText(key, name)) {
                    field->setText(value);
                    break;
                }
        }
    }
    // With a technical delegate filled in, the next thing to enter is the chief of timing;
    // otherwise the delegate's name comes first.
    if (!txt_tdlastname()->text().trimmed().isEmpty())
        txt_cotlastname()->setFocus(Qt::OtherFocusReason);
    else
        txt_tdlastname()->setFocus(Qt::OtherFocusReason);
}

void EventDataPage::Configure()
{
    // Hidden first and shown again at the end for the sectors that need it. If the missing setting
    // below throws, the TD number therefore stays hidden.
    txt_tdnumber()->setVisible(false);
    lbl_tdnumber()->setVisible(false);
    btn_getcompetitiondata()->setEnabled(false);
    // The button needs a codex, a season and a discipline other than row 0. Spaces alone do not
    // count as an entry.
    if (!txt_racecodex()->text().trimmed().isEmpty() && cbo_discipline()->selectedRowIndex() > 0
        && !txt_season()->text().trimmed().isEmpty())
        btn_getcompetitiondata()->setEnabled(true);

    const ClassRacesheetCheck* check = &checker();
    // The exception is not caught here, so the caller has to handle it. The state of the button
    // set above remains.
    if (!ClassSettings::HasItem(SettingsKey::sector))
        throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
    // The checker holds the list of sectors that use a TD number; the field and its label are
    // switched together.
    if (check->sector_with_TDnumber.contains(sectorSetting())) {
        txt_tdnumber()->setVisible(true);
        lbl_tdnumber()->setVisible(true);
    }
}

// ---- pop-up handlers ----

void EventDataPage::cbo_discipline_SelectionChanged()
{
    // Stores the chosen discipline as the sector and, if it is a different one, starts the event
    // data anew. The setting is written before anything else here, because the functions called
    // later read the sector from it.
    PopupMenu* m = cbo_discipline();
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_discipline.SelectionChanged"), kSelected + m->selectedRowText());
    const int row = m->selectedRowIndex();
    // The setting is changed and saved when the form is in state 0 and no list update is running.
    // Rows that change while the lists are being updated do not overwrite the saved sector.
    if (w_.openState() == 0 && row >= 0 && !w_.listUpdatesRunning()) {
        ClassSettings::SetItem(SettingsKey::sector, m->selectedRowTag().toString());
        w_.savePrefs(3);
    }
    if (row < 0)
        return;
    // Compared with the sector used last, so choosing the same discipline again does not wipe what
    // has been entered.
    if (m->selectedRowTag().toString() != context().session.race.selected_sector) {
        Reset_Event();
        w_.Set_DisciplineParameter();
        Show_Raceinfo();
    }
    // Stored after the comparison, which still needs the old value. From here on this discipline
    // counts as the current one.
    context().session.race.selected_sector = m->selectedRowTag().toString();
    w_.TabToNextControl(m);
}

void EventDataPage::cbo_category_SelectionChanged()
{
    try {
        PopupMenu* m = cbo_category();
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_category.SelectionChanged"), kSelected + m->selectedRowText());
        // Comes before the test for no selection, so that a cleared pop-up also disappears from
        // the race line.
        Show_Raceinfo();
        if (m->selectedRowIndex() < 0) {
            w_.TabToNextControl(m);
            return;
        }
        // Has to be set before Set_Event() below, which decides by this category.
        context().session.race.category = m->selectedRowTag().toString();
        // Not while a list is being refilled: the row that Load_Category() selects brings the
        // handler here, and the events would be loaded in the middle of it. Code that calls
        // Load_Category() has to load the events itself if it needs them.
        if (w_.openState() == 0 && refilling_ == 0) {
            for (int page = 2; page <= 5; ++page)
                w_.EnableDisable_PageControls(page);
            // Load_Event() selects its row while its guard is alive; Set_Event() runs after the
            // guard has ended. A row chosen by Set_Event() therefore passes through the event
            // handler with all its effects.
            if (Load_Event())
                Set_Event();
        }
        w_.TabToNextControl(m);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.cbo_category.SelectionChanged"));
    }
}

void EventDataPage::cbo_event_SelectionChanged()
{
    try {
        PopupMenu* m = cbo_event();
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_event.SelectionChanged"), kSelected + m->selectedRowText());
        Show_Raceinfo();
        // A row selected during a refill is no change of the event by the user or by Set_Event(),
        // so it is not marked.
        if (refilling_ == 0)
            w_.markEventChanged();
        // Without a selection the session keeps its competition. Load_Event() relies on it: after
        // clearing the rows it still needs the old code to find the matching new row.
        if (m->selectedRowIndex() < 0) {
            w_.TabToNextControl(m);
            return;
        }
        // Row 0 means no event, so the competition becomes empty whatever tag that row carries.
        context().session.race.competition = m->selectedRowIndex() > 0 ? m->selectedRowTag().toString() : QString();
        // The parameters are set after the competition is in the session. In state 0 the start
        // device models follow, and then pages 2 to 5, so that those pages are judged with the new
        // event. During a refill none of this happens.
        if (refilling_ == 0) {
            w_.Set_DisciplineParameter();
            if (w_.openState() == 0) {
                w_.timingDevices().Set_StartDeviceModels();
                for (int page = 2; page <= 5; ++page)
                    w_.EnableDisable_PageControls(page);
            }
        }
        w_.TabToNextControl(m);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.cbo_event.SelectionChanged"));
    }
}

void EventDataPage::cbo_gender_SelectionChanged()
{
    try {
        log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_gender.SelectionChanged"),
            kSelected + cbo_gender()->selectedRowText());
        // The gender is not written to the session here; the choice just appears in the race line.
        Show_Raceinfo();
        w_.TabToNextControl(cbo_gender());
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.cbo_gender.SelectionChanged"));
    }
}

// ---- codex and season ----

bool EventDataPage::txt_racecodex_KeyDown(const QString& key)
{
    // Other keys go back to the field untouched, so typing works as usual.
    if (!MainWindowSupport::isConfirmingKey(key))
        return false;
    TextField* f = txt_racecodex();
    if (!f->text().trimmed().isEmpty()) {
        // The codex is brought to four digits before the data is requested, so "57" becomes "0057"
        // in the field first. An empty field skips both steps and the key simply moves the focus
        // on.
        f->setText(MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(f->text())));
        w_.Get_RaceData();
    }
    w_.EnterToTab(key, f);
    return true;
}

void EventDataPage::txt_racecodex_FocusLost()
{
    // The race line shows the codex, but typing does not refresh it, so it is brought up to date
    // when the field is left.
    Show_Raceinfo();
    log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.txt_racecodex.FocusLost"),
        QStringLiteral("text entered: ") + txt_racecodex()->text());
    // The focus goes on from the codex field whatever the user clicked; deferred so that the
    // focus change in progress ends first.
    QTimer::singleShot(0, w_.windowWidget(), [this] { w_.TabToNextControl(txt_racecodex()); });
}

void EventDataPage::txt_season_TextChanged()
{
    // A season set before state 0, such as the one from open(), gets no question and no enabling
    // of controls.
    if (w_.openState() != 0)
        return;
    TextField* f = txt_season();
    w_.Reset_Textfield_Colors(f);
    const QString current = MainWindowSupport::currentSeason();
    // Asks when loadxml() gives 1, the text has all four characters and it differs from the
    // current season. While someone is still typing, a text of three characters brings no
    // question.
    if (w_.services().xml->loadxml() == 1 && f->text().size() == 4 && f->text() != current) {
        const auto answer = w_.dialogs().ask(
            w_.windowWidget(),
            QStringLiteral("You have entered an other season (") + f->text() + QStringLiteral(") than the current season."),
            QStringLiteral("Current season is: ") + current
                + QStringLiteral("\n\nIf you don't use the current season the Racesheet will may not accepted.\n\n"
                                 "Do you really want to send a Racesheet for a competition in season ")
                + f->text() + QStringLiteral("?"),
            QStringLiteral("Yes"), QStringLiteral("No"));
        // Putting the current season back runs this handler again from within setText(). That
        // inner run finds the text equal to the current season, asks nothing, and so the
        // repetition ends there.
        if (answer == MainWindowDialogs::Answer::Alternate)
            f->setText(current);
    }
    // The state is read again, because the question may have stood open in between.
    if (w_.openState() == 0)
        w_.EnableDisable_PageControls(1);
}

// ---- lists ----

bool EventDataPage::Load_Category()
{
    // Fills the category pop-up for the current sector and selects the session's category. False
    // is returned just for a caught exception; an empty pop-up still counts as success.
    try {
        // Has to stand before the rows are removed, so that changes of selection from here to the
        // end of the block count as part of the refill.
        RefillGuard guard(*this);
        PopupMenu* m = cbo_category();
        m->removeAllRows();
        const QString s = sectorSetting();
        if (noSector(s))
            return true;
        // The rows are read from the shared category list after this call. If the call fails, that
        // list is not read and the pop-up stays empty.
        const bool ok = w_.services().database->SQLite_Set_Category(s);
        // Row 0 is the fallback when the session's category is not among the new rows. The handler
        // then stores that row's tag as the session's category, so an old code does not survive a
        // change of sector.
        int select = 0;
        if (ok) {
            int i = 0;
            for (const auto& [code, text] : w_.context().lists.categories) {
                m->addRow(text.toString(), code);
                if (code == context().session.race.category)
                    select = i;
                ++i;
            }
        }
        // With no rows 0 > 0 is false and nothing is selected; otherwise the row found above
        // exists and is chosen.
        if (m->rowCount() > select)
            m->setSelectedRowIndex(select);
        return true;
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Load_Category"));
        return false;
    }
}

bool EventDataPage::Load_Event()
{
    // Works like Load_Category(), but looks for the session's competition. The category handler
    // calls Set_Event() after a result of true, which is also given for an empty pop-up.
    try {
        RefillGuard guard(*this);
        PopupMenu* m = cbo_event();
        m->removeAllRows();
        const QString s = sectorSetting();
        if (noSector(s))
            return true;
        // A failed database call leaves the pop-up empty and is not treated as an error here.
        if (!w_.services().database->SQLite_Set_Discipline(s))
            return true;
        // Counts the rows along with the list, so that the code of the held competition gives the
        // row number. Without a match it stays at row 0, which the event handler takes as no
        // event.
        int select = 0;
        int i = 0;
        for (const auto& [code, text] : w_.context().lists.disciplines) {
            m->addRow(text.toString(), code);
            if (code == context().session.race.competition)
                select = i;
            ++i;
        }
        // A last index of 1 means two rows: row 0 for no event and a single real one. For this
        // sector that one is selected at once, even if the search above ended at row 0.
        if (sectorSetting() == QStringLiteral("SS") && m->lastRowIndex() == 1)
            select = 1;
        if (m->rowCount() > select)
            m->setSelectedRowIndex(select);
        return true;
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Load_Event"));
        return false;
    }
}

void EventDataPage::Set_Event()
{
    // Without the stored sector the rule below cannot be decided, so the selection of Load_Event()
    // stands.
    if (w_.openState() != 0 || !ClassSettings::HasItem(SettingsKey::sector))
        return;
    // Category codes for which the event is already settled. The comparison is exact, letter case
    // included.
    static const QStringList sprintQualification = {"SPQW", "SPUQ", "SPJQ", "SPYQ", "ROLJSPWQ", "ROLSPWQ"};
    if (sectorSetting() != QStringLiteral("CC") || !sprintQualification.contains(context().session.race.category))
        return;
    PopupMenu* m = cbo_event();
    // Looks for the row by its tag, as its position depends on the loaded list. If there is no
    // "SQ" row, the selection is left alone.
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->rowTag(i).toString() == QStringLiteral("SQ")) {
            m->setSelectedRowIndex(i);
            return;
        }
}

void EventDataPage::Reset_Event()
{
    // Clears the competition and the technical delegate. The fields of the chief of timing and of
    // the timekeeper are not touched, so they carry over to the next discipline. An error ends the
    // clearing at that point and is reported.
    try {
        txt_location()->setText(QString());
        txt_racecodex()->setText(QString());
        // Resets the session's time together with the visible date.
        setDateField(QDateTime::currentDateTime());
        txt_nation()->setText(QString());
        txt_NATracecodex()->setText(QString());
        // The category comes before the event, because its handler can reload the events and
        // select the held competition again. Selecting row 0 of the events afterwards takes that
        // choice back.
        selectFirstRow(cbo_category());
        selectFirstRow(cbo_event());
        selectFirstRow(cbo_gender());
        // Back to the current season, so txt_season_TextChanged() has no reason to ask.
        txt_season()->setText(MainWindowSupport::currentSeason());
        txt_eventname()->setText(QString());
        txt_tdnumber()->setText(QString());
        txt_tdlastname()->setText(QString());
        txt_tdfirstname()->setText(QString());
        txt_tdnation()->setText(QString());
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Reset_Event"));
    }
}

void EventDataPage::Show_Raceinfo()
{
    try {
        // Above 0 leaves out both the prompt in row 0 and a pop-up without selection.
        const bool category = cbo_category()->selectedRowIndex() > 0;
        const bool event = cbo_event()->selectedRowIndex() > 0;
        const bool gender = cbo_gender()->selectedRowIndex() > 0;
        const bool codex = !txt_racecodex()->text().trimmed().isEmpty();
        // Each part brings its own leading space, except the category. With the gender "Women" and
        // the codex 57 alone, the line reads " Women for codex 0057"; with nothing chosen it is
        // empty, which clears the label.
        QString line;
        if (category)
            line += cbo_category()->selectedRowText();
        if (event)
            line += QStringLiteral(" ") + cbo_event()->selectedRowText();
        if (gender)
            line += QStringLiteral(" ") + cbo_gender()->selectedRowText();
        if (codex)
            line += QStringLiteral(" for codex ")
                + MainWindowSupport::zeroPadded4(MainWindowSupport::leadingInt(txt_racecodex()->text()));
        w_.lbl_forcodex()->setText(line);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Show_Raceinfo"));
    }
}

void EventDataPage::Show_Calendar()
{
    try {
        // The calendar opens right under the date field. QRect::bottom() is the last row inside
        // the rectangle, hence the + 1: a top of 108 and a height of 22 give a bottom of 129, so
        // the calendar starts at 130. The point is then mapped to the screen from the window's
        // content.
        const QRect field = registry().entry(QStringLiteral("txt_date")).windowRect;
        const QPoint topLeft = w_.content()->mapToGlobal(QPoint(field.left(), field.bottom() + 1));
        // The lambda receives the picked day, writes it in the same form as setDateField() and
        // moves on to the codex. The returned date and time is handed to the window below, which
        // supplies it again as calendarDate() for the next opening.
        const QDateTime held = w_.dialogs().calendar(w_.windowWidget(), topLeft, w_.calendarDate(), [this](const QDate& day) {
            txt_date()->setText(QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()));
            txt_racecodex()->setFocus(Qt::OtherFocusReason);
        });
        w_.setCalendarDate(held);
    } catch (const std::exception& e) {
        context().errors.report(e, QStringLiteral("win_mainwindow.Show_Calendar"));
    }
}

// ---- controls ----

FORM_PAGE_ACCESSOR(EventDataPage, GroupBox, grp_event)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_codex)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_location)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_eventname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_event)
FORM_PAGE_ACCESSOR(EventDataPage, PopupMenu, cbo_event)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_race_date)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_date)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_racecodex)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_location)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_eventname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_gender)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_nation)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_nation)
FORM_PAGE_ACCESSOR(EventDataPage, BevelButton, btn_calendar)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_season)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_season)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_category)
FORM_PAGE_ACCESSOR(EventDataPage, PopupMenu, cbo_category)
FORM_PAGE_ACCESSOR(EventDataPage, PopupMenu, cbo_gender)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_NATcodex)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_optional)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_NATracecodex)
FORM_PAGE_ACCESSOR(EventDataPage, PopupMenu, cbo_discipline)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_sector)
FORM_PAGE_ACCESSOR(EventDataPage, PushButton, btn_getcompetitiondata)
FORM_PAGE_ACCESSOR(EventDataPage, GroupBox, grp_technicaldelegate)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_tdnation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_tdnation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_tdfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_tdlastname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_tdnumber)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_tdnumber)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_tdlastname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_tdfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, GroupBox, grp_chiefoftiming)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_cotemail)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_cotphonenbr)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_cotnation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_cotnation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_cotfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_cotlastname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_cotemail)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_cotphonenbr)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_cotfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_cotlastname)
FORM_PAGE_ACCESSOR(EventDataPage, GroupBox, grp_timekeeper)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeepernation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeeperemail)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeeperphonenbr)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeepernation)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeeperfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeeperlastname)
FORM_PAGE_ACCESSOR(EventDataPage, Label, lbl_timekeepercompany)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeepercompany)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeeperlastname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeeperfirstname)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeeperphonenbr)
FORM_PAGE_ACCESSOR(EventDataPage, TextField, txt_timekeeperemail)
