#pragma once
// The main window: the frame (header, page panel, navigation buttons), the wizard shell, opening
// and closing, and the workers. The five form pages are classes of their own (pages/), each with
// its control table, accessors, bindings and handlers; the window creates them and reaches them
// through eventData() ... closing(). Every control is registered by its name in one registry.
// The frame and the first page are built with the window; pages 2 to 5 right after the window is
// first painted, or earlier on the first look-up that needs them (ensurePagesBuilt()).
#include "mainwindow/MainWindowContext.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"
#include "services/OrderedMap.h"
#include "widgets/ControlFactory.h"

#include <QDateTime>

#include <functional>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <atomic>
#include <memory>
#include <mutex>

class BevelButton;
class Canvas;
class ClosingPage;
class EventDataPage;
class FormView;
class FormPage;
class SupportSystemsPage;
class TimingDevicesPage;
class TimingPage;
class win_Calendar;
class TextField;
class Label;
class PagePanel;
class PopupMenu;
class PushButton;
class QPainter;
class QTimer;
class WorkerThread;
class XmlLoadTarget;

class win_mainwindow : public QMainWindow, public PageWindow {
public:
    // Builds the window (Layout, CreateControls) and runs the controls' opening handlers.
    // context: the session and service objects it works with; services: what the window reaches
    // outside its controls; empty slots get the defaults.
    explicit win_mainwindow(const MainWindowContext& context, MainWindowServices services = {},
                            QWidget* parent = nullptr);
    ~win_mainwindow() override;

    MainWindowDialogs& dialogs() const override { return *services_.dialogs; }
    MainWindowMenu& menu() const { return *services_.menu; }
    const MainWindowServices& services() const override { return services_; }
    const MainWindowContext& context() const override { return context_; }
    // Every control of the window: the later pages are built first.
    const ControlRegistry& registry() const override;
    FormView& form() const;
    // Builds pages 2 to 5 (controls, bindings, tab order, opening handlers) unless they are
    // built; called by every path that reads their controls, so none sees a missing control.
    void ensurePagesBuilt();
    // The registry holding the named control: the later pages are built first when it is not
    // among the controls built so far.
    const ControlRegistry& registryWith(const QString& name) const override;
    QWidget* content() const override { return content_; }
    QWidget* windowWidget() override { return this; }

    // ---- the form pages ----
    EventDataPage& eventData() const { return *eventData_; }
    TimingDevicesPage& timingDevices() const override { return *timingDevices_; }
    SupportSystemsPage& supportSystems() const { return *supportSystems_; }
    TimingPage& timing() const { return *timing_; }
    ClosingPage& closing() const override { return *closing_; }

    // ---- window life cycle ----
    void Opening();
    bool CancelClosing(bool appQuitting);
    void Closing();
    bool MouseDown(int x, int y);
    void Moved() {}
    bool Check_UpdateInterval(const QString& lastUpdate);
    void Wait(qint64 milliseconds);

    // ---- navigation and locking ----
    void Set_NavigationButton(qint64 page);
    void Close_InfoWindow() override;
    void Disable_Controls();
    void Enable_Controls();

    // ---- discipline set-up, competition data, other windows ----
    // The title, the Save XML item and the category and event lists follow the settings' sector.
    void Set_DisciplineParameter() override;
    // Starts the competition-data request for the season and codex of the event-data page.
    void Get_RaceData() override;
    void Show_Update();
    void Show_Warning_Other_Device(PopupMenu* device, PopupMenu* brand, const QString& companyid) override;
    void Show_Warning_Other_TimingCompany(PopupMenu* brand) override;
    void Show_Warning_Other_ResultCompany(PopupMenu* software) override;

    // ---- field behaviour shared by every page ----
    void EnterToTab(const QString& key, QWidget* control) override;
    void TabToNextControl(QWidget* control) override;
    void Reset_Textfield_Colors(QWidget* field) override;
    void Reset_Textarea_Colors(QWidget* area) override;
    void Set_Textfield_Warning(QWidget* field) override;
    void Set_Textfield_Error(QWidget* field);
    // Every text field and text area of the window: normal colours; then one repaint.
    void Reset_all_Textfield_Backgorund_Colors();
    // A field's tooltip as plain text (field texts inside are never read as markup).
    static void setFieldTip(QWidget* field, const QString& text);
    static QString fieldTip(const QWidget* field);

    // ---- time entry (TimeEntry.cpp): masks, checks on leaving a field, synchronisation ----
    void Set_Validation_Mask_TOD(TextField* field) override;
    // length 7: net time without hours, 10 (more than 7): with hours. Never changes the text.
    void Set_Validation_Mask_Net(TextField* field, qint64 length) override;
    // Run 1's net and best masks with or without hours, from the run-1 times of day.
    void Update_Validationmask_Net(TextField* field) override;
    void Update_Validationmask_Net(const QString& fieldName);
    void Set_Background_TOD_Warning_HHMM(TextField* field);
    void Set_Background_TOD_Warning_HHMMSS(TextField* field);
    void Set_Background_TOD_Warning_HHMMSSZZ(TextField* field);
    void Set_Background_TOD_Warning_HHMMSSZZZ_zzz(TextField* field) override;
    void Set_Background_TOD_Warning_HHMMSSZZ_zzzz(TextField* field) override;
    void Set_Background_NET_Warning_HHMMSSZ(TextField* field);
    void Set_Background_NET_Warning_HHMMSSZZ(TextField* field) override;
    void Set_Background_SPEED_Warning_kKKMMm(TextField* field);
    // The six synchronisation fields checked together.
    void Set_Warning_SyncTimeChecks() override;
    // After a report is loaded: the synchronisation pass, then every time field of the runs in use.
    void Set_Warning_TimeChecks();
    // Page 4's closing configuration steps (hand timing, net-time note, speed headings, net
    // masks), then run 1's mask rule once more, so that net times with hours keep their mask.
    void configureTimingPage4();
    // The settings store's SavePrefs(mode); nothing without a settings object (tests, tools).
    void savePrefs(qint64 mode) override;

    // ---- provided by the page configuration, checks, outputs and form operations ----
    void EnableDisable_PageControls(qint64 page) override;
    void ShowHide_OptionMoveMenu(bool show, qint64 runs) override;
    bool Check_Data(const QString& kind);
    void SavePDF();
    // Moves the times, bib numbers and best time of run fromRun into run toRun ("1" to "3").
    void CopyTimes(const QString& fromRun, const QString& toRun);
    void ClearFormDataOnPage(qint64 page);
    // The "today" of a cleared page.
    void setClearingClock(std::function<QDateTime()> clock) { clearingClock = std::move(clock); }
    void Set_Background(qint64 kind, QWidget* canvas, QPainter& g, const QString& text);
    QPixmap Set_Button_Background(QWidget* button, qint64 state) override;
    QPixmap Set_DesktopButton_Background(QWidget* button, qint64 state);
    // The calendar's day buttons in the look of the appearance: plain faces (state 2).
    void StyleCalendarDays(win_Calendar& calendar);

    // ---- window state the pages reach ----
    qint64 openState() const override { return open; }
    qint64 setOpenState(qint64 state) override { return open.exchange(state); }
    const QList<qint64>& deviceCategories() const override { return devicecategory; }
    void setDeviceCategories(const QList<qint64>& codes) override { devicecategory = codes; }
    QDateTime calendarDate() const override { return d; }
    void setCalendarDate(const QDateTime& day) override { d = day; }
    bool listUpdatesRunning() const override { return sportparameterupdate != 0 || timingdeviceupdate != 0; }
    void markEventChanged() override { setEvent = true; }

    // ---- window state read by the application and tests ----
    std::atomic<qint64> open{0};
    std::atomic<qint64> init{0};
    std::atomic<qint64> loading{0};
    qint64 exitprog = 0;
    std::atomic<qint64> getcompetitiondata{0};
    QList<qint64> devicecategory;
    OrderedMap checkdataissues;
    const QMap<qint64, QWidget*>& tabOrderControls() const { return windowControls; }
    qint64 checkUpdateReports() const { return checkupdates; }
    qint64 sportParameterUpdate() const { return sportparameterupdate; }
    qint64 timingDeviceUpdate() const { return timingdeviceupdate; }
    qint64 loadDefault() const { return loaddefault; }
    QString requestedSeason() const { return getcompetitiondata_season; }
    QString requestedRaceCodex() const { return getcompetitiondata_racecodex; }
    bool sectorToSet() const { return setsector; }
    bool timerAWarningShown() const { return timerAwarning; }
    // The watchdogs' tick counts (the update check's and the competition-data request's).
    void setCheckUpdateTicks(qint64 ticks) { checkupdatecounter = ticks; }
    void setCompetitionDataTicks(qint64 ticks) { getcompetitiondata_counter = ticks; }

    // ---- frame controls and members (checked: a missing control or another kind throws) ----
    Canvas* can_display() const;
    Label* lbl_report() const;
    Canvas* can_ZEV() const;
    Label* lbl_forcodex() const override;
    Canvas* can_updateavailable() const;
    Label* lbl_updateavailable() const;
    WorkerThread* thread_checkupdate() const;
    QTimer* timer_checkupdates() const;
    Canvas* can_background() const;
    PushButton* btn_reset() const;
    BevelButton* btn_outputs() const;
    PushButton* btn_discard() const;
    PushButton* btn_back() const;
    PushButton* btn_wizard_continue_ok() const;
    Label* lbl_reportlanguageinfo() const;
    PagePanel* page_Racesheet() const override;
    WorkerThread* thread_getcompetitiondata() const;
    WorkerThread* thread_init() const;
    WorkerThread* thread_updatesportparameter() const;
    WorkerThread* thread_updatetimingdevices() const;
    QTimer* timer_getcompetitiondata() const;
    QTimer* timer_KeyDetection() const;
    Canvas* can_version() const;

    // Handlers of the frame that other code and tests call directly.
    void btn_wizard_continue_ok_Pressed();
    void btn_back_Pressed();
    void page_Racesheet_PanelChanged();
    void btn_outputs_MenuSelected(const QString& item);
    void btn_reset_Pressed();
    void btn_discard_Pressed();
    void thread_init_UserInterfaceUpdate(const QList<OrderedMap>& results);
    void thread_getcompetitiondata_UserInterfaceUpdate(const QList<OrderedMap>& results);
    void thread_checkupdate_UserInterfaceUpdate(const QList<OrderedMap>& results);
    // Run routines of the start-up chain (worker threads; they touch no control and reach the
    // other workers without the registry).
    void thread_checkupdate_Run(WorkerThread& worker);
    void thread_updatesportparameter_Run(WorkerThread& worker);
    void thread_updatetimingdevices_Run(WorkerThread& worker);
    void thread_init_Run(WorkerThread& worker);
    // Starts the initialisation worker once per opening (any thread); false when it was
    // started already or the window is closing.
    bool startInitialisation();
    // Asks every worker to stop and waits for it; later results are dropped and no worker
    // starts again. Called on closing.
    void stopWorkers();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class WindowLoadTarget; // the window's own adapter for the report loader

    void Layout();
    // The frame's controls and members, then the first page's table.
    void CreateControls();
    QList<ControlSpec> frameControls() const;
    void createMembers();
    void bindFrame();
    void bindCompetitionData();
    void bindUpdateCheck();
    void bindInitialisation();
    // The report check's calendar request, off the user-interface thread (which keeps running).
    std::optional<OrderedMap> awaitCompetitionData(const QString& sector, const QString& season, const QString& codex);
    // Starts a worker unless the window is closing (any thread).
    bool startWorker(WorkerThread* worker);
    // Steps of the initialisation's screen update.
    void Fill_DisciplineList();
    void Preset_FromSettings();
    void Load_DefaultXML();
    // The report text into the form through the report loader, over what the form holds.
    void loadReportText(const QString& text);
    void openFrame();
    QList<FormPage*> pages() const;
    QList<FormPage*> laterPages() const;

    void lastPageOutput();
    void focusSupportSystemsPage();
    bool hasPage4() const;
    // Defaults and the settings file, read when the window opens; without a settings object
    // (tests, tools) the window's own keys at their defaults.
    void loadSettings();
    void log(qint64 type, const QString& source, const QString& text) const;
    QPixmap paintButtonFace(QWidget* button, qint64 state, const QString& tag);

    // ---- window properties ----
    QMap<qint64, QWidget*> windowControls;
    bool windowControlsSet = false;
    std::atomic<qint64> checkupdates{0};
    qint64 checkupdatecounter = 0;
    std::atomic<qint64> sportparameterupdate{0};
    std::atomic<qint64> timingdeviceupdate{0};
    qint64 loaddefault = 0;
    qint64 getcompetitiondata_counter = 0;
    QString getcompetitiondata_season;
    QString getcompetitiondata_racecodex;
    bool setsector = false;
    bool setEvent = false;
    // The settings hold another program version than this one (set by the update check).
    bool newVersion = false;
    QDateTime d;
    bool timerAwarning = false;
    std::function<QDateTime()> clearingClock = &QDateTime::currentDateTime;

    MainWindowContext context_;
    MainWindowServices services_;
    MainWindowDialogs* dialogs_ = nullptr; // services_.dialogs
    ControlRegistry registry_;
    std::unique_ptr<FormView> form_;
    QWidget* content_ = nullptr;
    std::unique_ptr<EventDataPage> eventData_;
    std::unique_ptr<TimingDevicesPage> timingDevices_;
    std::unique_ptr<SupportSystemsPage> supportSystems_;
    std::unique_ptr<TimingPage> timing_;
    std::unique_ptr<ClosingPage> closing_;
    std::unique_ptr<XmlLoadTarget> loadTarget_; // installed for the report loader while the window lives
    bool quitting_ = false;
    // The workers, set when they are created and never changed: the run routines reach each
    // other through these, never through the registry, which the user-interface thread fills
    // while it builds the later pages.
    struct Workers {
        WorkerThread* checkupdate = nullptr;
        WorkerThread* updatesportparameter = nullptr;
        WorkerThread* updatetimingdevices = nullptr;
        WorkerThread* getcompetitiondata = nullptr;
        WorkerThread* init = nullptr;
    } workers_;
    // Race-data requests that ran beside one given up; they delete themselves when they end.
    QList<QPointer<WorkerThread>> spareRequests_;
    // The start-up chain's server calls pay the connect time-out once per start.
    ConnectTimeoutLatch startLatch_;
    qint64 competitionRequests_ = 0; // race-data requests made
    qint64 competitionRequest_ = 0;  // the request whose end the window waits for; 0: none
    std::mutex workersLock_;
    bool workersClosing_ = false;           // under workersLock_
    std::atomic<bool> initStarted_{false};  // thread_init started in this opening
    bool constructed_ = false;              // look-ups may build the later pages
    bool laterPagesBuilt_ = false;
    bool buildAfterPaint_ = true;           // the first paint schedules the later pages
};
