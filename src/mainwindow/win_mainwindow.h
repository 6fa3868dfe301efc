#pragma once
// The main window: the five-page report form with its header and navigation buttons.
// Controls are created from tables (one creation step per file section), registered by their
// names and reached through accessors of the same names.
#include "mainwindow/MainWindowServices.h"
#include "services/OrderedMap.h"
#include "widgets/ControlFactory.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <atomic>
#include <memory>

class BevelButton;
class Canvas;
class CheckBox;
class FormView;
class GroupBox;
class Label;
class ListBox;
class PagePanel;
class PopupMenu;
class PushButton;
class QPainter;
class QTimer;
class RadioButton;
class TextArea;
class TextField;
class WorkerThread;

class win_mainwindow : public QMainWindow {
public:
    // Builds the window (Layout, CreateControls) and runs the controls' opening handlers.
    // services: what the window reaches outside its controls; empty slots get the defaults.
    explicit win_mainwindow(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~win_mainwindow() override;

    // The one main window of the program (the latest constructed and not yet destroyed).
    static win_mainwindow* instance();

    MainWindowHost& host() const { return *services_.dialogs; }
    MainWindowMenu& menu() const { return *services_.menu; }
    const ControlRegistry& registry() const { return registry_; }
    FormView& form() const { return *form_; }
    QWidget* content() const { return content_; }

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
    void Close_InfoWindow();
    void Disable_Controls();
    void Enable_Controls();

    // ---- race selection ----
    void Set_DisciplineParameter();
    bool Load_Category();
    bool Load_Event();
    void Set_Event();
    void Reset_Event();
    void Get_RaceData();
    void Show_Raceinfo();
    QList<qint64> Get_StartDeviceCategory(bool all);
    void Set_StartDeviceModels();
    void Show_Calendar();
    void Show_Update();
    void Show_Warning_Other_Device(PopupMenu* device, PopupMenu* brand, const QString& companyid);
    void Show_Warning_Other_TimingCompany(PopupMenu* brand);
    void Show_Warning_Other_ResultCompany(PopupMenu* software);

    // ---- field behaviour shared by every page ----
    void EnterToTab(const QString& key, QWidget* control);
    void TabToNextControl(QWidget* control);
    void Reset_Textfield_Colors(QWidget* field);
    void Reset_Textarea_Colors(QWidget* area);
    void Set_Textfield_Warning(QWidget* field);

    // ---- provided by the page configuration, checks, outputs and form operations ----
    void EnableDisable_PageControls(qint64 page);
    void ShowHide_OptionMoveMenu(bool show, qint64 runs);
    bool Check_Data(const QString& kind);
    void SavePDF();
    void ClearFormDataOnPage(qint64 page);
    void Set_Background(qint64 kind, QWidget* canvas, QPainter& g, const QString& text);
    QPixmap Set_Button_Background(QWidget* button, qint64 state);

    // ---- window properties ----
    std::atomic<qint64> open{0};
    std::atomic<qint64> init{0};
    std::atomic<qint64> loading{0};
    qint64 exitprog = 0;
    QMap<qint64, QWidget*> windowControls;
    bool windowControlsSet = false;
    std::atomic<qint64> checkupdates{0};
    qint64 checkupdatecounter = 0;
    std::atomic<qint64> sportparameterupdate{0};
    std::atomic<qint64> timingdeviceupdate{0};
    qint64 sportparameterupdatecounter = 0;
    qint64 timingdeviceupdatecounter = 0;
    qint64 loaddefault = 0;
    std::atomic<qint64> getcompetitiondata{0};
    qint64 getcompetitiondata_counter = 0;
    QString getcompetitiondata_message;
    QString getcompetitiondata_season;
    QString getcompetitiondata_racecodex;
    bool setsector = false;
    bool setEvent = false;
    bool sectorChanged = false;
    QList<qint64> devicecategory;
    QDateTime d;
    bool d_pressed = false;
    bool timerAwarning = false;
    OrderedMap checkdataissues;
    QString checktimer;
    QString checkfinishdevice;

    // ---- control accessors (checked: a missing control or another kind throws) ----
    Canvas* can_display() const;
    Label* lbl_report() const;
    Canvas* can_ZEV() const;
    Label* lbl_forcodex() const;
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
    PagePanel* page_Racesheet() const;
    GroupBox* grp_event() const;
    Label* lbl_codex() const;
    Label* lbl_location() const;
    Label* lbl_eventname() const;
    Label* lbl_event() const;
    PopupMenu* cbo_event() const;
    Label* lbl_race_date() const;
    TextField* txt_date() const;
    TextField* txt_racecodex() const;
    TextField* txt_location() const;
    TextField* txt_eventname() const;
    Label* lbl_gender() const;
    Label* lbl_nation() const;
    TextField* txt_nation() const;
    BevelButton* btn_calendar() const;
    Label* lbl_season() const;
    TextField* txt_season() const;
    Label* lbl_category() const;
    PopupMenu* cbo_category() const;
    PopupMenu* cbo_gender() const;
    Label* lbl_NATcodex() const;
    Label* lbl_optional() const;
    TextField* txt_NATracecodex() const;
    PopupMenu* cbo_discipline() const;
    Label* lbl_sector() const;
    PushButton* btn_getcompetitiondata() const;
    GroupBox* grp_technicaldelegate() const;
    TextField* txt_tdnation() const;
    Label* lbl_tdnation() const;
    Label* lbl_tdfirstname() const;
    Label* lbl_tdlastname() const;
    TextField* txt_tdnumber() const;
    Label* lbl_tdnumber() const;
    TextField* txt_tdlastname() const;
    TextField* txt_tdfirstname() const;
    GroupBox* grp_chiefoftiming() const;
    Label* lbl_cotemail() const;
    Label* lbl_cotphonenbr() const;
    TextField* txt_cotnation() const;
    Label* lbl_cotnation() const;
    Label* lbl_cotfirstname() const;
    Label* lbl_cotlastname() const;
    TextField* txt_cotemail() const;
    TextField* txt_cotphonenbr() const;
    TextField* txt_cotfirstname() const;
    TextField* txt_cotlastname() const;
    GroupBox* grp_timing2() const;
    Label* lbl_whynotusedsystemA() const;
    PopupMenu* cbo_whynotusedsystemA() const;
    PopupMenu* cbo_datasource() const;
    PushButton* btn_add() const;
    ListBox* lst_missed() const;
    Label* lbl_missedBIB() const;
    Label* lbl_missedRun() const;
    Label* lbl_otherreasons() const;
    TextField* txt_otherreasons() const;
    PushButton* btn_deleterow() const;
    Label* lbl_datasourcereplacement() const;
    Label* lbl_allresultsfromsystemA() const;
    Label* lbl_BIBnotusedsystemA() const;
    TextField* txt_missedBIB() const;
    RadioButton* rd_resultA_no() const;
    RadioButton* rd_resultA_yes() const;
    PagePanel* page_Timingpart2() const;
    Label* lbl_comments1() const;
    TextArea* txt_comment1() const;
    Label* lbl_comments2() const;
    TextArea* txt_comment2() const;
    TextArea* txt_comment3() const;
    Label* lbl_comments3() const;
    PushButton* btn_run3comment() const;
    PushButton* btn_run2comment() const;
    Label* lbl_comments4() const;
    TextArea* txt_comment4() const;
    PopupMenu* cbo_missedRun() const;
    GroupBox* grp_timekeeper() const;
    TextField* txt_timekeepernation() const;
    Label* lbl_timekeeperemail() const;
    Label* lbl_timekeeperphonenbr() const;
    Label* lbl_timekeepernation() const;
    Label* lbl_timekeeperfirstname() const;
    Label* lbl_timekeeperlastname() const;
    Label* lbl_timekeepercompany() const;
    TextField* txt_timekeepercompany() const;
    TextField* txt_timekeeperlastname() const;
    TextField* txt_timekeeperfirstname() const;
    TextField* txt_timekeeperphonenbr() const;
    TextField* txt_timekeeperemail() const;
    GroupBox* grp_timing3() const;
    Label* lbl_verifyZEVrules() const;
    RadioButton* rd_verifyZEVrules_yes() const;
    RadioButton* rd_verifyZEVrules_no() const;
    GroupBox* grp_HardwareSoftware() const;
    Label* lbl_timerA() const;
    Label* lbl_finishcellsA1() const;
    Label* lbl_brand() const;
    Label* lbl_model() const;
    Label* lbl_serialnumber() const;
    Label* lbl_homologation() const;
    TextField* txt_finishcellsB_serial1() const;
    TextField* txt_finishcellsA_serial1() const;
    TextField* txt_startdevice_serial1() const;
    TextField* txt_timerB_serial() const;
    TextField* txt_timerA_serial() const;
    WorkerThread* thread_getcompetitiondata() const;
    WorkerThread* thread_init() const;
    QTimer* timer_getcompetitiondata() const;
    QTimer* timer_KeyDetection() const;
    Canvas* can_version() const;

    // Handlers of the frame and the event-data page that other code and tests call directly.
    void btn_wizard_continue_ok_Pressed();
    void btn_back_Pressed();
    void page_Racesheet_PanelChanged();
    void btn_outputs_MenuSelected(const QString& item);
    void btn_reset_Pressed();
    void btn_discard_Pressed();
    void cbo_discipline_SelectionChanged();
    void cbo_category_SelectionChanged();
    void cbo_event_SelectionChanged();
    void cbo_gender_SelectionChanged();
    bool txt_racecodex_KeyDown(const QString& key);
    void txt_racecodex_FocusLost();
    void txt_season_TextChanged();
    void thread_init_UserInterfaceUpdate(const QList<OrderedMap>& results);
    void thread_getcompetitiondata_UserInterfaceUpdate(const QList<OrderedMap>& results);
    void thread_checkupdate_UserInterfaceUpdate(const QList<OrderedMap>& results);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void _CreateControls3();
    void _CreateMembers();
    void bindFrame();
    void bindEventPage();
    void bindBatch3();
    void bindCompetitionData();
    void bindUpdateCheck();
    void runOpeningHandlers();

    // Handler families.
    void clickFamily(const QStringList& names);
    void enterKeyFamily(const QStringList& names);
    void colourResetFamily(const QStringList& names);
    void nationCaseFamily(const QStringList& names);
    void focusLogFamily(const QStringList& names);
    void wheelBlockedFamily(const QStringList& names);

    void lastPageOutput();
    // The settings store: defaults and the settings file read when the window opens; saved as
    // ClassSettings::SavePrefs(mode) does. Without a settings object (tests, tools) the window's
    // own keys at their defaults, and nothing is saved.
    void loadSettings();
    // Refills a device row's model pop-up for the given device categories (not built yet).
    void changeTimingDeviceModel(const QList<qint64>& categories, PopupMenu* brand, PopupMenu* model,
                                 const QString& modelText, QWidget* serial, QWidget* homologation,
                                 QWidget* status, QWidget* warning);
    // Fills the event-data page from the competition data received (not built yet).
    void fillEventData();
    void savePrefs(qint64 mode);
    void focusSupportSystemsPage();
    bool hasPage4() const;
    void setDateField(const QDateTime& when);
    void log(qint64 type, const QString& source, const QString& text) const;

    struct RefillGuard;
    int refilling_ = 0;
    MainWindowServices services_;
    MainWindowHost* host_ = nullptr; // services_.dialogs
    ControlRegistry registry_;
    std::unique_ptr<FormView> form_;
    QWidget* content_ = nullptr;
    bool quitting_ = false;
};
