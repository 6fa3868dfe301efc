#pragma once
// A small local reference database for the device pickers and the "Add" windows: two federation
// companies and an own one, timer and start-clock models whose homologation is valid (this
// season), expired (last season) or not on record, and two result-software companies.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "data/Sqlite.h"
#include "support/TestLists.h"
#include "services/Paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>

namespace PickerDb {

// The season as the program computes it for sector AL.
inline int season()
{
    const QDate d = QDate::currentDate();
    return d.month() < 7 ? d.year() : d.year() + 1;
}

inline QString file()
{
    return QDir(Paths::appDataDir()).filePath(QStringLiteral("racesheet.sqlite"));
}

// A statement on a connection of the test's own.
inline void exec(const QString& sql)
{
    sqlite::Connection c(file(), sqlite::Connection::Mode::ReadWrite);
    c.exec(sql);
}

inline QStringList column(const QString& sql)
{
    sqlite::Connection c(file(), sqlite::Connection::Mode::ReadWrite);
    sqlite::Statement st(c, sql);
    QStringList out;
    while (st.next())
        out << st.text(0);
    return out;
}

// Removes the file (and its journal), so later tests build their own.
inline void remove()
{
    QDir dir(Paths::appDataDir());
    for (const QString& f : dir.entryList({QStringLiteral("racesheet.sqlite*")}, QDir::Files))
        dir.remove(f);
}

// Builds the file afresh and returns a database service checked against it.
inline std::unique_ptr<ClassDatabaseOperation> make()
{
    remove();
    QFile schema(QStringLiteral(RACESHEET_TEST_FIXTURES "/localdb/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return nullptr;
    const QString now = QString::number(season());
    const QString last = QString::number(season() - 1);
    {
        sqlite::Connection c(file(), sqlite::Connection::Mode::ReadWriteCreate);
        c.exec(QString::fromUtf8(schema.readAll()));
        c.exec(QStringLiteral(
            "INSERT INTO timingcategory (Recid,Catcode,Description) VALUES (1,1,'Timer'),(2,10,'Start gate'),"
            "(3,15,'Start gate wand'),(4,20,'Finish cell'),(5,30,'Photo finish'),(6,40,'Start clock'),"
            "(7,100,'Transponder chip active'),(8,101,'Transponder chip passive');"
            "INSERT INTO timingcompany (Recid,Companyname,Other) VALUES (5,'Timer Co',0),(6,'Fed Timing',0);"
            "INSERT INTO timingcompany_local (Recid,Companyname,Other) VALUES (1005,'OWN CO',2);"
            "INSERT INTO timingdevices (Recid,Companyid,Devicecategory,Devicemodel,Comments,Codex,untilseason,Valid,"
            "Other,Precision) VALUES "
            "(100,5,1,'T-Valid','','A-1','%1',1,0,1000),(101,5,1,'T-Expired','','B-2','%2',1,0,1000),"
            "(102,5,1,'T-None','','','',1,0,1000),(103,5,40,'Clock valid','','K-1','%1',1,0,0),"
            "(104,5,40,'Clock expired','','K-2','%2',1,0,0),(105,5,40,'Clock none','','','',1,0,0),"
            "(106,6,1,'F-Timer','','F-1','%1',1,0,1000),(107,5,20,'Cell','','C-1','%1',1,0,0);"
            "INSERT INTO resultcompany (Recid,Companyname) VALUES (1,'Alge Timing'),(2,'Other');")
                   .arg(now, last));
    }
    auto db = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(), testLists());
    if (!db->SQLite_CheckDB())
        return nullptr;
    return db;
}

}
