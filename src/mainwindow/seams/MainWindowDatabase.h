#pragma once
// The database service as the main window uses it: the start-up check of the local database,
// the race-selection lists, the competition data of a race and the server probe. The first two
// are also called from the window's workers, which hand their server calls their cancellation
// (and, at start, the start's time-out latch).
#include "data/ServerCall.h"
#include "services/OrderedMap.h"

#include <QList>
#include <QString>
#include <optional>

class MainWindowDatabase {
public:
    virtual ~MainWindowDatabase() = default;
    // Checks or creates the local reference database; true when usable. Worker thread.
    virtual bool checkLocalDatabase() = 0;
    // The competition data of a race from the federation's server (empty when the server knows no
    // such race); nothing when the request failed. Worker thread.
    virtual std::optional<OrderedMap> getCompetitionData(const QString& sector, const QString& season,
                                                         const QString& codex, const ServerCall& call) = 0;
    // The race a calendar request received (the race-data request's or the report check's; empty
    // when none or failed): the race the report PDF then shows. UI thread.
    virtual void keepCompetitionData(const OrderedMap&) {}
    // A connection to the federation's database server can be made.
    virtual bool serverReachable() = 0;
    // The categories and events of a sector into the application's categories and disciplines
    // dictionaries.
    virtual bool SQLite_Set_Category(const QString& sector) = 0;
    virtual bool SQLite_Set_Discipline(const QString& sector) = 0;
    // The timing-device lists: device categories, the brand list (read while empty), a company's
    // models for device categories, the result-software companies; true when ready.
    virtual bool SQLite_Set_DeviceCategory() = 0;
    virtual bool SQLite_Set_TimingDeviceBrand() = 0;
    virtual bool SQLite_Set_TimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) = 0;
    virtual bool SQLite_Set_ResultCompany() = 0;

    // The start-up downloads from the federation's server (worker threads). Without a server
    // nothing is found or downloaded.
    // Newest program version into the update module; true when it is newer than this one.
    virtual bool MySQL_Check_SoftwareUpdate(const ServerCall&) { return false; }
    // Whether a check has built a table of the local database anew (its lists are then due).
    virtual bool tablesRebuilt() { return false; }
    // The newest version the last check found (prog_version).
    virtual QString progVersion() { return QString(); }
    // One reference list ("category", "discipline", "nation"; "timingcategory", "timingcompany",
    // "timingdevices", "resultcompany") into the local database; false keeps the old rows.
    virtual bool MySQL_Update_SportParameter(const QString&, const ServerCall&) { return false; }
    virtual bool MySQL_Update_Timingdevices(const QString&, const ServerCall&) { return false; }
    // The user's own timing companies merged into downloaded ones of the same name.
    virtual void SQLite_Cleanup_TimingCompanies() {}
};

// A window without a database (tools): nothing to check, no lists, no server.
class NoMainWindowDatabase : public MainWindowDatabase {
public:
    bool checkLocalDatabase() override { return true; }
    std::optional<OrderedMap> getCompetitionData(const QString&, const QString&, const QString&,
                                                 const ServerCall&) override
    {
        return std::nullopt;
    }
    bool serverReachable() override { return false; }
    bool SQLite_Set_Category(const QString&) override { return false; }
    bool SQLite_Set_Discipline(const QString&) override { return false; }
    bool SQLite_Set_DeviceCategory() override { return false; }
    bool SQLite_Set_TimingDeviceBrand() override { return false; }
    bool SQLite_Set_TimingDeviceModel(const QList<qint64>&, const QString&) override { return false; }
    bool SQLite_Set_ResultCompany() override { return false; }
};
