/*
 * Runs the modal settings dialog: it builds the controls that five pages describe, fills them from
 * ClassSettings and writes them back on request. The constructor creates the controls in a fixed
 * order, lets the pages bind them, fills the static lists and then loads the stored values. While
 * open_ is not 0, handlers run but the focus does not move. The collector registered with the
 * settings store reads the live controls, so it is withdrawn before the window goes away. Save,
 * Cancel, Escape and a window close all end in finish(), which stops the downloads and closes the
 * dialog once.
 */
#include "settingswindow/win_settings.h"

#include "settingswindow/SettingsPickers.h"
#include "settingswindow/SettingsRows.h"
#include "settingswindow/SettingsWindowHost.h"
#include "settingswindow/TabPanel.h"
#include "settingswindow/pages/EmailSettingsPage.h"
#include "settingswindow/pages/GeneralSettingsPage.h"
#include "settingswindow/pages/SupportDevicesSettingsPage.h"
#include "settingswindow/pages/TimekeeperSettingsPage.h"
#include "settingswindow/pages/TimingDevicesSettingsPage.h"

#include "data/ClassDatabaseOperation.h"
#include "report/RuleData.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

using namespace SettingsRows;

namespace {
// Turns the window's opening state on and, on every way out, off again with the tab map built.
struct OpeningScope {
    explicit OpeningScope(std::function<void()> done) : done_(std::move(done)) {}
    // A destructor is noexcept by default, so an exception leaving done_ would end the program;
    // the function given here must not throw.
    ~OpeningScope() { done_(); }
    std::function<void()> done_;
};
}

// The pages receive a reference to a window that is still being built, so their constructors must
// not use its controls. The steps below depend on each other: controls have to exist before
// controlsOpening() fills the lists, and the lists before Event_Opening() selects stored rows in
// them.
win_settings::win_settings(SettingsWindowHost& host, SettingsWindowServices services, QWidget* parent)
    : QDialog(parent)
    , host_(host)
    , services_(services)
    , pickers_(std::make_unique<Pickers>(*this))
    , general_(std::make_unique<GeneralSettingsPage>(*this))
    , timekeeper_(std::make_unique<TimekeeperSettingsPage>(*this))
    , timingDevices_(std::make_unique<TimingDevicesSettingsPage>(*this))
    , supportDevices_(std::make_unique<SupportDevicesSettingsPage>(*this))
    , email_(std::make_unique<EmailSettingsPage>(*this))
{
    try {
        Layout();
        CreateControls();
        if (services_.settings)
            services_.settings->setSettingsWindowCollector([this] { collectSettings(); });
        controlsOpening();
        Event_Opening();
    } catch (...) {
        // C++ runs no destructor for an object whose constructor throws, so the collector, which
        // holds this, has to be withdrawn here or the store would keep a dangling pointer.
        if (services_.settings)
            services_.settings->setSettingsWindowCollector(nullptr);
        throw;
    }
}

win_settings::~win_settings()
{
    // Downloads stop first, while the controls and workers still exist. The collector and the open
    // flag are also cleared here because a window can be deleted without passing through finish().
    stopDownloads();
    if (services_.settings)
        services_.settings->setSettingsWindowCollector(nullptr);
    win_settings_open_ = 0;
}

void win_settings::Layout()
{
    setObjectName(QStringLiteral("win_settings"));
    setWindowTitle(QStringLiteral("Settings"));
    // A title bar the user can move the window by, and no close, minimise or zoom button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Set before the opening, which uses width() and height() to centre the window.
    setFixedSize(kWidth, kHeight);
}

// The sequence in which CreateControls() builds the window. A control that a page describes but
// this list lacks is not created, and a name here that neither a page nor a special case there
// knows is skipped without a message. lbl_updatetimingdevices has to come before lbl_deviceupdate,
// whose spec refers to it. The list is built on the first call and shared afterwards.
const QStringList& win_settings::creationOrder()
{
    static const QStringList order = {
        // step 0
        "btn_cancel", "btn_save", "thread_updatetimingdevices", "timer_updatetimingdevices",
        "thread_updatesportparameter", "timer_updatesportparameter", "tab_settings", "lbl_updatetimingdevices",
        "lbl_deviceupdate", "lbl_timekeepercompany", "txt_pref_timekeepercompany", "lbl_timekeeperlastname",
        "txt_pref_timekeeperlastname", "lbl_timekeeperfirstname", "txt_pref_timekeeperfirstname",
        "lbl_timekeepernation", "txt_pref_timekeepernation", "lbl_timekeeperphonenbr",
        "txt_pref_timekeeperphonenbr", "lbl_timekeeperemail", "txt_pref_timekeeperemail", "lbl_pref_model",
        "lbl_pref_brand", "lbl_pref_timerA", "lbl_pref_con_systemA", "cbo_pref_connectionA",
        "cbo_pref_connectionB", "txt_pref_timerB_serial", "cbo_pref_connectionVoice",
        "txt_pref_timerB_homologation",
        // step 1
        "txt_pref_timerA_homologation", "lbl_pref_homologation", "txt_pref_timerA_serial",
        "lbl_pref_serialnumber", "lbl_pref_explanation", "lbl_pref_explanation1", "btn_clearlog",
        "btn_showlogfile", "chk_logfile", "chk_showpdf", "chk_showemailguideline", "lbl_pref_con_systemB",
        "lbl_pref_timerB", "cbo_pref_timerB_brand", "cbo_pref_timerA_brand", "cbo_pref_timerB_model",
        "cbo_pref_timerA_model", "btn_updatedevices", "can_pref_timerA", "can_pref_timerB",
        "lbl_pref_timerB_warning", "lbl_pref_timerA_warning", "lbl_pref_connection", "Separator1",
        "chk_autoupdate", "chk_emailsettings", "grp_emailsettings", "lbl_sendfrom", "txt_emailsender",
        "lbl_emailuser",
        // step 2
        "txt_emailuser", "lbl_emailpassword", "txt_emailpassword", "chk_emailauthentification", "lbl_smtpport",
        "txt_smtpserver", "lbl_smtpserver", "cbo_smtpport", "cbo_connectionsecurity", "lbl_connectionsecurity",
        "lbl_CC", "txt_cc", "chk_emailsend", "lbl_emailexplanation", "lbl_cchelp", "cbo_connectionmode",
        "lbl_connectionmode", "cbo_discipline", "lbl_sector", "lbl_updatesportparameter", "Separator2",
        "btn_updatesportparameter", "Separator3", "cbo_pref_timerAstart_brand", "cbo_pref_timerAstart_model",
        "txt_pref_timerAstart_serial", "txt_pref_timerAstart_homologation", "lbl_pref_timerAstart",
        "cbo_pref_timerBstart_brand", "cbo_pref_timerBstart_model",
        // step 3
        "txt_pref_timerBstart_serial", "txt_pref_timerBstart_homologation", "lbl_pref_timerBstart",
        "can_pref_timerAstart", "can_pref_timerBstart", "lbl_pref_timerAstart_warning",
        "lbl_pref_timerBstart_warning", "txt_defaultxmlpath", "btn_defaultxmlpath", "lbl_file_weatherdata",
        "Separator4", "lbl_defaultxmlpathinfo", "chk_shownotification", "chk_logdebug", "Separator5",
        "can_pref_startdevice1", "cbo_pref_startdevice_brand1", "cbo_pref_startdevice_model1",
        "lbl_pref_startgate1", "txt_pref_startdevice_homologation1", "txt_pref_startdevice_serial1",
        "lbl_pref_startdevice_warning1", "lbl_pref_explanation2", "cbo_pref_videofinish_frequency",
        "cbo_pref_videostart_frequency", "cbo_pref_videofinish_resolution", "cbo_pref_videostart_resolution",
        "lbl_pref_videostart", "cbo_pref_videostart_model", "cbo_pref_videostart_brand",
        // step 4
        "cbo_pref_heatstartgates_model", "cbo_pref_heatstartgates_brand", "cbo_pref_transponder_model",
        "cbo_pref_transponder_brand", "lbl_specification", "lbl_pref_heatstartgate", "lbl_pref_transponder",
        "lbl_model1", "lbl_brand1", "txt_pref_software_version", "lbl_pref_version", "lbl_pref_brand1",
        "lbl_pref_software", "cbo_pref_software_brand", "txt_pref_startdevice_serial2",
        "txt_pref_startdevice_homologation2", "lbl_pref_startgate2", "cbo_pref_startdevice_model2",
        "cbo_pref_startdevice_brand2", "can_pref_startdevice2", "lbl_pref_startdevice_warning2",
        "cbo_pref_startclock_brand", "cbo_pref_startclock_model", "lbl_pref_startclock",
        "txt_pref_startclock_serial", "txt_pref_startclock_homologation", "can_pref_startclock",
        "lbl_pref_startclock_warning", "lbl_pref_finishcellsA1", "txt_pref_finishcellsB_homologation1",
        // step 5
        "txt_pref_finishcellsB_serial1", "txt_pref_finishcellsA_serial1", "txt_pref_finishcellsA_homologation1",
        "lbl_pref_finishcellsB1", "cbo_pref_finishcellsA_brand1", "cbo_pref_finishcellsB_brand1",
        "cbo_pref_finishcellsB_model1", "cbo_pref_finishcellsA_model1", "can_pref_finishcellsA1",
        "can_pref_finishcellsB1", "lbl_pref_finishcellsB_warning1", "lbl_pref_finishcellsA_warning1",
        "lbl_pref_finishcellsA2", "cbo_pref_finishcellsA_brand2", "cbo_pref_finishcellsA_model2",
        "txt_pref_finishcellsA_serial2", "txt_pref_finishcellsA_homologation2", "cbo_pref_finishcellsB_brand2",
        "cbo_pref_finishcellsB_model2", "txt_pref_finishcellsB_serial2", "txt_pref_finishcellsB_homologation2",
        "lbl_pref_finishcellsB2", "can_pref_finishcellsA2", "can_pref_finishcellsB2",
        "lbl_pref_finishcellsA_warning2", "lbl_pref_finishcellsB_warning2", "cbo_pref_photofinishA_brand",
        "cbo_pref_photofinishA_model", "cbo_pref_photofinishB_brand", "cbo_pref_photofinishB_model",
        // step 6
        "lbl_pref_photopfinishA", "lbl_pref_photopfinishB", "can_pref_photofinishA",
        "txt_pref_photofinishA_homologation", "txt_pref_photofinishA_serial", "lbl_pref_photofinishA_warning",
        "can_pref_photofinishB", "txt_pref_photofinishB_homologation", "txt_pref_photofinishB_serial",
        "lbl_pref_photofinishB_warning", "cbo_pref_videofinish_brand", "cbo_pref_videofinish_model",
        "lbl_pref_videofinish", "lbl_pref_transponder_specification", "lbl_pref_heatstartgates_specification",
        "lbl_pref_transponder_decoder", "cbo_pref_transponder_decoder_brand",
        "cbo_pref_transponder_decoder_model", "lbl_pref_transponder_decoder_specification", "Separator6",
        "lbl_pref_con_systemB1",
    };
    return order;
}

void win_settings::CreateControls()
{
    // Merges the specs of all pages under their control names. Names must be unique across pages,
    // since inserting a hash replaces an entry with the same key by the later page's.
    QHash<QString, ControlSpec> rows;
    for (const SettingsPage* page : pages())
        rows.insert(page->controls());

    for (const QString& name : creationOrder()) {
        if (name == QLatin1String("btn_cancel") || name == QLatin1String("btn_save")) {
            // Save stands to the right of Cancel, at 716 against 624, but has the lower tab index,
            // 900 against 901, so it is reached first.
            const bool save = name == QLatin1String("btn_save");
            auto* b = static_cast<PushButton*>(ControlFactory::create(
                registry_, this,
                ::control(name, ControlKind::PushButton, QString(), save ? 716 : 624, 539, 80, 20)
                    .tab(save ? 900 : 901)
                    .text(save ? "&Save" : "&Cancel")));
            // Return presses no button of this window.
            b->setAutoDefault(false);
            b->setDefault(false);
        } else if (name.startsWith(QLatin1String("thread_"))) {
            // Worker threads and timers are no widgets but are registered under their names too,
            // so control<T>() finds them. Any thread name other than the first would land in
            // sportWorker_.
            auto* t = new WorkerThread(this);
            t->setObjectName(name);
            registry_.addMember(name, t);
            (name == QLatin1String("thread_updatetimingdevices") ? devicesWorker_ : sportWorker_) = t;
        } else if (name.startsWith(QLatin1String("timer_"))) {
            auto* t = new QTimer(this);
            t->setObjectName(name);
            // The timers fire every 100 ms once started; creating them here does not start them.
            t->setInterval(100);
            registry_.addMember(name, t);
        } else if (name == QLatin1String("tab_settings")) {
            // The captions must keep the order of the page numbers used in the specs, where
            // Timekeeper is page 2 and Timing Devices page 3.
            auto* tabs = new TabPanel({"General", "Timekeeper", "Timing Devices",
                                       "Timing Support Devices / Software", "Email"},
                                      this);
            tabs->setObjectName(name);
            tabs->setGeometry(14, 20, 782, 510);
            tabs->setFocusPolicy(Qt::NoFocus);
            // The panel does not come from ControlFactory, so its registry entry is filled in by
            // hand; windowRect has to repeat the geometry set above.
            ControlRegistry::Entry e;
            e.kind = ControlKind::PagePanel;
            e.widget = true;
            e.windowRect = QRect(14, 20, 782, 510);
            registry_.add(name, tabs, e);
            tabs->setProperty("TabIndex", qint64(0));
        } else if (rows.contains(name)) {
            QWidget* w = ControlFactory::create(registry_, this, rows.value(name));
            // Push buttons inside a QDialog become automatic default buttons. Without this, Return
            // in a text field could press a page's button instead of moving to the next control.
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->setAutoDefault(false);
                b->setDefault(false);
            }
        }
    }
    // Binding waits until all controls exist, because the pages look them up by name and may
    // connect any of them.
    for (SettingsPage* page : pages())
        page->bind();
    connect(btn_save(), &QPushButton::clicked, this, [this] { btn_save_Pressed(); });
    connect(btn_cancel(), &QPushButton::clicked, this, [this] { btn_cancel_Pressed(); });
    connect(control<QPushButton>(QStringLiteral("btn_updatedevices")), &QPushButton::clicked, this,
            [this] { btn_updatedevices_Pressed(); });
    connect(btn_updatesportparameter(), &QPushButton::clicked, this, [this] { btn_updatesportparameter_Pressed(); });
    connect(control<QTimer>(QStringLiteral("timer_updatetimingdevices")), &QTimer::timeout, this,
            [this] { timer_updatetimingdevices_Action(); });
    connect(control<QTimer>(QStringLiteral("timer_updatesportparameter")), &QTimer::timeout, this,
            [this] { timer_updatesportparameter_Action(); });
}

// The controls' own opening handlers, before the window's.
void win_settings::controlsOpening()
{
    // The tab map is still empty at this point, so selections made while filling the lists cannot
    // move the focus.
    for (SettingsPage* page : pages())
        page->controlsOpening();
}

// Loads the stored values into the controls. An exception ends the loading at that point and is
// reported, so pages later in the sequence stay unfilled, but the window still opens.
void win_settings::Event_Opening()
{
    // Handlers that run from here on see the opening state 1; the brand menus, for example, then
    // take their model from the settings.
    open_ = 1;
    win_settings_open_ = 1;
    // However the opening ends, navigation works afterwards.
    OpeningScope done([this] {
        // Taken while open_ is still 1, after the pages have loaded. The map is a snapshot, so a
        // control registered later would not take part in the navigation.
        windowSettingsControls_ = registry_.tabControls();
        open_ = 0;
    });
    try {
        // Comes before the first ItemText() call, so that the sector and the pages' values are
        // read after the store has loaded its preferences.
        if (ClassSettings* settings = services_.settings)
            settings->LoadPrefs();
        const QRect main = host_.mainWindowFrame();
        if (!main.isEmpty()) {
            // Centres the dialog on the main window: for a frame starting at 100 and 1000 wide, an
            // 800 wide dialog gets 100 + 500 - 400 = 200 as its left edge. With an empty frame no
            // position is set.
            const int top = int(main.top() + main.height() / 2.0 - height() / 2.0);
            const int left = int(main.left() + main.width() / 2.0 - width() / 2.0);
            move(left, top);
        }
        // Kept before the pages open, so that Cancel can put it back if the sector changes while
        // the window is up.
        selected_sector_ = ClassSettings::ItemText(SettingsKey::sector);
        general_->open();
        timekeeper_->open();
        // One read of the brand list for both device pages.
        ClassDatabaseOperation* db = services_.database;
        // Without a database, or when the read fails, both device pages get false and leave their
        // brand menus unfilled while the rest still loads.
        const bool brands = db && db->SQLite_Set_TimingDeviceBrand();
        timingDevices_->openDevices(brands);
        supportDevices_->openDevices(brands);
        email_->open();
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.Opening"));
    }
}

// Moves on for character code 13, the carriage return, or 3. Only the first character counts, and
// an empty key does nothing.
void win_settings::EnterToTab(const QString& key, QWidget* control)
{
    if (!key.isEmpty() && (key.at(0).unicode() == 13 || key.at(0).unicode() == 3))
        TabToNextControl(control);
}

// Walks the map upwards from the control's own TabIndex to the next usable control. With indexes
// 202, 204 and 206 and the control at 204 hidden, leaving 202 leads to 206. There is no wrap to
// the beginning: after the last usable control the focus stays where it is.
void win_settings::TabToNextControl(QWidget* control)
{
    if (windowSettingsControls_.isEmpty() || open_ != 0 || !control)
        return;
    const qint64 index = control->property("TabIndex").toLongLong();
    auto it = windowSettingsControls_.find(index);
    // The entry must be this very control. If the index belongs to another one, or is not in the
    // map, nothing moves rather than continuing from a wrong place.
    if (it == windowSettingsControls_.end() || it.value() != control)
        return;
    for (++it; it != windowSettingsControls_.end(); ++it) {
        QWidget* w = it.value();
        // isHidden() looks at the widget's own state, not at whether a parent is hidden.
        if (!w->isHidden() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Assigns the control's keyDown hook, so any handler set before is replaced and one set later
// would remove the Return navigation.
void win_settings::bindKeyDown(QWidget* control)
{
    Hooks::of(control).keyDown = [this, control](const QString& key) {
        EnterToTab(key, control);
        return false;
    };
}

// Puts a field back to black on white, so that colours given to it as a mark last only until the
// text is next edited.
void win_settings::resetFieldColours(QWidget* field)
{
    ControlFactory::setBackColour(field, kWhite);
    ControlFactory::setTextColour(field, kBlack);
    field->update();
}

QStringList win_settings::emailProblems() const
{
    return email_->emailProblems();
}

void win_settings::btn_clearlog_Pressed()
{
    general_->btn_clearlog_Pressed();
}

void win_settings::btn_showlogfile_Pressed()
{
    general_->btn_showlogfile_Pressed();
}

void win_settings::btn_defaultxmlpath_Pressed()
{
    general_->btn_defaultxmlpath_Pressed();
}

void win_settings::EnableDisableControls(const QString& sector)
{
    timingDevices_->EnableDisableControls(sector);
}

PickerContext& win_settings::pickers() const
{
    return *pickers_;
}

// Sets the order in which the pages are merged, bound and prepared. The pointers stay owned by the
// window. A new page also needs its own call in Event_Opening(), which opens the pages one by one
// and does not use this list.
QList<SettingsPage*> win_settings::pages() const
{
    return {general_.get(), timekeeper_.get(), timingDevices_.get(), supportDevices_.get(), email_.get()};
}

// Checks the email entries first; with problems it shows them and returns, so nothing is stored
// and the window stays open. An exception later on also leaves the window open, since finish()
// comes last, but settings written before it are not taken back.
void win_settings::btn_save_Pressed()
{
    try {
        const QStringList problems = emailProblems();
        if (!problems.isEmpty()) {
            host_.message(this, QStringLiteral("Check following items for email settings:\n\n") + problems.join(u'\n')
                                    + QLatin1Char('\n'));
            return;
        }
        ClassSettings* settings = services_.settings;
        if (!settings)
            throw RuntimeException(QStringLiteral("no settings store"), 0, "NilObjectException");
        // Has to run while the controls exist, because the collector given to the store reads
        // them. The log and the main window are refreshed only afterwards, so that they work with
        // the new values.
        settings->SavePrefs(1);
        if (ClassLog* log = services_.log)
            log->LoadSettings();
        host_.Set_NavigationButton(host_.mainWindowPage());
        host_.Set_DisciplineParameter();
        finish(QDialog::Accepted);
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.btn_save.Pressed"));
    }
}

// Puts back the sector remembered at opening, the one setting this method restores, before the
// dialog ends.
void win_settings::btn_cancel_Pressed()
{
    ClassSettings::SetItem(SettingsKey::sector, selected_sector_);
    finish(QDialog::Rejected);
}

// The way out shared by Save and Cancel. closing_ is set before done(), so that a reject() or
// close event that follows is not taken for another Cancel, which would call this method again.
void win_settings::finish(int result)
{
    stopDownloads();
    closing_ = true;
    win_settings_open_ = 0;
    done(result);
}

// QDialog calls this for Escape. It does not go on to the base method, because finish() ends the
// dialog itself through done().
void win_settings::reject()
{
    // Escape: as Cancel.
    if (!closing_)
        btn_cancel_Pressed();
}

void win_settings::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        QDialog::closeEvent(e);
        return;
    }
    // A window-manager close: as Cancel.
    e->ignore();
    // The event is ignored first and the dialog then ends through finish(), so every way of
    // closing restores the sector and stops the downloads.
    btn_cancel_Pressed();
}

// Empties the listed controls only; it writes no settings itself. An exception in one group ends
// the clearing there and is reported.
void win_settings::ClearFormDataOnPage()
{
    auto clearRow = [this](std::initializer_list<const char*> popups, std::initializer_list<const char*> fields) {
        // Menus go first, brand before model, and text fields last. Selecting row 0 can run the
        // handlers bound to the menus, which pass the serial and homologation fields to the
        // pickers, so clearing the texts afterwards makes sure that they end up empty.
        for (const char* p : popups) {
            auto* m = control<PopupMenu>(QString::fromLatin1(p));
            // A menu that was never filled, such as a brand menu after a failed read, has no row 0
            // to select.
            if (m->rowCount() > 0)
                m->setSelectedRowIndex(0);
        }
        for (const char* f : fields)
            control<TextField>(QString::fromLatin1(f))->setText(QString());
    };
    try {
        clearRow({}, {"txt_pref_timekeepercompany", "txt_pref_timekeeperlastname", "txt_pref_timekeeperfirstname",
                      "txt_pref_timekeepernation", "txt_pref_timekeeperphonenbr", "txt_pref_timekeeperemail"});
        clearRow({"cbo_pref_timerA_brand", "cbo_pref_timerA_model"},
                 {"txt_pref_timerA_serial", "txt_pref_timerA_homologation"});
        clearRow({"cbo_pref_timerB_brand", "cbo_pref_timerB_model"},
                 {"txt_pref_timerB_serial", "txt_pref_timerB_homologation"});
        clearRow({"cbo_pref_startdevice_brand1", "cbo_pref_startdevice_brand2", "cbo_pref_startdevice_model1",
                  "cbo_pref_startdevice_model2"},
                 {"txt_pref_startdevice_serial1", "txt_pref_startdevice_serial2", "txt_pref_startdevice_homologation1",
                  "txt_pref_startdevice_homologation2"});
        clearRow({"cbo_pref_finishcellsA_brand1", "cbo_pref_finishcellsA_model1"},
                 {"txt_pref_finishcellsA_serial1", "txt_pref_finishcellsA_homologation1"});
        clearRow({"cbo_pref_finishcellsB_brand1", "cbo_pref_finishcellsB_model1"},
                 {"txt_pref_finishcellsB_serial1", "txt_pref_finishcellsB_homologation1"});
        clearRow({"cbo_pref_finishcellsA_brand2", "cbo_pref_finishcellsA_model2"},
                 {"txt_pref_finishcellsA_serial2", "txt_pref_finishcellsA_homologation2"});
        clearRow({"cbo_pref_finishcellsB_brand2", "cbo_pref_finishcellsB_model2"},
                 {"txt_pref_finishcellsB_serial2", "txt_pref_finishcellsB_homologation2"});
        clearRow({"cbo_pref_software_brand"}, {"txt_pref_software_version"});
        clearRow({"cbo_pref_connectionA", "cbo_pref_connectionB", "cbo_pref_connectionVoice"}, {});
    } catch (const std::exception& e) {
        services_.errors.report(e, QStringLiteral("win_settings.ClearFormDataOnPage"));
    }
}

// Copies the controls into ClassSettings; the settings store calls it through the collector set in
// the constructor. Some later steps read back values written above them, so the order of the lines
// matters.
void win_settings::collectSettings()
{
    auto text = [](TextField* f) { return f->text().trimmed(); };
    // Check boxes are stored as the integers 1 and 0, the form in which they are compared further
    // down.
    auto flag = [](QCheckBox* b) { return qint64(b->isChecked() ? 1 : 0); };
    // Timekeeper
    ClassSettings::SetItem(SettingsKey::timekeepercompany, text(txt_pref_timekeepercompany()));
    ClassSettings::SetItem(SettingsKey::timekeeperlastname, text(txt_pref_timekeeperlastname()));
    ClassSettings::SetItem(SettingsKey::timekeeperfirstname, text(txt_pref_timekeeperfirstname()));
    ClassSettings::SetItem(SettingsKey::timekeepernation, text(txt_pref_timekeepernation()));
    ClassSettings::SetItem(SettingsKey::timekeeperphonenbr, text(txt_pref_timekeeperphonenbr()));
    ClassSettings::SetItem(SettingsKey::timekeeperemail, text(txt_pref_timekeeperemail()));
    // The device pages write their own rows, but the connections wait until both are done.
    timingDevices_->collectDevices();
    supportDevices_->collectDevices();
    timingDevices_->collectConnections();
    // General and Email
    ClassSettings::SetItem(SettingsKey::writelogfile, flag(chk_logfile()));
    ClassSettings::SetItem(SettingsKey::logdebug, flag(chk_logdebug()));
    ClassSettings::SetItem(SettingsKey::showpdf, flag(chk_showpdf()));
    ClassSettings::SetItem(SettingsKey::showemailguideline, flag(chk_showemailguideline()));
    ClassSettings::SetItem(SettingsKey::autoupdate, flag(chk_autoupdate()));
    ClassSettings::SetItem(SettingsKey::emailsettings, flag(chk_emailsettings()));
    ClassSettings::SetItem(SettingsKey::emailsmtpserver, text(txt_smtpserver()));
    ClassSettings::SetItem(SettingsKey::emailsmtpport, cbo_smtpport()->currentText().trimmed());
    ClassSettings::SetItem(SettingsKey::emailautentification, flag(chk_emailauthentification()));
    ClassSettings::SetItem(SettingsKey::emailadress, text(txt_emailsender()));
    ClassSettings::SetItem(SettingsKey::emailuser, text(txt_emailuser()));
    ClassSettings::SetItem(SettingsKey::emailpassword, text(txt_emailpassword()));
    // These two store row indexes, unlike the port, which is stored as text. Changing the order of
    // the menu rows would change what saved values mean.
    ClassSettings::SetItem(SettingsKey::emailconnectionsecurity, qint64(cbo_connectionsecurity()->selectedRowIndex()));
    ClassSettings::SetItem(SettingsKey::emailconnectiontype, qint64(cbo_connectionmode()->selectedRowIndex()));
    ClassSettings::SetItem(SettingsKey::emailcc, txt_cc()->text());
    // Turns the placeholder shown by openDevices() back into an empty setting, so that it is not
    // saved as if it were a date.
    const QString updated = control<Label>(QStringLiteral("lbl_deviceupdate"))->text();
    ClassSettings::SetItem(SettingsKey::lastdeviceupdate,
                           updated == QLatin1String("never updated") ? QString() : updated);
    ClassSettings::SetItem(SettingsKey::defaultxmlpath, text(txt_defaultxmlpath()));
    // The three states are mapped by hand to 1 for checked, 2 for partially checked and 0 for
    // unchecked. Qt numbers the first two the other way round, so storing the enum value directly
    // would swap them.
    const Qt::CheckState send = chk_emailsend()->checkState();
    ClassSettings::SetItem(SettingsKey::emailsend, qint64(send == Qt::Checked ? 1 : send == Qt::PartiallyChecked ? 2 : 0));
    // Only on page 4 of the main window does the button caption follow the settings. Both values,
    // just written above, must be exactly 1: a partially checked box stores 2 and so gives "Save
    // XML".
    if (host_.mainWindowPage() == 4) {
        const bool both = ClassSettings::ItemInt(SettingsKey::emailsend, 0) == 1
                          && ClassSettings::ItemInt(SettingsKey::emailsettings, 0) == 1;
        host_.setContinueCaption(both ? QStringLiteral("Save XML and Email") : QStringLiteral("Save XML"));
    }
    // The row's tag is stored, not its visible text. The sector "0" gets the plain title without a
    // table lookup, and any other sector adds its entry from RuleData.
    ClassSettings::SetItem(SettingsKey::sector, cbo_discipline()->selectedRowTag().toString());
    const QString sector = ClassSettings::ItemText(SettingsKey::sector);
    host_.setReportTitle(sector == QLatin1String("0")
                             ? QStringLiteral("Racesheet")
                             : QStringLiteral("Racesheet ") + RuleData::sectors_racesheett().at(sector));
    ClassSettings::SetItem(SettingsKey::shownotification, flag(chk_shownotification()));
}

// ---- accessors ----
#define SETTINGS_ACCESSOR(Type, name) \
    Type* win_settings::name() const { return registry_.get<Type>(QStringLiteral(#name)); }
// Forwards to the page's accessor of the same name, so the control is still looked up in one
// place. The macro above instead turns the method name into the registry name, which is why the
// two must be spelt alike.
#define PAGE_ACCESSOR(page, Type, name) \
    Type* win_settings::name() const { return page->name(); }
SETTINGS_ACCESSOR(PushButton, btn_cancel)
SETTINGS_ACCESSOR(PushButton, btn_save)
SETTINGS_ACCESSOR(TabPanel, tab_settings)
PAGE_ACCESSOR(general_, PopupMenu, cbo_discipline)
PAGE_ACCESSOR(general_, PushButton, btn_updatesportparameter)
PAGE_ACCESSOR(general_, CheckBox, chk_showpdf)
PAGE_ACCESSOR(general_, CheckBox, chk_showemailguideline)
PAGE_ACCESSOR(general_, CheckBox, chk_logfile)
PAGE_ACCESSOR(general_, PushButton, btn_showlogfile)
PAGE_ACCESSOR(general_, PushButton, btn_clearlog)
PAGE_ACCESSOR(general_, CheckBox, chk_logdebug)
PAGE_ACCESSOR(general_, CheckBox, chk_shownotification)
PAGE_ACCESSOR(general_, TextField, txt_defaultxmlpath)
PAGE_ACCESSOR(general_, PushButton, btn_defaultxmlpath)
PAGE_ACCESSOR(general_, CheckBox, chk_autoupdate)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeepercompany)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeeperlastname)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeeperfirstname)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeepernation)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeeperphonenbr)
PAGE_ACCESSOR(timekeeper_, TextField, txt_pref_timekeeperemail)
PAGE_ACCESSOR(email_, CheckBox, chk_emailsettings)
PAGE_ACCESSOR(email_, GroupBox, grp_emailsettings)
PAGE_ACCESSOR(email_, TextField, txt_emailsender)
PAGE_ACCESSOR(email_, TextField, txt_smtpserver)
PAGE_ACCESSOR(email_, PopupMenu, cbo_smtpport)
PAGE_ACCESSOR(email_, PopupMenu, cbo_connectionsecurity)
PAGE_ACCESSOR(email_, PopupMenu, cbo_connectionmode)
PAGE_ACCESSOR(email_, CheckBox, chk_emailauthentification)
PAGE_ACCESSOR(email_, TextField, txt_emailuser)
PAGE_ACCESSOR(email_, TextField, txt_emailpassword)
PAGE_ACCESSOR(email_, TextField, txt_cc)
PAGE_ACCESSOR(email_, CheckBox, chk_emailsend)
#undef SETTINGS_ACCESSOR
#undef PAGE_ACCESSOR
