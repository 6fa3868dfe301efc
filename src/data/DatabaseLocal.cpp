// Database service object, local database schema and table operations, start-up check and
// repair, and the filling of new tables from the default-values database.
#include "data/ClassDatabaseOperation.h"

#include "data/Sqlite.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "services/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <mutex>

namespace {

// Opens, checks, repairs and fills the local SQLite database and holds the class-wide state of the
// service. SQLite_CheckDB is the entry point: it picks the file, sets a damaged one aside and has
// the tables compared with tableDefs; those missing or of another width are built by
// SQLite_AddTable and filled row by row from the default-values database. Each thread works on its
// own connection, which SQLite_Connect reopens once the shared generation counter has moved on.
// SQLite_CheckDB has to choose a file before SQLite_Connect can succeed.
const QString Tag = QStringLiteral("ClassDatabaseOperation.");

// Class-wide values of the service object.
struct Shared {
    // Guards the plain values, the file, its generation and the cache size. It is held just for a
    // copy or an assignment, never across a database call, so it can be taken while another of the
    // class's locks is held.
    std::mutex lock;
    qint64 autoupdate = 0;
    OrderedMap columns_racesheet;
    OrderedMap devicecategory;
    qint64 downloadavailable = 0;
    QString errorinfo;
    QString updateinfo;
    // The local database file and a counter that changes whenever SQLite_CheckDB chooses it
    // anew, so that every thread reopens its own connection.
    QString dbFile;
    quint64 generation = 0;
    int cacheSize = 0; // set on every new connection once SQLite_Cache has run
    // The server's column lengths are asked for once per run, whether the first call connects or
    // not; calls wait for each other.
    std::mutex columnsReadLock;
    // Has a lock of its own, because the read runs while that lock is held and may use the
    // accessors, which take the first one; with a single non-recursive mutex the thread would wait
    // for itself.
    bool columnsRead = false;
};

Shared& shared()
{
    static Shared s;
    return s;
}

// One connection per thread to the local database.
struct ThreadConnection {
    quint64 generation = 0;
    std::unique_ptr<sqlite::Connection> connection;
};
// A thread's connection closes when the thread ends and is not handed to other threads. The
// generation tells for which choice of the file it was opened.
thread_local ThreadConnection threadConnection;

// columns is the number of columns that create yields, and the two must be changed together:
// SQLite_Structure compares the number with the table on disk, and a wrong one would have the
// table dropped and rebuilt at every check.
struct TableDef {
    const char* name;
    const char* create;
    int columns;
};

// Tables on disk are matched by column count alone. A new column therefore makes existing tables
// be dropped and refilled with the defaults, while a changed type or name under the same count
// goes unnoticed. nation has no AUTOINCREMENT and so no row in sqlite_sequence.
const TableDef tableDefs[] = {
    {"timingcategory", "CREATE TABLE timingcategory(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Catcode INTEGER,Description STRING)", 3},
    {"timingcompany", "CREATE TABLE timingcompany(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING,Other INTEGER DEFAULT 0)", 3},
    {"timingdevices", "CREATE TABLE timingdevices(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyid INTEGER,Devicecategory INTEGER,Devicemodel STRING,Comments STRING,Codex STRING,untilseason STRING,Valid INTEGER DEFAULT 0,Other INTEGER DEFAULT 0,Precision INTEGER DEFAULT 0)", 10},
    {"resultcompany", "CREATE TABLE resultcompany(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING)", 2},
    {"category", "CREATE TABLE category(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Sectorcode STRING,Catcode STRING,Description STRING,Racelevel INTEGER DEFAULT 0)", 5},
    {"discipline", "CREATE TABLE discipline(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Sectorcode STRING,Disciplinecode STRING,Description STRING)", 4},
    {"timingcompany_local", "CREATE TABLE timingcompany_local(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING,Other INTEGER)", 3},
    {"nation", "CREATE TABLE nation(Recid INTEGER NOT NULL PRIMARY KEY,Nationcode STRING,Description STRING)", 3},
};

const TableDef* findTable(const QString& name)
{
    for (const auto& t : tableDefs) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

const QString leftoverTable = QStringLiteral("temp_timingcompany");

// Table names that may be dropped or emptied; anything else is refused before SQL is built.
QString checkedTableName(const QString& name, bool allowLeftover)
{
    // SQLite cannot bind a table name as a parameter, so callers join it into the statement text;
    // the comparison with the fixed list keeps other text out of that SQL.
    if (findTable(name) || (allowLeftover && name == leftoverTable))
        return name;
    throw RuntimeException(QStringLiteral("unknown table: ") + name, 0, "UnsupportedOperationException");
}

// How a row of the default-values database becomes a row of the local table: the columns in
// order, and whether each value stands in quotes in the statement that is logged.
struct FillColumn {
    const char* name;
    bool quoted;
};
struct FillDef {
    const char* table;
    QList<FillColumn> columns;
};

// Columns left out here take the table's own default: Precision in timingdevices and Racelevel in
// category start at 0. timingcompany_local has no entry, so it must not be asked for. Recid is
// copied too, so rows keep the ids they have in the default-values database.
const QList<FillDef>& fillDefs()
{
    static const QList<FillDef> defs = {
        {"timingcategory", {{"Recid", false}, {"Catcode", false}, {"Description", true}}},
        {"timingcompany", {{"Recid", false}, {"Companyname", true}, {"Other", false}}},
        {"timingdevices", {{"Recid", false}, {"Companyid", false}, {"Devicecategory", false}, {"Devicemodel", true},
                           {"Comments", true}, {"Codex", true}, {"untilseason", true}, {"Valid", false}, {"Other", false}}},
        {"resultcompany", {{"Recid", false}, {"Companyname", true}}},
        {"category", {{"Recid", false}, {"Sectorcode", true}, {"Catcode", true}, {"Description", true}}},
        {"discipline", {{"Recid", false}, {"Sectorcode", true}, {"Disciplinecode", true}, {"Description", true}}},
        {"nation", {{"Recid", false}, {"Nationcode", true}, {"Description", true}}},
    };
    return defs;
}

const FillDef& fillDef(const QString& table)
{
    for (const auto& d : fillDefs()) {
        if (table == QLatin1String(d.table))
            return d;
    }
    throw RuntimeException(QStringLiteral("no default values for table: ") + table, 0, "UnsupportedOperationException");
}

// A value that stands without quotes must be a number; bound as one.
QVariant unquotedValue(const QString& column, const QString& text)
{
    // Takes an optional sign and digits: "-12" is bound as the integer -12, while an empty text or
    // "1.5" is thrown as a datatype mismatch. The filling loop catches that like SQLite's own
    // errors, so the row is logged and left out.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+$"));
    if (!number.match(text).hasMatch())
        throw sqlite::Error(20 /* SQLITE_MISMATCH */,
                            QStringLiteral("datatype mismatch: '%1' is not a number (%2)").arg(text, column));
    return QVariant(text.toLongLong());
}

// The program's name as the log and the local database's file take it.
QString compactName(const ProgramVersion& program)
{
    // "Race Sheet" becomes "RaceSheet", and SQLite_CheckDB lowers the case to get
    // racesheet.sqlite. Changing the program's name therefore leads to another database file.
    return QString(program.name).remove(QLatin1Char(' '));
}

// Every connection to the local database gets the same settings: write-ahead log (readers and
// the one writer do not block each other), commits without a full sync, and the cache size.
void configureLocal(sqlite::Connection& c, int cacheSize)
{
    try {
        c.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        c.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } catch (const sqlite::Error&) {
        // another connection holds the file in its own journal mode; the defaults serve
    }
    // Zero means SQLite_Cache has not run yet and keeps SQLite's default. The line stands outside
    // the try, so its failure reaches SQLite_Connect, which then treats the connection as not
    // opened. WAL mode stays with the file, but synchronous and cache size have to be set on each
    // connection.
    if (cacheSize > 0)
        c.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
}

void yieldThread()
{
    QThread::yieldCurrentThread();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Service object

ClassDatabaseOperation::ClassDatabaseOperation(const DatabaseSources& sources)
    : Log(std::make_unique<ClassLog>(compactName(sources.program), QString(), nullptr, LogClock{}, sources.errors))
    , sources_(sources)
{
}

// Defaulted here because the unique_ptr members need the complete ClassLog and sqlite::Connection
// types to delete their objects, and the header merely forward-declares both.
ClassDatabaseOperation::~ClassDatabaseOperation() = default;

void ClassDatabaseOperation::log(qint64 type, const QString& source, const QString& text) const
{
    if (Log)
        Log->LogDispatcher(type, Tag + source, text);
}

const QStringList& ClassDatabaseOperation::localTables()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto& t : tableDefs)
            n << QString::fromLatin1(t.name);
        return n;
    }();
    return names;
}

QString ClassDatabaseOperation::tableStatement(const QString& name)
{
    const TableDef* t = findTable(name);
    if (!t)
        throw RuntimeException(QStringLiteral("unknown table: ") + name, 0, "UnsupportedOperationException");
    return QString::fromLatin1(t->create);
}

// The getter copies the value under the lock, so a later setter does not touch the caller's copy.
// A get followed by a set takes the lock twice: a change another thread makes in between is
// overwritten.
#define SHARED_ACCESSORS(Type, name, Setter)                                                      \
    Type ClassDatabaseOperation::name()                                                           \
    {                                                                                             \
        const std::lock_guard<std::mutex> l(shared().lock);                                       \
        return shared().name;                                                                     \
    }                                                                                             \
    void ClassDatabaseOperation::Setter(const Type& value)                                        \
    {                                                                                             \
        const std::lock_guard<std::mutex> l(shared().lock);                                       \
        shared().name = value;                                                                    \
    }

SHARED_ACCESSORS(OrderedMap, columns_racesheet, setColumns_racesheet)
SHARED_ACCESSORS(OrderedMap, devicecategory, setDevicecategory)
SHARED_ACCESSORS(QString, errorinfo, setErrorinfo)
SHARED_ACCESSORS(QString, updateinfo, setUpdateinfo)

void ClassDatabaseOperation::onceColumnsRead(const std::function<void()>& read)
{
    Shared& s = shared();
    // read runs with this lock held, so it must not call onceColumnsRead itself.
    const std::lock_guard<std::mutex> once(s.columnsReadLock);
    if (s.columnsRead)
        return;
    // Set before the call, so a read that throws or fails is not tried a second time.
    s.columnsRead = true;
    read();
}

#undef SHARED_ACCESSORS

// Written out because the macro's setters take a const reference, while the header declares the
// two qint64 setters by value.
qint64 ClassDatabaseOperation::autoupdate()
{
    const std::lock_guard<std::mutex> l(shared().lock);
    return shared().autoupdate;
}
void ClassDatabaseOperation::setAutoupdate(qint64 value)
{
    const std::lock_guard<std::mutex> l(shared().lock);
    shared().autoupdate = value;
}
qint64 ClassDatabaseOperation::downloadavailable()
{
    const std::lock_guard<std::mutex> l(shared().lock);
    return shared().downloadavailable;
}
void ClassDatabaseOperation::setDownloadavailable(qint64 value)
{
    const std::lock_guard<std::mutex> l(shared().lock);
    shared().downloadavailable = value;
}

QString ClassDatabaseOperation::SQLite_databasefile()
{
    const std::lock_guard<std::mutex> l(shared().lock);
    return shared().dbFile;
}

sqlite::Connection* ClassDatabaseOperation::DB_Racesheet()
{
    // Stays usable until this thread's next SQLite_Connect, even when SQLite_CheckDB has chosen
    // the file anew meanwhile: an operation that has connected finishes on its connection.
    return threadConnection.connection.get();
}

sqlite::Connection& ClassDatabaseOperation::localDb()
{
    sqlite::Connection* c = DB_Racesheet();
    if (!c)
        throw RuntimeException(QStringLiteral("the local database is not open"), 0, "NilObjectException");
    return *c;
}

sqlite::Connection* ClassDatabaseOperation::DefaultDB() const
{
    return defaultDb_.get();
}

// Closes the connection first, so DefaultDB() cannot go on serving the old file under the new
// path. An empty path stands for a missing resource and makes SQLite_Connect_Default_DB fail.
void ClassDatabaseOperation::setDefaultDbFile(const QString& path)
{
    defaultDb_.reset();
    defaultDbFile_ = path;
}

// Makes this thread's connection match the shared file and generation and opens it only when
// needed, so operations can call it every time. It answers false until SQLite_CheckDB has set a
// file. The caller must not hold SQLiteconnect, which is not recursive.
bool ClassDatabaseOperation::SQLite_Connect()
{
    const QString src = QStringLiteral("SQLite_Connect");
    try {
        const std::lock_guard<std::mutex> lock(SQLiteconnect);
        QString path;
        quint64 generation;
        int cacheSize;
        {
            // The three values are copied in one locked step so that they belong together. The
            // file is opened after the lock is released, so other threads can use the shared
            // values meanwhile.
            const std::lock_guard<std::mutex> l(shared().lock);
            path = shared().dbFile;
            generation = shared().generation;
            cacheSize = shared().cacheSize;
        }
        if (path.isEmpty())
            return false;
        const QString shown = QDir::toNativeSeparators(path);
        // Example: after a first SQLite_CheckDB on a sound file the shared counter is 1 and a new
        // thread's is 0, so the thread opens; its next call finds 1 and 1 and keeps the
        // connection. Another check makes the counter 2, and each thread reopens at its next call.
        if (threadConnection.generation != generation || !threadConnection.connection) {
            threadConnection.connection.reset();
            try {
                auto c = std::make_unique<sqlite::Connection>(path, sqlite::Connection::Mode::ReadWrite);
                c->verify();
                configureLocal(*c, cacheSize);
                // Stored only after verify and the settings have succeeded. On an error the thread
                // stays without a connection, so the next call tries again.
                threadConnection.connection = std::move(c);
                threadConnection.generation = generation;
            } catch (const sqlite::Error& e) {
                log(1, src, QStringLiteral("Connection error to ") + shown + QStringLiteral(", Error: ") + e.message());
                return false;
            }
        }
        log(99, src, QStringLiteral("Connected to: ") + shown);
        try {
            // SQLite ignores the encoding once the database has content, so this matters only for
            // a file that is still empty. A failure is logged without failing the connect.
            threadConnection.connection->exec(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
        } catch (const sqlite::Error& e) {
            log(1, src, e.message());
        }
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Opens the file anew on each call, so every table is filled over a fresh read-only connection. A
// missing file goes to the error handler, one that cannot be opened or verified is logged; both
// leave DefaultDB() null.
bool ClassDatabaseOperation::SQLite_Connect_Default_DB()
{
    const QString src = QStringLiteral("SQLite_Connect_Default_DB");
    try {
        defaultDb_.reset();
        if (defaultDbFile_.isEmpty() || !QFileInfo::exists(defaultDbFile_))
            throw RuntimeException(QStringLiteral("the default-values database has no file"), 0, "NilObjectException");
        const QString shown = QDir::toNativeSeparators(defaultDbFile_);
        try {
            auto c = std::make_unique<sqlite::Connection>(defaultDbFile_, sqlite::Connection::Mode::ReadOnly);
            c->verify();
            defaultDb_ = std::move(c);
        } catch (const sqlite::Error& e) {
            log(1, src, QStringLiteral("Connection error to ") + shown + QLatin1Char(' ') + e.message());
            return false;
        }
        log(99, src, QStringLiteral("Connected to: ") + shown);
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Sets the page cache of the calling thread's connection and, once that has worked, records the
// size for configureLocal to use on later connections. Connections already open in other threads
// keep their size until they are reopened.
void ClassDatabaseOperation::SQLite_Cache()
{
    const QString src = QStringLiteral("SQLite_Cache");
    constexpr int cacheSize = 200000;
    try {
        sqlite::Connection& db = localDb();
        try {
            sqlite::Transaction t(db);
            db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
            t.commit();
        } catch (const sqlite::Error& e) {
            // The Transaction object is already destroyed when the handler runs. The test is
            // needed because a ROLLBACK without an open transaction is itself an error.
            if (db.inTransaction())
                db.exec(QStringLiteral("ROLLBACK"));
            log(1, src, QStringLiteral("Database Error: ") + e.message());
            return;
        }
        const std::lock_guard<std::mutex> l(shared().lock);
        shared().cacheSize = cacheSize;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
    }
}

// Trims the ends and then takes out line breaks and quotes inside the text as well, putting
// nothing in their place: Model, a line break and 'X' come out as ModelX.
QString ClassDatabaseOperation::Cleanup_Value(const QString& value)
{
    QString v = value.trimmed();
    v.remove(QStringLiteral("\r\n"));
    v.remove(QLatin1Char('\n'));
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('"'));
    v.remove(QLatin1Char('\''));
    return v;
}

// Brings different spellings of a number to one form: " ab.12/3-c" becomes "AB123C". Characters
// outside the list stay.
QString ClassDatabaseOperation::ClearHomologationNumber(const QString& value)
{
    QString v = value.trimmed().toUpper();
    for (const QChar c : QStringLiteral(",.:;/ \\_-"))
        v.remove(c);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Table operations

bool ClassDatabaseOperation::SQLite_Delete_Table(const QString& name)
{
    const QString src = QStringLiteral("SQLite_Delete_Table");
    try {
        const QString table = checkedTableName(name, true);
        sqlite::Connection& db = localDb();
        try {
            sqlite::Transaction t(db);
            db.exec(QStringLiteral("DROP TABLE ") + table);
            t.commit();
        } catch (const sqlite::Error& e) {
            if (db.inTransaction())
                db.exec(QStringLiteral("ROLLBACK"));
            log(1, src, QStringLiteral("Database Error: There was an error while deleting the database table ") + name
                    + QStringLiteral(". Error: ") + e.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

bool ClassDatabaseOperation::SQLite_Delete_Table_Data(const QString& name)
{
    const QString src = QStringLiteral("SQLite_Delete_Table_Data");
    try {
        // Taken before SQLite_Connect takes SQLiteconnect, as the class's lock order asks; the
        // caller must hold neither.
        const std::lock_guard<std::mutex> lock(SQLitedelete);
        yieldThread();
        const QString table = checkedTableName(name, false);
        if (!SQLite_Connect())
            return false;
        QString statement = QStringLiteral("DELETE FROM ") + table;
        // In these two tables rows with Other of 2 or more stay, and so does a row whose Other is
        // NULL, because the comparison is then not true. The remaining tables are emptied
        // completely. A DELETE does not reset an AUTOINCREMENT sequence.
        if (table == QLatin1String("timingcompany") || table == QLatin1String("timingdevices"))
            statement += QStringLiteral(" WHERE Other < 2");
        try {
            sqlite::execInTransaction(localDb(), statement);
        } catch (const sqlite::Error& e) {
            log(99, src, QStringLiteral("Database Error: There was an error while deleting data. Error:  ") + e.message()
                    + QLatin1Char(' ') + statement);
            return false;
        }
        log(99, src, QStringLiteral("content ") + name + QStringLiteral(" deleted"));
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Answers false for a null connection, an empty name and a failed query alike, so false does not
// prove that the table is missing. DefaultDB() and DB_Racesheet() can be passed in without a null
// test.
bool ClassDatabaseOperation::SQLite_Table_Exists(sqlite::Connection* database, const QString& name)
{
    const QString src = QStringLiteral("SQLite_Table_Exists");
    try {
        if (!database || name.isEmpty())
            return false;
        try {
            sqlite::Statement st(*database, QStringLiteral("SELECT name FROM sqlite_master WHERE name=? AND type='table'"));
            st.bind(1, name);
            return st.next();
        } catch (const sqlite::Error& e) {
            log(1, src, QStringLiteral(", Database Error: ") + e.message());
            return false;
        }
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up check and structure repair

// False when the file is not a database or is damaged; other failures (busy, rights) are left
// to the connect that follows, which reports them.
bool ClassDatabaseOperation::localDatabaseUsable(const QString& path)
{
    try {
        sqlite::Connection c(path, sqlite::Connection::Mode::ReadOnly);
        // quick_check returns the single row "ok" for a sound file and otherwise describes the
        // problems, so the first row decides and is the one logged. It skips the comparison of
        // indexes with their tables, which makes it faster than integrity_check.
        sqlite::Statement st(c, QStringLiteral("PRAGMA quick_check"));
        if (st.next() && st.text(0) != QLatin1String("ok")) {
            log(1, QStringLiteral("SQLite_CheckDB"), QStringLiteral("local DB damaged: ") + st.text(0));
            return false;
        }
        return true;
    } catch (const sqlite::Error& e) {
        if (e.primaryCode() == 26 /* SQLITE_NOTADB */ || e.primaryCode() == 11 /* SQLITE_CORRUPT */) {
            log(1, QStringLiteral("SQLite_CheckDB"), QStringLiteral("local DB damaged: ") + e.message());
            return false;
        }
        return true;
    }
}

// The order of steps matters: the path of the default values must be set before a table is built,
// and the local path must be published before SQLite_Create_Database or SQLite_Structure, which
// read it back from the shared state. Without default values, new tables are still created but
// stay empty.
bool ClassDatabaseOperation::SQLite_CheckDB()
{
    const QString src = QStringLiteral("SQLite_CheckDB");
    try {
        const QString defaults = Paths::resource(QStringLiteral("DefaultValuesDB.sqlite"));
        setDefaultDbFile(QFileInfo::exists(defaults) ? defaults : QString());

        const QString folder = Paths::appDataDir();
        PrivateFiles::makeFolder(folder);
        const QString file
            = folder + QLatin1Char('/') + compactName(sources_.program).toLower() + QStringLiteral(".sqlite");
        // SQLite gives its journal files the mode of the database file.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            PrivateFiles::restrict(file + QLatin1String(suffix));
        {
            const std::lock_guard<std::mutex> l(shared().lock);
            shared().dbFile = file;
            ++shared().generation;
        }

        bool ok;
        if (QFileInfo::exists(file)) {
            if (!localDatabaseUsable(file)) {
                // Keep the damaged file beside the new one, so nothing the user added is destroyed.
                for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
                    if (!QFileInfo::exists(file + QLatin1String(suffix)))
                        continue;
                    // The suffix follows .bad, as in x.sqlite.bad-wal beside x.sqlite.bad, so
                    // SQLite still finds the write-ahead log when the kept copy is opened.
                    const QString bad = file + QStringLiteral(".bad") + QLatin1String(suffix);
                    // QFile::rename does not replace an existing file, so an earlier .bad copy has
                    // to go first; only the latest damaged file is kept.
                    QFile::remove(bad);
                    if (!QFile::rename(file + QLatin1String(suffix), bad)) {
                        log(1, src, QStringLiteral("local DB could not be set aside: ") + QDir::toNativeSeparators(file + QLatin1String(suffix)));
                        return false;
                    }
                }
                log(1, src, QStringLiteral("local DB damaged, kept as ") + QDir::toNativeSeparators(file + QStringLiteral(".bad")));
                {
                    // A thread may have opened the damaged file since the counter was first
                    // raised; raising it again makes that thread reopen on the new file.
                    const std::lock_guard<std::mutex> l(shared().lock);
                    ++shared().generation;
                }
                ok = SQLite_Create_Database();
            } else {
                ok = SQLite_Structure();
            }
        } else {
            ok = SQLite_Create_Database();
        }
        if (!ok)
            return false;

        // The sequence is set only when the id check answers false. Its own result is not used:
        // the tables are in place by now, so the database counts as ready either way.
        if (!SQLite_Check_TimingCompany_Local_Recids())
            SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local();
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Creates the file, opens it on this thread and has SQLite_Structure build all tables. A failure
// on the way leaves the file in place; a later SQLite_CheckDB that finds it usable goes through
// the structure check and builds what is missing.
bool ClassDatabaseOperation::SQLite_Create_Database()
{
    const QString src = QStringLiteral("SQLite_Create_Database");
    try {
        const QString file = SQLite_databasefile();
        if (file.isEmpty())
            throw RuntimeException(QStringLiteral("the local database has no file"), 0, "NilObjectException");
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir())
            PrivateFiles::makeFolder(folder);
        // An empty file is an empty database: created owner-only, its journals follow its mode.
        PrivateFiles::create(file);

        quint64 generation;
        {
            // Read before the file is opened: if SQLite_CheckDB raises the counter meanwhile, the
            // connection carries the older number and the SQLite_Connect below opens the file
            // again.
            const std::lock_guard<std::mutex> l(shared().lock);
            generation = shared().generation;
        }
        threadConnection.connection.reset();
        try {
            threadConnection.connection = std::make_unique<sqlite::Connection>(file, sqlite::Connection::Mode::ReadWriteCreate);
            threadConnection.generation = generation;
        } catch (const sqlite::Error& e) {
            log(1, src, QStringLiteral("local DB could not be created ") + e.message());
            return false;
        }
        try {
            // The encoding can be chosen only while the database has no content, so this comes
            // ahead of the journal settings and the first table.
            threadConnection.connection->exec(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
        } catch (const sqlite::Error& e) {
            log(1, src, e.message());
        }
        configureLocal(*threadConnection.connection, 0);
        if (!SQLite_Connect())
            return false;
        if (!SQLite_Structure())
            return false;
        log(0, src, QStringLiteral("Racesheet DB created: ") + QDir::toNativeSeparators(file));
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Compares the tables on disk with tableDefs. working holds the names still to be settled: a table
// found in order or rebuilt is struck off, and what remains after the first loop gets built.
bool ClassDatabaseOperation::SQLite_Structure()
{
    const QString src = QStringLiteral("SQLite_Structure");
    QStringList working = localTables();
    log(99, src, QStringLiteral("start checking"));
    if (!SQLite_Connect())
        return false;
    const QString path = QDir::toNativeSeparators(SQLite_databasefile());
    const auto named = [](const QString& t, const char* what) {
        return QStringLiteral("Database table '") + t + QLatin1String(what);
    };

    try {
        sqlite::Connection& db = localDb();
        QStringList tables;
        {
            // The names are read into a list and the statement ends with this block, since SQLite
            // refuses to drop a table while a statement on the same connection is still reading.
            sqlite::Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
            while (st.next())
                tables << st.text(0);
        }

        for (const QString& t : tables) {
            log(99, src, named(t, "'"));

            QStringList columns;
            try {
                sqlite::Statement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
                st.bind(1, t);
                while (st.next())
                    columns << st.text(0);
            } catch (const sqlite::Error& e) {
                log(1, src, sources_.program.name + QStringLiteral("Error: ") + path + QLatin1Char(',') + e.message());
                return false;
            }
            const qsizetype count = columns.size();
            if (count > 0) {
                log(99, src, named(t, "' columns number: ") + QString::number(count));
                for (const QString& c : columns) {
                    log(99, src, named(t, "' column: ") + c);
                    yieldThread();
                }

                const TableDef* def = findTable(t);
                // Example: timingdevices with 10 columns is in order, with 9 it is rebuilt. The
                // sqlite_ tables belong to SQLite and pass whatever their width. Apart from the
                // leftover table below, a table unknown to tableDefs is left alone.
                bool inOrder = (def && def->columns == count) || t == QLatin1String("sqlite_sequence")
                    || t == QLatin1String("sqlite_stat1") || t == QLatin1String("sqlite_stat4");
                if (t == leftoverTable) {
                    SQLite_Delete_Table(t);
                    inOrder = false;
                }

                if (inOrder) {
                    working.removeAll(t);
                    log(99, src, named(t, "': table structure ok."));
                } else if (working.contains(t)) {
                    log(99, src, named(t, "': table structure not complete."));
                    log(99, src, named(t, "': rebuild table."));
                    // The table's rows are lost here: it comes back with the default values, and
                    // timingcompany_local comes back empty. The drop has to succeed first, as
                    // CREATE TABLE fails while the old table exists.
                    if (!SQLite_Delete_Table(t) || !SQLite_AddTable(t))
                        return false;
                    working.removeAll(t);
                }
            }
            if (count == 0 && working.contains(t)) {
                log(99, src, named(t, "': table structure not available."));
                log(99, src, named(t, "': build table."));
                if (!SQLite_AddTable(t))
                    return false;
            }
            yieldThread();
        }

        // On a new file the first loop has found nothing, so this one builds all eight tables in
        // the order of tableDefs.
        for (const QString& t : std::as_const(working)) {
            log(99, src, named(t, "': table not available."));
            log(99, src, named(t, "': build table."));
            if (!SQLite_AddTable(t))
                return false;
            yieldThread();
        }
    } catch (const RuntimeException& e) {
        // localDb() throws this class when the thread has no connection, and only that is turned
        // into a failed check here; a RuntimeException of another class passes on to the caller.
        if (QLatin1String(e.className()) != QLatin1String("NilObjectException"))
            throw;
        log(1, src, QStringLiteral("Error: This database has no tables ") + path);
        return false;
    }

    log(0, src, QStringLiteral("Racesheet database tables creation finished"));
    SQLite_Cache();
    log(0, src, QStringLiteral("Racesheet database tables structure checked"));
    return true;
}

// The placeholder insert, the sequence update and the placeholder delete run in one
// transaction: an interrupted fix leaves neither a placeholder company nor a half-set sequence.
bool ClassDatabaseOperation::SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local()
{
    const QString src = QStringLiteral("SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local");
    try {
        // Both locks are taken because the fix inserts as well as deletes. The caller must hold
        // neither of them, nor SQLiteconnect, which SQLite_Connect takes below.
        const std::lock_guard<std::mutex> adding(SQLiteaddvalues);
        const std::lock_guard<std::mutex> deleting(SQLitedelete);
        yieldThread();
        if (!SQLite_Connect())
            return true;
        sqlite::Connection& local = localDb();
        const QString path = QDir::toNativeSeparators(SQLite_databasefile());
        // Each step's failure is logged as that step always was; the whole fix is rolled back.
        const auto failed = [&](qint64 type, const QString& source, const QString& text) {
            log(type, source, text);
            return false;
        };
        std::unique_ptr<sqlite::Transaction> transaction;
        // SQLite writes a table's row in sqlite_sequence only at its first insert; without the
        // placeholder the update below could find no row to change.
        const QString insert = QStringLiteral("INSERT INTO timingcompany_local (Companyname,Other) VALUES (?,?)");
        qint64 placeholder = 0;
        try {
            transaction = std::make_unique<sqlite::Transaction>(local);
            sqlite::Statement st(local, insert);
            st.bindAll({QStringLiteral("TEST"), QStringLiteral("99")});
            st.run();
            placeholder = local.lastInsertRowId();
        } catch (const sqlite::Error& e) {
            log(1, QStringLiteral("SQLite_Add_TimingCompany_Local"),
                QStringLiteral("DB create error: ") + path + QLatin1Char(',') + e.message() + QLatin1Char(',') + insert);
            return true; // no placeholder, nothing to fix
        }
        // Traced for a table never used before: the placeholder gets Recid 1 and seq becomes 1,
        // the update sets seq to 1000, the placeholder is deleted, and the next own company gets
        // 1001. This works because deleting a row does not lower the sequence.
        const QString update = QStringLiteral("UPDATE sqlite_sequence SET seq = 1000 WHERE NAME = 'timingcompany_local';");
        try {
            local.exec(update);
        } catch (const sqlite::Error& e) {
            return failed(1, src, QStringLiteral("DB error: ") + path + QLatin1Char(',') + e.message() + QLatin1Char(',') + update);
        }
        const QString select = QStringLiteral("SELECT * FROM sqlite_sequence;");
        try {
            sqlite::Statement st(local, select);
            while (st.next())
                log(99, src, st.text(QStringLiteral("name")) + QStringLiteral(" - ") + st.text(QStringLiteral("seq")));
        } catch (const sqlite::Error& e) {
            return failed(1, src, QStringLiteral("DB error: ") + path + QLatin1Char(',') + e.message() + QLatin1Char(',') + select);
        }
        const QString remove = QStringLiteral("DELETE FROM timingcompany_local WHERE Recid = ?");
        try {
            sqlite::Statement st(local, remove);
            // Uses the id noted at the insert and not the name TEST, so an own company that bears
            // this name stays.
            st.bind(1, placeholder);
            st.run();
        } catch (const sqlite::Error& e) {
            return failed(99, QStringLiteral("SQLite_Delete_TimingCompany_Local"),
                          QStringLiteral("Database Error: There was an error while deleting data. Error:  ") + e.message()
                              + QLatin1Char(' ') + remove);
        }
        try {
            transaction->commit();
        } catch (const sqlite::Error& e) {
            return failed(1, src, QStringLiteral("DB error: ") + path + QLatin1Char(',') + e.message() + QStringLiteral(",COMMIT"));
        }
        log(99, QStringLiteral("SQLite_Delete_TimingCompany_Local"),
            QStringLiteral("content for Recid ") + QString::number(placeholder) + QStringLiteral(" deleted"));
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Table creation and default values

bool ClassDatabaseOperation::SQLite_AddTable(const QString& name)
{
    const QString src = QStringLiteral("SQLite_AddTable");
    try {
        // An unknown name throws here, before a transaction is opened. The thread needs an open
        // connection, and the caller must not hold SQLiteaddvalues, which the filling step takes.
        const QString statement = tableStatement(name);
        sqlite::Connection& db = localDb();
        try {
            sqlite::Transaction t(db);
            db.exec(statement);
            t.commit();
        } catch (const sqlite::Error& e) {
            log(1, src, QStringLiteral("Database Error: There was an error while creating the database table ") + name
                    + QStringLiteral(". Error: ") + e.message());
            if (db.inTransaction())
                db.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        log(99, src, QStringLiteral("Database: table ") + name + QStringLiteral(" added"));
        // The own companies have no entry in fillDefs. For the other tables the filling runs after
        // the commit, in transactions of its own, so a table whose defaults could not be read
        // still exists and counts as added.
        if (name != QLatin1String("timingcompany_local"))
            SQLite_Values_From_Default_DB(name);
        setRebuildtable(1);
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
        return false;
    }
}

// Copies the default rows one at a time: read, log the statement, insert into the local table. A
// row that fails to insert is logged and left out, while a failing read ends the copy and keeps
// the rows inserted so far. The caller gets no result either way.
void ClassDatabaseOperation::SQLite_Values_From_Default_DB(const QString& table)
{
    const QString src = QStringLiteral("SQLite_Values_From_Default_DB");
    try {
        const std::lock_guard<std::mutex> lock(SQLiteaddvalues);
        yieldThread();
        const FillDef& def = fillDef(table);
        qint64 count = 0;

        if (SQLite_Connect_Default_DB() && SQLite_Table_Exists(DefaultDB(), table)) {
            // The statement as it is logged (values in place), and the one that runs (values bound).
            QStringList names, marks;
            for (const auto& c : def.columns) {
                names << QString::fromLatin1(c.name);
                marks << QStringLiteral("?");
            }
            // For resultcompany the bound form is INSERT INTO resultcompany (Recid,Companyname)
            // VALUES (?,?). The table has passed fillDef and the column names come from fillDefs,
            // so no value read from a database stands in the SQL that runs.
            const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
                + QStringLiteral(") VALUES (");
            const QString bound = head + marks.join(QLatin1Char(',')) + QLatin1Char(')');
            const QString path = QDir::toNativeSeparators(SQLite_databasefile());

            std::unique_ptr<sqlite::Statement> rows;
            try {
                // Stays open over the whole loop. It reads another file on another connection, so
                // the inserts into the local database do not disturb it.
                rows = std::make_unique<sqlite::Statement>(*DefaultDB(), QStringLiteral("SELECT * FROM ") + table);
            } catch (const sqlite::Error& e) {
                log(1, src, QStringLiteral(", Database Error: ") + e.message());
                return;
            }
            while (true) {
                try {
                    if (!rows->next())
                        break;
                } catch (const sqlite::Error& e) {
                    log(1, src, QStringLiteral(", Database Error: ") + e.message());
                    return;
                }
                QStringList shown;
                QStringList texts;
                for (const auto& c : def.columns) {
                    const QString v = rows->text(QString::fromLatin1(c.name));
                    texts << v;
                    // shown is for the log alone. In the nation's Description quotes are doubled
                    // there, so Cote d'Ivoire is logged as 'Cote d''Ivoire'. The insert takes its
                    // values from texts, which stay as read.
                    if (!c.quoted)
                        shown << v;
                    else if (table == QLatin1String("nation") && qstrcmp(c.name, "Description") == 0)
                        shown << QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
                    else
                        shown << QLatin1Char('\'') + v + QLatin1Char('\'');
                }
                const QString statement = head + shown.join(QLatin1Char(',')) + QLatin1Char(')');
                log(99, src, QStringLiteral("write default data to local DB: ") + statement);

                // Asked anew for each row, because SQLite_CheckDB on another thread may have
                // raised the generation since the last one; the row then goes to the reopened
                // connection, or is passed over when the table is not there.
                if (SQLite_Connect() && SQLite_Table_Exists(DB_Racesheet(), table)) {
                    try {
                        QVariantList values;
                        // The values must follow the order of def.columns, as the names and
                        // question marks in the statement do.
                        for (int i = 0; i < def.columns.size(); ++i)
                            values << (def.columns[i].quoted ? QVariant(texts[i]) : unquotedValue(names[i], texts[i]));
                        // Each row is committed by itself, which lets the copy go on after a bad
                        // one: a Recid already present breaks the primary key and costs that row
                        // only.
                        sqlite::execInTransaction(localDb(), bound, values);
                        ++count;
                    } catch (const sqlite::Error& e) {
                        log(1, src, QStringLiteral("DB create error: ") + path + QLatin1Char(',') + e.message()
                                + QLatin1Char(',') + statement);
                    }
                }
                yieldThread();
            }
        }
        // Counts the rows really inserted, so it can be lower than the number read; it is 0 when
        // the defaults could not be opened or lack the table.
        log(99, src, table + QStringLiteral(" records inserted: ") + QString::number(count));
    } catch (const std::exception& e) {
        reportError(Log.get(), e, Tag + src);
    }
}
