// Connection to the federation's server: probe, verified TLS, account, time-outs, error texts.
#include "ServerFixture.h"
#include "support/TestDatabase.h"

#include "data/MariaDbConnection.h"

#include <QElapsedTimer>
#include <mysql.h>

namespace {

// The text errorinfo() has to hold once a connect has got past the probe and then failed. The log
// carries the same words on one line, where the double line break after the colon and the single
// one before "Please" each turn into one space, so the log check further down spells the sentence
// out again.
const QString kConnectError = QStringLiteral(
    "Connection error:\n\nThere is no connection to ZEV Database Server available.\n"
    "Please check your network/internet connection or firewall settings of your computer.");

// Adds nothing to the fixture and gives the tests a suite name. GoogleTest builds a new fixture
// object for each test, so each starts with its own database object, service object and log
// reader.
class ServerConnection : public ServerFixture {};

TEST_F(ServerConnection, ConnectsOverVerifiedTlsWithTheConfiguredAccount)
{
    // The same object is used for both connects in this test, so the second one meets a connection
    // that is already open.
    MariaDbConnection conn;
    ASSERT_TRUE(op->MySQL_DB_Connect(conn)) << ClassDatabaseOperation::errorinfo().toStdString();
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "");
    EXPECT_EQ(conn.user(), db.user);
    const auto rows = conn.select("SELECT DATABASE() AS d, CURRENT_USER() AS u");
    EXPECT_EQ(rows.text(0, "d"), db.name);

    // A connected object is closed and connected anew.
    ASSERT_TRUE(op->MySQL_DB_Connect(conn));
    // logOf() returns what was written since the last read, so both connects are in it: two lines,
    // one per connect, and none for the closing in between.
    const QStringList lines = logOf("MySQL_DB_Connect");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[DEBUG] | ClassDatabaseOperation.MySQL_DB_Connect || Connected to ZEV Database: 127.0.0.1, "
                            + QString::number(db.peer.port) + ", " + db.name);

    // The account only reads.
    EXPECT_THROW(conn.select("DELETE FROM A_event"), MySqlError);
}

// The probe runs before the connection object is given its settings. The test shows this by
// looking at the object afterwards: it has no host and is not open.
TEST_F(ServerConnection, ProbeFailureLeavesTheConnectionUntouched)
{
    struct Case {
        const char* what;
        bool network;
        const char* probe;
    };
    // In the first case the probe host is a good one, so the failure can only come from the
    // network check. In the other two the network is reported as present and the host fails: a
    // name under .invalid is reserved and never resolves, and an empty name counts as a failure
    // too.
    for (const Case& c : {Case{"no network", false, "localhost"}, Case{"probe host unknown", true, "no-such-host.invalid"},
                          Case{"no probe host", true, ""}}) {
        SCOPED_TRACE(c.what);
        // The flag is copied into the lambda, so the installed check does not depend on the loop's
        // variable.
        setTestNetworkCheck([network = c.network] { return network; });
        qputenv("RACESHEET_PROBE_HOST", c.probe);
        // A leftover text shows that the failure replaces errorinfo() and does not merely leave it
        // as it was.
        ClassDatabaseOperation::setErrorinfo("old");
        MariaDbConnection conn;
        EXPECT_FALSE(op->MySQL_DB_Connect(conn));
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "No network/internet connection");
        EXPECT_EQ(conn.host(), "");
        EXPECT_FALSE(conn.isOpen());
        // A failed probe is a debug line and not an error. Reading the log here also empties it
        // for the next case.
        EXPECT_EQ(logOf("MySQL_DB_Connect"),
                  QStringList{"[DEBUG] | ClassDatabaseOperation.MySQL_DB_Connect || No network/internet connection"});
    }
    // Without debug logging the line is not written.
    ClassLog::setLogDebug(0);
    // The last case's settings still hold, a network but an empty probe host, so this connect
    // fails in the same way and the missing line is due to the log level alone.
    MariaDbConnection conn;
    EXPECT_FALSE(op->MySQL_DB_Connect(conn));
    EXPECT_TRUE(logOf("MySQL_DB_Connect").isEmpty());
}

// (Refused certificates and TLS: ServerCertificates.mariadb_certs.cpp, ServerPlain.mariadb_plain.cpp.)
TEST_F(ServerConnection, RefusedConnectionsAreReportedWithoutThePassword)
{
    // Has to exist before the table below, which takes its port, and must live until the loop is
    // done.
    servertest::SilentServer silent;
    struct Case {
        const char* what;
        const char* key;
        QString value;
    };
    // Each case changes one setting. The wrong password contains the right one, so the search for
    // db.password at the end of the loop would find either of them in the log.
    const QList<Case> cases = {
        {"wrong password", "RACESHEET_SERVER_PASSWORD", QStringLiteral("Wrong") + db.password},
        {"unknown database", "RACESHEET_SERVER_DATABASE", QStringLiteral("nope_db")},
        {"server that never answers", "RACESHEET_SERVER_PORT", QString::number(silent.port)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: first the test database's own settings, so that the previous case's
        // change is gone, then the one override, then the reload that makes Config take it up.
        db.pointConfigHere();
        servertest::setEnv(c.key, c.value);
        Config::reload();
        MariaDbConnection conn;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(op->MySQL_DB_Connect(conn));
        // The limit leaves room for both time-outs one after the other, 2 + 2 = 4 s, plus some
        // slack.
        EXPECT_LT(t.elapsed(), 6000); // connect and read time-outs are 2 s in the tests
        EXPECT_FALSE(conn.isOpen());
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(), kConnectError);
        const QStringList lines = logOf("MySQL_DB_Connect");
        ASSERT_EQ(lines.size(), 1);
        // Read back from the environment because the case may have changed them: the second case
        // expects nope_db in the log, the third the silent server's port.
        const QString port = qEnvironmentVariable("RACESHEET_SERVER_PORT");
        const QString dbName = qEnvironmentVariable("RACESHEET_SERVER_DATABASE");
        EXPECT_TRUE(lines[0].startsWith(
            "[ERROR] | ClassDatabaseOperation.MySQL_DB_Connect || Connection error: There is no connection to ZEV "
            "Database Server available. Please check your network/internet connection or firewall settings of "
            "your computer. connection data: 127.0.0.1, "
            + port + ", " + dbName + ", "))
            << lines[0].toStdString();
        EXPECT_GT(lines[0].size(), 250); // the client's message follows
        EXPECT_FALSE(lines[0].contains(db.password));
    }
}

// Set through a test's own setter that refuses one option and passes the others on.
int refusedOption = -1;
// A plain function has no captures, so the option to refuse comes from the variable above. A
// result other than 0 means refused, as with mysql_optionsv itself; the initial -1 matches no
// option, so everything is passed on.
int refuseOne(st_mysql* h, int option, const void* value)
{
    return option == refusedOption ? 1 : mysql_optionsv(h, static_cast<mysql_option>(option), value);
}

TEST_F(ServerConnection, AClientOptionThatIsRefusedStopsTheConnection)
{
    struct Case {
        const char* what;
        mysql_option option;
    };
    // The first column is both the trace text and the name the log line must end with, so a
    // changed label in the connection code has to be changed here as well.
    const Case cases[] = {
        {"TLS enforce", MYSQL_OPT_SSL_ENFORCE},
        {"server certificate verification", MYSQL_OPT_SSL_VERIFY_SERVER_CERT},
        {"CA file", MYSQL_OPT_SSL_CA},
        {"CA folder", MYSQL_OPT_SSL_CAPATH},
        {"connect timeout", MYSQL_OPT_CONNECT_TIMEOUT},
        {"read timeout", MYSQL_OPT_READ_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the connect, which is when the options are handed to the setter.
        refusedOption = c.option;
        MariaDbConnection conn(&refuseOne);
        EXPECT_FALSE(op->MySQL_DB_Connect(conn));
        EXPECT_FALSE(conn.isOpen());
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(), kConnectError);
        const QStringList lines = logOf("MySQL_DB_Connect");
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", the client library refused the option ") + c.what))
            << lines[0].toStdString();
    }
    // refusedOption still names the read time-out, but this object was not given refuseOne, so it
    // connects. That shows the settings were good and the refusals alone stopped the cases above.
    MariaDbConnection conn;
    EXPECT_TRUE(op->MySQL_DB_Connect(conn));
}

TEST_F(ServerConnection, StatementsBindValuesAndReadNullsLongTextsAndNumbers)
{
    MariaDbConnection conn;
    ASSERT_TRUE(op->MySQL_DB_Connect(conn));
    // Longer than 65535 characters, so a result buffer limited to 64 KB would cut it.
    const QString longText(70000, QLatin1Char('x'));
    // The four values fill the question marks from left to right: t, n, d and l. Column z is a
    // literal NULL and takes none.
    const auto rows = conn.select("SELECT ? AS t, ? AS n, ? AS d, NULL AS z, ? AS l, CAST('2025-03-05' AS DATE) AS dt",
                                  {QStringLiteral("Zoë's \"x\""), qint64(42), 1.5, longText});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.columns, QStringList({"t", "n", "d", "z", "l", "dt"}));
    EXPECT_EQ(rows.text(0, "t"), "Zoë's \"x\"");
    EXPECT_EQ(rows.text(0, "n"), "42");
    EXPECT_EQ(rows.text(0, "d"), "1.5");
    // Index 3 is column z. text() gives an empty string for NULL, so isNull() is what tells the
    // two apart.
    EXPECT_TRUE(rows.isNull(0, 3));
    EXPECT_EQ(rows.text(0, "z"), "");
    EXPECT_EQ(rows.text(0, "l"), longText);
    EXPECT_EQ(rows.text(0, "dt"), "2025-03-05");
    // An unknown column name and a row past the end both throw; with one row, 0 is the only valid
    // row number.
    EXPECT_THROW(rows.text(0, "missing"), std::out_of_range);
    EXPECT_THROW(rows.text(1, 0), std::out_of_range);
    // One placeholder and no value: the mismatch is an error, not a NULL.
    EXPECT_THROW(conn.select("SELECT ?", {}), MySqlError);
}

TEST_F(ServerConnection, ColumnLengthsOfTheReportTableAreReadOncePerRun)
{
    // (A first call that cannot connect is final too: tests/data/ServerColumnLengths_test.cpp.)
    op->MySQL_GetTableColumnsLength("A_racesheet");
    // A copy, kept to compare with what the second call leaves behind.
    const OrderedMap columns = ClassDatabaseOperation::columns_racesheet();
    EXPECT_EQ(columns.keys(), QStringList({"Recid", "Racecodex", "Place", "Comment_1", "Created"}));
    EXPECT_EQ(columns.at("Racecodex").toLongLong(), 10);
    EXPECT_EQ(columns.at("Comment_1").toLongLong(), 500);
    EXPECT_EQ(columns.at("Created").toLongLong(), 0); // no character length

    // A second call returns at once, even for another table.
    db.exec("DROP TABLE A_racesheet");
    newLogLines();
    // With the table gone and the network off, a second read could not succeed, and a try would
    // leave a probe line in the log. The unchanged columns and the absence of such a line together
    // show that nothing was tried.
    setTestNetworkCheck([] { return false; });
    op->MySQL_GetTableColumnsLength("Sys_prog");
    EXPECT_EQ(ClassDatabaseOperation::columns_racesheet(), columns);
    EXPECT_TRUE(newLogLines().filter("MySQL_DB_Connect").isEmpty());
}

} // namespace
