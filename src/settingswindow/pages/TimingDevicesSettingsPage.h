#pragma once
// Page 3 "Timing Devices": the default timing devices, one row each (brand, model, serial and
// homologation number, status), the connections to the start and the device-list update.
#include "settingswindow/pages/DeviceSettingsPage.h"

class TimingDevicesSettingsPage : public DeviceSettingsPage {
public:
    using DeviceSettingsPage::DeviceSettingsPage;

    QHash<QString, ControlSpec> controls() const override;
    void bind() override;
    void controlsOpening() override;
    void openDevices(bool brands) override;
    void collectDevices() override;
    void collectConnections();

    // Shows the homologation column unless the sector's devices carry no homologation, and the
    // photo-finish rows where the stored sector and the race's discipline use photo finish.
    void EnableDisableControls(const QString& sector);

    void brandSelectionChanged(int row);
    void modelSelectionChanged(int row);
};
