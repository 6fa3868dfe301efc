#pragma once
// The settings window: five pages of defaults (General, Timekeeper, Timing Devices, Timing Support
// Devices / Software, Email), Save and Cancel. One window at a time; it is built anew for every
// showing, fills itself from the settings store while it opens and leaves through Save or Cancel
// only (Escape and a window-manager close act as Cancel). Each page of the tab panel is a class of
// its own (pages/); the window creates their controls, binds them and runs their openings.
#include "settingswindow/SettingsWindowServices.h"
#include "settingswindow/pages/SettingsPageWindow.h"
#include "widgets/ControlFactory.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class CheckBox;
class EmailSettingsPage;
class GeneralSettingsPage;
class SettingsPage;
class SupportDevicesSettingsPage;
class TimekeeperSettingsPage;
class TimingDevicesSettingsPage;
class GroupBox;
class Label;
class PopupMenu;
class PushButton;
class SettingsWindowHost;
class TabPanel;
class TextField;
class WorkerThread;
class QTimer;

class win_settings : public QDialog, public SettingsPageWindow {
public:
    // Builds the window (layout, controls, the controls' opening handlers, the window's opening).
    win_settings(SettingsWindowHost& host, SettingsWindowServices services, QWidget* parent = nullptr);
    ~win_settings() override;

    // Content size; the controls are laid out for exactly this size.
    static constexpr int kWidth = 810;
    static constexpr int kHeight = 570;

    // ---- window state ----
    // 1 while the opening fills the controls, 2 while a device-list update runs, 0 otherwise.
    qint64 open() const override { return open_; }
    QString selected_sector() const { return selected_sector_; }
    // Tab index -> control, built at the end of the opening.
    const QMap<qint64, QWidget*>& windowSettingsControls() const { return windowSettingsControls_; }
    qint64 timingdeviceupdate() const { return timingdeviceupdate_; }
    qint64 sportparameterupdate() const { return sportparameterupdate_; }
    // 1 from the opening until the window is closed.
    qint64 win_settings_open() const { return win_settings_open_; }

    // ---- controls ----
    const ControlRegistry& controls() const override { return registry_; }
    QWidget* windowWidget() override { return this; }
    SettingsWindowHost& host() const override { return host_; }
    const SettingsWindowServices& services() const override { return services_; }
    PickerContext& pickers() const override;
    // Checked look-up by name: a missing name throws std::out_of_range, another kind std::bad_cast.
    template <class T>
    T* control(const QString& name) const
    {
        return registry_.get<T>(name);
    }
    // The creation order of every control of the window.
    static const QStringList& creationOrder();

    PushButton* btn_cancel() const;
    PushButton* btn_save() const;
    TabPanel* tab_settings() const;
    // General
    PopupMenu* cbo_discipline() const;
    PushButton* btn_updatesportparameter() const;
    CheckBox* chk_showpdf() const;
    CheckBox* chk_showemailguideline() const;
    CheckBox* chk_logfile() const;
    PushButton* btn_showlogfile() const;
    PushButton* btn_clearlog() const;
    CheckBox* chk_logdebug() const;
    CheckBox* chk_shownotification() const;
    TextField* txt_defaultxmlpath() const;
    PushButton* btn_defaultxmlpath() const;
    CheckBox* chk_autoupdate() const;
    // Timekeeper
    TextField* txt_pref_timekeepercompany() const;
    TextField* txt_pref_timekeeperlastname() const;
    TextField* txt_pref_timekeeperfirstname() const;
    TextField* txt_pref_timekeepernation() const;
    TextField* txt_pref_timekeeperphonenbr() const;
    TextField* txt_pref_timekeeperemail() const;
    // Email
    CheckBox* chk_emailsettings() const;
    GroupBox* grp_emailsettings() const;
    TextField* txt_emailsender() const;
    TextField* txt_smtpserver() const;
    PopupMenu* cbo_smtpport() const;
    PopupMenu* cbo_connectionsecurity() const;
    PopupMenu* cbo_connectionmode() const;
    CheckBox* chk_emailauthentification() const;
    TextField* txt_emailuser() const;
    TextField* txt_emailpassword() const;
    TextField* txt_cc() const;
    CheckBox* chk_emailsend() const;

    // ---- handlers ----
    void btn_save_Pressed();
    void btn_cancel_Pressed();
    void btn_clearlog_Pressed();
    void btn_showlogfile_Pressed();
    void btn_defaultxmlpath_Pressed();
    // Return (13) or Enter (3) moves the focus on from the control.
    void EnterToTab(const QString& key, QWidget* control);
    // Focus to the next visible, enabled control of the tab order; nothing while open is not 0.
    void TabToNextControl(QWidget* control) override;

    // Shows the homologation column unless the sector's devices carry no homologation, and the
    // photo-finish rows where the stored sector and the race's discipline use photo finish.
    void EnableDisableControls(const QString& sector);
    // Empties the timekeeper, the default timing devices, the connections and the result software.
    void ClearFormDataOnPage();

    // The reference-list downloads: each shows the busy window, runs on its worker and is ended
    // by its watchdog timer. A press while a download runs is ignored.
    void btn_updatedevices_Pressed();
    void btn_updatesportparameter_Pressed();
    void timer_updatetimingdevices_Action();
    void timer_updatesportparameter_Action();
    // Shows the busy window over this window; closes it and ends the main window's busy step.
    void Disable_Controls();
    void Enable_Controls();
    bool downloadRunning() const;

    // The Save checks of the e-mail page: one line per problem, in order.
    QStringList emailProblems() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Layout();
    void CreateControls();
    void bindKeyDown(QWidget* control) override;
    void resetFieldColours(QWidget* field) override;
    // The controls' own opening handlers, before the window's.
    void controlsOpening();
    void Event_Opening();
    QList<SettingsPage*> pages() const;
    // SavePrefs(1): the window's controls into the settings dictionary.
    void collectSettings();
    void finish(int result);

    void stopDownloads();
    // Shows the busy window and starts the worker and its watchdog; false while a download runs.
    bool startDownload(WorkerThread* worker, const QString& timer, std::function<void(WorkerThread&)> run,
                       qint64 open);
    // One watchdog look: true while the download runs, or when it failed (then ended here).
    bool downloadPending(WorkerThread* worker, std::atomic<qint64>& flag, const QString& timer,
                         const QString& tag);
    class Pickers;
    SettingsWindowHost& host_;
    const SettingsWindowServices services_;
    std::unique_ptr<Pickers> pickers_;
    ControlRegistry registry_;
    std::unique_ptr<GeneralSettingsPage> general_;
    std::unique_ptr<TimekeeperSettingsPage> timekeeper_;
    std::unique_ptr<TimingDevicesSettingsPage> timingDevices_;
    std::unique_ptr<SupportDevicesSettingsPage> supportDevices_;
    std::unique_ptr<EmailSettingsPage> email_;
    qint64 open_ = 0;
    qint64 win_settings_open_ = 0;
    QString selected_sector_;
    QMap<qint64, QWidget*> windowSettingsControls_;
    std::atomic<qint64> timingdeviceupdate_{0};
    std::atomic<qint64> sportparameterupdate_{0};
    bool closing_ = false;
    WorkerThread* devicesWorker_ = nullptr;
    WorkerThread* sportWorker_ = nullptr;
};
