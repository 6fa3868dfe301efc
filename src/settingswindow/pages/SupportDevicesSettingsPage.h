#pragma once
// Page 4 "Timing Support Devices / Software": transponders, heat start gates and video systems
// with their specifications, and the result software.
#include "settingswindow/pages/DeviceSettingsPage.h"

class SupportDevicesSettingsPage : public DeviceSettingsPage {
public:
    using DeviceSettingsPage::DeviceSettingsPage;

    QHash<QString, ControlSpec> controls() const override;
    void bind() override;
    void controlsOpening() override;
    void openDevices(bool brands) override;
    void collectDevices() override;

    void brandSelectionChanged(int row);
    void modelSelectionChanged(int row);
};
