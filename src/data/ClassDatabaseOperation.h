#pragma once
// The database service: the local reference database (SQLite, one connection per thread on the
// same file), the default-values database among the resources, and the federation's server.
// One class, implemented over several files:
//   DatabaseLocal.cpp   — service object, local database schema, start-up check, default values
//   DatabaseQueries.cpp — reference-list queries
//   DatabaseServer.cpp  — federation server
// Local database work is serialised by class-wide mutexes, always taken in the order
// SQLiteaddvalues, SQLitedelete, SQLiteconnect; SQLiteracelevel belongs to an instance.
#include "data/ServerCall.h"
#include "report/ReferenceLists.h"
#include "report/ReferenceLookups.h"
#include "services/OrderedMap.h"
#include "services/ProgramVersion.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>

class ClassLog;
class ErrorReporter;
class MariaDbConnection;
class UpdateModule;
struct RaceSelection;
namespace sqlite {
class Connection;
class Statement;
}

// What the database service reads from its owner. Both objects outlive the service.
struct DatabaseSources {
    ProgramVersion program;      // its name: the local database's file, the server's update row
    const RaceSelection& race;   // the chosen category of the race-level look-up
    UpdateModule& update;        // where the update check leaves the server's newest version
    // Whether the computer has a network connection, the first half of the reachability probe;
    // empty: the system's answer.
    std::function<bool()> networkConnected;
    // The program's error handler (missing: errors go to the log file and out as warnings).
    ErrorReporter* errors = nullptr;
    // The first address of a host name, the second half of the probe; empty: the system's resolver.
    std::function<QString(const QString&)> resolveHost = {};
};

class ClassDatabaseOperation : public ReferenceLookups {
public:
    // Without lists given, the service fills lists of its own.
    explicit ClassDatabaseOperation(const DatabaseSources& sources);
    ClassDatabaseOperation(const DatabaseSources& sources, ReferenceLists& lists);
    ~ClassDatabaseOperation() override;
    ClassDatabaseOperation(const ClassDatabaseOperation&) = delete;
    ClassDatabaseOperation& operator=(const ClassDatabaseOperation&) = delete;

    // ===================================================================================
    // Service object, local database, start-up check and default values (DatabaseLocal.cpp)
    // ===================================================================================

    // The eight tables of the local database, in the order they are checked and built.
    static const QStringList& localTables();
    // The CREATE statement of one of them; throws RuntimeException for any other name.
    static QString tableStatement(const QString& name);

    // Class-wide values, each with a plain read and replace accessor (thread-safe).
    static qint64 autoupdate();
    static void setAutoupdate(qint64 value);
    static OrderedMap columns_racesheet();
    static void setColumns_racesheet(const OrderedMap& value);
    static OrderedMap devicecategory();
    static void setDevicecategory(const OrderedMap& value);
    static qint64 downloadavailable();
    static void setDownloadavailable(qint64 value);
    static QString errorinfo();
    static void setErrorinfo(const QString& value);
    static QString updateinfo();
    static void setUpdateinfo(const QString& value);

    // 1 once this object has built a table of the local database anew (its lists are then due
    // for download), 0 at start and after a reset.
    qint64 rebuildtable() const { return rebuildtable_.load(); }
    void setRebuildtable(qint64 value) { rebuildtable_.store(value); }

    // The local database file (empty until SQLite_CheckDB has located it).
    static QString SQLite_databasefile();
    // The calling thread's open connection to the local database; nullptr until SQLite_Connect
    // has opened it on this thread. SQLite_Connect reopens it after SQLite_CheckDB.
    static sqlite::Connection* DB_Racesheet();
    // The calling thread's connection, or a RuntimeException when there is none.
    static sqlite::Connection& localDb();
    // This instance's connection to the default-values database; nullptr until opened.
    sqlite::Connection* DefaultDB() const;

    // Class-wide locks of the local database (count 1; see the order above).
    static inline std::mutex SQLiteaddvalues;
    static inline std::mutex SQLitedelete;
    static inline std::mutex SQLiteconnect;
    // This instance's lock of the race-level and model look-ups.
    std::mutex SQLiteracelevel;

    std::unique_ptr<ClassLog> Log;
    OrderedMap attachementlist;

    bool SQLite_Connect();
    bool SQLite_Connect_Default_DB();
    void SQLite_Cache();
    // The value trimmed, without line breaks and quotes (also the report loader's clean-up).
    static QString Cleanup_Value(const QString& value);
    static QString ClearHomologationNumber(const QString& value);

    bool SQLite_Delete_Table(const QString& name);
    bool SQLite_Delete_Table_Data(const QString& name);
    bool SQLite_Table_Exists(sqlite::Connection* database, const QString& name);

    bool SQLite_CheckDB();
    bool SQLite_Create_Database();
    bool SQLite_Structure();
    bool SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local();

    bool SQLite_AddTable(const QString& name);
    void SQLite_Values_From_Default_DB(const QString& table);

    // ===================================================================================
    // Reference-list queries (DatabaseQueries.cpp)
    // ===================================================================================
    // Lists are written into lists() (categories, disciplines, timingdevicebrand, the model
    // lists, resultsoftwarecompany) and devicecategory(); every value is a bound parameter.

    // The reference lists this service fills.
    ReferenceLists& lists() const { return *lists_; }

    // Race selection: the categories and disciplines of a sector, without those the checker
    // lists as needing no Racesheet. True also when the database cannot be reached.
    bool SQLite_Set_Category(const QString& sector);
    bool SQLite_Set_Discipline(const QString& sector);
    // Whether a category code of a sector / a nation code is known; True while the database
    // cannot be reached, False for a blank code.
    bool SQL_Check_Category(const QString& sector, const QString& category) override;
    bool SQL_Check_Nation(const QString& nation) override;

    // Timing-device lists. The brand list is a cache: it is read only while empty.
    bool SQLite_Set_DeviceCategory();
    bool SQLite_Set_TimingDeviceBrand();
    // Models of one company and device group, keyed by "codex,season,category" or
    // "position,9999,category"; stored into the group's list of the first non-zero code.
    bool SQLite_Set_TimingDeviceModel(const QList<qint64>& categoryCodes, const QString& companyId);
    // The model list of a category code's device group; nullptr for no group.
    OrderedMap* ModelList(qint64 categoryCode) const;

    // Result-software companies. The name check answers True while the name is still free.
    bool SQLite_Set_ResultCompany();
    bool SQLite_Check_ResultCompanyName_Exists(const QString& name);
    bool SQLite_Add_ResultCompany(const QString& name);

    // Look-ups of the report checker (ReferenceLookups): -1 / "" / empty list when nothing is found.
    qint64 SQL_Get_RaceLevel() override;
    QString SQL_Get_Timer_Precision(const QString& codex) override;
    QStringList SQL_Get_Transponder_Photo_Model() override;
    QString SQL_CheckHomologatedTimingDevice(const QString&, const QString&, const QString&,
                                             const QString&, const QString&, const QString&) override;
    void SQL_CheckNoneHomologatedTimingDevice(const QString&, const QString&, const QString&,
                                              const QString&, const QString&) override;
    qint64 SQL_Check_Homologated_Timing_Device(const QString&, const QString&, const QString&,
                                               const QString&, const QString&) override;
    qint64 SQL_Check_None_Homologated_Timing_Device(const QString&, const QString&, const QString&,
                                                    const QString&, const QString&) override;

    // Own timing companies (names in upper case) and device models; duplicate checks; deletes.
    // After SQLite_Add_TimingCompany_Local, localDb().lastInsertRowId() is the id it was given.
    bool SQLite_Add_TimingCompany_Local(const QString& recid, const QString& name, const QString& other);
    // lookedUp (when given) tells a name not found from a look-up that failed.
    bool SQLite_Check_TimingCompanyName_Exists(const QString& name, bool* lookedUp = nullptr);
    bool SQLite_Add_TimingDevice(const QString& companyId, qint64 category, const QString& model);
    bool SQLite_Check_DeviceName_Exists(const QString& companyId, const QList<qint64>& categories,
                                        const QString& model);
    bool SQLite_Delete_TimingCompany_Local(const QString& recid);
    bool SQLite_Delete_TimingCompany(const QString& recid);

    // Merge of own companies whose name the federation's list now holds, and the id checks.
    void SQLite_Cleanup_TimingCompanies();
    bool SQLite_Check_TimingCompany_Local_Names();
    bool SQLite_Update_Timingdevice_CompanyId(const QString& ownRecid, const QString& federationRecid);
    bool SQLite_Check_TimingCompany_Local_Recids();
    bool SQLite_Check_TimingCompany_Recids();
    // The rows of the last company check, each column name -> value as text.
    QList<OrderedMap> rs_timingcompany_local() const;

    // ===================================================================================
    // Federation server (DatabaseServer.cpp)
    // ===================================================================================
    // Every operation opens a connection of its own (verified TLS, time-outs), sends only
    // prepared statements and reports failure as false, with errorinfo and the log saying why.
    // The call ends an operation early when cancelled (a failure like any other; a list download
    // then keeps the old rows), and with a latch, a connect time-out of one operation makes the
    // later ones fail at once as with a server that cannot be reached.

    // Probes the network and the probe host, then connects db to the federation's server.
    bool MySQL_DB_Connect(MariaDbConnection& db, const ServerCall& call = {});
    // Column lengths of the server's report table into columns_racesheet, once per run.
    void MySQL_GetTableColumnsLength(const QString& table);
    // Newest program version into the update module (prog_version, DownloadURL), updateinfo and
    // downloadavailable.
    bool MySQL_Check_SoftwareUpdate(const ServerCall& call = {});
    // The race of a season and codex, with its TD and event (28 keys); an empty map when the
    // server knows no such race; nothing when the request failed (errorinfo and the log say why).
    std::optional<OrderedMap> MySQL_Get_CompetitionData(const QString& sector, const QString& season,
                                                        const QString& codex, const ServerCall& call = {});
    // Report files of the current season in the mail inbox into attachementlist (at most 300).
    bool MySQL_Get_Inmail_Attachement_List(const QString& sectorcode, const QString& search, bool issuesonly,
                                           const ServerCall& call = {});
    // Downloads one list into the local table of that name, in one transaction:
    // "timingcategory", "timingcompany", "timingdevices", "resultcompany" ...
    bool MySQL_Update_Timingdevices(const QString& kind, const ServerCall& call = {});
    // ... and "category", "discipline" (with the checker's own discipline rows), "nation".
    bool MySQL_Update_SportParameter(const QString& kind, const ServerCall& call = {});

    const DatabaseSources& sources() const { return sources_; }

private:
    // Runs read on the first call of the run only; a later call waits for a first one still running.
    static void onceColumnsRead(const std::function<void()>& read);
    void log(qint64 type, const QString& source, const QString& text) const;
    void setDefaultDbFile(const QString& path);
    bool localDatabaseUsable(const QString& path);

    const DatabaseSources sources_;
    std::atomic<qint64> rebuildtable_{0};
    QString defaultDbFile_;
    std::unique_ptr<sqlite::Connection> defaultDb_;

    // ===================================================================================
    // Statements of the checker's look-ups, prepared once (DatabaseCheckerQueries.cpp)
    // ===================================================================================
    // A statement on this thread's local connection, prepared on first use and kept while that
    // connection lasts. The guard resets it (releasing its read lock) when it goes out of scope.
    class PreparedStatement {
    public:
        explicit PreparedStatement(sqlite::Statement& statement) : statement_(statement) {}
        ~PreparedStatement();
        PreparedStatement(const PreparedStatement&) = delete;
        PreparedStatement& operator=(const PreparedStatement&) = delete;
        sqlite::Statement* operator->() const { return &statement_; }

    private:
        sqlite::Statement& statement_;
    };
    static PreparedStatement preparedOnce(const QString& sql);

    // Reference-list queries (DatabaseQueries.cpp)
    bool DeleteCompany(const char* method, const QString& table, const QString& recid);
    bool CompanyCheck(const char* method, const QString& sql,
                      bool (*answer)(const QList<OrderedMap>&), QList<OrderedMap>* rows);
    void setRs_timingcompany_local(const QList<OrderedMap>& rows);
    mutable std::mutex rsLock_;
    QList<OrderedMap> rs_timingcompany_local_;
    std::unique_ptr<ReferenceLists> ownLists_ = std::make_unique<ReferenceLists>(); // none when handed lists
    ReferenceLists* lists_ = ownLists_.get(); // never null
};
