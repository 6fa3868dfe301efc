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
    EXPECT_TRUE(ClassDatabaseOperation::errorinfo().startsWith("Connection error:\n\nThere is no connection"));
    const QStringList lines = logOf("MySQL_DB_Connect");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ERROR]"));

    EXPECT_FALSE(op->MySQL_Get_CompetitionData("AL", "2025", "123"));
    EXPECT_FALSE(op->MySQL_Check_SoftwareUpdate());
}

} // namespace
