// Federation server: connection, update check, competition data, mail inbox and the downloads
// of the reference lists into the local database. Every statement is prepared with bound values;
// table names come from fixed lists only.
#include "data/ClassDatabaseOperation.h"

#include "services/LeadingNumber.h"
#include "data/MariaDbConnection.h"
#include "data/Sqlite.h"
#include "data/UpdateModule.h"
#include "report/RuleData.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/Config.h"
#include "services/SystemNetwork.h"
#include "services/Season.h"
#include "services/ErrorHook.h"
#include "services/XmlSupport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// First half of the source name that the methods below put in front of their log entries and error
// texts; each of them appends its own name.
const QString kClass = QStringLiteral("ClassDatabaseOperation.");

// A setting of zero or less gives the fallback, so the cast to unsigned cannot turn -1 into a wait
// of some four billion seconds. With fallback 30, a configured 12 stays 12 and a configured 0
// becomes 30. The fallback itself is not checked and has to be positive.
unsigned int configSeconds(const char* key, int fallback)
{
    const int v = Config::intValue(QString::fromLatin1(key), fallback);
    return static_cast<unsigned int>(v > 0 ? v : fallback);
}

// Called by MySQL_DB_Connect for each attempt, so the settings are asked for again every time and
// not kept here. The numbers given are the fallbacks for settings that are not there.
MariaDbConnection::Parameters serverParameters()
{
    MariaDbConnection::Parameters p;
    p.host = Config::value(QStringLiteral("server_host"));
    p.user = Config::value(QStringLiteral("server_user"));
    p.password = Config::value(QStringLiteral("server_password"));
    p.port = static_cast<unsigned int>(Config::intValue(QStringLiteral("server_port"), 3306));
    p.database = Config::value(QStringLiteral("server_database"));
    p.connectTimeout = configSeconds("server_connect_timeout", 5);
    p.readTimeout = configSeconds("server_read_timeout", 30);
    p.writeTimeout = configSeconds("server_write_timeout", 30);
    p.caFile = Config::value(QStringLiteral("server_ca_file"));
    return p;
}

// Shared by the text for the user and the log entry. The log entry uses it without the reason line
// of tlsRefusal, because that one contains a line break.
const QString kTlsRefused = QStringLiteral("The certificate or TLS connection of ZEV Database Server was refused.");

// The refusal as the user reads it: what was refused and the TLS library's reason.
QString tlsRefusal(const MySqlError& e)
{
    return kTlsRefused + QStringLiteral("\nReason: ") + e.message();
}

// Host, port and database for log entries and error texts. User and password are left out on
// purpose of this helper; the mail inbox adds the user name itself where it needs it.
QString connectionText(const MariaDbConnection& db)
{
    return db.host() + QStringLiteral(", ") + QString::number(db.port()) + QStringLiteral(", ")
        + db.database();
}

// The statement as a reader of the log wants to see it: each ? replaced by its value.
QString renderStatement(const QString& sql, const QVariantList& values)
{
    // Walks through the statement and takes the next value at each placeholder. "a = ? AND b LIKE
    // '?%'" with the value 5 becomes "a = 5 AND b LIKE '?%'". The result is meant for reading in
    // the log; what runs on the database is the prepared statement with its bound values.
    QString out;
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        // Each apostrophe switches the state, so a doubled one inside a literal switches twice and
        // leaves it as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // A question mark inside a literal is text and is copied. So is a placeholder for which no
        // value is left, which keeps values.at() below within its range.
        if (c != QLatin1Char('?') || quoted || next >= values.size()) {
            out += c;
            continue;
        }
        const QVariant& v = values.at(next++);
        // A null string is left to the next branch and shows as '' there; NULL is written for the
        // other empty values, such as the one from wholeNumberOrNull.
        if (v.isNull() && v.typeId() != QMetaType::QString)
            out += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                + QLatin1Char('\'');
        else
            out += v.toString();
    }
    return out;
}

// Gives a whole number to the database as an integer and the rest as a double: 2025.0 is bound as
// 2025, 2025.5 stays 2025.5.
QVariant numberValue(double v)
{
    // The bound lies just under the largest qint64, about 9.22e18, because casting a double
    // outside that range is undefined. NaN and infinity are sorted out first and stay doubles.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e18)
        return QVariant::fromValue(static_cast<qint64>(v));
    return QVariant(v);
}

// Whole number or NULL (the local table then numbers the row itself).
QVariant wholeNumberOrNull(const QString& text)
{
    // The whole text has to be a number: " 12 " gives 12, while an empty text, "12a" or a number
    // too large for 64 bits gives NULL.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant::fromValue(v) : QVariant();
}

// The race table of a sector: A_race + the sector code in lower case, only for the nine sectors.
QString raceTable(const QString& sector)
{
    // A table name cannot be bound to a placeholder, so it has to go into the statement as text.
    // Only a code found in this list gets that far: "al" becomes AL, is found, and gives
    // `A_raceal` in backticks.
    static const QStringList sectors = {QStringLiteral("AL"), QStringLiteral("CC"), QStringLiteral("NK"),
                                        QStringLiteral("FS"), QStringLiteral("SB"), QStringLiteral("TM"),
                                        QStringLiteral("MA"), QStringLiteral("GS"), QStringLiteral("SS")};
    const QString code = sector.toUpper();
    // 1146 is MySQL's own number for a table that does not exist. Thrown as a MySqlError, the
    // refusal reaches the same handler as a failed query.
    if (!sectors.contains(code))
        throw MySqlError(QStringLiteral("Table 'A_race%1' is not a race table").arg(sector.toLower()), 1146);
    return QStringLiteral("`A_race%1`").arg(code.toLower());
}

// The setting belongs to the session, so it has to be made on the open connection and before the
// select whose texts it concerns. A failure is thrown as from any other statement, which is why
// the callers keep it inside the try block of their query.
void setCharacterSet(MariaDbConnection& db)
{
    db.execute("SET NAMES 'UTF8'");
    db.execute("SET CHARACTER SET 'UTF8'");
}

// One downloaded list as the local table takes it: the rows it replaces, then the new rows.
struct LocalList {
    // Has to remove the same set of rows that the download brings. If it removed less, old rows
    // would stay beside the new ones; if it removed more, local rows would be lost without
    // replacement.
    QString deleteSql;
    QString insertSql;
    // One entry per new row, its values in the order of the placeholders in insertSql.
    QList<QVariantList> rows;
};

// The log is optional: without one the text is dropped, so callers need not test for it. Type 1 is
// used here for failures such as database errors, 99 for notes such as a connection made or an
// empty result.
void logTo(const ClassDatabaseOperation& self, qint64 type, const QString& source, const QString& text)
{
    if (self.Log)
        self.Log->LogDispatcher(type, source, text);
}

// Replaces the list in one transaction of the local database: on any failure, a cancelled call
// included, the old rows stay, the failure is logged and described in errorinfo, and the result is
// false.
bool replaceLocalList(ClassDatabaseOperation& self, const LocalList& list, const QString& source,
                      const ServerCall& call)
{
    // Both callers already hold SQLiteaddvalues, so the order of locking is SQLiteaddvalues first,
    // then SQLitedelete. Code that takes both the other way round could deadlock with this. The
    // mutex is not recursive, so a caller must not hold it already.
    const std::lock_guard<std::mutex> deleting(ClassDatabaseOperation::SQLitedelete);
    if (!self.SQLite_Connect()) {
        ClassDatabaseOperation::setErrorinfo(source + QStringLiteral(", DB error: ")
                                             + QDir::toNativeSeparators(ClassDatabaseOperation::SQLite_databasefile())
                                             + QStringLiteral(",no connection to the local database"));
        return false;
    }
    sqlite::Connection& local = ClassDatabaseOperation::localDb();
    const QString path = QDir::toNativeSeparators(local.path());
    // These two follow the work step by step, so that the handler below can name the statement
    // that failed: the delete, the insert with the values of its row, or the commit.
    QString failedSql = list.deleteSql;
    QVariantList failedValues;
    // Turns a cancellation into a database error, so that it leaves the block the same way as a
    // real failure and needs no clean-up of its own.
    const auto stopIfCancelled = [&call] {
        if (call.cancelled())
            throw sqlite::Error(SQLITE_INTERRUPT, MariaDbConnection::cancelledMessage());
    };
    try {
        // Opened before the delete, so that the delete and all inserts take effect together at the
        // commit or not at all.
        sqlite::Transaction transaction(local);
        stopIfCancelled();
        sqlite::Statement(local, list.deleteSql).run();
        failedSql = list.insertSql;
        // Prepared once and used again for all rows, which saves parsing the same text for each of
        // them.
        sqlite::Statement insert(local, list.insertSql);
        for (const QVariantList& values : list.rows) {
            failedValues = values;
            stopIfCancelled();
            // SQLite does not accept new values for a statement that has been run until it has
            // been reset.
            insert.reset();
            insert.bindAll(values).run();
        }
        // The values of the last row are cleared with it, as they do not belong to the commit and
        // would mislead in the log.
        failedSql = QStringLiteral("COMMIT");
        failedValues.clear();
        // Last point at which a cancellation still counts. Once the commit is through, the new
        // list is in place and the result is true even if the call is cancelled right after.
        stopIfCancelled();
        transaction.commit();
        return true;
    } catch (const sqlite::Error& e) {
        // The log gets the statement with its values; errorinfo, set next, gets only the path and
        // the message.
        logTo(self, 1, source,
              QStringLiteral("DB error: ") + path + QLatin1Char(',') + e.message() + QLatin1Char(' ')
                  + renderStatement(failedSql, failedValues));
        ClassDatabaseOperation::setErrorinfo(source + QStringLiteral(", DB error: ") + path + QLatin1Char(',')
                                             + e.message());
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Connection

bool ClassDatabaseOperation::MySQL_DB_Connect(MariaDbConnection& db, const ServerCall& call)
{
    // Works in two stages: first a quick test whether there is a network at all, then the
    // connection itself. The result is false on any failure. On true, db is open and the caller
    // can send its statements; the character set is still up to the caller.
    const QString source = kClass + QStringLiteral("MySQL_DB_Connect");
    try {
        // A function set in sources_ takes the place of the system's own test; the same holds for
        // the name look-up below.
        bool reachable = sources_.networkConnected ? sources_.networkConnected() : SystemNetwork::connected();
        if (reachable) {
            // Having a network is not enough: the name in probe_host must also resolve to an
            // address. With the setting empty no look-up is made, address stays empty and the
            // network counts as not reachable.
            const QString probe = Config::value(QStringLiteral("probe_host"));
            QString address;
            // With a cancel flag the look-up gets the flag and the resolver handed in; without one
            // the resolver is called directly.
            if (!probe.isEmpty() && call.cancel)
                address = SystemNetwork::firstAddress(probe, *call.cancel, sources_.resolveHost);
            else if (!probe.isEmpty())
                address = sources_.resolveHost ? sources_.resolveHost(probe) : SystemNetwork::firstAddress(probe);
            reachable = !address.isEmpty();
        }
        // A look-up cut short by the cancellation fails as the connection does below.
        if (!reachable && !call.cancelled()) {
            const QString text = QStringLiteral("No network/internet connection");
            setErrorinfo(text);
            logTo(*this, 99, source, text);
            return false;
        }
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }

    // Removes the text of an earlier attempt, so that what errorinfo holds after this point comes
    // from this one.
    setErrorinfo(QString());
    try {
        const MariaDbConnection::Parameters parameters = serverParameters();
        db.setParameters(parameters);
        // The caller may pass in a connection that was used before. It is closed first so that
        // connect() starts anew with the parameters just set.
        db.close();
        db.setCancellation(call.cancel);
        // Measures the attempt so the handler can tell a silent server from one that refuses at
        // once. With a time-out of 5 seconds the limit is 5 * 1000 - 100 = 4900 ms: a failure
        // after 4950 ms trips the latch, one after 20 ms does not.
        QElapsedTimer attempt;
        attempt.start();
        try {
            // The latch is shared by calls that belong together. Once one of them has waited out
            // the time-out, the next ones fail here at once and do not wait again. The exception
            // goes to the handler below, which sees the latch already tripped and leaves its
            // reason as it is.
            if (call.latch && call.latch->tripped())
                throw MySqlError(QStringLiteral("not tried again after a connection timed out: ")
                                 + call.latch->reason());
            db.connect();
            logTo(*this, 99, source, QStringLiteral("Connected to ZEV Database: ") + connectionText(db));
            return true;
        } catch (const MySqlError& e) {
            // A failure that took the whole connect time-out is the server's silence.
            if (call.latch && !call.cancelled() && !call.latch->tripped()
                && attempt.elapsed() >= qint64(parameters.connectTimeout) * 1000 - 100)
                call.latch->trip(e.message());
            // A refused certificate or TLS is no network fault: the user is told what was refused.
            if (e.tlsRefused()) {
                // The refusal is also handed out through refusedTls, because a caller may write
                // its own text over errorinfo, as MySQL_Check_SoftwareUpdate does, and could not
                // tell the two kinds of failure apart from the false result.
                const QString refused = tlsRefusal(e);
                setErrorinfo(QStringLiteral("Connection error:\n\n") + refused);
                if (call.refusedTls)
                    *call.refusedTls = refused;
                logTo(*this, 1, source,
                    QStringLiteral("Connection error: ") + kTlsRefused + QStringLiteral(" connection data: ")
                        + connectionText(db) + QStringLiteral(", ") + e.message());
                return false;
            }
            // The user gets general advice only; the connection data and the message of the
            // library go to the log entry below.
            setErrorinfo(QStringLiteral("Connection error:\n\nThere is no connection to ZEV Database Server "
                                        "available.\nPlease check your network/internet connection or "
                                        "firewall settings of your computer."));
            logTo(*this, 1, source,
                QStringLiteral("Connection error: There is no connection to ZEV Database Server available. "
                               "Please check your network/internet connection or firewall settings of your "
                               "computer. connection data: ")
                    + connectionText(db) + QStringLiteral(", ") + e.message());
            return false;
        }
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Column lengths of the server's report table

void ClassDatabaseOperation::MySQL_GetTableColumnsLength(const QString& table)
{
    // A session without the server pays the connect time-out once.
    onceColumnsRead([&] {
        // Emptied before the connection is tried, so that a failed connection or query leaves an
        // empty map and no lengths from elsewhere.
        setColumns_racesheet(OrderedMap());
        MariaDbConnection db;
        if (!MySQL_DB_Connect(db))
            return;
        try {
            // Here the table name is a value to compare with and not part of the statement's
            // syntax, so it can be bound.
            const MariaDbRows rows = db.select(
                "SELECT COLUMN_NAME as ColumnName, character_maximum_length as Length,DATA_TYPE "
                "FROM INFORMATION_SCHEMA.COLUMNS WHERE table_name = ?",
                {table});
            // Only the lengths of A_racesheet have a place to be kept; for another table the rows
            // are dropped.
            if (table.compare(QLatin1String("A_racesheet"), Qt::CaseInsensitive) != 0)
                return;
            OrderedMap columns;
            const qsizetype name = rows.column(QStringLiteral("ColumnName"));
            const qsizetype length = rows.column(QStringLiteral("Length"));
            // The length is NULL for columns that hold no text, such as numbers and dates. Text
            // that is not a number is stored as length 0, so 0 does not mean that a column takes
            // no characters.
            for (qsizetype r = 0; r < rows.rowCount(); ++r)
                columns.insert(rows.text(r, name), rows.text(r, length).toLongLong());
            setColumns_racesheet(columns);
        } catch (const MySqlError& e) {
            logTo(*this, 1, kClass + QStringLiteral("MySQL_GetTableColumnsLength"), e.message());
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Software update

bool ClassDatabaseOperation::MySQL_Check_SoftwareUpdate(const ServerCall& call)
{
    // False means either that there is no update or that the check failed. To tell them apart,
    // errorinfo is emptied first and filled when the connection or the query fails or no row is
    // found.
    const QString source = kClass + QStringLiteral("MySQL_Check_SoftwareUpdate");
    setErrorinfo(QString());
    try {
        MariaDbConnection db;
        // The call is copied so that a refusal is noticed here even when the caller did not ask
        // for it. The copy points to this local string, and what it receives is passed on to the
        // caller's own refusedTls, if there is one.
        QString refused;
        ServerCall connecting = call;
        connecting.refusedTls = &refused;
        if (!MySQL_DB_Connect(db, connecting)) {
            if (!refused.isEmpty()) {
                if (call.refusedTls)
                    *call.refusedTls = refused;
                setErrorinfo(QStringLiteral("Connection failed !\nConnection error:\n\n") + refused);
                // The line break before the reason is replaced by a blank, so that the entry stays
                // on one line in the log.
                logTo(*this, 1, source,
                    QStringLiteral("Connection error: ") + QString(refused).replace(QLatin1Char('\n'), QLatin1Char(' ')));
                return false;
            }
            // Replaces the text that MySQL_DB_Connect has just set with one that speaks of the
            // update check. This covers a missing network as well as a server that does not
            // answer.
            setErrorinfo(QStringLiteral("Connection failed !\nConnection error:\n\nThere is no connection to ZEV "
                                        "Server for update check available.\nPlease check your "
                                        "network/internet connection of your computer."));
            logTo(*this, 1, source,
                QStringLiteral("Connection error: There is no connection to ZEV Server for update check "
                               "available. Please check your network/internet connection of your computer."));
            return false;
        }
        const QString sql = QStringLiteral("SELECT * FROM Sys_prog WHERE Sys_progname = ?");
        const QVariantList values = {sources_.program.name};
        MariaDbRows rows;
        try {
            rows = db.select(sql.toUtf8(), values);
        } catch (const MySqlError& e) {
            setErrorinfo(source + QStringLiteral(", DB error: ") + connectionText(db) + e.message());
            logTo(*this, 1, source,
                QStringLiteral("DB error: ") + connectionText(db) + e.message() + QLatin1Char(' ')
                    + renderStatement(sql, values));
            return false;
        }
        // The server has no row for this program name. Version and download address in the update
        // module stay as they were.
        if (rows.rowCount() == 0) {
            setErrorinfo(QStringLiteral("No data available !"));
            logTo(*this, 99, source, QStringLiteral("no data available"));
            return false;
        }
        const QString version = rows.text(0, QStringLiteral("Sys_ver"));
        sources_.update.setProgVersion(version);
        const QString info = rows.text(0, QStringLiteral("Sys_proginfo"));
        // An empty text on the server does not wipe the update text that is already set.
        if (!info.isEmpty())
            setUpdateinfo(info);
        const QString download = rows.text(0, QStringLiteral("Sys_download"));
        const QString url = rows.text(0, QStringLiteral("Sys_downloadurl"));
        logTo(*this, 99, source,
            QStringLiteral("Update parameter: ") + version + QLatin1Char(' ') + download + QLatin1Char(' ') + url
                + QLatin1Char(' ') + info);
        // An empty result has two causes: the server gave no address, or the address was refused.
        // Only the second is logged, which is why the original text is tested too.
        const QString secureUrl = UpdateModule::secureDownloadURL(url);
        if (secureUrl.isEmpty() && !url.trimmed().isEmpty())
            logTo(*this, 1, source, QStringLiteral("Update download URL refused (https required): ") + url.trimmed());
        // Set even when empty, so that an address from an earlier check does not stay in use.
        sources_.update.setDownloadURL(secureUrl);
        setDownloadavailable(static_cast<qint64>(leadingNumber(download)));
        logTo(*this, 99, source, QStringLiteral("Update download URL: ") + secureUrl);
        // Asked last, after version and address have been handed to the update module.
        return sources_.update.IsUpdateAvailable();
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Competition data

std::optional<OrderedMap> ClassDatabaseOperation::MySQL_Get_CompetitionData(const QString& sector,
                                                                            const QString& season,
                                                                            const QString& codex,
                                                                            const ServerCall& call)
{
    // The result is empty on a missing parameter, a failed connection or a failed query. A race
    // that does not exist can instead give a map without entries, so callers have to check for
    // both.
    const QString source = kClass + QStringLiteral("MySQL_Get_CompetitionData");
    try {
        MariaDbConnection db;

        // Narrows the join to the members of one committee. As part of the ON condition of a LEFT
        // JOIN it leaves the race in the result when no member fits, with TDnum then NULL; in the
        // WHERE clause it would drop the race. The other sectors get no such condition.
        const QString code = sector.toUpper();
        QString committee;
        if (code == QLatin1String("AL"))
            committee = QStringLiteral("AND Committeeid = 161 ");
        else if (code == QLatin1String("SB"))
            committee = QStringLiteral("AND Committeeid = 164 ");
        else if (code == QLatin1String("FS"))
            committee = QStringLiteral("AND Committeeid = 162 ");
        else if (code == QLatin1String("TM"))
            committee = QStringLiteral("AND Committeeid = 100111 ");

        // Checked before connecting, so that a call with unusable parameters does not cost a
        // connection attempt. The cast drops a fraction, so a season of 0.5 counts as 0 and is
        // refused.
        const auto seasonValue = static_cast<qint64>(leadingNumber(season));
        if (sector.isEmpty() || seasonValue < 1 || leadingNumber(codex) < 0) {
            logTo(*this, 1, source, QStringLiteral("missing parameter"));
            return std::nullopt;
        }
        if (!MySQL_DB_Connect(db, call))
            return std::nullopt;

        // Declared outside the try block so the handler can print it. For an unknown sector
        // raceTable throws before the text is put together, and the logged statement is then
        // empty.
        QString sql;
        const QVariantList values = {seasonValue, codex};
        MariaDbRows rows;
        try {
            // TDnum is the part of the title before its first comma: for "123,Name" INSTR gives 4
            // and LEFT takes 3 characters, "123". MAX without GROUP BY folds all matches into a
            // single row, several committee entries of one delegate included, and also gives a row
            // when no race matches.
            sql = QStringLiteral(
                      "SELECT a.Raceid,a.Seasoncode,a.Eventid,a.Racecodex,a.Disciplinecode,a.Catcode,a.Catcode2,"
                      "a.Catcode3,a.Gender,DATE_FORMAT(a.Racedate,'%d.%m.%Y') AS Racedate,a.Place,a.Nationcode,"
                      "a.Td1id,a.Pursuit,a.Masse,a.Relay,a.Distance,a.Hill,a.Style,a.Qualif,a.Finale,"
                      "a.Procstatuscode,b.Lastname,b.Firstname,b.Country,"
                      "MAX(LEFT(c.Title,INSTR(c.Title,',')-1)) AS TDnum,d.Eventname,d.Selcat")
                + QStringLiteral(" FROM ") + raceTable(sector) + QStringLiteral(" a ")
                + QStringLiteral("LEFT JOIN A_address b ON a.Td1id = b.Addressid ")
                + QStringLiteral("LEFT JOIN A_commember c ON a.Td1id = c.Addressid ") + committee
                + QStringLiteral("INNER JOIN A_event d ON a.Eventid = d.Eventid ")
                + QStringLiteral("WHERE a.Seasoncode = ? AND a.Racecodex = ?");
            setCharacterSet(db);
            rows = db.select(sql.toUtf8(), values);
        } catch (const MySqlError& e) {
            logTo(*this, 1, source, QStringLiteral("DB error: ") + e.message() + QStringLiteral(", ") + renderStatement(sql, values));
            return std::nullopt;
        }
        if (rows.rowCount() == 0) {
            logTo(*this, 99, source, QStringLiteral("no data available"));
            return std::nullopt;
        }
        OrderedMap data;
        const qsizetype raceid = rows.column(QStringLiteral("Raceid"));
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            // That single row has NULL in Raceid when no race was found, which is the usual way to
            // get here; data then has no entries.
            if (rows.text(r, raceid).isEmpty()) {
                logTo(*this, 99, source, QStringLiteral("no Raceid available"));
                return data; // the rows before this one
            }
            for (qsizetype c = 0; c < rows.columns.size(); ++c)
                data.insert(rows.columns.at(c), rows.text(r, c));
        }
        return data;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------
// Mail inbox

bool ClassDatabaseOperation::MySQL_Get_Inmail_Attachement_List(const QString& sectorcode, const QString& search,
                                                               bool issuesonly, const ServerCall& call)
{
    // The list is emptied before connecting, so that a failed connection or query leaves no
    // entries from an earlier search. The result is true also when nothing was found; the list is
    // then just empty.
    const QString source = kClass + QStringLiteral("MySQL_Get_Inmail_Attachement_List");
    attachementlist = OrderedMap();
    try {
        MariaDbConnection db;
        // Reads db at the time it is called, not where it is defined, so it shows the parameters
        // that MySQL_DB_Connect has set in the meantime.
        const auto accountText = [&db] {
            return connectionText(db) + QStringLiteral(", ") + db.user();
        };
        if (!MySQL_DB_Connect(db, call)) {
            logTo(*this, 1, source, QStringLiteral("can not connect to ") + accountText());
            return false;
        }

        // A content above the size limit is replaced by an empty text on the server already, so it
        // is not sent; its real length comes along as Contentbytes. Status takes the first match:
        // a comment with both Error and Warning gives 1, one with only Information 3, one with
        // none of them 0.
        QString sql = QStringLiteral(
            "SELECT a.Recid,a.Sectorcode,a.Racecodex,b.Returnpath,b.Subject,"
            "DATE_FORMAT(b.Datereceived,'%d.%m.%Y') AS Datereceived,b.Timereceived,"
            "IF(LENGTH(a.Content) > ") + QString::number(XmlSupport::maxDocumentSize) + QStringLiteral(
            ",'',a.Content) AS Content,a.Comments,"
            "a.Mailid,IF(a.Comments LiKE '%Error%',1,IF(a.Comments LiKE '%Warning%',2,"
            "IF(a.Comments LiKE '%Information%',3,0))) AS Status,LENGTH(a.Content) AS Contentbytes "
            "FROM M_inmail_att a INNER Join M_inmail_nve b "
            "ON a.Mailid = b.Recid WHERE a.Filetype = 'RS' AND a.Seasoncode = ? ");
        // The conditions below are optional. Each one adds its placeholders and its values
        // together, in the same order, as values are matched to placeholders by position only.
        QVariantList values = {numberValue(leadingNumber(Season::GetCurrentseason(Log.get())))};
        if (!sectorcode.isEmpty()) {
            sql += QStringLiteral("AND a.Sectorcode = ? ");
            values.append(sectorcode.toUpper());
        }
        if (!search.isEmpty()) {
            // The search text is a literal part of the address: its wildcards are escaped.
            QString literal = search;
            // The escape sign itself has to be doubled first; done later, it would also double the
            // signs just added for % and _. The search "5%_!" becomes "5!%!_!!" and so finds
            // exactly these characters.
            literal.replace(QLatin1Char('!'), QStringLiteral("!!"))
                .replace(QLatin1Char('%'), QStringLiteral("!%"))
                .replace(QLatin1Char('_'), QStringLiteral("!_"));
            // The brackets are needed because AND binds tighter than OR: without them a matching
            // codex would be found in any season and sector.
            sql += QStringLiteral("AND (b.Returnpath LIKE ? ESCAPE '!' OR a.Racecodex = ?) ");
            values.append(QLatin1Char('%') + literal + QLatin1Char('%'));
            values.append(numberValue(leadingNumber(search)));
        }
        // Uses the same three words as the Status column, so what is left out are the rows with
        // status 0.
        if (issuesonly)
            sql += QStringLiteral("AND (a.Comments LiKE '%Warning%' OR a.Comments LiKE '%Error%' OR a.Comments "
                                  "LiKE '%Information%') ");
        // Highest Recid first, so the limit keeps the 300 entries with the highest numbers and
        // cuts off the lower ones.
        sql += QStringLiteral("GROUP BY a.Recid ORDER BY a.Recid DESC,a.AttachmentID LIMIT 300");

        MariaDbRows rows;
        try {
            setCharacterSet(db);
            rows = db.select(sql.toUtf8(), values);
        } catch (const MySqlError& e) {
            logTo(*this, 1, source,
                QStringLiteral("Error ") + accountText() + QLatin1Char(' ') + e.message() + QLatin1Char(' ')
                    + renderStatement(sql, values));
            return false;
        }
        const qsizetype recid = rows.column(QStringLiteral("Recid"));
        // Needed only for the size check below and therefore left out of the entry.
        const qsizetype bytes = rows.column(QStringLiteral("Contentbytes"));
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            OrderedMap entry;
            for (qsizetype c = 0; c < rows.columns.size(); ++c)
                if (c != bytes)
                    entry.insert(rows.columns.at(c), rows.text(r, c));
            // A report file larger than any report stays on the server.
            if (rows.text(r, bytes).toLongLong() > XmlSupport::maxDocumentSize)
                logTo(*this, 1, source,
                      QStringLiteral("Report file ") + rows.text(r, recid) + QStringLiteral(" not fetched: ")
                          + rows.text(r, bytes) + QStringLiteral(" bytes"));
            // An entry that was too large is listed all the same, with an empty Content. Grouping
            // by Recid has made this key unique.
            attachementlist.insert(rows.text(r, recid), QVariant::fromValue(entry));
        }
        return true;
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Reference-list downloads

namespace {

// One reference list with all that its download needs. The query and deleteSql carry the same
// condition, and columns has as many names as insertSql has placeholders.
struct TimingKind {
    QString name;
    QString query;
    QString deleteSql;
    QString insertSql;
    QStringList columns; // downloaded columns, in the order of the insert
};

const QList<TimingKind>& timingKinds()
{
    // Companies and devices are fetched and deleted only where Other is below 2, so local rows
    // with a higher value survive an update. The list is static, which keeps the pointers handed
    // out by timingKind valid.
    static const QList<TimingKind> kinds = {
        {QStringLiteral("timingcategory"), QStringLiteral("SELECT * FROM I_timingcategory"),
         QStringLiteral("DELETE FROM timingcategory"),
         QStringLiteral("INSERT INTO timingcategory (Recid,Catcode,Description) VALUES (?,?,?)"),
         {QStringLiteral("Recid"), QStringLiteral("catcode"), QStringLiteral("Description")}},
        {QStringLiteral("timingcompany"), QStringLiteral("SELECT * FROM I_timingcompany WHERE Other < 2"),
         QStringLiteral("DELETE FROM timingcompany WHERE Other < 2"),
         QStringLiteral("INSERT INTO timingcompany (Recid,Companyname,Other) VALUES (?,?,?)"),
         {QStringLiteral("Recid"), QStringLiteral("Companyname"), QStringLiteral("Other")}},
        {QStringLiteral("timingdevices"), QStringLiteral("SELECT * FROM I_timingdevices WHERE Other < 2"),
         QStringLiteral("DELETE FROM timingdevices WHERE Other < 2"),
         QStringLiteral("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Comments,Codex,"
                        "untilseason,Valid,Other,Precision) VALUES (?,?,?,?,?,?,?,?,?)"),
         {QStringLiteral("Companyid"), QStringLiteral("Devicecategory"), QStringLiteral("Devicemodel"),
          QStringLiteral("Comments"), QStringLiteral("Codex"), QStringLiteral("untilseason"),
          QStringLiteral("Valid"), QStringLiteral("Other"), QStringLiteral("Precision")}},
        {QStringLiteral("resultcompany"), QStringLiteral("SELECT * FROM I_resultcompany"),
         QStringLiteral("DELETE FROM resultcompany"),
         QStringLiteral("INSERT INTO resultcompany (Recid,Companyname) VALUES (?,?)"),
         {QStringLiteral("Recid"), QStringLiteral("Companyname")}},
    };
    return kinds;
}

// Upper and lower case make no difference. An unknown name gives a null pointer, which the caller
// has to test before use.
const TimingKind* timingKind(const QString& kind)
{
    for (const TimingKind& k : timingKinds())
        if (k.name.compare(kind, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A list name with no query is refused before anything is sent: logged and described like a
// database error, no local table touched.
bool unknownList(const ClassDatabaseOperation& self, const QString& source, const QString& kind)
{
    const QString text = QStringLiteral("unknown list ") + kind;
    logTo(self, 1, source, QStringLiteral("DB error: ") + text);
    ClassDatabaseOperation::setErrorinfo(source + QStringLiteral(", DB error: ") + text);
    return false;
}

// Fetches the list from the server: the two character-set statements, then the SELECT.
MariaDbRows fetchList(MariaDbConnection& db, const QString& sql, const QVariantList& values)
{
    // Comes first because it decides how the texts of the select arrive.
    setCharacterSet(db);
    return db.select(sql.toUtf8(), values);
}

} // namespace

bool ClassDatabaseOperation::MySQL_Update_Timingdevices(const QString& kind, const ServerCall& call)
{
    const QString source = kClass + QStringLiteral("MySQL_Update_Timingdevices");
    // Held through the whole download and not just while writing, so two list updates run one
    // after the other. The second one waits here even while the first is still talking to the
    // server.
    const std::lock_guard<std::mutex> adding(SQLiteaddvalues);
    try {
        MariaDbConnection db;
        setErrorinfo(QString());
        const TimingKind* k = timingKind(kind);
        // Tested before connecting, so a wrong name is answered without any contact with the
        // server.
        if (!k)
            return unknownList(*this, source, kind);
        if (!MySQL_DB_Connect(db, call))
            return false;

        const QString sql = k->query;
        MariaDbRows rows;
        try {
            // These queries are fixed texts without placeholders, hence the empty list of values.
            rows = fetchList(db, sql, {});
        } catch (const MySqlError& e) {
            logTo(*this, 1, source, QStringLiteral("DB error: ") + e.message() + QStringLiteral(", ") + sql);
            setErrorinfo(source + QStringLiteral(", DB error: ") + e.message());
            return false;
        }

        // The download is complete in memory before the local table is touched, so a failure on
        // the server side leaves the old list as it is. A download without rows is carried out
        // too: the old rows are deleted and none are inserted.
        LocalList list{k->deleteSql, k->insertSql, {}};
        // The positions are looked up once by name, in the order of the insert. That makes the
        // rows independent of the column order that SELECT * happens to deliver.
        QList<qsizetype> cols;
        for (const QString& c : k->columns)
            cols.append(rows.column(c));
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            // All values are passed on as text, numbers included.
            QVariantList row;
            for (const qsizetype c : cols)
                row.append(rows.text(r, c));
            list.rows.append(row);
        }
        // The server's part is over here; the call is handed on because a cancellation can still
        // stop the local replacement.
        return replaceLocalList(*this, list, source, call);
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }
}

bool ClassDatabaseOperation::MySQL_Update_SportParameter(const QString& kind, const ServerCall& call)
{
    const QString source = kClass + QStringLiteral("MySQL_Update_SportParameter");
    // The same lock as in MySQL_Update_Timingdevices, so the two kinds of update do not overlap
    // either.
    const std::lock_guard<std::mutex> adding(SQLiteaddvalues);
    try {
        setErrorinfo(QString());
        // Only these sectors are asked for in the category and discipline lists; the nation list
        // does not depend on them.
        const QStringList sectors = RuleData::sectors_racesheett().keys();

        const QString lower = kind.toLower();
        if (lower != QLatin1String("category") && lower != QLatin1String("discipline")
            && lower != QLatin1String("nation"))
            return unknownList(*this, source, kind);
        MariaDbConnection db;
        if (!MySQL_DB_Connect(db, call))
            return false;

        // Gives one question mark per value, so that lists of any length can be bound: 3 gives
        // "?,?,?", 0 gives an empty text.
        const auto placeholders = [](qsizetype n) {
            QStringList q;
            for (qsizetype i = 0; i < n; ++i)
                q.append(QStringLiteral("?"));
            return q.join(QLatin1Char(','));
        };
        // Text and parameters grow side by side in the branches below; a parameter added out of
        // turn would end up at the wrong placeholder.
        QString sql;
        QVariantList params;
        if (lower == QLatin1String("category")) {
            sql = QStringLiteral("SELECT Sectorcode,Catcode,Description,Racelevel FROM A_category WHERE Published = 1 "
                                 "AND Inuse = 1 AND Sectorcode IN (")
                + placeholders(sectors.size()) + QStringLiteral(") ORDER BY Sectorcode,Description");
            for (const QString& s : sectors)
                params.append(s);
        } else if (lower == QLatin1String("discipline")) {
            // Each sector may have its own codes to leave out, so it gets a SELECT of its own, and
            // all of them are joined by UNION into one query.
            const RuleTable excluded = RuleData::disciplines_exclude_from_parameter_update();
            for (qsizetype i = 0; i < sectors.size(); ++i) {
                const QString& s = sectors.at(i);
                const QStringList codes = excluded.contains(s) ? excluded.at(s) : QStringList();
                sql += QStringLiteral("SELECT Sectorcode,Disciplinecode,Description FROM A_discipline WHERE "
                                      "Published = 1 AND Inuse = 1 AND Sectorcode = ? ");
                params.append(s);
                // An empty "NOT IN ()" is a syntax error in MySQL, so the condition is added only
                // when there are codes to leave out.
                if (!codes.isEmpty()) {
                    sql += QStringLiteral("AND Disciplinecode NOT IN (") + placeholders(codes.size())
                        + QStringLiteral(") ");
                    for (const QString& c : codes)
                        params.append(c);
                }
                // Only between two SELECTs, not after the last one: three sectors give two UNIONs.
                if (i < sectors.size() - 1)
                    sql += QStringLiteral("UNION ");
            }
            // Stands after the last SELECT and so sorts the combined result, not just the last
            // sector.
            sql += QStringLiteral("ORDER BY Sectorcode,Description");
        } else if (lower == QLatin1String("nation")) {
            sql = QStringLiteral("SELECT Recid,Nationcode,Description FROM A_nation WHERE Active = 1 ");
        }

        MariaDbRows rows;
        try {
            rows = fetchList(db, sql, params);
        } catch (const MySqlError& e) {
            logTo(*this, 1, source, QStringLiteral("DB error: ") + e.message() + QStringLiteral(", ") + renderStatement(sql, params));
            setErrorinfo(source + QStringLiteral(", DB error: ") + e.message());
            return false;
        }

        LocalList list;
        // A reference and not a copy: what the branches append here goes straight into the list
        // that is handed to replaceLocalList.
        QList<QVariantList>& values = list.rows;
        if (lower == QLatin1String("category")) {
            list.deleteSql = QStringLiteral("DELETE FROM category");
            list.insertSql = QStringLiteral("INSERT INTO category (Sectorcode,Catcode,Description,Racelevel) "
                                            "VALUES (?,?,?,?)");
            const qsizetype s = rows.column(QStringLiteral("Sectorcode")), c = rows.column(QStringLiteral("Catcode")),
                            d = rows.column(QStringLiteral("Description")), l = rows.column(QStringLiteral("Racelevel"));
            for (qsizetype r = 0; r < rows.rowCount(); ++r) {
                // A level that is missing or not a whole number is stored as 0, not as NULL.
                const QVariant level = wholeNumberOrNull(rows.text(r, l));
                values.append({rows.text(r, s), rows.text(r, c), rows.text(r, d),
                               level.isNull() ? QVariant::fromValue(qint64(0)) : level});
            }
        } else if (lower == QLatin1String("discipline")) {
            list.deleteSql = QStringLiteral("DELETE FROM discipline");
            list.insertSql
                = QStringLiteral("INSERT INTO discipline (Sectorcode,Disciplinecode,Description) VALUES (?,?,?)");
            const qsizetype s = rows.column(QStringLiteral("Sectorcode")),
                            c = rows.column(QStringLiteral("Disciplinecode")),
                            d = rows.column(QStringLiteral("Description"));
            for (qsizetype r = 0; r < rows.rowCount(); ++r)
                values.append({rows.text(r, s), rows.text(r, c), rows.text(r, d)});
            // The checker's own discipline rows follow the server's.
            const std::pair<QString, NameTable> extra[] = {
                {QStringLiteral("CC"), RuleData::disciplines_CC()}, {QStringLiteral("NK"), RuleData::disciplines_NK()},
                {QStringLiteral("FS"), RuleData::disciplines_FS()}, {QStringLiteral("SB"), RuleData::disciplines_SB()},
                {QStringLiteral("AL"), RuleData::disciplines_AL()}, {QStringLiteral("TM"), RuleData::disciplines_TM()},
            };
            // The delete empties the whole discipline table, so these rows have to be added again
            // with every update or they would be gone. They do not come from the server, so the
            // codes left out of the query do not apply to them.
            for (const auto& [sector, table] : extra)
                for (qsizetype i = 0; i < table.size(); ++i) {
                    const QString& code = table.keyAt(i);
                    values.append({sector, code, table.at(code)});
                }
        } else if (lower == QLatin1String("nation")) {
            list.deleteSql = QStringLiteral("DELETE FROM nation");
            // A Recid that is not a whole number is passed as NULL, so the nation is still
            // inserted and not lost.
            list.insertSql = QStringLiteral("INSERT INTO nation (Recid,Nationcode,Description) VALUES (?,?,?)");
            const qsizetype id = rows.column(QStringLiteral("Recid")), c = rows.column(QStringLiteral("Nationcode")),
                            d = rows.column(QStringLiteral("Description"));
            for (qsizetype r = 0; r < rows.rowCount(); ++r)
                values.append({wholeNumberOrNull(rows.text(r, id)), rows.text(r, c), rows.text(r, d)});
        }
        // Shared end of all three lists: the branches only differ in the statements and rows they
        // have filled in.
        return replaceLocalList(*this, list, source, call);
    } catch (const std::exception& e) {
        reportError(Log.get(), e, source);
        return false;
    }
}
