#pragma once
// "Add timing device model": opened when "Other" is chosen in a model pop-up; offers the device
// types of the calling row's group, stores the typed model for the row's company in the local
// reference database, refills the calling pop-up with it chosen and has the group's other brand
// pop-ups reload their models. A new window for every opening.
#include "dialogs/AddWindowSupport.h"

class win_add_timingdevice : public AddWindowBase {
public:
    // Builds the window and runs its opening steps for the calling model pop-up `device`, its
    // row's brand pop-up `company` and that brand's company id.
    win_add_timingdevice(AddWindowSupport support, PopupMenu* device, PopupMenu* company, const QString& companyid);

    PopupMenu* cbo_device = nullptr;
    PopupMenu* cbo_company = nullptr;
    QString companyid;

    // The device categories offered for a calling model pop-up (by name).
    QList<qint64> wantedCategories(const QString& modelPopup) const;

    void btn_add_Pressed();

    PushButton* btn_add() const;
    PushButton* btn_cancel() const;
    PopupMenu* cbo_devicetype() const;
    TextField* txt_devicename() const;
    Label* lbl_warningtext() const;
    Label* lbl_warning_TD() const;

private:
    // The settings' sector with the report's discipline has a start gun.
    bool startGun() const;
    void fillDeviceTypes();
    void enableAdd();
};
