#pragma once
// Page 2 of the form: the timing devices. A grid of thirteen device rows (timers at the finish
// and at the start, start devices of both courses, start clock, finish cells A and B of both
// courses, photo finish A and B), each with a label, brand and model pop-ups, serial and
// homologation fields, a status canvas and a warning label; below it the connections to the start
// and the two "System ... not used" boxes with their reason areas.
#include "mainwindow/pages/FormPage.h"
#include "mainwindow/seams/InformationPopups.h"

#include <functional>
#include <memory>

class BevelButton;
class MainWindowPickers;
class PickerContext;
class Canvas;
class CheckBox;
class GroupBox;
class Label;
class PopupMenu;
class PushButton;
class QWidget;
class Separator;
class TextArea;
class TextField;

class TimingDevicesPage : public FormPage {
public:
    explicit TimingDevicesPage(PageWindow& window);
    ~TimingDevicesPage() override;

    QList<ControlSpec> controls() const override;
    void bind() override;
    void open() override;

    // The information pop-ups the help buttons of the form toggle (the synchronisation help of
    // the timing page too); nullptr gives back the program's own.
    void setInformationPopups(std::unique_ptr<InformationPopups> popups);
    InformationPopups& informationPopups() const { return *popups_; }

    // Shows, hides and captions the rows for the current sector and competition: first the base
    // state and the start-device rows, then the second course, photo finish and the homologation
    // columns. Every rule question reads the checker, the sector and the competition afresh.
    // Throws on a run-time error; what was set before stays.
    void Configure();
    // Answers the rule questions of Configure by name in place of the checker (tests); an empty
    // function gives the checker back.
    void setRuleAnswers(std::function<bool(const QString& rule)> answers) { ruleAnswers_ = std::move(answers); }
    // Selects the default connections kept in the settings ("connectionA", "connectionB",
    // "connectionvoicecom", row indexes, 0 when missing).
    void selectDefaultConnections();

    // The device categories of the start-device model lists: all of them, or those the chosen
    // sector and event use.
    QList<qint64> Get_StartDeviceCategory(bool all);
    // The start-device model lists follow the event (all categories while the window opens).
    void Set_StartDeviceModels();
    // Refills a device row's model pop-up for the given device categories (the pickers' cascade).
    void changeTimingDeviceModel(const QList<qint64>& categories, PopupMenu* brand, PopupMenu* model,
                                 const QString& modelText, QWidget* serial, QWidget* homologation,
                                 QWidget* status, QWidget* warning);

    // The pickers' view of this window, shared with the other pages and the add windows.
    PickerContext& pickers() const;
    // When the start-up initialisation hands over: the device categories, then every brand
    // pop-up of the window with its saved brand (the model pop-ups follow through the brand
    // handlers) and the result-software pop-up with its saved company.
    void Load_DeviceLists();

    // ---- handlers ----
    // Brand and model choice of device row k (0 timer A ... 12 photo finish B, top to bottom).
    void brand_SelectionChanged(int k);
    void model_SelectionChanged(int k);
    // Press on a brand or model pop-up: closes an information pop-up and remembers the row shown
    // (cbo_oldindex); `mark` also flags the coming change as made by hand (manualChange).
    bool devicePopup_MouseDown(PopupMenu* popup, bool mark);
    void connection_Opening(PopupMenu* popup, const QStringList& rows);
    void connection_SelectionChanged(PopupMenu* popup);
    void chk_systemA_notused_ValueChanged();
    void chk_systemB_notused_ValueChanged();
    void btn_timerstarthelp_Pressed();
    void btn_timerstarthelp_mac_Pressed();
    void btn_photofinishhelp_Pressed();
    void btn_photofinishhelp_mac_Pressed();

    // ---- controls ----
    GroupBox* grp_HardwareSoftware() const;
    Label* lbl_brand() const;
    Label* lbl_model() const;
    Label* lbl_serialnumber() const;
    Label* lbl_homologation() const;
    Label* lbl_timerA() const;
    PopupMenu* cbo_timerA_brand() const;
    PopupMenu* cbo_timerA_model() const;
    TextField* txt_timerA_serial() const;
    TextField* txt_timerA_homologation() const;
    Canvas* can_timerA() const;
    Label* lbl_timerA_warning() const;
    Label* lbl_timerB() const;
    PopupMenu* cbo_timerB_brand() const;
    PopupMenu* cbo_timerB_model() const;
    TextField* txt_timerB_serial() const;
    TextField* txt_timerB_homologation() const;
    Canvas* can_timerB() const;
    Label* lbl_timerB_warning() const;
    Label* lbl_timerAstart() const;
    PopupMenu* cbo_timerAstart_brand() const;
    PopupMenu* cbo_timerAstart_model() const;
    TextField* txt_timerAstart_serial() const;
    TextField* txt_timerAstart_homologation() const;
    Canvas* can_timerAstart() const;
    Label* lbl_timerAstart_warning() const;
    Label* lbl_timerBstart() const;
    PopupMenu* cbo_timerBstart_brand() const;
    PopupMenu* cbo_timerBstart_model() const;
    TextField* txt_timerBstart_serial() const;
    TextField* txt_timerBstart_homologation() const;
    Canvas* can_timerBstart() const;
    Label* lbl_timerBstart_warning() const;
    Label* lbl_startdevice1() const;
    PopupMenu* cbo_startdevice_brand1() const;
    PopupMenu* cbo_startdevice_model1() const;
    TextField* txt_startdevice_serial1() const;
    TextField* txt_startdevice_homologation1() const;
    Canvas* can_startdevice1() const;
    Label* lbl_startdevice_warning1() const;
    Label* lbl_startdevice2() const;
    PopupMenu* cbo_startdevice_brand2() const;
    PopupMenu* cbo_startdevice_model2() const;
    TextField* txt_startdevice_serial2() const;
    TextField* txt_startdevice_homologation2() const;
    Canvas* can_startdevice2() const;
    Label* lbl_startdevice_warning2() const;
    Label* lbl_startclock() const;
    PopupMenu* cbo_startclock_brand() const;
    PopupMenu* cbo_startclock_model() const;
    TextField* txt_startclock_serial() const;
    TextField* txt_startclock_homologation() const;
    Canvas* can_startclock() const;
    Label* lbl_startclock_warning() const;
    Label* lbl_finishcellsA1() const;
    PopupMenu* cbo_finishcellsA_brand1() const;
    PopupMenu* cbo_finishcellsA_model1() const;
    TextField* txt_finishcellsA_serial1() const;
    TextField* txt_finishcellsA_homologation1() const;
    Canvas* can_finishcellsA1() const;
    Label* lbl_finishcellsA_warning1() const;
    Label* lbl_finishcellsB1() const;
    PopupMenu* cbo_finishcellsB_brand1() const;
    PopupMenu* cbo_finishcellsB_model1() const;
    TextField* txt_finishcellsB_serial1() const;
    TextField* txt_finishcellsB_homologation1() const;
    Canvas* can_finishcellsB1() const;
    Label* lbl_finishcellsB_warning1() const;
    Label* lbl_finishcellsA2() const;
    PopupMenu* cbo_finishcellsA_brand2() const;
    PopupMenu* cbo_finishcellsA_model2() const;
    TextField* txt_finishcellsA_serial2() const;
    TextField* txt_finishcellsA_homologation2() const;
    Canvas* can_finishcellsA2() const;
    Label* lbl_finishcellsA_warning2() const;
    Label* lbl_finishcellsB2() const;
    PopupMenu* cbo_finishcellsB_brand2() const;
    PopupMenu* cbo_finishcellsB_model2() const;
    TextField* txt_finishcellsB_serial2() const;
    TextField* txt_finishcellsB_homologation2() const;
    Canvas* can_finishcellsB2() const;
    Label* lbl_finishcellsB_warning2() const;
    Label* lbl_photopfinishA() const;
    PopupMenu* cbo_photofinishA_brand() const;
    PopupMenu* cbo_photofinishA_model() const;
    TextField* txt_photofinishA_serial() const;
    TextField* txt_photofinishA_homologation() const;
    Canvas* can_photofinishA() const;
    Label* lbl_photofinishA_warning() const;
    Label* lbl_photopfinishB() const;
    PopupMenu* cbo_photofinishB_brand() const;
    PopupMenu* cbo_photofinishB_model() const;
    TextField* txt_photofinishB_serial() const;
    TextField* txt_photofinishB_homologation() const;
    Canvas* can_photofinishB() const;
    Label* lbl_photofinishB_warning() const;
    BevelButton* btn_timerstarthelp() const;
    PushButton* btn_timerstarthelp_mac() const;
    BevelButton* btn_photofinishhelp() const;
    PushButton* btn_photofinishhelp_mac() const;
    Label* lbl_con_systemA() const;
    Label* lbl_connection() const;
    Separator* Separator5() const;
    PopupMenu* cbo_connectionA() const;
    PopupMenu* cbo_connectionB() const;
    PopupMenu* cbo_connectionVoice() const;
    Label* lbl_con_systemB() const;
    CheckBox* chk_systemB_notused() const;
    CheckBox* chk_systemA_notused() const;
    TextArea* txt_systemA_notused() const;
    TextArea* txt_systemB_notused() const;
    Separator* Separator6() const;
    Label* lbl_con_voicecom() const;

private:
    void notUsedChanged(CheckBox* box, TextArea* reason, const QString& tag);
    void styleHelpButtons();

    std::unique_ptr<InformationPopups> popups_;
    std::unique_ptr<MainWindowPickers> pickers_;
    std::function<bool(const QString&)> ruleAnswers_;
};
