// A server that offers no TLS is refused: the password never travels in clear.
#include "ServerFixture.h"

#include "data/MariaDbConnection.h"

namespace {

class ServerWithoutTls : public ServerFixture {
protected:
    ServerWithoutTls() : ServerFixture(QStringLiteral("mariadb_plain")) {}
};

TEST_F(ServerWithoutTls, ConnectionIsRefusedAndEveryOperationFails)
{
    MariaDbConnection conn;
    EXPECT_FALSE(op->MySQL_DB_Connect(conn));
    EXPECT_FALSE(conn.isOpen());
    // Told as a refused TLS connection with the client library's reason, not as a network failure.
    const QString refused = QStringLiteral("Connection error:\n\nThe certificate or TLS connection of ZEV Database "
                                           "Server was refused.\nReason: ");
    const QString errorinfo = ClassDatabaseOperation::errorinfo();
    EXPECT_TRUE(errorinfo.startsWith(refused)) << errorinfo.toStdString();
    EXPECT_TRUE(errorinfo.contains("the server does not support it")) << errorinfo.toStdString();
    const QStringList lines = logOf("MySQL_DB_Connect");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ERROR]"));
    EXPECT_TRUE(lines[0].endsWith(errorinfo.mid(refused.size()))) << lines[0].toStdString();

    EXPECT_FALSE(op->MySQL_Get_CompetitionData("AL", "2025", "123"));
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), errorinfo);
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
    EXPECT_EQ(ClassDatabaseOperation::errorinfo(), "Connection failed !\n" + errorinfo);
}

} // namespace
