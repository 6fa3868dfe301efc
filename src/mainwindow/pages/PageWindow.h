#pragma once
// What a form page reaches of its window: the registry and services, the other pages, the
// frame's shared field behaviour and the few pieces of window state the handlers read or set.
// The main window implements it; a page holds nothing else of the window.
#include <QDateTime>
#include <QList>
#include <QPixmap>

class ClosingPage;
class ControlRegistry;
class Label;
class MainWindowDialogs;
class PagePanel;
class PopupMenu;
class QString;
class QWidget;
class TextField;
class TimingDevicesPage;
struct MainWindowContext;
struct MainWindowServices;

class PageWindow {
public:
    virtual ~PageWindow() = default;

    // The window as a widget: parent of its dialogs, context of the pages' connections.
    virtual QWidget* windowWidget() = 0;
    virtual QWidget* content() const = 0;
    virtual const ControlRegistry& registry() const = 0;
    virtual const ControlRegistry& registryWith(const QString& name) const = 0;
    virtual const MainWindowServices& services() const = 0;
    // The session and service objects the window was made with.
    virtual const MainWindowContext& context() const = 0;
    virtual MainWindowDialogs& dialogs() const = 0;

    // ---- the pages a page reaches ----
    virtual TimingDevicesPage& timingDevices() const = 0;
    virtual ClosingPage& closing() const = 0;

    // ---- window state ----
    // The window's open: 1 while the program fills the form, 2 after lists were refreshed,
    // 99 while a page is cleared, 0 while the user edits.
    virtual qint64 openState() const = 0;
    // Sets the state; gives back the one before.
    virtual qint64 setOpenState(qint64 state) = 0;
    // The device categories of the row whose brand or model was chosen last.
    virtual const QList<qint64>& deviceCategories() const = 0;
    virtual void setDeviceCategories(const QList<qint64>& codes) = 0;
    // The day the calendar shows first.
    virtual QDateTime calendarDate() const = 0;
    virtual void setCalendarDate(const QDateTime& day) = 0;
    // A reference-list download of the start-up check runs.
    virtual bool listUpdatesRunning() const = 0;
    // The event changed: the next discipline set-up sets the pages up again.
    virtual void markEventChanged() = 0;

    // ---- frame ----
    virtual Label* lbl_forcodex() const = 0;
    virtual PagePanel* page_Racesheet() const = 0;
    virtual void Close_InfoWindow() = 0;
    virtual void Set_DisciplineParameter() = 0;
    virtual void Get_RaceData() = 0;
    virtual void EnableDisable_PageControls(qint64 page) = 0;
    virtual void ShowHide_OptionMoveMenu(bool show, qint64 runs) = 0;
    virtual void savePrefs(qint64 mode) = 0;
    virtual QPixmap Set_Button_Background(QWidget* button, qint64 state) = 0;
    virtual void Show_Warning_Other_Device(PopupMenu* device, PopupMenu* brand, const QString& companyid) = 0;
    virtual void Show_Warning_Other_TimingCompany(PopupMenu* brand) = 0;
    virtual void Show_Warning_Other_ResultCompany(PopupMenu* software) = 0;

    // ---- field behaviour ----
    virtual void EnterToTab(const QString& key, QWidget* control) = 0;
    virtual void TabToNextControl(QWidget* control) = 0;
    virtual void Reset_Textfield_Colors(QWidget* field) = 0;
    virtual void Reset_Textarea_Colors(QWidget* area) = 0;
    virtual void Set_Textfield_Warning(QWidget* field) = 0;
    virtual void Set_Validation_Mask_TOD(TextField* field) = 0;
    virtual void Set_Validation_Mask_Net(TextField* field, qint64 length) = 0;
    virtual void Update_Validationmask_Net(TextField* field) = 0;
    virtual void Set_Background_TOD_Warning_HHMMSSZZZ_zzz(TextField* field) = 0;
    virtual void Set_Background_TOD_Warning_HHMMSSZZ_zzzz(TextField* field) = 0;
    virtual void Set_Background_NET_Warning_HHMMSSZZ(TextField* field) = 0;
    virtual void Set_Warning_SyncTimeChecks() = 0;
};
