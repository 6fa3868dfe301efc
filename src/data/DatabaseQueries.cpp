// Reference-list queries of ClassDatabaseOperation on the local reference database: the lists
// behind the pop-up menus, the user's own companies and models, the checker's look-ups and the
// merge of own timing companies after a download.
//
// Every operation takes its lock, connects, runs one statement with every value bound and
// releases the lock on every way out. A database error is logged through the instance's Log;
// any other error goes to the application's error handler and the neutral result is returned.
#include "data/ClassDatabaseOperation.h"

#include "data/Sqlite.h"
#include "report/RuleData.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/Season.h"
#include "services/ErrorHook.h"

#include <QDate>
#include <QDir>
#include <QThread>
#include <functional>
#include <mutex>

namespace {

// Label of the entry with key "0" that the category, discipline, brand and model lists start with.
const QString kSelect = QStringLiteral("Select ...");
// Label of the closing entry, with key "99" in the brand list and "999" in the model lists.
const QString kOther = QStringLiteral("Other");

QString tag(const char* method)
{
    return QStringLiteral("ClassDatabaseOperation.") + QLatin1String(method);
}

// "?,?,?" for n values.
QString marks(qsizetype n)
{
    // For n = 0 the result is empty and the statement reads "IN ()". SQLite accepts that as a list
    // nothing matches, so an empty code list finds no rows instead of raising a syntax error.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QLatin1Char(','));
}

// Marks are filled by position, so the list passed here must be the one whose size was given to
// marks(), and the call must come at the same place in the order as the marks in the statement.
void appendInts(QVariantList& params, const QList<qint64>& codes)
{
    for (qint64 c : codes)
        params.append(c);
}

// The three forms a name is compared in: as given, lower case, upper case.
QVariantList caseForms(const QString& name)
{
    // The result has exactly three values, and the statements using it have three marks for each
    // call. New companies are stored in upper case, so the third form finds them however the user
    // typed the name.
    return {name, name.toLower(), name.toUpper()};
}

// The sector's list of a checker rule table; empty when the sector is no key.
QStringList ruleCodes(const RuleTable& table, const QString& sector)
{
    return table.contains(sector) ? table.at(sector) : QStringList();
}


using Texts = QList<QStringList>;

// Every row of a select on this thread's local connection, each value read as text.
Texts selectTexts(const QString& sql, const QVariantList& params = {})
{
    // Needs an open connection and a handler for sqlite::Error. Both come from runLocal, so call
    // this from inside a body passed to it.
    sqlite::Statement st(ClassDatabaseOperation::localDb(), sql);
    st.bindAll(params);
    Texts rows;
    while (st.next()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row.append(st.text(i));
        rows.append(row);
    }
    return rows;
}

// The same rows keyed by column name.
QList<OrderedMap> selectNamed(const QString& sql)
{
    // Column names become keys, so a statement used here needs a different name for each column.
    // That is why the pairs query renames its second Recid to Recid_new.
    sqlite::Statement st(ClassDatabaseOperation::localDb(), sql);
    QList<OrderedMap> rows;
    while (st.next()) {
        OrderedMap row;
        for (int i = 0; i < st.columnCount(); ++i)
            row.insert(st.columnName(i), st.text(i));
        rows.append(row);
    }
    return rows;
}

// Each call is a transaction of its own. Two writes that must succeed or fail together cannot use
// it; mergeCompany opens its own transaction for that reason.
void writeRow(const QString& sql, const QVariantList& params)
{
    sqlite::execInTransaction(ClassDatabaseOperation::localDb(), sql, params);
}

QString databasePath()
{
    return QDir::toNativeSeparators(ClassDatabaseOperation::SQLite_databasefile());
}

// How a database error of an operation is written to the log.
struct DbErrorLog {
    qint64 type;
    // Called only when an error has occurred, so the path and the statement are not joined into a
    // text on the normal way through.
    std::function<QString(const QString& message)> text;
};

DbErrorLog plainError()
{
    return {ClassLog::ERROR, [](const QString& m) { return QStringLiteral(", Database Error: ") + m; }};
}

// "DB error: " / "DB create error: " + path + "," + message + separator + statement.
DbErrorLog pathError(const QString& head, const QString& separator, const QString& sql)
{
    // Captures by value: the returned function holds its own copies of the strings after the
    // parameters of pathError are gone.
    return {ClassLog::ERROR, [=](const QString& m) {
                return head + databasePath() + QLatin1Char(',') + m + separator + sql;
            }};
}

// Failed deletes are logged as DEBUG, unlike the other database errors here, which are logged as
// ERROR. DeleteCompany and mergeCompany share this text.
DbErrorLog deleteError(const QString& sql)
{
    return {ClassLog::DEBUG, [=](const QString& m) {
                return QStringLiteral("Database Error: There was an error while deleting data. "
                                      "Error:  ")
                    + m + QLatin1Char(' ') + sql;
            }};
}

// One operation on the local database: take the lock, connect (noConnection when that fails),
// run the body. A database error is logged, any other error goes to the error handler; both
// give `failed`. The lock is released on every way out.
template <typename R, typename Body>
R runLocal(ClassDatabaseOperation& self, std::mutex& lock, const char* method, R noConnection,
           R failed, const DbErrorLog& onDbError, Body body)
{
    // Taken before the connection is opened and held through the error logging. std::mutex cannot
    // be locked twice by one thread, so a body must not call another operation that uses the same
    // lock.
    const std::lock_guard<std::mutex> locker(lock);
    try {
        // A failed connection has its own return value because callers treat it differently: the
        // pop-up fills and the category and nation checks pass true, while name checks and writes
        // pass false.
        if (!self.SQLite_Connect())
            return noConnection;
        try {
            return body();
        } catch (const sqlite::Error& e) {
            // This inner handler sees database errors before the general one does. If the logging
            // itself throws, the outer handler catches that too.
            self.Log->LogDispatcher(onDbError.type, tag(method), onDbError.text(e.message()));
            return failed;
        }
    } catch (const std::exception& e) {
        reportError(self.Log.get(), e, tag(method));
        return failed;
    }
}

} // namespace

// The one-argument constructor runs first; then the object is switched to the caller's lists and
// its own are dropped. Only the address is kept, so the caller's lists must outlive this object.
ClassDatabaseOperation::ClassDatabaseOperation(const DatabaseSources& sources, ReferenceLists& lists)
    : ClassDatabaseOperation(sources)
{
    lists_ = &lists;
    ownLists_.reset();
}

// Gives a writable pointer into the shared lists, through which the model fill replaces a whole
// group. It can be null when no list belongs to the code, so test it before use.
OrderedMap* ClassDatabaseOperation::ModelList(qint64 categoryCode) const
{
    return lists_->modelListOf(categoryCode);
}

// ---- Race-selection lists --------------------------------------------------------------------

bool ClassDatabaseOperation::SQLite_Set_Category(const QString& sector)
{
    // Without a connection this reports true and leaves the old list as it was. The same list also
    // survives a failing query, but then the result is false.
    return runLocal(*this, SQLiteaddvalues, "SQLite_Set_Category", true, false, plainError(), [&] {
        QString sql = QStringLiteral("SELECT Catcode,Description FROM category WHERE Sectorcode = ?");
        QVariantList params{sector};
        // Each rule table that knows the sector adds one more filter, with its codes in the same
        // order as its marks. Two codes in the first table and one in the second give "NOT IN
        // (?,?)" and "NOT IN (?)", with four bound values including the sector.
        for (const RuleTable& table :
             {RuleData::categories_exclude_from_parameter_update(), RuleData::categories_no_racesheet()}) {
            if (!table.contains(sector))
                continue;
            const QStringList codes = table.at(sector);
            sql += QStringLiteral(" AND Catcode NOT IN (%1)").arg(marks(codes.size()));
            for (const QString& c : codes)
                params.append(c);
        }
        // Has to be added after the loop, since the filters belong to the WHERE part and SQL wants
        // ORDER BY behind it.
        sql += QStringLiteral(" ORDER BY Description ASC");
        const Texts rows = selectTexts(sql, params);

        // The shared list is touched only after all rows have been read, so an error in the query
        // cannot leave it half filled.
        OrderedMap& categories = lists_->categories;
        categories = OrderedMap();
        categories.insert(QStringLiteral("0"), kSelect);
        // The key is the bare code and the label repeats it: code "A1" with description "Alpha"
        // shows as "A1 - Alpha".
        for (const QStringList& row : rows)
            categories.insert(row.at(0), row.at(0) + QStringLiteral(" - ") + row.at(1));
        return true;
    });
}

bool ClassDatabaseOperation::SQLite_Set_Discipline(const QString& sector)
{
    return runLocal(*this, SQLiteaddvalues, "SQLite_Set_Discipline", true, false, plainError(), [&] {
        // CC keeps the table's order with "Other" last; every other sector sorts by name.
        const QString order = sector == QLatin1String("CC")
            ? QStringLiteral(" ORDER BY (Description = 'Other') ASC, Recid ASC")
            : QStringLiteral(" ORDER BY Description ASC");
        // The comparison with 'Other' in the CC order yields 0 or 1, so ascending order puts the
        // 1, the "Other" row, at the end. The order is one of two fixed texts and can be joined to
        // the statement, while the sector is bound.
        const Texts rows = selectTexts(
            QStringLiteral("SELECT Disciplinecode,Description FROM discipline WHERE Sectorcode = ?")
                + order,
            {sector});

        OrderedMap& disciplines = lists_->disciplines;
        disciplines = OrderedMap();
        disciplines.insert(QStringLiteral("0"), kSelect);
        // Here the excluded codes are dropped while the rows are copied, not in the statement as
        // for categories. A sector without a rule gives an empty list and keeps every row.
        const QStringList excluded = ruleCodes(RuleData::disciplines_no_racesheet(), sector);
        for (const QStringList& row : rows)
            if (!excluded.contains(row.at(0)))
                disciplines.insert(row.at(0), row.at(1));
        return true;
    });
}

// ---- Category and nation code checks ---------------------------------------------------------
// While the local database cannot be reached every non-empty code is accepted.

bool ClassDatabaseOperation::SQL_Check_Category(const QString& sector, const QString& category)
{
    // Trimming serves only this test for blanks. The look-up below binds the code as given, so
    // surrounding spaces take part in the comparison.
    if (category.trimmed().isEmpty())
        return false;
    // The code must belong to this sector; the same code under another sector does not count. A
    // database error gives false, just like an unknown code.
    return runLocal(*this, SQLiteaddvalues, "SQL_Check_Category", true, false, plainError(), [&] {
        return !selectTexts(QStringLiteral("SELECT Catcode FROM category WHERE Catcode = ? AND "
                                           "Sectorcode = ?"),
                            {category, sector})
                    .isEmpty();
    });
}

bool ClassDatabaseOperation::SQL_Check_Nation(const QString& nation)
{
    if (nation.trimmed().isEmpty())
        return false;
    // Works like the category check but without a sector: true for a known code or a missing
    // connection, false for an unknown code or an error.
    return runLocal(*this, SQLiteaddvalues, "SQL_Check_Nation", true, false, plainError(), [&] {
        return !selectTexts(QStringLiteral("SELECT Nationcode FROM nation WHERE Nationcode = ?"),
                            {nation})
                    .isEmpty();
    });
}

// ---- Timing-device lists ---------------------------------------------------------------------

bool ClassDatabaseOperation::SQLite_Set_DeviceCategory()
{
    // Emptied before the connection is tried, so after a failure the list is empty and not out of
    // date. This differs from the category and discipline fills, which keep their old content.
    setDevicecategory(OrderedMap());
    return runLocal(*this, SQLiteaddvalues, "SQLite_Set_DeviceCategory", true, false, plainError(),
                    [&] {
                        // Collected in a local map and handed over in one call, so the rows do not
                        // appear one by one in the shared list.
                        OrderedMap categories;
                        for (const QStringList& row : selectTexts(QStringLiteral(
                                 "SELECT Catcode,Description FROM timingcategory ORDER BY Catcode")))
                            categories.insert(row.at(0), row.at(1));
                        setDevicecategory(categories);
                        return true;
                    });
}

bool ClassDatabaseOperation::SQLite_Set_TimingDeviceBrand()
{
    // The list is a cache: callers that changed the companies empty it first.
    OrderedMap& brands = lists_->timingdevicebrand;
    // Checked before any lock is taken. A filled list is returned as it is, so a changed company
    // shows up only after the list has been emptied.
    if (!brands.isEmpty())
        return true;
    // Three results are needed because a failed read must empty the list, while a missing
    // connection still leaves a usable list of "Select ..." and "Other".
    enum Outcome { Read, Failed, NoConnection };
    const DbErrorLog onDbError{ClassLog::ERROR,
                               [](const QString& m) { return QStringLiteral("Database Error: ") + m; }};
    // Inserted ahead of the query so that it comes before the companies. From here on the list is
    // no longer empty, which is why the failure branch has to clear it.
    brands.insert(QStringLiteral("0"), kSelect);
    const Outcome outcome = runLocal(*this, SQLiteaddvalues, "SQLite_Set_TimingDeviceBrand",
                                     NoConnection, Failed, onDbError, [&] {
        // Own companies are hidden by a federation company of exactly the same name.
        const Texts rows = selectTexts(QStringLiteral(
            "SELECT Recid,Companyname FROM timingcompany UNION SELECT Recid,Companyname FROM "
            "timingcompany_local WHERE Companyname NOT IN  (SELECT Companyname FROM timingcompany "
            ")ORDER BY Companyname"));
        Log->LogDispatcher(ClassLog::DEBUG, tag("SQLite_Set_TimingDeviceBrand"),
                           QStringLiteral("number records: ") + QString::number(rows.size()));
        // The Recid is the key, whichever of the two company tables the row came from. The model
        // fill and the device insert take such an id as companyId.
        for (const QStringList& row : rows)
            brands.insert(row.at(0), row.at(1));
        return Read;
    });
    if (outcome == Failed) {
        // Nothing half-read stays cached: the next fill queries again.
        brands.clear();
        return false;
    }
    // Reached after a good read and also without a connection. In the second case the list has two
    // entries and counts as filled until someone empties it.
    brands.insert(QStringLiteral("99"), kOther);
    return true;
}

bool ClassDatabaseOperation::SQLite_Set_TimingDeviceModel(const QList<qint64>& categoryCodes,
                                                          const QString& companyId)
{
    return runLocal(*this, SQLiteaddvalues, "SQLite_Set_TimingDeviceModel", true, false,
                    plainError(), [&] {
        // Homologations that ran out in the four seasons before the current one still count.
        const qint64 seasonLimit = Season::GetCurrentseason(Log.get()).toLongLong() - 4;
        // The first code that is not 0 names the list to be filled: {0, 30, 130} gives 30. All the
        // codes still take part in the query.
        qint64 groupKey = 0;
        for (qint64 c : categoryCodes)
            if (c != 0) {
                groupKey = c;
                break;
            }

        // Federation models within the season window (or marked valid, or own), and every
        // model of an own company.
        const QString columns = QStringLiteral(
            "SELECT d.Codex,d.Devicemodel,d.untilseason,d.Valid,d.Devicecategory,t.Description "
            "FROM timingdevices d ");
        // One text serves both halves of the UNION, so the codes have to be bound twice.
        const QString codes = marks(categoryCodes.size());
        // The season test stands only in the federation half. With a limit of 2020 a model with
        // untilseason 2020 stays, and one with 2019 drops out unless Valid is 1 or Other is above
        // 0. The order at the end applies to the joined result.
        const QString sql = columns
            + QStringLiteral("INNER JOIN timingcompany c ON c.Recid = d.Companyid "
                             "INNER JOIN timingcategory t ON t.Catcode = d.Devicecategory "
                             "WHERE (d.Valid = 1 OR d.untilseason >= ? OR d.Other > 0) "
                             "AND d.Devicecategory IN (%1) AND d.Companyid = ? UNION ")
                  .arg(codes)
            + columns
            + QStringLiteral("INNER JOIN timingcompany_local c ON c.Recid = d.Companyid "
                             "INNER JOIN timingcategory t ON t.Catcode = d.Devicecategory "
                             "WHERE d.Devicecategory IN (%1) AND d.Companyid = ? "
                             "ORDER BY Devicemodel")
                  .arg(codes);
        // The order follows the marks: limit, codes, company for the first half, then codes and
        // company for the second. Two category codes make seven values.
        QVariantList params{seasonLimit};
        appendInts(params, categoryCodes);
        params.append(companyId);
        appendInts(params, categoryCodes);
        params.append(companyId);
        const Texts rows = selectTexts(sql, params);
        Log->LogDispatcher(ClassLog::DEBUG, tag("SQLite_Set_TimingDeviceModel"),
                           QStringLiteral("number records: ") + QString::number(rows.size()));

        // Built apart from the shared list, which is replaced in one assignment at the end. A
        // failing query therefore leaves the former models in place.
        OrderedMap models;
        models.insert(QStringLiteral("0"), kSelect);
        qint64 position = 0;
        for (const QStringList& row : rows) {
            // Counts every row, including those with a homologation number, so no two fallback
            // keys can be the same. A third row without a number in category 30 gets "3,9999,30";
            // a complete row gets a key such as "123,2025,1".
            ++position;
            const QString& codex = row.at(0);
            const QString& until = row.at(2);
            const QString& category = row.at(4);
            // Homologation number, last season, category; without both: position and "9999".
            const QString rowTag = !codex.isEmpty() && !until.isEmpty()
                ? codex + QLatin1Char(',') + until + QLatin1Char(',') + category
                : QString::number(position) + QStringLiteral(",9999,") + category;
            models.insert(rowTag, row.at(1));
        }
        models.insert(QStringLiteral("999"), kOther);
        // When no list belongs to the group key, the rows are dropped and the result is still
        // true.
        if (OrderedMap* group = ModelList(groupKey))
            *group = models;
        return true;
    });
}

// ---- Result-software companies ---------------------------------------------------------------

bool ClassDatabaseOperation::SQLite_Set_ResultCompany()
{
    return runLocal(*this, SQLiteaddvalues, "SQLite_Set_ResultCompany", true, false, plainError(),
                    [&] {
        QStringList& list = lists_->resultsoftwarecompany;
        // Cleared before the query, so a database error leaves an empty list. Without a connection
        // this body does not run and the old names stay.
        list.clear();
        // The CASE gives 0 to ordinary names and 1 to "Other", which sorts that row last. There is
        // no "Select ..." entry, and the list holds plain names without keys.
        const Texts rows = selectTexts(QStringLiteral(
            "SELECT Companyname FROM resultcompany ORDER BY CASE WHEN Companyname != 'Other' THEN 0 "
            "ELSE 1 END ASC, Companyname ASC"));
        Log->LogDispatcher(ClassLog::DEBUG, tag("SQLite_Set_ResultCompany"),
                           QStringLiteral("number records: ") + QString::number(rows.size()));
        for (const QStringList& row : rows)
            list.append(row.at(0));
        return true;
    });
}

// True when the name is still free; False when a row has it, and on every failure.
bool ClassDatabaseOperation::SQLite_Check_ResultCompanyName_Exists(const QString& name)
{
    // Mind the direction: true means the name is not taken, the reverse of
    // SQLite_Check_TimingCompanyName_Exists. Since failures give false, a name that could not be
    // checked is not reported as free.
    const QString sql = QStringLiteral(
        "SELECT * FROM resultcompany WHERE Companyname = ? OR Companyname = ? OR Companyname = ?");
    return runLocal(*this, SQLiteaddvalues, "SQLite_Check_ResultCompanyName_Exists", false, false,
                    pathError(QStringLiteral("DB error: "), QString(), sql),
                    [&] { return selectTexts(sql, caseForms(name)).isEmpty(); });
}

bool ClassDatabaseOperation::SQLite_Add_ResultCompany(const QString& name)
{
    const QString sql = QStringLiteral("INSERT INTO resultcompany (Companyname) VALUES (?)");
    return runLocal(*this, SQLiteaddvalues, "SQLite_Add_ResultCompany", false, false,
                    pathError(QStringLiteral("DB create error: "), QString(), sql), [&] {
        Log->LogDispatcher(ClassLog::DEBUG, tag("SQLite_Add_ResultCompany"),
                           QStringLiteral("sql: ") + sql);
        // Stored in upper case, which the upper-case form in the name check relies on to find it
        // again.
        writeRow(sql, {name.toUpper()});
        return true;
    });
}

// ---- Look-ups for the report checker ---------------------------------------------------------
// Each returns what it has read so far when something fails.

qint64 ClassDatabaseOperation::SQL_Get_RaceLevel()
{
    // Stays -1 when no row matches or nothing could be read, so -1 means "unknown". The body
    // reports through this variable, and the bool from runLocal is ignored.
    qint64 level = -1;
    runLocal(*this, SQLiteracelevel, "SQL_Get_RaceLevel", false, false, plainError(), [&] {
        sqlite::Statement st(localDb(), QStringLiteral("SELECT Racelevel FROM category WHERE "
                                                       "Sectorcode = ? AND Catcode = ?"));
        st.bindAll({ClassSettings::ItemText(SettingsKey::sector), sources_.race.category});
        // If several rows match, the last one read decides.
        while (st.next())
            level = st.int64(0);
        return true;
    });
    return level;
}

QString ClassDatabaseOperation::SQL_Get_Timer_Precision(const QString& codex)
{
    // Remains empty for an unknown Codex and for a failure before the first row. As with the race
    // level, the last matching row wins.
    QString precision;
    runLocal(*this, SQLiteaddvalues, "SQL_Get_Timer_Precision", false, false, plainError(), [&] {
        const PreparedStatement st =
            preparedOnce(QStringLiteral("SELECT Precision FROM timingdevices WHERE Codex = ?"));
        st->bindAll({codex});
        while (st->next())
            precision = st->text(0);
        return true;
    });
    return precision;
}

QStringList ClassDatabaseOperation::SQL_Get_Transponder_Photo_Model()
{
    QStringList models;
    runLocal(*this, SQLiteracelevel, "SQL_Get_Transponder_Photo_Model", false, false, plainError(),
             [&] {
        // Grouping by model name lists a name once, even when several devices or categories share
        // it.
        const PreparedStatement st =
            preparedOnce(QStringLiteral("SELECT Devicemodel FROM timingdevices WHERE "
                                        "Devicecategory IN (30,130,100,101,102,103) GROUP BY "
                                        "Devicemodel"));
        while (st->next())
            models.append(st->text(0));
        return true;
    });
    return models;
}

QString ClassDatabaseOperation::SQL_CheckHomologatedTimingDevice(const QString&, const QString&,
                                                                 const QString&, const QString&,
                                                                 const QString&, const QString&)
{
    return QString();
}

void ClassDatabaseOperation::SQL_CheckNoneHomologatedTimingDevice(const QString&, const QString&,
                                                                  const QString&, const QString&,
                                                                  const QString&)
{
}

qint64 ClassDatabaseOperation::SQL_Check_Homologated_Timing_Device(const QString&, const QString&,
                                                                   const QString&, const QString&,
                                                                   const QString&)
{
    return 0;
}

qint64 ClassDatabaseOperation::SQL_Check_None_Homologated_Timing_Device(
    const QString&, const QString&, const QString&, const QString&, const QString&)
{
    return 0;
}

// ---- Own timing companies and devices --------------------------------------------------------

bool ClassDatabaseOperation::SQLite_Add_TimingCompany_Local(const QString& recid,
                                                            const QString& name,
                                                            const QString& other)
{
    // Without an id the table's counter gives the next one.
    const QString sql = recid.isEmpty()
        ? QStringLiteral("INSERT INTO timingcompany_local (Companyname,Other) VALUES (?,?)")
        : QStringLiteral("INSERT INTO timingcompany_local (Recid,Companyname,Other) VALUES (?,?,?)");
    // Must branch on the same condition as the statement above: three marks with an id, two
    // without. For id "1000" the values are id, name, other, in that order.
    QVariantList params;
    if (!recid.isEmpty())
        params.append(recid);
    params << name.toUpper() << other;
    return runLocal(*this, SQLiteaddvalues, "SQLite_Add_TimingCompany_Local", false, false,
                    pathError(QStringLiteral("DB create error: "), QStringLiteral(","), sql), [&] {
        writeRow(sql, params);
        return true;
    });
}

bool ClassDatabaseOperation::SQLite_Check_TimingCompanyName_Exists(const QString& name, bool* lookedUp)
{
    // The two tables are searched together, so a name counts as taken whether a federation company
    // or an own company has it.
    const QString sql = QStringLiteral(
        "SELECT Recid,Companyname,Other FROM timingcompany WHERE Companyname IN (?,?,?) UNION "
        "SELECT Recid,Companyname,Other FROM timingcompany_local WHERE Companyname IN (?,?,?)");
    // Set to false first and to true only after the query has finished. A false result with
    // *lookedUp still false means the name could not be checked, not that it is free. The pointer
    // may be null.
    if (lookedUp)
        *lookedUp = false;
    return runLocal(*this, SQLiteaddvalues, "SQLite_Check_TimingCompanyName_Exists", false, false,
                    pathError(QStringLiteral("DB error: "), QStringLiteral(","), sql), [&] {
        // The three forms are bound twice because each half of the UNION has its own three marks.
        const bool found = !selectTexts(sql, caseForms(name) + caseForms(name)).isEmpty();
        if (lookedUp)
            *lookedUp = true;
        return found;
    });
}

bool ClassDatabaseOperation::SQLite_Add_TimingDevice(const QString& companyId, qint64 category,
                                                     const QString& model)
{
    const QString sql = QStringLiteral(
        "INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Comments,Codex,"
        "untilseason,Valid,Other,Precision) VALUES (?,?,?,?,?,?,?,?,?)");
    // Photo-finish models are marked 1, timers get thousandths.
    const qint64 other = category == 30 ? 1 : 2;
    // Category 30 gives Other 1 and precision 0, category 1 gives Other 2 and precision 1000, and
    // any other category gives Other 2 and precision 0.
    const qint64 precision = category == 1 ? 1000 : 0;
    return runLocal(*this, SQLiteaddvalues, "SQLite_Add_TimingDevice", false, false,
                    pathError(QStringLiteral("DB create error: "), QString(), sql), [&] {
        // Valid and untilseason are 0, yet the model is listed because Other is above 0, which
        // passes the season filter of the model fill. The empty Codex makes that fill build the
        // key from the row position.
        writeRow(sql, {companyId, category, model, QString(""), QString(""), QStringLiteral("0"),
                       qint64(0), other, precision});
        return true;
    });
}

// A model counts for a company of either company table whose category is listed.
bool ClassDatabaseOperation::SQLite_Check_DeviceName_Exists(const QString& companyId,
                                                            const QList<qint64>& categories,
                                                            const QString& model)
{
    const QString sql =
        QStringLiteral(
            "SELECT d.Recid FROM timingdevices d INNER JOIN (SELECT Recid FROM timingcompany "
            "UNION SELECT Recid FROM timingcompany_local) c ON c.Recid = d.Companyid INNER JOIN "
            "timingcategory t ON t.Catcode = d.Devicecategory WHERE d.Devicemodel IN (?,?,?) AND "
            "d.Devicecategory IN (%1) AND d.Companyid = ? ORDER BY d.Devicemodel")
            .arg(marks(categories.size()));
    // Bound in the order of the marks: three name forms, the category codes, then the company.
    // Categories {30, 130} make six values; an empty category list matches nothing, so the result
    // is false.
    QVariantList params = caseForms(model);
    appendInts(params, categories);
    params.append(companyId);
    return runLocal(*this, SQLiteaddvalues, "SQLite_Check_DeviceName_Exists", false, false,
                    pathError(QStringLiteral("DB error: "), QStringLiteral(","), sql),
                    [&] { return !selectTexts(sql, params).isEmpty(); });
}

bool ClassDatabaseOperation::DeleteCompany(const char* method, const QString& table,
                                           const QString& recid)
{
    // A table name cannot be bound as a value, so it is put into the text. Pass fixed names only,
    // as both callers do; the Recid stays a bound value.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE Recid = ?").arg(table);
    // Uses SQLitedelete, so a delete waits for other deletes and for a running merge, which takes
    // this lock as well.
    return runLocal(*this, SQLitedelete, method, false, false, deleteError(sql), [&] {
        writeRow(sql, {recid});
        // Written once the delete has gone through. The number of rows is not checked, so an id
        // without a row is logged in the same way.
        Log->LogDispatcher(ClassLog::DEBUG, tag(method),
                           QStringLiteral("content for Recid ") + recid + QStringLiteral(" deleted"));
        return true;
    });
}

bool ClassDatabaseOperation::SQLite_Delete_TimingCompany_Local(const QString& recid)
{
    return DeleteCompany("SQLite_Delete_TimingCompany_Local", QStringLiteral("timingcompany_local"),
                         recid);
}

bool ClassDatabaseOperation::SQLite_Delete_TimingCompany(const QString& recid)
{
    return DeleteCompany("SQLite_Delete_TimingCompany", QStringLiteral("timingcompany"), recid);
}

// ---- Merging own timing companies ------------------------------------------------------------

QList<OrderedMap> ClassDatabaseOperation::rs_timingcompany_local() const
{
    // Returns a copy made under the lock, so the caller can walk the rows while another thread
    // stores new ones.
    const std::lock_guard<std::mutex> locker(rsLock_);
    return rs_timingcompany_local_;
}

void ClassDatabaseOperation::setRs_timingcompany_local(const QList<OrderedMap>& rows)
{
    // CompanyCheck calls this while it holds SQLiteaddvalues, so rsLock_ is the inner lock. Do not
    // start a database operation while holding it.
    const std::lock_guard<std::mutex> locker(rsLock_);
    rs_timingcompany_local_ = rows;
}

// Runs one of the company checks; its rows go into rs_timingcompany_local (and to *rows).
bool ClassDatabaseOperation::CompanyCheck(const char* method, const QString& sql,
                                          bool (*answer)(const QList<OrderedMap>&),
                                          QList<OrderedMap>* rows)
{
    return runLocal(*this, SQLiteaddvalues, method, false, false,
                    pathError(QStringLiteral("DB error: "), QStringLiteral(","), sql), [&] {
        // If this throws, the stored rows and *rows keep their former content, and the caller gets
        // false.
        const QList<OrderedMap> found = selectNamed(sql);
        setRs_timingcompany_local(found);
        if (rows)
            *rows = found;
        // The answer is a plain function pointer, so only functions and lambdas without captures
        // can be passed; it has to decide from the rows alone.
        return answer(found);
    });
}

namespace {
// Pairs an own company with a federation company of the same name in any letter case, so "Alpha"
// meets "ALPHA". SQLite's built-in UPPER changes ASCII letters only. Own companies with Other of
// 99 or more are left out.
const QString kPairsQuery = QStringLiteral(
    "SELECT a.Recid, b.Recid AS Recid_new,a.Companyname FROM timingcompany_local a INNER JOIN "
    "timingcompany b ON UPPER(a.Companyname) = UPPER(b.Companyname) WHERE a.Other < 99 ");

bool hasRows(const QList<OrderedMap>& rows)
{
    return !rows.isEmpty();
}
} // namespace

bool ClassDatabaseOperation::SQLite_Check_TimingCompany_Local_Names()
{
    // The pairs are not handed back here; a caller reads them through rs_timingcompany_local().
    return CompanyCheck("SQLite_Check_TimingCompany_Local_Names", kPairsQuery, hasRows, nullptr);
}

namespace {
// The first mark is the new company id and the second the old one. Setting Other to 1 keeps the
// moved models in the model list, because the federation half would otherwise drop those past the
// season limit.
const QString kMoveModels =
    QStringLiteral("UPDATE timingdevices SET Companyid = ?, Other = 1 WHERE Companyid = ?");

QString moveModelsError(const QString& message)
{
    return QStringLiteral("DB error: ") + databasePath() + QStringLiteral(", ") + message + QStringLiteral(", ")
        + kMoveModels;
}

// Moves the own company's models to the federation company and deletes the own company, in one
// transaction: either both happen or neither.
void mergeCompany(ClassDatabaseOperation& self, const QString& own, const QString& federation)
{
    // The merge does the work of two operations in one go, so its log lines carry the names of
    // both: the update for the move and this one for the delete.
    const char* deleting = "SQLite_Delete_TimingCompany_Local";
    const QString remove = QStringLiteral("DELETE FROM timingcompany_local WHERE Recid = ?");
    const bool merged = runLocal(self, ClassDatabaseOperation::SQLiteaddvalues, "SQLite_Update_Timingdevice_CompanyId",
                                 false, false, DbErrorLog{ClassLog::ERROR, moveModelsError}, [&] {
        // Second lock, taken while SQLiteaddvalues is held. Code that needs both must take them in
        // this order, or two threads could wait for each other forever.
        const std::lock_guard<std::mutex> deleteLock(ClassDatabaseOperation::SQLitedelete);
        sqlite::Connection& local = ClassDatabaseOperation::localDb();
        sqlite::Transaction transaction(local);
        // Outside the inner try on purpose: an error here goes to runLocal and is logged as a
        // failed move, while an error from the delete or the commit is logged as a failed delete.
        sqlite::Statement(local, kMoveModels).bindAll({federation, own}).run();
        try {
            sqlite::Statement(local, remove).bindAll({own}).run();
            transaction.commit();
        } catch (const sqlite::Error& e) {
            self.Log->LogDispatcher(ClassLog::DEBUG, tag(deleting), deleteError(remove).text(e.message()));
            // Leaves without a commit, so the move must not stay behind without the delete.
            return false;
        }
        return true;
    });
    // Logged after the commit and after both locks are released, so the line appears only when the
    // move and the delete are final.
    if (merged)
        self.Log->LogDispatcher(ClassLog::DEBUG, tag(deleting),
                                QStringLiteral("content for Recid ") + own + QStringLiteral(" deleted"));
}
} // namespace

void ClassDatabaseOperation::SQLite_Cleanup_TimingCompanies()
{
    // The pairs are taken into a list of our own, so another check on this object cannot
    // replace them while they are walked.
    QList<OrderedMap> pairs;
    // False means either no pairs or a failed check, and both end the clean-up. The lock is free
    // again on return, which mergeCompany needs because it takes the same one.
    if (!CompanyCheck("SQLite_Check_TimingCompany_Local_Names", kPairsQuery, hasRows, &pairs))
        return;
    for (const OrderedMap& pair : pairs) {
        // The keys are the column names of the pairs query, so a renamed column there has to be
        // changed here too.
        const QString own = pair.at(QStringLiteral("Recid")).toString();
        const QString federation = pair.at(QStringLiteral("Recid_new")).toString();
        // Gives no result: a failed pair is logged, its transaction is dropped, and the loop goes
        // on with the next pair.
        mergeCompany(*this, own, federation);
        // No lock is held between two pairs, so waiting threads get a chance to run.
        QThread::yieldCurrentThread();
    }
}

bool ClassDatabaseOperation::SQLite_Update_Timingdevice_CompanyId(const QString& ownRecid,
                                                                  const QString& federationRecid)
{
    const QString sql =
        QStringLiteral("UPDATE timingdevices SET Companyid = ?, Other = 1 WHERE Companyid = ?");
    // Captures the statement by reference. This is fine because the function is used only by the
    // runLocal call below, while sql still exists.
    const DbErrorLog onDbError{ClassLog::ERROR, [&](const QString& m) {
                                   return QStringLiteral("DB error: ") + databasePath()
                                       + QStringLiteral(", ") + m + QStringLiteral(", ") + sql;
                               }};
    return runLocal(*this, SQLiteaddvalues, "SQLite_Update_Timingdevice_CompanyId", false, false,
                    onDbError, [&] {
        // The federation id is bound first, the reverse of the parameter order, because the SET
        // part precedes the WHERE part. Unlike mergeCompany this moves the models only and leaves
        // the own company in its table.
        writeRow(sql, {federationRecid, ownRecid});
        return true;
    });
}

bool ClassDatabaseOperation::SQLite_Check_TimingCompany_Local_Recids()
{
    // An empty table gives no maximum, read as 0.
    return CompanyCheck("SQLite_Check_TimingCompany_Local_Recids",
                        QStringLiteral("SELECT MAX(Recid) AS Recid FROM timingcompany_local"),
                        [](const QList<OrderedMap>& rows) {
                            // The value arrives as text and is turned into a number for the test:
                            // "999" gives false, "1000" gives true. The test for rows comes first
                            // because first() needs a non-empty list.
                            return !rows.isEmpty()
                                && rows.first().at(QStringLiteral("Recid")).toString().toLongLong() > 999;
                        },
                        nullptr);
}

bool ClassDatabaseOperation::SQLite_Check_TimingCompany_Recids()
{
    // True when at least one such row exists. The rows land in the same store as those of the
    // other company checks and replace them, although they come from the federation table.
    return CompanyCheck(
        "SQLite_Check_TimingCompany_Recids",
        QStringLiteral("SELECT * FROM timingcompany WHERE Recid > 26 AND Other > 0 ORDER BY Recid"),
        hasRows, nullptr);
}
