/*
 * Puts the local database through its life on disk: first build, fill from the shipped defaults,
 * later starts, repair, replacement of a damaged file, and the owner-only file modes. Nearly every
 * test calls SQLite_CheckDB first, because the tables and the service's connection come from it.
 * The outcome is then read in two ways: through separate SQLite connections, which see only what
 * was committed, and through log lines and the list of reported errors. Tests that start twice
 * clear the rebuild flag or mark the log in between, so that the first start is not counted with
 * the second.
 */
#include "LocalDbFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>

namespace {

// SQLite keeps the text of a CREATE TABLE in sqlite_master, and the first-start test compares it
// with this list as a whole. A changed space, type or default therefore fails that test, and so
// does a changed order of creation.
const QStringList createStatements = {
    "CREATE TABLE timingcategory(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Catcode INTEGER,Description STRING)",
    "CREATE TABLE timingcompany(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING,Other INTEGER DEFAULT 0)",
    "CREATE TABLE timingdevices(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyid INTEGER,Devicecategory INTEGER,Devicemodel STRING,Comments STRING,Codex STRING,untilseason STRING,Valid INTEGER DEFAULT 0,Other INTEGER DEFAULT 0,Precision INTEGER DEFAULT 0)",
    "CREATE TABLE resultcompany(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING)",
    "CREATE TABLE category(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Sectorcode STRING,Catcode STRING,Description STRING,Racelevel INTEGER DEFAULT 0)",
    "CREATE TABLE discipline(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Sectorcode STRING,Disciplinecode STRING,Description STRING)",
    "CREATE TABLE timingcompany_local(Recid INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,Companyname STRING,Other INTEGER)",
    "CREATE TABLE nation(Recid INTEGER NOT NULL PRIMARY KEY,Nationcode STRING,Description STRING)",
};

// Counts the rows in the shipped file at the time of the call, so the expected numbers follow the
// file when its contents change. The table name is joined into the text because SQL cannot bind a
// name as a parameter.
qint64 defaultRows(const QString& table)
{
    sqlite::Connection c(Paths::resource("DefaultValuesDB.sqlite"), sqlite::Connection::Mode::ReadOnly);
    sqlite::Statement st(c, "SELECT count(*) FROM " + table);
    // The result needs no check for a missing row: count(*) without GROUP BY gives exactly one
    // row, even for an empty table.
    st.next();
    return st.int64(0);
}

} // namespace

TEST_F(LocalDbTest, FirstStartBuildsTheEightTablesAndFillsThemFromTheDefaults)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(QFile::exists(dbFile()));
    EXPECT_EQ(ClassDatabaseOperation::SQLite_databasefile(), dbFile());
    // The flag is 1 once tables have been added; SecondStart expects 0 when nothing had to be
    // built.
    EXPECT_EQ(db->rebuildtable(), 1);

    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    // Built in order, each by its statement exactly.
    EXPECT_EQ(column(c, "SELECT sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
              createStatements);
    // timingcompany_local is the one table that starts empty, since it holds the user's own
    // companies and not defaults.
    for (const QString& t : ClassDatabaseOperation::localTables()) {
        const qint64 expected = t == "timingcompany_local" ? 0 : defaultRows(t);
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM " + t), expected) << t.toStdString();
        // Without this check an empty defaults file would pass, as 0 copied rows equal 0 expected
        // rows.
        if (t != "timingcompany_local") {
            EXPECT_GT(expected, 0) << t.toStdString();
        }
    }
    // Recids copied; columns the fill does not name keep their defaults.
    EXPECT_EQ(scalar(c, "SELECT max(Recid) FROM timingcategory"), scalar(c, "SELECT count(*) FROM timingcategory"));
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM category WHERE Racelevel <> 0"), 0);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingdevices WHERE Precision <> 0"), 0);
    // The apostrophe shows that a text with a quote in it survives the copy.
    EXPECT_EQ(column(c, "SELECT Description FROM nation WHERE Nationcode='CIV'"), QStringList{"Cote d'Ivoire"});
    // The id fix ran: the placeholder got 1 and is gone, the sequence stands at 1000.
    EXPECT_EQ(scalar(c, "SELECT seq FROM sqlite_sequence WHERE name='timingcompany_local'"), 1000);
    EXPECT_EQ(logCount("DEBUG", "SQLite_Delete_TimingCompany_Local", "content for Recid 1 deleted"), 1);
    EXPECT_EQ(logCount("INFO", "SQLite_Create_Database", "Racesheet DB created: "), 1);
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB",
                       "nation records inserted: " + QString::number(defaultRows("nation"))), 1);
    EXPECT_TRUE(reported().isEmpty()) << reported().join(", ").toStdString();

    // The user's first own company gets 1001.
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "Acme Timing", "2"));
    // Names are stored in upper case, and the id is the sequence plus one: 1000 + 1 = 1001.
    EXPECT_EQ(column(c, "SELECT Recid || ':' || Companyname FROM timingcompany_local"), QStringList{"1001:ACME TIMING"});
}

// Adds a company and a device of the user's, then starts again with a second service object.
// Nothing may be built, copied or renumbered, and both rows must still be there.
TEST_F(LocalDbTest, SecondStartLeavesTheDatabaseAndTheUsersRowsAlone)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "My Timing", "2"));
    {
        // The inner block closes this connection before the next start works on the same file.
        sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadWrite);
        c.exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Other) "
               "VALUES (1001,1,'Own timer','','0',2)");
    }
    // The first start left 1 here, so it is cleared before the second start is judged by it.
    db->setRebuildtable(0);
    // Counting starts anew here. The first start logged the removal of its placeholder, which
    // would spoil the zero expected for that line below.
    markLog();

    ClassDatabaseOperation second{testDatabaseSources(), testLists()};
    ClassLog::setLogDebug(1);
    ASSERT_TRUE(second.SQLite_CheckDB());
    EXPECT_EQ(second.rebuildtable(), 0);
    // sqlite_sequence is checked along with the eight tables. SQLite creates it by itself for
    // AUTOINCREMENT columns, so it has no statement in createStatements.
    for (const QString& t : ClassDatabaseOperation::localTables() + QStringList{"sqlite_sequence"})
        EXPECT_EQ(logCount("DEBUG", "SQLite_Structure", "Database table '" + t + "': table structure ok."), 1)
            << t.toStdString();
    EXPECT_EQ(logCount("INFO", "SQLite_Structure", "Racesheet database tables creation finished"), 1);
    EXPECT_EQ(logCount("INFO", "SQLite_Structure", "Racesheet database tables structure checked"), 1);
    EXPECT_EQ(logCount("DEBUG", "SQLite_AddTable", ""), 0);
    // A company above 999 exists: no placeholder this time.
    EXPECT_EQ(logCount("DEBUG", "SQLite_Delete_TimingCompany_Local", ""), 0);

    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(column(c, "SELECT Recid || ':' || Companyname FROM timingcompany_local"), QStringList{"1001:MY TIMING"});
    EXPECT_EQ(column(c, "SELECT Devicemodel FROM timingdevices WHERE Other = 2"), QStringList{"Own timer"});
}

// The first start leaves the sequence at 1000, so the placeholder of the second gets 1001, is
// deleted, and the sequence goes back to 1000. Without that reset the start would use up an id,
// and the first own company would get 1002 instead of 1001.
TEST_F(LocalDbTest, WhileNoOwnCompanyExistsEveryStartResetsTheSequence)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_CheckDB());
    // The second placeholder got 1001 and was removed again.
    EXPECT_EQ(logCount("DEBUG", "SQLite_Delete_TimingCompany_Local", "content for Recid 1001 deleted"), 1);
    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingcompany_local"), 0);
    EXPECT_EQ(scalar(c, "SELECT seq FROM sqlite_sequence WHERE name='timingcompany_local'"), 1000);
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "x", "2"));
    EXPECT_EQ(scalar(c, "SELECT Recid FROM timingcompany_local"), 1001);
}

// Damage done to a database built by a first start, and what the next start must do about it.
struct Damage {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // Run by one exec call, so it may hold several statements separated by semicolons.
    const char* sql;
    const char* expectLog;    // a DEBUG line of SQLite_Structure
    bool ownCompanySurvives;  // the user's company in timingcompany_local
    bool ownModelSurvives;    // the user's model in timingdevices
    // True where a table had to be created again, be it missing or with the wrong number of
    // columns.
    bool rebuilt;             // rebuildtable afterwards
};

class LocalDbDamage : public LocalDbTest, public ::testing::WithParamInterface<Damage> {};

// One run for each Damage: build, add a company and a device of the user's, do the damage, start
// again. Whatever the damage was, the eight tables must be back with their full number of columns,
// and nation must have all its default rows.
TEST_P(LocalDbDamage, NextStartRepairsWhatThePartsAllow)
{
    const Damage d = GetParam();
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "My Timing", "2"));
    {
        sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadWrite);
        c.exec("INSERT INTO timingdevices (Companyid,Devicecategory,Devicemodel,Codex,untilseason,Other) "
               "VALUES (1001,1,'Own timer','','0',2)");
        // Comes after the user's rows are in, so that a damage that drops a table takes the row in
        // it along.
        c.exec(d.sql);
    }
    db->setRebuildtable(0);
    markLog();
    ASSERT_TRUE(db->SQLite_CheckDB());
    EXPECT_EQ(logCount("DEBUG", "SQLite_Structure", d.expectLog), 1) << d.expectLog;
    EXPECT_EQ(db->rebuildtable(), d.rebuilt ? 1 : 0);

    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    // Only the eight known names are counted, so a foreign table such as mine, which one case
    // leaves in the file, does not disturb the number.
    EXPECT_EQ(column(c, "SELECT sql FROM sqlite_master WHERE type='table' AND name IN "
                        "('timingcategory','timingcompany','timingdevices','resultcompany','category','discipline',"
                        "'timingcompany_local','nation') ORDER BY name").size(), 8);
    // The expected number of columns is the number of commas in the statement plus one:
    // resultcompany has one comma and so two columns. This holds only while no column definition
    // contains a comma itself, as DECIMAL(5,2) would.
    for (const QString& t : ClassDatabaseOperation::localTables())
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM pragma_table_info('" + t + "')"),
                  ClassDatabaseOperation::tableStatement(t).count(',') + 1) << t.toStdString();
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingcompany_local WHERE Companyname='MY TIMING'"), d.ownCompanySurvives ? 1 : 0);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingdevices WHERE Devicemodel='Own timer'"), d.ownModelSurvives ? 1 : 0);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM nation"), defaultRows("nation"));
    // The working table left behind in LeftoverWorkingTable must be gone after the start, while no
    // case may leave a new one.
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM sqlite_master WHERE name='temp_timingcompany'"), 0);
    EXPECT_TRUE(reported().isEmpty()) << reported().join(", ").toStdString();
}

// The structure check goes by the number of columns. MissingColumn has 9 where timingdevices needs
// 10, and OwnCompaniesTableBroken has 2 where 3 are needed, so both are rebuilt.
// SameCountOtherNames has 2 of 2 under other names and passes as ok. Where a user's row does not
// survive, the DROP TABLE in the damage itself has already deleted it; the repair has nothing left
// to save.
INSTANTIATE_TEST_SUITE_P(
    Repairs, LocalDbDamage,
    ::testing::Values(
        Damage{"MissingColumn",
               "DROP TABLE timingdevices; CREATE TABLE timingdevices(Recid INTEGER PRIMARY KEY,Companyid,Devicecategory,"
               "Devicemodel,Comments,Codex,untilseason,Valid,Other)",
               "Database table 'timingdevices': rebuild table.", true, false, true},
        Damage{"MissingTable", "DROP TABLE nation", "Database table 'nation': table not available.", true, true, true},
        Damage{"LeftoverWorkingTable", "CREATE TABLE temp_timingcompany(a,b); CREATE TABLE mine(x)",
               "Database table 'mine' column: x", true, true, false},
        Damage{"SameCountOtherNames",
               "DROP TABLE resultcompany; CREATE TABLE resultcompany(Id INTEGER PRIMARY KEY AUTOINCREMENT,Name STRING)",
               "Database table 'resultcompany': table structure ok.", true, true, false},
        Damage{"OwnCompaniesTableBroken",
               "DROP TABLE timingcompany_local; CREATE TABLE timingcompany_local(Recid INTEGER PRIMARY KEY,Companyname)",
               "Database table 'timingcompany_local': rebuild table.", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalDbTest, DamagedFileIsKeptAsideAndANewDatabaseBuilt)
{
    // The first content fails at the header. The second has the correct 16 bytes, 15 characters
    // and a zero byte, and is broken only behind them, so looking at the header alone would not
    // find it. The zero byte is added separately because a C string would end at it.
    for (const QByteArray& content : {QByteArray("this is not a database, just some text" + QByteArray(5000, 'x')),
                                      QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(4096, '\xff')}) {
        // Clears the database, its side files and the .bad copy of the round before, so that the
        // copy read below can only come from this round.
        QDir dir(Paths::appDataDir());
        for (const QString& f : dir.entryList({"racesheet.sqlite*"}, QDir::Files))
            dir.remove(f);
        {
            QFile f(dbFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        ASSERT_TRUE(db->SQLite_CheckDB());
        QFile bad(dbFile() + ".bad");
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
        // The damaged file must be kept byte for byte, not in part or after an attempt to repair
        // it.
        EXPECT_EQ(bad.readAll(), content);
        sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"), 8);
        EXPECT_EQ(column(c, "PRAGMA integrity_check"), QStringList{"ok"});
    }
    EXPECT_TRUE(reported().isEmpty()) << reported().join(", ").toStdString();
}

// To SQLite a file of zero length is a valid database without tables. It therefore takes the path
// of missing tables and is not put aside as damaged.
TEST_F(LocalDbTest, EmptyFileGetsAllEightTables)
{
    QFile f(dbFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(db->SQLite_CheckDB());
    for (const QString& t : ClassDatabaseOperation::localTables())
        EXPECT_EQ(logCount("DEBUG", "SQLite_Structure", "Database table '" + t + "': table not available."), 1);
    EXPECT_FALSE(QFile::exists(dbFile() + ".bad"));
}

TEST_F(LocalDbTest, ConnectFailuresAreLoggedAndReleaseTheLock)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(QFile::remove(dbFile()));
    // A thread without its own connection must open the file, which is gone now.
    bool result = true;
    // Joined at once, so result is written before it is read below.
    std::thread([&] { result = db->SQLite_Connect(); }).join();
    EXPECT_FALSE(result);
    EXPECT_EQ(logCount("ERROR", "SQLite_Connect", "Connection error to " + QDir::toNativeSeparators(dbFile()) + ", Error: "), 1);
    // A mutex left locked by the finished thread would stay locked, so try_lock succeeds only if
    // the failing connect released it. The unlock gives it back for the calls that follow.
    EXPECT_TRUE(ClassDatabaseOperation::SQLiteconnect.try_lock());
    ClassDatabaseOperation::SQLiteconnect.unlock();
    // Nothing is created by a connect.
    EXPECT_FALSE(QFile::exists(dbFile()));
}

TEST_F(LocalDbTest, DefaultValuesDatabaseMissingOrUnreadable)
{
    QTemporaryDir res;
    // Points the program's resources at an empty folder, so the defaults file is not found.
    qputenv("RACESHEET_RESOURCES", res.path().toUtf8());
    ASSERT_TRUE(db->SQLite_CheckDB()); // tables are built, just empty
    EXPECT_TRUE(reported().contains("ClassDatabaseOperation.SQLite_Connect_Default_DB"));
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB", "nation records inserted: 0"), 1);
    EXPECT_TRUE(ClassDatabaseOperation::SQLiteaddvalues.try_lock());
    ClassDatabaseOperation::SQLiteaddvalues.unlock();

    QFile f(res.filePath("DefaultValuesDB.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'z'));
    f.close();
    // The tables exist by now, so the local file must go for the next start to build and fill them
    // again.
    ASSERT_TRUE(QFile::remove(dbFile()));
    ASSERT_TRUE(db->SQLite_CheckDB());
    // Seven is one failed open for each table with defaults: eight tables less
    // timingcompany_local. The log was not marked in between, so the number also says that the
    // missing file above gave no such line.
    EXPECT_EQ(logCount("ERROR", "SQLite_Connect_Default_DB", "Connection error to "), 7);
}

TEST_F(LocalDbTest, FillCopiesGoodRowsAndLogsTheBadOnes)
{
    QTemporaryDir res;
    {
        sqlite::Connection d(res.filePath("DefaultValuesDB.sqlite"), sqlite::Connection::Mode::ReadWriteCreate);
        // Row 6 has an empty text as Catcode, which ends up as nothing between two commas in the
        // INSERT and makes it a syntax error. Rows 5 and 7 must still arrive, giving a count of 2.
        // The resultcompany table here has Name in place of Companyname, so reading it fails as a
        // whole.
        d.exec("CREATE TABLE timingcategory(Recid INTEGER PRIMARY KEY,Catcode INTEGER,Description STRING);"
               "INSERT INTO timingcategory VALUES (5,1,'Timer'),(6,'','No code'),(7,20,'Cells ''quoted''');"
               "CREATE TABLE resultcompany(Recid INTEGER PRIMARY KEY,Name STRING);"
               "INSERT INTO resultcompany VALUES (1,'X');");
    }
    qputenv("RACESHEET_RESOURCES", res.path().toUtf8());
    ASSERT_TRUE(db->SQLite_CheckDB());

    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(column(c, "SELECT Recid || '=' || Description FROM timingcategory ORDER BY Recid"),
              (QStringList{"5=Timer", "7=Cells 'quoted'"}));
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB",
                       "write default data to local DB: INSERT INTO timingcategory (Recid,Catcode,Description) VALUES (6,,'No code')"), 1);
    EXPECT_EQ(logCount("ERROR", "SQLite_Values_From_Default_DB",
                       "DB create error: " + QDir::toNativeSeparators(dbFile()) + ","), 1);
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB", "timingcategory records inserted: 2"), 1);
    // A table the defaults lack: count 0, no error. A missing column: the error handler, no count.
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB", "nation records inserted: 0"), 1);
    EXPECT_TRUE(reported().contains("ClassDatabaseOperation.SQLite_Values_From_Default_DB"));
    EXPECT_EQ(logCount("DEBUG", "SQLite_Values_From_Default_DB", "resultcompany records inserted"), 0);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM resultcompany"), 0);
}

// The file name is the program's name in lower case without its spaces: "Race Sheet Test" gives
// racesheettest.sqlite.
TEST_F(LocalDbTest, TheProgramsNameNamesTheLocalDatabaseFile)
{
    DatabaseSources sources = testDatabaseSources();
    sources.program.name = QStringLiteral("Race Sheet Test");
    ClassDatabaseOperation other{sources, testLists()};
    ASSERT_TRUE(other.SQLite_CheckDB());
    const QString file = Paths::appDataDir() + QStringLiteral("/racesheettest.sqlite");
    // The path is asked of the class, not of an object, which is why db has to run its own check
    // again before the test ends.
    EXPECT_EQ(ClassDatabaseOperation::SQLite_databasefile(), file);
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_TRUE(db->SQLite_CheckDB()); // the run's file again
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

TEST_F(LocalDbTest, AddTableAndDropTable)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    // Cleared so that the flag shows the difference below: a failed SQLite_AddTable leaves it at
    // 0, a successful one sets it to 1.
    db->setRebuildtable(0);
    ASSERT_TRUE(db->SQLite_Connect());
    EXPECT_FALSE(db->SQLite_AddTable("nation"));
    EXPECT_EQ(logCount("ERROR", "SQLite_AddTable",
                       "Database Error: There was an error while creating the database table nation. Error: table nation already exists"), 1);
    EXPECT_EQ(db->rebuildtable(), 0);

    ASSERT_TRUE(db->SQLite_Delete_Table("timingcompany_local"));
    EXPECT_FALSE(db->SQLite_Delete_Table("timingcompany_local"));
    EXPECT_EQ(logCount("ERROR", "SQLite_Delete_Table",
                       "Database Error: There was an error while deleting the database table timingcompany_local. Error: no such table"), 1);
    ASSERT_TRUE(db->SQLite_AddTable("timingcompany_local"));
    EXPECT_EQ(db->rebuildtable(), 1);
    EXPECT_EQ(scalar(*ClassDatabaseOperation::DB_Racesheet(), "SELECT count(*) FROM timingcompany_local"), 0);
    // An open transaction would keep its lock on the file and hold up other writers.
    EXPECT_FALSE(ClassDatabaseOperation::DB_Racesheet()->inTransaction());

    // Names outside the known tables never reach SQL.
    EXPECT_FALSE(db->SQLite_Delete_Table("sqlite_master; --"));
    EXPECT_FALSE(db->SQLite_Delete_Table_Data("nation WHERE 1"));
    // The failed second delete above went to the log only, so this one report belongs to the
    // unknown name.
    EXPECT_EQ(reported().count("ClassDatabaseOperation.SQLite_Delete_Table"), 1);
    EXPECT_EQ(reported().count("ClassDatabaseOperation.SQLite_Delete_Table_Data"), 1);
}

// The trigger refuses every delete from the table, so the placeholder can be inserted but not
// removed. It would get 1501; undoing the whole fix takes back both the row and the sequence, as
// sqlite_sequence is part of the transaction like other tables.
TEST_F(LocalDbTest, IdFixThatCannotFinishLeavesNoPlaceholderAndTheOldSequence)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    {
        sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadWrite);
        // 1500 differs from the usual 1000, so a sequence that was reset can be told from one left
        // alone.
        c.exec("UPDATE sqlite_sequence SET seq = 1500 WHERE name = 'timingcompany_local';"
               "CREATE TRIGGER keep BEFORE DELETE ON timingcompany_local BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    markLog();
    EXPECT_FALSE(db->SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local());
    EXPECT_EQ(logCount("DEBUG", "SQLite_Delete_TimingCompany_Local",
                       "Database Error: There was an error while deleting data. Error:  refused "),
              1);
    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingcompany_local"), 0);
    EXPECT_EQ(scalar(c, "SELECT seq FROM sqlite_sequence WHERE name='timingcompany_local'"), 1500);
}

TEST_F(LocalDbTest, DatabaseFolderAndJournalsAreOwnerOnly)
{
    // Gives the permission bits, or -1 if the file cannot be examined, so a missing file never
    // passes for one with the right mode.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const char* const files[] = {"", "-wal", "-shm"};
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "Own", "2"));
    // A reader of its own keeps the write-ahead files while the service reconnects.
    sqlite::Connection reader(dbFile(), sqlite::Connection::Mode::ReadOnly);
    // SQLite opens the file only when it is first needed, so this query is what makes the reader
    // hold the write-ahead files. They are otherwise deleted when the last connection closes.
    EXPECT_EQ(scalar(reader, "SELECT count(*) FROM timingcompany_local"), 1);
    EXPECT_EQ(mode(Paths::appDataDir()), 0700);
    for (const char* suffix : files)
        EXPECT_EQ(mode(dbFile() + suffix), 0600) << suffix;

    // Files and folder left open to others by an earlier version are made owner-only at the next start.
    for (const char* suffix : files)
        ASSERT_EQ(::chmod(QFile::encodeName(dbFile() + suffix).constData(), 0644), 0) << suffix;
    // With write-ahead logging SQLite makes no rollback journal, so an empty one is put there by
    // hand.
    QFile journal(dbFile() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    ASSERT_EQ(::chmod(QFile::encodeName(journal.fileName()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Paths::appDataDir()).constData(), 0755), 0);
    ClassDatabaseOperation next{testDatabaseSources(), testLists()};
    ASSERT_TRUE(next.SQLite_CheckDB());
    EXPECT_EQ(mode(Paths::appDataDir()), 0700);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_EQ(mode(dbFile() + suffix), 0600) << suffix;
}

TEST_F(LocalDbTest, PlaceholderInsertFailingLeavesTheSequenceAlone)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_Connect());
    ASSERT_TRUE(db->SQLite_Delete_Table("timingcompany_local"));
    markLog();
    // With the table gone the insert fails, and the fix ends there with true and without touching
    // the sequence. A placeholder that cannot be deleted, as in the trigger test, gives false
    // instead.
    EXPECT_TRUE(db->SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local());
    EXPECT_EQ(logCount("ERROR", "SQLite_Add_TimingCompany_Local", "DB create error: "), 1);
    EXPECT_EQ(logCount("DEBUG", "SQLite_Set_AutoIncrement_Sequence_TimingCompany_Local", ""), 0);
}

TEST_F(LocalDbTest, EmptyingATableKeepsTheUsersDevicesAndCompanies)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    {
        sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadWrite);
        // Other decides what stays: 2, 99 and NULL are kept, while 1 is deleted together with the
        // default rows. In SQL a comparison with NULL is not true, so such a row needs a case of
        // its own. resultcompany has no such column and is emptied completely, MINE included.
        c.exec("INSERT INTO timingdevices (Devicemodel,Other) VALUES ('own',2),('own99',99),('null',NULL),('fed1',1);"
               "INSERT INTO timingcompany (Companyname,Other) VALUES ('OWN',2);"
               "INSERT INTO resultcompany (Companyname) VALUES ('MINE')");
    }
    EXPECT_TRUE(db->SQLite_Delete_Table_Data("timingdevices"));
    EXPECT_TRUE(db->SQLite_Delete_Table_Data("timingcompany"));
    EXPECT_TRUE(db->SQLite_Delete_Table_Data("resultcompany"));
    EXPECT_EQ(logCount("DEBUG", "SQLite_Delete_Table_Data", "content timingdevices deleted"), 1);
    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(column(c, "SELECT Devicemodel FROM timingdevices ORDER BY Devicemodel"), (QStringList{"null", "own", "own99"}));
    EXPECT_EQ(column(c, "SELECT Companyname FROM timingcompany"), QStringList{"OWN"});
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM resultcompany"), 0);
}

// SQLite itself ignores case in table names, but this look-up does not: Nation is not nation.
// Views and indexes do not count, a null connection gives false, and a quote in the name stays
// part of the name instead of widening the search.
TEST_F(LocalDbTest, TableExistsOnlyForTablesOfExactlyThatName)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(db->SQLite_Connect());
    sqlite::Connection* local = ClassDatabaseOperation::DB_Racesheet();
    local->exec("CREATE VIEW v_nation AS SELECT * FROM nation; CREATE INDEX i_nation ON nation(Nationcode)");
    EXPECT_TRUE(db->SQLite_Table_Exists(local, "nation"));
    EXPECT_FALSE(db->SQLite_Table_Exists(local, "Nation"));
    EXPECT_FALSE(db->SQLite_Table_Exists(local, "v_nation"));
    EXPECT_FALSE(db->SQLite_Table_Exists(local, "i_nation"));
    EXPECT_FALSE(db->SQLite_Table_Exists(local, ""));
    EXPECT_FALSE(db->SQLite_Table_Exists(nullptr, "nation"));
    EXPECT_FALSE(db->SQLite_Table_Exists(local, "nation' OR '1'='1"));
}

TEST(DatabaseText, CleanupValueAndHomologationNumber)
{
    // Quotes, line breaks and outer spaces go, inner spaces stay. Line breaks are removed without
    // a space in their place, so "a\rb\nc" becomes "abc".
    const std::pair<QString, QString> cleanup[] = {
        {"  O'Brien \"Timing\"\r\n", "OBrien Timing"},
        {"a\rb\nc", "abc"},
        {"", ""},
    };
    for (const auto& [in, out] : cleanup)
        EXPECT_EQ(ClassDatabaseOperation::Cleanup_Value(in), out) << in.toStdString();

    // Separators are dropped and letters made upper case, so different spellings of a number
    // compare equal: " ab-12 / 34.5 " becomes AB12345. An input of separators alone gives an empty
    // text.
    const std::pair<QString, QString> codex[] = {
        {" ab-12 / 34.5 ", "AB12345"},
        {"x_y\\z:1;2,3", "XYZ123"},
        {" ,.:;/ \\_- ", ""},
    };
    for (const auto& [in, out] : codex)
        EXPECT_EQ(ClassDatabaseOperation::ClearHomologationNumber(in), out) << in.toStdString();
}

// A folder under the database's name makes opening the file fail whatever rights the user has. The
// creation must stop there, before the structure check logs its start.
TEST_F(LocalDbTest, FileThatCannotBeCreatedIsReportedWithoutAStructureCheck)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ASSERT_TRUE(QFile::remove(dbFile()));
    ASSERT_TRUE(QDir().mkpath(dbFile())); // a folder where the file should be
    markLog();
    EXPECT_FALSE(db->SQLite_Create_Database());
    EXPECT_EQ(logCount("ERROR", "SQLite_Create_Database", "local DB could not be created "), 1);
    EXPECT_EQ(logCount("DEBUG", "SQLite_Structure", "start checking"), 0);
    // The start-up check says so too, and does not hang or throw.
    EXPECT_FALSE(db->SQLite_CheckDB());
    // QFile::remove does not delete a folder, and one left here would still stand where the
    // database file belongs.
    QDir(dbFile()).removeRecursively();
}
