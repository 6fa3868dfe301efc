// A server whose certificate or TLS is refused is reported as such, with the TLS library's reason,
// not as a network failure; the connection is not made.
#include "ServerFixture.h"

#include "data/MariaDbConnection.h"

namespace {

const QString kRefused = QStringLiteral("The certificate or TLS connection of ZEV Database Server was refused.");

class ServerCertificates : public ServerFixture {
protected:
    ServerCertificates() : ServerFixture(QStringLiteral("mariadb_certs")) {}
    ~ServerCertificates() override
    {
        // The database of the test is dropped over a connection that trusts the server again.
        try {
            Peers::mariadbServeCertificate(QStringLiteral("server"));
        } catch (...) {
        }
    }
};

TEST_F(ServerCertificates, ARefusedCertificateIsReportedWithItsReason)
{
    struct Case {
        const char* what;
        const char* certificate; // what the server presents
        QString caFile;          // what the program trusts besides the system's CAs
        const char* reason;      // the TLS library's words for it
    };
    const QList<Case> cases = {
        {"unknown CA", "server", Peers::untrustedCaFile(), "self-signed certificate in certificate chain"},
        {"system CAs only", "server", QString(), "self-signed certificate in certificate chain"},
        {"expired", "expired", Peers::caFile(), "certificate has expired"},
        {"not valid yet", "notyet", Peers::caFile(), "certificate is not yet valid"},
        {"for another host name", "wrongname", Peers::caFile(), "certificate"},
        {"self-signed", "selfsigned", Peers::caFile(), "self-signed certificate"},
    };
    const QString where = "127.0.0.1, " + QString::number(db.peer.port) + ", " + db.name + ", ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peers::mariadbServeCertificate(QLatin1String(c.certificate));
        db.pointConfigHere();
        servertest::setEnv("RACESHEET_SERVER_CA_FILE", c.caFile);
        Config::reload();

        MariaDbConnection conn;
        EXPECT_FALSE(op->MySQL_DB_Connect(conn));
        EXPECT_FALSE(conn.isOpen());
        // The log has the client library's whole message; the user is told the same reason.
        const QStringList lines = logOf("MySQL_DB_Connect");
        ASSERT_EQ(lines.size(), 1);
        const QString head = "[ERROR] | ClassDatabaseOperation.MySQL_DB_Connect || Connection error: " + kRefused
            + " connection data: " + where;
        ASSERT_TRUE(lines[0].startsWith(head)) << lines[0].toStdString();
        const QString reason = lines[0].mid(head.size());
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "Connection error:\n\n" + kRefused + "\nReason: " + reason);
        EXPECT_FALSE(lines[0].contains(db.password));

        // The update window shows the update check's text: the same refusal.
        EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
        EXPECT_EQ(ClassDatabaseOperation::errorinfo(),
                  "Connection failed !\nConnection error:\n\n" + kRefused + "\nReason: " + reason);
        EXPECT_EQ(logOf("MySQL_Check_SoftwareUpdate"),
                  QStringList{"[ERROR] | ClassDatabaseOperation.MySQL_Check_SoftwareUpdate || Connection error: "
                              + kRefused + " Reason: " + reason});
    }

    // The same server with its own certificate, trusted: connected.
    Peers::mariadbServeCertificate(QStringLiteral("server"));
    db.pointConfigHere();
    MariaDbConnection conn;
    EXPECT_TRUE(op->MySQL_DB_Connect(conn)) << ClassDatabaseOperation::errorinfo().toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

} // namespace
