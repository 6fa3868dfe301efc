#pragma once
// Page 2 of the form: the timing devices (timers, start devices, finish cells, photo finish) with
// brand, model, serial and homologation number per row.
#include "mainwindow/pages/FormPage.h"

class GroupBox;
class Label;
class PopupMenu;
class QWidget;
class TextField;

class TimingDevicesPage : public FormPage {
public:
    using FormPage::FormPage;

    QList<ControlSpec> controls() const override;
    void bind() override;

    // The device categories of the start-device model lists: all of them, or those the chosen
    // sector and event use.
    QList<qint64> Get_StartDeviceCategory(bool all);
    // The start-device model lists follow the event (all categories while the window opens).
    void Set_StartDeviceModels();
    // Refills a device row's model pop-up for the given device categories (not built yet).
    void changeTimingDeviceModel(const QList<qint64>& categories, PopupMenu* brand, PopupMenu* model,
                                 const QString& modelText, QWidget* serial, QWidget* homologation,
                                 QWidget* status, QWidget* warning);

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
};
