// The user's own timing companies: the id check, the insert and the delete that the start-up
// check uses for its id sequence.
#include "data/ClassDatabaseOperation.h"

#include "data/Sqlite.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"

#include <QDir>
#include <QThread>

// Tells whether the ids of the own companies have passed 999: a highest Recid of 999 gives false,
// 1000 gives true. False also stands for an empty table, a failed connection and an error, so a
// caller cannot tell these apart. It holds the same lock as the insert, so the two do not overlap.
bool ClassDatabaseOperation::SQLite_Check_TimingCompany_Local_Recids()
{
    const QString src = QStringLiteral("ClassDatabaseOperation.SQLite_Check_TimingCompany_Local_Recids");
    try {
        QMutexLocker lock(&SQLiteaddvalues);
        QThread::yieldCurrentThread();
        if (!SQLite_Connect())
            return false;
        const QString sql = QStringLiteral("SELECT MAX(Recid) AS Recid FROM timingcompany_local");
        try {
            sqlite::Statement st(localDb(), sql);
            // MAX over an empty table still yields one row, whose value is NULL. A successful
            // next() therefore does not prove that there is an id, and isNull is tested before the
            // number is read.
            return st.next() && !st.isNull(0) && st.int64(0) > 999;
        } catch (const sqlite::Error& e) {
            Log->LogDispatcher(1, src, QStringLiteral("DB error: ") + QDir::toNativeSeparators(SQLite_databasefile())
                                   + QLatin1Char(',') + e.message() + QLatin1Char(',') + sql);
            return false;
        }
    } catch (const std::exception& e) {
        ErrorHook::report(e, src);
        return false;
    }
}

// With recid "1000", name "Abc" and other "1" the bound values are 1000, ABC and 1. With an empty
// recid they are ABC and 1, and the Recid column is left for the database to fill.
bool ClassDatabaseOperation::SQLite_Add_TimingCompany_Local(const QString& recid, const QString& name, const QString& other)
{
    const QString src = QStringLiteral("ClassDatabaseOperation.SQLite_Add_TimingCompany_Local");
    try {
        QMutexLocker lock(&SQLiteaddvalues);
        QThread::yieldCurrentThread();
        if (!SQLite_Connect())
            return false;
        // Declared outside the inner try so that its handler can still write the statement to the
        // log.
        QString sql;
        QVariantList values;
        if (!recid.isEmpty()) {
            sql = QStringLiteral("INSERT INTO timingcompany_local (Recid,Companyname,Other) VALUES (?,?,?)");
            values << recid;
        } else {
            sql = QStringLiteral("INSERT INTO timingcompany_local (Companyname,Other) VALUES (?,?)");
        }
        // Must follow the optional recid, because the marks are filled by position.
        values << name.toUpper() << other;
        try {
            sqlite::execInTransaction(localDb(), sql, values);
        } catch (const sqlite::Error& e) {
            Log->LogDispatcher(1, src, QStringLiteral("DB create error: ") + QDir::toNativeSeparators(SQLite_databasefile())
                                   + QLatin1Char(',') + e.message() + QLatin1Char(',') + sql);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ErrorHook::report(e, src);
        return false;
    }
}

// Holds SQLitedelete, not the lock of the check and the insert. The number of removed rows is not
// looked at, so a recid without a row also gives true.
bool ClassDatabaseOperation::SQLite_Delete_TimingCompany_Local(const QString& recid)
{
    const QString src = QStringLiteral("ClassDatabaseOperation.SQLite_Delete_TimingCompany_Local");
    try {
        QMutexLocker lock(&SQLitedelete);
        QThread::yieldCurrentThread();
        if (!SQLite_Connect())
            return false;
        const QString sql = QStringLiteral("DELETE FROM timingcompany_local WHERE Recid = ?");
        try {
            sqlite::execInTransaction(localDb(), sql, {recid});
        } catch (const sqlite::Error& e) {
            Log->LogDispatcher(99, src, QStringLiteral("Database Error: There was an error while deleting data. Error:  ")
                                    + e.message() + QLatin1Char(' ') + sql);
            return false;
        }
        Log->LogDispatcher(99, src, QStringLiteral("content for Recid ") + recid + QStringLiteral(" deleted"));
        return true;
    } catch (const std::exception& e) {
        ErrorHook::report(e, src);
        return false;
    }
}
