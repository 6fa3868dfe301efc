// The software update query against the server's Sys_prog table.
#include "ServerFixture.h"
#include "support/TestDatabase.h"

#include "data/UpdateModule.h"
#include "services/AppState.h"

namespace {

// Runs the software update check against a MariaDB database and compares what it leaves behind in
// three places: the update module, the static fields of ClassDatabaseOperation and the log. Those
// places outlive a single test, so the constructor clears the stored version, address, info text
// and download flag before each one. The tests then change or drop the Sys_prog table through
// db.exec and call the check again. An answer of false has two meanings here, and only errorinfo
// tells them apart: empty for no newer version, a text for a failure.
class ServerUpdate : public ServerFixture {
protected:
    ServerUpdate()
    {
        testUpdateModule().setProgVersion(QString());
        testUpdateModule().setDownloadURL(QString());
        ClassDatabaseOperation::setUpdateinfo(QString());
        ClassDatabaseOperation::setDownloadavailable(0);
    }
};

TEST_F(ServerUpdate, NewerVersionIsStoredAndReported)
{
    EXPECT_TRUE(op->MySQL_Check_SoftwareUpdate());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "");
    EXPECT_EQ(testUpdateModule().progVersion(), "6.5.0");
    EXPECT_EQ(ClassDatabaseOperation::updateinfo(), "<p>Version 6.5.0: what's new</p>");
    EXPECT_EQ(ClassDatabaseOperation::downloadavailable(), 1);
    // The row holds an http address, as the parameter line in the log below shows; the module
    // keeps it with https.
    EXPECT_EQ(testUpdateModule().DownloadURL(), "https://updates.example.test/racesheet/");
    EXPECT_EQ(testUpdateModule().major.load(), 6);
    EXPECT_EQ(testUpdateModule().minor.load(), 5);
    const QStringList lines = logOf("MySQL_Check_SoftwareUpdate");
    EXPECT_TRUE(lines.contains("[DEBUG] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || Update download URL: "
                               "https://updates.example.test/racesheet/"));
    EXPECT_TRUE(lines.contains("[DEBUG] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || Update parameter: 6.5.0 "
                               "1   http://updates.example.test/racesheet/   <p>Version 6.5.0: what's new</p>"));
}

TEST_F(ServerUpdate, SameVersionStoresTheRowAndAnswersFalse)
{
    ClassDatabaseOperation::setUpdateinfo("earlier text");
    // One row covers several edge cases at once: an equal version, an empty info text, a NULL
    // download flag and an address whose scheme is refused.
    db.exec("UPDATE Sys_prog SET Sys_ver = '6.4.3', Sys_proginfo = '', Sys_download = NULL, "
            "Sys_downloadurl = 'ftp://updates.example.test/' WHERE Sys_progname = 'Racesheet'");
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "");
    EXPECT_EQ(testUpdateModule().progVersion(), "6.4.3");
    EXPECT_EQ(ClassDatabaseOperation::updateinfo(), "earlier text"); // empty info keeps the old one
    EXPECT_EQ(ClassDatabaseOperation::downloadavailable(), 0);
    EXPECT_EQ(testUpdateModule().DownloadURL(), ""); // only https (or upgraded http) is kept
    // The refused address is logged as an error, although errorinfo stays empty and the rest of
    // the row is stored.
    const QStringList errors = logOf("MySQL_Check_SoftwareUpdate").filter("[ERROR]");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("ftp://updates.example.test/"));
}

TEST_F(ServerUpdate, FailuresLeaveTheStoredValues)
{
    // Values the constructor does not set, so the last checks can tell "left alone" from
    // "cleared".
    testUpdateModule().setProgVersion("1.0.0");
    ClassDatabaseOperation::setUpdateinfo("kept");

    // No row for this program.
    db.exec("DELETE FROM Sys_prog WHERE Sys_progname = 'Racesheet'");
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "No data available !");
    EXPECT_EQ(logOf("MySQL_Check_SoftwareUpdate"),
              QStringList{"[DEBUG] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || no data available"});

    // The server refuses the statement.
    db.exec("DROP TABLE Sys_prog");
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
    // Port and database name differ from run to run, so the expected text is built from db. The
    // server's own message follows the database name directly, without a separator.
    const QString where = "127.0.0.1, " + QString::number(db.peer.port) + ", " + db.name;
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith(
        "ClassDatabaseOperation.MySQL_Check_SoftwareUpdate, DB error: " + where + "Table '"));
    QStringList lines = logOf("MySQL_Check_SoftwareUpdate");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ERROR] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || DB error: " + where));
    EXPECT_TRUE(lines[0].endsWith(" SELECT * FROM Sys_prog WHERE Sys_progname = 'Racesheet'"));

    // No connection: the update check's own five-line text, whatever the connect said.
    setTestNetworkCheck([] { return false; });
    // The table is still dropped, but the answer is now the connection text and not a DB error, so
    // the network check comes before the query.
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
              "Connection failed !\nConnection error:\n\nThere is no connection to ZEV Server for update check "
              "available.\nPlease check your network/internet connection of your computer.");
    lines = logOf("MySQL_Check_SoftwareUpdate");
    // The log has the same text on one line without its "Connection failed !" heading: the two
    // line breaks after "Connection error:" become one space.
    EXPECT_EQ(lines, QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || Connection error: "
                                 "There is no connection to ZEV Server for update check available. Please check "
                                 "your network/internet connection of your computer."});

    EXPECT_EQ(testUpdateModule().progVersion(), "1.0.0");
    EXPECT_EQ(ClassDatabaseOperation::updateinfo(), "kept");
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
