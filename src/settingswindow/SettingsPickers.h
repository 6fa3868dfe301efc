#pragma once
// The device pickers' view of the settings window.
#include "settingswindow/win_settings.h"

#include "data/ClassDatabaseOperation.h"
#include "widgets/DevicePickers.h"

// The pickers' view of this window: its state is the window's open, nothing of it belongs to the
// main window's form.
class win_settings::Pickers : public PickerContext {
public:
    explicit Pickers(win_settings& w)
        : PickerContext(w.services_.pickerState, w.services_.log, w.services_.checker), w_(w)
    {
    }
    qint64 formState() const override { return w_.open_; }
    bool isMainDeviceGroup(const QWidget*) const override { return false; }
    const QWidget* mainStartClockHomologation() const override { return nullptr; }
    bool setTimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) override
    {
        ClassDatabaseOperation* db = w_.services_.database;
        return db && db->SQLite_Set_TimingDeviceModel(typeIds, companyId);
    }
    bool setResultCompany() override
    {
        ClassDatabaseOperation* db = w_.services_.database;
        return db && db->SQLite_Set_ResultCompany();
    }
    qint64 settingsWindowOpen() const override { return w_.win_settings_open_; }
    const ReferenceLists& lists() const override
    {
        static const ReferenceLists none; // no database service: no lists
        ClassDatabaseOperation* db = w_.services_.database;
        return db ? db->lists() : none;
    }

private:
    win_settings& w_;
};

