// The checker's look-ups keep their statements prepared: they must still read the current file
// and rows and never hold the database against a writer.
#include "LocalDbFixture.h"

#include <QFile>
#include <sqlite3.h>

using CheckerQueriesTest = LocalDbTest;

namespace {

void setPrecision(const QString& file, const QString& codex, const QVariant& precision)
{
    sqlite::Connection c(file, sqlite::Connection::Mode::ReadWrite);
    sqlite::execInTransaction(c, "DELETE FROM timingdevices WHERE Codex = ?", {codex});
    sqlite::execInTransaction(c, "INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,Precision) "
                                 "VALUES (1,1,'Test timer',?,?)",
                              {codex, precision});
}

} // namespace

TEST_F(CheckerQueriesTest, KeptStatementsSeeNewRowsAndLetWritersCommit)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    setPrecision(dbFile(), "T-P", "1000");
    EXPECT_EQ(db->SQL_Get_Timer_Precision("T-P"), "1000");
    EXPECT_FALSE(db->SQL_Get_Transponder_Photo_Model().contains("Finishline"));

    // Another connection writes right after the look-ups: no read lock is left behind.
    sqlite::Connection writer(dbFile(), sqlite::Connection::Mode::ReadWrite);
    sqlite3_busy_timeout(writer.handle(), 200);
    EXPECT_NO_THROW(sqlite::execInTransaction(writer, "UPDATE timingdevices SET Precision = 10000 WHERE Codex = 'T-P'"));
    EXPECT_NO_THROW(sqlite::execInTransaction(
        writer, "INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex) VALUES (5,30,'Finishline','P-9')"));

    EXPECT_EQ(db->SQL_Get_Timer_Precision("T-P"), "10000");
    EXPECT_EQ(db->SQL_Get_Timer_Precision("T-NONE"), "");
    EXPECT_TRUE(db->SQL_Get_Transponder_Photo_Model().contains("Finishline"));
    EXPECT_TRUE(reported().isEmpty());
}

TEST_F(CheckerQueriesTest, KeptStatementsFollowARebuiltDatabase)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    setPrecision(dbFile(), "T-P", "1000");
    ASSERT_EQ(db->SQL_Get_Timer_Precision("T-P"), "1000");

    // A new file under the same name: the next look-up must read it, not the file it read before.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(dbFile() + QLatin1String(suffix));
    ASSERT_TRUE(db->SQLite_CheckDB());
    EXPECT_EQ(db->SQL_Get_Timer_Precision("T-P"), "");
    setPrecision(dbFile(), "T-P", "100");
    EXPECT_EQ(db->SQL_Get_Timer_Precision("T-P"), "100");
    EXPECT_TRUE(reported().isEmpty());
}
