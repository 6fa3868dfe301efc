// Reference-list queries on a small local database built from tests/fixtures/localdb.
#include "data/ClassDatabaseOperation.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "data/Sqlite.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"
#include "services/Paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Entries = QList<std::pair<QString, QString>>;

// A file that cannot be opened reads as empty text. A log not written yet therefore counts as
// empty, and a missing SQL file yields an empty script.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Keeps the order of the map, so comparing two Entries also tests the sorting. Values are compared
// as text, so a number and its text form look alike.
Entries entries(const OrderedMap& map)
{
    Entries e;
    for (const auto& [key, value] : map)
        e.append({key, value.toString()});
    return e;
}

// Season code as the application computes it (the settings hold sector AL).
qint64 currentSeason()
{
    // The season turns on 1 July: 30 June 2024 gives 2024, and 1 July 2024 gives 2025.
    const QDate d = QDate::currentDate();
    return d.month() < 7 ? d.year() : d.year() + 1;
}

// The fixture SQL with %S0%, %S+1%, %S-4%, ... replaced by seasons around the current one.
QString fixtureSql(const QString& name)
{
    QString sql = readText(QStringLiteral(RACESHEET_TEST_FIXTURES "/localdb/") + name);
    // Covers ten seasons either way; a mark further off would stay in the SQL as it is. For d = 3
    // the mark is %S+3%. The closing percent sign keeps %S+1% from matching inside %S+10%.
    for (int d = -10; d <= 10; ++d) {
        const QString mark = d == 0 ? QStringLiteral("%S0%")
                                    : QStringLiteral("%S%1%2%").arg(d > 0 ? "+" : "-").arg(qAbs(d));
        sql.replace(mark, QString::number(currentSeason() + d));
    }
    return sql;
}

// Gives each test a new database file, an empty log and emptied lists, then a service on top of
// them. Tests change the file through exec, which uses a connection of its own, call the service,
// and look at the result through column, the lists and the log.
class QueriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        checker = new ClassRacesheetCheck();
        appState().RacesheetCheck = checker;
    }
    static void TearDownTestSuite()
    {
        // The application state holds a plain pointer, so it is cleared before the object goes.
        appState().RacesheetCheck = nullptr;
        delete checker;
        checker = nullptr;
    }

    void SetUp() override
    {
        // The log state is shared by the whole process. It is reset before the old file is removed
        // and the new path is set, so nothing is carried over from the test before.
        ClassLog::resetShared();
        logPath = QDir(Paths::appDataDir()).filePath(QStringLiteral("queries-test.log"));
        QFile::remove(logPath);
        // Sector AL also matters to the season rule above, and both log settings are on because
        // many tests look for the lines the service writes.
        ClassSettings::SetItems(OrderedMap{{QStringLiteral("sector"), QStringLiteral("AL")},
                                           {QStringLiteral("writelogfile"), 1},
                                           {QStringLiteral("logdebug"), 1}});
        // The path is handed to the log here, before the service exists, so that the lines of its
        // first calls land in logPath too.
        ClassLog first(QString(), logPath);
        // Collects what reaches the error handler. Several tests require this list to stay empty,
        // as a failed query is to be logged and not reported.
        errorHandler.handler = [this](const std::exception& e, const QString& where) {
            handled.append(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        };

        AppState& s = appState();
        // These lists outlive a test. The brand list above all must be emptied, because a filled
        // one is taken as a cache and not read again.
        testLists().categories = testLists().disciplines = testLists().timingdevicebrand = OrderedMap();
        for (OrderedMap* m : {&testLists().timermodel, &testLists().startdevicemodel, &testLists().finishcellmodel,
                              &testLists().photofinishmodel})
            *m = OrderedMap();
        testLists().resultsoftwarecompany.clear();
        s.session->race.category.clear();

        dbFile = QDir(Paths::appDataDir()).filePath(QStringLiteral("racesheet.sqlite"));
        QFile::remove(dbFile);
        // One test leaves a directory in place of the file, and QFile::remove does not delete
        // directories.
        QDir(dbFile).removeRecursively();
        {
            // The schema has to come before the rows. The block closes this connection before the
            // service opens the file.
            sqlite::Connection c(dbFile, sqlite::Connection::Mode::ReadWriteCreate);
            c.exec(fixtureSql(QStringLiteral("schema.sql")));
            c.exec(fixtureSql(QStringLiteral("reference.sql")));
        }
        db = std::make_unique<ClassDatabaseOperation>(testDatabaseSources(&errorHandler), testLists());
        // The tests rely on this having run: among other things it sets the counter from which own
        // companies get their ids.
        ASSERT_TRUE(db->SQLite_CheckDB());
    }
    void TearDown() override
    {
        // The service goes first, while the error handler and the settings it may use are still in
        // place.
        db.reset();
        errorHandler.handler = nullptr;
        ClassSettings::ClearItems();
        ClassLog::resetShared();
    }

    // A statement on a connection of the test's own.
    void exec(const QString& sql)
    {
        // Opened and closed per call, so no lock or open transaction of the test stays behind to
        // disturb the service. One string may hold several statements.
        sqlite::Connection c(dbFile, sqlite::Connection::Mode::ReadWrite);
        c.exec(sql);
    }
    // Gives one string per row, with the cells joined by a bar, as in 1001|ACME TIMING|2. An empty
    // cell keeps its place, so two empty ones in a row show as three bars.
    QStringList column(const QString& sql)
    {
        sqlite::Connection c(dbFile, sqlite::Connection::Mode::ReadWrite);
        sqlite::Statement st(c, sql);
        QStringList out;
        while (st.next()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells.append(st.text(i));
            out.append(cells.join(QLatin1Char('|')));
        }
        return out;
    }
    QString log() const { return readText(logPath); }

    static inline ClassRacesheetCheck* checker = nullptr;
    QString logPath;
    QString dbFile;
    QStringList handled;
    // Declared before db and therefore destroyed after it, since the service is given its address.
    TestErrors errorHandler; // the database service's error handler
    std::unique_ptr<ClassDatabaseOperation> db;
};

const QString S = QStringLiteral("Select ...");

} // namespace

// ---- Race-selection lists --------------------------------------------------------------------

TEST_F(QueriesTest, CategoriesOfASectorLeaveOutTheCheckersCodesAndSortByDescription)
{
    // The order follows the description and not the code: for TM, code C (Mid) comes before B
    // (Zeta). A sector without rows still gets the entry for key 0.
    const struct {
        QString sector;
        Entries expected;
    } cases[] = {
        {"AL", {{"0", S}, {"ENL", "ENL - Entry League"}, {"FIS", "FIS - FIS race"},
                {"NJR", "NJR - National Junior Race"}}},
        // PR stands in both exclusion tables.
        {"NK", {{"0", S}, {"COC", "COC - Continental Cup"}, {"WC", "WC - World Cup"}}},
        {"CC", {{"0", S}, {"FIS", "FIS - FIS Cross-Country"}}},
        {"TM", {{"0", S}, {"A", "A - Alpha"}, {"C", "C - Mid"}, {"B", "B - Zeta"}}},
        {"FS", {{"0", S}, {"NAT", "NAT - Championnats d'Été"}}},
        {"GS", {{"0", S}}},
        {"", {{"0", S}}},
    };
    // One service runs through all sectors, so a list that was added to instead of replaced would
    // show entries of the sector before.
    for (const auto& c : cases) {
        EXPECT_TRUE(db->SQLite_Set_Category(c.sector)) << c.sector.toStdString();
        EXPECT_EQ(entries(testLists().categories), c.expected) << c.sector.toStdString();
    }
}

TEST_F(QueriesTest, DisciplinesKeepCcOrderWithOtherLastAndSortOtherSectorsWithoutExcludedCodes)
{
    const struct {
        QString sector;
        Entries expected;
    } cases[] = {
        // CC: table order, "Other" last.
        {"CC", {{"0", S}, {"SP", "Sprint"}, {"DI", "Distance"}, {"MS", "Mass start"}, {"OTH", "Other"}}},
        // FS: "Other" sorts like any name; AE and HP need no Racesheet.
        {"FS", {{"0", S}, {"MO", "Moguls"}, {"OT", "Other"}, {"SX", "Ski Cross"}}},
        {"SB", {{"0", S}, {"BX", "Boardercross"}, {"PGS", "Parallel GS"}}},
        {"XX", {{"0", S}}},
    };
    // The unknown sector XX is no error: the call answers true and leaves just the entry for key
    // 0.
    for (const auto& c : cases) {
        EXPECT_TRUE(db->SQLite_Set_Discipline(c.sector)) << c.sector.toStdString();
        EXPECT_EQ(entries(testLists().disciplines), c.expected) << c.sector.toStdString();
    }
}

TEST_F(QueriesTest, MissingTableLogsTheDatabaseErrorAndKeepsTheLists)
{
    // Both lists are filled first, as keeping an empty list would prove nothing.
    ASSERT_TRUE(db->SQLite_Set_Category("AL"));
    ASSERT_TRUE(db->SQLite_Set_Discipline("CC"));
    const OrderedMap categories = testLists().categories, disciplines = testLists().disciplines;
    exec("DROP TABLE category; DROP TABLE discipline;");

    EXPECT_FALSE(db->SQLite_Set_Category("AL"));
    EXPECT_FALSE(db->SQLite_Set_Discipline("CC"));
    // The old entries may be replaced only after the query has succeeded; clearing the list
    // beforehand would lose them here.
    EXPECT_EQ(testLists().categories, categories);
    EXPECT_EQ(testLists().disciplines, disciplines);
    EXPECT_TRUE(log().contains("| [ERROR] | ClassDatabaseOperation.SQLite_Set_Category || , Database "
                               "Error: no such table: category"));
    EXPECT_TRUE(handled.isEmpty());
}

// ---- Category and nation code checks ---------------------------------------------------------

TEST_F(QueriesTest, CategoryAndNationCodesAreLookedUpExactly)
{
    // Neither case nor surrounding blanks are evened out, and the sector is part of the key.
    const struct {
        QString sector, code;
        bool known;
    } categories[] = {
        {"AL", "FIS", true},  {"NK", "FIS", false}, // exists only under another sector
        {"AL", " FIS", false}, {"AL", "fis", false}, {"AL", "   ", false}, {"AL", "", false},
        {"FS", "NAT", true},
    };
    for (const auto& c : categories)
        EXPECT_EQ(db->SQL_Check_Category(c.sector, c.code), c.known)
            << c.sector.toStdString() << "/" << c.code.toStdString();

    const struct {
        QString code;
        bool known;
    } nations[] = {{"SUI", true}, {"CIV", true}, {"sui", false}, {"GER", false}, {" \t", false}};
    for (const auto& c : nations)
        EXPECT_EQ(db->SQL_Check_Nation(c.code), c.known) << c.code.toStdString();
}

TEST_F(QueriesTest, BlankCodesAreRefusedWithoutTouchingTheDatabase)
{
    // Without the tables a query would leave an error line, so an unchanged log shows that none
    // was run.
    exec("DROP TABLE category; DROP TABLE nation;");
    const QString before = log();
    EXPECT_FALSE(db->SQL_Check_Category("AL", "  "));
    EXPECT_FALSE(db->SQL_Check_Nation(""));
    EXPECT_EQ(log(), before);
    // With a code the query runs and its error is logged.
    EXPECT_FALSE(db->SQL_Check_Nation("SUI"));
    EXPECT_TRUE(log().contains("ClassDatabaseOperation.SQL_Check_Nation || , Database Error: no such "
                               "table: nation"));
}

// ---- Timing-device lists ---------------------------------------------------------------------

TEST_F(QueriesTest, DeviceCategoriesAscendByCode)
{
    // The codes ascend as numbers. As text, 100 would stand between 10 and 15.
    EXPECT_TRUE(db->SQLite_Set_DeviceCategory());
    EXPECT_EQ(entries(ClassDatabaseOperation::devicecategory()),
              (Entries{{"1", "Timer"}, {"10", "Start gate"}, {"15", "Start gate wand"},
                       {"20", "Finish cell"}, {"30", "Photo finish"},
                       {"100", "Transponder chip active"}}));

    // Unlike the selection lists, this one has no entry for key 0, so an empty table gives an
    // empty list. The result is still true.
    exec("DELETE FROM timingcategory");
    EXPECT_TRUE(db->SQLite_Set_DeviceCategory());
    EXPECT_TRUE(ClassDatabaseOperation::devicecategory().isEmpty());
}

TEST_F(QueriesTest, BrandListUnitesOwnCompaniesNotNamedLikeAFederationOneInByteOrder)
{
    // Upper case sorts before lower case in byte order: ACME, Acme, BETA, alpha. ACME differs from
    // Acme and stays; the own BETA equals the federation name exactly and is dropped, so its id
    // 1002 does not appear.
    exec("DELETE FROM timingcompany; DELETE FROM timingcompany_local;"
         "INSERT INTO timingcompany (Recid,Companyname) VALUES (1,'Acme'),(2,'BETA'),(3,'alpha');"
         "INSERT INTO timingcompany_local (Recid,Companyname,Other) VALUES (1001,'ACME',2),(1002,'BETA',2);");
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceBrand());
    const Entries expected{{"0", S},       {"1001", "ACME"}, {"1", "Acme"},
                           {"2", "BETA"},  {"3", "alpha"},   {"99", "Other"}};
    EXPECT_EQ(entries(testLists().timingdevicebrand), expected);
    // Counts the companies alone: the list has six entries, but the first one and Other are not
    // records.
    EXPECT_TRUE(log().contains("ClassDatabaseOperation.SQLite_Set_TimingDeviceBrand || number records: 4"));

    // A cache: read again only once a caller has emptied it.
    exec("INSERT INTO timingcompany (Recid,Companyname) VALUES (4,'Zeta')");
    // Answers true without looking at the table, so Zeta is still missing.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceBrand());
    EXPECT_EQ(entries(testLists().timingdevicebrand), expected);
    testLists().timingdevicebrand.clear();
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceBrand());
    EXPECT_EQ(testLists().timingdevicebrand.value("4").toString(), "Zeta");
}

TEST_F(QueriesTest, BrandQueryFailureDiscardsTheListSoTheNextFillQueriesAgain)
{
    // With one of the two tables gone the whole combined query fails, although timingcompany could
    // still be read.
    exec("ALTER TABLE timingcompany_local RENAME TO moved");
    EXPECT_FALSE(db->SQLite_Set_TimingDeviceBrand());
    // The list has to be completely empty. Even the entry for key 0 left behind would count as a
    // filled cache and block the next read.
    EXPECT_TRUE(testLists().timingdevicebrand.isEmpty());
    EXPECT_TRUE(log().contains("SQLite_Set_TimingDeviceBrand || Database Error: no such table"));

    exec("ALTER TABLE moved RENAME TO timingcompany_local");
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceBrand());
    EXPECT_EQ(entries(testLists().timingdevicebrand).first(), (std::pair<QString, QString>{"0", S}));
    EXPECT_EQ(entries(testLists().timingdevicebrand).last(), (std::pair<QString, QString>{"99", "Other"}));
    // More than the two fixed entries, so companies really were read.
    EXPECT_GT(testLists().timingdevicebrand.size(), 2);
}

TEST_F(QueriesTest, ModelListTagsSeasonWindowAndOwnCompanyModels)
{
    const qint64 season = currentSeason();
    // Gives the season the stated number of years back; s(-1) is the coming one.
    const auto s = [&](qint64 back) { return QString::number(season - back); };
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({1}, "5"));
    // Sorted by model name; T-Older (five seasons back, neither valid nor own) is left out; the
    // two D-1 rows share one tag and keep the later name; T-NoSeason gets its position.
    const Entries timers{{"0", S},
                         {"A-123," + s(-1) + ",1", "T-Alpha"},
                         {"D-1," + s(0) + ",1", "T-Dup2"},
                         {"4,9999,1", "T-NoSeason"},
                         {"B-1," + s(4) + ",1", "T-Old"},
                         {"B-4," + s(5) + ",1", "T-OtherOld"},
                         {"B-3," + s(5) + ",1", "T-ValidOld"},
                         {"999", "Other"}};
    // A key is made of codex, last season and category. A row without codex uses its position, and
    // one without season uses 9999. T-NoSeason gets 4 because the count starts at 1 and includes
    // both D-1 rows: T-Alpha is 1 and the D-1 rows are 2 and 3.
    EXPECT_EQ(entries(testLists().timermodel), timers);
    // Seven rows were read but six models are listed, because the two D-1 rows fall together under
    // one key.
    EXPECT_TRUE(log().contains("SQLite_Set_TimingDeviceModel || number records: 7"));

    // An own company lists every model whatever its season; the first non-zero code picks the group.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({0, 20}, "1005"));
    // The zero is skipped and 20 selects the list. The model from ten seasons back would be left
    // out for a federation company, but company 1005 is an own one.
    EXPECT_EQ(entries(testLists().finishcellmodel),
              (Entries{{"0", S}, {"X," + s(10) + ",20", "Another cell"}, {"2,9999,20", "Own cell"},
                       {"999", "Other"}}));

    // The first code, 10, selects the start device list, while the query takes both: the one model
    // found belongs to 15.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({10, 15}, "5"));
    EXPECT_EQ(entries(testLists().startdevicemodel),
              (Entries{{"0", S}, {"G-7," + s(0) + ",15", "Gate"}, {"999", "Other"}}));

    // No models, or a code of no group.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({30}, "4711"));
    // A company without models still gets a usable list of the two fixed entries.
    EXPECT_EQ(entries(testLists().photofinishmodel), (Entries{{"0", S}, {"999", "Other"}}));
    // Code 5 belongs to no list. The call answers true and changes nothing, so the timers read
    // earlier are still there.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({5}, "5"));
    EXPECT_EQ(entries(testLists().timermodel), timers);
    // A model whose category is missing from timingcategory is never listed.
    EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({40}, "5"));
    EXPECT_EQ(entries(testLists().startclockmodel), (Entries{{"0", S}, {"999", "Other"}}));
}

// ---- Result-software companies ---------------------------------------------------------------

TEST_F(QueriesTest, ResultCompaniesPutOnlyExactOtherLast)
{
    exec("DELETE FROM resultcompany;"
         "INSERT INTO resultcompany (Companyname) VALUES ('Other'),('beta'),('Alpha'),('OTHER')");
    EXPECT_TRUE(db->SQLite_Set_ResultCompany());
    // Plain byte order would give Alpha, OTHER, Other, beta. Just the exact spelling Other is
    // moved to the end; OTHER stays where it sorts.
    EXPECT_EQ(testLists().resultsoftwarecompany, (QStringList{"Alpha", "OTHER", "beta", "Other"}));

    exec("DELETE FROM resultcompany");
    EXPECT_TRUE(db->SQLite_Set_ResultCompany());
    // Nothing is added to an empty result, not even Other.
    EXPECT_TRUE(testLists().resultsoftwarecompany.isEmpty());
    EXPECT_TRUE(log().contains("SQLite_Set_ResultCompany || number records: 0"));
}

TEST_F(QueriesTest, ResultCompanyAddStoresUpperCaseAndCheckFindsThreeForms)
{
    // The stored aCmE is neither the name as typed nor its upper or lower case form, so Acme
    // counts as free although it differs in case alone.
    exec("DELETE FROM resultcompany; INSERT INTO resultcompany (Companyname) VALUES ('aCmE')");
    // True means the name is still free.
    EXPECT_TRUE(db->SQLite_Check_ResultCompanyName_Exists("Acme"));
    EXPECT_TRUE(db->SQLite_Add_ResultCompany("Acme"));
    EXPECT_TRUE(db->SQLite_Add_ResultCompany("Acme Timing"));
    EXPECT_TRUE(db->SQLite_Add_ResultCompany("O'Hara"));
    EXPECT_TRUE(db->SQLite_Add_ResultCompany("Zürich Zeitmessung"));
    // The Ü shows that the upper case is made before the name reaches the database: the built-in
    // upper function of SQLite changes ASCII letters only.
    EXPECT_EQ(column("SELECT Companyname FROM resultcompany ORDER BY Recid"),
              (QStringList{"aCmE", "ACME", "ACME TIMING", "O'HARA", "ZÜRICH ZEITMESSUNG"}));

    // Names are stored in upper case, so the upper case form of whatever is typed finds them.
    for (const char* taken : {"acme timing", "Acme Timing", "o'hara", "zürich zeitmessung"})
        EXPECT_FALSE(db->SQLite_Check_ResultCompanyName_Exists(QString::fromUtf8(taken))) << taken;
    // The whole name has to match; a beginning of ACME TIMING is still free.
    EXPECT_TRUE(db->SQLite_Check_ResultCompanyName_Exists("Acme Timin"));
    EXPECT_TRUE(log().contains("SQLite_Add_ResultCompany || sql: INSERT INTO resultcompany"));
}

// ---- Look-ups for the report checker ---------------------------------------------------------

TEST_F(QueriesTest, RaceLevelFollowsTheSettingsSectorAndChosenCategory)
{
    // -1 stands for no matching row and is distinct from 0, which is a real level, here that of
    // ENL.
    const struct {
        QString sector, category;
        qint64 level;
    } cases[] = {
        {"AL", "FIS", 2}, {"AL", "NJR", 1}, {"AL", "ENL", 0},
        {"NK", "FIS", -1},       // not held for this sector
        {"AL", "fis", -1},       // exact comparison
        {"MA", "DUP", 3},        // two rows: the last one read wins
    };
    for (const auto& c : cases) {
        // Sector and category come from two places, the settings and the session, so both have to
        // be set for each case.
        ClassSettings::SetItem("sector", c.sector);
        appState().session->race.category = c.category;
        EXPECT_EQ(db->SQL_Get_RaceLevel(), c.level)
            << c.sector.toStdString() << "/" << c.category.toStdString();
    }
}

TEST_F(QueriesTest, RaceLevelReadsTheRaceSelectionTheServiceWasGiven)
{
    ClassSettings::SetItem("sector", "AL");
    // Level 0 in the session differs from both expected answers, so reading the wrong selection
    // would show.
    appState().session->race.category = "ENL";
    RaceSelection own;
    // Must outlive the service below, which is not given a copy, as the change further down
    // proves.
    own.category = "FIS";
    ClassDatabaseOperation other{testDatabaseSources(own), testLists()};
    EXPECT_EQ(other.SQL_Get_RaceLevel(), 2);
    // Changed after the service was built and seen by the next call, so the selection is read at
    // call time.
    own.category = "NJR";
    EXPECT_EQ(other.SQL_Get_RaceLevel(), 1);
}

TEST_F(QueriesTest, TimerPrecisionAndTransponderPhotoModels)
{
    // A known codex without precision gives 0, an unknown one gives empty text.
    const struct {
        QString codex, precision;
    } cases[] = {{"A-123", "1000"}, {"B-1", "0"}, {"NONE", ""}, {"D-1", "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(db->SQL_Get_Timer_Precision(c.codex), c.precision) << c.codex.toStdString();

    // Sorted here so that the test does not depend on the order of the rows. X-CAM and X-Cam are
    // both kept, as names differing in case are not merged.
    QStringList models = db->SQL_Get_Transponder_Photo_Model();
    models.sort();
    EXPECT_EQ(models, (QStringList{"Chip One", "Decoder", "X-CAM", "X-Cam"}));

    EXPECT_EQ(db->SQL_CheckHomologatedTimingDevice("a", "b", "c", "d", "e", "f"), "");
    EXPECT_EQ(db->SQL_Check_Homologated_Timing_Device("a", "b", "c", "d", "e"), 0);
    EXPECT_EQ(db->SQL_Check_None_Homologated_Timing_Device("a", "b", "c", "d", "e"), 0);
}

// ---- Own timing companies and devices --------------------------------------------------------

TEST_F(QueriesTest, OwnCompaniesGetUpperCaseNamesAndIdsFrom1001)
{
    // Without own companies the database check starts the counter at 1000 again.
    exec("DELETE FROM timingcompany_local");
    // Has to run again after the delete, because the check in SetUp still saw the own companies of
    // the reference data.
    ASSERT_TRUE(db->SQLite_CheckDB());
    // An empty id lets the database assign the next one, while 1500 below is stored as given.
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "Acme Timing", "2"));
    // The last row id belongs to a connection, so it is asked on the service's own and on the
    // thread that did the insert.
    EXPECT_EQ(ClassDatabaseOperation::localDb().lastInsertRowId(), 1001);
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "Österreich Zeit", "1"));
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("1500", "O'Brien", "2"));
    EXPECT_EQ(column("SELECT Recid,Companyname,Other FROM timingcompany_local WHERE Recid > 1000 "
                     "ORDER BY Recid"),
              (QStringList{"1001|ACME TIMING|2", "1002|ÖSTERREICH ZEIT|1", "1500|O'BRIEN|2"}));

    // An id in use is a database error: logged, rolled back, the row unchanged.
    EXPECT_FALSE(db->SQLite_Add_TimingCompany_Local("1001", "Other name", "2"));
    EXPECT_TRUE(log().contains("SQLite_Add_TimingCompany_Local || DB create error: "
                               + QDir::toNativeSeparators(dbFile) + ","));
    // The refused insert must not have replaced the name that holds the id.
    EXPECT_EQ(column("SELECT Companyname FROM timingcompany_local WHERE Recid = 1001"),
              QStringList{"ACME TIMING"});
}

TEST_F(QueriesTest, CompanyNameCheckFindsOwnNamesInAnyCaseAndFederationNamesAsStored)
{
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "Acme Timing", "2"));
    ASSERT_TRUE(db->SQLite_Add_TimingCompany_Local("", "O'Brien Été", "2"));
    // Own names are stored in upper case, so the upper case form of the input finds them however
    // they are typed. A federation name keeps its mixed case and is found just when typed that
    // way. A trailing blank makes another name.
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"acme timing", true}, {"Acme Timing", true}, {"ACME TIMING", true},
        {"o'brien été", true}, {"O'BRIEN ÉTÉ", true},
        // Federation company stored as "Fed Timing": mixed case is found only as stored.
        {"Fed Timing", true}, {"fed timing", false}, {"FED TIMING", false}, {"Fed timing", false},
        {"Acme Timing ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->SQLite_Check_TimingCompanyName_Exists(QString::fromUtf8(c.name)), c.exists)
            << c.name;
}

TEST_F(QueriesTest, OwnModelsAreMarkedByCategory)
{
    // Other, the second last cell, is 1 for a photo finish (30) and 2 for the other two
    // categories. Precision, the last one, is 1000 for a timer (1) and 0 otherwise.
    const struct {
        qint64 category;
        const char* model;
        const char* row;
    } cases[] = {
        {30, "Photo Max", "1005|30|Photo Max|||0|0|1|0"},
        {1, "timer one", "1005|1|timer one|||0|0|2|1000"},
        {20, "Cell d'Or", "1005|20|Cell d'Or|||0|0|2|0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db->SQLite_Add_TimingDevice("1005", c.category, QString::fromUtf8(c.model)));
        // The highest Recid is the row just added, which saves asking the service for its id.
        EXPECT_EQ(column(QStringLiteral("SELECT Companyid,Devicecategory,Devicemodel,Comments,Codex,"
                                        "untilseason,Valid,Other,Precision FROM timingdevices "
                                        "WHERE Recid = (SELECT MAX(Recid) FROM timingdevices)")),
                  QStringList{QString::fromUtf8(c.row)});
    }
}

TEST_F(QueriesTest, ModelCheckNeedsCompanyCategoryAndOneOfThreeForms)
{
    // Company, category and name must all match. With no categories nothing is found, even for a
    // model that exists. Several categories are alternatives: 10 or 20 finds Another cell.
    const struct {
        const char* company;
        QList<qint64> categories;
        const char* model;
        bool exists;
    } cases[] = {
        {"5", {1}, "T-Alpha", true},
        {"5", {1}, "t-alpha", false}, // mixed case only as stored
        {"5", {}, "T-Alpha", false},
        {"5", {20}, "T-Alpha", false},
        {"6", {1}, "T-Alpha", false},
        {"5", {40}, "Clock", false},  // category missing from timingcategory
        // Own companies count too.
        {"1005", {20}, "Own cell", true},
        {"1005", {10, 20}, "Another cell", true},
        {"1005", {20}, "own cell", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->SQLite_Check_DeviceName_Exists(c.company, c.categories, c.model), c.exists)
            << c.company << "/" << c.model;
}

TEST_F(QueriesTest, DeletesByRecidAndLogsEvenWithoutRow)
{
    EXPECT_TRUE(db->SQLite_Delete_TimingCompany_Local("1005"));
    EXPECT_TRUE(db->SQLite_Delete_TimingCompany("5"));
    // No row has this id. The delete still answers true, and its log line is expected below.
    EXPECT_TRUE(db->SQLite_Delete_TimingCompany_Local("4711"));
    EXPECT_TRUE(column("SELECT Recid FROM timingcompany_local WHERE Recid = 1005").isEmpty());
    EXPECT_TRUE(column("SELECT Recid FROM timingcompany WHERE Recid = 5").isEmpty());
    EXPECT_TRUE(log().contains("| [DEBUG] | ClassDatabaseOperation.SQLite_Delete_TimingCompany_Local || "
                               "content for Recid 4711 deleted"));
}

// ---- Merging own timing companies ------------------------------------------------------------

TEST_F(QueriesTest, MergeFoldsOwnCompaniesIntoFederationCompaniesOfTheSameName)
{
    exec(fixtureSql(QStringLiteral("merge.sql")));
    // True means that there are pairs to merge; the call also leaves them in
    // rs_timingcompany_local.
    ASSERT_TRUE(db->SQLite_Check_TimingCompany_Local_Names());
    EXPECT_FALSE(db->rs_timingcompany_local().isEmpty());

    db->SQLite_Cleanup_TimingCompanies();

    // Left: the non-ASCII case difference, the trailing blank, the placeholder, and the
    // own company whose name no federation company has.
    EXPECT_EQ(column("SELECT Recid FROM timingcompany_local ORDER BY Recid"),
              (QStringList{"1002", "1003", "1004", "1005"}));
    // Moved models carry the federation id and Other 1, while those of companies that stay keep
    // their own id and 2. Row 903 is left out because its target is not fixed; it is examined on
    // its own below.
    EXPECT_EQ(column("SELECT Devicemodel,Companyid,Other FROM timingdevices WHERE Recid >= 900 "
                     "AND Recid <> 903 ORDER BY Recid"),
              (QStringList{"Own A|10|1", "Elan model|1002|2", "Tag model|1003|2", "Shared one|16|1",
                           "Shared two|16|1"}));
    // Two federation companies match TWIN: the first pair moves the model, the second finds nothing.
    const QStringList twin = column("SELECT Companyid,Other FROM timingdevices WHERE Recid = 903");
    // The order of the two pairs is not defined, so either id will do, but Other must be 1 in both
    // cases.
    EXPECT_TRUE(twin == QStringList{"14|1"} || twin == QStringList{"15|1"}) << twin.join(",").toStdString();

    // Nothing left to merge.
    EXPECT_FALSE(db->SQLite_Check_TimingCompany_Local_Names());
}

TEST_F(QueriesTest, MergeOfAPairIsAllOrNothing)
{
    exec(fixtureSql(QStringLiteral("merge.sql")));
    // The delete of one own company fails: its models stay with it; the other pairs merge.
    exec("CREATE TRIGGER keep_alge BEFORE DELETE ON timingcompany_local WHEN OLD.Recid = 1001 "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    // Called without the name check first, so the merge has to look up its pairs itself.
    db->SQLite_Cleanup_TimingCompanies();
    // The model is back at 1001 with Other 2: moving the models and deleting the company form one
    // transaction, and the failed delete undoes the move. The pair of company 1007 is not
    // affected.
    EXPECT_EQ(column("SELECT Devicemodel,Companyid,Other FROM timingdevices WHERE Recid IN (900,904) ORDER BY Recid"),
              (QStringList{"Own A|1001|2", "Shared one|16|1"}));
    EXPECT_EQ(column("SELECT Recid FROM timingcompany_local WHERE Recid IN (1001,1007)"), QStringList{"1001"});
    EXPECT_TRUE(log().contains("| [DEBUG] | ClassDatabaseOperation.SQLite_Delete_TimingCompany_Local || Database "
                               "Error: There was an error while deleting data. Error:  refused by test DELETE FROM "
                               "timingcompany_local WHERE Recid = ?"));
    // The success line must be missing for the pair that was rolled back, or the log would claim a
    // delete that did not happen.
    EXPECT_FALSE(log().contains("content for Recid 1001 deleted"));
    EXPECT_TRUE(log().contains("content for Recid 1007 deleted"));

    // The next merge, once the delete is allowed, completes it.
    exec("DROP TRIGGER keep_alge");
    // Works because the rollback left both company rows as they were, so the pair is found again.
    db->SQLite_Cleanup_TimingCompanies();
    EXPECT_EQ(column("SELECT Companyid FROM timingdevices WHERE Recid = 900"), QStringList{"10"});
    EXPECT_TRUE(column("SELECT Recid FROM timingcompany_local WHERE Recid = 1001").isEmpty());
}

TEST_F(QueriesTest, CompanyIdChecks)
{
    // The rows probe the limits. An own id counts from 1000 on, so 999 does not. A federation row
    // needs an id above 26 together with Other 1: neither 26 with 1 nor 27 with 0 is enough.
    const struct {
        const char* rows;
        bool local, federation;
    } cases[] = {
        {"", false, false},
        {"INSERT INTO timingcompany_local VALUES (999,'A',2);"
         "INSERT INTO timingcompany VALUES (26,'A',1),(27,'B',0);",
         false, false},
        {"INSERT INTO timingcompany_local VALUES (1000,'A',2);"
         "INSERT INTO timingcompany VALUES (27,'B',1);",
         true, true},
    };
    for (const auto& c : cases) {
        // Both tables are emptied for each case, since the rows of the one before would change the
        // answer.
        exec(QStringLiteral("DELETE FROM timingcompany_local; DELETE FROM timingcompany;") + c.rows);
        EXPECT_EQ(db->SQLite_Check_TimingCompany_Local_Recids(), c.local) << c.rows;
        EXPECT_EQ(db->SQLite_Check_TimingCompany_Recids(), c.federation) << c.rows;
    }
}

TEST_F(QueriesTest, RepointingMovesEveryModelAndMarksItDownloaded)
{
    EXPECT_TRUE(db->SQLite_Update_Timingdevice_CompanyId("1005", "6"));
    // DISTINCT folds equal rows together, so a single result shows that no model in the range kept
    // the old id or mark.
    EXPECT_EQ(column("SELECT DISTINCT Companyid,Other FROM timingdevices WHERE Devicecategory = 20 "
                     "AND Recid >= 300"),
              QStringList{"6|1"});
    EXPECT_TRUE(db->SQLite_Update_Timingdevice_CompanyId("4711", "6")); // no row: still True
}

// ---- Database errors ------------------------------------------------------------------------

TEST_F(QueriesTest, DatabaseErrorsAreLoggedInEachOperationsFormAndAnswerFalse)
{
    exec("DROP TABLE timingcompany; DROP TABLE resultcompany; DROP TABLE timingdevices;");
    // The log shows the path with the separators of the platform, while dbFile has forward
    // slashes.
    const QString path = QDir::toNativeSeparators(dbFile);
    EXPECT_FALSE(db->SQLite_Check_TimingCompanyName_Exists("Acme"));
    EXPECT_FALSE(db->SQLite_Check_ResultCompanyName_Exists("Acme"));
    EXPECT_FALSE(db->SQLite_Add_ResultCompany("Acme"));
    EXPECT_FALSE(db->SQLite_Add_TimingDevice("1005", 1, "Model"));
    EXPECT_FALSE(db->SQLite_Update_Timingdevice_CompanyId("1005", "5"));
    EXPECT_FALSE(db->SQLite_Delete_TimingCompany("5"));
    EXPECT_FALSE(db->SQLite_Check_TimingCompany_Local_Names());
    // Empty text is also the answer for an unknown codex, so just the log tells the two apart.
    EXPECT_EQ(db->SQL_Get_Timer_Precision("A-123"), "");

    const QString text = log();
    // Each operation has its own wording, and the lines are compared to the letter: some put a
    // comma between error and statement, others run them together, as in resultcompanySELECT.
    for (const QString& line : QStringList{
             "SQLite_Check_TimingCompanyName_Exists || DB error: " + path
                 + ",no such table: timingcompany,SELECT Recid,Companyname,Other FROM timingcompany",
             "SQLite_Check_ResultCompanyName_Exists || DB error: " + path
                 + ",no such table: resultcompanySELECT * FROM resultcompany",
             "SQLite_Add_ResultCompany || DB create error: " + path
                 + ",no such table: resultcompanyINSERT INTO resultcompany",
             "SQLite_Add_TimingDevice || DB create error: " + path
                 + ",no such table: timingdevicesINSERT INTO timingdevices",
             "SQLite_Update_Timingdevice_CompanyId || DB error: " + path
                 + ", no such table: timingdevices, UPDATE timingdevices",
             "[DEBUG] | ClassDatabaseOperation.SQLite_Delete_TimingCompany || Database Error: There was "
             "an error while deleting data. Error:  no such table: timingcompany DELETE FROM timingcompany",
             "SQLite_Check_TimingCompany_Local_Names || DB error: " + path
                 + ",no such table: timingcompany,SELECT a.Recid",
             "SQL_Get_Timer_Precision || , Database Error: no such table: timingdevices",
         })
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    EXPECT_TRUE(handled.isEmpty()) << handled.join("\n").toStdString();
}

// ---- Local database that cannot be opened ----------------------------------------------------

TEST_F(QueriesTest, UnreachableDatabaseGivesEachOperationsOwnResult)
{
    // Filled while the file can still be read, so that the comparison at the end has real content
    // to find unchanged.
    ASSERT_TRUE(db->SQLite_Set_Category("AL"));
    ASSERT_TRUE(db->SQLite_Set_ResultCompany());
    // A marker unlike anything a model query gives, as it lacks the entry for 999; any refill
    // would show.
    testLists().timermodel = OrderedMap{{"0", S}};
    const OrderedMap categories = testLists().categories;
    const QStringList results = testLists().resultsoftwarecompany;
    appState().session->race.category = "FIS";

    // A directory where the file was: a thread without a connection cannot open it.
    ASSERT_TRUE(QFile::remove(dbFile));
    ASSERT_TRUE(QDir().mkdir(dbFile));
    // Connections belong to a thread. The one of the test thread is already open and would hide
    // the problem, so the calls run on a new thread that has to open its own.
    std::thread([&] {
        // The list operations answer true here, whereas a failing query in an open database gives
        // false.
        EXPECT_TRUE(db->SQLite_Set_Category("NK"));
        EXPECT_TRUE(db->SQLite_Set_Discipline("CC"));
        // Codes that do not exist are accepted: without a database the two code checks cannot
        // tell, and they do not reject.
        EXPECT_TRUE(db->SQL_Check_Category("AL", "NOPE"));
        EXPECT_TRUE(db->SQL_Check_Nation("XXX"));
        EXPECT_TRUE(db->SQLite_Set_DeviceCategory());
        EXPECT_TRUE(db->SQLite_Set_TimingDeviceBrand());
        EXPECT_TRUE(db->SQLite_Set_TimingDeviceModel({1}, "5"));
        EXPECT_TRUE(db->SQLite_Set_ResultCompany());
        // For this check false means taken, so without a database no name is reported as free.
        EXPECT_FALSE(db->SQLite_Check_ResultCompanyName_Exists("Free"));
        EXPECT_FALSE(db->SQLite_Add_ResultCompany("New"));
        EXPECT_EQ(db->SQL_Get_RaceLevel(), -1);
        EXPECT_EQ(db->SQL_Get_Timer_Precision("A-123"), "");
        EXPECT_TRUE(db->SQL_Get_Transponder_Photo_Model().isEmpty());
        EXPECT_FALSE(db->SQLite_Add_TimingCompany_Local("", "New", "2"));
        EXPECT_FALSE(db->SQLite_Check_TimingCompanyName_Exists("Fed Timing"));
        EXPECT_FALSE(db->SQLite_Add_TimingDevice("5", 1, "New"));
        EXPECT_FALSE(db->SQLite_Check_DeviceName_Exists("5", {1}, "T-Alpha"));
        EXPECT_FALSE(db->SQLite_Delete_TimingCompany_Local("1005"));
        EXPECT_FALSE(db->SQLite_Delete_TimingCompany("5"));
        EXPECT_FALSE(db->SQLite_Check_TimingCompany_Local_Names());
        EXPECT_FALSE(db->SQLite_Update_Timingdevice_CompanyId("1005", "5"));
        EXPECT_FALSE(db->SQLite_Check_TimingCompany_Local_Recids());
        EXPECT_FALSE(db->SQLite_Check_TimingCompany_Recids());
        // Returns nothing, so what counts is that it ends without an exception, which would
        // terminate the process on this thread.
        db->SQLite_Cleanup_TimingCompanies();
    }).join();

    EXPECT_EQ(testLists().categories, categories);
    EXPECT_EQ(testLists().resultsoftwarecompany, results);
    // The device categories are emptied, unlike the category and result company lists above, which
    // keep their content.
    EXPECT_TRUE(ClassDatabaseOperation::devicecategory().isEmpty());
    // The two fixed entries are there even without a database. A failed query on an open one
    // leaves this list empty instead.
    EXPECT_EQ(entries(testLists().timingdevicebrand), (Entries{{"0", S}, {"99", "Other"}}));
    EXPECT_EQ(entries(testLists().timermodel), (Entries{{"0", S}}));
    EXPECT_TRUE(handled.isEmpty()) << handled.join("\n").toStdString();
    EXPECT_TRUE(log().contains("Connection error to "));
}

// ---- Threads ---------------------------------------------------------------------------------

TEST_F(QueriesTest, AddsAndDeletesFromSeveralThreadsAllSucceed)
{
    // Adds share one lock, deletes another: both reach the file through their own connections.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop goes on changing it. The ids run
    // from 2000 to 2014 and from 2100 to 2114, so the adds cannot collide.
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 15; ++i)
                if (!db->SQLite_Add_TimingCompany_Local(QString::number(2000 + t * 100 + i),
                                                        QStringLiteral("Thread %1 %2").arg(t).arg(i), "2"))
                    ++failures;
        });
    // No row has the ids 3000 to 3014. The deletes still succeed, so a failure would come from the
    // threads getting in each other's way.
    threads.emplace_back([&] {
        for (int i = 0; i < 15; ++i)
            if (!db->SQLite_Delete_TimingCompany(QString::number(3000 + i)))
                ++failures;
    });
    // All threads must be done before the counter and the table are read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Two threads with 15 adds each give 30. This also catches an add that answered true without
    // storing its row.
    EXPECT_EQ(column("SELECT COUNT(*) FROM timingcompany_local WHERE Recid >= 2000"), QStringList{"30"});
    EXPECT_TRUE(handled.isEmpty()) << handled.join("\n").toStdString();
}
