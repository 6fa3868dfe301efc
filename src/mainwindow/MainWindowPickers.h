#pragma once
// The pickers' view of the main window: its form state, its device group boxes, its start-clock
// homologation field and the reference lists of its database service.
#include "widgets/DevicePickers.h"

class PageWindow;

class MainWindowPickers : public PickerContext {
public:
    explicit MainWindowPickers(PageWindow& window);
    qint64 formState() const override;
    bool isMainDeviceGroup(const QWidget* container) const override;
    const QWidget* mainStartClockHomologation() const override;
    bool setTimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) override;
    bool setResultCompany() override;
    bool loadingReport() const override;
    const ReferenceLists& lists() const override;
    qint64 settingsWindowOpen() const override;

private:
    PageWindow& w_;
};
