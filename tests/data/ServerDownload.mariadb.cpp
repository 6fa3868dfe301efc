// Downloads of the reference lists from the server into the local database: one transaction per
// list, so a failure keeps the old rows.
#include "ServerFixture.h"
#include "support/TestDatabase.h"
#include "support/PrintQString.h"
#include "support/TestLists.h"

#include "data/Sqlite.h"
#include "report/ClassRacesheetCheck.h"
#include "services/AppState.h"

#include "services/Config.h"

#include <QDir>
#include <QElapsedTimer>

#include <functional>
#include <limits>
#include <thread>

namespace {

// Adds the local side to the server fixture: a local database with its reference lists emptied,
// the checker that the sport lists need, and helpers to write and read local rows. A test puts in
// old rows with local(), runs a download through op, and compares what rows() then finds.
// lockIsFree() shows whether the download gave its lock back.
class ServerDownload : public ServerFixture {
protected:
    // Throws where a set-up step fails, because GoogleTest's ASSERT macros cannot be used in a
    // constructor.
    ServerDownload()
    {
        checker = std::make_unique<ClassRacesheetCheck>();
        // The application state gets a bare pointer; the fixture remains the owner.
        appState().RacesheetCheck = checker.get();
        if (!op->SQLite_CheckDB())
            throw std::runtime_error("local database not created");
        // Empties the lists whatever the set-up put into them, so the rows a test expects are its
        // own and the server's.
        local("DELETE FROM timingcategory; DELETE FROM timingcompany; DELETE FROM timingdevices; "
              "DELETE FROM resultcompany; DELETE FROM category; DELETE FROM discipline; DELETE FROM nation");
        // Called for its side effect: it reads the log up to here, so the set-up's lines do not
        // turn up in a test's first check.
        logOf("");
        reports.clear(); // the local set-up's own reports
    }
    // The body runs before the members are destroyed, so the application state lets go of the
    // checker while it still exists.
    ~ServerDownload() override { appState().RacesheetCheck = nullptr; }

    // Uses a service object of its own, not op, so preparing rows does not go through the object
    // under test. The text may hold several statements separated by semicolons.
    static void local(const QString& sql)
    {
        ClassDatabaseOperation op2{testDatabaseSources()};
        if (!op2.SQLite_Connect())
            throw std::runtime_error("no local database");
        ClassDatabaseOperation::localDb().exec(sql);
    }
    // Rows of a local query, each row's columns joined by "|".
    static QStringList rows(const QString& sql)
    {
        ClassDatabaseOperation op2{testDatabaseSources()};
        if (!op2.SQLite_Connect())
            throw std::runtime_error("no local database");
        sqlite::Statement st(ClassDatabaseOperation::localDb(), sql);
        QStringList out;
        while (st.next()) {
            QStringList cols;
            // NULL is written out as the word, so it differs from an empty text: "PR1a||ALGE.PR1"
            // has empty comments, while "Own model|NULL|NULL" has none.
            for (int i = 0; i < st.columnCount(); ++i)
                cols.append(st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
            out.append(cols.join(QLatin1Char('|')));
        }
        return out;
    }
    // Takes the lock without waiting and gives it back at once, so the check leaves no trace. It
    // fails if a download has returned with the lock still held.
    static bool lockIsFree()
    {
        if (!ClassDatabaseOperation::SQLiteaddvalues.try_lock())
            return false;
        ClassDatabaseOperation::SQLiteaddvalues.unlock();
        return true;
    }

    // Must outlive the pointer in the application state, which the destructor clears first.
    std::unique_ptr<ClassRacesheetCheck> checker;
};

// Shows which local rows a download may delete. In the company and device lists, rows with Other =
// 2 are the user's and stay, while those with 0 or 1 are replaced; the other two lists are
// replaced as a whole.
TEST_F(ServerDownload, TimingListsReplaceTheDownloadedRowsAndKeepTheUsersOwn)
{
    // Company 100 and its device have Other = 2 and must survive. Company 101 (Other 1) and 'Old
    // model' (Other 0) must go. Result company 50 goes too, although its name says a user added
    // it.
    local("INSERT INTO timingcompany (Recid, Companyname, Other) VALUES (100, 'Own brand', 2), (101, 'Old', 1);"
          "INSERT INTO timingdevices (Companyid, Devicecategory, Devicemodel, Other) VALUES (100, 1, 'Own model', 2),"
          " (101, 1, 'Old model', 0);"
          "INSERT INTO resultcompany (Recid, Companyname) VALUES (50, 'Added by the user');"
          "INSERT INTO timingcategory (Recid, Catcode, Description) VALUES (9, 9, 'Old category')");
    // "TimingCompany" is written in mixed case on purpose: the list's name is matched whatever its
    // case.
    for (const char* kind : {"timingcategory", "TimingCompany", "timingdevices", "resultcompany"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(op->MySQL_Update_Timingdevices(kind));
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "");
    }
    EXPECT_EQ(rows("SELECT Recid, Catcode, Description FROM timingcategory ORDER BY Recid"),
              QStringList({"1|1|Timer", "2|2|Start device", "3|3|Finish cell"}));
    EXPECT_EQ(rows("SELECT Recid, Companyname, Other FROM timingcompany ORDER BY Recid"),
              QStringList({"1|ALGE-TIMING|0", "2|Tag Heuer|0", "3|Microgate|1", "4|L'Horloger \"Suisse\"|0",
                           "100|Own brand|2"}));
    // The user's row was inserted without comments, codex or season, so these read NULL, and its
    // Valid and Precision show the local default of 0. The apostrophe in "it's fine" must come
    // through unchanged.
    EXPECT_EQ(rows("SELECT Companyid, Devicecategory, Devicemodel, Comments, Codex, untilseason, Valid, Other, "
                   "Precision FROM timingdevices ORDER BY Devicemodel"),
              QStringList({"2|1|HL440|Zeitmessgerät|TAG.440|2028|1|1|3", "100|1|Own model|NULL|NULL|NULL|0|2|0",
                           "1|3|PR1a||ALGE.PR1|2030|1|0|0", "1|1|Timy3|it's fine|ALGE.T3|2030|1|0|4"}));
    EXPECT_EQ(rows("SELECT Recid, Companyname FROM resultcompany ORDER BY Recid"),
              QStringList({"1|Vola", "2|Swiss \"Timing\"", "3|Ergebnisdienst Österreich"}));

    // Devices get new local numbers on every download; companies keep the server's.
    const QStringList before = rows("SELECT Recid FROM timingdevices WHERE Other < 2 ORDER BY Recid");
    ASSERT_TRUE(op->MySQL_Update_Timingdevices("timingdevices"));
    const QStringList after = rows("SELECT Recid FROM timingdevices WHERE Other < 2 ORDER BY Recid");
    ASSERT_EQ(after.size(), 3);
    // No old number may come back, so a device's Recid must not be kept as a reference across a
    // download.
    for (const QString& r : after)
        EXPECT_FALSE(before.contains(r));
    EXPECT_TRUE(lockIsFree());
    EXPECT_TRUE(reports.isEmpty());
}

// Goes through the failures in the order a download can meet them: unknown list, refused local
// insert, no connection, unusable server table. Row 50 is the witness: a successful download would
// have removed it.
TEST_F(ServerDownload, FailuresKeepTheOldRowsAndSayWhy)
{
    local("INSERT INTO resultcompany (Recid, Companyname) VALUES (50, 'Kept')");
    const QStringList kept = {"50|Kept"};
    const auto resultRows = [] { return rows("SELECT Recid, Companyname FROM resultcompany"); };

    // A list with no query of that kind is refused before anything connects.
    newLogLines();
    EXPECT_FALSE(op->MySQL_Update_Timingdevices("category"));
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "ClassDatabaseOperation.MySQL_Update_Timingdevices, DB error: unknown list category");
    // Compares the whole log since the call began, so it also proves that this call wrote no
    // connect line.
    EXPECT_EQ(newLogLines(),
              QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Update_Timingdevices || DB error: unknown list category"});
    // The reverse case: a list the other method knows is unknown here. Each of the two methods
    // accepts its own kinds only.
    EXPECT_FALSE(op->MySQL_Update_SportParameter("timingdevices"));
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "ClassDatabaseOperation.MySQL_Update_SportParameter, DB error: unknown list timingdevices");
    // Covers the second refusal; the lines of the first were already read above.
    EXPECT_TRUE(logOf("MySQL_DB_Connect").isEmpty());

    // An insert the local database refuses: the whole list is rolled back.
    local("CREATE TRIGGER refuse BEFORE INSERT ON resultcompany WHEN NEW.Companyname = 'Swiss \"Timing\"' "
          "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    // Row 1 goes in before the trigger stops row 2, so the rollback has to undo both that insert
    // and the deletion of row 50.
    EXPECT_FALSE(op->MySQL_Update_Timingdevices("resultcompany"));
    EXPECT_EQ(resultRows(), kept);
    const QString path = QDir::toNativeSeparators(ClassDatabaseOperation::SQLite_databasefile());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "ClassDatabaseOperation.MySQL_Update_Timingdevices, DB error: " + path + ",refused by test");
    // The log line adds the failing statement to what errorinfo() says, which ends after the
    // database's message.
    EXPECT_EQ(logOf("MySQL_Update_Timingdevices"),
              QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Update_Timingdevices || DB error: " + path
                          + ",refused by test INSERT INTO resultcompany (Recid,Companyname) VALUES ('2','Swiss "
                            "\"Timing\"')"});
    // Removed so that the failures below have no second cause.
    local("DROP TRIGGER refuse");

    // No connection.
    setTestNetworkCheck([] { return false; });
    EXPECT_FALSE(op->MySQL_Update_Timingdevices("resultcompany"));
    // The probe's text stands as it is, without the method name in front that other errors have.
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "No network/internet connection");
    EXPECT_EQ(resultRows(), kept);
    setTestNetworkCheck([] { return true; });

    // A server table without the columns the list needs.
    db.admin("ALTER TABLE `" + db.name.toStdString() + "`.I_resultcompany DROP COLUMN Companyname");
    // The connection works here and the list query is what fails.
    EXPECT_FALSE(op->MySQL_Update_Timingdevices("resultcompany"));
    EXPECT_EQ(resultRows(), kept);
    // The reports have not been cleared since the test began, so a single one means that the three
    // earlier kinds of failure did not reach the error handler and this one did.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("ClassDatabaseOperation.MySQL_Update_Timingdevices: "));
    EXPECT_TRUE(lockIsFree());
}

// Makes the server's answer long enough to be interrupted: 3000 rows with 200 characters of
// comment are at least 600000 bytes, past the 100000 and 500000 used by the proxies below.
void addLongDeviceList(const servertest::ServerTestDb& db)
{
    // seq_1_to_3000 is a virtual table of MariaDB's Sequence engine, so the numbers need no table
    // of their own. They give Recid 1001 to 4000. Precision is a reserved word on the server and
    // has to be quoted.
    db.exec("INSERT INTO I_timingdevices (Recid, Companyid, Devicecategory, Devicemodel, Comments, Codex, untilseason, "
            "Valid, Other, `Precision`) SELECT 1000 + seq, 1, 1, CONCAT('Model ', seq), REPEAT('c', 200), 'X', '2030', "
            "1, 0, 3 FROM seq_1_to_3000");
}

TEST_F(ServerDownload, ServerGoneInTheMiddleOfTheListKeepsTheOldRows)
{
    addLongDeviceList(db); // a long answer, cut well after the login
    local("INSERT INTO timingdevices (Companyid, Devicecategory, Devicemodel, Other) VALUES (1, 1, 'Before', 0)");
    // Lets 100000 bytes through, about a sixth of the answer, so login and query succeed and the
    // break falls among the rows.
    servertest::CuttingProxy proxy(db.peer.port, 100000);
    db.pointConfigHere(proxy.port);

    EXPECT_FALSE(op->MySQL_Update_Timingdevices("timingdevices"));
    // Without this the test would also pass if the connect itself had failed.
    EXPECT_TRUE(proxy.cut);
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith("ClassDatabaseOperation.MySQL_Update_Timingdevices, DB "
                                                               "error: "))
        << ClassDatabaseOperation::errorinfo().toStdString();
    // 'Before' has Other = 0 and would be replaced by a complete download, so its presence shows
    // that nothing was written for good.
    EXPECT_EQ(rows("SELECT Devicemodel FROM timingdevices"), QStringList{"Before"});

    // The same list through the server itself goes in completely.
    db.pointConfigHere();
    EXPECT_TRUE(op->MySQL_Update_Timingdevices("timingdevices"));
    // The 3 devices the server has from the start plus the 3000 added; 'Before' is gone.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM timingdevices"), QStringList{"3003"});
}

TEST_F(ServerDownload, ServerThatStopsAnsweringEndsWithinTheReadTimeout)
{
    addLongDeviceList(db);
    local("INSERT INTO timingdevices (Companyid, Devicecategory, Devicemodel, Other) VALUES (1, 1, 'Before', 0)");
    // With true as the third argument the proxy goes silent at the limit and does not close, so
    // the client gets no sign of the end and has to rely on its read time-out.
    servertest::CuttingProxy proxy(db.peer.port, 100000, true);
    db.pointConfigHere(proxy.port);

    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(op->MySQL_Update_Timingdevices("timingdevices"));
    // Well above the time-outs, to allow for a slow machine, but low enough to catch a download
    // that hangs.
    EXPECT_LT(t.elapsed(), 8000); // read time-out 2 s in the tests
    EXPECT_TRUE(proxy.cut);
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith("ClassDatabaseOperation.MySQL_Update_Timingdevices, DB "
                                                               "error: "));
    EXPECT_EQ(rows("SELECT Devicemodel FROM timingdevices"), QStringList{"Before"});
    EXPECT_TRUE(lockIsFree());
}

// Cancels at two points: while the client waits for the server, and while it waits for the local
// table. The error text tells them apart, as the second names the local database file.
TEST_F(ServerDownload, ACancelledDownloadEndsAtOnceAndKeepsTheOldRows)
{
    addLongDeviceList(db);
    local("INSERT INTO timingdevices (Companyid, Devicecategory, Devicemodel, Other) VALUES (1, 1, 'Before', 0)");
    const QStringList kept{"Before"};

    // Cancelled while the rest of the answer does not come.
    {
        servertest::CuttingProxy proxy(db.peer.port, 100000, true);
        db.pointConfigHere(proxy.port);
        // Raised to 30 s so that an end within one second can only come from the cancellation and
        // not from the time-out. It is set after pointConfigHere() and needs the reload to take
        // effect.
        servertest::setEnv("RACESHEET_SERVER_READ_TIMEOUT", QStringLiteral("30"));
        Config::reload();
        Cancellation cancel;
        // Starts as true, so the false expected below has to come from the download.
        bool done = true;
        std::thread download([&] { done = op->MySQL_Update_Timingdevices("timingdevices", {&cancel}); });
        QElapsedTimer t;
        t.start();
        // Waits until the proxy has gone silent, so the cancellation meets a client that is
        // waiting for more rows. The 20 s keep a broken run from looping forever.
        while (!proxy.cut && t.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(proxy.cut);
        // Measures from the cancellation on, not from the start of the download.
        t.restart();
        cancel.cancel();
        download.join();
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_FALSE(done);
        EXPECT_EQ(rows("SELECT Devicemodel FROM timingdevices"), kept);
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
                  "ClassDatabaseOperation.MySQL_Update_Timingdevices, DB error: the request was cancelled");
        EXPECT_TRUE(lockIsFree());
    }

    // Cancelled once the whole answer is in, while the local table waits to be written: the
    // list's transaction is rolled back.
    servertest::CuttingProxy counting(db.peer.port, std::numeric_limits<long>::max(), false, 500000);
    db.pointConfigHere(counting.port);
    // Taken before the thread starts, so the download has to stop at the local table with its rows
    // already read.
    ClassDatabaseOperation::SQLitedelete.lock();
    Cancellation cancel;
    bool done = true;
    std::thread download([&] { done = op->MySQL_Update_Timingdevices("timingdevices", {&cancel}); });
    // Well into the long answer, then the client speaks again: it has read the answer to its end
    // and closes the statement. What it had sent by then is noted by the proxy as the answer
    // passes: by the time this thread looks, the client may have spoken already.
    const auto waitFor = [](const std::function<bool()>& condition) {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    };
    // The value stays negative until the mark has been passed.
    EXPECT_TRUE(waitFor([&counting] { return counting.fromClientAtMark >= 0; }));
    const long asked = counting.fromClientAtMark;
    // More bytes from the client than at the mark mean that it has spoken again.
    EXPECT_TRUE(waitFor([&counting, asked] { return counting.fromClientTotal > asked; }));
    // Cancel first, unlock second: the other way round the download could commit before it sees
    // the cancellation. The unlock must also come before join(), or the two threads would wait for
    // each other.
    cancel.cancel();
    ClassDatabaseOperation::SQLitedelete.unlock();
    download.join();
    EXPECT_FALSE(done);
    EXPECT_EQ(rows("SELECT Devicemodel FROM timingdevices"), kept);
    const QString path = QDir::toNativeSeparators(ClassDatabaseOperation::SQLite_databasefile());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "ClassDatabaseOperation.MySQL_Update_Timingdevices, DB error: " + path + ",the request was cancelled");
    EXPECT_TRUE(lockIsFree());

    // Not cancelled, the same list goes in.
    db.pointConfigHere();
    // Also shows that the two cancelled runs left no lock or open transaction behind that would
    // block a later download.
    EXPECT_TRUE(op->MySQL_Update_Timingdevices("timingdevices"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM timingdevices"), QStringList{"3003"});
}

TEST_F(ServerDownload, SportListsWithTheCheckersRules)
{
    local("INSERT INTO category (Sectorcode, Catcode, Description, Racelevel) VALUES ('AL', 'OLD', 'Old', 1)");
    // As with the timing lists, the case of the name does not matter: "Category", "nation" and
    // "DISCIPLINE" are all accepted.
    EXPECT_TRUE(op->MySQL_Update_SportParameter("Category"));
    EXPECT_EQ(rows("SELECT Sectorcode, Catcode, Description, Racelevel FROM category ORDER BY Recid"),
              QStringList({"AL|EC|European Cup|2", "AL|WC|World Cup|1", "CC|COC|Continental's Cup|3",
                           "SB|NJR|National Junior|0"}));

    EXPECT_TRUE(op->MySQL_Update_SportParameter("nation"));
    EXPECT_EQ(rows("SELECT Recid, Nationcode, Description FROM nation ORDER BY Recid"),
              QStringList({"1|SUI|Switzerland", "2|CIV|Côte d'Ivoire"}));

    EXPECT_TRUE(op->MySQL_Update_SportParameter("DISCIPLINE"));
    // 5 + 12 + 3 + 1 + 6 + 2 + 2 = 31 rows, the total that is checked again below.
    EXPECT_EQ(rows("SELECT Sectorcode, COUNT(*) FROM discipline GROUP BY Sectorcode ORDER BY Sectorcode"),
              QStringList({"AL|5", "CC|12", "FS|3", "MA|1", "NK|6", "SB|2", "TM|2"}));
    // Server rows first (sorted, duplicates removed, excluded codes left out), then the checker's own.
    const QStringList all = rows("SELECT Sectorcode, Disciplinecode, Description FROM discipline ORDER BY Recid");
    // The first five are the server's; the sixth, CC|IN, is where the checker's rows begin.
    EXPECT_EQ(all.mid(0, 6), QStringList({"AL|GS|Giant Slalom", "AL|SL|Slalom", "CC|SP2|Sprint d'été", "FS|MO|Moguls",
                                          "MA|SL|Masters Slalom", "CC|IN|Interval Start"}));
    // 5 rows from the server and 26 from the checker.
    EXPECT_EQ(all.size(), 5 + 26);
    EXPECT_EQ(rows("SELECT Description FROM discipline WHERE Sectorcode = 'NK' AND Disciplinecode = 'GU'"),
              QStringList{"Individual Gundersen"});
    EXPECT_EQ(all.last(), "TM|PSF|Parallel Sprint Final");
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ServerDownload, FailedExtraDisciplineRowRollsTheListBack)
{
    // SXQF is not among the server's rows, so the trigger hits one of the checker's, after the
    // server's five have gone in. Both parts have to be in one transaction for 'OLD' to survive.
    local("INSERT INTO discipline (Sectorcode, Disciplinecode, Description) VALUES ('AL', 'OLD', 'Old row');"
          "CREATE TRIGGER refuse BEFORE INSERT ON discipline WHEN NEW.Sectorcode = 'FS' AND NEW.Disciplinecode = "
          "'SXQF' BEGIN SELECT RAISE(ABORT, 'no FS'); END");
    EXPECT_FALSE(op->MySQL_Update_SportParameter("discipline"));
    EXPECT_EQ(rows("SELECT Disciplinecode FROM discipline"), QStringList{"OLD"});
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith(
        "ClassDatabaseOperation.MySQL_Update_SportParameter, DB error: "));
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().endsWith(",no FS"));
    const QStringList lines = logOf("MySQL_Update_SportParameter");
    // One line for the whole failed list, ending with the statement that was refused.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("INSERT INTO discipline (Sectorcode,Disciplinecode,Description) VALUES "
                                  "('FS','SXQF','Ski Cross Qualification + Final')"));
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ServerDownload, ConcurrentDownloadsNeverMixTheirRows)
{
    // A second service object, so the threads share the local database and its locks but not a
    // service object.
    ClassDatabaseOperation other{testDatabaseSources(), testLists()};
    bool a = false, b = false;
    // Each thread writes its own flag, and both are read after the joins. The second list is tried
    // only if the first succeeded.
    std::thread t1([&] {
        a = op->MySQL_Update_SportParameter("discipline") && op->MySQL_Update_Timingdevices("timingdevices");
    });
    std::thread t2([&] {
        b = other.MySQL_Update_SportParameter("discipline") && other.MySQL_Update_Timingdevices("timingdevices");
    });
    t1.join();
    t2.join();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    // 31 and not 62: deleting and inserting are one step for the other thread. If they
    // interleaved, rows of both downloads could remain.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM discipline"), QStringList{"31"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM timingdevices"), QStringList{"3"});
}

} // namespace
